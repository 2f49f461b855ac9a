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
#include "platform/render/GLRenderer.h"
#include "source/Alphabet.h"
#include "source/Conductor.h"
#include "source/DiscordClient.h"
#include "source/FreeplayState.h"
#include "source/HealthIcon.h"
#include "source/LoadReplayState.h"
#include "source/MainMenuState.h"
#include "source/OptionsMenu.h"
#include "source/PlayState.h"
#include "source/PlayerSettings.h"
#include "source/Song.h"
#include "source/StoryMenuState.h"
#include "source/TitleState.h"
#include "tests/game/PlayStateHarness.h"
#include "tests/support/GLTestContext.h"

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
// cover on the 1280 x 720 screen.
//
// A sprite's rectangle is where its camera shows it: getScreenPosition (the position less the
// camera's scroll times the sprite's scroll factor) to that plus the sprite's hit box, which
// updateHitbox sets to the frame's size times the scale; a camera's zoom scales that about the
// camera's centre. Sprite letters are the members of each Alphabet row, taken one by one; a
// text field is one rectangle of its rendered size. Icons count only where their frame has
// opaque pixels, found in the frame's rectangle on the icon grid.
namespace {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
namespace fs = std::filesystem;

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    [[nodiscard]] bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

vudizi::VzCamera& cameraOf(vudizi::VzSprite& sprite) {
    const auto cameras = sprite.get_cameras();
    return cameras && !cameras->empty() ? *cameras->front() : *VzG::camera;
}

Box screenBox(vudizi::VzSprite& sprite, double fromX = 0, double fromY = 0, double w = -1, double h = -1) {
    vudizi::VzCamera& cam = cameraOf(sprite);
    const auto at = sprite.getScreenPosition(nullptr, &cam);
    const double zoom = cam.zoom;
    const double cx = cam.width / 2.0, cy = cam.height / 2.0;
    const double x0 = at->x + fromX * sprite.scale->x, y0 = at->y + fromY * sprite.scale->y;
    const double x1 = x0 + (w < 0 ? sprite.get_width() : w * sprite.scale->x);
    const double y1 = y0 + (h < 0 ? sprite.get_height() : h * sprite.scale->y);
    return {cam.x + cx + (x0 - cx) * zoom, cam.y + cy + (y0 - cy) * zoom, cam.x + cx + (x1 - cx) * zoom,
            cam.y + cy + (y1 - cy) * zoom};
}

std::vector<Box> letters(game::Alphabet& row) {
    std::vector<Box> out;
    for (const auto& letter : row.get_members())
        if (letter && letter->visible) out.push_back(screenBox(*letter));
    return out;
}

Box around(const std::vector<Box>& boxes) {
    Box all = boxes.empty() ? Box{} : boxes.front();
    for (const Box& b : boxes)
        all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
               std::max(all.bottom, b.bottom)};
    return all;
}

