#pragma once

#include "tests/source/rhythm/AssetFolder.h"

#include <filesystem>

namespace gametest {

// The generated pack's art, sounds and music added to a test's asset folder (files the test
// wrote itself are kept), with the week libraries the stages load from registered, so every
// stage builds from the pictures and animations it is made for.
inline void copyStageArt(const AssetFolder& folder) {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(VZ_ASSET_PACK_DIR) / "assets";
    const fs::path to = folder.dir.path() / "assets";
    for (const char* part :
         {"images", "sounds", "music", "fonts", "shared", "week2", "week3", "week4", "week5", "week6"}) {
        fs::create_directories(to / part);
        fs::copy(from / part, to / part, fs::copy_options::recursive | fs::copy_options::skip_existing);
    }
    for (const char* name : {"week2", "week3", "week5"}) folder.library(name);
}

} // namespace gametest
