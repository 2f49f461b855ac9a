/*
 * Runs ModlayerAssets::init with different frameworks and mod folders, then reads files back
 * through the platform's Assets and through ModlayerAssets itself. The ModlayerBackends tests look
 * at which backend is made, what is reported and what happens to the "default" library when init
 * fails or runs again. The ModIndex tests share two overlapping mods and check which file wins,
 * how text is combined and how ids are matched. Libraries, the bitmap cache and
 * ModlayerAssets::library are static, so tests that call init first set up their own ModFolders.
 */
#include "modloader/backends/ModlayerAssets.h"
#include "modloader/Modlayer.h"
#include "modloader/backends/DisplayKitBackend.h"
#include "modloader/backends/ModlayerAssetLibrary.h"
#include "modloader/backends/StubBackend.h"
#include "modloader/backends/WindowKitModLibrary.h"
#include "modloader/fs/SysFileSystem.h"
#include "platform/display/Assets.h"
#include "tests/common/TempDir.h"
#include "tests/modloader/ModFolders.h"
#include "tests/modloader/ReportRecorder.h"

#include <gtest/gtest.h>

namespace {

using modlayer::Framework;
using modlayer::backends::DisplayKitBackend;
using modlayer::backends::ModlayerAssets;
using modlayer::backends::ModlayerAssetType;
using modlayer::backends::StubBackend;
using modlayer::backends::WindowKitBackend;
using modlayer::backends::WindowKitModLibrary;
using modtest::ModFolders;
using modtest::ReportRecorder;
using platform::Assets;
using platform::AssetType;

// A nullopt framework leaves the choice to init, while a set value is reported as the user's own.
// With no dirs, the library is installed without any mod folder.
ModlayerAssets::Params paramsFor(std::optional<Framework> framework, std::vector<std::string> dirs = {}) {
    ModlayerAssets::Params params;
    params.framework = framework;
    params.dirs = std::move(dirs);
    return params;
}

// What each framework builds, what it reports, and whether the platform's "default" library is
// replaced.
TEST(ModlayerBackends, EachFrameworkBuildsItsBackendOrReports) {
    struct Case {
        std::optional<Framework> framework;
        std::vector<std::string> reports;
        // These vary separately: UNSUPPORTED_A and UNSUPPORTED_B still return a library but leave
        // "default" as it was. displayKit is compared only when a library came back.
        bool library, wrapped, displayKit;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {"framework_autodetect: going with DISPLAY_KIT"}, true, true, true},
        {Framework::WINDOW_KIT, {"framework_init: user specified WINDOW_KIT"}, true, true, false},
        {Framework::DISPLAY_KIT, {"framework_init: user specified DISPLAY_KIT"}, true, true, true},
        {Framework::UNSUPPORTED_A,
         {"framework_init: user specified UNSUPPORTED_A", "failed_create_backend"},
         true,
         false,
         false},
        {Framework::UNSUPPORTED_B,
         {"framework_init: user specified UNSUPPORTED_B", "failed_create_backend"},
         true,
         false,
         false},
        {Framework::UNSUPPORTED_C,
         {"framework_init: user specified UNSUPPORTED_C",
          "failed_create_backend:could not create a backend for framework(UNSUPPORTED_C)!"},
         false,
         false,
         false},
        {Framework::UNKNOWN,
         {"framework_init: user specified UNKNOWN",
          "failed_create_backend:could not create a backend for framework(UNKNOWN)!"},
         false,
         false,
         false},
        {Framework::CUSTOM,
         {"framework_init: user specified CUSTOM",
          "undefined_custom_backend:params.customBackend was not defined!",
          "failed_create_backend:could not create a backend for framework(CUSTOM)!"},
         false,
         false,
         false},
    };
    for (const auto& c : cases) {
        ModFolders f;
        f.base();
        // Holding this reference keeps the old library alive, so its address cannot be reused and
        // the pointer comparison below really tells whether "default" was replaced.
        const auto base = Assets::getLibrary("default");
        // Made anew for each case, so reports from an earlier framework cannot leak into this
        // one's list.
        ReportRecorder recorder;
        const auto library = ModlayerAssets::init(paramsFor(c.framework));
        std::vector<std::string> reports;
        // Reports are compared as "code:message", and a message's leading space is kept, as in
        // "framework_init: user specified CUSTOM". Where a library is still expected,
        // failed_create_backend is compared by its code alone, leaving that message's wording
        // open.
        for (const auto& e : recorder.reports)
            reports.push_back(e.code == "failed_create_backend" && c.library ? e.code
                                                                             : e.code + ":" + e.message);
        EXPECT_EQ(reports, c.reports) << reports.size();
        EXPECT_EQ(bool(library), c.library);
        EXPECT_EQ(Assets::getLibrary("default").get() != base.get(), c.wrapped);
        if (library) {
            EXPECT_EQ(bool(vudizi::refCast<DisplayKitBackend>(library->backend)), c.displayKit);
        }
    }
}

