#pragma once

#include "modloader/ModlayerErrorType.h"

#include <string>
#include <utility>

namespace modlayer {

// One problem the mod loader met and carried on past; reports are values, never thrown.
class ModlayerError {
public:
    ModlayerError(ModlayerErrorType severity, std::string code, std::string message, std::string origin)
        : severity(severity), code(std::move(code)), message(std::move(message)), origin(std::move(origin)) {}

    ModlayerErrorType severity;
    std::string code;
    std::string message;
    std::string origin;
};

} // namespace modlayer
