/*
 * Checks the camera's arithmetic without rendering any pixels: its layout under zoom and resizing,
 * how it follows a target, and its shake, flash and fade. The tests call setters or effects,
 * advance time with update where needed, and then read fields, display objects or the recorded
 * drawing commands. Here the camera draws to a canvas that is itself scaled, nested in a clip and
 * a flash sprite that sits at the camera's centre. Several settings are static and shared by all
 * cameras, so a test that changes one affects cameras made later.
 */
#include "engine/core/VzObject.h"
#include "engine/core/VzRandom.h"
#include "engine/sprites/VzSprite.h"
#include "tests/engine/graphics/CameraFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vudizi;
using Op = platform::Graphics::Op;

namespace {

class CameraLayoutTest : public vztest::CameraTest {};

} // namespace

TEST_F(CameraLayoutTest, DefaultsTakeGameSizeAndDefaultZoom) {
    VzCamera::defaultZoom = 2;
    // A zero means "take the default" for width, height and zoom alike, and set_zoom(0) below
    // follows the same rule.
    auto cam = make<VzCamera>(5, 6, 0, 0, 0);
    EXPECT_EQ(cam->width, 320);
    EXPECT_EQ(cam->height, 180);
    EXPECT_EQ(cam->initialZoom, 2);
    EXPECT_EQ(cam->zoom, 2);
    // View offsets are measured against the initial zoom, not against 1, so a camera that starts
    // at zoom 2 has none.
    EXPECT_EQ(cam->viewOffsetX, 0);
    EXPECT_EQ(cam->viewWidth, 320);
    EXPECT_EQ(cam->set_zoom(0), 2);
    EXPECT_FALSE(cam->pixelPerfectRender);
    ASSERT_TRUE(cam->canvas);
    // The flash sprite sits at the camera's centre in stage pixels: half of 320 at the initial
    // zoom of 2 is 320, added to the position 5.
    EXPECT_EQ(cam->flashSprite->get_x(), 5 + 320);
    EXPECT_EQ(cam->flashSprite->get_y(), 6 + 180);
    // The default zoom is static, so it is put back for the tests that follow.
    VzCamera::defaultZoom = 1;
}

TEST_F(CameraLayoutTest, ZoomScalesTheCanvasAboutTheCentre) {
    auto cam = camera(320, 180, 1);
    EXPECT_EQ(cam->_scrollRect->get_scrollRect()->width, 320);
    // Since the parent sits at the camera's centre, the clip is shifted back by half its size.
    // Rotation of the parent then turns the view about its middle.
    EXPECT_EQ(cam->_scrollRect->get_x(), -160);
    EXPECT_EQ(cam->_scrollRect->get_y(), -90);
    EXPECT_EQ(cam->canvas->get_x(), 0);
    cam->set_zoom(2);
    // At zoom 2 the view is 160 by 90, centred in 320 by 180: it starts at (320 - 160) / 2 = 80
    // and (180 - 90) / 2 = 45. viewOffsetWidth is the right edge, 80 + 160 = 240.
    EXPECT_EQ(cam->viewOffsetX, 80);
    EXPECT_EQ(cam->viewOffsetY, 45);
    EXPECT_EQ(cam->viewWidth, 160);
    EXPECT_EQ(cam->viewHeight, 90);
    EXPECT_EQ(cam->viewOffsetWidth, 240);
    EXPECT_EQ(cam->canvas->get_scaleX(), 2);
    // Scaling alone would push the centre from 160 to 320; the shift of -160 brings it back.
    EXPECT_EQ(cam->canvas->get_x(), -160);
    EXPECT_EQ(cam->canvas->get_y(), -90);
    // The clip keeps the initial zoom's size.
    EXPECT_EQ(cam->_scrollRect->get_scrollRect()->width, 320);
    EXPECT_EQ(cam->initialZoom, 1);
}

TEST_F(CameraLayoutTest, SizeChangesAndResizedSignal) {
    auto cam = camera(100, 50);
    struct Probe {
        int count = 0;
        void onResized(const Ref<VzCamera>&) { ++count; }
    } probe;
    int& resized = probe.count;
    VzG::cameras->cameraResized->add(
        system::frontEnds::CameraFrontEnd::CameraSignal::Listener(&probe, &Probe::onResized));
    // Zero, negative and unchanged widths are refused: the setter hands its argument back, but the
    // field stays at 100 and no signal is sent. The return value therefore does not tell whether
    // the width was taken.
    for (int32_t bad : {0, -5, 100}) {
        EXPECT_EQ(cam->set_width(bad), bad);
        EXPECT_EQ(cam->width, 100);
    }
    EXPECT_EQ(resized, 0);
    cam->set_width(200);
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(cam->_scrollRect->get_scrollRect()->width, 200);
    // The flash sprite moves to the new centre at the camera's next update.
    EXPECT_EQ(cam->flashSprite->get_x(), 50);
    cam->update(0);
    EXPECT_EQ(cam->flashSprite->get_x(), 100);
}