TEST(ModlayerBackends, AFailedBackendLeavesThePreviousLibraryInstalled) {
    ModFolders f;
    f.base();
    const auto first = ModlayerAssets::init(paramsFor(std::nullopt));
    const auto installed = Assets::getLibrary("default");
    // The failing init returns null, and it must have changed neither ModlayerAssets::library nor
    // the platform's "default", so mods that were working stay in use.
    EXPECT_FALSE(ModlayerAssets::init(paramsFor(Framework::UNKNOWN)));
    EXPECT_EQ(ModlayerAssets::library.get(), first.get());
    EXPECT_EQ(Assets::getLibrary("default").get(), installed.get());
}

// Once every library is dropped (a new asset root), the window kit's backend must not bring back
// the "default" it wrapped: that one serves the old root's files.
TEST(ModlayerBackends, ANewAssetRootDoesNotGetTheOldRootsLibraryBack) {
    ModFolders f;
    f.png("assets/images/a.png", 0xFF000000u);
    f.base();
    ASSERT_TRUE(ModlayerAssets::init(paramsFor(Framework::WINDOW_KIT)));
    // Shows that the file was visible under the first root; without this, the later checks for its
    // absence would prove nothing.
    ASSERT_TRUE(Assets::exists("assets/images/a.png"));
    // The libraries are dropped through Assets alone, with no ModlayerAssets::reset() before it,
    // so the next init has to deal with a backend whose wrapped library is out of date.
    Assets::reset();
    vztest::TempDir other;
    Assets::setRoot(other.path());
    ASSERT_TRUE(ModlayerAssets::init(paramsFor(Framework::WINDOW_KIT)));
    EXPECT_FALSE(Assets::exists("assets/images/a.png")) << "the old root's file came back";
    // Putting the mods away is the second moment at which a wrapped library could be restored, so
    // absence is checked again after it.
    ModlayerAssets::reset();
    EXPECT_FALSE(Assets::exists("assets/images/a.png")) << "nor when the mods are put away";
}

TEST(ModlayerBackends, ACustomBackendIsMadeByItsFactory) {
    ModFolders f;
    ModlayerAssets::Params params = paramsFor(Framework::CUSTOM);
    int made = 0;
    params.customBackend = [&made] {
        ++made;
        return vudizi::Ref<modlayer::backends::IBackend>(vudizi::make<StubBackend>());
    };
    EXPECT_TRUE(ModlayerAssets::init(params));
    // One init calls the factory exactly once, so a factory with side effects does not repeat
    // them.
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(ModlayerAssets::exists("anything"));
}

// The display kit's backend empties the bitmap cache every time; the window kit's leaves it.
TEST(ModlayerBackends, OnlyTheDisplayKitBackendEmptiesTheBitmapCache) {
    for (const Framework framework : {Framework::WINDOW_KIT, Framework::DISPLAY_KIT}) {
        ModFolders f;
        f.png("assets/images/a.png", 0xFF000000u);
        f.base();
        // Fills the cache before init. Without this load hasBitmapData would be false for both
        // kits and the comparison would tell nothing about the window kit.
        ASSERT_TRUE(Assets::getBitmapData("assets/images/a.png"));
        (void)ModlayerAssets::init(paramsFor(framework));
        EXPECT_EQ(Assets::cache.hasBitmapData("assets/images/a.png"), framework == Framework::WINDOW_KIT);
    }
}

