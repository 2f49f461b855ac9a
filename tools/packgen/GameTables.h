#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>

namespace packgen {

// The game's own tables the pack is drawn from. The character table is the game's
// source/CharacterTable.h whenever the build has it; until then the description
// assets/pack/characters.json stands in, in the same shape:
//   {"sets": {...}, "characters": [{"id", "atlas", "lib", "packer", "pixel", "anims": [
//       [name, prefix] | [name, prefix, [index | [from, to], ...]] | "@set"]}]}
class GameTables {
public:
    [[nodiscard]] static nlohmann::json characters(const std::filesystem::path& sources);
    // assets/pack/images.json, its dancing stage props replaced by the game's prop table when
    // the build has it.
    [[nodiscard]] static nlohmann::json images(const std::filesystem::path& sources);
    // Whether characters() reads the game's header.
    [[nodiscard]] static bool charactersFromGame();
};

} // namespace packgen
