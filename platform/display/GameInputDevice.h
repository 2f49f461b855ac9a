#pragma once

#include "kit/Ref.h"
#include "platform/display/GameInputControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A connected game controller as the display kit lists it: six axis controls first, then
// fifteen buttons, so that a control's index is its raw id. The window layer fills the values.
class GameInputDevice : public vudizi::RefCounted {
public:
    static constexpr int32_t NUM_AXES = 6;
    static constexpr int32_t NUM_BUTTONS = 15;

    GameInputDevice(std::string id, std::string name);

    std::string id;
    std::string name;
    bool enabled = false;

    [[nodiscard]] int32_t get_numControls() const { return static_cast<int32_t>(_controls.size()); }
    // Null outside 0 .. numControls - 1.
    [[nodiscard]] GameInputControl* getControlAt(int32_t index) const;

private:
    std::vector<vudizi::Ref<GameInputControl>> _controls;
};

} // namespace platform