TEST(ModlayerBackends, StripsOnlyALowerCaseAssetsPrefix) {
    WindowKitBackend backend;
    // The prefix counts only at the very start of the id: "shared:assets/x" keeps its "assets/"
    // because a library name comes before it.
    const std::vector<std::pair<std::string, std::string>> cases = {{"assets/images/a.png", "images/a.png"},
                                                                    {"images/a.png", "images/a.png"},
                                                                    {"shared:assets/x", "shared:assets/x"},
                                                                    {"ASSETS/x", "ASSETS/x"}};
    for (const auto& [id, path] : cases) EXPECT_EQ(backend.stripAssetsPrefix(id), path);
}

TEST(ModlayerBackends, ReadsFoldersRecursivelyAsRelativePaths) {
    ModFolders f;
    f.write("m/a.txt", "a");
    f.write("m/d/b.txt", "b");
    // An empty folder, which must add no entry: the listing holds files only.
    std::filesystem::create_directories(f.dir.path() / "m/e");
    const std::string m = (f.dir.path() / "m").generic_string();
    EXPECT_EQ(modlayer::fs::SysFileSystem::readDirectoryRecursive(m),
              (std::vector<std::string>{"a.txt", "d/b.txt"}));
    // A path that is a file, or that does not exist, gives an empty list rather than an exception.
    EXPECT_TRUE(modlayer::fs::SysFileSystem::readDirectoryRecursive(m + "/a.txt").empty());
    EXPECT_TRUE(modlayer::fs::SysFileSystem::readDirectoryRecursive(m + "/none").empty());
}

TEST(ModlayerBackends, TranslatesAssetTypes) {
    EXPECT_EQ(modlayer::backends::modlayerAssetTypeFromString("image"), ModlayerAssetType::IMAGE);
    EXPECT_EQ(modlayer::backends::modlayerAssetTypeFromString("picture"), ModlayerAssetType::UNKNOWN);
    EXPECT_EQ(WindowKitModLibrary::kitToModlayer(AssetType::BINARY), ModlayerAssetType::BYTES);
    EXPECT_EQ(WindowKitModLibrary::kitToModlayer(AssetType::MUSIC), ModlayerAssetType::AUDIO_MUSIC);
    EXPECT_EQ(WindowKitModLibrary::kitToModlayer(std::nullopt), ModlayerAssetType::UNKNOWN);
    // Conversion to the kit's types loses detail: VIDEO becomes BINARY, and BINARY converts back
    // to BYTES, so a round trip need not return the type it began with.
    EXPECT_EQ(WindowKitModLibrary::modlayerToKit(ModlayerAssetType::AUDIO_GENERIC), AssetType::SOUND);
    EXPECT_EQ(WindowKitModLibrary::modlayerToKit(ModlayerAssetType::VIDEO), AssetType::BINARY);
}

// Two mods that both replace and both append to data/a.txt, which makes folder order visible. The
// second also brings a file without an extension, a merge file and a .png that cannot be decoded.
class ModIndex : public ::testing::Test {
protected:
    void SetUp() override {
        f.write("assets/data/a.txt", "base a");
        f.base();
        f.write("mods/one/data/a.txt", "one a");
        f.write("mods/one/_append/data/a.txt", "+one");
        f.write("mods/two/data/a.txt", "two a");
        f.write("mods/two/_append/data/a.txt", "+two");
        f.write("mods/two/readme", "r");
        f.write("mods/two/_merge/data/x.json", "{}");
        f.write("mods/two/images/a.png", "not a png");
    }
    vudizi::Ref<modlayer::backends::ModlayerAssetLibrary> init(std::vector<std::string> ignored = {}) {
        // The order matters: "two" comes last, so its files win over those of "one".
        ModlayerAssets::Params params = paramsFor(std::nullopt, {f.mod("one"), f.mod("two")});
        params.ignoredFiles = std::move(ignored);
        return ModlayerAssets::init(params);
    }
    ModFolders f;
};

