/*
 * Runs Modlayer::init and scan over real folders in a temporary asset root, then reads the outcome
 * back through Assets, the installed library and the collected reports. init rewrites the folder
 * list it is given, returns the metadata it could read, and puts a wrapping library in place of
 * "default", with the base library as its fallback. The platform and mod layer state is static, so
 * ModFolders resets it around each test. Base and mod files are written before init runs, and the
 * base library is registered before it where a test needs one.
 */
#include "modloader/Modlayer.h"
#include "modloader/backends/ModlayerAssets.h"
#include "modloader/backends/WindowKitModLibrary.h"
#include "modloader/fs/ModlayerFileSystem.h"
#include "modloader/fs/SysFileSystem.h"
#include "platform/display/Assets.h"
#include "tests/modloader/ModFolders.h"
#include "tests/modloader/ReportRecorder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using modlayer::Modlayer;
using modlayer::ModlayerErrorType;
using modlayer::backends::ModlayerAssets;
using modlayer::backends::WindowKitModLibrary;
using modtest::ModFolders;
using modtest::ReportRecorder;
using platform::Assets;
using platform::AssetType;

// The mod version 1.2.0 matters to the pack test, which asks for 1.0.0.
const std::string META = R"({"title": "Intro", "api_version": "1.0.0", "mod_version": "1.2.0"})";

// Keeps the order of the reports, so comparing the result with a list also checks the order in
// which problems were found.
std::vector<std::string> codes(const ReportRecorder& r, ModlayerErrorType severity) {
    std::vector<std::string> out;
    for (const auto& e : r.reports)
        if (e.severity == severity) out.push_back(e.code);
    return out;
}

// The callback keeps the raw recorder pointer, so the recorder must outlive the returned params
// and any init that uses them. Without a recorder no callback is set.
Modlayer::InitParams introParams(ReportRecorder* recorder = nullptr) {
    Modlayer::InitParams params;
    params.modRoot = "mods";
    params.dirs = {"introMod"};
    if (recorder)
        params.errorCallback = [recorder](const modlayer::ModlayerError& e) {
            recorder->reports.push_back(e);
        };
    return params;
}

// The base and mod of the title screen: an intro text replaced and appended to, an image in both,
// an image only the mod has.
class ModlayerEndToEnd : public ::testing::Test {
protected:
    // The two versions of x.png differ in colour, blue in the base and green in the mod, so a
    // single pixel tells which file was served. modOnly.png is red.
    void SetUp() override {
        f.write("assets/data/introText.txt", "base intro\n");
        f.png("assets/images/x.png", 0xFF0000FFu);
        f.base();
        f.write("mods/introMod/_modlayer_meta.json", META);
        f.write("mods/introMod/data/introText.txt", "mod intro\n");
        f.write("mods/introMod/_append/data/introText.txt", "appended\n");
        f.png("mods/introMod/images/x.png", 0xFF00FF00u);
        f.png("mods/introMod/images/modOnly.png", 0xFFFF0000u);
    }
    ModFolders f;
};

TEST_F(ModlayerEndToEnd, TheTitleScreensCallServesTheModOverTheBase) {
    // Kept to check by identity, at the end, that the wrapper gives back this very library.
    const auto baseLibrary = Assets::getLibrary("default");
    Modlayer::InitParams params = introParams();
    const auto mods = Modlayer::init(params);
    ASSERT_EQ(mods.size(), 1u);
    EXPECT_EQ(mods[0].id, "introMod");
    EXPECT_EQ(mods[0].title, "Intro");
    // The folder list is rewritten in place, in the asset root.
    EXPECT_EQ(params.dirs, std::vector<std::string>{f.mod("introMod")});

    // The mod's file replaces the base text first, and the text under _append is added after it.
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "mod intro\nappended\n");
    const auto modOnly = Assets::getBitmapData("images/modOnly.png", false);
    ASSERT_TRUE(modOnly);
    EXPECT_EQ(modOnly->getPixel32(0, 0), 0xFFFF0000u);
    // Typed requests for an "assets/" id keep the base's image; its raw bytes are the mod's.
    const auto x = Assets::getBitmapData("assets/images/x.png", false);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->getPixel32(0, 0), 0xFF0000FFu);
    const auto modX = platform::AssetLibrary::readFile(f.mod("introMod") + "/images/x.png", 1 << 20, "x");
    EXPECT_EQ(Assets::getBytes("assets/images/x.png"), modX);
    EXPECT_EQ(Assets::getPath("assets/images/x.png")->generic_string(), f.mod("introMod") + "/images/x.png");

    // A second init with no folder gives the platform its own library back, wrapped afresh.
    Modlayer::InitParams none;
    // dirs stays empty, so this init has no mod to serve.
    none.modRoot = "mods";
    EXPECT_TRUE(Modlayer::init(none).empty());
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "base intro\n");
    EXPECT_FALSE(Assets::getBitmapData("images/modOnly.png", false));
    const auto wrapper = vudizi::refCast<WindowKitModLibrary>(Assets::getLibrary("default"));
    ASSERT_TRUE(wrapper);
    // The fallback is the original library and not the first wrapper, so repeated inits do not
    // stack wrappers.
    EXPECT_EQ(wrapper->fallback.get(), baseLibrary.get());
    ModlayerAssets::reset();
    EXPECT_EQ(Assets::getLibrary("default").get(), baseLibrary.get());
}

