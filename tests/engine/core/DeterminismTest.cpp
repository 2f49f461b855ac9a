/*
 * Runs a seeded physics scene twice and demands the same hash of its state both times, and the
 * same as a stored value. Each run builds its own game harness, fills it with walls, sprites,
 * tweens and timers, and advances it frame by frame. A postUpdate handler does the work of each
 * step: it resolves collisions, then feeds the resulting state into the hash. All random values
 * come from the one seeded generator, so an added, dropped or reordered draw changes everything
 * that follows it.
 */
#include "tests/engine/core/GameHarness.h"

#include "engine/core/VzObject.h"
#include "engine/core/VzRandom.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/tweens/VzEase.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "engine/tweens/misc/AngleTween.h"
#include "engine/tweens/misc/NumTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/Delegate.h"
#include "kit/Dynamic.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

using namespace vudizi;
using vztest::GameHarness;

namespace {

// At 1/120 s a step, this is 5 seconds of scene time.
constexpr int kSteps = 600;
// The tween loop below uses sprites i and i + 1 for every third i, so this count must not leave a
// remainder of 1 when divided by 3, or i + 1 would run past the end.
constexpr int kMovers = 24;

// FNV-1a over the bit patterns of what each step leaves behind.
class StepHash {
public:
    // Takes the lowest byte first by shifting, so the result doesn't depend on the machine's byte
    // order. The multiplication wraps modulo 2^64, which is well defined for unsigned values.
    void add(uint64_t bits) {
        for (int i = 0; i < 8; ++i) {
            _value ^= (bits >> (8 * i)) & 0xFF;
            _value *= 0x100000001B3ull;
        }
    }
    // Hashing the bits and not a rounded value means that a difference in the last bit counts, and
    // so does 0.0 against -0.0.
    void add(double v) { add(std::bit_cast<uint64_t>(v)); }
    // Going through uint32_t keeps the upper half zero: -1 becomes 0x00000000FFFFFFFF and isn't
    // sign-extended.
    void add(int32_t v) { add(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
    [[nodiscard]] uint64_t value() const { return _value; }

private:
    uint64_t _value = 0xCBF29CE484222325ull;
};

struct Outcome {
    uint64_t hash = 0;
    int steps = 0;
    int collisions = 0;
    int timerCalls = 0;
};

// A seeded scene run for kSteps fixed steps of 1/120 s: animated sprites falling, bouncing off
// walls and each other, pushed by timers with random impulses, faded, turned and counted by
// tweens; every step's positions, velocities, angles, alphas, frames, contacts, tweened value,
// timer loops and random seed go into the hash.
Outcome runSeededScene() {
    GameHarness h;
    h.frame(0);
    // The seed is set before the first draw made here, so that both runs start from the same
    // sequence.
    VzG::random->set_initialSeed(20261217);
    VzState& state = h.state();

    // The four walls enclose x 10 to 310 and y 10 to 170. An 8x8 sprite placed at most at (290,
    // 150) ends at (298, 158), so every sprite starts inside.
    auto walls = make<group::VzGroup>();
    for (const auto& [x, y, w, ht] :
         {std::array<double, 4>{0, 170, 320, 10}, {0, 0, 320, 10}, {0, 0, 10, 180}, {310, 0, 10, 180}}) {
        auto wall = make<VzObject>(x, y, w, ht);
        wall->set_immovable(true);
        walls->add(wall);
    }
    state.add(walls);

    // The 32x8 sheet cuts into four 8x8 frames, the 0 to 3 that "spin" plays.
    auto sheet = make<platform::BitmapData>(32, 8, true, 0xFFFFFFFFu);
    auto movers = make<group::VzTypedGroup<VzSprite>>();
    std::vector<Ref<VzSprite>> sprites;
    for (int i = 0; i < kMovers; ++i) {
        auto sprite = make<VzSprite>(VzG::random->float_(20, 290), VzG::random->float_(20, 150));
        sprite->loadGraphic(sheet, true, 8, 8);
        sprite->animation->add("spin", std::vector<int>{0, 1, 2, 3}, VzG::random->int_(6, 24), true);
        sprite->animation->play("spin", false, false, VzG::random->int_(0, 3));
        sprite->velocity->set(VzG::random->float_(-80, 80), VzG::random->float_(-60, 60));
        sprite->acceleration->set(0, 60);
        sprite->maxVelocity->set(200, 200);
        sprite->elasticity = 0.6;
        movers->add(sprite);
        sprites.push_back(sprite);
    }
    state.add(movers);

    // Of every three sprites, the first fades, the second turns and the third has no tween. The
    // fades last from 0.7 s for sprite 0 to 2.8 s for sprite 21, so they drift out of step with
    // each other.
    for (int i = 0; i < kMovers; i += 3) {
        Dynamic alpha = Dynamic::record();
        alpha.getRecord()->set("alpha", Dynamic(0.3));
        tweens::TweenOptions fade;
        fade.type = tweens::VzTween::PINGPONG;
        fade.ease = tweens::VzEase::quadInOut;
        tweens::VzTween::tween(Dynamic(sprites[std::size_t(i)]), alpha, 0.7 + 0.1 * i, fade);
        tweens::TweenOptions turn;
        turn.type = tweens::VzTween::LOOPING;
        tweens::VzTween::angle(sprites[std::size_t(i) + 1], 0, 360, 1.3, turn);
    }
    double counted = 0;
    tweens::TweenOptions count;
    count.ease = tweens::VzEase::sineOut;
    tweens::VzTween::num(0, 100, 3.5, count, Delegate<void(double)>::lambda([&](double v) { counted = v; }));

    Outcome out;
    // Repeats without end, as its loop count of 0 asks, and is therefore cancelled by hand below.
    auto push = make<util::VzTimer>();
    push->start(
        0.25,
        [&](util::VzTimer&) {
            ++out.timerCalls;
            auto& target = *sprites[std::size_t(VzG::random->int_(0, kMovers - 1))];
            target.velocity->set(VzG::random->float_(-150, 150), VzG::random->float_(-150, 0));
        },
        0);
    auto settle = make<util::VzTimer>();
    settle->start(
        1.1,
        [&](util::VzTimer&) {
            // The drag is drawn only for sprites that pass the 30 percent test, so the number of
            // draws depends on earlier draws.
            ++out.timerCalls;
            for (auto& s : sprites)
                if (VzG::random->bool_(30)) s->drag->set(VzG::random->float_(0, 40), 0);
        },
        3);

    StepHash hash;
    VzG::signals->postUpdate->add(Delegate<void()>::lambda([&] {
        // A 9 ms frame is slightly longer than a step, so a frame can run two steps. This check
        // keeps a surplus step out of the hash, which thus covers exactly kSteps.
        if (out.steps == kSteps) return;
        ++out.steps;
        // Collisions are resolved before the loop below, so the hash sees positions and velocities
        // after the bounces.
        VzG::collide(movers.get(), walls.get(), [&](VzBasic*, VzBasic*) { ++out.collisions; });
        VzG::collide(movers.get(), movers.get(), [&](VzBasic*, VzBasic*) { ++out.collisions; });
        for (const auto& s : sprites) {
            hash.add(s->x);
            hash.add(s->y);
            hash.add(s->velocity->x);
            hash.add(s->velocity->y);
            hash.add(s->angle);
            hash.add(s->alpha);
            hash.add(s->animation->frameIndex);
            hash.add(s->touching);
        }
        hash.add(counted);
        hash.add(push->get_elapsedLoops());
        hash.add(settle->get_elapsedLoops());
        // The generator's seed exposes an extra or missing draw in the very step where it happens,
        // even if no sprite has moved differently yet.
        hash.add(VzG::random->get_currentSeed());
    }));

    // The second condition ends the loop if steps stop arriving; the step count asserted in the
    // test then fails in place of a hang.
    for (int frames = 0; out.steps < kSteps && frames < 4 * kSteps; ++frames) h.frame(9);
    out.hash = hash.value();
    // The timer callbacks refer to locals of this function, so both timers are stopped before it
    // returns.
    push->cancel();
    settle->cancel();
    // The looping tweens and their manager hold each other.
    tweens::VzTween::globalManager->clear();
    return out;
}

} // namespace

TEST(DeterminismTest, ASeededSceneStepsToTheSameHashEveryRun) {
    // Running twice in one process also shows that nothing left over from the first run affects
    // the second.
    const Outcome first = runSeededScene();
    const Outcome second = runSeededScene();
    ASSERT_EQ(first.steps, kSteps);
    // The scene really exercises what the hash is meant to guard.
    EXPECT_GT(first.collisions, 50);
    // In 5 s the 0.25 s timer can fire 20 times and the 1.1 s timer fires its 3 times, 23 in all;
    // asking for 22 leaves room for one call that falls just past the end.
    EXPECT_GE(first.timerCalls, 22);
    EXPECT_EQ(second.collisions, first.collisions);
    EXPECT_EQ(second.timerCalls, first.timerCalls);
    EXPECT_EQ(second.hash, first.hash);
    // The two compilers the project builds with round a few of the scene's floating-point
    // expressions differently, so each keeps its own stored hash; within one build every run
    // must give it.
#if defined(__clang__)
    constexpr uint64_t kStored = 0x2bef48abc718f207ull;
#else
    // Any intended change to the scene or to the engine's stepping changes this value, and the one
    // in the other branch too.
    constexpr uint64_t kStored = 0x4a02e0b9fd4ab041ull;
#endif
    // The hash is printed in hex on failure, in the same form as the stored constants.
    EXPECT_EQ(first.hash, kStored) << std::hex << first.hash;
}
