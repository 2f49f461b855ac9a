/*
 * Drives a VzTypeText by hand with chosen time steps and checks its typing, cursor, waiting,
 * erasing, skipping and sounds. The component goes from idle to typing and, with automatic erase,
 * on to waiting and erasing; start and erase set up a phase, and update then advances it by the
 * time it is given. Time left over after a character counts towards the next one, so delays and
 * steps are chosen to show on which update a character falls. The key and sound tests first put
 * their own objects into the global VzG.
 */
#include "engine/addons/text/VzTypeText.h"

#include "engine/addons/text/TypeSound.h"
#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "platform/display/SoundSystem.h"
#include "tests/engine/sprites/text/TextFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vudizi;
using vudizi::addons::text::TypeSound;
using vudizi::addons::text::VzTypeText;
using vudizi::system::VzSound;

namespace {

class TypeTextTest : public vztest::TextTest {
protected:
    // Sounds go first, while what the base fixture set up is still there, and clearing the list
    // drops the fixture's references to them.
    void TearDown() override {
        for (const auto& sound : made) sound->destroy();
        made.clear();
        vztest::TextTest::TearDown();
    }
    // The default width of 600 keeps the short targets on one line, so start leaves their spaces
    // alone; the line break test passes a narrower one.
    static Ref<VzTypeText> typer(const std::string& target, int width = 600) {
        return make<VzTypeText>(0, 0, width, target, 16);
    }
    // Runs frames updates of dt seconds each; the shown text after each.
    static std::vector<std::string> run(VzTypeText& t, int frames, double dt) {
        // Copies the text after each update, so a test can check the whole course of the typing
        // and not just its end.
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            t.update(dt);
            shown.push_back(t.text);
        }
        return shown;
    }
    // Each call makes a separate sound and notes it in made, so TearDown destroys it even when a
    // test stops early on an ASSERT or a skip.
    Ref<VzSound> clickSound() {
        made.push_back(make<VzSound>());
        made.back()->loadEmbedded(Ref<platform::Sound>(make<TypeSound>()));
        return made.back();
    }
    std::vector<Ref<VzSound>> made;
};

const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyz";

} // namespace

TEST_F(TypeTextTest, NothingShowsBeforeTypingStarts) {
    auto t = typer("hello");
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(t->get_finalText(), "hello");
    // Half a second of updates without a call to start must leave the component idle.
    run(*t, 5, 0.1);
    EXPECT_EQ(t->text, "");
}

TEST_F(TypeTextTest, TypingCadenceAtFixedSteps) {
    // shown is the elapsed time divided by the delay, rounded down and held to the 26 letters: 17
    // frames of 1/64 s are 0.265625 s, or 4.25 delays of 0.0625 s, so 4. Those two values are
    // exact in binary, so the fourth frame reaches the delay without rounding error.
    struct Case {
        double delay, dt;
        int frames;
        int shown;
    } cases[] = {
        {0.05, 0.2, 1, 4}, // one long frame adds four characters at once
        {0.05, 0.2, 3, 12},        {0.0625, 1.0 / 64, 3, 0},
        {0.0625, 1.0 / 64, 4, 1},                      // one character every fourth frame
        {0.0625, 1.0 / 64, 17, 4}, {0.05, 0.03, 3, 1}, // the remainder of 0.06 s carries over
        {0.05, 0.03, 4, 2},        {0.05, 1.0, 1, 20},
        {0.05, 5.0, 1, 26}, // never beyond the target
    };
    for (const auto& c : cases) {
        auto t = typer(kAlphabet);
        t->start(c.delay);
        run(*t, c.frames, c.dt);
        EXPECT_EQ(t->get_length(), c.shown) << c.delay << " x" << c.frames << " of " << c.dt;
        EXPECT_EQ(t->text, kAlphabet.substr(0, c.shown));
    }

    // At 60 frames per second a 0.05 s delay adds one character about every third frame.
    auto t = typer(kAlphabet);
    t->start(0.05);
    const auto shown = run(*t, 60, 1.0 / 60);
    // One second holds 20 delays, but neither 0.05 nor 1/60 is exact in binary, so the last
    // character may fall just outside the run.
    EXPECT_NEAR(double(t->get_length()), 20, 1);
    // The sizes are unsigned, so a text that became shorter would give a huge difference and fail
    // as well.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i].size() - shown[i - 1].size(), 1u);
}

