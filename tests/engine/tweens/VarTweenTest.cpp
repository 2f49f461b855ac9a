/*
 * Checks the tweens that drive named members of an object, and the functions that cancel or
 * complete tweens by object and member. A member may be given as a dotted path. The path is walked
 * to the object holding the member when the tween is set up, but the member itself is first read
 * and checked in the first step after the delay. This split decides when an error appears, which
 * object a tween counts as belonging to, and which start value it uses.
 */
#include "TweenTestSupport.h"

#include "engine/core/VzObject.h"
#include "engine/core/VzPath.h"
#include "engine/tweens/misc/NumTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/Error.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vudizi::tweens::testing {
namespace {

using misc::NumTween;
using misc::VarTween;
using vztest::errorOf;

// Builds the record of target values that a tween takes, with the member names or dotted paths as
// keys.
Dynamic values(std::initializer_list<std::pair<const char*, double>> entries) {
    Dynamic record = Dynamic::record();
    for (const auto& [name, value] : entries) record.getRecord()->set(name, Dynamic(value));
    return record;
}

TEST_F(TweenTest, VarTweenMovesDottedAndPropertyMembers) {
    const Ref<TweenSprite> sprite = make<TweenSprite>();
    sprite->set_alpha(0.5);
    // The set_alpha call above was counted too, so the counter is reset to leave only the writes
    // of the tween.
    sprite->alphaWrites = 0;
    const Ref<VarTween> t = VzTween::tween(sprite, values({{"scale.x", 3}, {"alpha", 1}}), 2);
    manager->update(1);
    // Halfway through the two seconds scale.x has gone from 1 to 2 on its way to 3, and alpha from
    // 0.5 to 0.75.
    EXPECT_EQ(sprite->scale->x, 2);
    EXPECT_EQ(sprite->get_alpha(), 0.75);
    EXPECT_EQ(sprite->alphaWrites, 1) << "written through the setter";
    manager->update(1);
    EXPECT_EQ(sprite->scale->x, 3);
    EXPECT_EQ(sprite->get_alpha(), 1);
    EXPECT_EQ(sprite->scale->y, 1);
    EXPECT_TRUE(manager->tweens().empty());
}

TEST_F(TweenTest, VarTweenWritesEngineObjectsThroughTheirPropertySetters) {
    const Ref<VzObject> object = make<VzObject>(10, 0);
    VzTween::tween(object, values({{"x", 30}, {"angle", 90}}), 1);
    manager->update(0.5);
    EXPECT_EQ(object->x, 20);
    EXPECT_EQ(object->angle, 45);
}

TEST_F(TweenTest, VarTweenResolvesItsMembersAtSetUp) {
    const Ref<TweenSprite> sprite = make<TweenSprite>();
    const Ref<VarTween> t = VzTween::tween(sprite, values({{"scale.x", 3}, {"alpha", 0}}), 1);
    // This reference keeps the first scale object at hand once the sprite is given another, so
    // that both can be compared.
    const Ref<TweenScale> original = sprite->scale;
    sprite->scale = make<TweenScale>();
    manager->update(0.5);
    EXPECT_EQ(original->x, 2) << "the path was walked when the tween was set up";
    EXPECT_EQ(sprite->scale->x, 1);
    ASSERT_EQ(t->propertyInfos().size(), 2u);
    // Only the last part of the path remains as the field, since the part before it has been
    // replaced by the object it led to.
    EXPECT_EQ(t->propertyInfos()[0].field, "x");
    EXPECT_EQ(t->propertyInfos()[0].object.getObject(), original.get());
}

TEST_F(TweenTest, VarTweenFailuresAndTheirMessages) {
    const Ref<TweenSprite> sprite = make<TweenSprite>();
    struct Case {
        Dynamic values;
        bool atSetUp;
        std::string message;
    };
    // Cases marked true fail while the path is walked or the container is examined, the others
    // only when the last name is read. A null member, such as "empty", and a read-only one, such
    // as "fixed", are reported as if they did not exist.
    const Case cases[] = {
        {Dynamic(5.0), true, "Unsupported properties container - use an object containing key/value pairs."},
        {Dynamic(), true, "Unsupported properties container - use an object containing key/value pairs."},
        {values({{"x.y", 1}}), true, R"(The object does not have the property "x" in "x.y")"},
        {values({{"scale.z.w", 1}}), true, R"(The object does not have the property "z" in "scale.z.w")"},
        {values({{"missing.x", 1}}), true,
         R"(The object does not have the property "missing" in "missing.x")"},
        {values({{"empty.x", 1}}), true, R"(The object does not have the property "empty" in "empty.x")"},
        {values({{"nope", 1}}), false, R"(The object does not have the property "nope")"},
        {values({{"scale.z", 1}}), false, R"(The object does not have the property "z")"},
        {values({{"empty", 1}}), false, R"(The object does not have the property "empty")"},
        {values({{"fixed", 1}}), false, R"(The object does not have the property "fixed")"},
        {values({{"label", 1}}), false, R"(The property "label" is not numeric.)"},
        {values({{"scale", 1}}), false, R"(The property "scale" is not numeric.)"},
    };
    for (const Case& c : cases) {
        // A tween that failed in its update stays in the manager and would raise its error again
        // in the next case, so it has to go first.
        manager->clear();
        const std::string setUp = errorOf([&] { VzTween::tween(sprite, c.values, 1); });
        if (c.atSetUp) {
            EXPECT_EQ(setUp, c.message);
            continue;
        }
        EXPECT_EQ(setUp, "") << c.message;
        EXPECT_EQ(errorOf([&] { manager->update(0.25); }), c.message);
    }
    EXPECT_EQ(sprite->label, "text");
    EXPECT_EQ(sprite->scale->x, 1);
    EXPECT_FALSE(sprite->empty);
}

TEST_F(TweenTest, AFailingMemberLeavesTheOthersUntouched) {
    const Ref<TweenSprite> sprite = make<TweenSprite>();
    VzTween::tween(sprite, values({{"x", 10}, {"nope", 1}}), 1);
    // The second round shows that a failed first step does not count as a start: the error comes
    // again, and x is still not written although it is named before the bad member.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(errorOf([&] { manager->update(0.5); }), R"(The object does not have the property "nope")");
        EXPECT_EQ(sprite->x, 0);
    }
}

