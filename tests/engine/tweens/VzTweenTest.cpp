/*
 * Follows tweens through their life: options become a type, a direction and delays, fixed time
 * steps drive the run, and the type decides whether the tween then repeats, stays inactive or
 * leaves the manager's list. Expected scales come from (elapsed time - delay) / duration, passed
 * through the easing and turned round for backward runs. Later tests chain tweens, where the end
 * or the cancelling of one starts the next. The time steps are multiples of 0.25, which binary
 * floating point holds exactly, so most scales can be compared with EXPECT_EQ.
 */
#include "TweenTestSupport.h"

#include "engine/tweens/VzEase.h"
#include "engine/tweens/misc/NumTween.h"
#include "kit/Numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vudizi::tweens::testing {
namespace {

using misc::NumTween;
using Log = std::vector<std::string>;

// A missing type and 0 both become ONESHOT. 16 marks a backward run and is added to a base type;
// given alone it is completed with PERSIST, not with ONESHOT.
TEST_F(TweenTest, TypeValuesAndTheirDefaults) {
    struct Case {
        std::optional<int32_t> given;
        int32_t type;
        bool backward;
    };
    const Case cases[] = {
        {std::nullopt, VzTween::ONESHOT, false},          {0, VzTween::ONESHOT, false},
        {16, VzTween::PERSIST + VzTween::BACKWARD, true}, {24, 24, true},
        {VzTween::PINGPONG, VzTween::PINGPONG, false},    {VzTween::LOOPING + 16, 18, true},
    };
    for (const Case& c : cases) {
        TweenOptions options;
        options.type = c.given;
        const Ref<NumTween> t = manager->num(0, 1, 1, options);
        // -1 in the message stands for a missing type, which has no number to print.
        EXPECT_EQ(t->type, c.type) << (c.given ? *c.given : -1);
        EXPECT_EQ(t->backward, c.backward) << (c.given ? *c.given : -1);
    }
    EXPECT_EQ(manager->num(0, 1, 1)->type, VzTween::ONESHOT);
}

// The manager writes into the caller's record: the type is filled in there, so a record used again
// already carries ONESHOT. The delay is copied into the tween with its sign dropped, and later
// changes to the record do not reach it.
TEST_F(TweenTest, AnOptionsRecordWithoutTypeReceivesTheDefault) {
    TweenOptions shared;
    shared.startDelay = -0.5;
    const Ref<NumTween> first = manager->num(0, 1, 1, shared);
    ASSERT_TRUE(shared.type.has_value());
    EXPECT_EQ(*shared.type, VzTween::ONESHOT);
    EXPECT_EQ(first->startDelay, 0.5);
    shared.startDelay = 2;
    EXPECT_EQ(first->startDelay, 0.5);
}

TEST_F(TweenTest, StartDelayRunsOutBeforeTheRunStarts) {
    Log log;
    TweenOptions options = logged(log);
    options.startDelay = 0.5;
    const Ref<NumTween> t = manager->num(0, 1, 1, options);
    const std::vector<Log> expected = {
        {},
        {"update 0"},
        {"update 0", "start 0.25", "update 0.25"},
    };
    for (const Log& step : expected) {
        manager->update(0.25);
        EXPECT_EQ(log, step);
    }
}

// expoOut suits this test because expoOut(1) is 0.9990234375. The exact 1 and 20 at the end show
// that the last step sets the end value instead of using the eased one.
TEST_F(TweenTest, TheLastStepSetsTheEndValueWithoutUpdateAndCompletesInTheSameStep) {
    Log log;
    TweenOptions options = logged(log);
    options.ease = &VzEase::expoOut;
    const Ref<NumTween> t = manager->num(10, 20, 1, options);
    manager->update(0.5);
    EXPECT_DOUBLE_EQ(t->scale, VzEase::expoOut(0.5));
    manager->update(0.5);
    EXPECT_EQ(t->scale, 1);
    EXPECT_EQ(t->value, 20);
    const Log expected = {"start " + vudizi::num::toText(VzEase::expoOut(0.5)),
                          "update " + vudizi::num::toText(VzEase::expoOut(0.5)), "complete 1"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(t->executions, 1);
    EXPECT_TRUE(manager->tweens().empty());
}

TEST_F(TweenTest, BackwardRunsEndOnZero) {
    TweenOptions options;
    options.type = VzTween::ONESHOT + VzTween::BACKWARD;
    options.ease = &VzEase::quadIn;
    const Ref<NumTween> t = manager->num(0, 8, 1, options);
    manager->update(0.5);
    // The easing is applied to the progress first and the result is then turned round: 1 -
    // quadIn(0.5) = 1 - 0.25 = 0.75, and 0.75 * 8 = 6.
    EXPECT_EQ(t->scale, 0.75);
    EXPECT_EQ(t->value, 6);
    manager->update(0.5);
    EXPECT_EQ(t->scale, 0);
    EXPECT_EQ(t->value, 0);
}

TEST_F(TweenTest, LoopingWaitsTheLoopDelayBeforeEveryLaterRun) {
    TweenOptions options;
    options.type = VzTween::LOOPING;
    options.loopDelay = 1;
    const Ref<NumTween> t = manager->num(0, 1, 1, options);
    struct Step {
        double scale;
        int32_t executions;
    };
    // finish() puts the progress of the next run into scale at once: 0 here.
    const Step steps[] = {{0.5, 0}, {0, 1}, {0, 1}, {0, 1}, {0.5, 1}, {0, 2}};
    for (const Step& s : steps) {
        manager->update(0.5);
        EXPECT_EQ(t->scale, s.scale);
        EXPECT_EQ(t->executions, s.executions);
    }
    EXPECT_TRUE(t->active);
}

// A run starts where the last one ended. The third step is 0.25 into a backward run and gives 1 -
// 0.25 = 0.75, and the fourth ends that run on 0; both directions count as executions.
TEST_F(TweenTest, PingPongAlternatesTheDirectionAndCountsEveryRun) {
    TweenOptions options;
    options.type = VzTween::PINGPONG;
    const Ref<NumTween> t = manager->num(0, 1, 1, options);
    const double scales[] = {0.25, 1, 0.75, 0, 0.25, 1};
    const int32_t executions[] = {0, 1, 1, 2, 2, 3};
    for (int i = 0; i < 6; ++i) {
        manager->update(i % 2 == 0 ? 0.25 : 0.75);
        EXPECT_EQ(t->scale, scales[i]) << i;
        EXPECT_EQ(t->executions, executions[i]) << i;
    }
}

TEST_F(TweenTest, ALoopingTweenDeactivatedInOnCompleteWaitsForRestart) {
    TweenOptions options;
    options.type = VzTween::LOOPING;
    options.onComplete = TweenCallback::lambda([](VzTween& t) { t.set_active(false); });
    const Ref<NumTween> t = manager->num(0, 1, 1, options);
    // The step overshoots the run by 0.25. That rest is carried into the next run and already
    // shows in scale, although onComplete has switched the tween off.
    manager->update(1.25);
    EXPECT_FALSE(t->active);
    EXPECT_EQ(t->executions, 1);
    EXPECT_EQ(t->scale, 0.25);
    EXPECT_DOUBLE_EQ(t->get_percent(), 0.25);
    manager->update(1);
    EXPECT_EQ(t->scale, 0.25);
    // Without this the callback would switch the tween off again at its next completion.
    t->onComplete = nullptr;
    t->set_active(true);
    // Activating a finished tween restarts it, so the carried 0.25 is dropped and the run begins
    // at 0.
    EXPECT_EQ(t->get_percent(), 0);
    manager->update(0.5);
    EXPECT_EQ(t->scale, 0.5);
}

TEST_F(TweenTest, PersistEndsInactiveInTheListAndRunsAgainWithTheLoopDelay) {
    TweenOptions options;
    options.type = VzTween::PERSIST;
    options.startDelay = 0.5;
    options.loopDelay = 1;
    const Ref<NumTween> t = manager->num(0, 1, 1, options);
    // 0.5 of start delay plus a duration of 1 brings the tween exactly to its end.
    manager->update(1.5);
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(t->finished);
    ASSERT_EQ(manager->tweens().size(), 1u);
    manager->update(1);
    EXPECT_EQ(t->executions, 1);
    // The second run waits for loopDelay, not startDelay. After 0.75 it is still waiting and keeps
    // the old end value 1; after 1.5 it is (1.5 - 1) / 1 = 0.5 into the run.
    t->start();
    manager->update(0.75);
    EXPECT_EQ(t->scale, 1);
    manager->update(0.75);
    EXPECT_EQ(t->scale, 0.5);
}

TEST_F(TweenTest, PercentIgnoresEasingAndTheDelay) {
    TweenOptions options;
    options.startDelay = 1;
    options.ease = &VzEase::cubeIn;
    const Ref<NumTween> t = manager->num(0, 1, 2, options);
    manager->update(0.5);
    EXPECT_EQ(t->get_percent(), 0);
    // The elapsed time is now 2, so the percent is (2 - 1) / 2 = 0.5, while scale holds the eased
    // 0.5^3 = 0.125.
    manager->update(1.5);
    EXPECT_EQ(t->get_percent(), 0.5);
    EXPECT_EQ(t->scale, 0.125);
    t->set_percent(0.75);
    // set_percent moves the elapsed time; an update of 0 then recomputes scale without moving it
    // further.
    manager->update(0);
    EXPECT_EQ(t->scale, VzEase::cubeIn(0.75));
}

// With no duration the tween does not become active, so it gets no callbacks and does not
// complete. It stays in the list until something removes it.
TEST_F(TweenTest, ATweenOfDurationZeroNeverRuns) {
    Log log;
    const Ref<NumTween> t = manager->num(0, 1, 0, logged(log));
    EXPECT_FALSE(t->active);
    for (int i = 0; i < 3; ++i) manager->update(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager->tweens().size(), 1u);
}

TEST_F(TweenTest, ChainedTweensRunOneAfterAnother) {
    Log log;
    const Ref<NumTween> t1 = manager->num(0, 1, 1, logged(log));
    const Ref<NumTween> t2 = manager->num(0, 1, 1);
    const Ref<NumTween> t3 = manager->num(0, 1, 1);
    // then() adds to the chain of t1 and returns t1, so both calls extend the same chain. Chained
    // tweens leave the manager's list and wait as inactive and finished until their turn.
    t1->then(t2).then(t3);
    for (const auto& chained : {t2, t3}) {
        EXPECT_FALSE(chained->active);
        EXPECT_TRUE(chained->finished);
    }
    ASSERT_EQ(manager->tweens().size(), 1u);

    manager->update(1);
    EXPECT_EQ(log.back(), "complete 1");
    EXPECT_TRUE(t2->active);
    EXPECT_EQ(t2->scale, 0) << "a chained tween first moves in the next step";
    EXPECT_EQ(manager->tweens().size(), 1u);
    // When t1 completes, it leaves the list and t2 enters it within the same update.
    EXPECT_EQ(manager->tweens()[0], t2);
    EXPECT_FALSE(t3->active);

    manager->update(0.5);
    EXPECT_EQ(t2->scale, 0.5);
    manager->update(0.5);
    EXPECT_TRUE(t3->active);
    manager->update(1);
    EXPECT_EQ(t3->executions, 1);
    EXPECT_TRUE(manager->tweens().empty());
}

TEST_F(TweenTest, CancelStartsTheChainAndCancelChainDoesNot) {
    Log log;
    const Ref<NumTween> t1 = manager->num(0, 1, 1, logged(log));
    const Ref<NumTween> t2 = manager->num(0, 1, 1);
    t1->then(t2);
    // Cancelling ends t1 without counting a run, yet it passes control on, so t2 starts as if t1
    // had finished.
    t1->cancel();
    EXPECT_TRUE(log.empty()) << "no onComplete on cancel";
    EXPECT_EQ(t1->executions, 0);
    EXPECT_TRUE(t2->active);
    ASSERT_EQ(manager->tweens().size(), 1u);
    EXPECT_EQ(manager->tweens()[0], t2);
    EXPECT_FALSE(t1->manager) << "cancelled tweens are destroyed";

    const Ref<NumTween> t3 = manager->num(0, 1, 1);
    const Ref<NumTween> t4 = manager->num(0, 1, 1);
    const Ref<NumTween> t5 = manager->num(0, 1, 1);
    t3->then(t4).then(t5);
    // The waiting tweens were already out of the list and t3 is removed from it, so just t2 from
    // the first half remains.
    t3->cancelChain();
    EXPECT_FALSE(t4->active);
    EXPECT_FALSE(t5->active);
    ASSERT_EQ(manager->tweens().size(), 1u);
    EXPECT_EQ(manager->tweens()[0], t2);
}

TEST_F(TweenTest, CancelChainReachesATweenThatTookTheChainOver) {
    const Ref<NumTween> t1 = manager->num(0, 1, 1);
    const Ref<NumTween> t2 = manager->num(0, 1, 1);
    const Ref<NumTween> t3 = manager->num(0, 1, 1);
    t1->then(t2).then(t3);
    // PERSIST keeps t1 in the manager's list after its run, so it can still be asked to cancel the
    // chain it has handed over.
    t1->set_type(VzTween::PERSIST);
    manager->update(1);
    ASSERT_TRUE(t2->active);
    EXPECT_EQ(t1->nextTweenInChain(), t2);
    // On starting, t2 took over the rest of the chain, here t3. cancelChain on t1 therefore has to
    // go on through t2 to stop t3 from running.
    EXPECT_EQ(t2->chainedTweens().size(), 1u);
    t1->cancelChain();
    EXPECT_FALSE(t2->manager) << "t2 cancelled and destroyed";
    EXPECT_FALSE(t3->active);
    for (int i = 0; i < 3; ++i) manager->update(1);
    EXPECT_EQ(t3->executions, 0);
}

TEST_F(TweenTest, WaitChainsAPauseOfTheGivenLength) {
    Log log;
    const Ref<NumTween> t1 = manager->num(0, 1, 1);
    const Ref<NumTween> t2 = manager->num(0, 1, 1, logged(log));
    t1->wait(2).then(t2);
    // The pause is itself an entry in the chain of t1, ahead of t2.
    ASSERT_EQ(t1->chainedTweens().size(), 2u);
    // The first step ends t1, the next two use up the pause of 2, and t2 becomes active at the end
    // of the third. It first moves in the step after that, which is why its log is still empty
    // then.
    manager->update(1);
    manager->update(1);
    EXPECT_FALSE(t2->active);
    manager->update(1);
    EXPECT_TRUE(t2->active);
    EXPECT_TRUE(log.empty());
    manager->update(0.5);
    EXPECT_EQ(log, (Log{"start 0.5", "update 0.5"}));
}

// Both ways of setting a delay drop its sign: -1 is stored as 1 and -3 as 3. Leaving out the loop
// delay gives 0 here.
TEST_F(TweenTest, DelaysAreNeverNegativeAndLoopDelayChangesKeepTheirRule) {
    const Ref<NumTween> t = manager->num(0, 1, 2);
    t->setDelays(-1, std::nullopt);
    EXPECT_EQ(t->startDelay, 1);
    EXPECT_EQ(t->loopDelay, 0);
    t->set_loopDelay(-3);
    EXPECT_EQ(t->loopDelay, 3);
}

} // namespace
} // namespace vudizi::tweens::testing