TEST_F(CameraLayoutTest, AppearanceSetters) {
    auto cam = camera();
    // The setter returns what it was given, while the field holds the value limited to 1.
    EXPECT_EQ(cam->set_alpha(1.5), 1.5);
    EXPECT_EQ(cam->alpha, 1);
    cam->set_alpha(0.25);
    EXPECT_EQ(cam->canvas->get_alpha(), 0.25);
    cam->set_angle(30);
    EXPECT_EQ(cam->flashSprite->get_rotation(), 30);
    cam->set_color(0xFF8000FFu);
    const auto& ct = cam->canvas->get_colorTransform();
    // Each multiplier is the colour byte divided by 255, here 0x80 = 128. The alpha of 0.25 set
    // before is kept apart from this transform, whose alpha multiplier stays 1.
    EXPECT_DOUBLE_EQ(ct.redMultiplier, 128 / 255.0);
    EXPECT_EQ(ct.greenMultiplier, 0);
    EXPECT_EQ(ct.blueMultiplier, 1);
    EXPECT_EQ(ct.alphaMultiplier, 1);
    cam->set_visible(false);
    EXPECT_FALSE(cam->flashSprite->get_visible());
    EXPECT_FALSE(cam->visible);
}

TEST_F(CameraLayoutTest, ContainsPointIsStrict) {
    auto cam = camera(100, 100);
    // A point on the edge is outside. The second argument widens the area on the left as well: -10
    // + 10 = 0 only touches the edge, while 10.5 reaches half a pixel past it.
    EXPECT_FALSE(cam->containsPoint(math::VzPoint::weak(100, 50)));
    EXPECT_TRUE(cam->containsPoint(math::VzPoint::weak(99.5, 50)));
    EXPECT_FALSE(cam->containsPoint(math::VzPoint::weak(-10, 50), 10));
    EXPECT_TRUE(cam->containsPoint(math::VzPoint::weak(-10, 50), 10.5));
}

TEST_F(CameraLayoutTest, FillCoversTheViewGrownByOne) {
    auto cam = camera(100, 60, 1);
    cam->set_zoom(2);
    // With alpha 0 no commands are recorded at all.
    cam->fill(0x112233u, true, 0);
    EXPECT_TRUE(cam->canvas->graphics->empty());
    cam->fill(0x112233u, true, 0.5);
    const auto& commands = cam->canvas->graphics->commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].op, Op::BEGIN_FILL);
    EXPECT_EQ(commands[0].v[0], 0x112233);
    EXPECT_EQ(commands[0].v[1], 0.5);
    EXPECT_EQ(commands[1].op, Op::DRAW_RECT);
    // At zoom 2 the view is 50 by 30 and starts at (25, 15). One unit more on each side gives (24,
    // 14) and 52 by 32.
    EXPECT_EQ(commands[1].v[0], 24);
    EXPECT_EQ(commands[1].v[1], 14);
    EXPECT_EQ(commands[1].v[2], 52);
    EXPECT_EQ(commands[1].v[3], 32);
    EXPECT_EQ(commands[2].op, Op::END_FILL);
}

TEST_F(CameraLayoutTest, TileConversionsLeaveArgumentsAlone) {
    auto cam = camera();
    cam->set_zoom(2);
    auto r = math::VzRect::get(1, 2, 3, 4);
    // The canvas carries the zoom in this mode, so the rectangle and the point come back
    // unchanged. Scaling them here too would apply the zoom twice.
    EXPECT_EQ(cam->transformRect(r)->x, 1);
    auto p = math::VzPoint::get(5, 6);
    EXPECT_EQ(cam->transformPoint(p)->x, 5);
    r->put();
    p->put();
    cam->scroll->set(10, 0);
    Ref<platform::DisplayObject> object = make<platform::Sprite>();
    cam->transformObject(object);
    EXPECT_EQ(object->get_scaleX(), 2);
    // The scroll of 10 is scaled to -20, and half the camera's width is taken off because
    // positions count from its centre.
    EXPECT_EQ(object->get_x(), -20 - 0.5 * 320);
}

