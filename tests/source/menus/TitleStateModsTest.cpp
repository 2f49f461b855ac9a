#include "source/menus/TitleState.h"

#include "engine/core/VzG.h"
#include "engine/sprites/VzSprite.h"
#include "kit/Dynamic.h"
#include "modloader/backends/ModlayerAssets.h"
#include "platform/display/Assets.h"
#include "source/editor/ChartingState.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MainMenuState.h"
#include "source/play/PlayState.h"
#include "source/rhythm/SongMetadata.h"
#include "tests/source/menus/MenuFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::FreeplayState;
using game::PlayState;
using gametest::PlayStateHarness;
using platform::Assets;
using vudizi::make;
using vudizi::VzG;

namespace {

// The folder mods/introMod the title screen's start-up loads, over a game of the test's own: the
// song list of the pack, a line appended to it by the mod, and a health bar picture of the mod's.
class TitleStateModsTest : public testing::Test {
protected:
    static constexpr const char* LIST =
        "Opening Act:Vexlin:0\nGearwheel Carousel:Vexlin-qm:0\nEverfixed:Vexlin-qm:0\n";
    // Room for the bar inside its 4-pixel frame.
    static constexpr int32_t MOD_BAR_WIDTH = 300;
    static constexpr int32_t MOD_BAR_HEIGHT = 12;

    void SetUp() override {
        game::DiscordClient::staticInit();
        game::PlayerSettings::init();
    }
    void TearDown() override {
        game::PlayerSettings::staticInit();
        game::ChartingState::staticInit();
    }

    static void writeMod(PlayStateHarness& h) {
        gametest::writeMenuFixtures(h, LIST);
        h.writeSong("gearwheel-carousel", 0.2);
        h.assets.write("assets/data/gearwheel-carousel/gearwheel-carousel.json",
                       R"({"song": {"song": "Gearwheel Carousel", "bpm": 150, "notes": []}})");
        h.assets.write("mods/introMod/_modlayer_meta.json",
                       R"({"title": "Intro", "api_version": "1.0.0", "mod_version": "1.0.0"})");
        h.assets.write("mods/introMod/data/introText.txt", "from--the mod\n");
        h.assets.write("mods/introMod/data/opening-act/dialogue.txt", ":dad:Hello.\n");
        h.assets.write("mods/introMod/data/opening-act/opening-act.json",
                       R"({"song": {"song": "Opening Act", "bpm": 120, "notes": []}})");
        h.assets.write("mods/introMod/data/gearwheel-carousel/modchart.lua", "function start(song) end\n");
        h.assets.write("mods/introMod/_append/data/freeplaySonglist.txt", "Ashveil Revelry:Vexlin:0");
        h.writePng("mods/introMod/images/healthBar.png", MOD_BAR_WIDTH, MOD_BAR_HEIGHT);
        h.writeOgg("mods/introMod/sounds/scrollMenu.ogg", 0.5);
    }

    // Switches to the screen and steps until it is the current one.
    template <class State> State* go(const vudizi::Ref<vudizi::VzState>& next) {
        VzG::switchState(next);
        EXPECT_TRUE(harness.stepUntil([&] { return harness.current() == next.get(); }, 400));
        return dynamic_cast<State*>(harness.current());
    }
    // A song as free play starts one, through the loading screen's choice of the level.
    PlayState* playSong(const std::string& title) {
        PlayState::SONG = FreeplayState::loadChart(title, 1);
        return go<PlayState>(game::LoadingState::getNextState(make<PlayState>(), false));
    }
    static std::vector<std::string> titles(const FreeplayState& menu) {
        std::vector<std::string> out;
        for (const game::SongMetadata& row : menu.songs) out.push_back(row.songName);
        return out;
    }

    PlayStateHarness harness{writeMod};
};

// Menus, a song, the chart editor with Reload JSON and the title screen again (which loads the
// mods again) all read or change what the asset lookup goes through; the mod's one line is still
// added once, however often the list is read.
TEST_F(TitleStateModsTest, AnAppendedLineIsAddedOnceAfterALongSession) {
    ASSERT_TRUE(dynamic_cast<game::TitleState*>(harness.current())) << "the game starts on the title screen";
    ASSERT_TRUE(go<game::MainMenuState>(make<game::MainMenuState>()));
    ASSERT_TRUE(playSong("Gearwheel Carousel"));
    harness.steps(64);
    PlayState::SONG = FreeplayState::loadChart("Opening Act", 1);
    const auto editor = make<game::ChartingState>();
    ASSERT_TRUE(go<game::ChartingState>(editor));
    editor->loadJson("Opening Act");
    ASSERT_TRUE(harness.stepUntil([&] {
        return harness.current() != editor.get() && dynamic_cast<game::ChartingState*>(harness.current());
    })) << "Reload JSON opens the editor again";
    ASSERT_TRUE(go<game::MainMenuState>(make<game::MainMenuState>()));
    ASSERT_TRUE(go<game::TitleState>(make<game::TitleState>()));
    ASSERT_TRUE(go<game::MainMenuState>(make<game::MainMenuState>()));

    const std::vector<std::string> withTheMod = {"Opening Act", "Gearwheel Carousel", "Everfixed",
                                                 "Ashveil Revelry"};
    const FreeplayState* menu = go<FreeplayState>(make<FreeplayState>());
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(*menu), withTheMod);
    const auto text = Assets::getText("assets/data/freeplaySonglist.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("Ashveil Revelry"), text->rfind("Ashveil Revelry"));
    EXPECT_EQ(Assets::getText("assets/data/freeplaySonglist.txt"), text) << "a second read adds nothing";
    menu = go<FreeplayState>(make<FreeplayState>());
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(*menu), withTheMod) << "a second visit reads the same list";

    // Once the week is beaten free play adds the bonus song itself, but not a second time when
    // the mod's row already plays it.
    harness.setSave("beatVexlin", vudizi::Dynamic(true));
    menu = go<FreeplayState>(make<FreeplayState>());
    ASSERT_TRUE(menu);
    EXPECT_EQ(titles(*menu), withTheMod);
    EXPECT_EQ(menu->grpSongs->members.size(), withTheMod.size());
}

// Typed requests for an "assets/" id keep answering the game's own picture and sound while a mod
// holds a file of the same path: the mod index knows its files only without that prefix.
TEST_F(TitleStateModsTest, TheGamesPictureAndSoundStayUnderAModsFileOfTheSamePath) {
    const PlayState* play = playSong("Opening Act");
    ASSERT_TRUE(play);
    ASSERT_TRUE(play->healthBarBG);
    const auto bar = Assets::getBitmapData("assets/images/healthBar.png");
    ASSERT_TRUE(bar);
    EXPECT_NE(bar->width(), MOD_BAR_WIDTH);
    EXPECT_EQ(play->healthBarBG->frameWidth, bar->width());
    const auto sound = Assets::getSound("assets/sounds/scrollMenu.ogg");
    ASSERT_TRUE(sound);
    EXPECT_LT(sound->get_length(), 400) << "the game's own sound, not the mod's half-second one";
}

} // namespace
