/*
 * Checks how a path steers an object through a list of points, and how that list is edited, shared
 * and released. Most tests start the path of a Follower on a node list and then call step: one
 * object update lets the path pick a velocity, then moves the object by it. The outcome is read
 * from the node index, velocity, position and a count of completion calls. Nodes come from the
 * shared point pool, so the last test can measure what destroying a path gives back.
 */
#include "engine/core/VzPath.h"

#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vudizi::tweens {
namespace {

using math::VzPoint;

// Points are taken with get and not weak, so operations that use them do not release them. An
// empty list gives an empty vector, which is not the same as a null list.
VzPathNodes nodesOf(std::initializer_list<std::pair<double, double>> coords) {
    auto nodes = std::make_shared<std::vector<Ref<VzPoint>>>();
    for (const auto& [x, y] : coords) nodes->push_back(VzPoint::get(x, y));
    return nodes;
}

struct Follower {
    Ref<VzObject> object = make<VzObject>();
    Ref<VzPath> path = make<VzPath>();
    int completions = 0;

    Follower() {
        object->set_path(path);
        // The handler captures this, so a Follower has to stay at one address; a copy would still
        // count into the original.
        path->onComplete = Delegate<void(VzPath&)>::lambda([this](VzPath&) { ++completions; });
    }
    // The path is reference counted and may outlive the Follower, so the handler holding the raw
    // this is removed first.
    ~Follower() {
        path->onComplete = nullptr;
        object->set_path(nullptr);
        object->destroy();
    }
    // At speed 100 the default of 0.05 seconds moves the object 5 units.
    void step(double elapsed = 0.05) { object->update(elapsed); }
};

TEST(VzPathTest, APathWithoutNodesStaysInactive) {
    Follower f;
    f.path->start(nullptr, 100);
    EXPECT_FALSE(f.path->active);
    // Set after start, so an inactive path that still wrote a velocity would be noticed.
    f.object->velocity->set(3, 4);
    f.step();
    EXPECT_EQ(f.object->velocity->x, 3);
}

TEST(VzPathTest, ForwardSnapsOntoEachNodeAndEndsOnTheLast) {
    Follower f;
    f.object->set_immovable(false);
    f.path->start(nodesOf({{0, 0}, {10, 0}}), 100);
    // The object already stands on node 0, so this single update snaps, advances to node 1, sets
    // the velocity and moves 5 units. Angles count from straight up, which makes travel to the
    // right 90.
    f.step();
    EXPECT_TRUE(f.object->immovable);
    EXPECT_EQ(f.path->nodeIndex, 1);
    EXPECT_EQ(f.object->velocity->x, 100);
    EXPECT_EQ(f.path->angle, 90);
    EXPECT_DOUBLE_EQ(f.object->x, 5);
    f.step();
    EXPECT_DOUBLE_EQ(f.object->x, 10);
    EXPECT_EQ(f.completions, 0);
    // The second step only brought the object to 10; arrival is noticed by the update after it,
    // which completes the path and stops the object in place.
    f.step();
    EXPECT_EQ(f.completions, 1);
    EXPECT_TRUE(f.path->finished);
    EXPECT_FALSE(f.path->active);
    EXPECT_EQ(f.object->velocity->x, 0);
    EXPECT_EQ(f.object->velocity->y, 0);
    EXPECT_EQ(f.object->x, 10);
    EXPECT_FALSE(f.object->immovable) << "the earlier flag comes back at the end";
    f.step();
    EXPECT_EQ(f.completions, 1);
}

TEST(VzPathTest, AutoCenterFollowsWithTheCentre) {
    Follower f;
    f.object->set_width(4);
    f.object->set_height(6);
    f.object->setPosition(7.5, 7.5);
    f.path->start(nodesOf({{10, 10}, {30, 10}}), 1000);
    // The centre starts at (9.5, 10.5), half a unit from the node on both axes and within the 1
    // unit covered in this step. Snapping gives (10 - 2, 10 - 3) = (8, 7), and the move then adds
    // 1 to x.
    f.step(0.001);
    EXPECT_EQ(f.object->x, 8 + 1) << "snapped to the node minus half the width, then moved on";
    EXPECT_EQ(f.object->y, 7);
}

TEST(VzPathTest, BackwardOnOneAxisLeavesTheOtherAlone) {
    Follower f;
    f.object->set_x(20);
    f.object->set_y(7);
    f.path->autoCenter = false;
    // Backward travel begins at the last node, index 1. The y values 50 and 90 must have no
    // effect.
    f.path->start(nodesOf({{0, 50}, {10, 90}}), 100, VzPath::BACKWARD + VzPath::HORIZONTAL_ONLY);
    EXPECT_EQ(f.path->nodeIndex, 1);
    f.step();
    EXPECT_EQ(f.object->velocity->x, -100);
    EXPECT_EQ(f.path->angle, -90);
    // Going from 20 to 0 takes four moves and one arriving update; the bound of ten keeps a path
    // that never ends from hanging the test.
    for (int i = 0; i < 10 && f.path->active; ++i) f.step();
    EXPECT_TRUE(f.path->finished);
    EXPECT_EQ(f.completions, 1);
    EXPECT_EQ(f.object->x, 0);
    EXPECT_EQ(f.object->y, 7);
}

TEST(VzPathTest, YoyoOnASingleNodeCompletesEveryAdvanceAndStaysThere) {
    Follower f;
    f.path->autoCenter = false;
    // With one node there is nowhere to turn to, so each update arrives at index 0 again and
    // counts as a completion.
    f.path->start(nodesOf({{0, 0}}), 100, VzPath::YOYO);
    for (int i = 0; i < 4; ++i) f.step();
    EXPECT_EQ(f.completions, 4);
    EXPECT_EQ(f.path->nodeIndex, 0);
    EXPECT_TRUE(f.path->active);
}

TEST(VzPathTest, LoopingAndYoyoTurnWithoutEnding) {
    struct Case {
        int32_t mode;
        std::vector<int32_t> indices;
    };
    const Case cases[] = {
        {VzPath::LOOP_FORWARD, {1, 2, 0, 1}},
        {VzPath::LOOP_BACKWARD, {1, 0, 2, 1}},
        {VzPath::YOYO, {1, 2, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        Follower f;
        f.path->autoCenter = false;
        // All nodes coincide with the object, so every step advances once and the index sequence
        // shows the turning rule alone. Backward looping starts from index 2, hence 1 first.
        f.path->start(nodesOf({{0, 0}, {0, 0}, {0, 0}}), 100, c.mode);
        std::vector<int32_t> seen;
        for (std::size_t i = 0; i < c.indices.size(); ++i) {
            f.step();
            seen.push_back(f.path->nodeIndex);
        }
        EXPECT_EQ(seen, c.indices) << c.mode;
        EXPECT_TRUE(f.path->active);
        EXPECT_GE(f.completions, 1);
    }
}

TEST(VzPathTest, ASpeedOfZeroNeverAdvancesAndLeavesTheVelocity) {
    Follower f;
    // The object is on node 0 from the start, yet without speed it does not count as arriving.
    f.path->start(nodesOf({{0, 0}, {10, 0}}), 0);
    f.object->velocity->set(3, 4);
    f.step();
    EXPECT_EQ(f.path->nodeIndex, 0);
    EXPECT_EQ(f.object->velocity->x, 3);
    EXPECT_EQ(f.object->velocity->y, 4);
}

TEST(VzPathTest, DiagonalTravelRotatesTheVelocityAndTheObject) {
    Follower f;
    f.path->autoCenter = false;
    f.object->angularVelocity = 5;
    f.path->start(nodesOf({{100, 100}}), 100, VzPath::FORWARD, true);
    f.object->velocity->set(0, 0);
    // Updating the path directly leaves the object where it is, so only the steering is checked.
    // Speed 100 on a diagonal gives 100 / sqrt(2) = 70.71 per axis.
    f.path->update(0.05);
    EXPECT_NEAR(f.path->angle, 135, 0.5);
    EXPECT_NEAR(f.object->velocity->x, 70.71, 0.5);
    EXPECT_NEAR(f.object->velocity->y, 70.71, 0.5);
    EXPECT_EQ(f.object->angle, f.path->angle);
    EXPECT_EQ(f.object->angularVelocity, 0);
}

TEST(VzPathTest, SetNodeSnapsOntoTheLimitedIndexAndHeadsOn) {
    Follower f;
    f.path->autoCenter = false;
    f.path->start(nodesOf({{5, 6}, {50, 60}}), 100);
    // The index is limited to 0, the object lands on (5, 6), and the path then heads for node 1.
    f.path->setNode(-3);
    EXPECT_EQ(f.object->x, 5);
    EXPECT_EQ(f.object->y, 6);
    EXPECT_EQ(f.path->nodeIndex, 1);
}

TEST(VzPathTest, EditingTheNodeList) {
    const Ref<VzPath> path = make<VzPath>();
    EXPECT_FALSE(path->removeAt(0));
    EXPECT_FALSE(path->head());
    // An index past the end appends, while a negative one adds nothing: the x values become 0, 9,
    // 1, 2, 7.
    path->add(0, 0).add(1, 1).add(2, 2).addAt(9, 9, 1).addAt(7, 7, 100).addAt(8, 8, -1);
    ASSERT_EQ(path->get_nodes()->size(), 5u);
    EXPECT_EQ(path->head()->x, 0);
    EXPECT_EQ((*path->get_nodes())[1]->x, 9);
    EXPECT_EQ(path->tail()->x, 7);

    EXPECT_EQ(path->removeAt(4)->x, 7);
    // Removal limits a large index to the last node, but counts a negative one from the end: -2 in
    // 0, 9, 1 is 9.
    EXPECT_EQ(path->removeAt(1000)->x, 2);
    EXPECT_EQ(path->removeAt(-2)->x, 9);
    ASSERT_EQ(path->get_nodes()->size(), 2u);

    const Ref<VzPoint> shared = VzPoint::get(4, 4);
    path->addPoint(shared, true).addPoint(shared).addPointAt(shared, 0, true);
    EXPECT_EQ(path->head(), shared);
    EXPECT_NE(path->tail(), shared) << "a copy unless asked for the reference";
    EXPECT_EQ(path->remove(shared), shared);
    EXPECT_EQ(path->get_nodes()->back()->x, 4);
    // The new point equals the remaining node (0, 0) in value, so finding nothing shows that nodes
    // are matched by identity.
    EXPECT_FALSE(path->remove(VzPoint::get()));
}

TEST(VzPathTest, NodesAreCopiedUnlessTakenByReference) {
    const VzPathNodes nodes = nodesOf({{1, 1}, {2, 2}});
    const Ref<VzPath> copied = make<VzPath>(nodes);
    EXPECT_NE(copied->get_nodes(), nodes);
    const Ref<VzPath> byReference = make<VzPath>();
    byReference->start(nodes, 100, VzPath::FORWARD, false, true);
    EXPECT_EQ(byReference->get_nodes(), nodes);
    // A null list is ignored, and the current one stays in use.
    byReference->set_nodes(nullptr);
    EXPECT_EQ(byReference->get_nodes(), nodes);
}

TEST(VzPathTest, DestroyGivesTheNodesBackAndCancelRestoresTheObject) {
    Follower f;
    f.object->set_immovable(false);
    f.path->start(nodesOf({{0, 0}, {100, 0}}), 100);
    f.step();
    f.step();
    f.path->cancel();
    EXPECT_FALSE(f.path->active);
    EXPECT_FALSE(f.object->immovable);
    EXPECT_EQ(f.object->velocity->x, 0);

    // Holding the list here keeps the vector alive past destroy, so that it can be seen to be
    // emptied.
    const VzPathNodes nodes = f.path->get_nodes();
    const int32_t before = VzPoint::get_pool().get_length();
    f.path->destroy();
    EXPECT_EQ(VzPoint::get_pool().get_length(), before + 2);
    EXPECT_TRUE(nodes->empty());
    EXPECT_FALSE(f.path->get_nodes());
    EXPECT_EQ(f.path->object, nullptr);
    // Has no expectation of its own; a destroyed path must simply return from an update without
    // nodes or object.
    f.path->update(0.05);
}

} // namespace
} // namespace vudizi::tweens
