#pragma once

#include "platform/app/WindowAttributes.h"

#include <span>
#include <string>
#include <vector>

namespace platform {

// What the application is and how its window starts.
struct ApplicationConfig {
    std::string name;
    std::string company;
    std::string version;
    WindowAttributes window;
    bool verbose = false;

    // Applies the options of a command line: "--window-<attribute>=<value>" sets that window
    // attribute, "-v" and "-verbose" turn verbose logging on. Everything else is left for the
    // program. Returns a warning for each window option whose attribute or value is not
    // understood; such options change nothing.
    std::vector<std::string> applyCommandLine(std::span<const char* const> args);
};

} // namespace platform
