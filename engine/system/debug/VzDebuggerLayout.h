#pragma once

namespace vudizi::system::debug {

// The arrangements a debugger container can put its windows in.
enum class VzDebuggerLayout { STANDARD, MICRO, BIG, TOP, LEFT, RIGHT };

} // namespace vudizi::system::debug
