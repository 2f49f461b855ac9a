/*
 * Runs DialogueBox inside a real game loop on small generated atlases and voice files, and checks
 * how a list of "code:voice:text" lines becomes portraits, a bubble, typed text and sound. A test
 * opens a box with open(), which sets the song first, then moves time with step() and keys with
 * press(). Nothing happens on a key until the bubble has opened, so most tests call
 * stepUntilStarted() before pressing one. The fixture keeps each opened box until TearDown, which
 * stops its sounds and pending timers so that nothing carries over into the next test.
 */
#include "source/cutscenes/DialogueBox.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "kit/Trace.h"
#include "platform/display/SoundSystem.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Song.h"
#include "tests/source/play/StageArtFixture.h"
#include "tests/source/rhythm/AssetFolder.h"
#include "tests/source/rhythm/MainHarness.h"
#include "tests/support/OggTone.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using game::DialogueBox;
using game::PlayState;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
namespace key = vudizi::input;

namespace {

void quiet(std::string_view, const vudizi::SourceLocation&) {}

class DialogueBoxTest : public testing::Test {
protected:
    void SetUp() override {
        vudizi::setTraceFunction(&quiet);
        writeAtlas("vexlin/box", {{"Speech Bubble Normal Open", 3},
                                  {"speech bubble loud open", 3},
                                  {"speech bubble normal", 5},
                                  {"AHH speech bubble", 5}});
        writeAtlas("vexlin/portraits/vexlinspritedialogue", {{"smug", 2}, {"angry", 2}, {"meh", 2}});
        writeAtlas("vexlin/portraits/stunned", {{"stunned", 2}});
        // These are frame prefixes, not animation names: the tests read back "sarcasm" and
        // "worried" where the atlas says "Sarcasm" and "worried0".
        writeAtlas("vexlin/portraits/bf_sprite_dialogue",
                   {{"yes", 2}, {"excited", 2}, {"Sarcasm", 2}, {"shocked", 2}, {"worried0", 2}});
        writeAtlas("vexlin/portraits/gf_sprite_dialogue", {{"face1", 2}, {"face2", 2}});
        vztest::OggTone tone;
        tone.seconds = 0.2;
        const std::vector<uint8_t> ogg = tone.encode();
        for (const char* name : {"hey", "yell"}) {
            const auto path = assets.dir.path() / "assets/sounds/dialogue" / (std::string(name) + ".ogg");
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
        }
        assets.library("default");
        assets.library("shared");
        // The baseline for the leak check in TearDown, taken before any box exists.
        playingBefore = platform::SoundSystem::playingCount();
    }
    void TearDown() override {
        // Timers and tweens are cleared before the boxes are destroyed, so none can fire into a
        // destroyed box or call finishThing late.
        if (vudizi::util::VzTimer::globalManager) vudizi::util::VzTimer::globalManager->clear();
        if (vudizi::tweens::VzTween::globalManager) vudizi::tweens::VzTween::globalManager->clear();
        // The box leaves its voice to play out, and a channel still playing holds its sound
        // through its completion listener: a later test that closes the decoded sounds would
        // stop that channel without completing it and leave the pair unreachable.
        for (const auto& box : opened) {
            // Boxes for other songs have no music, hence the null checks.
            if (box->music) box->music->destroy();
            if (box->dialogueSound) box->dialogueSound->destroy();
            box->destroy();
        }
        // open() writes the static SONG and isStoryMode, so the statics are set up again for the
        // next test.
        PlayState::staticInit();
        vudizi::setTraceFunction(nullptr);
        // Not equal: a channel an earlier test left may complete meanwhile.
        EXPECT_LE(platform::SoundSystem::playingCount(), playingBefore) << "a sound was left playing";
    }

    // Each pair is a frame prefix and how many numbered frames it gets.
    void writeAtlas(const std::string& key, const std::vector<std::pair<std::string, int>>& prefixes) {
        gametest::StageArtAtlas atlas;
        for (const auto& [prefix, count] : prefixes) atlas.addNumbered(prefix, count);
        atlas.write(assets, key, "", game::table::AtlasKind::SPARROW);
    }

