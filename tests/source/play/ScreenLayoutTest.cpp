#include "engine/core/DefaultCamerasScope.h"
#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/sprites/text/VzText.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "kit/Dynamic.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "source/cutscenes/DialogueBox.h"
#include "source/menus/DiscordClient.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/KeyBindMenu.h"
#include "source/menus/LoadReplayState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/MenuItem.h"
#include "source/menus/OptionsMenu.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "source/play/HealthIcon.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/Replay.h"
#include "source/rhythm/Song.h"
#include "source/text/Alphabet.h"
#include "tests/source/menus/MenuFixtures.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/support/LayoutCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The screens built from the generated pack, read back as the rectangles their text and icons
// cover on the 1280 x 720 screen (tests/support/LayoutCheck.h). Icons count only where their
// frame has opaque pixels, found in the frame's rectangle on the icon grid.
namespace {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
namespace fs = std::filesystem;
using vztest::around;
using vztest::Box;
using vztest::cameraOf;
using vztest::expectLaidOut;
using vztest::expectOnScreen;
using vztest::Kept;
using vztest::Names;
using vztest::screenBox;
using vztest::textBox;

std::vector<Box> letters(game::Alphabet& row) {
    std::vector<Box> out;
    for (const auto& letter : row.get_members())
        if (letter && letter->visible) out.push_back(screenBox(*letter));
    return out;
}

// Where a sprite's current frame is opaque, in the frame's own pixels: left, top, right, bottom.
std::array<int, 4> inkOfFrame(vudizi::VzSprite& sprite) {
    const auto& rect = sprite.frame->get_frame();
    const auto& bitmap = sprite.graphic->get_bitmap();
    const int w = static_cast<int>(rect->width), h = static_cast<int>(rect->height);
    const int x0 = static_cast<int>(rect->x), y0 = static_cast<int>(rect->y);
    std::array<int, 4> ink{w, h, 0, 0};
    // A plain pointer along each row: the test is built unoptimised, where a pixel getter per pixel
    // was most of the cast's test. The stored words keep their alpha as it is; pixels outside the
    // picture have none.
    const uint32_t* const words = bitmap->data().data();
    const int bw = bitmap->width(), bh = bitmap->height();
    for (int y = std::max(0, -y0); y < h && y0 + y < bh; ++y) {
        const uint32_t* const row = words + static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(bw);
        for (int x = std::max(0, -x0); x < w && x0 + x < bw; ++x)
            if ((row[x0 + x] >> 24) > 64) {
                if (x < ink[0]) ink[0] = x;
                if (y < ink[1]) ink[1] = y;
                if (x + 1 > ink[2]) ink[2] = x + 1;
                if (y + 1 > ink[3]) ink[3] = y + 1;
            }
    }
    return ink;
}

// The icon where its current frame is opaque.
Box iconBox(game::HealthIcon& icon) {
    const auto& rect = icon.frame->get_frame();
    const auto [left, top, right, bottom] = inkOfFrame(icon);
    // The hit box is the frame scaled about its centre: an opaque part of it scales the same way.
    const double sx = icon.scale->x, sy = icon.scale->y;
    const double fw = rect->width, fh = rect->height;
    const double ox = (fw - fw * sx) / 2 - icon.offset->x, oy = (fh - fh * sy) / 2 - icon.offset->y;
    vudizi::VzCamera& cam = cameraOf(icon);
    const auto at = icon.getScreenPosition(nullptr, &cam);
    const double l = icon.flipX ? fw - right : left, r = icon.flipX ? fw - left : right;
    return {at->x + ox + l * sx, at->y + oy + top * sy, at->x + ox + r * sx, at->y + oy + bottom * sy};
}

// A menu list scrolls its rows through the screen, so only their width must fit; the chosen
// row must fit whole.
void expectRowsFit(const Ref<vudizi::group::VzTypedGroup<game::Alphabet>>& rows, const std::string& what) {
    ASSERT_TRUE(rows);
    for (const auto& row : rows->members) {
        if (!row) continue;
        const Box b = around(letters(*row));
        EXPECT_GE(b.left, 0) << what << " row " << row->text << " " << b;
        EXPECT_LE(b.right, VzG::width) << what << " row " << row->text << " " << b;
        if (row->targetY == 0) expectOnScreen(b, what + " chosen row " + row->text);
    }
}

// A screen as a frame draws it, every camera of the game in its order, drawn whole and kept in the
// build folder for a person to look at.
Ref<platform::BitmapData> shoot(vudizi::VzState& state, const std::string& name) {
    auto root = make<platform::Sprite>();
    const std::vector<Ref<vudizi::VzCamera>> cams = VzG::cameras->list;
    // The frame's own drawing: the cameras made ready (in the blit method the zoom reaches the
    // draws through the blit matrix made here), the state drawn, the cameras finished.
    VzG::cameras->lock();
    state.draw();
    VzG::cameras->render();
    VzG::cameras->unlock();
    std::vector<platform::DisplayObjectContainer*> homes;
    for (const auto& cam : cams) {
        homes.push_back(cam->flashSprite->get_parent());
        root->addChild(cam->flashSprite);
    }
    const Ref<platform::BitmapData> picture = vztest::renderScreen(*root);
    for (std::size_t i = 0; i < cams.size(); ++i) {
        root->removeChild(cams[i]->flashSprite);
        if (homes[i]) homes[i]->addChildAt(cams[i]->flashSprite, static_cast<int>(i));
    }
    vztest::keepScreenshot(*picture, fs::path(VZ_ASSET_PACK_DIR) / "screenshots" / (name + ".png"));
    return picture;
}

// The whole generated pack in the harness's asset folder, over its small fixtures.
void copyWholePack(gametest::PlayStateHarness& h) {
    const fs::path from = fs::path(VZ_ASSET_PACK_DIR) / "assets";
    fs::copy(from, h.assets.dir.path() / "assets",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* name : {"week2", "week3", "week5"}) h.assets.library(name);
}

// A chart of the pack as the play screen reads it.
Ref<game::Song> packChart(const std::string& folder) {
    std::ifstream in(fs::path(VZ_ASSET_PACK_DIR) / "assets/data" / folder / (folder + ".json"));
    EXPECT_TRUE(in) << folder;
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    const std::size_t open = json.find('{', json.find("\"song\""));
    const std::size_t close = json.rfind('}', json.rfind('}') - 1);
    return gametest::PlayStateHarness::chart(json.substr(open, close - open + 1));
}

class ScreenLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        game::DiscordClient::staticInit();
        game::PlayerSettings::init();
    }
    void TearDown() override { game::PlayerSettings::staticInit(); }

    template <class State> State& enter(int steps = 60) {
        VzG::switchState(make<State>());
        harness.steps(steps);
        auto* state = dynamic_cast<State*>(harness.current());
        EXPECT_TRUE(state);
        return *state;
    }

    gametest::PlayStateHarness harness{copyWholePack};
};

