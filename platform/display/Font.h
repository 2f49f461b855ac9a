#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// A font file from the assets, for text fields to load.
class Font : public vudizi::RefCounted {
public:
    Font(std::string name, std::filesystem::path file, std::vector<uint8_t> data)
        : fontName(std::move(name)), path(std::move(file)), bytes(std::move(data)) {}

    // The asset id the font was loaded under.
    const std::string fontName;
    const std::filesystem::path path;
    const std::vector<uint8_t> bytes;
};

} // namespace platform