TEST_F(ModlayerEndToEnd, TypedChecksUseTheIdAsGiven) {
    f.write("mods/introMod/data/new.txt", "new");
    f.write("mods/introMod/a.b/readme", "plain");
    Modlayer::InitParams params = introParams();
    (void)Modlayer::init(params);
    const auto library = Assets::getLibrary("default");
    // With a type given, Assets looks for the mod file under the id without "assets/" only. The
    // library's own getText, asked directly below, does find it with the prefix.
    EXPECT_FALSE(Assets::exists("assets/data/new.txt", AssetType::TEXT));
    EXPECT_TRUE(Assets::exists("data/new.txt", AssetType::TEXT));
    EXPECT_EQ(library->getText("assets/data/new.txt"), "new");
    // The whole path's last "." makes "b/readme" the extension: raw bytes, which pass every type.
    EXPECT_TRUE(Assets::exists("a.b/readme", AssetType::IMAGE));
    const auto listed = Assets::list();
    // A file only the mod has is listed by its path inside the mod, while the base's files keep
    // their "assets/" ids.
    EXPECT_NE(std::find(listed.begin(), listed.end(), "images/modOnly.png"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "assets/images/x.png"), listed.end());
    for (const auto& id : listed) EXPECT_FALSE(id.starts_with("_append")) << id;
    EXPECT_FALSE(Assets::getText("assets/data/nowhere.txt"));
}

TEST_F(ModlayerEndToEnd, AMissingModFolderLeavesTheBaseAnswering) {
    // SetUp has written the mod, so it is removed before init looks for it.
    std::filesystem::remove_all(f.mod("introMod"));
    ReportRecorder recorder;
    Modlayer::InitParams params = introParams(&recorder);
    EXPECT_TRUE(Modlayer::init(params).empty());
    // Exactly one error is expected; reports of other severities are not looked at here.
    EXPECT_EQ(codes(recorder, ModlayerErrorType::ERROR), std::vector<std::string>{"missing_mod"});
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "base intro\n");
}

TEST_F(ModlayerEndToEnd, ANonJsonMetadataFileIsReportedAndTheFilesAreStillServed) {
    f.write("mods/introMod/_modlayer_meta.json", "{not json");
    ReportRecorder recorder;
    Modlayer::InitParams params = introParams(&recorder);
    // Broken metadata only keeps the mod out of the returned list; its folder is still served, as
    // the last check shows.
    EXPECT_TRUE(Modlayer::init(params).empty());
    ASSERT_EQ(codes(recorder, ModlayerErrorType::ERROR), std::vector<std::string>{"parse_meta"});
    for (const auto& e : recorder.reports)
        if (e.code == "parse_meta") {
            // Only the start of the message is fixed; what follows the bracket is left open.
            EXPECT_TRUE(e.message.starts_with("Error parsing _modlayer_meta.json: (")) << e.message;
        }
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "mod intro\nappended\n");
}