TEST_F(ScreenLayoutTest, TheMenusTextStaysOnTheScreen) {
    {
        auto& title = enter<game::TitleState>(200);
        if (title.textGroup)
            for (const auto& line : title.textGroup->members)
                if (line) expectOnScreen(around(letters(*line)), "title line " + line->text);
    }
    {
        auto& menu = enter<game::MainMenuState>(200);
        ASSERT_TRUE(menu.menuItems);
        for (const auto& item : menu.menuItems->members) {
            if (!item) continue;
            const Box b = screenBox(*item);
            EXPECT_GE(b.left, 0) << "main menu item " << b;
            EXPECT_LE(b.right, VzG::width) << "main menu item " << b;
        }
    }
    {
        auto& story = enter<game::StoryMenuState>(200);
        for (const auto& text : {story.scoreText, story.txtWeekTitle, story.txtTracklist})
            if (text && text->visible && !text->text.empty())
                expectOnScreen(textBox(*text), "story text " + text->text);
    }
    {
        auto& options = enter<game::OptionsMenu>(200);
        expectRowsFit(options.grpControls, "options");
    }
    {
        auto& replays = enter<game::LoadReplayState>(200);
        expectRowsFit(replays.grpControls, "replays");
        if (replays.poggerDetails) expectOnScreen(textBox(*replays.poggerDetails), "replay details");
    }
}

