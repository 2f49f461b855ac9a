/*
 * Plays the story route's video and dialogue over the pack on a simulated clock, through the real
 * game loop of a program root built anew for each test. The fixture points the save data at a
 * temporary folder, loads the pack's libraries and then builds the root; nothing moves unless a
 * test steps the game or advances the clock. The video test also sends the player its frame events
 * by hand, while the dialogue test needs only game steps and key presses. Both work on shared
 * statics, so teardown has to reset them before the next test.
 */
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/game/VzState.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "kit/Trace.h"
#include "platform/display/Assets.h"
#include "platform/display/Event.h"
#include "platform/display/SharedObject.h"
#include "source/cutscenes/DialogueBox.h"
#include "source/cutscenes/GlobalVideo.h"
#include "source/cutscenes/VideoState.h"
#include "source/cutscenes/WebmHandler.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/PlayState.h"
#include "source/rhythm/CoolUtil.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/Song.h"
#include "tests/common/TempDir.h"
#include "tests/source/cutscenes/VideoClock.h"
#include "tests/source/rhythm/MainHarness.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ScopedEnvironment.h"
#include "video/WebmEvent.h"
#include "video/WebmPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The story route's cut-scene and dialogue over the generated default pack: the program root
// primes its video player from the pack's start-up video, the opening cut-scene plays, and the
// dialogue box of the week's songs builds from the pack's bubble, portraits, lines and voices.
namespace {

using game::DialogueBox;
using game::GlobalVideo;
using game::PlayState;
using game::VideoState;
using platform::Assets;
using video::WebmPlayer;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
namespace fs = std::filesystem;
namespace key = vudizi::input;

using gametest::fakeMs;
using gametest::fakeTimer;
// Swallows trace lines so that they do not mix with the test output.
void quietStory(std::string_view, const vudizi::SourceLocation&) {}

class AssetPackStoryTest : public testing::Test {
protected:
    // The harness comes last because building it starts the program root, which primes the video
    // player: the save folder, the clock and the pack's libraries have to be in place by then.
    void SetUp() override {
        environment.set("XDG_DATA_HOME", dataHome.path().string());
        platform::SharedObject::discardAll();
        vudizi::setTraceFunction(&quietStory);
        WebmPlayer::staticInit();
        WebmPlayer::timer = &fakeTimer;
        fakeMs = 1000;
        Assets::reset();
        Assets::setRoot(VZ_ASSET_PACK_DIR);
        // Each manifest's file name without its extension is the library name, so a manifest
        // called default.json loads "default". A library added to the pack needs no change here.
        for (const auto& entry : fs::directory_iterator(fs::path(VZ_ASSET_PACK_DIR) / "manifest"))
            (void)Assets::loadLibrary(entry.path().stem().string());
        PlayState::staticInit();
        harness = std::make_unique<gametest::MainHarness>();
    }
    // Takes things down from the users to what they use: pending timers and tweens first, so none
    // fires on a destroyed object, then the boxes and the video handler, then the program root,
    // and the statics and environment after it.
    void TearDown() override {
        if (vudizi::util::VzTimer::globalManager) vudizi::util::VzTimer::globalManager->clear();
        if (vudizi::tweens::VzTween::globalManager) vudizi::tweens::VzTween::globalManager->clear();
        for (const auto& box : boxes) {
            // The music is destroyed separately and before its box, while the box's reference to
            // it can still be followed.
            if (box->music) box->music->destroy();
            box->destroy();
        }
        if (auto handler = GlobalVideo::getWebm()) handler->destroy();
        harness.reset();
        PlayState::staticInit();
        WebmPlayer::staticInit();
        Assets::reset();
        vudizi::setTraceFunction(nullptr);
        platform::SharedObject::discardAll();
        environment.restore();
    }

