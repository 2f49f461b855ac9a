/*
 * The four combinations of bold and italic as one value.
 */
#pragma once

namespace platform {

enum class FontStyle { REGULAR, BOLD, ITALIC, BOLD_ITALIC };

} // namespace platform