TEST_F(ScreenLayoutTest, FreePlayIconsSitBesideTheSongNamesAndTheTextFits) {
    auto& menu = enter<game::FreeplayState>(200);
    ASSERT_TRUE(menu.grpSongs);
    ASSERT_FALSE(menu.grpSongs->members.empty());
    expectRowsFit(menu.grpSongs, "free play");
    for (const auto& text : {menu.scoreText, menu.diffText})
        if (text) expectOnScreen(textBox(*text), "free play " + text->text);
    for (const auto& icon : menu.iconArray) {
        const Box ib = iconBox(*icon);
        EXPECT_LE(ib.right, VzG::width) << "free play icon " << ib;
        for (const auto& row : menu.grpSongs->members) {
            if (!row) continue;
            for (const Box& letter : letters(*row))
                EXPECT_FALSE(ib.overlaps(letter))
                    << "an icon " << ib << " covers a letter of " << row->text << " " << letter;
        }
    }
}

TEST_F(ScreenLayoutTest, ThePlayScreensIconsLeaveTheScoreLineClear) {
    // The bot plays, so no miss ends the song while the icons are looked at.
    harness.setSave("botplay", Dynamic(true));
    // The instrumental plays: its position is held to the song's clock, so that the beats
    // below come by steps, however fast the steps run against the sound device.
    harness.clock->position = [](double songPosition) { return songPosition; };
    game::PlayState& play = harness.enter(packChart("opening-act"));
    harness.steps(400);
    ASSERT_TRUE(play.scoreTxt && play.iconP1 && play.iconP2);
    play.scoreTxt->set_text("Score:123456 | Combo Breaks:12 | Accuracy:99.87 % | (MFC) AAAA:");
    play.scoreTxt->update(0);
    const Box score = textBox(*play.scoreTxt);
    expectOnScreen(score, "score line");
    // The icons slide along the bar with the health (both ends and the middle) and grow on
    // every beat: each step of a whole beat at each.
    const int beatSteps =
        static_cast<int>(game::Conductor::crochet / 1000 / gametest::PlayStateHarness::STEP) + 2;
    for (const double health : {0.1, 1.0, 1.9}) {
        for (int i = 0; i < beatSteps; ++i) {
            play.health = health;
            harness.step();
            for (const auto& icon : {play.iconP1, play.iconP2}) {
                const Box b = iconBox(*icon);
                EXPECT_FALSE(b.overlaps(score))
                    << "health " << health << ": icon " << b << " over the score " << score;
            }
        }
    }
}

// The play screen of three stages mid-song, both singers in a pose, drawn by the game's and the
// HUD's cameras through the GL renderer on the offscreen driver in 256-pixel tiles, and kept in
// the build folder for a person to look at.
TEST_F(ScreenLayoutTest, ThreeStagesMidSongReachTheScreen) {
    // The song is reached by steps of a 32nd of a second, with the music held to the song's
    // clock: left to the sound device, which plays in real time, the steps spun through six
    // seconds of each song as fast as they ran.
    constexpr double kSongStep = 1.0 / 32;
    harness.clock->position = [](double songPosition) { return songPosition + kSongStep * 1000; };
    for (const char* folder : {"opening-act", "ashveil-revelry", "tutorial"}) {
        SCOPED_TRACE(folder);
        // The bot plays the player's notes, so the song goes on.
        harness.setSave("botplay", Dynamic(true));
        game::PlayState& play = harness.enter(packChart(folder));
        // Into the song until notes scroll on both sides.
        ASSERT_TRUE(harness.stepUntil([&] { return game::Conductor::songPosition > 6000; }, 2000, kSongStep));
        ASSERT_TRUE(play.dad && play.boyfriend);
        play.dad->playAnim("singLEFT", true);
        play.boyfriend->playAnim("singUP", true);
        harness.steps(2);
        const auto picture = shoot(play, std::string("play-") + folder);

        // Something of the stage shows across the whole screen, not a corner of it.
        for (const auto& [x, y] :
             std::vector<std::pair<int, int>>{{40, 40}, {1240, 40}, {40, 680}, {1240, 680}})
            EXPECT_NE(picture->getPixel32(x, y), 0xFF000000u)
                << "the stage reaches (" << x << ", " << y << ")";
    }
}

