/*
 * Tests the camera list that VzG::cameras manages, from adding and removing to the frame calls
 * that draw it. A camera's ID follows its place in the list, and a separate default list names
 * those drawn to when nothing else is chosen. Each frame goes through update, lock, render and
 * unlock, and the canvas contents are checked as recorded drawing commands. The last test runs a
 * whole game to see where the camera sprites sit among its children.
 */
#include "engine/core/VzGame.h"
#include "tests/engine/core/GameHarness.h"
#include "tests/engine/graphics/CameraFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vudizi;
using system::frontEnds::CameraFrontEnd;

namespace {

class CameraFrontEndTest : public vztest::CameraTest {
protected:
    // Notes the ID a camera has at the moment of the signal. An added camera therefore must be
    // numbered before the signal goes out, and a removed one must still carry its old number.
    struct Probe {
        std::vector<std::string> seen;
        void onAdded(const Ref<VzCamera>& c) { seen.push_back("added " + std::to_string(c->ID)); }
        void onRemoved(const Ref<VzCamera>& c) { seen.push_back("removed " + std::to_string(c->ID)); }
    };
    CameraFrontEnd& cameras() { return *VzG::cameras; }
};

} // namespace

TEST_F(CameraFrontEndTest, IdsFollowTheListInTileMode) {
    Probe probe;
    cameras().cameraAdded->add(CameraFrontEnd::CameraSignal::Listener(&probe, &Probe::onAdded));
    cameras().cameraRemoved->add(CameraFrontEnd::CameraSignal::Listener(&probe, &Probe::onRemoved));
    // The three declarations are evaluated from left to right, which fixes the IDs at 0, 1 and 2.
    // The last camera is added with false and so stays out of the default list.
    auto a = cameras().add(camera()), b = cameras().add(camera()), c = cameras().add(camera(), false);
    EXPECT_EQ(a->ID, 0);
    EXPECT_EQ(b->ID, 1);
    EXPECT_EQ(c->ID, 2);
    EXPECT_EQ(cameras().defaults->size(), 2u);
    EXPECT_EQ(VzCamera::get_defaultCameras(), cameras().defaults);
    cameras().remove(b);
    EXPECT_EQ(c->ID, 1);
    EXPECT_FALSE(b->exists);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"added 0", "added 1", "added 2", "removed 1"}));

    probe.seen.clear();
    // The camera has already left the list, so neither this call nor the null one may send a
    // signal.
    cameras().remove(b);
    cameras().remove(nullptr);
    EXPECT_TRUE(probe.seen.empty());

    // With false the camera leaves the list but is not destroyed. It keeps its canvas and can be
    // added again, taking ID 1 behind the one camera left.
    cameras().remove(c, false);
    EXPECT_TRUE(c->exists);
    ASSERT_TRUE(c->canvas);
    cameras().add(c);
    EXPECT_EQ(c->ID, 1);
}

TEST_F(CameraFrontEndTest, ResetLeavesOneCameraOfTheGameSize) {
    cameras().add(camera(10, 10));
    cameras().add(camera(20, 20));
    cameras().reset();
    ASSERT_EQ(cameras().list.size(), 1u);
    const Ref<VzCamera> only = cameras().list[0];
    EXPECT_EQ(VzG::camera, only);
    EXPECT_EQ(only->ID, 0);
    EXPECT_EQ(only->width, 320);
    EXPECT_EQ(only->height, 180);
    EXPECT_EQ(*cameras().defaults, VzCameraList{only});
    EXPECT_EQ(VzCamera::get_defaultCameras(), cameras().defaults);

    auto mine = camera(50, 50);
    // A camera passed in takes the place of a new one, and the previous one is destroyed like any
    // other in the list.
    cameras().reset(mine);
    EXPECT_EQ(VzG::camera, mine);
    EXPECT_FALSE(only->exists);
}

TEST_F(CameraFrontEndTest, BackgroundColourAndDefaultTargets) {
    // With no main camera the background reads as opaque black.
    VzG::camera = nullptr;
    EXPECT_EQ(cameras().get_bgColor(), 0xFF000000u);
    auto a = cameras().add(camera()), b = cameras().add(camera(), false);
    VzG::camera = a;
    cameras().set_bgColor(0xFF123456u);
    EXPECT_EQ(a->bgColor, 0xFF123456u);
    EXPECT_EQ(b->bgColor, 0xFF123456u);
    EXPECT_EQ(cameras().get_bgColor(), 0xFF123456u);
    // A new camera takes the current background.
    EXPECT_EQ(camera()->bgColor, 0xFF123456u);

    // The camera was not in the default list, so this changes nothing. Setting it twice adds it
    // once, and a camera missing from the main list is refused, so the count stays at 2.
    cameras().setDefaultDrawTarget(b, false);
    EXPECT_EQ(cameras().defaults->size(), 1u);
    cameras().setDefaultDrawTarget(b, true);
    cameras().setDefaultDrawTarget(b, true);
    EXPECT_EQ(cameras().defaults->size(), 2u);
    cameras().setDefaultDrawTarget(camera(), true);
    EXPECT_EQ(cameras().defaults->size(), 2u);
}

