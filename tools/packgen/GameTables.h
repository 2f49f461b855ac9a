#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace packgen {

// The game's own tables the pack is drawn from: the characters come from the game's
// source/play/CharacterTable.h, in the shape
//   {"sets": {...}, "characters": [{"id", "atlas", "lib", "packer", "pixel", "anims": [
//       [name, prefix] | [name, prefix, [index | [from, to], ...]] | "@set"]}]}
class GameTables {
public:
    [[nodiscard]] static nlohmann::json characters();
    // The chart editor's choice lists, as (asset path, text): every character id of the game's
    // character table, the girlfriend ids among them, the stage ids of the game's stage table
    // and the two note styles the note sprites draw.
    [[nodiscard]] static std::vector<std::pair<std::string, std::string>> editorLists();
    // assets/pack/images.json, its dancing stage props replaced by the game's prop table.
    [[nodiscard]] static nlohmann::json images(const std::filesystem::path& sources);
};

} // namespace packgen
