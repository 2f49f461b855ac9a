#pragma once

#include "kit/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/Shader.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderBackend.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace platform {

// The renderer's OpenGL 3.3 core half (through libepoxy): it compiles the shaders' programs,
// keeps the filters' offscreen targets, uploads a DrawList's vertices and indices once a frame
// and replays its commands into the current framebuffer. Bitmaps' textures are uploaded when
// drawn and only when changed. Use it with its GL context current; one exists at a time.
class GLBackend : public RenderBackend {
public:
    GLBackend() = default;
    ~GLBackend();
    GLBackend(const GLBackend&) = delete;
    GLBackend& operator=(const GLBackend&) = delete;
    // Throws vudizi::Error when another renderer exists.
    void construct();

    // Sets the GL state a frame of a width by height viewport starts from, and deletes the
    // textures of bitmaps gone since the last frame.
    void beginFrame(int width, int height);
    // Clears the whole view to a premultiplied colour.
    void clear(const float (&premultiplied)[4]);
    // One upload of the list's vertices and indices, then its commands in order.
    void replay(const DrawList& list);
    // Up to `rows` more rows of the bitmap's texture made from its pixels, as its first draw
    // would upload them all; true once it is complete. A picture still decoding gets only its
    // texture's storage, and false.
    bool prepareTexture(BitmapData& bitmap, int rows);

    // The current framebuffer's pixels (bottom-up in GL) as a top-down bitmap.
    [[nodiscard]] vudizi::Ref<BitmapData> readPixels(int x, int y, int width, int height) const;
    [[nodiscard]] int maxTextureSize() const { return _maxTextureSize; }
    // The maxTextureSize of the renderer that exists, 0 while there is none.
    [[nodiscard]] static int activeMaxTextureSize();

    [[nodiscard]] const RenderBackend::Program& program(const Shader& shader, bool colorTransform) override;
    [[nodiscard]] const RenderBackend::Program& solidProgram() override;
    [[nodiscard]] Target target(std::size_t index, int width, int height) override;
    [[nodiscard]] uint32_t framebuffer() override;

private:
    struct Program;
    struct GLTarget {
        uint32_t fbo = 0, texture = 0, stencil = 0;
        int width = 0, height = 0;
    };

    Program& programFor(const Shader& shader, bool colorTransform = false);
    // The list's vertices and indices into the buffers its draws read.
    void upload(const DrawList& list);
    void replayClear(const DrawCommand& command);
    void replayScissor(const DrawCommand& command);
    void replayTarget(const DrawCommand& command);
    void replayStencil(const DrawCommand& command, bool& quadIndices);
    void replayDraw(const DrawCommand& command, bool& quadIndices);
    void bindFilterInputs(Program& program, uint32_t sourceTexture);
    // The scissor as the replayed commands last set it.
    void restoreScissor();
    void useProgram(Program& program, const Matrix& world, const ColorTransform& color,
                    const BitmapData* texture);
    void bindTexture(BitmapData& bitmap, int unit, TextureFilter filter, TextureWrap wrap);
    // Bound to the active unit, uploaded when its pixels changed.
    BitmapData::Texture& uploadTexture(BitmapData& bitmap);
    void applyBlend(BlendMode blend);
    void ensureQuadIndices(std::size_t quads);

    static void releaseTexture(uint32_t texture);
    static void releaseProgram(const Shader* shader);

    int _maxTextureSize = 0;
    int _viewWidth = 0;
    int _viewHeight = 0;
    uint32_t _vao = 0;
    uint32_t _vbo = 0;
    uint32_t _ibo = 0;
    uint32_t _triangleIbo = 0;
    std::size_t _quadIndexCapacity = 0;
    std::optional<BlendMode> _currentBlend;
    uint32_t _currentProgram = 0;
    vudizi::Ref<Shader> _solidShader;
    // By shader and variant (0: one program; 1 and 2: colour transform off and on).
    std::map<std::pair<const Shader*, int>, Program*> _programs;
    std::vector<uint32_t> _indices;
    std::vector<GLTarget> _targets;
    bool _scissor = false;
    int _scissorBox[4] = {0, 0, 0, 0};
};

} // namespace platform
