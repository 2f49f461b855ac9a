/*
 * Presses options-menu rows one at a time, without opening the options menu, and checks what a
 * press leaves behind. An option reads its state from the bound save slot or from a program
 * static, changes it on press, left or right, and rebuilds its row text. The tests therefore write
 * a save field first, act on the option, then read back the field, the row and the effect on the
 * program root, the stage or the conductor. The save, the refresh-rate source, the watermark flag
 * and the conductor timings are shared state outside the options, so a test sets what it depends
 * on before it acts.
 */
#include "source/menus/Options.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/Error.h"
#include "platform/display/FPS.h"
#include "platform/display/Stage.h"
#include "source/menus/GameplayCustomizeState.h"
#include "source/menus/KeyBindMenu.h"
#include "source/menus/LoadReplayState.h"
#include "source/menus/OptionsMenu.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Main.h"
#include "tests/source/menus/FrontEndFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

namespace {

// The options over the title screen's bound save slot, with the program root whose counter and
// stage frame rate the options drive.
class OptionsTest : public gametest::FrontEndTest {
protected:
    // Steps at most ten frames to reach the title screen. The save must be a record because set,
    // get and unset go straight into it; a failed ASSERT here keeps the test body from running.
    // The reset at the end starts the test without a refresh-rate source left by an earlier one.
    void SetUp() override {
        FrontEndTest::SetUp();
        start();
        for (int i = 0; i < 10 && !title(); ++i) step();
        ASSERT_TRUE(title());
        ASSERT_TRUE(VzG::save && VzG::save->data.isRecord());
        game::FPSCapOption::staticInit();
    }
    // The statics outlive the fixture object, so they are reset here, before the base fixture
    // takes the game down.
    void TearDown() override {
        game::FPSCapOption::staticInit();
        game::OptionsMenu::staticInit();
        FrontEndTest::TearDown();
    }
    // Writes the field behind the option's back. An option that already exists is not told, so its
    // row text stays as it was until it rebuilds it.
    static void set(std::string_view field, Dynamic value) { VzG::save->data.getRecord()->set(field, value); }
    // Hands out a reference into the save; the tests call it again after a press instead of
    // holding on to the result.
    static const Dynamic& get(std::string_view field) { return VzG::save->data[field]; }
    static void unset(std::string_view field) { VzG::save->data.getRecord()->remove(field); }
    game::Main& main() const { return *harness->main; }
    double stageRate() const { return main().get_stage()->get_frameRate(); }
    // The lambda keeps its own copy of the rate, since it is called long after this function
    // returns. It stays installed until staticInit or the next displayAt.
    static void displayAt(int32_t hz) {
        game::FPSCapOption::refreshRateSource = [hz] { return hz; };
    }
    // Turns an expected failure into a comparable string. Exceptions of other types pass through
    // and fail the test, and a call that returns normally yields a text that cannot be mistaken
    // for "stub!".
    static std::string stubMessage(const std::function<void()>& call) {
        try {
            call();
        } catch (const vudizi::Error& e) {
            return e.what();
        }
        return "no failure";
    }
};

// One on/off option with its save field and both row texts. It holds a factory, not an option,
// because the row text is fixed at construction and the field has to be cleared before that.
struct Toggle {
    const char* name;
    std::function<Ref<game::Option>()> make;
    const char* field;
    const char* off;
    const char* on;
};

TEST_F(OptionsTest, TogglesFlipTheirFieldAndTheirRow) {
    // Carries the option type in through an empty tag value, so one lambda can produce the factory
    // for every row of the table.
    const auto with = [](auto tag) {
        using T = typename decltype(tag)::type;
        return [] { return Ref<game::Option>(make<T>(std::string("help"))); };
    };
    const Toggle toggles[] = {
        {"AccuracyOption", with(std::type_identity<game::AccuracyOption>{}), "accuracyDisplay",
         "Accuracy off", "Accuracy on"},
        {"FPSOption", with(std::type_identity<game::FPSOption>{}), "fps", "FPS Counter off",
         "FPS Counter on"},
        {"GhostTapOption", with(std::type_identity<game::GhostTapOption>{}), "ghost", "No Ghost Tapping",
         "Ghost Tapping"},
        {"CpuStrums", with(std::type_identity<game::CpuStrums>{}), "cpuStrums", "CPU Strums stay static",
         "Light CPU Strums"},
        {"DistractionsAndEffectsOption", with(std::type_identity<game::DistractionsAndEffectsOption>{}),
         "distractions", "Distractions off", "Distractions on"},
        {"DownscrollOption", with(std::type_identity<game::DownscrollOption>{}), "downscroll", "Upscroll",
         "Downscroll"},
        {"FlashingLightsOption", with(std::type_identity<game::FlashingLightsOption>{}), "flashing",
         "Flashing Lights off", "Flashing Lights on"},
        {"SongPositionOption", with(std::type_identity<game::SongPositionOption>{}), "songPosition",
         "Song Position off", "Song Position on"},
        {"NPSDisplayOption", with(std::type_identity<game::NPSDisplayOption>{}), "npsDisplay",
         "NPS Display off", "NPS Display on"},
        {"ResetButtonOption", with(std::type_identity<game::ResetButtonOption>{}), "resetButton",
         "Reset Button off", "Reset Button on"},
        {"RainbowFPSOption", with(std::type_identity<game::RainbowFPSOption>{}), "fpsRain", "FPS Rainbow off",
         "FPS Rainbow on"},
        {"BotPlay", with(std::type_identity<game::BotPlay>{}), "botplay", "BotPlay off", "BotPlay on"},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.name);
        // A missing field reads as false, so the first press stores true.
        unset(t.field);
        const Ref<game::Option> option = t.make();
        EXPECT_EQ(option->getDisplay(), t.off) << "the row text comes from the subclass at construction";
        EXPECT_EQ(option->getDescription(), "help");
        EXPECT_FALSE(option->getAccept());
        EXPECT_TRUE(option->press());
        // The value and its type are checked separately: the field has to hold a real boolean, not
        // just something that compares equal to true.
        EXPECT_EQ(get(t.field), Dynamic(true));
        EXPECT_TRUE(get(t.field).isBool());
        // Nothing calls updateDisplay here, so press itself has to refresh the row.
        EXPECT_EQ(option->getDisplay(), t.on);
        EXPECT_TRUE(option->press());
        EXPECT_EQ(get(t.field), Dynamic(false));
        EXPECT_EQ(option->getDisplay(), t.off);
        // A toggle has no value text and no left or right step. These calls end in the base class
        // failure, which fits getAccept answering false above.
        EXPECT_EQ(stubMessage([&] { (void)option->getValue(); }), "stub!");
        EXPECT_EQ(stubMessage([&] { option->left(); }), "stub!");
        EXPECT_EQ(stubMessage([&] { option->right(); }), "stub!");
    }
}

