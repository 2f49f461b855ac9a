/*
 * Checks the functions a song's Lua script can call by sending short pieces of Lua to a live play
 * screen and looking at the C++ objects they change. The song's script defines run, which
 * evaluates the text it receives and returns the first result or the error as text, so results,
 * nil and failures can be compared as strings. enter() must come first, because it loads the song
 * and with it the script host that lua() talks to. Tweens report their end to the script's done
 * function, and completions() reads back what it collected. Sprites, window and host are static
 * members of ModchartState, so the fixture resets them around each test.
 */
#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "kit/Dynamic.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "source/modchart/ModchartState.h"
#include "source/modchart/ModchartWindow.h"
#include "source/play/PlayState.h"
#include "tests/source/play/PlayStateHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using game::ModchartState;
using game::PlayState;
using gametest::PlayStateHarness;
using vudizi::Dynamic;
using vudizi::Ref;
using vudizi::VzG;

namespace {

// Two songs' worth of notes: a player note and an opponent note in lane 2, and a player note in
// lane 0, all far enough ahead to scroll through the countdown.
constexpr const char* CHART = R"({"song": "Gear Tune", "bpm": 120, "needsVoices": true, "speed": 1,
    "player1": "bf", "player2": "dad",
    "notes": [{"lengthInSteps": 16, "mustHitSection": true,
               "sectionNotes": [[3000, 2, 0], [3000, 6, 0], [3200, 0, 0]]}]})";

// Runs the test's Lua text and hands back its first result as text, or the error it raised.
constexpr const char* FUNCTION_RUNNER = R"lua(
calls = {}
function run(code)
    local ok, result = pcall(assert(loadstring(code)))
    if not ok then return "error: " .. tostring(result) end
    return tostring(result)
end
function done(arg) calls[#calls + 1] = arg end
function joined() return table.concat(calls, " ") end
)lua";

// Holds a window as plain numbers. move and resize store exactly what they are given, so limits
// seen in a test come from the script functions and not from here.
class FakeWindow : public game::ModchartWindow {
public:
    int32_t left = 100;
    int32_t top = 100;
    int32_t w = 1280;
    int32_t h = 720;
    // Two displays side by side: x runs from 0 to 3200, with the seam at 1920. The second is lower
    // in height, 1024 against 1080, so the bottom edge depends on which display the window ends up
    // on.
    std::vector<DisplayBounds> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

    [[nodiscard]] int32_t x() const override { return left; }
    [[nodiscard]] int32_t y() const override { return top; }
    [[nodiscard]] int32_t width() const override { return w; }
    [[nodiscard]] int32_t height() const override { return h; }
    void move(int32_t newX, int32_t newY) override {
        left = newX;
        top = newY;
    }
    void resize(int32_t newWidth, int32_t newHeight) override {
        w = newWidth;
        h = newHeight;
    }
    [[nodiscard]] DisplayMode displayMode() const override { return {1920, 1080, 60}; }
    [[nodiscard]] std::vector<DisplayBounds> displays() const override { return screens; }
};

class ModchartFunctionsTest : public testing::Test {
protected:
    // Runs before and after each test because the statics of ModchartState outlive the harness.
    // The destructor body runs before the harness member is destroyed, so the reset happens while
    // the play screen's harness still exists.
    ModchartFunctionsTest() { ModchartState::staticInit(); }
    ~ModchartFunctionsTest() override { ModchartState::staticInit(); }

    PlayState& enter() {
        PlayState& play = harness.enter(PlayStateHarness::chart(CHART));
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_NE(ModchartState::lua, nullptr);
        return play;
    }

    static std::string lua(const std::string& code) {
        const Dynamic result = PlayState::luaModchart->executeState("run", {Dynamic(code)});
        return result.isString() ? result.asString() : "<none>";
    }
    // The arguments done has received so far, joined by spaces, in order of arrival; empty while
    // nothing has been reported.
    static std::string completions() {
        const Dynamic result = PlayState::luaModchart->executeState("joined", {});
        return result.isString() ? result.asString() : "<none>";
    }

    // The image of a script sprite in one of the song's two data folders.
    void image(const std::string& folder, const std::string& name, int32_t width, int32_t height) const {
        harness.writePng("assets/data/" + folder + "/" + name + ".png", width, height);
    }

    // Where the object stands in the play screen's member list; -1 when it is not there.
    static int32_t memberIndex(const PlayState& play, const vudizi::RefCounted* object) {
        // Compares addresses, and empty slots are part of the list, so a null argument would find
        // the first gap instead of giving -1.
        for (std::size_t i = 0; i < play.members.size(); ++i)
            if (play.members[i].get() == object) return static_cast<int32_t>(i);
        return -1;
    }

