#pragma once

#include "modloader/ModlayerError.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace modlayer {

// What the loader is started with.
struct InitParams {
    std::string modRoot;
    std::vector<std::string> dirs;
    std::function<void(const ModlayerError&)> errorCallback;
};

} // namespace modlayer
