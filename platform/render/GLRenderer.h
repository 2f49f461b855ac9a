#pragma once

#include "kit/Ref.h"
#include "platform/app/StageRenderer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Matrix.h"
#include "platform/display/Shader.h"
#include "platform/render/DrawList.h"
#include "platform/render/GLBackend.h"
#include "platform/render/RenderWalk.h"

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

class DisplayObject;
class Stage;

// Draws the display list with OpenGL 3.3 core into the current framebuffer, in two halves: a
// RenderWalk records every drawing of the list into a DrawList of vertices, indices and ordered
// commands without touching GL, and the GLBackend uploads those once and replays the commands.
// Clips and filter targets are commands of the list too, so a frame is one upload and one
// replay. Create it (make<GLRenderer>()) with the GL context current and keep that context
// current while using it; one exists at a time.
class GLRenderer : public StageRenderer {
public:
    GLRenderer() = default;
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;
    // Throws vudizi::Error when another renderer exists.
    void construct();

    // Clears to the stage colour and draws the stage's list, scaled from the stage size to the
    // drawable size.
    void render(Stage& stage, int32_t drawableWidth, int32_t drawableHeight) override;
    // Draws root (with its own placement) into a width by height viewport; clears first to
    // clearColor (ARGB) when given.
    void render(const DisplayObject& root, int width, int height, std::optional<uint32_t> clearColor);
    bool prepareTexture(BitmapData& bitmap, int rows) override {
        return _backend.prepareTexture(bitmap, rows);
    }

    // The current framebuffer's pixels (bottom-up in GL) as a top-down bitmap.
    [[nodiscard]] vudizi::Ref<BitmapData> readPixels(int x, int y, int width, int height) const;

    [[nodiscard]] int maxTextureSize() const { return _backend.maxTextureSize(); }

private:
    // Declared first so that it outlives the walk, whose cached bitmaps and shader give their GL
    // objects back through it.
    GLBackend _backend;
    RenderWalk _walk{_backend};
};

} // namespace platform
