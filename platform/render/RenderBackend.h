#pragma once

#include "platform/display/ColorTransform.h"
#include "platform/display/Shader.h"
#include "platform/display/ShaderParameter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// What the walk of the display list needs from the backend that will replay its draw list: the
// programs it draws through (their vertex layout decides how quads are written), the offscreen
// targets filters draw into, and the framebuffer drawing starts in. Everything else the walk
// decides alone, so it can run, and be tested, with no graphics context at all.
class RenderBackend {
public:
    // One vertex attribute a program reads.
    struct Attribute {
        enum class Kind : uint8_t {
            POSITION,
            TEXTURE_COORD,
            ALPHA,
            COLOR_MULTIPLIER,
            COLOR_OFFSET,
            PARAMETER
        };
        // The backend's own slot for it.
        int32_t location = -1;
        Kind kind = Kind::PARAMETER;
        // Floats a vertex: 2 for position and texture coordinate, the parameter's size (at most 4)
        // for a per-vertex parameter, 0 for one the shader does not declare.
        int size = 0;
        const ShaderParameter* parameter = nullptr;
    };
    // A program as the walk sees it; its address is the handle a DrawState carries, and backends
    // keep their own data beside it.
    struct Program {
        // In the order the backend lays vertices out: position and texture coordinate streams
        // first, then the per-vertex parameters, each in this order.
        std::vector<Attribute> attributes;
    };
    // An offscreen target of the view's size: the framebuffer drawn into, the texture read back.
    struct Target {
        uint32_t framebuffer = 0;
        uint32_t texture = 0;
    };

    // The program of a shader, built on first use (and again when its sources change);
    // colorTransform picks the variant of shaders that fix the colour-transform switch. Throws
    // vudizi::Error when the shader does not compile or link.
    [[nodiscard]] virtual const Program& program(const Shader& shader, bool colorTransform) = 0;
    // The program of untextured draws and of stencil clips: position only, one colour.
    [[nodiscard]] virtual const Program& solidProgram() = 0;
    // Offscreen target number index, made (or remade) at width by height.
    [[nodiscard]] virtual Target target(std::size_t index, int width, int height) = 0;
    // The framebuffer bound now, which the frame draws into outside every filter.
    [[nodiscard]] virtual uint32_t framebuffer() = 0;

    // Whether a colour transform does more than scale alpha: the default shader then takes its
    // slower path, and shaders that fix the switch take their other variant.
    [[nodiscard]] static bool hasColorTransform(const ColorTransform& c) {
        return c.redMultiplier != 1 || c.greenMultiplier != 1 || c.blueMultiplier != 1 || c.redOffset != 0 ||
               c.greenOffset != 0 || c.blueOffset != 0 || c.alphaOffset != 0;
    }

protected:
    ~RenderBackend() = default;
};

} // namespace platform
