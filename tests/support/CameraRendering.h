#pragma once

#include "engine/core/DefaultCamerasScope.h"
#include "engine/graphics/VzCamera.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/render/GLRenderer.h"
#include "tests/support/GLTestContext.h"

#include <functional>

namespace vztest {

// One frame of a camera as the frame loop draws it: the camera front end locks (background),
// the draws run, it renders and unlocks (effects); then the GL renderer draws the camera's
// sprite at the origin of a size by size target, cleared to opaque black, and reads it back.
inline vudizi::Ref<platform::BitmapData> renderCameraFrame(platform::GLRenderer& renderer,
                                                           vudizi::VzCamera& cam,
                                                           const std::function<void()>& draws,
                                                           int size = 64) {
    vudizi::Ref<vudizi::system::frontEnds::CameraFrontEnd> frontEnd;
    {
        // A front end makes its own list the default cameras; the test's stay.
        const vudizi::DefaultCamerasScope keep(vudizi::VzCamera::get_defaultCameras());
        frontEnd = vudizi::make<vudizi::system::frontEnds::CameraFrontEnd>();
    }
    frontEnd->list.push_back(vudizi::Ref<vudizi::VzCamera>(&cam));
    frontEnd->lock();
    draws();
    frontEnd->render();
    frontEnd->unlock();
    auto root = vudizi::make<platform::Sprite>();
    root->addChild(cam.flashSprite);
    renderer.render(*root, size, size, 0xFF000000u);
    root->removeChild(cam.flashSprite);
    return renderer.readPixels(0, 0, size, size);
}

// A fixture of the tests that look at rendered camera frames: Base's set-up with a GL renderer
// on the shared test context.
template <class Base> class WithCameraRendering : public Base {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        Base::SetUp();
        (void)GLTestContext::shared();
        renderer = vudizi::make<platform::GLRenderer>();
    }
    void TearDown() override {
        renderer = nullptr;
        Base::TearDown();
    }
    vudizi::Ref<platform::BitmapData> shoot(vudizi::VzCamera& cam, const std::function<void()>& draws) {
        return renderCameraFrame(*renderer, cam, draws, kSize);
    }

    vudizi::Ref<platform::GLRenderer> renderer;
};

} // namespace vztest