TEST_F(ModIndex, TheLastFolderSuppliesAFileAndEveryFolderChangesItsText) {
    const auto library = init();
    // The id carries "assets/" but the mod's file does not, so the lookup goes through the
    // stripped path. An id that no mod supplies gives an empty string.
    EXPECT_EQ(library->file("assets/data/a.txt"), f.mod("two") + "/data/a.txt");
    EXPECT_EQ(library->file("data/none.txt"), "");
    // The text starts from the winning file, "two a", and then takes each folder's append in
    // order. The append of "one" counts even though its own data/a.txt lost.
    EXPECT_EQ(Assets::getText("assets/data/a.txt"), "two a\n+one\n+two");
    EXPECT_EQ(library->getType("readme"), ModlayerAssetType::BYTES);
    EXPECT_EQ(library->getType("images/a.png"), ModlayerAssetType::IMAGE);
    // An entry typed BYTES passes a check for each of these types, which is also why "readme"
    // turns up in the IMAGE listing below.
    for (const auto type :
         {ModlayerAssetType::TEXT, ModlayerAssetType::IMAGE, ModlayerAssetType::AUDIO_SOUND})
        EXPECT_TRUE(library->check("readme", type));
    // A typed check does not find this image under its prefixed id, although file() above accepts
    // a prefix, so one call's answer cannot stand in for the other's.
    EXPECT_FALSE(library->check("assets/images/a.png", ModlayerAssetType::IMAGE));
    EXPECT_TRUE(library->check("images/a.png", ModlayerAssetType::IMAGE));
    // data/a.txt is in both mods but listed once, and files under _append and _merge are left out.
    EXPECT_EQ(library->listModFiles(), (std::vector<std::string>{"data/a.txt", "images/a.png", "readme"}));
    EXPECT_EQ(library->listModFiles(ModlayerAssetType::IMAGE),
              (std::vector<std::string>{"images/a.png", "readme"}));
    // Undecodable mod pixels give no bitmap, not a failure.
    EXPECT_FALSE(Assets::getBitmapData("images/a.png", false));
}

TEST_F(ModIndex, IgnoredIdsAreMatchedExactly) {
    const auto library = init({"assets/data/a.txt"});
    // Only the ignored spelling is blocked; the same file under "data/a.txt" still passes.
    EXPECT_FALSE(library->check("assets/data/a.txt"));
    EXPECT_TRUE(library->check("data/a.txt"));
    // Ignoring the id takes away the replacement file but not the appends, so the base text is
    // used and both additions still follow it.
    EXPECT_EQ(Assets::getText("assets/data/a.txt"), "base a\n+one\n+two");
}

TEST_F(ModIndex, ListsModFilesFirstWithoutTheSpecialFolders) {
    (void)init();
    // The mod's "data/a.txt" and the base's "assets/data/a.txt" are both listed, since ids are
    // compared as written and not by the file they lead to.
    const auto listed = Assets::list();
    EXPECT_EQ(listed,
              (std::vector<std::string>{"data/a.txt", "images/a.png", "readme", "assets/data/a.txt"}));
}

TEST_F(ModIndex, TheModlayerListingFollowsTheModTypes) {
    (void)init();
    EXPECT_TRUE(ModlayerAssets::exists("readme"));
    EXPECT_FALSE(ModlayerAssets::exists("data/a.txt")); // an untyped check passes only raw entries
    // The id that exists() just denied still yields its merged text, so a false from an untyped
    // exists() does not mean the text cannot be read.
    EXPECT_EQ(ModlayerAssets::getText("data/a.txt"), "two a\n+one\n+two");
    EXPECT_EQ(modtest::text(ModlayerAssets::getBytes("readme")), "r");
    EXPECT_EQ(ModlayerAssets::getPath("readme"), f.mod("two") + "/readme");
    const auto images = ModlayerAssets::list(ModlayerAssetType::IMAGE);
    EXPECT_EQ(images, (std::vector<std::string>{"images/a.png", "readme"}));
}

} // namespace
