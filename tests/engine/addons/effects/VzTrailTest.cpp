/*
 * Checks a group of fading copies that trail behind a target sprite. The trail counts calls to
 * update, and after each run of delay calls it records the target's state; copy 0 shows the newest
 * record and later copies show older ones. Copies start hidden and appear as records arrive, so
 * the number of visible copies tells how far the trail has filled. The tests change the target
 * between updates and then compare the copies with the state it had at the matching step.
 */
#include "engine/addons/effects/VzTrail.h"

#include "engine/core/VzPoint.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "tests/engine/sprites/SpriteFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vudizi;
using vudizi::addons::effects::VzTrail;

namespace {

class TrailTest : public vztest::SpriteTest {
protected:
    // The values come in member order, which runs from the copy nearest the target to the faintest
    // one.
    static std::vector<double> alphas(const VzTrail& trail) {
        std::vector<double> out;
        for (const auto& copy : trail.get_members()) out.push_back(copy->alpha);
        return out;
    }
    // This counts exists and not alive: a copy can be alive and still hidden because no record has
    // reached it.
    static int visible(const VzTrail& trail) {
        int n = 0;
        for (const auto& copy : trail.get_members()) n += copy->exists ? 1 : 0;
        return n;
    }
    static void steps(VzTrail& trail, int count, const std::function<void()>& each = nullptr) {
        for (int i = 0; i < count; ++i) {
            // The callback runs before the update, so a record made in this step already sees the
            // change to the target.
            if (each) each();
            trail.update(1.0 / 120);
        }
    }
};

} // namespace

