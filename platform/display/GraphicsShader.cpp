#include "platform/display/GraphicsShader.h"

namespace platform {

namespace {
constexpr const char* kVertexHeader = R"glsl(attribute float vz_Alpha;
attribute vec4 vz_ColorMultiplier;
attribute vec4 vz_ColorOffset;
attribute vec4 vz_Position;
attribute vec2 vz_TextureCoord;
varying float vz_Alphav;
varying vec4 vz_ColorMultiplierv;
varying vec4 vz_ColorOffsetv;
varying vec2 vz_TextureCoordv;
uniform mat4 vz_Matrix;
#ifdef VZ_COLOR_TRANSFORM_CONST
#define vz_HasColorTransform VZ_COLOR_TRANSFORM_CONST
#else
uniform bool vz_HasColorTransform;
#endif
uniform vec2 vz_TextureSize;
)glsl";

// The varyings start as an identity transform, so they hold defined values when the transform is
// off. An offset of 51 becomes 51 / 255 = 0.2.
constexpr const char* kVertexBody = R"glsl(vz_Alphav = vz_Alpha;
    vz_TextureCoordv = vz_TextureCoord;
    vz_ColorMultiplierv = vec4(1.0);
    vz_ColorOffsetv = vec4(0.0);
    if (vz_HasColorTransform) {
        vz_ColorMultiplierv = vz_ColorMultiplier;
        vz_ColorOffsetv = vz_ColorOffset / 255.0;
    }
    gl_Position = vz_Matrix * vz_Position;
)glsl";

// vz_colorTransformed() divides by the texel's alpha, so its caller must rule out 0 first. With an
// identity transform and vz_Alphav 0.5, (0.25, 0, 0, 0.5) is taken apart to (0.5, 0, 0, 0.5) and
// ends as (0.125, 0, 0, 0.25).
constexpr const char* kFragmentHeader = R"glsl(varying float vz_Alphav;
varying vec4 vz_ColorMultiplierv;
varying vec4 vz_ColorOffsetv;
varying vec2 vz_TextureCoordv;
#ifdef VZ_COLOR_TRANSFORM_CONST
#define vz_HasColorTransform VZ_COLOR_TRANSFORM_CONST
#else
uniform bool vz_HasColorTransform;
#endif
uniform vec2 vz_TextureSize;
uniform sampler2D bitmap;

// A premultiplied texel of some alpha through the colour transform and the alpha: taken apart,
// multiplied and offset, clamped, and multiplied again; what ends transparent is (0, 0, 0, 0).
vec4 vz_colorTransformed(vec4 color) {
    color = vec4(color.rgb / color.a, color.a);
    color = clamp(vz_ColorOffsetv + color * vz_ColorMultiplierv, 0.0, 1.0);
    if (color.a > 0.0) return vec4(color.rgb * color.a * vz_Alphav, color.a * vz_Alphav);
    return vec4(0.0);
}
)glsl";

// Without a colour transform the sample only takes the alpha: a texel of alpha 0 is (0, 0, 0, 0)
// in a premultiplied texture and stays so; with one, such a texel must not take the offsets.
constexpr const char* kFragmentBody = R"glsl(vec4 color = texture2D(bitmap, vz_TextureCoordv);
    if (vz_HasColorTransform) {
        gl_FragColor = color.a == 0.0 ? vec4(0.0) : vz_colorTransformed(color);
    } else {
        gl_FragColor = color * vz_Alphav;
    }
)glsl";

} // namespace

const char* const GraphicsShader::vertexHeader = kVertexHeader;
const char* const GraphicsShader::vertexBody = kVertexBody;
const char* const GraphicsShader::fragmentHeader = kFragmentHeader;

const char* const GraphicsShader::defaultVertexSource = R"glsl(#pragma header
void main(void) {
    #pragma body
}
)glsl";

const char* const GraphicsShader::defaultFragmentSource = R"glsl(#pragma header
void main(void) {
    #pragma body
}
)glsl";

std::string GraphicsShader::expandPragmas(std::string source, const char* header, const char* body) {
    auto replace = [&source](std::string_view pragma, const char* text) {
        const std::size_t at = source.find(pragma);
        if (at != std::string::npos) source.replace(at, pragma.size(), text);
    };
    replace("#pragma header", header);
    replace("#pragma body", body);
    return source;
}

void GraphicsShader::construct() {
    if (glVertexSource.empty()) glVertexSource = defaultVertexSource;
    if (glFragmentSource.empty()) glFragmentSource = defaultFragmentSource;
    Shader::construct();
}

std::string GraphicsShader::expandVertex(const std::string& source) const {
    return expandPragmas(source, kVertexHeader, kVertexBody);
}

std::string GraphicsShader::expandFragment(const std::string& source) const {
    return expandPragmas(source, kFragmentHeader, kFragmentBody);
}

} // namespace platform
