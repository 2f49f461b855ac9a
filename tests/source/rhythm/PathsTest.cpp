/*
 * Checks how Paths turns a key into an asset id and how it loads sprite atlases from such ids. The
 * id tests compare strings, at first with no files at all, then with files added to libraries so
 * that the search order shows. The atlas tests write real images and descriptions into the
 * AssetFolder and look at which of them the returned frames came from. Two pieces of shared state
 * matter throughout: the current level in Paths and the engine's bitmap cache, so both are reset
 * where a test depends on them.
 */
#include "source/rhythm/Paths.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Trace.h"
#include "platform/display/AssetType.h"
#include "platform/display/BitmapData.h"
#include "tests/source/rhythm/AssetFolder.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using game::Paths;
using platform::AssetType;

namespace {

class PathsTest : public testing::Test {
protected:
    // The current level is static and decides where a key is looked up, so it is cleared before
    // each test and again afterwards for whatever runs next in the process.
    void SetUp() override { Paths::staticInit(); }
    void TearDown() override { Paths::staticInit(); }
    // Files are written first and their library is named to it afterwards; the tests repeat that
    // second step when a library's files change.
    gametest::AssetFolder assets;
};

// One row of the id table. The lookup is held as a function and runs when the loop reaches the
// row, and the name in what tells which row failed.
struct IdCase {
    const char* what;
    std::function<std::string()> build;
    const char* id;
};

TEST_F(PathsTest, IdFormOfEveryKindWithoutALevel) {
    // With no level and no files each lookup ends at the preload, whose ids carry no library
    // prefix; naming "preload" or "default" gives the same form. Another library name gives
    // "week1:assets/week1/..." even though nothing exists there, so a named library is not checked
    // for the file. Song audio has the "songs:" prefix in every row.
    const std::vector<IdCase> cases = {
        {"file", [] { return Paths::file("data/x.txt"); }, "assets/data/x.txt"},
        {"lua", [] { return Paths::lua("song/modchart"); }, "assets/data/song/modchart.lua"},
        {"luaImage", [] { return Paths::luaImage("song/pic"); }, "assets/data/song/pic.png"},
        {"txt", [] { return Paths::txt("introText"); }, "assets/data/introText.txt"},
        {"xml", [] { return Paths::xml("layout"); }, "assets/data/layout.xml"},
        {"json", [] { return Paths::json("tutorial/tutorial"); }, "assets/data/tutorial/tutorial.json"},
        {"sound", [] { return Paths::sound("scrollMenu"); }, "assets/sounds/scrollMenu.ogg"},
        {"music", [] { return Paths::music("freakyMenu"); }, "assets/music/freakyMenu.ogg"},
        {"image", [] { return Paths::image("logo"); }, "assets/images/logo.png"},
        {"font", [] { return Paths::font("vcr.ttf"); }, "assets/fonts/vcr.ttf"},
        {"inst", [] { return Paths::inst("Sire Fray"); }, "songs:assets/songs/sirefray/Inst.ogg"},
        {"voices", [] { return Paths::voices("Wharfton Nice"); }, "songs:assets/songs/wharfton/Voices.ogg"},
        {"inst plain", [] { return Paths::inst("My Song"); }, "songs:assets/songs/my-song/Inst.ogg"},
        {"image in a library", [] { return Paths::image("stage", "week1"); },
         "week1:assets/week1/images/stage.png"},
        {"sound in the preload", [] { return Paths::sound("x", "preload"); }, "assets/sounds/x.ogg"},
        {"music in a library", [] { return Paths::music("menu", "week1"); },
         "week1:assets/week1/music/menu.ogg"},
        {"json in the default library", [] { return Paths::json("x", "default"); }, "assets/data/x.json"},
        {"lua in a library", [] { return Paths::lua("m", "mods"); }, "mods:assets/mods/data/m.lua"},
        {"image of an empty key", [] { return Paths::image(""); }, "assets/images/.png"},
        {"library path default", [] { return Paths::getLibraryPath("a.txt", "default"); }, "assets/a.txt"},
        {"library path absent", [] { return Paths::getLibraryPath("a.txt"); }, "assets/a.txt"},
        {"library path forced", [] { return Paths::getLibraryPath("a.txt", "week3"); },
         "week3:assets/week3/a.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.build(), c.id) << c.what;
}

TEST_F(PathsTest, LevelThenSharedThenPreload) {
    // The level is stored in lower case, so the library that answers to "Week2" is "week2".
    Paths::setCurrentLevel("Week2");
    EXPECT_EQ(Paths::currentLevel, "week2");
    // Neither the level nor the shared library has the image yet, so the preload id comes back
    // without a check that the file exists.
    EXPECT_EQ(Paths::image("x"), "assets/images/x.png");

    // The places are filled from the last searched to the first. Each earlier file stays where it
    // is, so a changed id shows that the new place takes precedence and not that the old one went
    // away.
    assets.write("assets/shared/images/x.png", "shared");
    assets.library("shared");
    EXPECT_EQ(Paths::image("x"), "shared:assets/shared/images/x.png");

    assets.write("assets/week2/images/x.png", "level");
    assets.library("week2");
    EXPECT_EQ(Paths::image("x"), "week2:assets/week2/images/x.png");

    // The kind counts: a text of that name is no image.
    assets.write("assets/week2/data/y.txt", "text");
    assets.library("week2");
    EXPECT_EQ(Paths::txt("y"), "week2:assets/week2/data/y.txt");
    // The file was found as a text a line earlier. Asked for as an image it does not match, and
    // the lookup goes on to the preload id.
    EXPECT_EQ(Paths::file("data/y.txt", AssetType::IMAGE), "assets/data/y.txt");
}

TEST_F(PathsTest, SongAudioIgnoresTheLevel) {
    Paths::setCurrentLevel("week1");
    // Puts a file where a lookup through the level would find it, so the "songs:" id below shows
    // that the level was not consulted.
    assets.write("assets/week1/songs/a/Inst.ogg", "x");
    assets.library("week1");
    EXPECT_EQ(Paths::inst("A"), "songs:assets/songs/a/Inst.ogg");
}

TEST_F(PathsTest, SoundRandomDrawsWithinTheBounds) {
    // This fixture starts no program root, so the engine's statics are set up here before the
    // draws.
    vudizi::VzG::staticInit();
    // Both bounds are included. The draws are random, so the loop checks that no id falls outside
    // the three and does not ask that each of them turns up.
    for (int i = 0; i < 50; ++i) {
        const std::string id = Paths::soundRandom("missnote", 1, 3);
        EXPECT_TRUE(id == "assets/sounds/missnote1.ogg" || id == "assets/sounds/missnote2.ogg" ||
                    id == "assets/sounds/missnote3.ogg")
            << id;
    }
    // Equal bounds leave one possible number, which makes the result fixed.
    EXPECT_EQ(Paths::soundRandom("x", 4, 4), "assets/sounds/x4.ogg");
}

TEST_F(PathsTest, SongKeyRules) {
    // Names are lowered and each space becomes a hyphen, so two spaces give two hyphens. "Sire
    // Fray" and "Wharfton Nice" have keys of their own, matched against the whole name: "Sire Fray
    // Remix" follows the general rule.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Sire Fray", "sirefray"}, {"sire-fray", "sirefray"}, {"Wharfton Nice", "wharfton"},
        {"My  Song", "my--song"},  {"TUTORIAL", "tutorial"},  {"Sire Fray Remix", "sire-fray-remix"},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(Paths::songKey(name), key) << name;
}

TEST_F(PathsTest, NamesThatCouldLeaveTheAssetRoots) {
    // Refused are the empty name, the two dot names, both kinds of slash, a colon, which could
    // start a drive or a library prefix, and a line break.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc", "C:x", "lib:x", "a\nb"})
        EXPECT_FALSE(Paths::isSafeName(bad)) << bad;
    // Dots inside a longer name are fine: "a..b" is an ordinary file name and does not climb a
    // folder.
    for (const char* good : {"tutorial", "sire-fray-hard", "a..b", "Vexlin", "my song"})
        EXPECT_TRUE(Paths::isSafeName(good)) << good;
}

TEST_F(PathsTest, LookupsWithUnsafeKeysStayInsideTheRoot) {
    // This file really exists at the spot the key points to: from assets/images two steps up lead
    // to the folder that holds outside.png. The failed exists() below therefore cannot be put down
    // to an absent file.
    assets.write("outside.png", "x");
    assets.write("assets/week1/images/ok.png", "x");
    assets.library("week1");
    Paths::setCurrentLevel("week1");
    // The registry refuses the id, so the lookup falls through to an id that names nothing.
    EXPECT_EQ(Paths::image("../../outside"), "assets/images/../../outside.png");
    EXPECT_FALSE(platform::Assets::exists(Paths::image("../../outside")));
}

// The atlas of a key comes from wherever its image and description are found at the time of the
// call: the level's library once the files appear there, the preload again when the level changes
// or a library is named, nothing from a library without them.
TEST_F(PathsTest, SparrowAtlasFollowsTheLevelTheLibraryAndTheFiles) {
    auto& graphics = vudizi::graphics::detail::bitmapFrontEnd();
    // The cache belongs to the engine and outlives a test, so a graphic left under the same key
    // could answer in place of the files written here.
    graphics.reset();
    // Writes an 8x8 image and a description with one frame that covers it. The frame's name
    // differs from folder to folder, which lets the test see whose description was read.
    const auto sheet = [&](const std::string& folder, const std::string& frame) {
        const auto png = vudizi::make<platform::BitmapData>(8, 8, true, 0xFF336699u)->encodePNG();
        assets.write(folder + "/images/arrows.png", std::string(png.begin(), png.end()));
        assets.write(folder + "/images/arrows.xml",
                     "<TextureAtlas imagePath=\"arrows.png\"><SubTexture name=\"" + frame +
                         "\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/></TextureAtlas>");
    };
    // Joins the graphic's key and the first frame's name, so one comparison covers both the image
    // and the description. A null atlas, one without a graphic and one without frames all read as
    // "nothing".
    const auto from = [](const vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames>& atlas) {
        if (!atlas || !atlas->parent || atlas->frames.empty()) return std::string("nothing");
        return atlas->parent->key.value_or("") + " " + atlas->frames.front()->name.value_or("");
    };
    sheet("assets", "preload0000");
    assets.library("default");
    // The rows run in order and each starts from what the earlier ones left behind: files stay
    // written and the level stays set. Naming a library bypasses the level and has no fallback, so
    // "week3" gives nothing. The level "week5" has no files and falls back to the shared sheet. In
    // the last row that sheet still exists, yet the preload answers, because the shared library is
    // searched only while a level is set.
    const struct {
        const char* what;
        std::function<void()> before;
        Paths::Library library;
        const char* from;
    } steps[] = {
        {"no level", [] {}, std::nullopt, "assets/images/arrows.png preload0000"},
        {"a level without the files", [] { Paths::setCurrentLevel("week2"); }, std::nullopt,
         "assets/images/arrows.png preload0000"},
        {"the files appear in the shared library",
         [&] {
             sheet("assets/shared", "shared0000");
             assets.library("shared");
         },
         std::nullopt, "shared:assets/shared/images/arrows.png shared0000"},
        {"then in the level's",
         [&] {
             sheet("assets/week2", "level0000");
             assets.library("week2");
         },
         std::nullopt, "week2:assets/week2/images/arrows.png level0000"},
        {"the preload named", [] {}, "preload", "assets/images/arrows.png preload0000"},
        {"a library named", [] {}, "shared", "shared:assets/shared/images/arrows.png shared0000"},
        {"a library without the files", [] {}, "week3", "nothing"},
        {"another level", [] { Paths::setCurrentLevel("week5"); }, std::nullopt,
         "shared:assets/shared/images/arrows.png shared0000"},
        {"the cache cleared", [&] { graphics.reset(); }, std::nullopt,
         "shared:assets/shared/images/arrows.png shared0000"},
        {"no level again", [] { Paths::staticInit(); }, std::nullopt, "assets/images/arrows.png preload0000"},
    };
    for (const auto& step : steps) {
        step.before();
        EXPECT_EQ(from(Paths::getSparrowAtlas("arrows", step.library)), step.from) << step.what;
    }

    // One lookup after another, of longer and shorter keys and after one whose description the
    // reader refused, each with its own ids.
    assets.write("assets/images/broken.xml", "<TextureAtlas><SubTexture name=\"a\" x=\"0\"");
    EXPECT_EQ(from(Paths::getSparrowAtlas("arrows-of-a-much-longer-name-than-the-sheet-has")), "nothing");
    EXPECT_EQ(from(Paths::getSparrowAtlas("arrows")), "assets/images/arrows.png preload0000");
    EXPECT_EQ(from(Paths::getSparrowAtlas("a")), "nothing");
    // The image is a valid one, so the cut-off description is the only reason left for the lookup
    // to fail.
    const auto sheetPng = vudizi::make<platform::BitmapData>(8, 8, true, 0xFF336699u)->encodePNG();
    assets.write("assets/images/broken.png", std::string(sheetPng.begin(), sheetPng.end()));
    assets.library("default");
    {
        // A description the reader refuses leaves the sheet without frames, and says why.
        const vztest::TraceCapture traces;
        EXPECT_EQ(from(Paths::getSparrowAtlas("broken")), "nothing");
        // An ASSERT, because the next line reads the first element and must not run on an empty
        // list.
        ASSERT_EQ(traces.lines.size(), 1u);
        // Only the end is compared; what stands before it depends on the reader's own reason.
        EXPECT_TRUE(traces.lines[0].ends_with(": the sheet is drawn without frames")) << traces.lines[0];
    }
    // The refused description leaves nothing behind that disturbs the next good lookup.
    EXPECT_EQ(from(Paths::getSparrowAtlas("arrows")), "assets/images/arrows.png preload0000");
    graphics.reset();
}

// A sheet whose description is missing is no reason to stop the game: it comes back without
// frames, and the missing id is traced. The frames already made for the sheet still serve.
TEST_F(PathsTest, AnAtlasWithoutItsDescriptionHasNoFramesAndSaysWhy) {
    const vztest::TraceCapture traces;
    // The captured lines are static and pile up over the whole test, so they are cleared before
    // each part that counts them.
    std::vector<std::string>& lines = vztest::TraceCapture::lines;
    auto& graphics = vudizi::graphics::detail::bitmapFrontEnd();
    graphics.reset();
    const auto png = vudizi::make<platform::BitmapData>(8, 8, true, 0xFF336699u)->encodePNG();
    // The image goes into both folders without a description in either, so a row can choose the
    // place by library or by level.
    for (const char* folder : {"assets", "assets/week3"})
        assets.write(std::string(folder) + "/images/lone.png", std::string(png.begin(), png.end()));
    assets.write("assets/images/kept.png", std::string(png.begin(), png.end()));
    assets.write("assets/images/kept.xml",
                 "<TextureAtlas imagePath=\"kept.png\"><SubTexture name=\"kept0000\" x=\"0\" y=\"0\" "
                 "width=\"8\" height=\"8\"/></TextureAtlas>");
    assets.library("default");
    assets.library("week3");
    // Loaded while the description still exists. The reference is kept so that later lookups can
    // be compared with this very atlas.
    const auto kept = Paths::getSparrowAtlas("kept");
    ASSERT_TRUE(kept && !kept->frames.empty());
    std::filesystem::remove(assets.dir.path() / "assets/images/kept.xml");
    // Named again after the removal, so that the library no longer counts the deleted description
    // among its files.
    assets.library("default");

    // Frames made before the description went, looked up with and without the cache's quick way.
    for (const bool level : {false, true}) {
        SCOPED_TRACE(level ? "with a level" : "without a level");
        lines.clear();
        // The week3 library has no "kept" image, so with this level set the lookup has to pass it
        // by and still end at the preload's frames.
        if (level) Paths::setCurrentLevel("week3");
        EXPECT_EQ(Paths::getSparrowAtlas("kept"), kept);
        // The message after << is evaluated only when the check fails, and then there is a first
        // line to show.
        EXPECT_TRUE(lines.empty()) << lines.front();
        Paths::staticInit();
    }

    // Each row expects exactly one traced line, compared in full. With the image missing too, the
    // message about the image is the only one; the description is not reported as well.
    const struct {
        const char* what;
        std::function<void()> before;
        std::function<vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames>()> read;
        const char* traced;
    } cases[] = {
        {"sparrow", [] {}, [] { return Paths::getSparrowAtlas("lone"); },
         "assets/images/lone.xml is missing: the sheet is drawn without frames"},
        {"packer", [] {}, [] { return Paths::getPackerAtlas("lone"); },
         "assets/images/lone.txt is missing: the sheet is drawn without frames"},
        {"in a library", [] {}, [] { return Paths::getSparrowAtlas("lone", "week3"); },
         "week3:assets/week3/images/lone.xml is missing: the sheet is drawn without frames"},
        // The level's image, and the preload's id for the description found nowhere.
        {"with a level", [] { Paths::setCurrentLevel("week3"); },
         [] { return Paths::getSparrowAtlas("lone"); },
         "assets/images/lone.xml is missing: the sheet is drawn without frames"},
        {"the image missing as well", [] {}, [] { return Paths::getSparrowAtlas("gone"); },
         "Cannot read the sprite sheet: no image \"assets/images/gone.png\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cached graphics go first, so that no row is served by what an earlier one loaded
        // under the same image key. The lines are cleared after that, which keeps anything traced
        // by the reset out of the count.
        graphics.reset();
        lines.clear();
        c.before();
        // Declared outside the macro, which runs its statement in a block of its own, because the
        // result is still needed below.
        vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames> atlas;
        EXPECT_NO_THROW(atlas = c.read());
        // The result is a null reference and not an atlas with an empty frame list, so callers
        // have to test it before use.
        EXPECT_FALSE(atlas);
        EXPECT_EQ(lines, std::vector<std::string>{c.traced});
        Paths::staticInit();
    }
    graphics.reset();
}

// The two readers of one key name one image and two descriptions: each, asked after the other
// with the graphic gone from the cache, reads its own.
TEST_F(PathsTest, AtlasReadersOfOneKeyReadTheirOwnDescriptions) {
    auto& graphics = vudizi::graphics::detail::bitmapFrontEnd();
    const auto png = vudizi::make<platform::BitmapData>(8, 8, true, 0xFF336699u)->encodePNG();
    assets.write("assets/images/both.png", std::string(png.begin(), png.end()));
    assets.write("assets/images/both.xml",
                 "<TextureAtlas imagePath=\"both.png\"><SubTexture name=\"sparrow0000\" x=\"0\" y=\"0\" "
                 "width=\"8\" height=\"8\"/></TextureAtlas>");
    // The packer form is a name, then x, y, width and height: the same full 8x8 frame as in the
    // XML, under another name.
    assets.write("assets/images/both.txt", "packer0000 = 0 0 8 8");
    assets.library("default");
    // The readers take turns, so each lookup follows one by the other reader, both with the
    // library left out and with the preload named.
    const struct {
        const char* what;
        std::function<vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames>()> read;
        const char* first;
    } steps[] = {
        {"sparrow", [] { return Paths::getSparrowAtlas("both"); }, "sparrow0000"},
        {"packer", [] { return Paths::getPackerAtlas("both"); }, "packer0000"},
        {"sparrow again", [] { return Paths::getSparrowAtlas("both"); }, "sparrow0000"},
        {"packer, the preload named", [] { return Paths::getPackerAtlas("both", "preload"); }, "packer0000"},
        {"sparrow, the preload named", [] { return Paths::getSparrowAtlas("both", "preload"); },
         "sparrow0000"},
    };
    for (const auto& step : steps) {
        // Without this the frames made by the previous reader would still hang on the shared image
        // and could be handed to the next one.
        graphics.reset();
        const auto atlas = step.read();
        // Stops the test here if there are no frames, since front() on an empty list is undefined.
        ASSERT_TRUE(atlas && !atlas->frames.empty()) << step.what;
        EXPECT_EQ(atlas->frames.front()->name.value_or(""), step.first) << step.what;
    }
    // Leaves the engine's cache empty for the tests that follow.
    graphics.reset();
}

} // namespace