TEST_F(ModlayerEndToEnd, AnUnreadableFolderIsReportedAndTheOtherFoldersAreIndexed) {
    f.png("mods/second/images/second.png", 0xFF00FF00u);
    const std::filesystem::path broken = f.dir.path() / "mods" / "introMod";
    // The hook decides per path: an error number makes that listing fail, and 0 lets it go on.
    // Only introMod's own folder fails, without changing any permissions on disk.
    modlayer::fs::SysFileSystem::setListingFailureHook(
        [broken](const std::filesystem::path& p) { return p == broken ? EACCES : 0; });
    ReportRecorder recorder;
    Modlayer::InitParams params = introParams(&recorder);
    // Placed after the failing folder, so its image shows that init carried on past the failure.
    params.dirs.push_back("second");
    (void)Modlayer::init(params);
    // The hook is static and would stay in force for later tests, so it is cleared right after
    // init, before any check can end the test.
    modlayer::fs::SysFileSystem::setListingFailureHook(nullptr);
    bool reported = false;
    for (const auto& e : recorder.reports)
        if (e.code == "init_mod_failed") {
            reported = true;
            EXPECT_EQ(e.severity, ModlayerErrorType::ERROR);
            EXPECT_TRUE(
                e.message.starts_with("ModAssetLibrary._initMod(" + f.mod("introMod") + ") failed : "))
                << e.message;
        }
    EXPECT_TRUE(reported);
    EXPECT_TRUE(Assets::getBitmapData("images/second.png", false));
}

TEST_F(ModlayerEndToEnd, ALinkLoopInsideAModIsNotFollowed) {
    // The link points at the mod folder itself, so following it would list the same files again as
    // "loop/data/introText.txt" and deeper.
    std::filesystem::create_directory_symlink(".", f.dir.path() / "mods/introMod/loop");
    // A link to a single file outside the mod, next to the link to a folder above.
    std::filesystem::create_symlink("/etc/hostname", f.dir.path() / "mods/introMod/data/outside.txt");
    Modlayer::InitParams params = introParams();
    (void)Modlayer::init(params);
    const auto files = modlayer::fs::SysFileSystem::readDirectoryRecursive(f.mod("introMod"));
    for (const auto& file : files) EXPECT_FALSE(file.starts_with("loop")) << file;
    // Asked both through Assets and through the library directly, since the two take different
    // paths to an answer.
    EXPECT_FALSE(Assets::exists("data/outside.txt"));
    EXPECT_FALSE(Assets::getLibrary("default")->getText("data/outside.txt"));
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "mod intro\nappended\n");
}

// A mod folder that is itself a link, or a link to a folder on the way to a file, is not
// followed: the game serves none of what lies behind it, and says which folder it refused.
TEST_F(ModlayerEndToEnd, NoLinkIsFollowedAnywhereOnAModPath) {
    f.write("elsewhere/linked/_modlayer_meta.json", META);
    f.write("elsewhere/linked/data/behind.txt", "behind the link");
    f.write("elsewhere/folder/inside.txt", "inside a linked folder");
    std::filesystem::create_directory_symlink(f.dir.path() / "elsewhere/linked",
                                              f.dir.path() / "mods/linkedMod");
    std::filesystem::create_directory_symlink(f.dir.path() / "elsewhere/folder",
                                              f.dir.path() / "mods/introMod/data/via");

    ReportRecorder recorder;
    Modlayer::InitParams params = introParams(&recorder);
    // introMod is a real folder and stays in the list to show that refusing linkedMod does not
    // affect its neighbour.
    params.dirs = {"introMod", "linkedMod"};
    const auto mods = Modlayer::init(params);
    ASSERT_EQ(mods.size(), 1u);
    EXPECT_EQ(mods[0].id, "introMod");
    // The link inside introMod raises no error; only the mod folder that is itself a link is
    // reported.
    EXPECT_EQ(codes(recorder, ModlayerErrorType::ERROR), std::vector<std::string>{"linked_mod"});
    for (const auto& report : recorder.reports) {
        if (report.code == "linked_mod") {
            EXPECT_NE(report.message.find("mods/linkedMod\" is a symbolic link"), std::string::npos)
                << report.message;
        }
    }
    // The first id lies behind the linked mod folder, the second behind a linked folder inside an
    // accepted mod.
    for (const char* id : {"data/behind.txt", "data/via/inside.txt"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Assets::exists(id));
        EXPECT_FALSE(Assets::getLibrary("default")->getText(id));
    }
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "mod intro\nappended\n");

    // Read through the mod file system, a link at any part of the path answers as nothing.
    using modlayer::fs::ModlayerFileSystem;
    const std::string linked = f.mod("linkedMod");
    const std::string via = f.mod("introMod") + "/data/via";
    // The file does exist behind the link, so a plain system lookup would find it; the answer is
    // false because of the link on the way.
    EXPECT_FALSE(ModlayerFileSystem::exists(linked + "/data/behind.txt"));
    EXPECT_EQ(ModlayerFileSystem::getFileContent(linked + "/data/behind.txt"), std::nullopt);
    EXPECT_EQ(ModlayerFileSystem::getFileContent(via + "/inside.txt"), std::nullopt);
    EXPECT_EQ(ModlayerFileSystem::getFileBytes(via + "/inside.txt", 100), std::nullopt);
    EXPECT_FALSE(ModlayerFileSystem::isDirectory(linked + "/data"));
    // Listings come back empty and do not throw, so a caller cannot tell a linked folder from an
    // empty one.
    EXPECT_TRUE(ModlayerFileSystem::readDirectory(linked + "/data").empty());
    EXPECT_TRUE(ModlayerFileSystem::readDirectoryRecursive(linked).empty());
    // A real file in the same mod still reads, so the refusal depends on the path and not on the
    // mod. The text lacks "appended" because this layer reads single files and merges nothing.
    EXPECT_EQ(ModlayerFileSystem::getFileContent(f.mod("introMod") + "/data/introText.txt"), "mod intro\n");
}

