#pragma once

namespace vudizi::input {

// What is plugged into a Wii-style remote; those remotes' mappings choose their sticks by it.
enum class VzGamepadAttachment { WII_NUNCHUCK, WII_CLASSIC_CONTROLLER, NONE };

} // namespace vudizi::input
