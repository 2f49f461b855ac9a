/*
 * Checks the base object's identifiers and life cycle, its choice of camera, and the global
 * helpers for resetting, overlap tests and opening addresses. Most of what is tested reads or
 * writes static fields of VzG, so the fixture resets them before and after each test. Tests that
 * depend on the game size set it first and only then call what derives values from it.
 */
#include "engine/core/VzBasic.h"
#include "engine/core/VzAxes.h"
#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/graphics/VzCamera.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace vudizi;

namespace {

class VzBasicTest : public ::testing::Test {
protected:
    void SetUp() override { VzG::staticInit(); }
    void TearDown() override { VzG::staticInit(); }
};

// Records the order of the setter calls and still passes them on, so the real flags change as
// usual.
class Ordered : public VzBasic {
public:
    std::vector<std::string> calls;
    bool set_alive(bool v) override {
        calls.push_back("alive");
        return VzBasic::set_alive(v);
    }
    bool set_exists(bool v) override {
        calls.push_back("exists");
        return VzBasic::set_exists(v);
    }
};

} // namespace

TEST_F(VzBasicTest, IdsCountCreationsAndKillSetsAliveFirst) {
    // The counter is shared by the whole process, so the test compares with its current value and
    // not with a fixed number.
    const int32_t next = VzBasic::idEnumerator;
    auto a = make<Ordered>();
    auto b = make<VzObject>();
    EXPECT_EQ(a->ID, next);
    EXPECT_EQ(b->ID, next + 1);
    a->kill();
    a->revive();
    // The first pair comes from kill, the second from revive; both set alive before exists.
    EXPECT_EQ(a->calls, (std::vector<std::string>{"alive", "exists", "alive", "exists"}));
    EXPECT_EQ(a->toString(), "(active: true | visible: true | alive: true | exists: true)");
    a->destroy();
    EXPECT_FALSE(a->exists);
    // A second destroy on the same object has to pass without harm.
    a->destroy();
}

TEST_F(VzBasicTest, CameraFallsBackToTheDefaultsAndSetCameraMakesAOneElementList) {
    VzG::width = 100;
    VzG::height = 100;
    VzG::cameras->reset();
    auto o = make<VzBasic>();
    EXPECT_EQ(o->get_camera(), VzG::camera);
    // An empty list counts like no list at all: the default camera is used.
    o->set_cameras(std::make_shared<VzCameraList>());
    EXPECT_EQ(o->get_camera(), VzG::camera);
    auto other = make<VzCamera>();
    o->set_camera(other);
    ASSERT_EQ(o->get_cameras()->size(), 1u);
    EXPECT_EQ(o->get_camera(), other);
    o->set_cameras(nullptr);
    EXPECT_EQ(o->get_cameras(), VzCamera::get_defaultCameras());
}

TEST_F(VzBasicTest, ResetRestoresTheDefaultsAndWorldBounds) {
    VzG::width = 640;
    VzG::height = 480;
    VzG::timeScale = 3;
    VzG::autoPause = false;
    VzG::fixedTimestep = false;
    VzG::maxElapsed = 1;
    VzG::worldDivisions = 2;
    VzG::elapsed = 0.5;
    VzG::reset();
    EXPECT_EQ(VzG::timeScale, 1);
    EXPECT_TRUE(VzG::autoPause);
    EXPECT_TRUE(VzG::fixedTimestep);
    EXPECT_EQ(VzG::maxElapsed, 0.1);
    EXPECT_EQ(VzG::worldDivisions, 6);
    EXPECT_EQ(VzG::elapsed, 0);
    // The bounds reach 10 beyond the game on each side: 640 + 2 * 10 = 660 and 480 + 2 * 10 = 500.
    EXPECT_EQ(VzG::worldBounds->x, -10);
    EXPECT_EQ(VzG::worldBounds->y, -10);
    EXPECT_EQ(VzG::worldBounds->width, 660);
    EXPECT_EQ(VzG::worldBounds->height, 500);
}

TEST_F(VzBasicTest, UrlsWithoutALowerCaseHttpSchemeGetOne) {
    EXPECT_EQ(VzG::urlToOpen("example.org"), "http://example.org");
    EXPECT_EQ(VzG::urlToOpen("https://example.org"), "https://example.org");
    EXPECT_EQ(VzG::urlToOpen("http://example.org"), "http://example.org");
    // The scheme test is case-sensitive, so an upper-case scheme gets a second one in front.
    EXPECT_EQ(VzG::urlToOpen("HTTP://example.org"), "http://HTTP://example.org");
}

TEST_F(VzBasicTest, OverlapOfAGroupWithItselfTestsItsOwnPairs) {
    VzG::width = 640;
    VzG::height = 480;
    VzG::reset();
    auto g = make<group::VzGroup>();
    g->add(make<VzObject>(0, 0, 10, 10));
    g->add(make<VzObject>(5, 5, 10, 10));
    int32_t pairs = 0;
    EXPECT_TRUE(VzG::overlap(g.get(), g.get(), [&](VzBasic*, VzBasic*) { pairs++; }));
    // Two members form one pair; it is not reported again with the members swapped, nor is a
    // member paired with itself.
    EXPECT_EQ(pairs, 1);
}

TEST_F(VzBasicTest, ScreenCenterOnOneAxisLeavesTheOther) {
    VzG::width = 640;
    VzG::height = 480;
    auto o = make<VzObject>(1, 2, 40, 20);
    o->screenCenter(util::VzAxes::X);
    // (640 - 40) / 2 = 300; the later call without an axis also centres y, at (480 - 20) / 2 =
    // 230.
    EXPECT_EQ(o->x, 300);
    EXPECT_EQ(o->y, 2);
    o->screenCenter();
    EXPECT_EQ(o->y, 230);
}

TEST_F(VzBasicTest, GetRandomDrawsWithinTheRange) {
    auto g = make<group::VzGroup>();
    std::vector<Ref<VzBasic>> all;
    for (int i = 0; i < 5; ++i) all.push_back(g->add(make<VzBasic>()));
    std::set<const VzBasic*> seen;
    for (int i = 0; i < 200; ++i) {
        // The arguments are a start index and a length, so only entries 1 and 2 may come out.
        const Ref<VzBasic> r = g->getRandom(1, 2);
        ASSERT_TRUE(r == all[1] || r == all[2]);
        seen.insert(g->getRandom().get());
    }
    // With 200 even draws from five members, missing one is practically impossible.
    EXPECT_EQ(seen.size(), 5u);
}
