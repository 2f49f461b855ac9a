/*
 * Window states the stage can ask for; StageHost answers with the one actually reached.
 */
#pragma once

namespace platform {

enum class StageDisplayState { FULL_SCREEN, FULL_SCREEN_INTERACTIVE, NORMAL };

} // namespace platform
