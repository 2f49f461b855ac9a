/*
 * Tests how VzTweenManager keeps its list of tweens and in what order one update works through it.
 * An update first moves the tweens slot by slot and afterwards completes the finished ones, and
 * callbacks may cancel or add tweens in the middle of that pass. A helper writes moves and
 * completions to a log, so that the order of events can be compared with an expected list. Other
 * tests check the state in which remove, clear and completeAll leave the tweens.
 */
#include "TweenTestSupport.h"

#include "engine/tweens/misc/NumTween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vudizi::tweens::testing {
namespace {

using misc::NumTween;
using Log = std::vector<std::string>;

// A tween whose every update (the last one included) and completion are logged under a name.
Ref<NumTween> named(VzTweenManager& manager, Log& log, const std::string& name, double duration = 1) {
    TweenOptions options;
    // The log is captured by reference and has to outlive the last callback of the tween. The name
    // is copied, because callers pass temporaries such as std::to_string(i).
    options.onComplete = TweenCallback::lambda([&log, name](VzTween&) { log.push_back("complete " + name); });
    return manager.num(0, 1, duration, options, Delegate<void(double)>::lambda([&log, name](double) {
                           log.push_back("move " + name);
                       }));
}

// Removal does not shift the rest of the list: [t1, t2, t3] becomes [t3, t2]. After a removal,
// list order is therefore no longer creation order.
TEST_F(TweenTest, RemoveMovesTheLastTweenIntoTheFreedSlot) {
    const Ref<NumTween> t1 = manager->num(0, 1, 1);
    const Ref<NumTween> t2 = manager->num(0, 1, 1);
    const Ref<NumTween> t3 = manager->num(0, 1, 1);
    EXPECT_EQ(manager->remove(t1.get()), t1);
    ASSERT_EQ(manager->tweens().size(), 2u);
    EXPECT_EQ(manager->tweens()[0], t3);
    EXPECT_EQ(manager->tweens()[1], t2);
    EXPECT_FALSE(t1->active);
    EXPECT_FALSE(t1->manager);

    // Both calls accept null and hand back null.
    EXPECT_FALSE(manager->remove(nullptr));
    EXPECT_FALSE(manager->add(Ref<NumTween>()));

    // This tween knows the manager but was not added to its list, so remove has to deactivate it
    // without disturbing the two slots in use.
    const Ref<NumTween> outside = make<NumTween>(nullptr, manager.get());
    outside->tween(0, 1, 1);
    EXPECT_TRUE(outside->active);
    manager->remove(outside.get(), false);
    EXPECT_FALSE(outside->active);
    EXPECT_TRUE(outside->manager) << "kept when not destroyed";
    EXPECT_EQ(manager->tweens().size(), 2u);
}

// Both tweens end in the same update. A single loop that moved and completed tween by tween would
// log "complete a" before "move b".
TEST_F(TweenTest, AllTweensMoveBeforeAnyCompletes) {
    Log log;
    named(*manager, log, "a");
    named(*manager, log, "b");
    manager->update(1);
    EXPECT_EQ(log, (Log{"move a", "move b", "complete a", "complete b"}));
    EXPECT_TRUE(manager->tweens().empty());
}

TEST_F(TweenTest, CancellingDuringTheStepFollowsTheSlotRule) {
    struct Case {
        int canceller;
        int cancelled;
        Log expected;
    };
    // Slot 3 moves into the cancelled slot: it still moves when that slot comes later in the
    // pass, and misses this step when the slot has been passed already.
    const Case cases[] = {
        {0, 2, {"move 0", "move 1", "move 3"}},
        {1, 0, {"move 0", "move 1", "move 2"}},
    };
    // In the case {0, 2} the slots become 0, 1, 3 and the pass still meets 3. In the case {1, 0}
    // they become 3, 1, 2 while the pass stands at slot 1, so it goes on to 2 and does not return
    // to 3.
    for (const Case& c : cases) {
        // Drops the tweens of the previous case before the next update, because their callbacks
        // refer to the Log of an iteration that is over.
        manager->clear();
        Log log;
        std::vector<Ref<NumTween>> tweens;
        for (int i = 0; i < 4; ++i) tweens.push_back(named(*manager, log, std::to_string(i), 10));
        Ref<NumTween> victim = tweens[c.cancelled];
        tweens[c.canceller]->onUpdate = TweenCallback::lambda([victim](VzTween&) { victim->cancel(); });
        manager->update(1);
        EXPECT_EQ(log, c.expected) << c.canceller << " cancels " << c.cancelled;
        EXPECT_EQ(manager->tweens().size(), 3u);
    }
}

TEST_F(TweenTest, ATweenAddedDuringTheStepMovesInTheSamePass) {
    Log log;
    const Ref<NumTween> first = named(*manager, log, "first", 10);
    bool added = false;
    // The new tween is appended while the pass is running, so the pass has to notice that the list
    // has grown. The flag keeps this hook from adding another tween if it is called again.
    first->onUpdate = TweenCallback::lambda([&](VzTween&) {
        if (added) return;
        added = true;
        named(*manager, log, "late", 10);
    });
    manager->update(1);
    EXPECT_EQ(log, (Log{"move first", "move late"}));
}

TEST_F(TweenTest, CompleteAllEndsOnlyActiveNonLoopingTweens) {
    Log log;
    const Ref<NumTween> oneShot = named(*manager, log, "one", 4);
    TweenOptions looping;
    looping.type = VzTween::LOOPING;
    const Ref<NumTween> loop = manager->num(0, 1, 4, looping);
    TweenOptions persist;
    persist.type = VzTween::PERSIST;
    const Ref<NumTween> ended = manager->num(0, 1, 1, persist);
    // Puts this tween in the ended, inactive state without a run, which is why its scale is still
    // 0 below.
    ended->setVarsOnEnd();
    manager->update(1);
    ASSERT_EQ(loop->scale, 0.25);
    // The update above has already logged a move of "one"; from here the log shows completeAll
    // alone.
    log.clear();

    manager->completeAll();
    EXPECT_EQ(oneShot->scale, 1);
    EXPECT_TRUE(oneShot->finished);
    EXPECT_EQ(log, Log{"move one"}) << "onComplete waits for the next update";
    EXPECT_EQ(loop->scale, 0.25);
    EXPECT_EQ(ended->scale, 0);

    // Still active, it takes one more (final) step before the manager completes it.
    manager->update(0);
    EXPECT_EQ(log, (Log{"move one", "move one", "complete one"}));
    EXPECT_EQ(manager->tweens().size(), 2u);
}

TEST_F(TweenTest, ClearDestroysEveryTweenWithoutCompleting) {
    Log log;
    const Ref<NumTween> a = named(*manager, log, "a");
    const Ref<NumTween> b = named(*manager, log, "b");
    manager->clear();
    EXPECT_TRUE(manager->tweens().empty());
    for (const auto& t : {a, b}) {
        EXPECT_FALSE(t->active);
        EXPECT_FALSE(t->manager);
        EXPECT_FALSE(t->onComplete);
    }
    // Both tweens would reach their end in this step, so an empty log shows that clear left
    // nothing to move or complete.
    manager->update(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, ForEachVisitsInIndexOrder) {
    const Ref<NumTween> a = manager->num(0, 1, 1);
    const Ref<NumTween> b = manager->num(0, 1, 1);
    std::vector<VzTween*> seen;
    manager->forEach([&](VzTween& t) { seen.push_back(&t); });
    EXPECT_EQ(seen, (std::vector<VzTween*>{a.get(), b.get()}));
}

} // namespace
} // namespace vudizi::tweens::testing