TEST_F(TypeTextTest, ErasingKeepsOnlyTheRemainder) {
    auto t = typer("0123456789");
    // The typing delay is twice the erase delay: erasing at the typing rate would remove one
    // character in the first 0.04 s, not two.
    t->delay = 0.04;
    t->erase(0.02, true);
    EXPECT_EQ(t->text, "0123456789") << "a forced restart shows the whole target";
    run(*t, 1, 0.04);
    EXPECT_EQ(t->text, "01234567") << "two characters per 0.04 s";
    run(*t, 1, 0.05);
    EXPECT_EQ(t->text, "012345");
    EXPECT_NEAR(t->get_timer(), 0.01, 1e-9) << "each erase step keeps the remainder of eraseDelay";
    // The 0.01 s kept from the update before and this 0.01 s make up one erase delay of 0.02 s, so
    // exactly one more character goes.
    run(*t, 1, 0.01);
    EXPECT_EQ(t->text, "01234");
}

TEST_F(TypeTextTest, PrefixShowsFromTheFirstFrameAndIsNeverErased) {
    auto t = typer("abc");
    t->prefix = "> ";
    int erased = 0;
    t->start(0.05);
    // 0.01 s is too short for a character at a delay of 0.05 s, so the prefix must appear on its
    // own.
    EXPECT_EQ(run(*t, 1, 0.01), (std::vector<std::string>{"> "}));
    run(*t, 3, 0.05);
    EXPECT_EQ(t->text, "> abc");
    t->erase(0.05, false, std::nullopt, [&] { ++erased; });
    // Three characters need three updates; the two extra ones would reveal an eaten prefix or a
    // second callback.
    run(*t, 5, 0.05);
    EXPECT_EQ(t->text, "> ");
    EXPECT_EQ(erased, 1);
}

// A space at which the finished text wraps becomes a line break before typing starts, and the
// finished text looks the same.
TEST_F(TypeTextTest, LineBreakPrePass) {
    const std::string target = "aaaa bbbb cccc";
    auto probe = typer(target);
    int width = 0;
    // Where a line wraps depends on the font, so the width is searched for: the first one at which
    // all three words take two lines while the first two still fit on one.
    for (int w = 40; w < 600 && width == 0; w += 2) {
        probe->set_fieldWidth(w);
        probe->set_text("aaaa bbbb cccc");
        const int all = probe->textField->get_numLines();
        probe->set_text("aaaa bbbb");
        if (all == 2 && probe->textField->get_numLines() == 1) width = w;
    }
    ASSERT_GT(width, 0) << "no width wraps only the third word";
    auto t = typer(target, width);
    t->set_text(target);
    const int wrapped = t->textField->get_numLines();
    // Emptied again before start, because start keeps whatever text is shown and only rewrites the
    // target.
    t->set_text("");
    t->start(0.01);
    EXPECT_EQ(t->get_finalText(), "aaaa bbbb\ncccc");
    EXPECT_EQ(t->text, "") << "the shown text is kept";
    // One second at 0.01 s per character is far more than the 14 characters need, so a single
    // update shows them all.
    run(*t, 1, 1.0);
    EXPECT_EQ(t->text, "aaaa bbbb\ncccc");
    EXPECT_EQ(t->textField->get_numLines(), wrapped);

    // A text that fits keeps its spaces.
    auto wide = typer(target, 600);
    wide->start();
    EXPECT_EQ(wide->get_finalText(), target);
}