TEST_F(TrailTest, CopiesAndTheirAlphas) {
    // Copy i gets the starting alpha less i times the difference: 0.3, then 0.3 - 0.069 = 0.231,
    // then 0.162 and 0.093.
    struct Case {
        int length;
        double alpha, diff;
        std::vector<double> alphas;
        std::vector<bool> alive;
    } cases[] = {
        {4, 0.3, 0.069, {0.3, 0.231, 0.162, 0.093}, {true, true, true, true}},
        // By repeated subtraction the ninth copy comes out as a tiny positive value and lives on,
        // invisible; the tenth falls below 0, is stored as 0 and killed at creation.
        {10,
         0.4,
         0.05,
         {0.4, 0.35, 0.3, 0.25, 0.2, 0.15, 0.1, 0.05, 0, 0},
         {true, true, true, true, true, true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        auto target = gridSprite(1);
        // The case of length 10 passes the target alone, which also checks the constructor's
        // defaults for length, alpha and difference.
        auto trail = c.length == 10 ? make<VzTrail>(target)
                                    : make<VzTrail>(target, nullptr, c.length, 24, c.alpha, c.diff);
        ASSERT_EQ(trail->get_length(), c.length);
        EXPECT_EQ(trail->get_trailLength(), c.length);
        const auto got = alphas(*trail);
        for (int i = 0; i < c.length; ++i) {
            EXPECT_NEAR(got[i], c.alphas[i], 1e-12) << c.length << " copy " << i;
            EXPECT_EQ(trail->get_members()[i]->alive, c.alive[i]) << c.length << " copy " << i;
            EXPECT_FALSE(trail->get_members()[i]->exists) << "copies start hidden";
        }
        // The tolerance of 1e-12 used above cannot tell a tiny positive alpha from 0, yet that
        // difference decides whether the ninth copy stays alive.
        if (c.length == 10) {
            EXPECT_GT(got[8], 0) << "the ninth copy is a hair above 0";
            EXPECT_LT(got[8], 1e-15);
        }
        EXPECT_FALSE(trail->get_solid());
    }
}

TEST_F(TrailTest, GameTrailGrowsOneCopyPerDelay) {
    auto target = gridSprite(1);
    target->setPosition(50, 60);
    // The offset is subtracted from the position: 50 - 5 = 45 and 60 - 7 = 53.
    target->offset->set(5, 7);
    auto trail = make<VzTrail>(target, nullptr, 4, 24, 0.3, 0.069);
    steps(*trail, 23);
    EXPECT_EQ(visible(*trail), 0);
    steps(*trail, 1);
    ASSERT_EQ(visible(*trail), 1);
    EXPECT_EQ(trail->get_members()[0]->x, 45) << "where the target's graphic is drawn";
    EXPECT_EQ(trail->get_members()[0]->y, 53);
    // The first record is already made, so these are the counts after records two to five. The
    // fifth pushes out the oldest, and the count stays at 4.
    const int shown[] = {2, 3, 4, 4};
    for (int record = 0; record < 4; ++record) {
        steps(*trail, 24);
        EXPECT_EQ(visible(*trail), shown[record]) << "after " << 24 * (record + 2) << " steps";
    }
    EXPECT_EQ(trail->recordCount(), 4u) << "records never exceed the trail's length";
}

// Copy i shows the target as it was i x delay steps before the last record.
TEST_F(TrailTest, RecordCadence) {
    // Delays of 0 and below record at every update, just as 1 does.
    struct Case {
        int delay;
        int stepsPerRecord;
    } cases[] = {{3, 3}, {1, 1}, {0, 1}, {-2, 1}, {5, 5}};
    for (const auto& c : cases) {
        auto target = gridSprite(1);
        auto trail = make<VzTrail>(target, nullptr, 3, c.delay);
        int step = 0;
        // The target's x equals the step number, so a copy's x tells when it was recorded. With a
        // delay of 3, records fall on steps 3, 6, 9 and 12; the first is dropped and the copies
        // stand at 12, 9 and 6.
        steps(*trail, 4 * c.stepsPerRecord, [&] { target->set_x(++step); });
        ASSERT_EQ(trail->recordCount(), 3u) << c.delay;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(trail->get_members()[i]->x, step - i * c.stepsPerRecord)
                << "delay " << c.delay << " copy " << i;
        // This stops one step short of the next record. With a delay of 5 the target is at 24
        // while copy 0 still stands at 20.
        steps(*trail, c.stepsPerRecord - 1, [&] { target->set_x(++step); });
        EXPECT_EQ(trail->get_members()[0]->x, step - (c.stepsPerRecord - 1)) << "no record between";
    }
}

TEST_F(TrailTest, CopiesTakeAngleScaleOriginFrameFlipsAndAnimation) {
    auto target = gridSprite(4);
    target->origin->set(2, 3);
    target->animation->add("walk", std::vector<int>{2, 3}, 0);
    target->animation->play("walk");
    // With a delay of 1, each update below makes one record, even with an elapsed time of 0,
    // because calls are counted and not seconds.
    auto trail = make<VzTrail>(target, nullptr, 2, 1);
    target->set_angle(30);
    target->scale->set(2, 3);
    target->set_flipX(true);
    target->animation->set_frameIndex(3);
    trail->update(0);
    const auto& copy = trail->get_members()[0];
    EXPECT_EQ(copy->angle, 30);
    EXPECT_EQ(copy->origin->x, 2);
    EXPECT_EQ(copy->origin->y, 3);
    EXPECT_EQ(copy->scale->x, 2);
    EXPECT_EQ(copy->scale->y, 3);
    EXPECT_TRUE(copy->flipX);
    EXPECT_FALSE(copy->flipY);
    EXPECT_EQ(copy->animation->get_curAnim().get(), target->animation->get_curAnim().get())
        << "the copy plays the target's own animation object";
    EXPECT_EQ(copy->animation->frameIndex, 3);

    // A new current animation of the target reaches the copies at the next record.
    target->animation->add("jump", std::vector<int>{1}, 0);
    target->animation->play("jump");
    trail->update(0);
    EXPECT_EQ(trail->get_members()[0]->animation->get_curAnim()->name, std::optional<std::string>("jump"));
    // The older record moves on to copy 1 together with its animation, so the two copies play
    // different ones at this point.
    EXPECT_EQ(trail->get_members()[1]->animation->get_curAnim()->name, std::optional<std::string>("walk"));

    // With rotations and scales switched off, the copies keep what they had.
    trail->changeValuesEnabled(false, true, true, false);
    // Both earlier records held an angle of 30 and a scale of (2, 3), so copy 0 shows those values
    // already and must not take on the new ones.
    target->set_angle(90);
    target->scale->set(1, 1);
    trail->update(0);
    EXPECT_EQ(trail->get_members()[0]->angle, 30);
    EXPECT_EQ(trail->get_members()[0]->scale->x, 2);
}

TEST_F(TrailTest, ATrailGraphicKeepsTheCopiesOwnFrames) {
    auto target = gridSprite(4);
    auto trail = make<VzTrail>(target, bitmap(6, 6, 0xFF00FF00u), 2, 1);
    // The target gets a frame and a flip that differ from the copies' own, so that following
    // either by mistake would show.
    target->animation->set_frameIndex(2);
    target->set_flipX(true);
    trail->update(0);
    const auto& copy = trail->get_members()[0];
    EXPECT_TRUE(copy->exists);
    EXPECT_EQ(copy->frameWidth, 6);
    EXPECT_EQ(copy->animation->frameIndex, 0);
    EXPECT_FALSE(copy->flipX);

    // After a single record copy 1 is still hidden; the new graphic has to reach it as well.
    trail->changeGraphic(bitmap(3, 5));
    EXPECT_EQ(trail->get_members()[1]->frameWidth, 3);
    EXPECT_EQ(trail->get_members()[1]->frameHeight, 5);
}

TEST_F(TrailTest, ResetHidesEveryCopyUntilTheNextRecord) {
    auto target = gridSprite(1);
    auto trail = make<VzTrail>(target, nullptr, 3, 2);
    steps(*trail, 6);
    EXPECT_EQ(visible(*trail), 3);
    trail->resetTrail();
    EXPECT_EQ(visible(*trail), 0);
    EXPECT_EQ(trail->recordCount(), 0u);
    // The reset dropped the old records, so one full delay later a single copy comes back, not all
    // three.
    steps(*trail, 2);
    EXPECT_EQ(visible(*trail), 1);
    EXPECT_TRUE(trail->get_members()[0]->exists);
}

TEST_F(TrailTest, IncreaseLengthAddsFainterCopies) {
    auto target = gridSprite(1);
    auto trail = make<VzTrail>(target, nullptr, 2, 1, 0.5, 0.1);
    // Zero and negative amounts must leave the length as it is.
    trail->increaseLength(0);
    trail->increaseLength(-3);
    EXPECT_EQ(trail->get_length(), 2);
    trail->increaseLength(2);
    EXPECT_EQ(trail->get_trailLength(), 4);
    const auto got = alphas(*trail);
    ASSERT_EQ(got.size(), 4u);
    // New copies carry on from the old series: 0.5 - 2 x 0.1 = 0.3, then 0.2.
    EXPECT_NEAR(got[2], 0.3, 1e-12);
    EXPECT_NEAR(got[3], 0.2, 1e-12);
    // Five records are more than the new length of 4, so all four copies can show only if the
    // limit on records grew too.
    steps(*trail, 5);
    EXPECT_EQ(visible(*trail), 4);
}

TEST_F(TrailTest, DestroyReturnsTheRecordedPoints) {
    auto target = gridSprite(1);
    auto trail = make<VzTrail>(target, nullptr, 2, 1);
    steps(*trail, 2);
    // This is a copy of the list. It keeps the points reachable after destroy, when the trail has
    // given them back to the pool.
    const auto recorded = trail->get_recentPositions();
    ASSERT_EQ(recorded.size(), 2u);
    trail->destroy();
    for (const auto& point : recorded) EXPECT_TRUE(point->_inPool);
    EXPECT_FALSE(trail->target);
    EXPECT_FALSE(trail->group);
    trail->destroy();
}