// Where a character's current frame has opaque pixels, on the screen of its camera.
Box figureBox(game::Character& c) {
    const double w = c.frame->get_frame()->width;
    const auto [left, top, right, bottom] = inkOfFrame(c);
    const double l = c.flipX ? w - right : left, r = c.flipX ? w - left : right;
    // The frame is drawn at the position less the offset, scaled about its origin: a pixel of
    // the frame at p lands at origin + (p - origin) * scale.
    const double sx = c.scale->x, sy = c.scale->y;
    return screenBox(c, l + (c.origin->x * (1 - sx) - c.offset->x) / sx,
                     top + (c.origin->y * (1 - sy) - c.offset->y) / sy, r - l, bottom - top);
}

// A stage and its cast over a chart of the pack: an empty name keeps the chart's own.
struct CastOnStage {
    const char* folder;
    const char* stage;
    const char* player1;
    const char* player2;
    const char* gf;
    // Whether all three show from both rests; otherwise the opponent from its own.
    bool wholeCast = true;
};

// On the mod's three stages the camera rests on the opponent in the opponent's sections and on
// the player in the player's, at the stage's zoom; from either place all three of the cast show
// whole, in every pose they take while singing and dancing. On the school, whose rests lie
// further apart than its zoom shows, the opponent shows whole from its own rest in either mood.
TEST_F(ScreenLayoutTest, TheWholeCastShowsWhicheverSingerTheCameraFollows) {
    harness.setSave("botplay", Dynamic(true));
    // The sections are reached by steps: the music's position is held to the song's clock
    // rather than left to the sound device, which plays in real time.
    harness.clock->position = [](double songPosition) { return songPosition; };
    const CastOnStage casts[] = {
        {"opening-act", "", "", "", ""},
        {"gearwheel-carousel", "", "", "", ""},
        {"ashveil-revelry", "", "", "", ""},
        {"opening-act", "school", "bf-pixel", "sorvane", "gf-pixel", false},
        {"opening-act", "school", "bf-pixel", "sorvane-angry", "gf-pixel", false},
    };
    for (const CastOnStage& c : casts) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.stage + " " + c.player2);
        const Ref<game::Song> chart = packChart(c.folder);
        for (auto [field, name] : {std::pair{&chart->stage, c.stage}, std::pair{&chart->player1, c.player1},
                                   std::pair{&chart->player2, c.player2}, std::pair{&chart->gfVersion, c.gf}})
            if (*name) *field = name;
        game::PlayState& play = harness.enter(chart);
        for (const bool playersSection : {false, true}) {
            const auto& sections = game::PlayState::SONG->notes;
            const auto section = std::find_if(sections.begin(), sections.end(), [&](const auto& s) {
                return s && s->mustHitSection == playersSection;
            });
            ASSERT_NE(section, sections.end());
            const int first = static_cast<int>(section - sections.begin()) * 16;
            ASSERT_TRUE(harness.stepUntil([&] { return play.curStep >= first + 2; }, 60000));
            vudizi::VzCamera& cam = *play.camGame;
            cam.set_zoom(play.defaultCamZoom);
            cam.focusOn(play.camFollow->getPosition());
            ASSERT_TRUE(play.dad && play.gf && play.boyfriend);
            const std::vector<std::pair<game::Character*, std::vector<std::string>>> cast = {
                {play.dad.get(), {"idle", "singLEFT", "singDOWN", "singUP", "singRIGHT"}},
                {play.gf.get(), {"danceLeft", "danceRight"}},
                {play.boyfriend.get(), {"idle", "singLEFT", "singDOWN", "singUP", "singRIGHT"}}};
            for (const auto& [who, poses] : cast)
                for (const std::string& pose : poses) {
                    if (!c.wholeCast && (playersSection || who != play.dad.get())) continue;
                    who->playAnim(pose, true);
                    expectOnScreen(figureBox(*who), std::string(playersSection ? "player's" : "opponent's") +
                                                        " section: " + who->curCharacter + " " + pose);
                }
        }
    }
}