    // Runs whole game frames. The simulated clock does not move with them; a test that needs video
    // time to pass changes fakeMs itself.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) harness->main->game->step();
    }
    // One frame sees the key down and the next sees it up, so that two calls in a row count as two
    // presses rather than one long hold.
    void press(int32_t code) {
        VzG::keys->updateKeyStates(code, true);
        step();
        VzG::keys->updateKeyStates(code, false);
        step();
    }
    // A switch is first requested and then carried out by a later step, so a state counts as
    // reached in either phase.
    [[nodiscard]] bool leftFor(const Ref<vudizi::VzState>& state) const {
        return harness->main->game->_requestedState == state || harness->main->game->_state == state;
    }
    static std::string playing(const Ref<VzSprite>& sprite) {
        const auto& anim = sprite->animation->get_curAnim();
        return anim && anim->name ? *anim->name : "";
    }
    // A missing animation gives 0, so a check for a minimum frame count fails with a message
    // instead of following a null reference.
    static std::size_t framesOf(const Ref<VzSprite>& sprite, const std::string& name) {
        const auto anim = sprite->animation->getByName(name);
        return anim ? anim->frames->size() : 0;
    }

    // The song and story mode are set before the box is constructed. The box joins the current
    // state, so that stepping the game updates it, and is also kept for TearDown to destroy.
    Ref<DialogueBox> open(const std::string& title, const std::vector<std::string>& lines) {
        PlayState::SONG = make<game::Song>(title, std::vector<Ref<game::Section>>{}, 100.0);
        PlayState::isStoryMode = true;
        auto box = make<DialogueBox>(false, lines);
        box->finishThing = [this] { ++finished; };
        harness->main->game->_state->add(box);
        boxes.push_back(box);
        return box;
    }

    vztest::TempDir dataHome;
    vztest::ScopedEnvironment environment;
    std::unique_ptr<gametest::MainHarness> harness;
    std::vector<Ref<DialogueBox>> boxes;
    // Adds up over all boxes of a test, so a caller compares it with the value from before its own
    // box.
    int finished = 0;
};

TEST_F(AssetPackStoryTest, TheOpeningCutSceneOfThePackPlaysItsFramesWithItsSoundAndThenGoesOn) {
    ASSERT_TRUE(GlobalVideo::isWebm) << "the pack's start-up video primes the player";
    VzG::sound->playMusic(game::Paths::music("freakyMenu"), 0.6);
    const Ref<vudizi::VzState> next = make<vudizi::VzState>();
    const auto state = make<VideoState>(std::string(game::StoryMenuState::OPENING_VIDEO), next);
    VzG::switchState(state);
    step();
    ASSERT_EQ(harness->main->game->_state, state);
    const WebmPlayer& player = *GlobalVideo::getWebm()->webm;
    ASSERT_TRUE(player.playing) << "the cut-scene is not skipped";
    ASSERT_TRUE(player.bitmapData);
    EXPECT_EQ(player.bitmapData->width(), 320);
    EXPECT_EQ(player.bitmapData->height(), 180);
    EXPECT_EQ(state->videoFrames, 72);
    ASSERT_TRUE(state->useSound);
    EXPECT_TRUE(player.get_visible());

    int32_t shown = 0;
    double soundAtHalf = -1;
    // The 200 rounds are only a guard against a video that never ends: at 42 ms each they cover
    // 8400 ms, while 72 rounds, one for each frame, take 3024 ms.
    for (int i = 0; i < 200 && !leftFor(next); ++i) {
        fakeMs += 42;
        platform::Event e(platform::Event::ENTER_FRAME);
        GlobalVideo::getWebm()->webm->dispatchEvent(e);
        // Keeps the highest count seen, so a count that drops back when playback ends does not
        // hide the frames already shown.
        shown = std::max(shown, player.renderedCount);
        step();
        // Frame 36 of 72 is the middle of the picture, so the sound should be near half its length
        // there. If that count is never seen, the value stays at -1.
        if (player.renderedCount == 36) soundAtHalf = state->vidSound->get_time();
    }
    EXPECT_EQ(shown, 72) << "every frame of the video was shown";
    EXPECT_NEAR(soundAtHalf, state->vidSound->get_length() / 2, 150)
        << "the sound keeps step with the picture";
    EXPECT_TRUE(leftFor(next)) << "the end of the video leaves for the next screen";
    EXPECT_DOUBLE_EQ(VzG::sound->music->get_volume(), 0.6);

    // The handler and its player hold each other through the player's listeners: resetting
    // the statics (as the program does at exit) must break that ring, or both leak.
    const Ref<game::WebmHandler> handler = GlobalVideo::getWebm();
    // These two references keep the handler and the player alive past the reset, so that both can
    // still be examined.
    const Ref<WebmPlayer> held = handler->webm;
    const int32_t before = handler->refCount();
    GlobalVideo::staticInit();
    EXPECT_FALSE(held->hasEventListener(video::WebmEvent::PLAY));
    // Letting go of the static reference alone would lower the count by one. The test asks for
    // more: from 5, say, it must fall to 3 or less, which the listeners' references have to
    // account for.
    EXPECT_LT(handler->refCount(), before - 1) << "the player's listeners let go of the handler";
}

