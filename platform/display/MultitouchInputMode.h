/*
 * Names the input modes that Multitouch stores and returns.
 */
#pragma once

namespace platform {

enum class MultitouchInputMode { GESTURE, NONE, TOUCH_POINT };

} // namespace platform