// The story menu on hard: the difficulty picture and its arrows stand right of the week's title
// picture, in their order, none covering another, all on the screen.
TEST_F(ScreenLayoutTest, TheStoryMenusDifficultyStandsRightOfTheWeekTitle) {
    auto& story = enter<game::StoryMenuState>(200);
    story.changeDifficulty(1);
    // The picture drops into place within 0.07 s.
    harness.steps(40);
    ASSERT_EQ(story.curDifficulty, 2);
    ASSERT_TRUE(story.sprDifficulty->animation->get_curAnim());
    EXPECT_EQ(story.sprDifficulty->animation->get_curAnim()->name, "hard");
    const auto& week = story.grpWeekText->members.front();
    ASSERT_TRUE(week && week->week);
    // Where a sprite's current frame is drawn: at its position less its offset.
    const auto drawn = [](vudizi::VzSprite& s) {
        const auto& frame = s.frame->get_frame();
        return screenBox(s, -s.offset->x / s.scale->x, -s.offset->y / s.scale->y, frame->width,
                         frame->height);
    };
    const Box title = drawn(*week->week);
    const Box left = drawn(*story.leftArrow), hard = drawn(*story.sprDifficulty),
              right = drawn(*story.rightArrow);
    EXPECT_GT(week->get_width(), 0);
    EXPECT_GE(left.left, title.right) << "left arrow " << left << " and the week title " << title;
    EXPECT_GE(hard.left, left.right) << "\"HARD\" " << hard << " and the left arrow " << left;
    EXPECT_GE(right.left, hard.right) << "the right arrow " << right << " and \"HARD\" " << hard;
    for (const auto& [box, what] : {std::pair{title, "week title"}, std::pair{left, "left arrow"},
                                    std::pair{hard, "difficulty"}, std::pair{right, "right arrow"}})
        expectOnScreen(box, what);
    expectLaidOut(story, "story menu");
    shoot(story, "story-menu");

    // A locked week's padlock stands right of its title too.
    const std::vector<bool> unlocked = game::StoryMenuState::weekUnlocked;
    game::StoryMenuState::weekUnlocked.assign(unlocked.size(), false);
    auto& locked = enter<game::StoryMenuState>(200);
    game::StoryMenuState::weekUnlocked = unlocked;
    ASSERT_EQ(locked.grpLocks->members.size(), 1u);
    const Box padlock = drawn(*locked.grpLocks->members.front());
    const Box lockedTitle = drawn(*locked.grpWeekText->members.front()->week);
    EXPECT_GE(padlock.left, lockedTitle.right)
        << "padlock " << padlock << " and the week title " << lockedTitle;
    expectOnScreen(padlock, "padlock");
}

// The pause menu over a song of the pack, its rows at rest.
TEST_F(ScreenLayoutTest, ThePauseMenusTextIsLaidOut) {
    harness.setSave("botplay", Dynamic(true));
    game::PlayState& play = harness.enter(packChart("opening-act"));
    harness.steps(200);
    play.paused = true;
    play.persistentUpdate = false;
    auto menu = make<game::PauseSubState>(0, 0);
    play.openSubState(menu);
    // The backdrop fades in, the texts drop in and the rows glide to their slots within 1.5 s.
    harness.steps(200);
    ASSERT_EQ(play.subState.get(), menu.get());
    // Kept where the screen's own positions put them: the help line 18 pixels above the bottom
    // in a 16-pixel font; the play screen's watermark 22 pixels above it, where the help line and
    // the third row's slot (156 pixels below the second) also fall; the song's name at y 20 and
    // its difficulty at y 52 in 32-pixel fonts.
    expectLaidOut(play, "pause menu",
                  {{"help line", ""},
                   {"watermark", "help line"},
                   {"watermark", "row \"Exit to menu\""},
                   {"row \"Exit to menu\"", "help line"},
                   {"text \"Opening Act\"", "text \"NORMAL\""}},
                  {{menu->perSongOffset.get(), "help line"}, {play.vornEngineWatermark.get(), "watermark"}});
    shoot(play, "pause-menu-over-song");
}