TEST_F(CameraLayoutTest, CopyPixelsPlacesTheFrameAtItsOffset) {
    auto g = graphic();
    auto f = frame(g);
    f->offset = math::VzPoint::get(3, 4);
    auto cam = camera();
    cam->copyPixels(f, nullptr, nullptr, platform::Point(10, 20));
    ASSERT_TRUE(cam->_headTiles);
    // The frame's own offset is added to the destination: 10 + 3 and 20 + 4. Elements 4 and 5 of a
    // quad's matrix are its translation.
    EXPECT_EQ(cam->_headTiles->transforms[4], 13);
    EXPECT_EQ(cam->_headTiles->transforms[5], 24);
}

TEST_F(CameraLayoutTest, DestroyRecyclesTheDrawStack) {
    auto g = graphic();
    auto cam = camera();
    cam->drawPixels(frame(g), nullptr, math::VzMatrix());
    cam->destroy();
    EXPECT_FALSE(cam->canvas);
    EXPECT_FALSE(cam->_headOfDrawStack);
    // The batch goes to a static free list instead of being dropped, so other cameras can use it
    // again.
    EXPECT_TRUE(VzCamera::_storageTilesHead);
    EXPECT_FALSE(cam->scroll);
}

// ---- follow and effects

namespace {

class CameraEffectsTest : public vztest::CameraTest {
protected:
    static Ref<VzObject> target(double x, double y, double w, double h) { return make<VzObject>(x, y, w, h); }
};

} // namespace

TEST_F(CameraEffectsTest, DeadZonesOfEachStyle) {
    auto cam = camera(1280, 720);
    auto t = target(0, 0, 100, 200);
    struct Case {
        VzCameraFollowStyle style;
        double x, y, w, h;
    };
    // The LOCKON zone has the target's size and starts at (1280 - 100) / 2 = 590; its y of 210
    // lies 50 above the centred 260. The TOPDOWN zones are centred squares of a quarter and an
    // eighth of the longer side, 1280. SCREEN_BY_SCREEN takes the whole camera.
    for (const Case& c : {Case{VzCameraFollowStyle::LOCKON, 590, 210, 100, 200},
                          Case{VzCameraFollowStyle::PLATFORMER, 560, 180, 160, 240},
                          Case{VzCameraFollowStyle::TOPDOWN, 480, 200, 320, 320},
                          Case{VzCameraFollowStyle::TOPDOWN_TIGHT, 560, 280, 160, 160},
                          Case{VzCameraFollowStyle::SCREEN_BY_SCREEN, 0, 0, 1280, 720}}) {
        cam->follow(t, c.style);
        ASSERT_TRUE(cam->deadzone) << int(c.style);
        EXPECT_EQ(cam->deadzone->x, c.x) << int(c.style);
        EXPECT_EQ(cam->deadzone->y, c.y) << int(c.style);
        EXPECT_EQ(cam->deadzone->width, c.w) << int(c.style);
        EXPECT_EQ(cam->deadzone->height, c.h) << int(c.style);
    }
    cam->follow(t, VzCameraFollowStyle::NO_DEAD_ZONE);
    EXPECT_FALSE(cam->deadzone);
    t->x = 1000;
    t->y = 500;
    cam->update(1 / 60.0);
    // Without a dead zone the camera centres on the target's middle: 1000 + 50 = 1050 across and
    // 500 + 100 = 600 down.
    EXPECT_EQ(cam->scroll->x, 1050 - 640);
    EXPECT_EQ(cam->scroll->y, 600 - 360);
}

