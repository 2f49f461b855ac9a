#pragma once

namespace vudizi::input::actions {

// What the action manager drops at a state switch.
enum class ResetPolicy { NONE, ALL_SETS, DEFAULT_SET_ONLY };

} // namespace vudizi::input::actions
