#include "kit/Error.h"
#include "source/rhythm/AssetPack.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The working folder is searched first: each test runs from one without a pack (a build folder
// holds one), and the next test finds the folder it had, however this one ends.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : _before(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(_before); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path _before;
};

TEST(AssetPackLocate, FindsThePackAboveTheProgramsFolder) {
    vztest::TempDir dir;
    fs::create_directories(dir.path() / "app");
    fs::create_directories(dir.path() / "manifest");
    std::ofstream(dir.path() / "manifest" / "default.json") << "{}";
    const std::string program = (dir.path() / "app" / "thrummet").string();
    const WorkingFolder here(dir.path() / "app");
    EXPECT_EQ(fs::weakly_canonical(game::AssetPack::locate(program)), fs::weakly_canonical(dir.path()));
}

TEST(AssetPackLocate, AMissingPackNamesTheFolderItShouldBeIn) {
    vztest::TempDir dir;
    fs::create_directories(dir.path() / "app");
    const WorkingFolder here(dir.path());
    const std::string program = (dir.path() / "app" / "thrummet").string();
    try {
        (void)game::AssetPack::locate(program);
        FAIL() << "no pack there";
    } catch (const vudizi::Error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("asset pack is missing"), std::string::npos) << message;
        EXPECT_NE(message.find((dir.path() / "assets").generic_string()), std::string::npos) << message;
    }
}

} // namespace