TEST_F(CameraEffectsTest, LerpAtOneHundredTwentyStepsPerSecond) {
    VzG::updateFramerate = 120;
    auto cam = camera(1280, 720);
    // The lerp is limited to 60 / 120 = 0.5 at this rate, which is also what a new camera starts
    // with.
    EXPECT_EQ(cam->followLerp, 0.5);
    EXPECT_EQ(cam->set_followLerp(1), 0.5);
    EXPECT_EQ(cam->set_followLerp(-1), 0);
    auto t = target(0, 0, 100, 200);
    cam->follow(t, VzCameraFollowStyle::LOCKON, 1);
    t->x = 1000;
    cam->update(1 / 120.0);
    // A lerp at its limit means no easing, so one update covers the whole way instead of half of
    // it.
    EXPECT_EQ(cam->scroll->x, 1000 - 590);

    auto eased = camera(1280, 720);
    auto t2 = target(0, 0, 100, 200);
    eased->follow(t2, VzCameraFollowStyle::LOCKON, 0.04);
    t2->x = 1000;
    eased->update(1 / 120.0);
    // The share per step is 0.04 / 0.5 = 0.08. The first step covers 32.8 of the 410, and the
    // second takes 8 percent of what is left, not of the full distance.
    EXPECT_NEAR(eased->scroll->x, 410 * 0.08, 1e-9);
    eased->update(1 / 120.0);
    EXPECT_NEAR(eased->scroll->x, 410 * 0.08 + (410 - 410 * 0.08) * 0.08, 1e-9);
}

TEST_F(CameraEffectsTest, ScrollBoundsWidenWithZoom) {
    VzG::initialZoom = 1;
    auto cam = camera(1280, 720);
    cam->scroll->set(-1000, 5000);
    cam->setScrollBounds(0, 2000, 0, 1000);
    // Setting bounds corrects the scroll at once, with no update in between. The largest y is the
    // bottom bound less the camera's height, 1000 - 720 = 280.
    EXPECT_EQ(cam->scroll->x, 0);
    EXPECT_EQ(cam->scroll->y, 1000 - 720);
    cam->set_zoom(2);
    cam->scroll->set(-1000, 0);
    cam->updateScroll();
    // At zoom 2 the view is inset by (1280 - 640) / 2 = 320 on each side, so the scroll may go 320
    // below the bound before the view passes it.
    EXPECT_EQ(cam->scroll->x, -320);
}

TEST_F(CameraEffectsTest, ShakeDrawsXThenYFromTheSharedGenerator) {
    auto cam = camera(200, 100);
    VzG::random->set_initialSeed(1234);
    // A second generator with the same seed predicts the shake. It must be asked for the same
    // numbers in the same order, so one more or one fewer draw inside the camera fails every check
    // after it.
    auto expected = make<math::VzRandom>(1234);
    cam->shake(0.1, 1);
    cam->update(0.1);
    // The reach is the intensity times the camera's size: 0.1 * 200 = 20 and 0.1 * 100 = 10. The x
    // value has to be drawn first.
    const double dx = expected->float_(-20, 20), dy = expected->float_(-10, 10);
    EXPECT_DOUBLE_EQ(cam->flashSprite->get_x(), 100 + dx);
    EXPECT_DOUBLE_EQ(cam->flashSprite->get_y(), 50 + dy);

    cam->shake(0.1, 1, nullptr, true, util::VzAxes::Y);
    cam->update(0.1);
    // Shaking on one axis returns the other to its resting place and draws no number for it, so
    // the expected generator is asked just once.
    EXPECT_EQ(cam->flashSprite->get_x(), 100);
    EXPECT_DOUBLE_EQ(cam->flashSprite->get_y(), 50 + expected->float_(-10, 10));

    int done = 0;
    // Not forced, so this call is ignored while the earlier shake is still running.
    cam->shake(
        0.1, 0.15, [&] { ++done; }, false);
    EXPECT_EQ(done, 0);
    cam->shake(0.1, 0.15, [&] { ++done; });
    // The first update leaves 0.05 of the 0.15 seconds and the second ends the shake. The callback
    // runs once and the sprite returns to its centre.
    cam->update(0.1);
    cam->update(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(cam->flashSprite->get_x(), 100);
}

TEST_F(CameraEffectsTest, FlashForceRulesAndZeroDuration) {
    auto cam = camera();
    std::string calls;
    cam->flash(0xFFFF0000u, 1, [&] { calls += "a"; });
    cam->flash(0xFF00FF00u, 1, [&] { calls += "b"; });
    // The second flash came without force while the first was running, so it changed neither the
    // colour nor the callback.
    EXPECT_EQ(cam->_fxFlashColor, 0xFFFF0000u);
    cam->update(0.5);
    EXPECT_DOUBLE_EQ(cam->_fxFlashAlpha, 0.5);
    cam->flash(
        0xFF00FF00u, 0, [&] { calls += "b"; }, true);
    // A duration of 0 still starts at full strength and ends at the next update. Its callback runs
    // once, and that of the flash it replaced never does.
    EXPECT_EQ(cam->_fxFlashAlpha, 1);
    cam->update(1 / 60.0);
    EXPECT_EQ(calls, "b");
    cam->update(1 / 60.0);
    EXPECT_EQ(calls, "b");
}

TEST_F(CameraEffectsTest, FadeRunsToItsEndAndStopFxRestartsIt) {
    auto cam = camera();
    int done = 0;
    cam->fade(0xFF000000u, 1, false, [&] { ++done; });
    cam->fade(0xFFFFFFFFu, 1);
    EXPECT_EQ(cam->_fxFadeColor, 0xFF000000u);
    cam->update(0.5);
    // The fade starts a millionth above 0, so half a second brings it to 0.500001.
    EXPECT_NEAR(cam->_fxFadeAlpha, 0.500001, 1e-12);
    cam->stopFX();
    EXPECT_EQ(cam->_fxFadeAlpha, 0);
    // Had the fade gone on from its midpoint, this step would have finished it. That nothing is
    // called shows it began again from 0.
    cam->update(0.5);
    EXPECT_EQ(done, 0);
    cam->update(0.6);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(cam->_fxFadeAlpha, 1);
    EXPECT_TRUE(cam->_fxFadeCompleted);

    cam->fade(0xFF000000u, 1, true, nullptr, false);
    // Fading in runs downwards from just under 1. No force is needed, because the earlier fade is
    // complete.
    EXPECT_NEAR(cam->_fxFadeAlpha, 0.999999, 1e-12);
    // Two seconds overshoot the one second fade; the alpha stops at 0 and does not go negative.
    cam->update(2);
    EXPECT_EQ(cam->_fxFadeAlpha, 0);
}

TEST_F(CameraEffectsTest, DrawFxOverlaysFlashThenFade) {
    auto cam = camera(100, 100);
    cam->flash(0x00FF0000u, 1); // alpha byte 0 counts as opaque
    cam->fade(0x800000FFu, 1);
    cam->_fxFadeAlpha = 0.5;
    cam->drawFX();
    const auto& commands = cam->canvas->graphics->commands();
    // Each overlay is three commands: begin, rectangle and end. The flash takes 0 to 2 and the
    // fade, drawn over it, 3 to 5.
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[0].v[0], 0xFF0000);
    EXPECT_EQ(commands[0].v[1], 1);
    EXPECT_EQ(commands[3].v[0], 0x0000FF);
    // The alpha byte of the colour and the progress of the fade multiply: 128 / 255 * 0.5 is about
    // 0.25.
    EXPECT_DOUBLE_EQ(commands[3].v[1], 128 * 0.5 / 255);
}

