/*
 * Checks which pairs a quad tree reports and in what order, and how it files objects, splits and
 * pools its nodes. A scene gives objects letters, so results read as short strings such as AB. A
 * pass goes recycle, load, execute, destroy, after which trees and list nodes return to static
 * pools. The number of divisions and the minimum size are static as well, so the fixture sets the
 * divisions before each test, and expected lists depend on the order in which objects were added.
 */
#include "engine/system/VzQuadTree.h"

#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/system/VzLinkedList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using vudizi::make;
using vudizi::Ref;
using vudizi::VzBasic;
using vudizi::VzObject;
using vudizi::group::VzGroup;
using vudizi::system::VzLinkedList;
using vudizi::system::VzQuadTree;

namespace {

// A named object whose previous position is its current one unless a test moves it.
struct Scene {
    Ref<VzGroup> group = make<VzGroup>();
    std::vector<std::pair<std::string, Ref<VzObject>>> named;

    // The returned pointer is borrowed; the references kept in the group and in the name list keep
    // the object alive.
    VzObject* add(const std::string& name, double x, double y, double width, double height) {
        auto object = make<VzObject>(x, y, width, height);
        group->add(object);
        named.emplace_back(name, object);
        return object.get();
    }
    // Compares addresses, so an object the scene does not know shows up as "?" in the expected
    // strings instead of going unnoticed.
    [[nodiscard]] std::string nameOf(const VzBasic* object) const {
        for (const auto& [name, o] : named)
            if (o.get() == object) return name;
        return "?";
    }
};

// Nodes without an object are skipped, since an empty list still has a head node whose object is
// null.
std::vector<std::string> listNames(const Scene& scene, const Ref<VzLinkedList>& head) {
    std::vector<std::string> names;
    for (VzLinkedList* node = head.get(); node; node = node->next.get())
        if (node->object) names.push_back(scene.nameOf(node->object));
    return names;
}

class VzQuadTreeTest : public ::testing::Test {
protected:
    void SetUp() override { VzQuadTree::divisions = 2; }
    void TearDown() override {
        // A tree that pairs() has already destroyed no longer exists and is left alone; this
        // catches the ones that tests build themselves.
        if (root && root->exists) root->destroy();
        VzQuadTree::divisions = 0;
    }

    // Runs one pass over a 400 by 400 world whose quadrants cannot split again; returns the
    // reported pairs in order.
    std::vector<std::string> pairs(VzBasic* first, VzBasic* second = nullptr,
                                   const VzQuadTree::ProcessCallback& process = nullptr) {
        std::vector<std::string> reported;
        // Captures the local list by reference, so the tree must not be executed again once
        // pairs() has returned.
        const VzQuadTree::NotifyCallback notify = [&](VzBasic* a, VzBasic* b) {
            reported.push_back(scene.nameOf(a) + scene.nameOf(b));
        };
        root = VzQuadTree::recycle(0, 0, 400, 400);
        root->load(first, second, notify, process);
        // Kept in a member because the function already returns the pairs.
        result = root->execute();
        root->destroy();
        return reported;
    }

