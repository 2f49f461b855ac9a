#pragma once

#include "platform/display/Shader.h"

namespace platform {

// The shader of shader fills. Its sources may hold "#pragma header" (before main) and
// "#pragma body" (inside main), which expand to the renderer's declarations and default steps:
// the per-vertex attributes vz_Position, vz_TextureCoord, vz_Alpha, vz_ColorMultiplier and
// vz_ColorOffset (offsets in 0-255 units), the uniforms vz_Matrix, vz_HasColorTransform and
// vz_TextureSize, the varyings vz_Alphav, vz_ColorMultiplierv, vz_ColorOffsetv (0-1 units) and
// vz_TextureCoordv, and the texture input `bitmap`. Empty sources get the defaults, which draw
// the premultiplied texture under the display object's alpha and colour transform. The renderer
// may compile vz_HasColorTransform as a constant (one program per value), so a software
// rasteriser never pays for the branch a draw does not take.
class GraphicsShader : public Shader {
public:
    void construct();

    static const char* const defaultVertexSource;
    static const char* const defaultFragmentSource;
    // What "#pragma header" and "#pragma body" expand to in a vertex source, and "#pragma header"
    // in a fragment source. A shader that declares and does more puts its own text after these,
    // so that it keeps what the renderer relies on (vz_HasColorTransform compiled as a constant).
    static const char* const vertexHeader;
    static const char* const vertexBody;
    static const char* const fragmentHeader;

    // The input every shader fill samples; null when the sources declare none.
    [[nodiscard]] vudizi::Ref<ShaderInput> bitmap() const { return input("bitmap"); }

protected:
    // The source with header and body put in place of its "#pragma header" and "#pragma body".
    [[nodiscard]] static std::string expandPragmas(std::string source, const char* header, const char* body);

    std::string expandVertex(const std::string& source) const override;
    std::string expandFragment(const std::string& source) const override;
};

} // namespace platform
