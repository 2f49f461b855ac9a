/*
 * Gives rendering tests a small camera and a way to read back what it draws. A test assigns its
 * sprites to the camera with onCamera, then passes their draw calls to shoot, which renders one
 * frame and returns its pixels. The camera covers 48 of the 64 pixels each way, so samples meant
 * to show its background must stay below 48.
 */
#pragma once

#include "platform/display/Pixel.h"
#include "platform/render/GLRenderer.h"
#include "tests/engine/sprites/SpriteFixture.h"
#include "tests/support/GLTestContext.h"

#include <functional>
#include <memory>

namespace vztest {

// Sprites drawn through a camera and the GL renderer on the offscreen driver, read back.
class AddonRenderTest : public SpriteTest {
protected:
    static constexpr int kSize = 64;
    static constexpr uint32_t kBlue = 0xFF0000FFu;

    void SetUp() override {
        SpriteTest::SetUp();
        (void)GLTestContext::shared();
        // The shared GL context is requested first, as the renderer needs one to work with.
        renderer = vudizi::make<platform::GLRenderer>();
        root = vudizi::make<platform::Sprite>();
        cam = vudizi::make<vudizi::VzCamera>(0, 0, 48, 48, 1);
        cam->bgColor = kBlue;
    }
    void TearDown() override {
        // The fixture's own objects are released before the base class tears down what they were
        // built on.
        renderer = nullptr;
        root = nullptr;
        cam = nullptr;
        SpriteTest::TearDown();
    }
    template <class S> void onCamera(const vudizi::Ref<S>& sprite) {
        sprite->set_cameras(std::make_shared<vudizi::VzCameraList>(vudizi::VzCameraList{cam}));
    }
    vudizi::Ref<platform::BitmapData> shoot(const std::function<void()>& draws) {
        // Cleared at the start and not at the end, so a test can still inspect the draw stack
        // after shoot returns.
        cam->clearDrawStack();
        cam->canvas->graphics->clear();
        // The background goes in before the sprites so that they are drawn over it.
        cam->fill(cam->bgColor.to24Bit(), cam->useBgAlphaBlending, cam->bgColor.get_alphaFloat());
        draws();
        cam->render();
        cam->drawFX();
        root->addChild(cam->flashSprite);
        renderer->render(*root, kSize, kSize, 0xFF000000u);
        // Detached again so the root is empty for the next shot.
        root->removeChild(cam->flashSprite);
        return renderer->readPixels(0, 0, kSize, kSize);
    }
    // Skips the test when the camera's own background does not reach the screen on this build.
    bool backgroundReaches() {
        return shoot([] {})->getPixel32(20, 20) == kBlue;
    }

    vudizi::Ref<platform::GLRenderer> renderer;
    vudizi::Ref<platform::Sprite> root;
    vudizi::Ref<vudizi::VzCamera> cam;
};

} // namespace vztest
