#pragma once

#include "engine/core/VzBasic.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/sprites/VzColor.h"

#include <cstdint>

namespace vudizi {

// A view onto the world. This is the part of the camera that the frame loop and the objects
// use: its view rectangle, scroll, background and the per-frame hooks. Rendering, follow and
// effects come with the camera's own work.
class VzCamera : public VzBasic {
public:
    // The zoom of a camera made with zoom 0; the engine's start-up sets it to the game's zoom.
    static double defaultZoom;

    [[nodiscard]] static const VzCameraListRef& get_defaultCameras();
    static const VzCameraListRef& set_defaultCameras(VzCameraListRef cameras);

    VzCamera() = default;
    void construct(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);

    double x = 0;
    double y = 0;
    int32_t width = 0;
    int32_t height = 0;
    double zoom = 1;
    double initialZoom = 1;
    double scaleX = 1;
    double scaleY = 1;
    Ref<math::VzPoint> scroll;
    util::VzColor bgColor = util::VzColor::BLACK;
    bool useBgAlphaBlending = false;
    bool pixelPerfectRender = false;
    double viewOffsetX = 0;
    double viewOffsetY = 0;
    double viewOffsetWidth = 0;
    double viewOffsetHeight = 0;
    double viewWidth = 0;
    double viewHeight = 0;

    void update(double elapsed) override;
    void destroy() override;

    void checkResize();
    void clearDrawStack();
    void fill(util::VzColor color, bool blendAlpha = true, double fxAlpha = 1.0);
    void render();
    void drawFX();
    void onResize();
    void setScale(double x, double y);
    const Ref<math::VzRect>& transformRect(const Ref<math::VzRect>& rect) const { return rect; }

private:
    void calcOffsets();

    static VzCameraListRef _defaultCameras;
};

} // namespace vudizi