TEST_F(CameraEffectsTest, CopyFromTakesBoundsTargetAndDeadZone) {
    auto a = camera(), b = camera();
    auto t = target(0, 0, 10, 10);
    a->setScrollBounds(0, 100, std::nullopt, 50);
    a->follow(t, VzCameraFollowStyle::TOPDOWN);
    b->copyFrom(*a);
    EXPECT_EQ(b->minScrollX, 0);
    EXPECT_FALSE(b->minScrollY);
    EXPECT_EQ(b->target, t);
    ASSERT_TRUE(b->deadzone);
    // The target is shared but the dead zone is copied, so changing or releasing it in one camera
    // leaves the other alone.
    EXPECT_NE(b->deadzone, a->deadzone);
    EXPECT_EQ(b->deadzone->width, a->deadzone->width);
}

TEST_F(CameraEffectsTest, DeadZoneEdgesAndScreenByScreenSteps) {
    auto cam = camera(1280, 720);
    auto t = target(600, 300, 100, 200);
    cam->follow(t, VzCameraFollowStyle::PLATFORMER); // dead zone (560, 180, 160, 240)
    cam->update(0);
    // Inside the dead zone: no scrolling.
    EXPECT_EQ(cam->scroll->x, 0);
    t->x = 2000;
    cam->update(0);
    // The target's right edge, 2100, is brought to the right edge of the dead zone, 560 + 160 =
    // 720. Moving left, the left edges meet instead.
    EXPECT_EQ(cam->scroll->x, 2000 + 100 - 560 - 160);
    t->x = 0;
    cam->update(0);
    EXPECT_EQ(cam->scroll->x, 0 - 560);

    auto screens = camera(1280, 720);
    auto walker = target(100, 100, 10, 10);
    screens->follow(walker, VzCameraFollowStyle::SCREEN_BY_SCREEN);
    screens->update(0);
    EXPECT_EQ(screens->scroll->x, 0);
    // The scroll moves by whole screens: x 1280 already belongs to the second one and 1279 still
    // to the first.
    walker->x = 1280;
    screens->update(0);
    EXPECT_EQ(screens->scroll->x, 1280);
    walker->x = 1279;
    screens->update(0);
    EXPECT_EQ(screens->scroll->x, 0);
    walker->y = -1;
    screens->update(0);
    EXPECT_EQ(screens->scroll->y, -720);
}