TEST_F(OptionsTest, TogglesActOnTheProgramRoot) {
    set("fps", false);
    // The field was set to false first, so the first press is known to switch the counter on and
    // the second to hide it.
    auto fps = make<game::FPSOption>(std::string());
    fps->press();
    EXPECT_TRUE(main().fpsCounter->get_visible());
    fps->press();
    EXPECT_FALSE(main().fpsCounter->get_visible());

    // Green first, so that the white found after the press must come from the press. The mask
    // drops the alpha byte and compares red, green and blue alone.
    main().changeFPSColor(0xFF00FF00u);
    make<game::RainbowFPSOption>(std::string())->press();
    EXPECT_EQ(main().fpsCounter->get_textColor() & 0xFFFFFFu, 0xFFFFFFu);

    set("botplay", false);
    // Drops earlier trace output so that the counts cover just the two presses below.
    traced().clear();
    auto bot = make<game::BotPlay>(std::string());
    bot->press();
    bot->press();
    EXPECT_EQ(countTraced("BotPlay : true"), 1);
    EXPECT_EQ(countTraced("BotPlay : false"), 1);
}

TEST_F(OptionsTest, WatermarksFollowTheFlagNotTheSave) {
    // The flag and the save field start out contradicting each other, which shows which one the
    // option follows. With the flag true and the save false the row says on, and the press turns
    // the flag to false and stores that. A press that flipped the save field would have stored
    // true.
    game::Main::watermarks = true;
    set("watermark", false);
    auto option = make<game::WatermarkOption>(std::string());
    EXPECT_EQ(option->getDisplay(), "Watermarks on");
    EXPECT_TRUE(option->press());
    EXPECT_FALSE(game::Main::watermarks);
    EXPECT_EQ(get("watermark"), Dynamic(false));
    EXPECT_EQ(option->getDisplay(), "Watermarks off");
    set("watermark", true);
    // The save now says true while the flag is still false; rebuilding the row must keep following
    // the flag.
    EXPECT_EQ(option->updateDisplay(), "Watermarks off");
    option->press();
    EXPECT_TRUE(game::Main::watermarks);
    EXPECT_EQ(get("watermark"), Dynamic(true));
}