// The options' Gameplay page, its footer risen to its line.
TEST_F(ScreenLayoutTest, TheOptionsGameplayPageIsLaidOut) {
    auto& options = enter<game::OptionsMenu>(20);
    gametest::tap(harness, gametest::KEY_ENTER);
    harness.steps(400);
    ASSERT_TRUE(options.isCat);
    ASSERT_TRUE(options.currentSelectedCat);
    EXPECT_EQ(options.currentSelectedCat->getName(), "Gameplay");
    for (int row = 0; row < 4; ++row) {
        // Kept where the screen's own positions put them: the footer 18 pixels above the bottom in
        // a 16-pixel font, its longest lines (the Safe Frames values and help, 134 letters of a
        // monospaced font) wider than the screen from x 5, and over the third row's slot.
        expectLaidOut(options, "options' Gameplay page, row " + std::to_string(row),
                      {{"footer", ""}, {"row", "footer"}},
                      {{game::OptionsMenu::versionShit.get(), "footer"}});
        if (row == 0) shoot(options, "options-gameplay");
        gametest::tap(harness, gametest::KEY_DOWN);
        harness.steps(200);
    }
}

// The key-binding list after DOWN took LEFT's key: LEFT has none.
TEST_F(ScreenLayoutTest, TheKeyBindingListIsLaidOutAfterAKeyIsTaken) {
    auto& options = enter<game::OptionsMenu>(300);
    auto binds = make<game::KeyBindMenu>();
    options.openSubState(binds);
    harness.steps(20);
    gametest::tap(harness, gametest::KEY_DOWN);
    gametest::tap(harness, gametest::KEY_ENTER);
    harness.step();
    ASSERT_EQ(binds->state, "waiting");
    // The key that went down, as the waiting list takes it.
    ASSERT_TRUE(binds->addKey("A"));
    binds->save();
    binds->state = "select";
    binds->textUpdate();
    // The list and the help line fade in within 1.4 s.
    harness.steps(250);
    EXPECT_NE(binds->keyTextDisplay->text.find("DOWN: A / DOWN ARROW"), std::string::npos)
        << binds->keyTextDisplay->text;
    EXPECT_NE(binds->keyTextDisplay->text.find("LEFT: null / LEFT ARROW"), std::string::npos)
        << binds->keyTextDisplay->text;
    // Kept where the screen's own positions put them: the options' footer and third row as on
    // the options' page, and the lane list centred over the options' rows, which stay drawn
    // behind the list's dark backdrop.
    expectLaidOut(
        options, "key-binding list", {{"footer", ""}, {"row", "footer"}, {"row", "lane list"}},
        {{game::OptionsMenu::versionShit.get(), "footer"}, {binds->keyTextDisplay.get(), "lane list"}});
    shoot(options, "key-binding");
}

