/*
 * Builds the debug text of a stick: its axis ids, digital direction ids, threshold and mode, where
 * an unassigned direction shows as -1.
 */
#include "engine/input/VzGamepadAnalogStick.h"

#include "engine/core/LabelValuePair.h"
#include "engine/core/VzStringUtil.h"

namespace vudizi::input {

std::string VzGamepadAnalogStick::toString() const {
    // Indexed by the enum's numeric value, so the names must follow the order of
    // VzAnalogToDigitalMode; a new mode needs an entry here.
    static const char* const modes[] = {"BOTH", "ONLY_DIGITAL", "ONLY_ANALOG"};
    using util::LabelValuePair;
    return util::VzStringUtil::getDebugString({
        LabelValuePair::weak("x", Dynamic(x)),
        LabelValuePair::weak("y", Dynamic(y)),
        LabelValuePair::weak("rawUp", Dynamic(rawUp)),
        LabelValuePair::weak("rawDown", Dynamic(rawDown)),
        LabelValuePair::weak("rawLeft", Dynamic(rawLeft)),
        LabelValuePair::weak("rawRight", Dynamic(rawRight)),
        LabelValuePair::weak("digitalThreshold", Dynamic(digitalThreshold)),
        LabelValuePair::weak("mode", Dynamic(modes[static_cast<int>(mode)])),
    });
}

} // namespace vudizi::input