// The folders above the mods folder are the player's own: one reached through a link (an install
// folder linked elsewhere, a home behind a link) still serves its mods.
TEST_F(ModlayerEndToEnd, AModsFolderReachedThroughALinkServesItsMods) {
    // The link leads back to the asset root, so "via/mods" is the ordinary mods folder reached
    // through a link above it.
    std::filesystem::create_directory_symlink(f.dir.path(), f.dir.path() / "via");
    ReportRecorder recorder;
    Modlayer::InitParams params = introParams(&recorder);
    // This replaces the relative "mods" from introParams; with that one the link would not be on
    // the path.
    params.modRoot = (f.dir.path() / "via" / "mods").generic_string();
    const auto mods = Modlayer::init(params);
    ASSERT_EQ(mods.size(), 1u);
    EXPECT_TRUE(codes(recorder, ModlayerErrorType::ERROR).empty());
    EXPECT_EQ(Assets::getText("assets/data/introText.txt"), "mod intro\nappended\n");
    EXPECT_TRUE(Assets::getBitmapData("images/modOnly.png", false));
}

TEST_F(ModlayerEndToEnd, DeepFoldersStopAtTheDepthLimit) {
    std::string deep = "mods/introMod";
    // Two levels more than the limit, so far.txt lies beyond it however the limit is counted at
    // its edge.
    for (int i = 0; i < modlayer::fs::SysFileSystem::MAX_DEPTH + 2; ++i) deep += "/d";
    f.write(deep + "/far.txt", "far");
    // Shares the first "d" with the deep chain: the listing must enter that folder and stop only
    // further down.
    f.write("mods/introMod/d/near.txt", "near");
    const auto files = modlayer::fs::SysFileSystem::readDirectoryRecursive(f.mod("introMod"));
    // The near file shows that the limit cuts off the deep part alone and does not discard the
    // whole listing.
    EXPECT_NE(std::find(files.begin(), files.end(), "d/near.txt"), files.end());
    for (const auto& file : files) EXPECT_FALSE(file.ends_with("far.txt"));
}

TEST_F(ModlayerEndToEnd, NoModAnswersAnIdThatWouldLeaveItsFolder) {
    // Lies next to introMod, where "../secret.txt" leads from inside the mod. As the file exists,
    // an empty answer below means the id was refused.
    f.write("mods/secret.txt", "secret");
    // This path resolves to mods/secret.txt again and overwrites it with "x". Seen from _append,
    // that is the file "../../secret.txt" names.
    f.write("mods/introMod/_append/../../secret.txt", "x");
    Modlayer::InitParams params = introParams();
    (void)Modlayer::init(params);
    const auto library = Assets::getLibrary("default");
    EXPECT_FALSE(library->exists("../secret.txt"));
    EXPECT_FALSE(library->getText("../secret.txt"));
    // Without its "assets/" prefix this id is "../secret.txt" as well.
    EXPECT_FALSE(library->getBytes("assets/../secret.txt"));
    EXPECT_FALSE(ModlayerAssets::getText("../secret.txt"));
    EXPECT_FALSE(ModlayerAssets::library->getTextDirectly("../secret.txt", f.mod("introMod")));
    // The base text comes back unchanged; had the id been followed out of _append, "x" would have
    // been added to it.
    EXPECT_EQ(ModlayerAssets::library->mergeAndAppendText("../../secret.txt", "base"), "base");
}