TEST_F(CameraEffectsTest, LeadLooksAheadOfAMovingSpriteOnly) {
    // The lead multiplies the target's movement: steps of (10, -5) with lead (2, 3) add (20, -15)
    // each, so two steps give (40, -30). The target stays inside the dead zone throughout, so the
    // lead alone causes that scroll. Without a dead zone the camera centres on (620, 290) and
    // ignores the lead.
    struct Case {
        const char* name;
        bool sprite;
        double leadX, leadY;
        VzCameraFollowStyle style;
        double scrollX, scrollY;
    };
    // The target starts inside the TOPDOWN dead zone (480, 200, 320, 320) and steps by (10, -5).
    for (const Case& c : {Case{"sprite", true, 2, 3, VzCameraFollowStyle::TOPDOWN, 40, -30},
                          Case{"sprite without lead", true, 0, 0, VzCameraFollowStyle::TOPDOWN, 0, 0},
                          Case{"plain object", false, 2, 3, VzCameraFollowStyle::TOPDOWN, 0, 0},
                          Case{"no dead zone", true, 2, 3, VzCameraFollowStyle::NO_DEAD_ZONE, -20, -70}}) {
        auto cam = camera(1280, 720);
        Ref<VzObject> t = c.sprite ? Ref<VzObject>(make<VzSprite>(600, 300)) : target(600, 300, 0, 0);
        cam->followLead->set(c.leadX, c.leadY);
        cam->follow(t, c.style);
        cam->update(0); // the first step only records where the target is
        for (int step = 0; step < 2; ++step) {
            t->x += 10;
            t->y -= 5;
            cam->update(0);
        }
        EXPECT_EQ(cam->scroll->x, c.scrollX) << c.name;
        EXPECT_EQ(cam->scroll->y, c.scrollY) << c.name;
        if (c.sprite && c.style != VzCameraFollowStyle::NO_DEAD_ZONE) {
            ASSERT_TRUE(cam->_lastTargetPosition) << c.name;
            EXPECT_EQ(cam->_lastTargetPosition->x, 620) << c.name;
        }
        // A new follow forgets the old position, so the jump to it is not taken for movement.
        t->x = 700;
        cam->follow(t, c.style);
        const double before = cam->_scrollTarget->x;
        cam->updateFollow();
        if (c.style != VzCameraFollowStyle::NO_DEAD_ZONE) {
            EXPECT_EQ(cam->_scrollTarget->x, before) << c.name;
        }
    }
}

TEST_F(CameraLayoutTest, MembersByNameGoThroughTheSetters) {
    auto cam = camera(320, 180, 1);
    VzCamera::defaultZoom = 2;
    // Writing the field directly would leave a zoom of 0. Going through the setter turns it into
    // the default and rescales the canvas.
    EXPECT_TRUE(setField(*cam, "zoom", Dynamic(0.0)));
    EXPECT_EQ(cam->zoom, 2);
    EXPECT_EQ(cam->canvas->get_scaleX(), 2);
    VzCamera::defaultZoom = 1;
    const FieldInfo* alpha = findField(*cam, "alpha");
    ASSERT_TRUE(alpha && alpha->setFloat);
    // The typed accessor must limit the value as the setter does, so 1.5 reads back as 1.
    alpha->setFloat(*cam, 1.5);
    EXPECT_EQ(alpha->getFloat(*cam), 1);
    EXPECT_TRUE(setField(*cam, "angle", Dynamic(30.0)));
    EXPECT_EQ(cam->flashSprite->get_rotation(), 30);
    EXPECT_TRUE(setField(*cam, "x", Dynamic(7.0)));
    EXPECT_TRUE(setField(*cam, "y", Dynamic(9.0)));
    EXPECT_EQ(getField(*cam, "x"), Dynamic(7.0));
    // The centre is half of 320 at the initial zoom of 1, although the zoom is now 2.
    EXPECT_EQ(cam->flashSprite->get_x(), 7 + 160);
    EXPECT_EQ(cam->flashSprite->get_y(), 9 + 90);
}