TEST_F(TypeTextTest, TypingCompletesOnlyWhenTheShownTextChanges) {
    auto t = typer("abc");
    int completed = 0;
    // The arguments after the delay are the forced restart, the automatic erase, the skip keys and
    // the callback for completed typing.
    t->start(0.05, false, false, std::nullopt, [&] { ++completed; });
    run(*t, 2, 0.05);
    EXPECT_EQ(completed, 0);
    run(*t, 1, 0.05);
    EXPECT_EQ(completed, 1) << "on the update that shows the last character";
    EXPECT_FALSE(t->get_typing());
    run(*t, 5, 0.05);
    EXPECT_EQ(completed, 1);

    // No prefix, an empty target and a forced restart: the shown text never changes.
    auto empty = typer("");
    int never = 0;
    empty->start(0.05, true, false, std::nullopt, [&] { ++never; });
    run(*empty, 10, 0.05);
    EXPECT_EQ(never, 0);
    // Completion is tied to an update that changes the text, so here typing stays on and the
    // callback stays silent.
    EXPECT_TRUE(empty->get_typing());
}

TEST_F(TypeTextTest, CursorBlinksInTheSecondHalfOfEachCycle) {
    auto t = typer("ab\ncd");
    t->showCursor = true;
    t->cursorCharacter = "#@";
    t->cursorBlinkSpeed = 1.0;
    t->start(0.5);
    t->paused = true; // the cursor blinks on while typing is frozen
    const auto shown = run(*t, 10, 0.125);
    // Entry i is the text after (i + 1) / 8 s. At 0.5 s the cursor is still hidden; it shows from
    // 0.625 s up to and including 1.125 s, and at 1.25 s the next hidden half has begun. Eighths
    // are exact in binary, so these borders do not shift.
    const std::vector<std::string> expected = {"", "", "", "", "#", "#", "#", "#", "#", ""};
    EXPECT_EQ(shown, expected) << "only the cursor's first character, in the second half of the cycle";

    // Just before a line break the cursor is never shown.
    t->paused = false;
    t->showCursor = false;
    // One second at a delay of 0.5 s types "ab", which leaves the line break as the next
    // character.
    run(*t, 1, 1.0);
    ASSERT_EQ(t->get_length(), 2);
    t->paused = true;
    t->showCursor = true;
    // Twelve steps are 1.5 s, longer than a full blink cycle, so a visible half is certain to be
    // covered.
    for (const auto& text : run(*t, 12, 0.125)) EXPECT_EQ(text, "ab");
}

TEST_F(TypeTextTest, SkipJumpsToTheEndOfEachPhase) {
    // Typing: the whole text shows at the next update, and typing completes.
    auto typing = typer("hello");
    int completed = 0;
    // With a delay of 1 s the 0.01 s update could not type anything by itself, so the text can
    // only come from skip.
    typing->start(1.0, false, false, std::nullopt, [&] { ++completed; });
    typing->skip();
    run(*typing, 1, 0.01);
    EXPECT_EQ(typing->text, "hello");
    EXPECT_EQ(completed, 1);

    // Waiting for the automatic erase: the text goes without the erase callback.
    auto waiting = typer("hi");
    // Shared by the two parts below: it must still be 0 after the skipped wait and becomes 1 only
    // through the skipped erase.
    int erased = 0;
    waiting->start(0.05, false, true);
    waiting->eraseCallback = [&] { ++erased; };
    run(*waiting, 2, 0.05);
    ASSERT_TRUE(waiting->get_waiting());
    waiting->skip();
    run(*waiting, 1, 0.01);
    EXPECT_EQ(waiting->text, "");
    EXPECT_FALSE(waiting->get_waiting());
    EXPECT_EQ(erased, 0) << "erasing never started";

    // Erasing: cleared at the next update, with the callback.
    auto erasing = typer("hello");
    // The forced restart puts the whole target on show first, which gives the erase something to
    // clear.
    erasing->erase(1.0, true, std::nullopt, [&] { ++erased; });
    erasing->skip();
    run(*erasing, 1, 0.01);
    EXPECT_EQ(erasing->text, "");
    EXPECT_EQ(erased, 1);
}

