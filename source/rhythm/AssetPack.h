#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace game {

// Where the game's asset pack lies: the folder holding assets/ and manifest/. The build writes
// the default pack into the build folder, one level above the program's own folder.
class AssetPack {
public:
    // The folders searched, in order: the working folder, the program's folder, its parent.
    [[nodiscard]] static std::vector<std::filesystem::path> candidates(std::string_view program);
    // The first candidate that holds manifest/default.json; throws vudizi::Error naming the
    // folder where the pack should be when none does.
    [[nodiscard]] static std::filesystem::path locate(std::string_view program);
};

} // namespace game