// Every portrait a line shows stands whole on the screen in every drawing of its animation: a
// head or horns past the screen's edge would be cut off there.
TEST_F(AssetPackStoryTest, TheWeeksDialoguesBuildFromThePacksArtAndSpeakEveryLineWithWholePortraits) {
    struct Case {
        const char* title;
        const char* file;
    };
    for (const Case c :
         {Case{"Opening Act", "opening-act/dialogue"}, Case{"Opening Act", "opening-act/endDialogue"},
          Case{"Everfixed", "everfixed/dialogue"}}) {
        SCOPED_TRACE(c.file);
        // A screen of its own: the title screen under the harness would move on by itself.
        VzG::switchState(make<vudizi::VzState>());
        // The switch takes effect in this step; the box opened below is added to whichever state
        // is current.
        step();
        const std::vector<std::string> lines = game::CoolUtil::coolTextFile(game::Paths::txt(c.file));
        ASSERT_FALSE(lines.empty());
        const int finishedBefore = finished;
        const auto box = open(c.title, lines);
        ASSERT_TRUE(box->music);
        EXPECT_GT(box->music->get_length(), 0) << "the cut-scene music";
        ASSERT_GT(box->box->numFrames, 0);
        for (const char* name : {"normalOpen", "loudOpen"}) EXPECT_GE(framesOf(box->box, name), 2u) << name;
        for (const char* name : {"normal", "loud"}) EXPECT_EQ(framesOf(box->box, name), 1u) << name;
        const std::vector<Ref<VzSprite>> portraits = {box->portraitLeft,   box->portraitRight,
                                                      box->gfPortrait,     box->bfPortrait,
                                                      box->vexlinPortrait, box->vexlindifPortrait};
        for (const auto& portrait : portraits) {
            ASSERT_TRUE(portrait);
            EXPECT_GT(portrait->numFrames, 0);
        }

        // Waits for the opening to finish, for at most 240 frames, so a bubble that never opens
        // fails the check below instead of hanging the test.
        for (int i = 0; i < 240 && !box->dialogueStarted; ++i) step();
        ASSERT_TRUE(box->dialogueStarted) << "the bubble opens";
        // Each portrait's animation is looked at once.
        std::set<std::pair<const VzSprite*, std::string>> looked;
        // The first line is already showing when the loop starts, so each round checks a line and
        // then presses ENTER to leave it. With three lines, the third press is the one that begins
        // the ending.
        for (std::size_t line = 0; line < lines.size(); ++line) {
            SCOPED_TRACE(lines[line]);
            ASSERT_TRUE(box->dialogueSound->sound()) << "the line's voice";
            EXPECT_GT(box->dialogueSound->get_length(), 100);
            int visible = 0;
            // A code whose portrait lacks the pose (the opening song's "woah") keeps its frame.
            for (const auto& portrait : portraits)
                if (portrait->visible) {
                    ++visible;
                    const std::pair key{portrait.get(), playing(portrait)};
                    // The same portrait in the same animation would give the same result on a
                    // later line, so its ink is measured only the first time.
                    if (!looked.contains(key)) {
                        looked.insert(key);
                        vztest::expectOnScreen(vztest::inkOnScreen(*portrait),
                                               "the portrait's ink in " + key.second);
                    }
                    if (!playing(portrait).empty()) {
                        EXPECT_GE(framesOf(portrait, playing(portrait)), 2u) << "a shown portrait moves";
                    }
                }
            EXPECT_GE(visible, 1);
            press(key::VzKey::ENTER);
        }
        EXPECT_TRUE(box->isEnding);
        // Gives the closing time to run out. The count must then be exactly one higher, so a
        // finish callback that runs twice fails as well as one that never runs.
        step(200);
        EXPECT_EQ(finished, finishedBefore + 1);
    }
}

} // namespace