TEST_F(TypeTextTest, SkipKeysSkip) {
    // A new keyboard has no keys down, so only the updateKeyStates calls below can trigger the
    // skip.
    VzG::keys = make<input::VzKeyboard>();
    auto t = typer("hello");
    t->start(1.0, false, false, std::vector<int32_t>{input::VzKey::SPACE});
    run(*t, 1, 0.01);
    EXPECT_EQ(t->text, "");
    VzG::keys->updateKeyStates(input::VzKey::ENTER, true);
    run(*t, 1, 0.01);
    EXPECT_EQ(t->text, "") << "another key does nothing";
    VzG::keys->updateKeyStates(input::VzKey::SPACE, true);
    run(*t, 1, 0.01);
    EXPECT_EQ(t->text, "hello");
}

TEST_F(TypeTextTest, AutoEraseWaitsThenErases) {
    // With a 1 s wait, three updates bring it to 0.75 s and the fourth ends it; with no wait,
    // erasing starts on the very update that completes the typing.
    struct Case {
        double waitTime;
        int waitingUpdates; // updates of 0.25 s spent waiting
    } cases[] = {{1.0, 3}, {0.5, 1}, {0.0, 0}};
    for (const auto& c : cases) {
        auto t = typer("ab");
        t->waitTime = c.waitTime;
        int erased = 0;
        t->eraseCallback = [&] { ++erased; };
        t->start(0.05, false, true);
        run(*t, 2, 0.05);
        EXPECT_EQ(t->text, "ab");
        EXPECT_EQ(t->get_waiting(), c.waitTime > 0) << c.waitTime;
        EXPECT_EQ(t->get_erasing(), c.waitTime <= 0) << c.waitTime;
        for (int i = 0; i < c.waitingUpdates; ++i) {
            run(*t, 1, 0.25);
            EXPECT_TRUE(t->get_waiting()) << c.waitTime << " update " << i;
            EXPECT_EQ(t->text, "ab");
        }
        t->paused = true;
        // A whole second passes here, as long as the longest wait, so a wait that ran on while
        // paused would have ended.
        run(*t, 4, 0.25);
        EXPECT_EQ(t->get_waiting(), c.waitTime > 0) << "paused freezes the wait";
        t->paused = false;
        // The update that ends the wait starts erasing at once.
        run(*t, 1, 0.25);
        EXPECT_FALSE(t->get_waiting());
        EXPECT_EQ(t->text, "");
        EXPECT_EQ(erased, 1) << c.waitTime;
    }
}

TEST_F(TypeTextTest, PausedFreezesTyping) {
    auto t = typer("abcdef");
    t->start(0.05);
    run(*t, 1, 0.1);
    t->paused = true;
    run(*t, 5, 0.1);
    EXPECT_EQ(t->text, "ab");
    t->paused = false;
    // Each 0.1 s update types two characters. The 0.5 s spent paused is lost and not made up, or
    // the text would now be complete.
    run(*t, 1, 0.1);
    EXPECT_EQ(t->text, "abcd");
}

TEST_F(TypeTextTest, ResetTextAndMarkup) {
    auto t = typer("abc");
    t->start(0.05);
    // Leaves "ab" on show and typing under way, so the reset has both to clear.
    run(*t, 2, 0.05);
    t->resetText("xyz");
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(t->get_finalText(), "xyz");
    EXPECT_FALSE(t->get_typing());
    run(*t, 3, 0.05);
    EXPECT_EQ(t->text, "") << "reset leaves the text idle";

    auto format = make<vudizi::text::VzTextFormat>(0xFF00FF00);
    // The asterisks only mark the range to format and are taken out of the target; the text on
    // show stays as it was.
    t->applyMarkup("say *hi*", {make<vudizi::text::VzTextFormatMarkerPair>(format, "*")});
    EXPECT_EQ(t->get_finalText(), "say hi") << "the marked-up text becomes the target";
    EXPECT_EQ(t->text, "");
}

