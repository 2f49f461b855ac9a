/*
 * Checks how the saved settings get their defaults at start-up and how they are read afterwards. A
 * test fills the slot through SaveSlot::set, runs VornEngineData::initSave and then looks at two
 * things: the slot's entries, and the values passed on to the stage, the Conductor and Main. The
 * slot is shared state, so tests that run several cases clear it between them. The typed getters
 * are also tried without initSave, since they have to cope with whatever the slot holds.
 */
#include "source/rhythm/VornEngineData.h"

#include "source/rhythm/Conductor.h"
#include "source/rhythm/Main.h"
#include "tests/source/rhythm/MainHarness.h"
#include "tests/source/rhythm/SaveSlot.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

using game::Conductor;
using game::Main;
using game::VornEngineData;
using gametest::SaveSlot;
using vudizi::Dynamic;

namespace {

class SaveDefaultsTest : public ::testing::Test {
protected:
    gametest::MainHarness harness;
    SaveSlot slot;

    // Lets a test pin the stored type besides the value, so that a default meant as a whole number
    // is noticed if it turns into a float.
    static std::string kind(const Dynamic& v) {
        switch (v.type()) {
        case Dynamic::Type::Bool: return "bool";
        case Dynamic::Type::Int: return "int";
        case Dynamic::Type::Float: return "float";
        case Dynamic::Type::String: return "string";
        default: return "other";
        }
    }
};

TEST_F(SaveDefaultsTest, AnEmptySlotGetsEveryDefaultInOrder) {
    VornEngineData::initSave();
    // The order is part of the expectation, as entries keep the order in which they were added.
    // Both positions come before changedHit, whose absence is what causes them to be added.
    const std::vector<std::pair<std::string, Dynamic>> expected = {
        {"newInput", true},
        {"downscroll", false},
        {"dfjk", false},
        {"accuracyDisplay", true},
        {"offset", int32_t(0)},
        {"songPosition", false},
        {"fps", false},
        {"changedHitX", int32_t(-1)},
        {"changedHitY", int32_t(-1)},
        {"changedHit", false},
        {"fpsRain", false},
        {"fpsCap", int32_t(120)},
        {"scrollSpeed", int32_t(1)},
        {"npsDisplay", false},
        {"frames", int32_t(10)},
        {"accuracyMod", int32_t(1)},
        {"watermark", true},
        {"ghost", true},
        {"distractions", true},
        {"flashing", true},
        {"resetButton", false},
        {"botplay", false},
        {"cpuStrums", false},
        {"strumline", false},
        {"customStrumLine", int32_t(0)},
        {"beatVexlin", false},
        {"upBind", "W"},
        {"downBind", "S"},
        {"leftBind", "A"},
        {"rightBind", "D"},
        {"killBind", "R"},
    };
    const auto& entries = SaveSlot::data().entries();
    // Has to stop the test on a mismatch, because the loop indexes both lists by the expected
    // size.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].first, expected[i].first) << i;
        EXPECT_EQ(entries[i].second, expected[i].second) << expected[i].first;
        EXPECT_EQ(kind(entries[i].second), kind(expected[i].second)) << expected[i].first;
    }
    // The window is ten frames at 60 a second: 10 / 60 * 1000 = 166.67, cut to 166.
    EXPECT_EQ(Conductor::safeZoneOffset, 166);
    EXPECT_EQ(harness.stage->get_frameRate(), 120);
    EXPECT_TRUE(Main::watermarks);
    // One message for each key bind that was missing, in the order in which the binds are filled
    // in.
    EXPECT_EQ(SaveSlot::lines(),
              (std::vector<std::string>{"No UP", "No DOWN", "No LEFT", "No RIGHT", "No KILL"}));
}

// Fields already there are neither overwritten nor moved, even when their kind is wrong; gaps are
// filled in behind them. With changedHit present the two positions are not added, so code reading
// them must expect them to be absent.
TEST_F(SaveDefaultsTest, APartialSlotKeepsWhatItHas) {
    SaveSlot::set("downscroll", true);
    SaveSlot::set("frames", int32_t(5));
    SaveSlot::set("scrollSpeed", 2.5);
    SaveSlot::set("watermark", false);
    SaveSlot::set("changedHit", true);
    SaveSlot::set("offset", "twelve");
    SaveSlot::set("upBind", "Q");
    VornEngineData::initSave();
    EXPECT_EQ(SaveSlot::data().get("downscroll"), Dynamic(true));
    EXPECT_EQ(SaveSlot::data().get("scrollSpeed"), Dynamic(2.5));
    EXPECT_FALSE(SaveSlot::data().has("changedHitX")) << "changedHit alone decides";
    EXPECT_FALSE(SaveSlot::data().has("changedHitY"));
    EXPECT_EQ(SaveSlot::data().get("offset"), Dynamic("twelve")) << "a value of another kind stays";
    EXPECT_EQ(VornEngineData::getInt("offset"), 0) << "and reads as the default";
    EXPECT_EQ(SaveSlot::data().get("upBind"), Dynamic("Q"));
    // 5 / 60 * 1000 = 83.33, cut to 83, so the stored frames and not the default reached the
    // Conductor.
    EXPECT_EQ(Conductor::safeZoneOffset, 83) << "five frames";
    EXPECT_FALSE(Main::watermarks);
    EXPECT_EQ(SaveSlot::data().get("ghost"), Dynamic(true));
    EXPECT_EQ(SaveSlot::data().entries().front().first, "downscroll") << "present fields keep their place";
}

