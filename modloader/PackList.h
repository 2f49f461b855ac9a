#pragma once

#include <string>
#include <vector>

namespace modlayer {

// The pack file's folder list and the version wanted of each, of equal length.
struct PackList {
    std::vector<std::string> mods;
    std::vector<std::string> versions;
};

} // namespace modlayer
