#include "engine/graphics/tile/VzGraphicsShader.h"

#include <string>
#include <typeinfo>

namespace vudizi::graphics::tile {

namespace {
// The engine's texts follow the platform's: quads bring alpha and colour transform per vertex
// as well, and the fragment step samples through vudizi_texture2D.
const std::string& vertexHeaderText() {
    // Joined once and kept for the program's life, so the c_str() pointers given to expandPragmas
    // stay valid.
    static const std::string text =
        std::string(platform::GraphicsShader::vertexHeader) + R"glsl(attribute float alpha;
attribute vec4 colorMultiplier;
attribute vec4 colorOffset;
uniform bool hasColorTransform;
)glsl";
    return text;
}

const std::string& vertexBodyText() {
    // Offsets arrive on a 0 to 255 scale and are brought to the shader's 0 to 1, so 51 becomes
    // 0.2; multipliers pass unchanged.
    static const std::string text =
        std::string(platform::GraphicsShader::vertexBody) + R"glsl(    vz_Alphav = vz_Alpha * alpha;
    if (hasColorTransform) {
        vz_ColorOffsetv = colorOffset / 255.0;
        vz_ColorMultiplierv = colorMultiplier;
    }
)glsl";
    return text;
}

const std::string& fragmentHeaderText() {
    // A fully transparent texel returns before the colour transform, so offsets cannot tint it.
    // Without hasTransform the texel comes back untouched, without even the alpha.
    static const std::string text =
        std::string(platform::GraphicsShader::fragmentHeader) + R"glsl(uniform bool hasTransform;
uniform bool hasColorTransform;

vec4 vudizi_texture2D(sampler2D bitmap, vec2 coord) {
    vec4 color = texture2D(bitmap, coord);
    if (!hasTransform) return color;
    if (color.a == 0.0) return vec4(0.0, 0.0, 0.0, 0.0);
    if (!hasColorTransform) return color * vz_Alphav;
    return vz_colorTransformed(color);
}
)glsl";
    return text;
}

// Serves both variants, because each fragment header defines vudizi_texture2D with the same
// signature.
constexpr const char* kFragmentBody = R"glsl(gl_FragColor = vudizi_texture2D(bitmap, vz_TextureCoordv);
)glsl";

// The variant for quads without a colour transform: only position, texture coordinate and alpha
// reach the GPU, and the fragment step is the plain branch of the full one.
constexpr const char* kPlainVertexHeader = R"glsl(attribute float vz_Alpha;
attribute vec4 vz_Position;
attribute vec2 vz_TextureCoord;
varying float vz_Alphav;
varying vec2 vz_TextureCoordv;
uniform mat4 vz_Matrix;
uniform vec2 vz_TextureSize;
attribute float alpha;
)glsl";

constexpr const char* kPlainVertexBody = R"glsl(vz_TextureCoordv = vz_TextureCoord;
    gl_Position = vz_Matrix * vz_Position;
    vz_Alphav = vz_Alpha * alpha;
)glsl";

// Declares neither hasTransform nor hasColorTransform: alpha is applied unconditionally, matching
// the full shader with the first true and the second false.
constexpr const char* kPlainFragmentHeader = R"glsl(varying float vz_Alphav;
varying vec2 vz_TextureCoordv;
uniform vec2 vz_TextureSize;
uniform sampler2D bitmap;

vec4 vudizi_texture2D(sampler2D bitmap, vec2 coord) {
    vec4 color = texture2D(bitmap, coord);
    if (color.a == 0.0) return vec4(0.0, 0.0, 0.0, 0.0);
    return color * vz_Alphav;
}
)glsl";

} // namespace

const char* const VzGraphicsShader::engineVertexSource = R"glsl(#pragma header
void main(void) {
    #pragma body
}
)glsl";

const char* const VzGraphicsShader::engineFragmentSource = R"glsl(#pragma header
void main(void) {
    #pragma body
}
)glsl";

// Fills in only empty sources, so those a subclass set beforehand survive. The parameters are
// looked up after the base construct.
void VzGraphicsShader::construct() {
    if (glFragmentSource.empty()) glFragmentSource = engineFragmentSource;
    if (glVertexSource.empty()) glVertexSource = engineVertexSource;
    platform::GraphicsShader::construct();
    alpha = param("alpha");
    colorMultiplier = param("colorMultiplier");
    colorOffset = param("colorOffset");
    hasColorTransform = param("hasColorTransform");
    hasTransform = param("hasTransform");
    // The exact type is required as well as the engine's texts: plainVariant makes a
    // VzGraphicsShader, which would lose a subclass's behaviour.
    _engineSources = typeid(*this) == typeid(VzGraphicsShader) && glVertexSource == engineVertexSource &&
                     glFragmentSource == engineFragmentSource;
    _plain = nullptr;
}

// Returns null for shaders with other sources and for the lean variant itself, whose flag stops it
// from making a variant of its own.
const Ref<VzGraphicsShader>& VzGraphicsShader::plainVariant() {
    if (_engineSources && !_colorTransformFree && !_plain) {
        _plain = make<VzGraphicsShader>();
        // Set ahead of construct, so that the sources are expanded with the lean texts.
        _plain->_colorTransformFree = true;
        _plain->construct();
    }
    return _plain;
}

std::string VzGraphicsShader::expandVertex(const std::string& source) const {
    return _colorTransformFree ? expandPragmas(source, kPlainVertexHeader, kPlainVertexBody)
                               : expandPragmas(source, vertexHeaderText().c_str(), vertexBodyText().c_str());
}

std::string VzGraphicsShader::expandFragment(const std::string& source) const {
    return _colorTransformFree ? expandPragmas(source, kPlainFragmentHeader, kFragmentBody)
                               : expandPragmas(source, fragmentHeaderText().c_str(), kFragmentBody);
}

} // namespace vudizi::graphics::tile
