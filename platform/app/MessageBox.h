#pragma once

#include <string>

namespace platform {

// Shows a modal error box; false when no display could show it.
bool showErrorBox(const std::string& title, const std::string& message);

} // namespace platform
