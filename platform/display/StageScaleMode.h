#pragma once

namespace platform {

// How the stage maps its content to the window. The layer runs every mode as NO_SCALE: the
// stage is the window's size in pixels and content is drawn unscaled (the engine fits itself).
enum class StageScaleMode { EXACT_FIT, NO_BORDER, NO_SCALE, SHOW_ALL };

} // namespace platform