TEST_F(TweenTest, StartValuesAreReadOnTheFirstStepAfterTheDelay) {
    const Ref<TweenSprite> sprite = make<TweenSprite>();
    TweenOptions options;
    options.startDelay = 1;
    VzTween::tween(sprite, values({{"x", 200}}), 1, options);
    // Four steps of 0.25 use up the delay exactly. The last of them still belongs to it, so the
    // value 30 set there is not taken as the start.
    for (int i = 0; i < 4; ++i) {
        sprite->x = 10 * i;
        manager->update(0.25);
        EXPECT_EQ(sprite->x, 10 * i) << "not written during the delay, step " << i;
    }
    sprite->x = 100;
    manager->update(0.25);
    // The start value is the 100 set just before, and a quarter of the way to 200 is 125. A start
    // value of 30 would have given 72.5.
    EXPECT_EQ(sprite->x, 125);
}

TEST_F(TweenTest, ALoopingVarTweenKeepsTheStartValuesOfItsFirstRun) {
    const Ref<TweenSprite> sprite = make<TweenSprite>();
    sprite->x = 10;
    TweenOptions options;
    options.type = VzTween::PINGPONG;
    VzTween::tween(sprite, values({{"x", 20}}), 1, options);
    manager->update(1);
    EXPECT_EQ(sprite->x, 20);
    manager->update(0.5);
    // On the way back the tween is halfway between 20 and 10. Had it read its start again at the
    // turn, it would have begun at 20 and had no distance left to cover.
    EXPECT_EQ(sprite->x, 15);
    manager->update(0.5);
    EXPECT_EQ(sprite->x, 10);
}

TEST_F(TweenTest, VarTweenDrivesRecordsAndToleratesAnEmptyRecord) {
    Dynamic target = values({{"volume", 0}});
    VzTween::tween(target, values({{"volume", 1}}), 1);
    manager->update(0.5);
    EXPECT_EQ(target["volume"].asFloat(), 0.5);

    std::vector<std::string> log;
    const Ref<TweenSprite> sprite = make<TweenSprite>();
    const Ref<VarTween> empty = VzTween::tween(sprite, Dynamic::record(), 1, logged(log));
    manager->update(1);
    // One step covers the whole duration, so the scale is already 1 when the start is reported.
    // The finishing step reports completion and no update.
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "complete 1"}));
    EXPECT_EQ(sprite->alphaWrites, 0);
}

