/*
 * Drives a frame through its two halves: the backend sets up and clears the framebuffer at once,
 * the walk records the display list, and the backend then replays what was recorded. Both halves
 * must begin the frame with the same size before anything is recorded.
 */
#include "platform/render/GLRenderer.h"

#include "platform/display/Pixel.h"
#include "platform/display/Stage.h"

namespace platform {

void GLRenderer::construct() { _backend.construct(); }

GLRenderer::~GLRenderer() = default;

void GLRenderer::render(Stage& stage, int32_t drawableWidth, int32_t drawableHeight) {
    const uint32_t rgb = stage.get_color();
    _backend.beginFrame(drawableWidth, drawableHeight);
    _walk.beginFrame(drawableWidth, drawableHeight);
    // The stage colour is opaque: 0xFF8000 gives 1, 0.502, 0 with alpha fixed at 1.
    const float clear[4] = {float(pixel::red(rgb) / 255.0), float(pixel::green(rgb) / 255.0),
                            float(pixel::blue(rgb) / 255.0), 1};
    _backend.clear(clear);
    _walk.drawStage(stage);
    _backend.replay(_walk.list());
}

void GLRenderer::render(const DisplayObject& root, int width, int height,
                        std::optional<uint32_t> clearColor) {
    _backend.beginFrame(width, height);
    _walk.beginFrame(width, height);
    // Without a colour, root is drawn over what the framebuffer holds.
    if (clearColor) {
        const uint32_t pm = pixel::premultiply(*clearColor);
        const float clear[4] = {float(pixel::red(pm) / 255.0), float(pixel::green(pm) / 255.0),
                                float(pixel::blue(pm) / 255.0), float(pixel::alpha(pm) / 255.0)};
        _backend.clear(clear);
    }
    _walk.drawRoot(root);
    _backend.replay(_walk.list());
}

vudizi::Ref<BitmapData> GLRenderer::readPixels(int x, int y, int width, int height) const {
    return _backend.readPixels(x, y, width, height);
}

} // namespace platform