// A pack file in the base names the folders to serve; a name that is not a plain folder name is
// refused, and a folder that holds a pack of its own is served as it is.
TEST_F(ModlayerEndToEnd, APackExpandsOnceAndOnlyToPlainFolderNames) {
    // Entries are separated by commas, and a colon adds the wanted version. Two of the five are
    // plain folder names, introMod and nested.
    f.write("assets/_modlayer_pack.txt", "introMod:1.0.0,../x,nested,a/b,.");
    // SetUp registered the library before the pack file existed, so it is built again here.
    f.base();
    // The pack step asks the base for the id "_modlayer_pack.txt" itself.
    Assets::getLibrary("default")->add("_modlayer_pack.txt", {"assets/_modlayer_pack.txt", AssetType::TEXT});
    f.write("mods/nested/_modlayer_meta.json", META);
    // This pack names its own folder; expanding packs found inside packs would go round in
    // circles.
    f.write("mods/nested/_modlayer_pack.txt", "nested");
    f.write("mods/nested/data/nested.txt", "nested");
    f.write("mods/x/data/escaped.txt", "escaped");
    ReportRecorder recorder;
    Modlayer::InitParams params = introParams(&recorder);
    (void)Modlayer::init(params);
    // The version suffix and the refused names are gone, and the two folders left keep the pack's
    // order.
    EXPECT_EQ(params.dirs, (std::vector<std::string>{f.mod("introMod"), f.mod("nested")}));
    std::vector<std::string> refused;
    for (const auto& e : recorder.reports)
        if (e.code == "invalid_mod_dir") refused.push_back(e.message);
    // Refusals come in the pack's order and quote the name as it was written.
    EXPECT_EQ(refused, (std::vector<std::string>{"Mod pack names an invalid mod folder: \"../x\"",
                                                 "Mod pack names an invalid mod folder: \"a/b\"",
                                                 "Mod pack names an invalid mod folder: \".\""}));
    // The pack wants introMod 1.0.0 and finds 1.2.0, which is compatible.
    EXPECT_EQ(codes(recorder, ModlayerErrorType::ERROR).size(), 3u);
    EXPECT_TRUE(Assets::exists("data/nested.txt", AssetType::TEXT));
    EXPECT_FALSE(Assets::exists("data/escaped.txt"));
}

TEST(ModlayerVersionChecks, ConflictsAreReportedAndTheModsStillServe) {
    ModFolders f;
    // The base has no files here, so the texts read at the end can only come from the mods.
    f.base();
    f.write("mods/a/_modlayer_meta.json", R"({"api_version": "1.2.0", "mod_version": "1.0.0"})");
    f.write("mods/b/_modlayer_meta.json", R"({"api_version": "1.0.5", "mod_version": "2.0.0"})");
    f.write("mods/c/_modlayer_meta.json", R"({"api_version": "", "mod_version": "1.0.0"})");
    f.write("mods/b/data/b.txt", "b");
    f.write("mods/c/data/c.txt", "c");
    ReportRecorder recorder;
    Modlayer::InitParams params;
    params.modRoot = "mods";
    params.dirs = {"a", "b", "c"};
    params.apiVersion = "1.1.0";
    // Wanted versions pair with dirs by position: "1.0.0" for a and b, and the unreadable "bad"
    // for c.
    params.modVersions = std::vector<std::string>{"1.0.0", "1.0.0", "bad"};
    params.errorCallback = [&recorder](const modlayer::ModlayerError& e) { recorder.reports.push_back(e); };
    const auto mods = Modlayer::init(params);
    // a and b are returned in spite of their conflicts. c is left out because its empty API
    // version cannot be parsed, yet its file is served below.
    ASSERT_EQ(mods.size(), 2u);
    // The bad parameter is reported before any mod. Then follow a, built for 1.2.0 against 1.1.0,
    // and b, built for 1.0.5 and also 2.0.0 where 1.0.0 was wanted; c's metadata comes last.
    EXPECT_EQ(codes(recorder, ModlayerErrorType::ERROR),
              (std::vector<std::string>{"param_mod_version", "version_conflict_api", "version_conflict_api",
                                        "version_conflict_mod", "parse_mod_api_version"}));
    const std::string expected =
        "Mod \"b\" was built for incompatible API version 1.0.5, current API version is 1.1.0";
    const auto messages = recorder.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), expected), messages.end());
    EXPECT_EQ(Assets::getText("data/b.txt"), "b");
    EXPECT_EQ(Assets::getText("data/c.txt"), "c");
}

