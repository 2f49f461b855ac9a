/*
 * Names the edge that stays put when a field fits its text; NONE keeps the set size.
 */
#pragma once

namespace platform {

enum class TextFieldAutoSize { CENTER, LEFT, NONE, RIGHT };

} // namespace platform