    Scene scene;
    Ref<VzQuadTree> root;
    bool result = false;
};

TEST_F(VzQuadTreeTest, SmallestSplittableSizeOfTheDefaultWorld) {
    VzQuadTree::divisions = 6;
    root = VzQuadTree::recycle(-10, -10, 1300, 740);
    // 170 is (1300 + 740) / (2 * 6). By the same sum the 400 by 400 world with 2 divisions gets
    // 200, which its 200 wide quadrants do not exceed.
    EXPECT_EQ(VzQuadTree::_min, 170);
    EXPECT_TRUE(root->_canSubdivide);
    auto quarter = VzQuadTree::recycle(0, 0, 325, 185, root.get());
    EXPECT_TRUE(quarter->_canSubdivide) << "185 > 170";
    auto eighth = VzQuadTree::recycle(0, 0, 162.5, 92.5, root.get());
    EXPECT_FALSE(eighth->_canSubdivide);
    EXPECT_EQ(VzQuadTree::_min, 170) << "a child leaves the root's minimum as it is";
    // These two were made by hand, and TearDown only looks after the root.
    quarter->destroy();
    eighth->destroy();
}

TEST_F(VzQuadTreeTest, ReportsOverlappingPairsOfAConstructedScene) {
    scene.add("A", 10, 10, 20, 20);
    scene.add("B", 25, 25, 20, 20);   // overlaps A in the north-west
    scene.add("C", 50, 50, 10, 10);   // near A, apart
    scene.add("D", 30, 10, 10, 10);   // touches A's right edge exactly
    scene.add("E", 190, 190, 20, 20); // straddles the centre: in all four quadrants
    scene.add("F", 205, 205, 10, 10); // overlaps E in the south-east
    scene.add("G", 195, 20, 10, 10);  // straddles the north border ...
    scene.add("H", 198, 22, 10, 10);  // ... as does H: the pair is met twice
    scene.add("Z", 500, 500, 10, 10); // outside the world
    const auto reported = pairs(scene.group.get());
    // A pair is reported once in each quadrant the two share, and the order shows the visits: AB
    // and GH in the north-west, GH again in the north-east, then EF in the south-east. E lies in
    // all four, but F only in the last, so EF comes once. D starts at 30, exactly where A ends,
    // and is not reported.
    EXPECT_EQ(reported, (std::vector<std::string>{"AB", "GH", "GH", "EF"}));
    EXPECT_TRUE(result);
}

TEST_F(VzQuadTreeTest, StrictEdgesDecideWhereAnObjectIsFiled) {
    auto* onMidline = scene.add("I", 200, 50, 10, 10);
    // Reaches 5 beyond the world on each side, so it covers the root completely and need not be
    // split among quadrants.
    auto* coversAll = scene.add("W", -5, -5, 410, 410);
    (void)onMidline;
    (void)coversAll;
    root = VzQuadTree::recycle(0, 0, 400, 400);
    // Loaded without callbacks and never executed: only the filing is examined.
    root->load(scene.group.get());
    EXPECT_EQ(listNames(scene, root->_headA), (std::vector<std::string>{"W"}))
        << "covering the node files it there";
    ASSERT_TRUE(root->_northEastTree);
    EXPECT_EQ(listNames(scene, root->_northEastTree->_headA), (std::vector<std::string>{"I", "W"}))
        << "what is filed at a node reaches its existing children";
    EXPECT_EQ(root->_northWestTree, nullptr) << "a left edge on the midline is not in the west";
    EXPECT_EQ(root->_southEastTree, nullptr);

    // A child made later copies what its parent holds.
    VzQuadTree::_list = VzQuadTree::A_LIST;
    auto southWest = make<VzObject>(10, 300, 10, 10);
    scene.named.emplace_back("S", southWest);
    root->add(southWest.get(), VzQuadTree::A_LIST);
    ASSERT_TRUE(root->_southWestTree);
    // Here the order is reversed: W is copied when the child is made, before S is added to it.
    EXPECT_EQ(listNames(scene, root->_southWestTree->_headA), (std::vector<std::string>{"W", "S"}));
}

TEST_F(VzQuadTreeTest, HullsSpanTheLastMotionAndTouchingHullsDoNotOverlap) {
    auto* mover = scene.add("M", 100, 0, 10, 10);
    // Its last position is 100 to the left, so the hull runs from 0 to 110 and contains P at 50 to
    // 55. The current boxes alone are far apart.
    mover->last->set(0, 0);
    scene.add("P", 50, 2, 5, 5);
    EXPECT_EQ(pairs(scene.group.get()), (std::vector<std::string>{"MP"}));

    Scene touching;
    touching.add("A", 10, 10, 10, 10);
    touching.add("B", 20, 10, 10, 10);
    // Names are looked up in the fixture's scene, so the new one has to replace it. The copy
    // shares the same group and objects.
    scene = touching;
    EXPECT_TRUE(pairs(scene.group.get()).empty());
    EXPECT_FALSE(result);
}

TEST_F(VzQuadTreeTest, TwoSetsAndTheProcessCallback) {
    auto a = make<VzGroup>();
    auto b = make<VzGroup>();
    auto add = [&](const Ref<VzGroup>& g, const std::string& name, double x) {
        auto o = make<VzObject>(x, 10, 20, 20);
        g->add(o);
        scene.named.emplace_back(name, o);
        return o;
    };
    add(a, "a", 10);
    add(a, "b", 15);
    add(b, "x", 20);
    auto ghost = add(b, "y", 25);
    // Its box from 25 to 45 overlaps both a and b, so only the collision flag keeps it out of the
    // result.
    ghost->allowCollisions = VzObject::NONE;
    // a and b overlap each other as well, yet no "ab" appears, because objects of one set are not
    // tested among themselves when a second set is given.
    EXPECT_EQ(pairs(a.get(), b.get()), (std::vector<std::string>{"ax", "bx"})) << "A against B only";

    // Runs before the notification; returning false drops the pair, so "bx" is never reported.
    const VzQuadTree::ProcessCallback refuseB = [&](VzBasic* first, VzBasic*) {
        return scene.nameOf(first) != "b";
    };
    EXPECT_EQ(pairs(a.get(), b.get(), refuseB), (std::vector<std::string>{"ax"}));

    auto empty = make<VzGroup>();
    EXPECT_TRUE(pairs(a.get(), empty.get()).empty());
    EXPECT_FALSE(result) << "an empty second set tests nothing";
    // The second set counts as given even when it is empty. Treating it as absent would test the
    // first set against itself and report "ab".
    EXPECT_TRUE(VzQuadTree::_useBothLists);
}

TEST_F(VzQuadTreeTest, PoolsGiveBackTheSameObjects) {
    root = VzQuadTree::recycle(0, 0, 400, 400);
    VzQuadTree* first = root.get();
    root->destroy();
    EXPECT_FALSE(first->exists);
    const int32_t pooledTrees = VzQuadTree::_NUM_CACHED_QUAD_TREES;
    // Were the tree pooled twice, two later recycle calls could hand out the same object to
    // different owners.
    root->destroy();
    EXPECT_EQ(VzQuadTree::_NUM_CACHED_QUAD_TREES, pooledTrees) << "a second destroy changes nothing";
    root = VzQuadTree::recycle(0, 0, 100, 100);
    EXPECT_EQ(root.get(), first);
    EXPECT_TRUE(root->exists);
    // A reused tree must start with an empty list and not with objects from its previous pass.
    EXPECT_EQ(root->_headA->object, nullptr);

    auto head = VzLinkedList::recycle();
    head->next = VzLinkedList::recycle();
    // Counted after both nodes were taken out, so the whole chain coming back raises it by exactly
    // two.
    const int32_t pooled = VzLinkedList::_NUM_CACHED_VZ_LIST;
    head->destroy();
    EXPECT_EQ(VzLinkedList::_NUM_CACHED_VZ_LIST, pooled + 2) << "destroying a head returns the chain";
    head->destroy();
    EXPECT_EQ(VzLinkedList::_NUM_CACHED_VZ_LIST, pooled + 2);
    EXPECT_EQ(VzLinkedList::recycle().get(), head.get()) << "the head is on top of the pool";
}

TEST_F(VzQuadTreeTest, OverlapThroughTheFacade) {
    vudizi::VzG::staticInit();
    scene.add("A", 10, 10, 20, 20);
    scene.add("B", 25, 25, 20, 20);
    int notified = 0;
    EXPECT_TRUE(
        vudizi::VzG::overlap(scene.group.get(), scene.group.get(), [&](VzBasic*, VzBasic*) { ++notified; }));
    // Treated as two sets, the same group would meet itself and could report the pair from both
    // sides.
    EXPECT_EQ(notified, 1) << "the same group twice is one set";
    vudizi::VzG::staticInit();
}

} // namespace