// Each step stops every sound and plays one picked by the engine's random generator.
TEST_F(TypeTextTest, TypingSoundIsPickedThroughTheEngineRandom) {
    VzG::sound = make<vudizi::system::frontEnds::SoundFrontEnd>();
    std::vector<Ref<VzSound>> sounds = {clickSound(), clickSound(), clickSound()};
    // A trial run: where no sound can play, the checks on get_playing would mean nothing, so the
    // test is skipped.
    sounds[0]->play();
    if (!sounds[0]->get_playing()) GTEST_SKIP() << "no audio device";
    sounds[0]->stop();

    // Both generators start from the same seed. They stay in step as long as a typed character
    // takes exactly one draw from the engine's generator; another draw in between would shift all
    // later picks.
    VzG::random->set_initialSeed(1234);
    auto twin = make<math::VzRandom>(1234);
    const std::vector<int> indices = {0, 1, 2};

    auto t = typer(kAlphabet);
    t->sounds = sounds;
    t->start(0.05);
    std::vector<int> picks;
    for (int step = 0; step < 8; ++step) {
        t->update(0.05);
        // Picks from a list as long as sounds, so the same draw gives the index of the sound that
        // the component chose.
        const int expected = *twin->getObject(indices);
        picks.push_back(expected);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sounds[i]->get_playing(), i == expected) << "step " << step << " sound " << i;
    }
    EXPECT_NE(std::count(picks.begin(), picks.end(), picks[0]), 8) << "picks vary";

    // With finishSounds nothing is stopped: sounds picked earlier go on playing.
    t->finishSounds = true;
    // A click lasts about 51 ms of real time, while these updates follow each other without
    // waiting, so earlier picks are still sounding. After 8 + 6 of 26 letters the typing is still
    // going on.
    for (int step = 0; step < 6; ++step) t->update(0.05);
    int playing = 0;
    for (const auto& s : sounds) playing += s->get_playing() ? 1 : 0;
    EXPECT_GE(playing, 2);

    // Completing the typing stops every sound.
    t->skip();
    t->update(0.01);
    ASSERT_FALSE(t->get_typing());
    for (const auto& s : sounds) EXPECT_FALSE(s->get_playing());
}

TEST_F(TypeTextTest, DefaultSoundIsTheBuiltInClick) {
    VzG::sound = make<vudizi::system::frontEnds::SoundFrontEnd>();
    auto t = typer("ab");
    t->useDefaultSound = true;
    EXPECT_FALSE(t->get_sound());
    t->start(0.05);
    ASSERT_TRUE(t->get_sound());
    // start made this sound, not clickSound, so it is noted here for TearDown to destroy.
    made.push_back(t->get_sound());
    // 2251 frames at 44100 per second are 51.04 ms; the tolerance also allows a length in whole
    // milliseconds.
    EXPECT_NEAR(t->get_sound()->get_length(), 2251 * 1000.0 / 44100, 0.5);

    auto click = make<TypeSound>();
    EXPECT_EQ(click->channels(), 1);
    EXPECT_EQ(click->sampleRate(), 44100);
    EXPECT_EQ(click->frames(), 2251u);
    EXPECT_STREQ(TypeSound::resourceName, "__ASSET__:sound_vudizi_addons_text_TypeSound");
}

TEST_F(TypeTextTest, TypingVariationRandomisesTheRestart) {
    auto t = typer(kAlphabet);
    // An amount of 3 is held to 1, so the timer restarts within 1 x 0.1 / 2 = 0.05 s of zero, on
    // either side.
    t->setTypingVariation(3.0);
    t->start(0.1);
    run(*t, 1, 0.1);
    EXPECT_LE(std::abs(t->get_timer()), 0.05 + 1e-12) << "within half of amount x delay, amount held to 1";
    t->setTypingVariation(0.2);
    for (int i = 0; i < 10; ++i) {
        // Even after the lowest restart, -0.05 s, an update of 0.2 s reaches the delay of 0.1 s,
        // so the timer is drawn anew each time; the bound is now 0.2 x 0.1 / 2 = 0.01 s.
        run(*t, 1, 0.2);
        EXPECT_LE(std::abs(t->get_timer()), 0.01 + 1e-12);
    }
}