    Ref<DialogueBox> open(const std::vector<std::string>& lines, const std::string& title = "Opening Act") {
        // The song must be in place before the box is made: the constructor gets only a flag and
        // the lines, yet the title decides what the box builds.
        PlayState::SONG = make<game::Song>(title, std::vector<Ref<game::Section>>{}, 100.0);
        PlayState::isStoryMode = true;
        auto box = make<DialogueBox>(false, lines);
        // Set after construction, which is early enough even for a box that is already ending,
        // because the call comes only once the fade is over. The counter is shared by the boxes of
        // one test.
        box->finishThing = [this] { ++finished; };
        h.main->game->_state->add(box);
        // This reference keeps the box reachable for TearDown even after a test has killed it or
        // removed it from the state.
        opened.push_back(box);
        return box;
    }

    // The tests turn seconds into steps at 120 a second, so 1.2 s is 144 steps.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) h.main->game->step();
    }
    // One step with the key down and one with it up, so that the next press counts as new. A press
    // therefore costs two steps, which matters where a test counts time.
    void press(int32_t code) {
        VzG::keys->updateKeyStates(code, true);
        step();
        VzG::keys->updateKeyStates(code, false);
        step();
    }
    void stepUntilStarted(const DialogueBox& box) {
        // At most 240 steps, two seconds, so a bubble that never opens fails instead of looping
        // forever.
        for (int i = 0; i < 240 && !box.dialogueStarted; ++i) step();
        ASSERT_TRUE(box.dialogueStarted);
    }
    static std::string current(const Ref<VzSprite>& sprite) {
        // Gives an empty string when no animation is playing or it has no name, so a comparison
        // fails without a null being read.
        const auto& anim = sprite->animation->get_curAnim();
        return anim && anim->name ? *anim->name : "";
    }

    gametest::AssetFolder assets;
    gametest::MainHarness h;
    int finished = 0;
    int playingBefore = 0;
    std::vector<Ref<DialogueBox>> opened;
};

