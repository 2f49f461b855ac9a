/*
 * Checks the tempo arithmetic and hit window that Conductor keeps in static fields. The tests
 * build small charts in memory, have them turned into a list of tempo changes, and compare steps,
 * times and tempos exactly. Since these statics and those of VzG outlive a test, the fixture
 * resets them before and after each one.
 */
#include "source/rhythm/Conductor.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "source/rhythm/Song.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using game::BPMChangeEvent;
using game::Conductor;
using game::Section;
using game::Song;
using vudizi::make;
using vudizi::Ref;

namespace {

// One section of a chart to build. Left at its defaults it only takes up 16 steps, which is what
// {} means in the table further down.
struct SectionSpec {
    int32_t steps = 16;
    bool change = false;
    double bpm = 0;
};

Ref<Song> chartOf(double bpm, const std::vector<SectionSpec>& sections) {
    std::vector<Ref<Section>> list;
    for (const SectionSpec& section : sections) {
        auto s = make<Section>(section.steps);
        s->changeBPM = section.change;
        s->bpm = section.bpm;
        list.push_back(s);
    }
    return make<Song>("test", std::move(list), bpm);
}

class ConductorTest : public testing::Test {
protected:
    void SetUp() override {
        Conductor::staticInit();
        vudizi::VzG::staticInit();
    }
    void TearDown() override {
        Conductor::staticInit();
        vudizi::VzG::staticInit();
    }
};

// At 100 bpm a beat lasts 60000 / 100 = 600 and a step a quarter of that, 150. Ten frames at sixty
// a second come to 166.67, kept as 166, the zone at which timeScale is 1.
TEST_F(ConductorTest, StartValues) {
    EXPECT_EQ(Conductor::bpm, 100);
    EXPECT_EQ(Conductor::crochet, 600);
    EXPECT_EQ(Conductor::stepCrochet, 150);
    EXPECT_EQ(Conductor::safeFrames, 10);
    EXPECT_EQ(Conductor::safeZoneOffset, 166);
    EXPECT_EQ(Conductor::timeScale, 1);
    EXPECT_TRUE(Conductor::bpmChangeMap.empty());
}

TEST_F(ConductorTest, BeatAndStepLengths) {
    const struct {
        double bpm, crochet, step;
    } cases[] = {{120, 500, 125},
                 {150, 400, 100},
                 {100, 600, 150},
                 {200, 300, 75},
                 {90, 666.666666666667, 166.666666666667}};
    for (const auto& c : cases) {
        Conductor::changeBPM(c.bpm);
        EXPECT_EQ(Conductor::bpm, c.bpm);
        EXPECT_NEAR(Conductor::crochet, c.crochet, 1e-9) << c.bpm;
        EXPECT_NEAR(Conductor::stepCrochet, c.step, 1e-9) << c.bpm;
    }
}

TEST_F(ConductorTest, TempoMapTable) {
    using Map = std::vector<BPMChangeEvent>;
    // An expected entry holds step, time and new bpm, the time being summed at the tempo in force
    // before the change. In the two-change row 24 steps pass at 240 bpm, 62.5 each, so the second
    // entry falls at 1500.
    const struct {
        const char* what;
        double bpm;
        std::vector<SectionSpec> sections;
        Map expected;
    } cases[] = {
        {"third section to 200", 150, {{}, {}, {16, true, 200}, {}}, Map{{32, 3200, 200}}},
        {"repeat of the current tempo", 150, {{}, {16, true, 150}, {}}, Map{}},
        {"change flag off", 150, {{}, {16, false, 200}}, Map{}},
        {"two changes, the second measured at the first's tempo",
         120,
         {{16, true, 240}, {8}, {16, true, 60}},
         Map{{0, 0, 240}, {24, 1500, 60}}},
        {"back and forth",
         100,
         {{}, {16, true, 200}, {16, true, 100}},
         Map{{16, 2400, 200}, {32, 3600, 100}}},
        {"short sections", 60, {{4}, {4}, {4, true, 120}}, Map{{8, 2000, 120}}},
        {"a change to zero or less is ignored",
         150,
         {{}, {16, true, 0}, {16, true, -10}, {16, true, 300}},
         Map{{48, 4800, 300}}},
        {"no sections", 150, {}, Map{}},
    };
    for (const auto& c : cases) {
        // The map is not cleared between rows, so a row that expects none also shows that the
        // previous song's entries are dropped.
        Conductor::mapBPMChanges(*chartOf(c.bpm, c.sections));
        EXPECT_EQ(Conductor::bpmChangeMap, c.expected) << c.what;
    }
}

TEST_F(ConductorTest, MapOfALoadedChartWithMissingLengths) {
    // A section without a length counts as 16 steps: two of them at 150 bpm make 32 steps of 100,
    // hence 3200.
    const Ref<Song> s =
        Song::parseJSONshit(R"({"song": {"bpm": 150, "notes": [{}, {}, {"changeBPM": true, "bpm": 200}]}})");
    Conductor::mapBPMChanges(*s);
    EXPECT_EQ(Conductor::bpmChangeMap, (std::vector<BPMChangeEvent>{{32, 3200, 200}}));
}

TEST_F(ConductorTest, SafeZoneFromTheFramesSetting) {
    const struct {
        vudizi::Dynamic frames;
        int32_t safeFrames;
        double zone;
        double scale;
    } cases[] = {
        {10, 10, 166, 1},   {5, 5, 83, 0.5},    {20, 20, 333, 333.0 / 166},
        {10.9, 10, 166, 1}, {nullptr, 0, 0, 0}, {"12", 0, 0, 0},
    };
    for (const auto& c : cases) {
        vudizi::VzG::save->data = vudizi::Dynamic::record();
        // A null row leaves the field out. That and the text "12" both read as 0 frames, while
        // 10.9 just loses its fraction.
        if (!c.frames.isNull()) vudizi::VzG::save->data.getRecord()->set("frames", c.frames);
        Conductor::recalculateTimings();
        EXPECT_EQ(Conductor::safeFrames, c.safeFrames) << c.frames.toString();
        EXPECT_EQ(Conductor::safeZoneOffset, c.zone) << c.frames.toString();
        EXPECT_DOUBLE_EQ(Conductor::timeScale, c.scale) << c.frames.toString();
    }
}

} // namespace