// The replay list with two replays, each row chosen in turn with its details shown.
TEST_F(ScreenLayoutTest, TheReplayListIsLaidOut) {
    const auto folder = game::Replay::replayFolder();
    ASSERT_TRUE(folder);
    fs::create_directories(*folder);
    for (const auto& [song, diff] : {std::pair{"opening-act", 2}, std::pair{"gearwheel-carousel", 0}}) {
        Dynamic record = Dynamic::record();
        auto& r = *record.getRecord();
        r.set("songName", song);
        r.set("songDiff", diff);
        r.set("noteSpeed", 1.5);
        r.set("isDownscroll", false);
        r.set("songNotes", Dynamic::array({Dynamic(100.0), Dynamic(250.0)}));
        r.set("timestamp", "2026-12-17 07:00:00");
        r.set("replayGameVer", game::Replay::version);
        std::ofstream(*folder / ("replay-" + std::string(song) + "-time1000.vornReplay"), std::ios::binary)
            << game::Replay::toJsonText(record);
    }
    auto& replays = enter<game::LoadReplayState>(300);
    ASSERT_GE(replays.grpControls->members.size(), 2u);
    // Kept where the screen's own positions put it: the two-line notice 34 pixels above the
    // bottom in a 16-pixel font.
    const Kept kept = {{"notice", ""}};
    const Names names = {{replays.versionShit.get(), "notice"}};
    expectLaidOut(replays, "replay list", kept, names);
    shoot(replays, "replay-list");
    gametest::tap(harness, gametest::KEY_DOWN);
    harness.steps(200);
    expectLaidOut(replays, "replay list, second row", kept, names);
}

// The main menu's texts.
TEST_F(ScreenLayoutTest, TheMainMenusTextIsLaidOut) {
    auto& menu = enter<game::MainMenuState>(300);
    // Kept where the screen's own position puts it: the version line 18 pixels above the bottom
    // in a 16-pixel font.
    expectLaidOut(menu, "main menu", {{"Vorn Engine", ""}});
    shoot(menu, "main-menu");
}

