#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace game {

class PlayState;

// The stages a chart can name: the stage id the screen tests afterwards, the camera's resting
// zoom, the background layers and the shifts of the three characters.
class StageCatalogue {
public:
    struct Entry {
        const char* id;
        const char* curStage;
        // None keeps the zoom the screen was made with.
        std::optional<double> zoom;
    };

    // The catalogue in the order a chart's id is looked up in.
    [[nodiscard]] static std::span<const Entry> entries();
    // The entry a chart's stage id builds: the first equal id, else the default stage.
    [[nodiscard]] static const Entry& select(std::string_view id);

    // Sets the stage id and zoom and adds the stage's layers to the screen, behind everything
    // added later.
    static void build(PlayState& play, std::string_view id);
    // Moves the three characters for the stage once they exist.
    static void adjustPositions(PlayState& play);
};

} // namespace game
