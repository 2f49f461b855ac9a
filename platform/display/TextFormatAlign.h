#pragma once

namespace platform {

// Numbered as the kit numbers them.
enum class TextFormatAlign { CENTER = 0, END = 1, JUSTIFY = 2, LEFT = 3, RIGHT = 4, START = 5 };

} // namespace platform
