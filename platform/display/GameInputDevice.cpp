/*
 * Builds a controller's fixed set of controls and hands them out by index with a range check.
 */
#include "platform/display/GameInputDevice.h"

#include <utility>

namespace platform {

GameInputDevice::GameInputDevice(std::string id_, std::string name_)
    : id(std::move(id_)), name(std::move(name_)) {
    _controls.reserve(NUM_AXES + NUM_BUTTONS);
    for (int32_t i = 0; i < NUM_AXES; ++i)
        _controls.push_back(vudizi::make<GameInputControl>("AXIS_" + std::to_string(i), -1.0, 1.0));
    // Buttons follow the axes without a gap: BUTTON_0 has index 6 and BUTTON_14, the last, index
    // 20.
    for (int32_t i = 0; i < NUM_BUTTONS; ++i)
        _controls.push_back(vudizi::make<GameInputControl>("BUTTON_" + std::to_string(i), 0.0, 1.0));
}

GameInputControl* GameInputDevice::getControlAt(int32_t index) const {
    if (index < 0 || index >= get_numControls()) return nullptr;
    return _controls[static_cast<std::size_t>(index)].get();
}

} // namespace platform