    // The index of the first note on screen of that side and lane.
    static int32_t noteIndex(const PlayState& play, bool mustPress, int32_t lane) {
        // The index is the id that the rendered-note functions take. It is good only until the
        // list changes, so look it up again after notes were added or removed. Empty slots are
        // passed over.
        for (std::size_t i = 0; i < play.notes->members.size(); ++i) {
            const auto& note = play.notes->members[i];
            if (note && note->mustPress == mustPress && note->noteData == lane)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    // The callback prepares the asset folder. The script lies in the folder "gear-tune" although
    // the chart calls the song "Gear Tune"; the tests also use a "gear tune" folder for images.
    PlayStateHarness harness{[](PlayStateHarness& h) {
        h.writeSong("gear-tune", 8);
        h.assets.write("assets/data/gear-tune/modchart.lua", FUNCTION_RUNNER);
    }};
};

TEST_F(ModchartFunctionsTest, ActorsResolveByFixedNameScriptSpriteStrumIndexThenScreenMember) {
    PlayState& play = enter();
    const Ref<vudizi::VzSprite> fakeDad = vudizi::make<vudizi::VzSprite>();
    const Ref<vudizi::VzSprite> four = vudizi::make<vudizi::VzSprite>();
    // Registers script sprites under two names that are taken: "dad" is a fixed actor and "4" is
    // also a strum index. The table below shows which one wins.
    ModchartState::luaSprites["dad"] = fakeDad;
    ModchartState::luaSprites["4"] = four;
    const auto& strums = PlayState::strumLineNotes->members;
    ASSERT_EQ(strums.size(), 8u);

    struct Case {
        const char* id;
        const vudizi::RefCounted* expected;
    };
    // A fixed name beats a script sprite, and a script sprite beats a strum index. An index is
    // read from the leading digits, so "4abc" is strum 4, and "0x3" is read as hexadecimal 3. "8"
    // is one past the eight strums and gives null, as does "-1". Names are matched with case, so
    // "Dad" finds nothing. "health" is a member of the play screen but a number and not an object,
    // so it is no actor.
    const Case cases[] = {
        {"boyfriend", PlayState::boyfriend.get()},
        {"dad", PlayState::dad.get()},
        {"girlfriend", PlayState::gf.get()},
        {"Dad", nullptr},
        {"4", four.get()},
        {"4abc", strums[4].get()},
        {"0", strums[0].get()},
        {"7", strums[7].get()},
        {"0x3", strums[3].get()},
        {"8", nullptr},
        {"-1", nullptr},
        {"camHUD", play.camHUD.get()},
        {"healthBar", play.healthBar.get()},
        {"iconP1", play.iconP1.get()},
        {"scoreTxt", play.scoreTxt.get()},
        {"health", nullptr},
        {"nothing", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(ModchartState::getActorByName(c.id).get(), c.expected) << c.id;

    play.health = 1.5;
    // getProperty reaches the number that is not available as an actor, and an unknown property
    // reads as nil without raising an error.
    EXPECT_EQ(lua("return getProperty('health')"), "1.5");
    EXPECT_EQ(lua("return getProperty('nothing')"), "nil");
}

TEST_F(ModchartFunctionsTest, ActorSettersTakeTheValueFirstAndIntegerPositions) {
    PlayState& play = enter();
    image("gear-tune", "card", 300, 200);
    ASSERT_EQ(lua("return makeSprite('card', 'card', false)"), "card");
    const Ref<vudizi::VzSprite> card = ModchartState::luaSprites.at("card");
    // Moved away from 0 so that the last row of the table shows a real change of the camera's x.
    play.camHUD->set_x(33);
    const auto& strums = PlayState::strumLineNotes->members;

    struct Case {
        const char* code;
        std::function<double()> read;
        double expected;
    };
    // Positions, angles and velocities are cut towards zero: 10.9 becomes 10 and -20.9 becomes
    // -20, where rounding down would give -21. Alpha keeps its fraction but is limited, so 3
    // becomes 1. A flip accepts the number 1 as true. The scale rows fold two values into one
    // number, x * 1000 + y: 0.5 for both gives 500.5, and 0.5 with 2 gives 502.
    const Case cases[] = {
        {"setActorX(10.9, 'boyfriend')", [] { return PlayState::boyfriend->x; }, 10},
        {"setActorX(100, '4')", [&] { return strums[4]->x; }, 100},
        {"setActorY(-20.9, 'dad')", [] { return PlayState::dad->y; }, -20},
        {"setActorAngle(10.9, 'dad')", [] { return PlayState::dad->angle; }, 10},
        {"setActorAlpha(0.5, 'dad')", [] { return PlayState::dad->alpha; }, 0.5},
        {"setActorAlpha(3, 'dad')", [] { return PlayState::dad->alpha; }, 1},
        {"setActorVelocityX(-2.7, 'dad')", [] { return PlayState::dad->velocity->x; }, -2},
        {"setActorVelocityY(9.9, 'dad')", [] { return PlayState::dad->velocity->y; }, 9},
        {"setActorAccelerationX(5, 'dad')", [] { return PlayState::dad->acceleration->x; }, 5},
        {"setActorAccelerationY(6, 'dad')", [] { return PlayState::dad->acceleration->y; }, 6},
        {"setActorDragX(7, 'dad')", [] { return PlayState::dad->drag->x; }, 7},
        {"setActorDragY(8, 'dad')", [] { return PlayState::dad->drag->y; }, 8},
        {"setActorFlipX(true, 'dad')", [] { return PlayState::dad->flipX ? 1.0 : 0.0; }, 1},
        {"setActorFlipY(1, 'card')", [&] { return card->flipY ? 1.0 : 0.0; }, 1},
        {"setActorScale(0.5, 'card')", [&] { return card->scale->x * 1000 + card->scale->y; }, 500.5},
        {"setActorScaleXY(0.5, 2, 'card')", [&] { return card->scale->x * 1000 + card->scale->y; }, 502},
        {"setActorX(12, 'camHUD')", [&] { return play.camHUD->x; }, 12},
    };
    for (const Case& c : cases) {
        // A setter that worked returns nothing, which reads as "nil"; an error text here would
        // name the function that failed.
        EXPECT_EQ(lua(c.code), "nil") << c.code;
        EXPECT_DOUBLE_EQ(c.read(), c.expected) << c.code;
    }

    PlayState::boyfriend->set_x(41.5);
    PlayState::dad->set_angle(-3);
    // Reading does not cut fractions as setting does, so 41.5 comes back whole. The card still
    // reports 300 by 200 although the rows above scaled it, and camHUD reports the 12 set there.
    // An actor may also be given as a plain number, as in getActorY(4).
    const std::pair<std::string, std::string> reads[] = {
        {"return getActorX('boyfriend')", "41.5"},
        {"return getActorAngle('dad')", "-3"},
        {"return getActorWidth('card')", "300"},
        {"return getActorHeight('card')", "200"},
        {"return getActorAlpha('card')", "1"},
        {"return getActorX('camHUD')", "12"},
        {"return getActorY(4)", vudizi::num::toText(strums[4]->y)},
    };
    for (const auto& [code, expected] : reads) EXPECT_EQ(lua(code), expected) << code;

    EXPECT_EQ(lua("playActorAnimation('dad', 'singUP', true)"), "nil");
    ASSERT_TRUE(PlayState::dad->animation->get_curAnim());
    EXPECT_EQ(PlayState::dad->animation->get_curAnim()->name, "singUP");
}

TEST_F(ModchartFunctionsTest, ABadActorOrMemberRaisesAnErrorNamingTheFunction) {
    enter();
    image("gear-tune", "card", 30, 20);
    ASSERT_EQ(lua("return makeSprite('card', 'card', false)"), "card");
    // The message quotes a name that was given and prints nil without quotes for one left out. An
    // actor that exists but lacks what the call needs gets a different message naming the missing
    // member: a plain sprite and a strum have no playAnim, a camera has no velocity, and the note
    // group has no alpha.
    const std::pair<const char*, const char*> cases[] = {
        {"setActorX(1, 'nobody')", "error: setActorX: no actor named \"nobody\""},
        {"getActorX()", "error: getActorX: no actor named nil"},
        {"setActorX(1)", "error: setActorX: no actor named nil"},
        {"setActorAlpha(0.5)", "error: setActorAlpha: no actor named nil"},
        {"setActorX(1, '9')", "error: setActorX: no actor named \"9\""},
        {"playActorAnimation('card', 'idle')", "error: playActorAnimation: \"card\" has no playAnim"},
        {"playActorAnimation('4', 'idle')", "error: playActorAnimation: \"4\" has no playAnim"},
        {"setActorFlipX(true, 'camHUD')", "error: setActorFlipX: \"camHUD\" has no flipX"},
        {"setActorScale(2, 'camHUD')", "error: setActorScale: \"camHUD\" has no setGraphicSize"},
        {"setActorVelocityX(2, 'camHUD')", "error: setActorVelocityX: \"camHUD\" has no velocity"},
        {"return getActorWidth('camHUD')", "error: getActorWidth: \"camHUD\" has no width"},
        {"tweenPos('nobody', 1, 2, 1, '')", "error: tweenPos: no actor named \"nobody\""},
        {"tweenFadeIn('notes', 0, 1, '')", "error: tweenFadeIn: \"notes\" has no alpha"},
    };
    // The count is compared after the loop, since a refused tween must not leave a half-started
    // one behind in the manager.
    const std::size_t tweens = vudizi::tweens::VzTween::globalManager->tweens().size();
    for (const auto& [code, expected] : cases) EXPECT_EQ(lua(code), expected) << code;
    EXPECT_EQ(vudizi::tweens::VzTween::globalManager->tweens().size(), tweens);
}

TEST_F(ModchartFunctionsTest, MakeSpriteShrinksToFitAndReadsTheDashedFolderBeforeTheSpacedOne) {
    PlayState& play = enter();
    // The five images cover one case each: too wide, present only in the spaced folder, present in
    // both folders (two files), and so thin that shrinking would leave less than one row.
    image("gear-tune", "wide", 2560, 1000);
    image("gear tune", "small", 300, 200);
    image("gear-tune", "both", 100, 100);
    image("gear tune", "both", 50, 50);
    image("gear-tune", "sub/thin", 8192, 1);

    struct Case {
        const char* image;
        int32_t width;
        int32_t height;
    };
    // An image wider than 1280 is shrunk in proportion: 2560 by 1000 is halved to 1280 by 500. For
    // 8192 by 1 the factor is 0.15625, which would leave no full row, so the height is kept at 1.
    // "both" comes out as 100 by 100, the size in the dashed folder, not 50 by 50.
    const Case cases[] = {
        {"wide", 1280, 500},
        {"small", 300, 200},
        {"both", 100, 100},
        {"sub/thin", 1280, 1},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("sprite ") + c.image;
        ASSERT_EQ(lua("return makeSprite('" + std::string(c.image) + "', '" + name + "', false)"), name);
        const Ref<vudizi::VzSprite> sprite = ModchartState::luaSprites.at(name);
        EXPECT_EQ(sprite->frameWidth, c.width) << c.image;
        EXPECT_EQ(sprite->frameHeight, c.height) << c.image;
        EXPECT_EQ(sprite->x, 0) << c.image;
        // The image is drawn into the sprite's own pixels (a line thinner than a pixel only in part).
        const uint32_t middle = sprite->get_pixels()->getPixel32(c.width / 2, c.height / 2);
        // The low 24 bits are the colour and the top 8 bits the alpha. The colour stays white in
        // all four cases, while the one-row image covers its pixel in part and so has a lower
        // alpha.
        EXPECT_EQ(middle & 0xFFFFFFu, 0xFFFFFFu) << c.image;
        EXPECT_EQ(middle >> 24, c.height > 1 ? 0xFFu : 0x40u) << c.image;
        // With false as the third argument the sprite becomes the last member of the play screen.
        EXPECT_EQ(memberIndex(play, sprite.get()), static_cast<int32_t>(play.members.size()) - 1) << c.image;
    }
}

TEST_F(ModchartFunctionsTest, MakeSpriteDrawnBehindLeavesTheThreeCharactersLast) {
    PlayState& play = enter();
    image("gear-tune", "back", 30, 20);
    // A gap an earlier removal left must not take the sprite.
    play.removeObject(play.scoreTxt);
    ASSERT_EQ(lua("return makeSprite('back', 'back', true)"), "back");
    const Ref<vudizi::VzSprite> back = ModchartState::luaSprites.at("back");
    const auto count = static_cast<int32_t>(play.members.size());
    // With true the sprite is followed by the girlfriend, the boyfriend and the dad in that order,
    // so with 20 members it would be at index 16 and they at 17, 18 and 19.
    EXPECT_EQ(memberIndex(play, back.get()), count - 4);
    EXPECT_EQ(memberIndex(play, PlayState::gf.get()), count - 3);
    EXPECT_EQ(memberIndex(play, PlayState::boyfriend.get()), count - 2);
    EXPECT_EQ(memberIndex(play, PlayState::dad.get()), count - 1);

    // One name twice: both stay on screen, the name reaches the second.
    ASSERT_EQ(lua("return makeSprite('back', 'twice', false)"), "twice");
    // The reference keeps the first sprite reachable after the second call has overwritten its
    // entry in luaSprites.
    const Ref<vudizi::VzSprite> first = ModchartState::luaSprites.at("twice");
    ASSERT_EQ(lua("return makeSprite('back', 'twice', false)"), "twice");
    const Ref<vudizi::VzSprite> second = ModchartState::luaSprites.at("twice");
    EXPECT_NE(first, second);
    EXPECT_GE(memberIndex(play, first.get()), 0);
    EXPECT_GE(memberIndex(play, second.get()), 0);
    EXPECT_EQ(ModchartState::getActorByName("twice"), second);

    // destroySprite only takes the sprite off screen; its name still reaches it.
    EXPECT_EQ(lua("return destroySprite('twice')"), "true");
    EXPECT_EQ(memberIndex(play, second.get()), -1);
    // The sprite is neither killed nor dropped from luaSprites, so a script can go on using the
    // name after the call.
    EXPECT_TRUE(second->exists);
    EXPECT_EQ(ModchartState::getActorByName("twice"), second);
    // An unknown name is answered with false here, where the actor functions raise an error.
    EXPECT_EQ(lua("return destroySprite('nobody')"), "false");
}

TEST_F(ModchartFunctionsTest, MakeSpriteRefusesAnImageItCannotLoadBeforeStoringAnything) {
    PlayState& play = enter();
    // These two pictures do exist where "../x", "../../x" and "sub/../../x" lead, so the refusal
    // has to come from the path itself and not from a missing file.
    harness.writePng("assets/data/x.png", 10, 10);
    harness.writePng("assets/x.png", 10, 10);
    // One pixel wider than the 8192 that the shrinking test loads.
    image("gear-tune", "huge", 8193, 1);
    // A header that claims a size far past the cap, with no pixels after it.
    const std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x23\x28\0\0\x23\x28\x08\x06\0\0\0", 29);
    harness.assets.write("assets/data/gear-tune/claims.png", header);
    harness.assets.write("assets/data/gear-tune/broken.png", "not a picture at all, only words");
    // A folder with a name that ends like a picture, so finding an entry at the path is not enough
    // to load it.
    std::filesystem::create_directories(harness.assets.dir.path() / "assets/data/gear-tune/folder.png");
    std::filesystem::create_symlink(harness.assets.dir.path() / "assets/x.png",
                                    harness.assets.dir.path() / "assets/data/gear-tune/link.png");
    // A link out of the asset root, to a picture that would load.
    const std::filesystem::path outside = harness.dataHome.path() / "outside.png";
    std::filesystem::copy_file(harness.assets.dir.path() / "assets/x.png", outside);
    std::filesystem::create_symlink(outside, harness.assets.dir.path() / "assets/data/gear-tune/escape.png");

    // Taken before the calls, so that the test can show that a refused image leaves the member
    // list as it was.
    const std::size_t members = play.members.size();
    // The name goes into Lua's long brackets, where a backslash is an ordinary character; in
    // quotes "a\\b" would arrive changed. The error repeats the name as the script wrote it, and
    // for the empty name it ends after the space.
    for (const char* name : {"missing", "../x", "../../x", "/etc/x", "sub/../../x", "a\\b", "c:x", "", "huge",
                             "claims", "broken", "folder", "escape"}) {
        EXPECT_EQ(lua(std::string("return makeSprite([[") + name + "]], 'kept', true)"),
                  std::string("error: makeSprite: cannot load ") + name)
            << name;
    }
    // The load comes before anything is stored, so the name 'kept' stays free and no sprite is
    // added behind the characters after thirteen refusals.
    EXPECT_TRUE(ModchartState::luaSprites.empty());
    EXPECT_EQ(play.members.size(), members);
    // A link that stays inside the asset root is followed.
    EXPECT_EQ(lua("return makeSprite('link', 'link', false)"), "link");
}

TEST_F(ModchartFunctionsTest, AnAnimatedSpriteReadsItsSheetBesideItsImage) {
    PlayState& play = enter();
    image("gear-tune", "dancer", 60, 20);
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"dancer.png\">\n";
    const char* frames[] = {"idle0000", "idle0001", "bounce0000"};
    // The sheet is cut into three frames of 20 by 20 at x 0, 20 and 40, which fill the 60 by 20
    // image. Two of them share the prefix "idle" and one has "bounce".
    for (int i = 0; i < 3; ++i)
        xml += std::string("  <SubTexture name=\"") + frames[i] + "\" x=\"" + std::to_string(i * 20) +
               "\" y=\"0\" width=\"20\" height=\"20\"/>\n";
    harness.assets.write("assets/data/gear-tune/dancer.xml", xml + "</TextureAtlas>\n");

    // Called from C++ directly rather than through run, so a refusal shows as an exception, as it
    // does further down.
    EXPECT_EQ(ModchartState::makeAnimatedLuaSprite("dancer", {"idle", "bounce"}, {"idle", "bounce"}, "bounce",
                                                   "dancer"),
              "dancer");
    const Ref<vudizi::VzSprite> dancer = ModchartState::luaSprites.at("dancer");
    EXPECT_EQ(dancer->numFrames, 3);
    ASSERT_TRUE(dancer->animation->get_curAnim());
    // The fourth argument picks the animation that is current at the start, here the second of the
    // two.
    EXPECT_EQ(dancer->animation->get_curAnim()->name, "bounce");
    EXPECT_EQ(memberIndex(play, dancer.get()), static_cast<int32_t>(play.members.size()) - 1);
    EXPECT_THROW((void)ModchartState::makeAnimatedLuaSprite("../dancer", {}, {}, "", "other"), vudizi::Error);
    // A refused sheet must not leave an entry under the requested name.
    EXPECT_FALSE(ModchartState::luaSprites.contains("other"));
}

TEST_F(ModchartFunctionsTest, CharacterSwapsKeepThePlaceAndChangeOnlyThatSidesIcon) {
    PlayState& play = enter();
    // The fraction shows that a swap copies the position as it is, where setActorX would cut it to
    // 700.
    PlayState::boyfriend->set_x(700.5);
    PlayState::boyfriend->set_y(410);
    // Holding the old character keeps its address from being used again, so the comparison and the
    // search in the member list below are reliable.
    const Ref<game::Boyfriend> old = PlayState::boyfriend;
    const std::optional<std::string> opponentBefore = play.iconP2->animation->get_curAnim()->name;

    EXPECT_EQ(lua("changeBoyfriendCharacter('dad')"), "nil");
    ASSERT_NE(PlayState::boyfriend, old);
    EXPECT_EQ(PlayState::boyfriend->curCharacter, "dad");
    EXPECT_TRUE(PlayState::boyfriend->isPlayer);
    EXPECT_EQ(PlayState::boyfriend->x, 700.5);
    EXPECT_EQ(PlayState::boyfriend->y, 410);
    EXPECT_EQ(memberIndex(play, old.get()), -1);
    // The new character takes over the position on screen but not the old index in the member
    // list: it goes to the end.
    EXPECT_EQ(memberIndex(play, PlayState::boyfriend.get()), static_cast<int32_t>(play.members.size()) - 1);
    EXPECT_EQ(play.iconP1->animation->get_curAnim()->name, "dad");
    EXPECT_EQ(play.iconP2->animation->get_curAnim()->name, opponentBefore);

    const double dadX = PlayState::dad->x;
    EXPECT_EQ(lua("changeDadCharacter('spooky')"), "nil");
    EXPECT_EQ(PlayState::dad->curCharacter, "spooky");
    EXPECT_FALSE(PlayState::dad->isPlayer);
    EXPECT_EQ(PlayState::dad->x, dadX);
    EXPECT_EQ(play.iconP2->animation->get_curAnim()->name, "spooky");
    // Still "dad" from the first swap: changing the opponent leaves the player's icon alone, as
    // the first swap left iconP2 alone.
    EXPECT_EQ(play.iconP1->animation->get_curAnim()->name, "dad");
}

TEST_F(ModchartFunctionsTest, ATouchedNoteIsNoLongerPlacedByThePlayScreen) {
    PlayState& play = enter();
    // The three notes of the chart are added as the song clock comes near them, so the test steps
    // until they are all in the group before it looks for their indices.
    ASSERT_TRUE(harness.stepUntil([&] { return play.notes->members.size() == 3; }));
    const int32_t touched = noteIndex(play, true, 2);
    const int32_t untouched = noteIndex(play, true, 0);
    ASSERT_GE(touched, 0);
    ASSERT_GE(untouched, 0);
    const Ref<game::Note> held = play.notes->members[touched];
    const Ref<game::Note> free = play.notes->members[untouched];

    // Setting the alpha is enough to mark the note as taken over by the script, even though its
    // position was not touched.
    EXPECT_EQ(lua("setRenderedNoteAlpha(0.4, " + std::to_string(touched) + ")"), "nil");
    EXPECT_TRUE(held->modifiedByLua);
    EXPECT_DOUBLE_EQ(held->alpha, 0.4);
    const double heldY = held->y;
    const double freeY = free->y;
    // The marked note stays at the same height while the other one scrolls on, so it is the mark
    // and not a halted song that keeps it in place.
    harness.steps(10);
    EXPECT_EQ(held->y, heldY);
    EXPECT_NE(free->y, freeY);
    EXPECT_FALSE(free->modifiedByLua);

    EXPECT_EQ(lua("setRenderedNotePos(12.5, 40.25, " + std::to_string(touched) + ")"), "nil");
    // A position set by the script also survives the following steps, fractions included.
    harness.steps(3);
    EXPECT_EQ(held->x, 12.5);
    EXPECT_EQ(held->y, 40.25);
}

TEST_F(ModchartFunctionsTest, NoteReadersAndWriters) {
    PlayState& play = enter();
    ASSERT_TRUE(harness.stepUntil([&] { return play.notes->members.size() == 3; }));
    const int32_t player = noteIndex(play, true, 2);
    const int32_t opponent = noteIndex(play, false, 2);
    ASSERT_GE(player, 0);
    ASSERT_GE(opponent, 0);
    // A reference into the group's note, so later checks see what the script calls changed.
    const game::Note& note = *play.notes->members[player];
    const std::string p = std::to_string(player);
    const std::string o = std::to_string(opponent);

    // The strum a note travels to: lane 2 of the player's strums is strum 6.
    PlayState::strumLineNotes->members[2]->set_x(222);
    PlayState::strumLineNotes->members[6]->set_x(666);
    // Indices run from 0 to 2, so 3, -1 and 7 are refused. getRenderedNoteHit is true for the
    // player's note and false for the opponent's: it tells the sides apart. The message of
    // setRenderedNotePos starts with its own "error!", and run puts its "error: " before that.
    const std::pair<std::string, std::string> reads[] = {
        {"return getRenderedNotes()", "3"},
        {"return anyNotes()", "true"},
        {"return getRenderedNoteCalcX(" + o + ")", "222"},
        {"return getRenderedNoteCalcX(" + p + ")", "666"},
        {"return getRenderedNoteType(" + p + ")", "2"},
        {"return getRenderedNoteHit(" + p + ")", "true"},
        {"return getRenderedNoteHit(" + o + ")", "false"},
        {"return getRenderedNoteStrumtime(" + p + ")", vudizi::num::toText(note.strumTime)},
        {"return getRenderedNoteX(" + p + ")", vudizi::num::toText(note.x)},
        {"return getRenderedNoteY(" + p + ")", vudizi::num::toText(note.y)},
        {"return getRenderedNoteWidth(" + p + ")", vudizi::num::toText(note.width)},
        {"return getRenderedNoteScaleX(" + p + ")", vudizi::num::toText(note.scale->x)},
        {"return isSustain(" + p + ")", "false"},
        {"return isParentSustain(" + p + ")", "false"},
        {"return getRenderedNoteParentX(" + p + ")", vudizi::num::toText(note.prevNote->x)},
        {"return getRenderedNoteY(3)", "error: getRenderedNoteY: no rendered note 3"},
        {"return getRenderedNoteX(-1)", "error: getRenderedNoteX: no rendered note -1"},
        {"return isParentSustain(7)", "error: isParentSustain: no rendered note 7"},
        {"setRenderedNotePos(1, 2, 3)",
         "error: error! you cannot set a rendered notes position when it doesnt exist! ID: 3"},
        {"setRenderedNoteAlpha(1, 3)", "error: setRenderedNoteAlpha: no rendered note 3"},
    };
    for (const auto& [code, expected] : reads) EXPECT_EQ(lua(code), expected) << code;
    // None of the reads above, nor the refused writes, may mark a note, or the play screen would
    // stop moving it.
    for (const auto& held : play.notes->members) EXPECT_FALSE(held->modifiedByLua);

    // A note whose previous note is gone.
    play.notes->members[opponent]->prevNote = nullptr;
    // The note itself exists, so the message differs from the one for a wrong index and names the
    // missing previous note instead.
    EXPECT_EQ(lua("return getRenderedNoteParentY(" + o + ")"),
              "error: getRenderedNoteParentY: rendered note " + o + " has no previous note");

    EXPECT_EQ(lua("setRenderedNoteAngle(45, " + p + ")"), "nil");
    EXPECT_EQ(note.angle, 45);
    // A height of 0 means the height follows the width: both scale factors come out equal, and the
    // scale times the frame width gives the 80 asked for.
    EXPECT_EQ(lua("setRenderedNoteScale(80, 0, " + p + ")"), "nil");
    EXPECT_DOUBLE_EQ(note.scale->x, note.scale->y);
    EXPECT_DOUBLE_EQ(note.scale->x * note.frameWidth, 80);
    EXPECT_TRUE(note.modifiedByLua);
}

TEST_F(ModchartFunctionsTest, CamerasHudHealthAndStrumLine) {
    PlayState& play = enter();
    struct Case {
        const char* code;
        std::function<double()> read;
        double expected;
    };
    // Two-part rows fold x * 1000 + y into one number. 10.9 and -4.2 are cut to 10 and -4, which
    // gives 9996, and -7.5 with 8 gives -6992. Health is stored without limits, so -1 stays. A
    // camera zoom of 0 selects the default zoom. The strum line keeps its fraction.
    const Case cases[] = {
        {"setHudAngle(15)", [&] { return play.camHUD->angle; }, 15},
        {"setHealth(2.5)", [&] { return play.health; }, 2.5},
        {"setHealth(-1)", [&] { return play.health; }, -1},
        {"setHudPosition(10.9, -4.2)", [&] { return play.camHUD->x * 1000 + play.camHUD->y; }, 10000 - 4},
        {"setCamPosition(-7.5, 8)", [] { return VzG::camera->x * 1000 + VzG::camera->y; }, -7000 + 8},
        {"setCamZoom(1.5)", [] { return VzG::camera->zoom; }, 1.5},
        {"setCamZoom(0)", [] { return VzG::camera->zoom; }, vudizi::VzCamera::defaultZoom},
        {"setHudZoom(0.75)", [&] { return play.camHUD->zoom; }, 0.75},
        {"setStrumlineY(33.5)", [&] { return play.strumLine->y; }, 33.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lua(c.code), "nil") << c.code;
        EXPECT_DOUBLE_EQ(c.read(), c.expected) << c.code;
    }
    // Both statements run in one call, and the two values are joined in Lua because run passes on
    // just the first result.
    EXPECT_EQ(lua("setCamPosition(3, 4) return getCameraX() .. ',' .. getCameraY()"), "3,4");
    EXPECT_EQ(lua("setHudPosition(5, 6) return getHudX() .. ',' .. getHudY()"), "5,6");
}

TEST_F(ModchartFunctionsTest, WindowMovesAndSizesStayOnADisplay) {
    enter();
    const auto fake = std::make_shared<FakeWindow>();
    // The host and the test share the one fake, so what the script does can be read from the
    // test's own handle.
    ModchartState::window = fake;

    struct Case {
        const char* code;
        int32_t x, y, width, height;
    };
    // At least 64 pixels of the window stay on a display. Far left, a width of 1280 allows x down
    // to -1280 + 64 = -1216. Far right, x stops at 3200 - 64 = 3136 and y at 1024 - 64 = 960, the
    // bottom of the second display. Sizes are held between 1 and 3840 by 2160. In the last row x =
    // -1200 is allowed at first, but the shrunk window of 100 would be off screen, so it moves to
    // -36.
    const Case cases[] = {
        {"setWindowPos(200, 300)", 200, 300, 1280, 720},
        {"setWindowPos(10.9, -20.9)", 10, -20, 1280, 720},
        {"setWindowPos(-5000, 100)", -1280 + 64, 100, 1280, 720},
        {"setWindowPos(100000, 100000)", 1920 + 1280 - 64, 1024 - 64, 1280, 720},
        // A number that is not finite fails the call and moves nothing.
        {"assert(not pcall(setWindowPos, 0/0, 5))", 100, 100, 1280, 720},
        {"assert(not pcall(setWindowPos, 5, math.huge))", 100, 100, 1280, 720},
        {"resizeWindow(640, 360)", 100, 100, 640, 360},
        {"resizeWindow(0, -5)", 100, 100, 1, 1},
        {"resizeWindow(100000, 3000.9)", 100, 100, 3840, 2160},
        {"assert(not pcall(resizeWindow, -math.huge, 10))", 100, 100, 1280, 720},
        {"setWindowPos(-1200, 100) resizeWindow(100, 100)", -100 + 64, 100, 100, 100},
    };
    // The fake is reset by assigning into the same object, so ModchartState::window keeps pointing
    // at it and each row starts from 100, 100 and 1280 by 720.
    for (const Case& c : cases) {
        *fake = FakeWindow();
        EXPECT_EQ(lua(c.code), "nil") << c.code;
        EXPECT_EQ(fake->left, c.x) << c.code;
        EXPECT_EQ(fake->top, c.y) << c.code;
        EXPECT_EQ(fake->w, c.width) << c.code;
        EXPECT_EQ(fake->h, c.height) << c.code;
    }

    *fake = FakeWindow();
    // The functions ask the window for its present size, while the Lua variable windowWidth keeps
    // the value it had before the resize.
    EXPECT_EQ(lua("resizeWindow(640, 360) return getWindowWidth() .. ',' .. getWindowHeight() .. ',' .. "
                  "windowWidth"),
              "640,360,1280");
    EXPECT_EQ(lua("return getWindowX() .. ',' .. getWindowY()"), "100,100");
    // These come from the display mode, 1920 by 1080, and not from the window or from the two
    // displays together.
    EXPECT_EQ(lua("return getScreenWidth() .. ',' .. getScreenHeight()"), "1920,1080");
}

TEST_F(ModchartFunctionsTest, TweensEaseTheirTargetAndReportTheirEnd) {
    PlayState& play = enter();
    // The test moves this manager by hand with update(), so the tweens advance by exact amounts
    // and the play screen itself does not step in between.
    auto& manager = *vudizi::tweens::VzTween::globalManager;

    struct Field {
        std::function<double()> read;
        double end;
    };
    struct Base {
        const char* name;
        const char* args;
        std::vector<Field> fields;
        const char* reported;
    };
    vudizi::VzCamera& camera = *VzG::camera;
    vudizi::VzCamera& hud = *play.camHUD;
    game::Character& dad = *PlayState::dad;
    // Position targets are cut to whole numbers, 100.9 to 100 and -100.9 to -100. Angles and zooms
    // keep their fraction, except in tweenAngle, where 30.9 ends at 30. Tweens of either camera
    // report "camera", the others the name of the actor.
    const Base bases[] = {
        {"tweenCameraPos",
         "100.9, 200, 1, 'done'",
         {{[&] { return camera.x; }, 100}, {[&] { return camera.y; }, 200}},
         "camera"},
        {"tweenCameraAngle", "30.5, 1, 'done'", {{[&] { return camera.angle; }, 30.5}}, "camera"},
        {"tweenCameraZoom", "1.5, 1, 'done'", {{[&] { return camera.zoom; }, 1.5}}, "camera"},
        {"tweenHudPos",
         "-100.9, 50, 1, 'done'",
         {{[&] { return hud.x; }, -100}, {[&] { return hud.y; }, 50}},
         "camera"},
        {"tweenHudAngle", "30.5, 1, 'done'", {{[&] { return hud.angle; }, 30.5}}, "camera"},
        {"tweenHudZoom", "2, 1, 'done'", {{[&] { return hud.zoom; }, 2}}, "camera"},
        {"tweenPos",
         "'dad', 100.9, 200, 1, 'done'",
         {{[&] { return dad.x; }, 100}, {[&] { return dad.y; }, 200}},
         "dad"},
        {"tweenPosXAngle",
         "'dad', 100.9, 30.5, 1, 'done'",
         {{[&] { return dad.x; }, 100}, {[&] { return dad.angle; }, 30.5}},
         "dad"},
        {"tweenPosYAngle",
         "'dad', 200.9, 30.5, 1, 'done'",
         {{[&] { return dad.y; }, 200}, {[&] { return dad.angle; }, 30.5}},
         "dad"},
        {"tweenAngle", "'dad', 30.9, 1, 'done'", {{[&] { return dad.angle; }, 30}}, "dad"},
    };
    struct Easing {
        const char* suffix;
        double half;
    };
    // The share of the way covered at half time. With no suffix the tween is linear. "In" is
    // cubic, 0.5 * 0.5 * 0.5 = 0.125, and "Out" mirrors it, 1 - 0.125 = 0.875.
    const Easing easings[] = {{"", 0.5}, {"Out", 0.875}, {"In", 0.125}};

    struct Row {
        std::string call;
        std::vector<Field> fields;
        double half;
        std::string reported;
    };
    std::vector<Row> rows;
    for (const Easing& easing : easings)
        for (const Base& base : bases)
            rows.push_back({std::string(base.name) + easing.suffix + "(" + base.args + ")", base.fields,
                            easing.half, base.reported});
    // The fades follow a quarter circle. At half time tweenFadeIn has covered 1 - sqrt(1 - 0.25),
    // about 0.134, and tweenFadeOut about 0.866. Both run from alpha 1 to 0, so the first still
    // stands near 0.866 and the second near 0.134.
    rows.push_back(
        {"tweenFadeIn('dad', 0, 1, 'done')", {{[&] { return dad.alpha; }, 0}}, 1 - std::sqrt(0.75), "dad"});
    rows.push_back(
        {"tweenFadeOut('dad', 0, 1, 'done')", {{[&] { return dad.alpha; }, 0}}, std::sqrt(0.75), "dad"});
    // Three easings times ten functions, plus the two fades, so a row lost from a table does not
    // go unnoticed.
    ASSERT_EQ(rows.size(), 32u);

    for (const Row& row : rows) {
        // The manager is emptied before the values are put back, so a tween left over from a
        // failed row cannot move them again.
        manager.clear();
        camera.setPosition(0, 0);
        camera.set_angle(0);
        camera.set_zoom(1);
        hud.setPosition(0, 0);
        hud.set_angle(0);
        hud.set_zoom(1);
        dad.setPosition(0, 0);
        dad.set_angle(0);
        dad.set_alpha(1);
        // The list in the script is not emptied between rows, so the test works with how much the
        // text has grown.
        const std::size_t before = completions().size();
        std::vector<double> starts;
        for (const Field& field : row.fields) starts.push_back(field.read());

        EXPECT_EQ(lua(row.call), "nil") << row.call;
        // Half of the one-second duration. For tweenCameraZoomOut the expected value is 1 + (1.5 -
        // 1) * 0.875 = 1.4375.
        manager.update(0.5);
        for (std::size_t i = 0; i < row.fields.size(); ++i)
            EXPECT_NEAR(row.fields[i].read(), starts[i] + (row.fields[i].end - starts[i]) * row.half, 1e-9)
                << row.call << " field " << i;
        EXPECT_EQ(completions().size(), before) << row.call;
        // 0.5 + 0.6 goes past the end. The value must still be exactly the target, without
        // overshooting, and the report comes now and not at half time.
        manager.update(0.6);
        for (const Field& field : row.fields) EXPECT_DOUBLE_EQ(field.read(), field.end) << row.call;
        EXPECT_TRUE(completions().ends_with(row.reported)) << row.call << ": " << completions();
        // One report adds the name and, unless it is the first, one space. After "camera" with 6
        // characters, a second "camera" gives 6 + 1 + 6 = 13, so a double report would show as a
        // greater length.
        EXPECT_EQ(completions().size(), before + (before ? 1 : 0) + row.reported.size()) << row.call;
    }
}

TEST_F(ModchartFunctionsTest, ATweenWithoutCompletionOrAfterTheHostEndedCallsNothing) {
    enter();
    auto& manager = *vudizi::tweens::VzTween::globalManager;
    manager.clear();
    // Three ways to have nothing called at the end: an empty name, no name at all, and the name of
    // a function the script does not define. The last must not raise an error when the tween ends.
    EXPECT_EQ(
        lua("tweenCameraZoom(1.2, 0.5, '') tweenHudZoom(1.2, 0.5) tweenPos('dad', 1, 2, 0.5, 'nowhere')"),
        "nil");
    manager.update(1);
    EXPECT_DOUBLE_EQ(VzG::camera->zoom, 1.2);
    EXPECT_EQ(completions(), "");

    EXPECT_EQ(lua("tweenHudAngle(30, 1, 'done')"), "nil");
    // The host ends while the tween is running, and the update then takes the tween past its end,
    // so its completion has to cope with a host that is gone.
    PlayState::luaModchart->die();
    manager.update(2);
    EXPECT_EQ(ModchartState::lua, nullptr);
}

} // namespace

namespace {

// Numbers a script hands the host are finite or the call fails, and a tween whose member holds
// no number is refused when it starts: nothing reaches the engine's step to throw there.
TEST_F(ModchartFunctionsTest, NumbersThatCouldBreakALaterEngineStepFailInTheScriptsCall) {
    PlayState& play = enter();
    // In Lua 0/0 gives nan, 1/0 gives inf, and 2^1024 is just beyond the range of a double and
    // also becomes inf. The text 'nan' is converted to a number first and is refused in the same
    // way.
    const std::pair<const char*, const char*> cases[] = {
        {"tweenPos('boyfriend', 1, 2, 0/0)", "error: tweenPos: a number is not finite (nan)"},
        {"tweenCameraZoom(1/0, 1)", "error: tweenCameraZoom: a number is not finite (inf)"},
        {"tweenFadeOut('dad', 0.5, 'nan')", "error: tweenFadeOut: a number is not finite (nan)"},
        {"setActorX(-1/0, 'boyfriend')", "error: setActorX: a number is not finite (-inf)"},
        {"setActorAlpha(0/0, 'boyfriend')", "error: setActorAlpha: a number is not finite (nan)"},
        {"setCamZoom(2^1024)", "error: setCamZoom: a number is not finite (inf)"},
        {"setActorScaleXY(1, 0/0, 'boyfriend')", "error: setActorScaleXY: a number is not finite (nan)"},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(lua(code), expected);
    }
    // This time the arguments are fine and the start value is not: the x is broken from C++,
    // because a script's own setters would refuse the value.
    PlayState::boyfriend->set_x(std::nan(""));
    EXPECT_EQ(lua("tweenPos('boyfriend', 1, 2, 0.5)"),
              "error: tweenPos: the x of \"boyfriend\" is not a number");
    // Made finite again before the steps, so they show whether one of the refused calls left
    // something behind.
    PlayState::boyfriend->set_x(10);
    EXPECT_NO_THROW(harness.steps(30));
    EXPECT_TRUE(std::isfinite(PlayState::boyfriend->alpha));
    EXPECT_TRUE(std::isfinite(VzG::camera->zoom));
    EXPECT_NE(ModchartState::lua, nullptr);
    (void)play;
}

// What a script builds has budgets: sprites by number and by pixels, tweens by how many run at
// once. Past one, the call fails with a message and the game goes on.
TEST_F(ModchartFunctionsTest, ScriptSpritesAndTweensHaveBudgets) {
    (void)enter();
    // Thousands of host calls are slow in a sanitised build on a loaded machine: the counted
    // budgets are what this test is about, not the clock.
    ModchartState::timeBudgetMs = 60'000;
    image("gear-tune", "dot", 1, 1);
    image("gear-tune", "wide", 1280, 720);
    // One "wide" sprite holds 1280 * 720 = 921,600 pixels. 36 of them make 33,177,600, which fits
    // into 32 * 1,048,576 = 33,554,432; one more would make 34,099,200. The variable made is set
    // after a call has succeeded, so it holds the number of sprites built.
    EXPECT_EQ(lua("local made = 0 "
                  "local ok, why = pcall(function() for i = 1, 100 do makeSprite('wide', 'w' .. i, false) "
                  "made = i end end) "
                  "return made .. ' ' .. why"),
              "36 makeSprite: a script's sprites may hold at most 32 million pixels");
    // The 36 sprites from before count as well, so 512 - 36 = 476 more fit. At one pixel each they
    // stay within the pixel budget, which leaves the number of sprites as the limit that stops the
    // loop.
    EXPECT_EQ(lua("local made = 0 "
                  "local ok, why = pcall(function() for i = 1, 1000 do makeSprite('dot', 'd' .. i, false) "
                  "made = i end end) "
                  "return made .. ' ' .. why"),
              std::to_string(ModchartState::MAX_SCRIPT_SPRITES - 36) +
                  " makeSprite: a script may make at most 512 sprites");
    // With a duration of 100 and no steps in between, none of these tweens ends during the loop,
    // so they add up until the budget is reached. They all aim at the same actor, which does not
    // make them replace one another.
    EXPECT_EQ(lua("local made = 0 "
                  "local ok, why = pcall(function() for i = 1, 10000 do tweenAngle('dad', i, 100) made = i "
                  "end end) "
                  "return made .. ' ' .. why"),
              "4096 tweenAngle: a script may run at most 4096 tweens at once");
    // Tweens that ended leave room for new ones.
    vudizi::tweens::VzTween::globalManager->clear();
    // The budget counts tweens that are running, not those started so far, so a call works again
    // once the manager is empty.
    EXPECT_EQ(lua("tweenAngle('dad', 5, 1)"), "nil");
    EXPECT_NE(ModchartState::lua, nullptr);
}

} // namespace
