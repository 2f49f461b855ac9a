/*
 * Checks how countdown timers and the manager that advances them work together. A test starts a
 * timer, which puts it on the manager's list, then lets time pass by calling update by hand, so no
 * real clock is involved. Callbacks count their calls or record what they see, and the list shows
 * which timers are still running.
 */
#include "engine/core/VzTimer.h"
#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/core/VzTimerManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vudizi;
using util::VzTimer;
using util::VzTimerManager;

namespace {

class VzTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        VzG::staticInit();
        manager = make<VzTimerManager>();
    }
    void TearDown() override {
        // The manager goes first, while the VzG signals it listens to are still the ones it was
        // made with; the reset after it gives the next test fresh globals.
        manager->destroy();
        VzG::staticInit();
    }
    Ref<VzTimer> timer() { return make<VzTimer>(manager); }
    void steps(int n, double elapsed = 1.0 / 120) {
        for (int i = 0; i < n; ++i) manager->update(elapsed);
    }
    Ref<VzTimerManager> manager;
};

} // namespace

TEST_F(VzTimerTest, LoopCountsAndCallbacks) {
    struct Case {
        const char* what;
        double time;
        int32_t loops;
        double step;
        int32_t stepCount;
        int32_t calls;
        int32_t elapsedLoops;
        bool finished;
        double counter;
    };
    // In the first case 240 steps of 1/120 s make 2 s, more than the 1.5 s needed, so the exact
    // step of the last loop does not matter. A 2.5 s step completes two loops of 1 s but calls
    // back once and keeps 0.5 s on the counter, also when the timer ends there.
    const Case cases[] = {
        {"three half seconds at 120 Hz", 0.5, 3, 1.0 / 120, 240, 3, 3, true, 0},
        {"unlimited, one second, 3 s", 1.0, 0, 0.5, 6, 3, 3, false, 0},
        {"2.5 s at once, unlimited", 1.0, 0, 2.5, 1, 1, 2, false, 0.5},
        {"2.5 s at once, two loops", 1.0, 2, 2.5, 1, 1, 2, true, 0.5},
        {"negatives are made positive", -2.0, -3, 2.0, 3, 3, 3, true, 0},
        {"time 0, unlimited: one loop per update", 0.0, 0, 0.1, 4, 4, 4, false, 0},
        {"time 0, two loops: one loop per update", 0.0, 2, 0.1, 4, 2, 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t calls = 0;
        auto t = timer();
        t->start(
            c.time, [&](VzTimer&) { calls++; }, c.loops);
        steps(c.stepCount, c.step);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(t->get_elapsedLoops(), c.elapsedLoops);
        EXPECT_EQ(t->finished, c.finished);
        EXPECT_NEAR(t->get_elapsedTime(), c.counter, 1e-9);
        if (c.finished) {
            EXPECT_TRUE(manager->timers().empty());
        }
        // An unlimited timer is still listed here. Left running, it would be updated in the next
        // case and call a lambda whose captured counter is gone.
        t->cancel();
    }
}

TEST_F(VzTimerTest, CallbacksRunAfterEveryTimerOfTheStepWasUpdated) {
    std::vector<int> order;
    auto first = timer();
    auto second = timer();
    // The callback reads the other timer. It sees 1 although second was started later, so the loop
    // counts are brought up to date before callbacks run.
    first->start(
        0.1, [&](VzTimer&) { order.push_back(second->get_elapsedLoops()); }, 1);
    second->start(0.1, nullptr, 1);
    manager->update(0.1);
    EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST_F(VzTimerTest, CancelAndResetInsideTheCallback) {
    int32_t calls = 0;
    auto t = timer();
    t->start(
        1.0,
        [&](VzTimer& self) {
            if (++calls == 2) self.cancel();
        },
        0);
    steps(5, 1.0);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(manager->timers().empty());

    calls = 0;
    auto once = timer();
    once->start(
        1.0,
        [&](VzTimer& self) {
            // A reset from the callback of the last loop brings the timer back. Calls 1 and 2
            // reset it and call 3 lets it end, hence three calls from a one-loop timer.
            if (++calls < 3) self.reset();
        },
        1);
    steps(5, 1.0);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(once->finished);
}

TEST_F(VzTimerTest, ResetProgressAndRemovalOrder) {
    auto t = timer();
    t->start(2.0, nullptr, 3);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(t->get_progress(), 0.25);
    EXPECT_DOUBLE_EQ(t->get_timeLeft(), 1.5);
    // A new time replaces 2 s and the elapsed time restarts, while the loop count stays 3. The
    // timer is already listed and must not be listed twice.
    t->reset(4);
    EXPECT_DOUBLE_EQ(t->time, 4);
    EXPECT_EQ(t->loops, 3);
    EXPECT_DOUBLE_EQ(t->get_elapsedTime(), 0);
    EXPECT_EQ(manager->timers().size(), 1u);
    auto zero = timer();
    zero->start(0, nullptr, 1);
    // With a time of 0, elapsed over total would be 0 / 0, so progress has to be given as 0.
    EXPECT_DOUBLE_EQ(zero->get_progress(), 0);

    manager->clear();
    auto t1 = timer(), t2 = timer(), t3 = timer();
    for (auto& x : {t1, t2, t3}) x->start(5, nullptr, 1);
    // The last timer moves into the freed place instead of the rest shifting down, so {t1, t2, t3}
    // becomes {t3, t2}.
    manager->remove(t1);
    EXPECT_EQ(manager->timers(), (std::vector<Ref<VzTimer>>{t3, t2}));
}

TEST_F(VzTimerTest, CompleteAllFinishesFiniteTimersOnly) {
    int32_t finite = 0, unlimited = 0;
    auto a = timer();
    auto b = timer();
    a->start(
        1.0, [&](VzTimer&) { finite++; }, 3);
    b->start(
        1.0, [&](VzTimer&) { unlimited++; }, 0);
    manager->update(1.0);
    // One loop of each timer has run. The finite one is driven through its remaining two, and the
    // unlimited one, which has no end to reach, is left alone.
    manager->completeAll();
    EXPECT_EQ(finite, 3);
    EXPECT_EQ(unlimited, 1);
    EXPECT_TRUE(a->finished);
    EXPECT_FALSE(b->finished);
}

TEST_F(VzTimerTest, AStateSwitchClearsTheListAndAClearedTimerStartsAgain) {
    int32_t calls = 0;
    auto t = timer();
    t->start(
        0.5, [&](VzTimer&) { calls++; }, 0);
    VzG::signals->preStateSwitch->dispatch0();
    EXPECT_TRUE(manager->timers().empty());
    // The switch empties the list without touching the timer, so its active flag stays set. The
    // second start must therefore list it again and not rely on that flag.
    EXPECT_TRUE(t->active);
    steps(2, 0.5);
    EXPECT_EQ(calls, 0);

    t->start(
        0.5, [&](VzTimer&) { calls++; }, 0);
    steps(2, 0.5);
    EXPECT_EQ(calls, 2);
}

TEST_F(VzTimerTest, DestroyedManagerNoLongerListensForSwitches) {
    auto other = make<VzTimerManager>();
    other->destroy();
    VzG::signals->preStateSwitch->dispatch0();
    EXPECT_TRUE(other->timers().empty());
}
