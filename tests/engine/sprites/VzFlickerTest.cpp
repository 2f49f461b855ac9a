/*
 * Checks how a flicker toggles an object's visibility, with time moved by hand: the fixture
 * installs a fresh global timer manager and its run helper steps it at 120 Hz. Tests start a
 * flicker on the shared object, step time, then compare loop count, callbacks and final
 * visibility. No real clock is involved, so results depend on the number of steps alone.
 */
#include "engine/sprites/VzFlicker.h"
#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vudizi;
using effects::VzFlicker;
using util::VzTimer;
using util::VzTimerManager;

namespace {

class VzFlickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        VzG::staticInit();
        VzTimer::globalManager = make<VzTimerManager>();
        object = make<VzObject>();
    }
    void TearDown() override {
        // Stop first, while the manager that drives the flicker's timer still exists. Some tests
        // get here with nothing flickering, so the call must accept that too.
        VzFlicker::stopFlickering(object.get());
        VzTimer::globalManager->destroy();
        VzTimer::globalManager = nullptr;
        VzG::staticInit();
    }
    // Runs whole seconds of 120 Hz steps; returns the number of visibility changes seen.
    int32_t run(double seconds) {
        int32_t toggles = 0;
        bool was = object->visible;
        // Adding 0.5 rounds to the nearest step, so 0.1 s gives 12 steps even if the product lands
        // just below 12.
        for (int i = 0; i < static_cast<int>(seconds * 120 + 0.5); ++i) {
            VzTimer::globalManager->update(1.0 / 120);
            if (object->visible != was) toggles++;
            was = object->visible;
        }
        return toggles;
    }
    Ref<VzObject> object;
};

} // namespace

TEST_F(VzFlickerTest, LoopCountsAndEndVisibility) {
    struct Case {
        double duration, interval;
        bool endVisibility;
        int32_t loops;
    };
    // Loops are the whole intervals that fit: 1 / 0.04 gives 25, 1.1 / 0.15 = 7.33 gives 7, and
    // 0.03 / 0.04 = 0.75 gives 0. Zero loops means the timer repeats until stopped, hence the
    // second branch below.
    for (const Case& c : {Case{1, 0.04, true, 25}, Case{1.1, 0.15, false, 7}, Case{0.03, 0.04, true, 0}}) {
        SCOPED_TRACE(c.duration);
        // The second case leaves the object hidden, so visibility is reset for each case.
        object->set_visible(true);
        int32_t completions = 0;
        auto f = VzFlicker::flicker(object, c.duration, c.interval, c.endVisibility, true, [&](VzFlicker& e) {
            completions++;
            EXPECT_EQ(e.object->visible, c.endVisibility);
        });
        EXPECT_EQ(f->timer->loops, c.loops);
        run(2);
        if (c.loops > 0) {
            EXPECT_EQ(completions, 1);
            // Starting visible, 25 bare toggles would end hidden; the first case therefore proves
            // that the end visibility wins over the last toggle.
            EXPECT_EQ(object->visible, c.endVisibility);
            EXPECT_FALSE(VzFlicker::isFlickering(object.get()));
        } else {
            EXPECT_EQ(completions, 0);
            EXPECT_TRUE(VzFlicker::isFlickering(object.get()));
            VzFlicker::stopFlickering(object.get());
            EXPECT_TRUE(object->visible);
            EXPECT_FALSE(VzFlicker::isFlickering(object.get()));
        }
    }
}

TEST_F(VzFlickerTest, RestartAndStop) {
    auto first = VzFlicker::flicker(object, 1, 0.5, false);
    // A final argument of false hands back the running flicker unchanged, so its duration stays 1
    // rather than 3.
    EXPECT_EQ(VzFlicker::flicker(object, 3, 0.1, true, false), first);
    EXPECT_EQ(first->duration, 1);
    run(0.5);
    EXPECT_FALSE(object->visible);
    auto second = VzFlicker::flicker(object, 1, 0.5, false);
    EXPECT_TRUE(VzFlicker::isFlickering(object.get()));
    // The old flicker was stopped first, which leaves the object visible for the new one.
    EXPECT_TRUE(object->visible);
    // Stopping shows the object even though this flicker asked to end hidden; the end visibility
    // applies to a completed run.
    VzFlicker::stopFlickering(object.get());
    EXPECT_TRUE(object->visible);
    EXPECT_EQ(VzTimer::globalManager->timers().size(), 0u);
}

TEST_F(VzFlickerTest, AnIntervalOfZeroUsesTheStepLength) {
    VzG::elapsed = 1.0 / 120;
    // The zero interval is replaced by the elapsed time set above, so 1 s holds 120 loops.
    auto f = VzFlicker::flicker(object, 1, 0);
    EXPECT_DOUBLE_EQ(f->interval, 1.0 / 120);
    EXPECT_EQ(f->timer->loops, 120);
}

TEST_F(VzFlickerTest, AStateSwitchReleasesTheFlickerAndItsObject) {
    auto f = VzFlicker::flicker(object, 1, 0.04);
    run(0.1);
    VzG::signals->preStateSwitch->dispatch0();
    EXPECT_FALSE(VzFlicker::isFlickering(object.get()));
    EXPECT_EQ(f->object, nullptr);
    EXPECT_TRUE(VzTimer::globalManager->timers().empty());
    // The object may be gone with its state; a new flicker of another object starts cleanly.
    const bool before = object->visible;
    auto other = make<VzObject>();
    VzFlicker::flicker(other, 1, 0.04);
    run(0.1);
    EXPECT_EQ(object->visible, before);
    // TearDown stops the fixture's object only, so this local one is stopped here.
    VzFlicker::stopFlickering(other.get());
}

TEST_F(VzFlickerTest, ProgressRunsAfterEveryToggle) {
    std::vector<bool> seen;
    VzFlicker::flicker(object, 0.2, 0.05, true, true, nullptr,
                       [&](VzFlicker& e) { seen.push_back(e.object->visible); });
    run(1);
    // 0.2 / 0.05 gives four loops, and the first toggle hides the object, so the record starts
    // with false.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
}
