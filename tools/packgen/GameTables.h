#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>

namespace packgen {

// The game's own tables the pack is drawn from: the characters come from the game's
// source/CharacterTable.h, in the shape
//   {"sets": {...}, "characters": [{"id", "atlas", "lib", "packer", "pixel", "anims": [
//       [name, prefix] | [name, prefix, [index | [from, to], ...]] | "@set"]}]}
class GameTables {
public:
    [[nodiscard]] static nlohmann::json characters();
    // assets/pack/images.json, its dancing stage props replaced by the game's prop table.
    [[nodiscard]] static nlohmann::json images(const std::filesystem::path& sources);
};

} // namespace packgen
