#pragma once

#include "tests/source/rhythm/AssetFolder.h"

#include <filesystem>
#include <initializer_list>

namespace gametest {

namespace stageart {

inline void copyParts(const AssetFolder& folder, std::initializer_list<const char*> parts,
                      std::filesystem::copy_options existing) {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(VZ_ASSET_PACK_DIR) / "assets";
    const fs::path to = folder.dir.path() / "assets";
    for (const char* part : parts) {
        fs::create_directories(to / part);
        fs::copy(from / part, to / part, fs::copy_options::recursive | existing);
    }
}

} // namespace stageart

// The generated pack's art, sounds and music added to a test's asset folder (files the test
// wrote itself are kept), with the week libraries the stages load from registered, so every
// stage builds from the pictures and animations it is made for.
inline void copyStageArt(const AssetFolder& folder) {
    stageart::copyParts(
        folder, {"images", "sounds", "music", "fonts", "shared", "week2", "week3", "week4", "week5", "week6"},
        std::filesystem::copy_options::skip_existing);
    for (const char* name : {"week2", "week3", "week5"}) folder.library(name);
}

// As copyStageArt, but the pack's pictures and fonts take the place of the flat stand-ins the
// test wrote (health bar, icon grid, small figures): for pictures a person looks at, which show
// the screen as a player sees it. The test's sounds and music are kept.
inline void copyPackArt(const AssetFolder& folder) {
    copyStageArt(folder);
    stageart::copyParts(folder, {"images", "fonts", "shared", "week2", "week3", "week4", "week5", "week6"},
                        std::filesystem::copy_options::overwrite_existing);
}

// Who sings on each stage of the catalogue, for a chart that shows the stage with its own cast.
struct StageCast {
    const char* stage;
    const char* player1;
    const char* player2;
    const char* gf;
};
inline constexpr StageCast kStageCasts[] = {
    {"bonus", "bf-bonus", "Vexlin-bonus", "gf-bonus"},
    {"field", "bf", "Vexlin", "gf"},
    {"halloween", "bf", "spooky", "gf"},
    {"gearwheel", "bf-qm", "Vexlin-qm", "gf-qm"},
    {"limo", "bf-car", "mom-car", "gf-car"},
    {"mall", "bf-christmas", "parents-christmas", "gf-christmas"},
    {"mallEvil", "bf-christmas", "monster-christmas", "gf-christmas"},
    {"wharfton", "bf", "zibo", "gf"},
    {"school", "bf-pixel", "sorvane", "gf-pixel"},
    {"schoolEvil", "bf-pixel", "spirit", "gf-pixel"},
    {"stage", "bf", "dad", "gf"},
};

} // namespace gametest
