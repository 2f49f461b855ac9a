#include "kit/Error.h"
#include "source/AssetPack.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(AssetPackLocate, FindsThePackAboveTheProgramsFolder) {
    vztest::TempDir dir;
    fs::create_directories(dir.path() / "app");
    fs::create_directories(dir.path() / "manifest");
    std::ofstream(dir.path() / "manifest" / "default.json") << "{}";
    const std::string program = (dir.path() / "app" / "thrummet").string();
    // The working folder is searched first: make it one without a pack, as a build folder is not.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path() / "app");
    EXPECT_EQ(fs::weakly_canonical(game::AssetPack::locate(program)), fs::weakly_canonical(dir.path()));
    fs::current_path(before);
}

TEST(AssetPackLocate, AMissingPackNamesTheFolderItShouldBeIn) {
    vztest::TempDir dir;
    fs::create_directories(dir.path() / "app");
    // The working folder is searched first: make it one without a pack.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const std::string program = (dir.path() / "app" / "thrummet").string();
    try {
        (void)game::AssetPack::locate(program);
        FAIL() << "no pack there";
    } catch (const vudizi::Error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("asset pack is missing"), std::string::npos) << message;
        EXPECT_NE(message.find((dir.path() / "assets").generic_string()), std::string::npos) << message;
    }
    fs::current_path(before);
}

} // namespace
