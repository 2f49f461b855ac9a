/*
 * Checks how a sprite group passes its own changes on to its members. Adding a sprite shifts it by
 * the group's position and applies the group's alpha and scroll factor; later setter calls on the
 * group are then pushed to the members, and the tests read the result from the member sprites.
 * What gets through depends on the property, on whether group and member exist, and on the direct
 * alpha flag.
 */
#include "engine/sprites/VzSpriteGroup.h"
#include "engine/graphics/tile/VzDrawQuadsItem.h"
#include "tests/engine/sprites/SpriteFixture.h"

#include <vector>

using vudizi::make;
using vudizi::Ref;
using vudizi::VzSprite;
using vudizi::group::VzSpriteGroup;

namespace vztest {
namespace {

// Keeps every group made through newGroup so that TearDown can destroy them before the base
// fixture shuts down.
class VzSpriteGroupTest : public SpriteTest {
protected:
    void TearDown() override {
        for (auto& g : _groups) g->destroy();
        _groups.clear();
        SpriteTest::TearDown();
    }
    Ref<VzSpriteGroup> newGroup(double x = 0, double y = 0, int maxSize = 0) {
        auto g = make<VzSpriteGroup>(x, y, maxSize);
        _groups.push_back(g);
        return g;
    }
    static Ref<VzSprite> box(double x, double y, int w = 10, int h = 10) {
        auto s = make<VzSprite>(x, y);
        s->makeGraphic(w, h);
        return s;
    }

private:
    std::vector<Ref<VzSpriteGroup>> _groups;
};

// Pins the state of a group before any member joins. These values matter because add hands some of
// them, such as the scroll factor, to the new member.
TEST_F(VzSpriteGroupTest, ConstructionUsesTheGroupsOwnSetUp) {
    auto g = newGroup(3, 4, 5);
    EXPECT_EQ(g->vudiziType, vudizi::VzBasic::SPRITEGROUP);
    EXPECT_FALSE(g->animation);
    EXPECT_FALSE(g->last);
    EXPECT_TRUE(g->pixelPerfectPosition);
    EXPECT_EQ(g->scale->x, 1);
    EXPECT_EQ(g->scrollFactor->y, 1);
    EXPECT_EQ(g->maxVelocity->x, 10000);
    EXPECT_EQ(g->get_maxSize(), 5);
    EXPECT_EQ(g->x, 3);
    g->makeGraphic(10, 10);
    EXPECT_FALSE(g->graphic) << "graphic operations do nothing on a group";
}

TEST_F(VzSpriteGroupTest, MembersJoinAndLeaveInWorldCoordinates) {
    auto g = newGroup(10, 20);
    g->set_alpha(0.5);
    g->scrollFactor->set(0.25, 0.75);
    auto s = box(5, 5);
    // Member positions are stored in world space: (5, 5) joins a group at (10, 20) and becomes
    // (15, 25). Removal subtracts the group's position again.
    g->add(s);
    EXPECT_EQ(s->x, 15);
    EXPECT_EQ(s->y, 25);
    EXPECT_EQ(s->alpha, 0.5);
    EXPECT_EQ(s->scrollFactor->x, 0.25);
    g->remove(s);
    EXPECT_EQ(s->x, 5);
    EXPECT_EQ(s->y, 5);
    EXPECT_EQ(s->alpha, 0.5) << "a member keeps what the group gave it";
    auto recycled = g->recycle(nullptr, [] { return box(1, 1); });
    EXPECT_EQ(recycled->x, 1) << "a recycled sprite is not moved into the group";
}

TEST_F(VzSpriteGroupTest, MovingTheGroupVersusSetPosition) {
    auto g = newGroup(10, 0);
    auto a = box(0, 0);
    auto gone = box(0, 0);
    g->add(a);
    g->add(gone);
    gone->set_exists(false);
    g->set_x(30);
    EXPECT_EQ(a->x, 30);
    EXPECT_EQ(gone->x, 30) << "the x setter moves members that do not exist";
    // The group moves from (30, 0) to (40, 5), so existing members shift by (10, 5). The skipped
    // member stays at 30 and no longer keeps its place relative to the group.
    g->setPosition(40, 5);
    EXPECT_EQ(a->x, 40);
    EXPECT_EQ(a->y, 5);
    EXPECT_EQ(gone->x, 30) << "setPosition moves only existing members";
    EXPECT_EQ(g->x, 40);
    g->set_exists(false);
    // The member is made to exist again so that only the group's own flag can be what holds it
    // still.
    a->set_exists(true);
    g->set_x(100);
    EXPECT_EQ(a->x, 40) << "a group that does not exist does not move its members";
    g->set_angle(30);
    EXPECT_EQ(a->angle, 0);
}

TEST_F(VzSpriteGroupTest, AlphaRules) {
    struct Case {
        const char* label;
        bool direct;
        double start, groupAlpha;
        double memberBefore, memberAfter;
    };
    // Normally a member is scaled by new group alpha over old: 0.5 / 1 turns 0.8 into 0.4. From a
    // group alpha of 0 there is no such ratio, so the member takes the new value, as in direct
    // mode. A member at 0 gets 1 / 0.5 = 2, clamped to 1. A group value of 7 is first clamped to
    // 1, so the factor is 1 / 0.5 = 2 and 0.25 becomes 0.5.
    const std::vector<Case> cases = {
        {"halves", false, 1, 0.5, 0.8, 0.4},
        {"to zero", false, 0.5, 0, 0.4, 0},
        {"from zero", false, 0, 0.8, 0, 0.8},
        {"member at zero gets the inverse factor, clamped", false, 1, 0.5, 0, 1},
        {"direct", true, 1, 0.5, 0.8, 0.5},
        {"clamped value", false, 0.5, 7, 0.25, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto g = newGroup();
        g->directAlpha = c.direct;
        g->set_alpha(c.start);
        auto s = box(0, 0);
        g->add(s);
        // Set after joining, because add itself changes the member's alpha and would spoil the
        // starting value.
        s->set_alpha(c.memberBefore);
        g->set_alpha(c.groupAlpha);
        EXPECT_DOUBLE_EQ(s->alpha, c.memberAfter);
        EXPECT_LE(g->alpha, 1);
    }
}

TEST_F(VzSpriteGroupTest, WidthSpansMembersAndPointsAndAnglesPropagate) {
    auto g = newGroup();
    EXPECT_EQ(g->get_width(), 0);
    EXPECT_EQ(g->get_height(), 0);
    auto a = box(0, 0, 10, 5);
    auto b = box(20, 3, 20, 4);
    g->add(a);
    g->add(b);
    // The size runs from the lowest member edge to the highest: x covers 0 to 20 + 20 = 40, and y
    // covers 0 to 3 + 4 = 7.
    EXPECT_EQ(g->get_width(), 40);
    EXPECT_EQ(g->get_height(), 7);
    a->scale->set(3, 4);
    // Scale is copied, not multiplied: the member's own (3, 4) is replaced by (2, 2).
    g->scale->set(2, 2);
    EXPECT_EQ(a->scale->x, 2);
    EXPECT_EQ(b->scale->y, 2);
    g->offset->set_x(7);
    EXPECT_EQ(a->offset->x, 7);
    g->set_angle(30);
    EXPECT_EQ(a->angle, 30);
    EXPECT_EQ(b->x, 20) << "turning the group leaves member positions";
    g->set_flipX(true);
    g->set_color(0xFF0000);
    EXPECT_TRUE(b->flipX);
    EXPECT_EQ(static_cast<int32_t>(b->color), 0xFF0000);
    // Reset puts members on the given point itself and drops their spacing: b sat 3 below the
    // group, yet lands at 100, not 103.
    g->reset(100, 100);
    EXPECT_EQ(a->x, 100);
    EXPECT_EQ(b->y, 100);
}

TEST_F(VzSpriteGroupTest, KillReviveAndClipReachMembers) {
    auto g = newGroup(10, 10);
    auto s = box(0, 0, 40, 40);
    g->add(s);
    g->kill();
    EXPECT_FALSE(s->exists);
    EXPECT_FALSE(s->alive);
    g->revive();
    EXPECT_TRUE(s->exists);
    // The member sits at the group's origin, so the clip keeps its x of 5 even though both are at
    // world x 10. The 40 wide frame is cut to 20.
    g->set_clipRect(vudizi::math::VzRect::get(5, 5, 20, 20));
    ASSERT_TRUE(s->clipRect);
    EXPECT_EQ(s->clipRect->x, 5) << "the group's clip is relative to the group, made relative to each member";
    EXPECT_EQ(s->get_drawnFrame()->get_frame()->width, 20);
}

TEST_F(VzSpriteGroupTest, DrawsItsMembersOnly) {
    auto cam = camera();
    auto g = newGroup();
    g->set_cameras(std::make_shared<vudizi::VzCameraList>(vudizi::VzCameraList{cam}));
    g->add(box(1, 1));
    g->add(box(50, 1));
    g->draw();
    int quadsDrawn = 0;
    for (auto* item : items(*cam))
        if (auto* q = dynamic_cast<vudizi::graphics::tile::VzDrawQuadsItem*>(item))
            quadsDrawn += q->rects.size() / 4;
    EXPECT_EQ(quadsDrawn, 2);
    auto copy = vudizi::refCast<VzSpriteGroup>(g->clone());
    EXPECT_EQ(copy->get_length(), 2);
    // The clone was not made through newGroup, so TearDown does not know it and it is destroyed
    // here.
    copy->destroy();
}

} // namespace
} // namespace vztest