TEST_F(CameraFrontEndTest, FrameLoopsSkipCamerasThatDoNotExist) {
    auto shown = cameras().add(camera()), hidden = cameras().add(camera()), gone = cameras().add(camera());
    hidden->set_visible(false);
    gone->exists = false;
    for (const auto& c : {shown, hidden, gone}) {
        c->bgColor = 0x80FF0000u;
        c->flash(0xFFFFFFFFu, 1);
    }
    // Half of the one-second flash passes, so its alpha falls from 1 to 0.5. An invisible camera
    // still advances its effects; one that does not exist is skipped.
    cameras().update(0.5);
    EXPECT_DOUBLE_EQ(shown->_fxFlashAlpha, 0.5);
    EXPECT_DOUBLE_EQ(hidden->_fxFlashAlpha, 0.5);
    EXPECT_EQ(gone->_fxFlashAlpha, 1);

    auto g = graphic();
    // Locking empties the canvas and paints the background, so it has to come before drawPixels
    // queues anything. Rendering then turns the queue into commands.
    cameras().lock();
    for (const auto& c : {shown, hidden, gone}) c->drawPixels(frame(g), nullptr, math::VzMatrix());
    cameras().render();
    cameras().unlock();
    // Shown: background, one quad batch, the flash.
    const auto& commands = shown->canvas->graphics->commands();
    // Three commands each for the background, the quads and the flash. The next lock leaves only
    // the first three.
    ASSERT_EQ(commands.size(), 9u);
    EXPECT_EQ(commands[0].op, platform::Graphics::Op::BEGIN_FILL);
    EXPECT_EQ(commands[0].v[0], 0xFF0000);
    EXPECT_DOUBLE_EQ(commands[0].v[1], 128 / 255.0);
    EXPECT_EQ(commands[5].op, platform::Graphics::Op::DRAW_QUADS);
    EXPECT_EQ(commands[6].op, platform::Graphics::Op::BEGIN_FILL);
    EXPECT_TRUE(hidden->canvas->graphics->empty());
    EXPECT_TRUE(gone->canvas->graphics->empty());

    // The next frame starts from an empty canvas and draw stack.
    cameras().lock();
    EXPECT_EQ(shown->canvas->graphics->commands().size(), 3u);
    EXPECT_FALSE(shown->_headOfDrawStack);
}

TEST_F(CameraFrontEndTest, EffectsReachEveryCamera) {
    auto a = cameras().add(camera()), b = cameras().add(camera(), false);
    int flashes = 0;
    cameras().flash(0xFFFF0000u, 0.5, [&] { ++flashes; });
    cameras().fade(0xFF00FF00u, 2, true);
    cameras().shake(0.2, 1, nullptr, true, util::VzAxes::X);
    for (const auto& c : {a, b}) {
        EXPECT_EQ(c->_fxFlashColor, 0xFFFF0000u);
        EXPECT_TRUE(c->_fxFadeIn);
        EXPECT_EQ(c->_fxShakeAxes, util::VzAxes::X);
        EXPECT_EQ(c->_fxShakeIntensity, 0.2);
    }
    // One second outlasts the half-second flash, so its callback runs once for each of the two
    // cameras, whether or not it is a default target.
    cameras().update(1);
    EXPECT_EQ(flashes, 2);
}

TEST(CameraFrontEndGameTest, CamerasSitBelowTheInputContainerAndRunEveryFrame) {
    vztest::GameHarness harness;
    VzGame& game = *harness.game;
    harness.frame(10);
    ASSERT_EQ(VzG::cameras->list.size(), 1u);
    const Ref<VzCamera> first = VzG::camera;
    auto second = VzG::cameras->add(make<VzCamera>(0, 0, 100, 100));
    // Held apart from the cameras, so that the game can still be asked about the second sprite
    // after its camera is removed.
    const Ref<platform::Sprite> firstSprite = first->flashSprite, secondSprite = second->flashSprite;
    const int32_t input = game.getChildIndex(game._inputContainer.get());
    EXPECT_EQ(game.getChildIndex(firstSprite.get()), input - 2);
    EXPECT_EQ(game.getChildIndex(secondSprite.get()), input - 1);
    second->flash(0xFFFFFFFFu, 1);
    harness.frame(100);
    EXPECT_LT(second->_fxFlashAlpha, 1);
    VzG::cameras->remove(second);
    EXPECT_FALSE(game.contains(secondSprite.get()));
    EXPECT_TRUE(game.contains(firstSprite.get()));
}