// The pack's dialogue bubble as the box shows it for each style and side: mirrored for a speaker
// on the left, at 0.8 and moved for a loud line, its tail up the middle for the girl. Its tail's
// tip (the bubble's highest ink) stands over the speaker's portrait; its white body lies under
// the whole text of a three-line line; none of its ink reaches the skip hint.
TEST_F(ScreenLayoutTest, TheDialogueBubblePointsAtTheSpeakerAndHoldsTheText) {
    // The bot plays, so no miss ends the song while the bubbles are looked at.
    harness.setSave("botplay", Dynamic(true));
    game::PlayState& play = harness.enter(packChart("opening-act"));
    harness.steps(4);
    const std::string words = "Then keep up with me, if the gears let you, and mind the spring under the "
                              "third step before the chorus!";
    for (const char* code : {"vexlin", "bfexc", "bf", "vexlinrage", "gf"}) {
        SCOPED_TRACE(code);
        auto dialogue =
            make<game::DialogueBox>(false, std::vector<std::string>{std::string(code) + "::" + words});
        dialogue->set_cameras(vudizi::onlyCamera(play.camHUD));
        play.add(dialogue);
        // The bubble opens, the line is typed at 0.04 s a letter and wrapped at the field's width.
        const auto letters = [](std::string t) {
            t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == ' ' || c == '\n'; }),
                    t.end());
            return t;
        };
        const auto typed = [&] { return letters(dialogue->swagDialogue->text) == letters(words); };
        ASSERT_TRUE(harness.stepUntil(typed, 2000)) << "[" << dialogue->swagDialogue->text << "]";
        harness.steps(60);
        vudizi::VzSprite& box = *dialogue->box;
        // The box's texts have no cameras of their own: they show on the box's.
        const vudizi::DefaultCamerasScope cameras(dialogue->get_cameras());
        ASSERT_TRUE(box.animation->get_curAnim());
        const std::string style = box.animation->get_curAnim()->name.value_or("");
        EXPECT_TRUE(style == "normal" || style == "loud" || style == "middle") << style;

        // A frame pixel's place on the screen: the frame is mirrored in place and scaled about
        // its origin.
        const auto& rect = box.frame->get_frame();
        const auto& bitmap = box.graphic->get_bitmap();
        const int fw = static_cast<int>(rect->width), fh = static_cast<int>(rect->height);
        const auto toScreen = [&](double fx, double fy) {
            const double mx = box.flipX ? fw - fx : fx;
            return std::pair{box.x - box.offset->x + box.origin->x + (mx - box.origin->x) * box.scale->x,
                             box.y - box.offset->y + box.origin->y + (fy - box.origin->y) * box.scale->y};
        };
        const auto toFrame = [&](double sx, double sy) {
            const double mx = box.origin->x + (sx - box.x + box.offset->x - box.origin->x) / box.scale->x;
            const double fy = box.origin->y + (sy - box.y + box.offset->y - box.origin->y) / box.scale->y;
            return std::pair{static_cast<int>(box.flipX ? fw - mx : mx), static_cast<int>(fy)};
        };
        const auto pixel = [&](int fx, int fy) {
            return fx < 0 || fy < 0 || fx >= fw || fy >= fh
                       ? 0u
                       : bitmap->getPixel32(static_cast<int>(rect->x) + fx, static_cast<int>(rect->y) + fy);
        };

        const Box skip = textBox(*dialogue->SkipThisShit);
        int tipX = -1, tipY = fh;
        int onSkip = 0;
        for (int fy = 0; fy < fh; ++fy)
            for (int fx = 0; fx < fw; ++fx) {
                if ((pixel(fx, fy) >> 24) < 64) continue;
                if (fy < tipY) tipX = fx, tipY = fy;
                const auto [sx, sy] = toScreen(fx + 0.5, fy + 0.5);
                if (sx > skip.left && sx < skip.right && sy > skip.top && sy < skip.bottom) ++onSkip;
            }
        EXPECT_EQ(onSkip, 0) << "bubble pixels over the skip hint " << skip;

        const vudizi::VzSprite* speaker = nullptr;
        for (const auto& p : {dialogue->portraitLeft, dialogue->portraitRight, dialogue->gfPortrait,
                              dialogue->bfPortrait, dialogue->vexlinPortrait, dialogue->vexlindifPortrait})
            if (p && p->visible) speaker = p.get();
        ASSERT_TRUE(speaker);
        // The tip is nearer the middle of the speaker's portrait than of any other character's.
        const double tip = toScreen(tipX + 0.5, tipY).first;
        const auto middleOf = [](const vudizi::VzSprite& p) {
            return p.x - p.offset->x + p.origin->x + (p.frameWidth / 2.0 - p.origin->x) * p.scale->x;
        };
        const std::vector<std::vector<const vudizi::VzSprite*>> characters = {
            {dialogue->portraitLeft.get(), dialogue->vexlinPortrait.get(), dialogue->vexlindifPortrait.get()},
            {dialogue->gfPortrait.get()},
            {dialogue->portraitRight.get(), dialogue->bfPortrait.get()}};
        const vudizi::VzSprite* nearest = nullptr;
        for (const auto& character : characters)
            for (const vudizi::VzSprite* p : character)
                if (!nearest || std::abs(middleOf(*p) - tip) < std::abs(middleOf(*nearest) - tip))
                    nearest = p;
        const auto same = std::find_if(characters.begin(), characters.end(), [&](const auto& c) {
            return std::find(c.begin(), c.end(), speaker) != c.end();
        });
        ASSERT_NE(same, characters.end());
        EXPECT_NE(std::find(same->begin(), same->end(), nearest), same->end())
            << "tail tip at x " << tip << ", speaker's middle at x " << middleOf(*speaker)
            << ", nearest at x " << middleOf(*nearest);

        const Box text = textBox(*dialogue->swagDialogue);
        EXPECT_GT(text.bottom - text.top, 100) << "three lines of text " << text;
        int off = 0;
        for (double y = text.top; y <= text.bottom; y += 8)
            for (double x = text.left; x <= text.right; x += 8) {
                const auto [fx, fy] = toFrame(x, y);
                const uint32_t p = pixel(fx, fy);
                const bool white = (p >> 24) > 200 && ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 &&
                                   (p & 0xFF) > 200;
                if (!white) ++off;
            }
        EXPECT_EQ(off, 0) << "points of the text area " << text << " off the bubble's body";
        if (std::string(code) == "vexlin" || std::string(code) == "bf" || std::string(code) == "gf")
            shoot(play, std::string("dialogue-") + code);
        play.remove(dialogue, true);
        dialogue->destroy();
    }
}

} // namespace
