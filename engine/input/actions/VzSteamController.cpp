/*
 * Gives the static controller list and the two callbacks their single definition for the program.
 */
#include "engine/input/actions/VzSteamController.h"

namespace vudizi::input::actions {

std::vector<int32_t> VzSteamController::controllers;
VzSteamController::Callback VzSteamController::onControllerConnect;
VzSteamController::Callback VzSteamController::onOriginUpdate;

} // namespace vudizi::input::actions
