#pragma once

#include "kit/Dynamic.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// The player's settings in the save slot: their defaults, and reads that never hand a caller a
// value of the wrong kind.
class VornEngineData {
public:
    // Gives every missing setting its default, then applies the settings that act game-wide
    // (hit window, key binds, watermarks, frame-rate cap). Run once the game's slot is bound.
    static void initSave();

    // Every setting with its default, in the order initSave visits them.
    [[nodiscard]] static const std::vector<std::pair<std::string, vudizi::Dynamic>>& defaults();

    // A stored value of the default's kind, else the setting's default (false or 0 for a field
    // without one). Any finite number serves a numeric setting.
    [[nodiscard]] static bool getBool(std::string_view field);
    [[nodiscard]] static double getFloat(std::string_view field);
    [[nodiscard]] static int32_t getInt(std::string_view field);

    // The fastest scroll speed a watched replay may set (the options stop at 4): past it the notes'
    // places grow beyond any screen, to infinity and NaN for the largest numbers.
    static constexpr double MAX_SCROLL_SPEED = 100;

    // A window of less than one frame would let nothing be hit, and a speed of 0 or less would
    // freeze or reverse the notes, one past MAX_SCROLL_SPEED throw them off every screen: each
    // reads as its default.
    [[nodiscard]] static int32_t frames();
    [[nodiscard]] static double scrollSpeed();
};

} // namespace game