TEST_F(OptionsTest, AccuracyModeCyclesBetweenOneAndZero) {
    // A stored 1 becomes 0, and the other stored values here, a stray 2 and null included, become
    // 1. The row reads Accurate for 0 and Complex for the rest, so starting from 2 the text is the
    // same before and after although the stored number changes.
    const struct {
        Dynamic stored, next;
        const char *before, *after;
    } cases[] = {
        {int32_t(1), int32_t(0), "Accuracy Mode: Complex", "Accuracy Mode: Accurate"},
        {int32_t(0), int32_t(1), "Accuracy Mode: Accurate", "Accuracy Mode: Complex"},
        {int32_t(2), int32_t(1), "Accuracy Mode: Complex", "Accuracy Mode: Complex"},
        {nullptr, int32_t(1), "Accuracy Mode: Complex", "Accuracy Mode: Complex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString());
        set("accuracyMod", c.stored);
        auto option = make<game::AccuracyDOption>(std::string());
        EXPECT_EQ(option->getDisplay(), c.before);
        EXPECT_TRUE(option->press());
        EXPECT_EQ(get("accuracyMod"), c.next);
        EXPECT_TRUE(get("accuracyMod").isInt());
        EXPECT_EQ(option->getDisplay(), c.after);
    }
}

TEST_F(OptionsTest, ValueOptionsKeepTheirRowAndAcceptValues) {
    // The last column is what press returns: false for the first two rows and true for Safe
    // Frames, though none of them changes anything on Enter.
    const struct {
        Ref<game::Option> option;
        const char* row;
        bool pressResult;
    } cases[] = {
        {make<game::ScrollSpeedOption>(std::string("speed help")), "Scroll Speed", false},
        {make<game::FPSCapOption>(std::string("speed help")), "FPS Cap", false},
        {make<game::Judgement>(std::string("speed help")), "Safe Frames", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_TRUE(c.option->getAccept());
        EXPECT_EQ(c.option->getDescription(), "speed help");
        EXPECT_EQ(c.option->getDisplay(), c.row);
        // Read before the press, because the text depends on the current save and conductor state
        // and is compared with itself afterwards.
        const std::string value = c.option->getValue();
        EXPECT_EQ(c.option->press(), c.pressResult);
        EXPECT_EQ(c.option->getValue(), value) << "Enter changes nothing";
        EXPECT_EQ(c.option->getDisplay(), c.row);
    }
}

TEST_F(OptionsTest, ScrollSpeedStoresRawSumsWithinOneToFour) {
    auto speed = make<game::ScrollSpeedOption>(std::string());
    set("scrollSpeed", int32_t(1));
    EXPECT_EQ(speed->getValue(), "Current Scroll Speed: 1");
    // 1 - 0.1 would be 0.9, below the lower bound, so the stored speed stays 1.
    speed->left();
    EXPECT_DOUBLE_EQ(get("scrollSpeed").asFloat(), 1);
    // Repeats the option's own additions. In doubles 1 + 0.1 + 0.1 gives 1.2000000000000002, so
    // the exact comparisons below can tell the raw sum from a literal 1.2, which a tolerant
    // comparison could not. The row text rounds it back to 1.2.
    double sum = 1;
    for (int i = 0; i < 2; ++i) {
        speed->right();
        sum += 0.1;
    }
    EXPECT_EQ(get("scrollSpeed").asFloat(), sum) << "the raw sum, not a rounded value";
    EXPECT_NE(get("scrollSpeed").asFloat(), 1.2);
    EXPECT_EQ(speed->getValue(), "Current Scroll Speed: 1.2");
    // Eight more steps of 0.1 take 1.2 to 2, and the text drops the fraction and any rounding
    // error.
    for (int i = 0; i < 8; ++i) speed->right();
    EXPECT_EQ(speed->getValue(), "Current Scroll Speed: 2");

    set("scrollSpeed", 1.5);
    EXPECT_EQ(speed->getValue(), "Current Scroll Speed: 1.5");
    set("scrollSpeed", int32_t(4));
    // A press at the upper bound still returns true; the stored 4 is what shows that the step was
    // held back.
    EXPECT_TRUE(speed->right());
    EXPECT_DOUBLE_EQ(get("scrollSpeed").asFloat(), 4);
    // A missing speed counts as 0, so either key stores 1.
    for (const bool up : {false, true}) {
        unset("scrollSpeed");
        // From 0 the keys would give 0.1 and -0.1, both below the lower bound of 1.
        up ? speed->right() : speed->left();
        EXPECT_DOUBLE_EQ(get("scrollSpeed").asFloat(), 1) << up;
    }
}

TEST_F(OptionsTest, FrameRateCapStepsAndAppliesTheCap) {
    // Left takes 10 off, and from 50 it jumps to the refresh rate. Right adds 10 while the cap is
    // below 290 and gives 290 from there on. The test is on the cap before the step, so 284 still
    // goes to 294, and the next press right brings 294 back to 290.
    const struct {
        int32_t display;
        double start;
        const char* keys; // L or R per press
        // Holds the expected cap after the key at the same index, so it needs as many entries as
        // keys has letters.
        std::vector<double> caps;
    } runs[] = {
        {60, 120, "LLLLLLLL", {110, 100, 90, 80, 70, 60, 50, 60}},
        {144, 120, "LLLLLLLL", {110, 100, 90, 80, 70, 60, 50, 144}},
        {60, 280, "RR", {290, 290}},
        {60, 300, "R", {290}},
        {60, 300, "L", {290}},
        {144,
         144,
         "RRRRRRRRRRRRRRR",
         {154, 164, 174, 184, 194, 204, 214, 224, 234, 244, 254, 264, 274, 284, 294}},
        {144, 294, "R", {290}},
        // A display that reports no rate counts as 60 Hz: the cap never drops to 0.
        {0, 50, "L", {60}},
        {-1, 50, "L", {60}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(std::to_string(run.display) + " Hz from " + std::to_string(run.start) + " " + run.keys);
        displayAt(run.display);
        set("fpsCap", run.start);
        // One option serves the whole run. The cap travels from press to press through the save,
        // so each expected value builds on the one before.
        auto cap = make<game::FPSCapOption>(std::string());
        for (std::size_t i = 0; run.keys[i]; ++i) {
            EXPECT_TRUE(run.keys[i] == 'L' ? cap->left() : cap->right());
            EXPECT_DOUBLE_EQ(get("fpsCap").asFloat(), run.caps[i]) << i;
            EXPECT_DOUBLE_EQ(stageRate(), run.caps[i]) << "applied to the stage";
        }
    }
    set("fpsCap", int32_t(120));
    // 120 - 10 is 110, far from both ends, so the refresh rate plays no part. The runs above start
    // from doubles; this one starts from an integer and must not turn into a float.
    make<game::FPSCapOption>(std::string())->left();
    EXPECT_TRUE(get("fpsCap").isInt()) << "a whole cap stays a whole number";
}

TEST_F(OptionsTest, FrameRateCapNamesTheRefreshRate) {
    displayAt(144);
    // Made once and kept while the display changes below: getValue asks for the refresh rate when
    // it is called, and adds the suffix when the cap equals it.
    auto cap = make<game::FPSCapOption>(std::string());
    set("fpsCap", int32_t(144));
    EXPECT_EQ(cap->getValue(), "Current FPS Cap: 144Hz (Refresh Rate)");
    set("fpsCap", int32_t(140));
    EXPECT_EQ(cap->getValue(), "Current FPS Cap: 140");
    // A rate of 0 counts as 60, so a cap of 60 is named as the refresh rate.
    displayAt(0);
    set("fpsCap", int32_t(60));
    EXPECT_EQ(cap->getValue(), "Current FPS Cap: 60Hz (Refresh Rate)");
    game::FPSCapOption::staticInit();
    EXPECT_EQ(game::FPSCapOption::refreshRate(), 60) << "no window: counts as 60";
}

TEST_F(OptionsTest, SafeFramesStepWithinOneToTwenty) {
    set("frames", int32_t(10));
    // The conductor keeps its own copy of the frame count, so it has to be recalculated after the
    // save field is written directly.
    game::Conductor::recalculateTimings();
    auto judgement = make<game::Judgement>(std::string());
    // Ten frames at 60 a second last 166.67 ms, shown as 166. At that total the four windows have
    // their unscaled sizes.
    EXPECT_EQ(judgement->getValue(),
              "Safe Frames: 10 - SIK: 45ms GD: 90ms BD: 135ms SHT: 155ms TOTAL: 166ms");

    // The step updates the save and the conductor together, with no extra recalculation by the
    // caller. Nine frames at 60 a second are 150 ms.
    EXPECT_TRUE(judgement->left());
    EXPECT_EQ(get("frames"), Dynamic(int32_t(9)));
    EXPECT_EQ(game::Conductor::safeFrames, 9);
    EXPECT_DOUBLE_EQ(game::Conductor::safeZoneOffset, 150);
    // 150 / 166 of each factor, halves rounded up.
    EXPECT_EQ(judgement->getValue(), "Safe Frames: 9 - SIK: 41ms GD: 81ms BD: 122ms SHT: 140ms TOTAL: 150ms");

    // At 1 a step down and at 20 a step up are refused: the call returns false and writes nothing.
    const struct {
        int32_t frames;
        bool up;
    } bounds[] = {{1, false}, {20, true}};
    for (const auto& b : bounds) {
        set("frames", b.frames);
        // The conductor takes over the frame count here, before the field is replaced by a string.
        // The string shows that the limit is judged by the conductor's count and that a refused
        // step leaves the save alone.
        game::Conductor::recalculateTimings();
        set("frames", "untouched");
        EXPECT_FALSE(b.up ? judgement->right() : judgement->left());
        EXPECT_EQ(get("frames"), Dynamic("untouched"));
        EXPECT_EQ(game::Conductor::safeFrames, b.frames);
    }
    set("frames", int32_t(19));
    game::Conductor::recalculateTimings();
    // From 19 the step up is accepted, so 20 itself can be reached.
    EXPECT_TRUE(judgement->right());
    EXPECT_EQ(game::Conductor::safeFrames, 20);
    EXPECT_EQ(get("frames"), Dynamic(int32_t(20)));
}

TEST_F(OptionsTest, ScreenOptionsOpenTheirScreens) {
    auto keys = make<game::DFJKOption>(game::PlayerSettings::player1->controls);
    EXPECT_EQ(keys->getDisplay(), "Key Bindings");
    EXPECT_EQ(keys->getDescription(), "");
    EXPECT_EQ(keys->controls, game::PlayerSettings::player1->controls);
    EXPECT_FALSE(keys->press()) << "no options menu: nothing opens";

    const struct {
        Ref<game::Option> option;
        const char* row;
        // Evaluated after the switch, not when the table is built. The cast gives null while
        // another screen is current.
        std::function<bool()> arrived;
    } cases[] = {
        {make<game::CustomizeGameplay>(std::string("d")), "Customize Gameplay",
         [this] { return dynamic_cast<game::GameplayCustomizeState*>(state().get()) != nullptr; }},
        {make<game::ReplayOption>(std::string("d")), "Load replays",
         [this] { return dynamic_cast<game::LoadReplayState*>(state().get()) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(c.option->getDisplay(), c.row);
        traced().clear();
        // Returns false although the screen does change. The press merely requests the switch, and
        // the new screen becomes current during the step below.
        EXPECT_FALSE(c.option->press());
        EXPECT_EQ(countTraced("switch"), 1);
        step();
        EXPECT_TRUE(c.arrived());
        EXPECT_EQ(stubMessage([&] { (void)c.option->getValue(); }), "stub!");
    }
    EXPECT_EQ(make<game::OffsetMenu>(std::string())->getDisplay(), "Time your offset");
}

TEST_F(OptionsTest, TheBaseOperationsFail) {
    // The failure comes out of make itself, so a bare option cannot be created at all.
    EXPECT_EQ(stubMessage([] { (void)make<game::Option>(); }), "stub!") << "the base has no row text";
}

// The list may hold the same option twice. Starting from {a, b}, adding a gives {a, b, a}, and
// removing a takes out the front one and leaves {b, a}.
TEST_F(OptionsTest, CategoriesKeepTheirListInOrder) {
    auto a = make<game::GhostTapOption>(std::string());
    auto b = make<game::DownscrollOption>(std::string());
    EXPECT_EQ(make<game::OptionCategory>()->getName(), "New Category");
    auto category = make<game::OptionCategory>(std::string("Gameplay"), std::vector<Ref<game::Option>>{a, b});
    EXPECT_EQ(category->getName(), "Gameplay");
    category->addOption(a);
    category->removeOption(a);
    EXPECT_EQ(category->getOptions(), (std::vector<Ref<game::Option>>{b, a})) << "the first equal entry goes";
    // getOptions hands out the category's own list, so a caller that changes the result changes
    // the category.
    category->getOptions().clear();
    EXPECT_TRUE(category->_options.empty()) << "the list itself, not a copy";
}

} // namespace