TEST_F(TweenTest, IsTweenOfMatchesTheObjectHoldingTheMember) {
    const Ref<TweenSprite> sprite = make<TweenSprite>();
    const Ref<VarTween> t = VzTween::tween(sprite, values({{"scale.x", 2}}), 1);
    EXPECT_TRUE(t->isTweenOf(sprite->scale, "x"));
    EXPECT_TRUE(t->isTweenOf(sprite->scale));
    EXPECT_FALSE(t->isTweenOf(sprite->scale, "y"));
    // The sprite has an x of its own, but the tween holds the scale object, so neither this name
    // nor the sprite alone matches.
    EXPECT_FALSE(t->isTweenOf(sprite, "x"));
    EXPECT_FALSE(t->isTweenOf(sprite));
}

TEST_F(TweenTest, CancelTweensOfWithAndWithoutPaths) {
    const Ref<TweenSprite> sprite = make<TweenSprite>();
    const Ref<VarTween> scaleX = VzTween::tween(sprite, values({{"scale.x", 2}}), 1);
    const Ref<VarTween> scaleY = VzTween::tween(sprite, values({{"scale.y", 2}}), 1);
    const Ref<VarTween> alpha = VzTween::tween(sprite, values({{"alpha", 0}}), 1);
    const Ref<VarTween> position = VzTween::tween(sprite, values({{"x", 5}, {"y", 5}}), 1);
    const Ref<NumTween> number = VzTween::num(0, 1, 1);

    // Only the first path leads to a tweened member. The others pass through a number, a missing
    // member and a string, and are skipped without an error.
    const std::vector<std::string> paths = {"scale.x", "x.nope", "missing.x", "label.length"};
    VzTween::cancelTweensOf(sprite, paths);
    EXPECT_FALSE(scaleX->manager);
    EXPECT_TRUE(scaleY->active);
    EXPECT_TRUE(alpha->active);

    // Without paths, the tweens cancelled are those with a member on the sprite itself, which
    // takes in the one driving both x and y.
    VzTween::cancelTweensOf(sprite);
    EXPECT_FALSE(alpha->manager);
    EXPECT_FALSE(position->manager);
    EXPECT_TRUE(scaleY->active) << "its member belongs to the scale object";
    EXPECT_TRUE(number->active) << "number tweens drive no object";
    EXPECT_EQ(manager->tweens().size(), 2u);

    EXPECT_EQ(errorOf([] { VzTween::cancelTweensOf(Dynamic()); }),
              "Cannot cancel tween variables of an object that is null.");
    // A null object is refused even with an empty list of paths, and the message speaks of
    // cancelling here as well.
    EXPECT_EQ(errorOf([] { VzTween::completeTweensOf(Dynamic(), {}); }),
              "Cannot cancel tween variables of an object that is null.");
}

TEST_F(TweenTest, CompleteTweensOfJumpsToTheEndAndCompletesInTheNextStep) {
    const Ref<TweenSprite> sprite = make<TweenSprite>();
    std::vector<std::string> log;
    const Ref<VarTween> t = VzTween::tween(sprite, values({{"x", 50}}), 10, logged(log));
    TweenOptions looping;
    looping.type = VzTween::LOOPING;
    const Ref<VarTween> loop = VzTween::tween(sprite, values({{"y", 50}}), 10, looping);
    manager->update(1);
    const std::vector<std::string> paths = {"x", "y"};
    VzTween::completeTweensOf(sprite, paths);
    EXPECT_EQ(sprite->x, 50);
    // A looping tween has no end to jump to, so y stays at the 5 reached after one of ten seconds.
    EXPECT_EQ(sprite->y, 5);
    // The jump to 50 calls no callback. The completion is left to the manager's next step, so the
    // last entry is still that of the ordinary update.
    EXPECT_EQ(log.back(), "update 0.1");
    manager->update(1);
    EXPECT_EQ(log.back(), "complete 1");
    EXPECT_TRUE(loop->active);
}

} // namespace
} // namespace vudizi::tweens::testing