// Where a sprite's current frame is opaque, in the frame's own pixels: left, top, right, bottom.
std::array<int, 4> inkOfFrame(vudizi::VzSprite& sprite) {
    const auto& rect = sprite.frame->get_frame();
    const auto& bitmap = sprite.graphic->get_bitmap();
    const int w = static_cast<int>(rect->width), h = static_cast<int>(rect->height);
    std::array<int, 4> ink{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((bitmap->getPixel32(static_cast<int>(rect->x) + x, static_cast<int>(rect->y) + y) >> 24) >
                64)
                ink = {std::min(ink[0], x), std::min(ink[1], y), std::max(ink[2], x + 1), std::max(ink[3], y + 1)};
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

// A text field without its trailing blank lines, which show nothing.
Box textBox(vudizi::text::VzText& text) {
    Box b = screenBox(text);
    std::vector<std::string> lines{""};
    for (const char c : text.text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    std::size_t shown = lines.size();
    while (shown > 1 && lines[shown - 1].find_first_not_of(' ') == std::string::npos) --shown;
    b.bottom = b.top + (b.bottom - b.top) * static_cast<double>(shown) / static_cast<double>(lines.size());
    return b;
}

void expectOnScreen(const Box& b, const std::string& what) {
    EXPECT_GE(b.left, 0) << what << " " << b;
    EXPECT_LE(b.right, VzG::width) << what << " " << b;
    EXPECT_GE(b.top, 0) << what << " " << b;
    EXPECT_LE(b.bottom, VzG::height) << what << " " << b;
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
    (void)vztest::GLTestContext::shared();
    auto renderer = make<platform::GLRenderer>();
    auto root = make<platform::Sprite>();
    constexpr int kTile = vztest::GLTestContext::kSize;
    for (const char* folder : {"opening-act", "ashveil-revelry", "tutorial"}) {
        SCOPED_TRACE(folder);
        // The bot plays the player's notes, so the song goes on.
        harness.setSave("botplay", Dynamic(true));
        game::PlayState& play = harness.enter(packChart(folder));
        // Into the song until notes scroll on both sides.
        ASSERT_TRUE(harness.stepUntilWithin([&] { return game::Conductor::songPosition > 6000; },
                                            std::chrono::seconds(90)));
        ASSERT_TRUE(play.dad && play.boyfriend);
        play.dad->playAnim("singLEFT", true);
        play.boyfriend->playAnim("singUP", true);
        harness.steps(2);
        std::vector<vudizi::VzCamera*> cams = {play.camGame.get(), play.camHUD.get()};
        // The frame's own drawing: the cameras made ready (in the blit method the zoom reaches the
        // draws through the blit matrix made here), the state drawn, the cameras finished.
        VzG::cameras->lock();
        play.draw();
        VzG::cameras->render();
        VzG::cameras->unlock();
        std::vector<platform::DisplayObjectContainer*> homes;
        for (vudizi::VzCamera* cam : cams) {
            homes.push_back(cam->flashSprite->get_parent());
            root->addChild(cam->flashSprite);
        }
        auto picture = make<platform::BitmapData>(VzG::width, VzG::height, false, 0xFF000000);
        for (int ty = 0; ty < VzG::height; ty += kTile)
            for (int tx = 0; tx < VzG::width; tx += kTile) {
                root->set_x(-tx);
                root->set_y(-ty);
                renderer->render(*root, kTile, kTile, 0xFF000000u);
                const auto tile = renderer->readPixels(0, 0, kTile, kTile);
                for (int y = 0; y < kTile && ty + y < VzG::height; ++y)
                    for (int x = 0; x < kTile && tx + x < VzG::width; ++x)
                        picture->setPixel32(tx + x, ty + y, tile->getPixel32(x, y));
            }
        root->set_x(0);
        root->set_y(0);
        for (std::size_t i = 0; i < cams.size(); ++i) {
            root->removeChild(cams[i]->flashSprite);
            if (homes[i]) homes[i]->addChildAt(cams[i]->flashSprite, static_cast<int>(i));
        }
        const fs::path out =
            fs::path(VZ_ASSET_PACK_DIR) / "screenshots" / (std::string("play-") + folder + ".png");
        fs::create_directories(out.parent_path());
        const std::vector<uint8_t> png = picture->encodePNG();
        std::ofstream(out, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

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
    // The frame is drawn at the position less the offset.
    return screenBox(c, l - c.offset->x / c.scale->x, top - c.offset->y / c.scale->y, r - l, bottom - top);
}

// On the mod's three stages the camera rests on the opponent in the opponent's sections and on
// the player in the player's, at the stage's zoom; from either place all three of the cast show
// whole, in every pose they take while singing and dancing.
TEST_F(ScreenLayoutTest, TheWholeCastShowsWhicheverSingerTheCameraFollows) {
    harness.setSave("botplay", Dynamic(true));
    // The sections are reached by steps: the music's position is held to the song's clock
    // rather than left to the sound device, which plays in real time.
    harness.clock->position = [](double songPosition) { return songPosition; };
    for (const char* folder : {"opening-act", "gearwheel-carousel", "ashveil-revelry"}) {
        SCOPED_TRACE(folder);
        game::PlayState& play = harness.enter(packChart(folder));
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
                    who->playAnim(pose, true);
                    expectOnScreen(figureBox(*who), std::string(playersSection ? "player's" : "opponent's") +
                                                        " section: " + who->curCharacter + " " + pose);
                }
        }
    }
}

} // namespace
