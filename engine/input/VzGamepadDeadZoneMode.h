/*
 * Chooses whether the dead zone tests one axis or the stick's length.
 */
#pragma once

namespace vudizi::input {

enum class VzGamepadDeadZoneMode { INDEPENDENT_AXES, CIRCULAR };

} // namespace vudizi::input
