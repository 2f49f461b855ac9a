/*
 * Checks the mod file system against a small real folder tree, with SysFileSystem's listing as the
 * reference. Missing files and folders read as files answer with nullopt, not an exception.
 */
#include "modloader/fs/ModlayerFileSystem.h"

#include "modloader/fs/SysFileSystem.h"
#include "tests/modloader/ModFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using modlayer::fs::ModlayerFileSystem;
using modlayer::fs::SysFileSystem;

TEST(ModlayerFileSystem, AnswersAsTheSystemDoesAndNoneForMissingFiles) {
    const modtest::ModFolders f;
    f.write("m/a.txt", "words");
    f.write("m/d/b.txt", "more");
    std::filesystem::create_directories(f.dir.path() / "m/e");
    const std::string root = (f.dir.path() / "m").generic_string();

    EXPECT_TRUE(ModlayerFileSystem::exists(root + "/a.txt"));
    EXPECT_FALSE(ModlayerFileSystem::exists(root + "/none.txt"));
    EXPECT_TRUE(ModlayerFileSystem::isDirectory(root + "/d"));
    EXPECT_FALSE(ModlayerFileSystem::isDirectory(root + "/a.txt"));
    EXPECT_EQ(ModlayerFileSystem::readDirectory(root), SysFileSystem::readDirectory(root));
    // Only files are listed, as paths relative to the root with forward slashes; the empty folder
    // "e" and the folder "d" itself do not appear.
    EXPECT_EQ(ModlayerFileSystem::readDirectoryRecursive(root),
              (std::vector<std::string>{"a.txt", "d/b.txt"}));

    EXPECT_EQ(ModlayerFileSystem::getFileContent(root + "/a.txt"), "words");
    EXPECT_EQ(ModlayerFileSystem::getFileContent(root + "/none.txt"), std::nullopt);
    EXPECT_EQ(ModlayerFileSystem::getFileContent(root + "/d"), std::nullopt) << "a folder is no file";
    // "more" is 4 bytes long: a cap of 4 lets it through, and a cap of 3 gives nothing at all, not
    // a shortened text.
    EXPECT_EQ(modtest::text(ModlayerFileSystem::getFileBytes(root + "/d/b.txt", 4)), "more");
    EXPECT_EQ(ModlayerFileSystem::getFileBytes(root + "/d/b.txt", 3), std::nullopt) << "over the cap";
    EXPECT_EQ(ModlayerFileSystem::getFileBytes(root + "/none.txt", 10), std::nullopt);
}

} // namespace