TEST(ModlayerScan, ListsTheFoldersWithMetadataAndWarnsOfPreReleases) {
    ModFolders f;
    f.write("mods/a/_modlayer_meta.json", R"({"api_version": "0.1.0", "mod_version": "1.0.0"})");
    f.write("mods/b/readme.txt", "no metadata");
    f.write("mods/file.txt", "not a folder");
    ReportRecorder recorder;
    // An absolute mods folder is passed, and scan needs no list of names: it finds the folders
    // itself.
    const auto mods = Modlayer::scan(
        f.mods(), "0.2.0", [&](const modlayer::ModlayerError& e) { recorder.reports.push_back(e); });
    ASSERT_EQ(mods.size(), 1u);
    EXPECT_EQ(mods[0].id, "a");
    // The first two warnings belong to a and the last two to b. The plain file among the folders
    // causes none.
    EXPECT_EQ(
        codes(recorder, ModlayerErrorType::WARNING),
        (std::vector<std::string>{"missing_icon", "version_prerelease_api", "missing_meta", "missing_icon"}));
    // An API version that cannot be parsed ends the scan with no mods and a single report, though
    // folder a is readable.
    ReportRecorder empty;
    EXPECT_TRUE(Modlayer::scan(f.mods(), "", [&](const modlayer::ModlayerError& e) {
                    empty.reports.push_back(e);
                }).empty());
    ASSERT_EQ(empty.reports.size(), 1u);
    EXPECT_EQ(empty.reports[0].code, "parse_api_version");
    EXPECT_EQ(empty.reports[0].origin, "scan");
    // init takes an empty API version for "*.*.*".
    Modlayer::InitParams params;
    params.modRoot = f.mods();
    params.dirs = {"a"};
    params.apiVersion = "";
    EXPECT_EQ(Modlayer::init(params).size(), 1u);
}

TEST(ModlayerMetadata, ReadsTheRecordIconAndPack) {
    ModFolders f;
    f.write("mods/m/_modlayer_meta.json",
            R"({"title": "T", "author": "A", "api_version": "1.0.0", "mod_version": "1.0.0-alpha.1+b",
                "license": "L", "metadata": {"k": "v", "n": 2}})");
    f.write("mods/m/_modlayer_icon.png", "icon bytes");
    // An empty pack file still makes the mod a pack. Splitting the empty text gives one empty
    // name, not an empty list, as checked below.
    f.write("mods/m/_modlayer_pack.txt", "");
    const auto meta = Modlayer::getMetadata(f.mod("m"));
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->title, "T");
    // A field absent from the JSON reads as an empty string.
    EXPECT_EQ(meta->description, "");
    // toString drops the build part "+b" and keeps the pre-release part; original holds the text
    // as written.
    EXPECT_EQ(meta->modVersion.toString(), "1.0.0-alpha.1");
    EXPECT_EQ(meta->modVersion.original, "1.0.0-alpha.1+b");
    EXPECT_EQ(modtest::text(meta->icon), "icon bytes");
    EXPECT_TRUE(meta->isModPack);
    ASSERT_TRUE(meta->modPack);
    EXPECT_EQ(meta->modPack->mods, std::vector<std::string>{""});
    // The number 2 in the file is kept as text, since the values of this map are strings.
    EXPECT_EQ(meta->metaData.at("n"), "2");
    const std::string json = meta->toJsonStr();
    // Fields are indented by four spaces, each on a line of its own.
    EXPECT_NE(json.find("\n    \"api_version\": \"1.0.0\""), std::string::npos) << json;
    const auto again = modlayer::ModMetadata::fromJsonStr(json);
    ASSERT_TRUE(again);
    // "n" was a number in the first file and text by now, so the comparison is with the record and
    // not with the original JSON.
    EXPECT_EQ(again->metaData, meta->metaData);
    // A wildcard is written as "*", so the file reads back.
    const auto wild =
        modlayer::ModMetadata::fromJsonStr(R"({"api_version": "1.*.*", "mod_version": "*.*.*"})");
    ASSERT_TRUE(wild);
    const auto wildAgain = modlayer::ModMetadata::fromJsonStr(wild->toJsonStr());
    ASSERT_TRUE(wildAgain);
    // toString shows a wildcard part as -1, so its result is not the form that is written to the
    // file.
    EXPECT_EQ(wildAgain->apiVersion.toString(), "1.-1.-1");
}

} // namespace