TEST_F(DialogueBoxTest, EachCodeShowsItsPortraitInItsBubbleAndHidesTheOthers) {
    struct Case {
        const char* code;
        // A pointer to member lets one loop check whichever portrait the code should show.
        Ref<VzSprite> DialogueBox::*portrait;
        const char* animation;
        bool loud;
        bool flipX;
    };
    const Case cases[] = {
        {"bf", &DialogueBox::bfPortrait, "shocked", true, false},
        {"bfexc", &DialogueBox::portraitRight, "excited", false, false},
        {"bfsar", &DialogueBox::portraitRight, "sarcasm", true, false},
        {"bfwor", &DialogueBox::bfPortrait, "worried", false, false},
        {"bfyes", &DialogueBox::portraitRight, "yes", false, false},
        {"gf", &DialogueBox::gfPortrait, "normal", false, false},
        {"gfdif", &DialogueBox::gfPortrait, "upset", false, false},
        {"vexlin", &DialogueBox::portraitLeft, "smug", false, true},
        {"vexlinlol", &DialogueBox::vexlinPortrait, "meh", false, true},
        {"vexlinrage", &DialogueBox::vexlindifPortrait, "angry", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto box = open({std::string(c.code) + ":hey:Hello"});
        stepUntilStarted(*box);
        const Ref<VzSprite>& shown = (*box).*(c.portrait);
        EXPECT_TRUE(shown->visible);
        EXPECT_EQ(current(shown), c.animation);
        EXPECT_EQ(box->box->flipX, c.flipX);
        // A loud bubble is drawn at 0.8 and moved to (-50, 263); a normal one keeps scale 1 at
        // (50, 350).
        EXPECT_EQ(box->box->scale->x, c.loud ? 0.8 : 1.0);
        EXPECT_EQ(box->box->x, c.loud ? -50 : 50);
        EXPECT_EQ(box->box->y, c.loud ? 263 : 350);
        int visible = 0;
        for (auto p :
             {&DialogueBox::portraitLeft, &DialogueBox::portraitRight, &DialogueBox::gfPortrait,
              &DialogueBox::bfPortrait, &DialogueBox::vexlinPortrait, &DialogueBox::vexlindifPortrait})
            visible += ((*box).*p)->visible ? 1 : 0;
        // Holds for the first line of a new box. Later lines can leave an earlier portrait up, as
        // the next test shows.
        EXPECT_EQ(visible, 1);
        // Taken out of the state so that the next case's keys and steps reach only its own box.
        box->kill();
        h.main->game->_state->remove(box);
    }
}

TEST_F(DialogueBoxTest, AFirstLineSplitsAtColonsTypesItsTextAndPlaysItsVoice) {
    auto box = open({"gf:hey:Hello", "bf:yell:Wait: what", "nobody:hey:Who", "bfexc:hey:A", "bf:hey:B"});
    step();
    EXPECT_FALSE(box->dialogueStarted) << "the bubble is still opening";
    press(key::VzKey::ENTER);
    EXPECT_EQ(box->dialogueList.size(), 5u) << "keys while the bubble opens do nothing";
    stepUntilStarted(*box);
    EXPECT_EQ(box->curCharacter, "gf");
    EXPECT_EQ(box->curAudio, "hey");
    EXPECT_EQ(box->curDialogue, "Hello");
    ASSERT_TRUE(box->dialogueSound->sound()) << "dialogue/hey is loaded and played";
    // Five letters at 0.04 s each take 0.2 s, or 24 steps; four more give some slack.
    step(int(0.04 * 5 * 120) + 4);
    EXPECT_EQ(box->swagDialogue->text, "Hello");
    // The shadow copy is allowed one more step to take over the finished text.
    step();
    EXPECT_EQ(box->dropText->text, "Hello");
    EXPECT_EQ(box->dropText->x - box->swagDialogue->x, 2);
    EXPECT_EQ(box->dropText->y - box->swagDialogue->y, 2);

    press(key::VzKey::A);
    EXPECT_EQ(box->curCharacter, "bf");
    EXPECT_EQ(box->curDialogue, "Wait") << "what follows a second colon is dropped";
    EXPECT_TRUE(box->bfPortrait->visible);
    EXPECT_FALSE(box->gfPortrait->visible);

    // The line "bf" left a loud bubble: scale 0.8 and no flip. If the unknown code fell back to a
    // normal bubble, the scale would become 1 and the check below would see it.
    const bool flip = box->box->flipX;
    const double scale = box->box->scale->x;
    press(key::VzKey::A);
    EXPECT_EQ(box->curCharacter, "nobody");
    EXPECT_TRUE(box->dialogueSound->sound()) << "an unknown code still speaks";
    EXPECT_TRUE(box->bfPortrait->visible) << "and changes no portrait, bubble or flip";
    EXPECT_EQ(box->box->flipX, flip);
    EXPECT_EQ(box->box->scale->x, scale);

    press(key::VzKey::A);
    EXPECT_TRUE(box->portraitRight->visible);
    EXPECT_FALSE(box->bfPortrait->visible) << "bfexc after bf hides bfPortrait";
    press(key::VzKey::A);
    EXPECT_TRUE(box->bfPortrait->visible);
    EXPECT_TRUE(box->portraitRight->visible) << "bf after bfexc leaves portraitRight shown";
}

TEST_F(DialogueBoxTest, OnlyThePortraitThatWasHiddenTurnsTheBubble) {
    auto box = open({"vexlinlol:hey:a", "bfwor:hey:b", "vexlinlol:hey:c"});
    stepUntilStarted(*box);
    EXPECT_TRUE(box->box->flipX);
    press(key::VzKey::A);
    EXPECT_FALSE(box->box->flipX);
    // Starts the third line from a known unflipped bubble, so a flip afterwards can come only from
    // that line.
    box->box->set_flipX(false);
    press(key::VzKey::A);
    EXPECT_TRUE(box->box->flipX) << "vexlinPortrait was hidden by bfwor, so the flip follows it";
}

TEST_F(DialogueBoxTest, TheLastLineEndsOnAKeyAndFinishesOnceAfterOnePointTwoSeconds) {
    auto box = open({"gf:hey:Only"});
    stepUntilStarted(*box);
    press(key::VzKey::ENTER);
    EXPECT_TRUE(box->isEnding);
    press(key::VzKey::ENTER);
    press(key::VzKey::SPACE);
    // 144 steps less 8 is 136. With the five steps the key presses took after the ending began,
    // that makes 141, just short of 1.2 s; the 12 steps that follow pass it.
    step(int(1.2 * 120) - 8);
    EXPECT_EQ(finished, 0);
    step(12);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(box->alive);
    // Two further seconds, to show that the extra presses above did not queue a second finish.
    step(240);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(box->box->alpha, 0, 1e-9);
}

TEST_F(DialogueBoxTest, SpaceSkipsTheRestAndLaterKeysChangeNothing) {
    auto box = open({"gf:hey:One", "bf:hey:Two", "gf:hey:Three"});
    stepUntilStarted(*box);
    press(key::VzKey::SPACE);
    EXPECT_TRUE(box->isEnding);
    // Skipping does not consume the lines: all three stay in the list and the first stays current.
    EXPECT_EQ(box->dialogueList.size(), 3u);
    press(key::VzKey::A);
    EXPECT_EQ(box->curDialogue, "One");
    // 150 steps are 1.25 s, just over the 1.2 s that the ending takes.
    step(150);
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogueBoxTest, EdgeFilesFadeOutOrStaySilent) {
    auto empty = open({});
    EXPECT_TRUE(empty->isEnding) << "a file without lines fades out at once";
    step(150);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(empty->dialogueStarted);

    // In turn: a code with no other fields, a code with two empty fields, and a voice field that
    // climbs out of the sound folder.
    auto odd = open({"gf", "bf::", "gf:../../secret:x"});
    stepUntilStarted(*odd);
    EXPECT_EQ(odd->curAudio, "");
    EXPECT_EQ(odd->curDialogue, "") << "missing fields are empty";
    EXPECT_FALSE(odd->dialogueSound->sound()) << "no sound name plays nothing";
    press(key::VzKey::A);
    EXPECT_FALSE(odd->dialogueSound->sound());
    press(key::VzKey::A);
    // The field is kept as written; only the sound is withheld.
    EXPECT_EQ(odd->curAudio, "../../secret");
    EXPECT_FALSE(odd->dialogueSound->sound()) << "a voice name is a plain id, never a path";
}

TEST_F(DialogueBoxTest, OtherSongsGetOnlyTheBackdropAndTheBackdropStopsAtSevenTenths) {
    auto other = open({"gf:hey:x"}, "Some Other Song");
    EXPECT_FALSE(other->portraitLeft);
    EXPECT_FALSE(other->swagDialogue);
    EXPECT_FALSE(other->music);
    // The single member is the backdrop; portraits, text and music are not made at all.
    EXPECT_EQ(other->get_members().size(), 1u);

    auto box = open({"woah:hey:x"}, "Everfixed");
    ASSERT_TRUE(box->music);
    // Five ticks of 0.23 s take 138 steps. The 30 extra go past step 165.6, where a sixth tick
    // would fall, so the check also shows that the fade has stopped.
    step(int(0.23 * 5 * 120) + 30);
    EXPECT_NEAR(box->bgFade->alpha, 0.7, 1e-9);
    stepUntilStarted(*box);
    // "woah" is no known code, so as a first line it leaves the portrait the box starts with, in
    // its starting animation.
    EXPECT_TRUE(box->portraitLeft->visible);
    EXPECT_EQ(current(box->portraitLeft), "damn");
}

} // namespace