// Numbers from 60 to 285 are kept, both ends included, and fractions such as 144.5 stay fractions.
// Numbers outside, among them 59.5 and NaN, are replaced by 120 in the slot. Text is left in the
// slot, but the stage still gets 120.
TEST_F(SaveDefaultsTest, FrameRateCapRule) {
    const struct {
        Dynamic stored;
        Dynamic after;
        double stageRate;
    } cases[] = {
        {int32_t(300), int32_t(120), 120},
        {int32_t(30), int32_t(120), 120},
        {int32_t(285), int32_t(285), 285},
        {int32_t(60), int32_t(60), 60},
        {59.5, int32_t(120), 120},
        {144.5, 144.5, 144.5},
        {int32_t(-5), int32_t(120), 120},
        {"fast", "fast", 120},
        {std::numeric_limits<double>::quiet_NaN(), int32_t(120), 120},
    };
    for (const auto& c : cases) {
        SaveSlot::data().clear();
        // 77 is a rate no case expects. Without it, a round in which initSave left the stage alone
        // could pass on the 120 of the round before.
        harness.stage->set_frameRate(77);
        SaveSlot::set("fpsCap", c.stored);
        VornEngineData::initSave();
        EXPECT_EQ(SaveSlot::data().get("fpsCap"), c.after) << c.stored.toString();
        EXPECT_EQ(harness.stage->get_frameRate(), c.stageRate) << c.stored.toString();
    }
}

TEST_F(SaveDefaultsTest, AnUnusableWindowOrSpeedReadsAsTheDefault) {
    // A hit window needs at least 1 frame, so 0.5 is refused and 1 stays. For the speed, 0.1 and
    // 100 are kept while 0, negative numbers, 100.5 and infinity fall back to 1. Unlike a wrong
    // kind in "offset", an unusable value here is replaced in the slot itself.
    const struct {
        const char* field;
        Dynamic stored;
        Dynamic after;
    } cases[] = {
        {"frames", int32_t(0), int32_t(10)},
        {"frames", 0.5, int32_t(10)},
        {"frames", int32_t(-3), int32_t(10)},
        {"frames", "ten", int32_t(10)},
        {"frames", int32_t(1), int32_t(1)},
        {"frames", int32_t(20), int32_t(20)},
        {"scrollSpeed", int32_t(0), int32_t(1)},
        {"scrollSpeed", -2.0, int32_t(1)},
        {"scrollSpeed", false, int32_t(1)},
        {"scrollSpeed", 0.1, 0.1},
        {"scrollSpeed", std::numeric_limits<double>::infinity(), int32_t(1)},
        {"scrollSpeed", 1e308, int32_t(1)},
        {"scrollSpeed", 100.5, int32_t(1)},
        {"scrollSpeed", int32_t(2147483647), int32_t(1)},
        {"scrollSpeed", 100.0, 100.0},
        {"scrollSpeed", 4.0, 4.0},
    };
    for (const auto& c : cases) {
        SaveSlot::data().clear();
        SaveSlot::set(c.field, c.stored);
        VornEngineData::initSave();
        EXPECT_EQ(SaveSlot::data().get(c.field), c.after) << c.field << " " << c.stored.toString();
    }
    // These values are set without another initSave, so the getters must apply the limits on their
    // own. Otherwise a setting changed during play would be used unchecked.
    SaveSlot::set("frames", int32_t(0));
    SaveSlot::set("scrollSpeed", int32_t(-1));
    EXPECT_EQ(VornEngineData::frames(), 10) << "also when set after start-up";
    EXPECT_EQ(VornEngineData::scrollSpeed(), 1);
    SaveSlot::set("scrollSpeed", 1e308);
    EXPECT_EQ(VornEngineData::scrollSpeed(), 1);
    SaveSlot::data().clear();
    VornEngineData::initSave();
    // Starting again from an empty slot must leave a usable hit window, whatever the bad values
    // above were.
    EXPECT_GT(Conductor::safeZoneOffset, 0);
}

// initSave is not called, so a missing field must get its default from the getter. A wrong kind
// counts as missing: "yes" reads as false and 0 as true, the defaults of "botplay" and "ghost".
// Whole numbers and floats convert to each other, with 12.75 losing its fraction as an int. A
// stored 0.0 is a real value and does not become the default 1 of "accuracyMod".
TEST_F(SaveDefaultsTest, TypedReads) {
    SaveSlot::set("botplay", "yes");
    SaveSlot::set("ghost", int32_t(0));
    SaveSlot::set("accuracyMod", 0.0);
    SaveSlot::set("offset", 12.75);
    EXPECT_FALSE(VornEngineData::getBool("botplay"));
    EXPECT_TRUE(VornEngineData::getBool("ghost")) << "a number is no boolean";
    EXPECT_EQ(VornEngineData::getInt("accuracyMod"), 0);
    EXPECT_EQ(VornEngineData::getInt("offset"), 12);
    EXPECT_EQ(VornEngineData::getFloat("offset"), 12.75);
    EXPECT_EQ(VornEngineData::getFloat("fpsCap"), 120) << "missing: the default";
    EXPECT_FALSE(VornEngineData::getBool("noSuchField"));
}

} // namespace
