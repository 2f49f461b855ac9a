/*
 * Replays a recorded DrawList on OpenGL and owns the GL objects this takes: linked programs,
 * picture textures, offscreen targets and the shared vertex and index buffers. beginFrame puts the
 * GL state and the cached copies of it into a known condition; replay then uploads the list's
 * arrays once and walks its commands in order. A draw sets blend, texture, program, uniforms and
 * vertex pointers before it issues triangles. Programs are built on first request and kept per
 * shader and variant until the source version changes or the shader is released. Boxes arrive in
 * top-down pixels and are flipped against the view height for GL.
 */
#include "platform/render/GLBackend.h"

#include "kit/Error.h"
#include "platform/display/Pixel.h"
#include "platform/render/GLStats.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace platform {

namespace {

// The one constructed backend. The release hooks are static functions, so this is how they find
// the program cache.
GLBackend* gActive = nullptr;
// Texture names waiting to be deleted. releaseTexture only queues them, so it makes no GL call
// itself; beginFrame and the destructor do the deleting.
std::vector<uint32_t> gDeadTextures;

// A picture's words are B, G, R, A bytes in memory. Asked for as the base format with those
// bytes, the driver keeps the texture in the same order and copies rows as they are; asked for
// RGBA8, the software rasteriser swizzled every pixel of every upload, a third of the cost of
// making a stage's textures.
constexpr GLint kPictureInternalFormat = GL_RGBA;

// The position is declared vec4 but fed two floats a vertex; GL fills the rest with z = 0 and w =
// 1, which the translation in vz_Matrix depends on.
constexpr const char* kSolidVertex = R"glsl(attribute vec4 vz_Position;
uniform mat4 vz_Matrix;
void main(void) { gl_Position = vz_Matrix * vz_Position; }
)glsl";
constexpr const char* kSolidFragment = R"glsl(uniform vec4 vz_Color;
void main(void) { gl_FragColor = vz_Color; }
)glsl";

// GLSL 1.00-style sources compiled as GLSL 3.30 core; variant 1 and 2 fix the colour-transform
// switch of the kit's declarations to false and true.
std::string translate(const std::string& source, bool vertex, int variant) {
    // Copies the source line by line without its own #version lines, because GLSL wants that
    // directive ahead of everything else and the header below supplies one. Line numbers in a
    // compile log therefore count the header's lines too.
    std::string body;
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t end = source.find('\n', pos);
        if (end == std::string::npos) end = source.size();
        const std::string_view line(source.data() + pos, end - pos);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || !line.substr(first).starts_with("#version")) {
            body.append(line);
            body += '\n';
        }
        pos = end + 1;
    }
    // The defines map the old keywords to core ones: attribute becomes in, and varying becomes out
    // in the vertex stage and in in the fragment stage. Core GLSL 3.30 has no gl_FragColor, so
    // writes to it are sent to a declared output.
    std::string out = "#version 330 core\n#define texture2D texture\n";
    if (variant > 0)
        out += variant == 2 ? "#define VZ_COLOR_TRANSFORM_CONST true\n"
                            : "#define VZ_COLOR_TRANSFORM_CONST false\n";
    out += vertex ? "#define attribute in\n#define varying out\n"
                  : "#define varying in\nout vec4 vz_FragColor;\n#define gl_FragColor vz_FragColor\n";
    return out + body;
}

GLuint compile(GLenum stage, const std::string& source) {
    const GLuint id = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(id, 1, &text, nullptr);
    glCompileShader(id);
    GLint ok = 0;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
        // The reported length may be 0, so at least one byte is reserved; the string is then cut
        // at the terminator to keep NULs out of the message.
        std::string log(std::size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(id, length, nullptr, log.data());
        glDeleteShader(id);
        log.resize(std::strlen(log.c_str()));
        throw vudizi::Error(std::string("Cannot compile the ") +
                            (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log);
    }
    return id;
}

// Column-major 4x4 of the projection to clip space times the object's matrix.
void clipMatrix(const Matrix& m, int width, int height, float out[16]) {
    // Maps pixels to -1..1 with y turned over: in an 800 by 600 view, the point (400, 0) gives x =
    // 400 * 0.0025 - 1 = 0 and y = 0 + 1 = 1, the middle of the top edge. A zero-sized view is
    // taken as 1 to avoid dividing by zero.
    const double sx = 2.0 / std::max(width, 1), sy = -2.0 / std::max(height, 1);
    std::fill(out, out + 16, 0.0f);
    out[0] = float(m.a * sx);
    out[1] = float(m.b * sy);
    out[4] = float(m.c * sx);
    out[5] = float(m.d * sy);
    out[10] = 1;
    out[12] = float(m.tx * sx - 1);
    out[13] = float(m.ty * sy + 1);
    out[15] = 1;
}

// Sets a uniform from parameter values; none leaves it as it was.
void setUniform(GLint location, const ShaderParameter& p, std::span<const double> v) {
    // An empty span means the draw recorded nothing for this parameter. Otherwise missing
    // components are sent as 0 and surplus ones are ignored: a size 3 parameter given {1, 2} is
    // set to 1, 2, 0.
    if (v.empty()) return;
    float f[16] = {};
    const int size = p.size();
    const int n = std::min<int>(size, int(v.size()));
    for (int i = 0; i < n; ++i) f[i] = float(v[std::size_t(i)]);
    // The branches compare enum positions, so they depend on the integer types being declared up
    // to INT4 and the matrices from MATRIX2X2 on, with the float types between. Reordering the
    // enum would pick the wrong glUniform call.
    if (p.type >= ShaderParameterType::MATRIX2X2) {
        if (size == 4) glUniformMatrix2fv(location, 1, GL_FALSE, f);
        if (size == 9) glUniformMatrix3fv(location, 1, GL_FALSE, f);
        if (size == 16) glUniformMatrix4fv(location, 1, GL_FALSE, f);
    } else if (p.type <= ShaderParameterType::INT4) {
        const int i0 = int(f[0]), i1 = int(f[1]), i2 = int(f[2]), i3 = int(f[3]);
        if (size == 1) glUniform1i(location, i0);
        if (size == 2) glUniform2i(location, i0, i1);
        if (size == 3) glUniform3i(location, i0, i1, i2);
        if (size == 4) glUniform4i(location, i0, i1, i2, i3);
    } else {
        if (size == 1) glUniform1f(location, f[0]);
        if (size == 2) glUniform2f(location, f[0], f[1]);
        if (size == 3) glUniform3f(location, f[0], f[1], f[2]);
        if (size == 4) glUniform4f(location, f[0], f[1], f[2], f[3]);
    }
}

// In debug builds every call of the backend is checked at once, so that a GL error names the step
// that made it.
void glCheck([[maybe_unused]] const char* step) {
#ifndef NDEBUG
    // glGetError stalls some drivers, which is why the check is left out of release builds.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw vudizi::Error(std::string("GL error ") + std::to_string(error) + " in " + step);
#endif
}

} // namespace

// The attributes the walk lays vertices out by, and what replaying a draw needs besides.
struct GLBackend::Program : RenderBackend::Program {
    GLuint id = 0;
    // The shader's source version at link time; programFor rebuilds the program when the two
    // differ.
    uint64_t sourceVersion = 0;
    struct Uniform {
        GLint location;
        // Borrowed from the shader, as are the inputs below, so a Program must not be used after
        // its shader is gone; releaseProgram drops it.
        const ShaderParameter* parameter;
    };
    std::vector<Uniform> uniforms;
    struct Sampler {
        GLint location;
        const ShaderInput* input;
    };
    // Kept in texture unit order: the element's index is its unit, and bindFilterInputs counts on
    // this.
    std::vector<Sampler> samplers;
    // A location of -1 means the linked program has no such uniform, and the setters skip it.
    GLint matrix = -1, hasColorTransform = -1, textureSize = -1, color = -1, bitmap = -1;

    // The vertex attributes the linked program reads, in the order it declares them.
    void findAttributes(const Shader& shader);
    // The walk's own uniforms and the shader's per-draw parameters.
    void findUniforms(const Shader& shader);
    // Gives each input the texture unit of its place among the inputs; the program must be in use.
    void bindSamplers(const Shader& shader);
};

namespace {

// Shaders that fix the colour-transform switch are built twice, once for each value.
bool fixesColorTransform(const Shader& shader) {
    // A plain text search, so any mention of the name in either source, even in a comment, gives
    // the shader two variants.
    return shader.fragmentSource().find("VZ_COLOR_TRANSFORM_CONST") != std::string::npos ||
           shader.vertexSource().find("VZ_COLOR_TRANSFORM_CONST") != std::string::npos;
}

// The shader's variant compiled and linked; throws with the compiler's or linker's log.
GLuint linkProgram(const Shader& shader, int variant) {
    const GLuint vs = compile(GL_VERTEX_SHADER, translate(shader.vertexSource(), true, variant));
    GLuint fs = 0;
    // The vertex shader already exists here, so a failing fragment compile must delete it before
    // the error travels on.
    try {
        fs = compile(GL_FRAGMENT_SHADER, translate(shader.fragmentSource(), false, variant));
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    // Has to come before linking, which is when bindings take effect. replayDraw feeds the
    // POSITION format to attribute 0 without looking the location up.
    glBindAttribLocation(id, 0, "vz_Position");
    glLinkProgram(id);
    // Attached shaders are only marked for deletion and live until the program itself is deleted,
    // so they can be let go whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof log - 1, nullptr, log);
        glDeleteProgram(id);
        throw vudizi::Error(std::string("Cannot link the shader: ") + log);
    }
    return id;
}

// What an attribute of this name carries: one of the walk's streams, else the shader's parameter.
void classify(RenderBackend::Attribute& a, const std::string& name, const Shader& shader) {
    using Kind = RenderBackend::Attribute::Kind;
    // Alpha, colour multiplier and colour offset keep size 0: they take no floats from the vertex
    // array, since useProgram sets them as constants for the whole draw.
    if (name == "vz_Position") {
        a.kind = Kind::POSITION;
        a.size = 2;
    } else if (name == "vz_TextureCoord") {
        a.kind = Kind::TEXTURE_COORD;
        a.size = 2;
    } else if (name == "vz_Alpha") {
        a.kind = Kind::ALPHA;
    } else if (name == "vz_ColorMultiplier") {
        a.kind = Kind::COLOR_MULTIPLIER;
    } else if (name == "vz_ColorOffset") {
        a.kind = Kind::COLOR_OFFSET;
    } else {
        // A vertex attribute holds at most four floats, so a larger parameter is cut to four. A
        // name with no matching parameter gets size 0, and replayDraw then leaves its array off.
        a.parameter = shader.param(name).get();
        a.size = a.parameter ? std::min(a.parameter->size(), 4) : 0;
    }
}

} // namespace

void GLBackend::Program::findAttributes(const Shader& shader) {
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(id, GLuint(i), sizeof name - 1, nullptr, &size, &type, name);
        Attribute a{glGetAttribLocation(id, name), Attribute::Kind::PARAMETER, 0, nullptr};
        // Built-in inputs such as gl_VertexID can be listed as active but have no location.
        if (a.location < 0) continue;
        classify(a, name, shader);
        // The order of this vector is the order replayDraw computes offsets in, so the vertices of
        // a QUAD_STREAMS command must be laid out by the same attributes.
        attributes.push_back(a);
    }
}

void GLBackend::Program::findUniforms(const Shader& shader) {
    matrix = glGetUniformLocation(id, "vz_Matrix");
    hasColorTransform = glGetUniformLocation(id, "vz_HasColorTransform");
    textureSize = glGetUniformLocation(id, "vz_TextureSize");
    color = glGetUniformLocation(id, "vz_Color");
    for (const auto& p : shader.parameters()) {
        // Per-vertex parameters reach the shader as attributes, so they are not looked up as
        // uniforms.
        if (p->perVertex) continue;
        const GLint location = glGetUniformLocation(id, p->name.c_str());
        if (location >= 0) uniforms.push_back({location, p.get()});
    }
}

void GLBackend::Program::bindSamplers(const Shader& shader) {
    int unit = 0;
    for (const auto& input : shader.inputs()) {
        const GLint location = glGetUniformLocation(id, input->name.c_str());
        // An input the linker dropped uses up no unit: with inputs A, B and C and B unused, A gets
        // unit 0 and C gets unit 1.
        if (location < 0) continue;
        glUniform1i(location, unit++);
        samplers.push_back({location, input.get()});
    }
}

// Needs a current GL context. A second backend is refused because the release hooks and the
// maximum bitmap size are global and can serve only one.
void GLBackend::construct() {
    if (gActive) throw vudizi::Error("Only one GL renderer can exist at a time");
    gActive = this;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_maxTextureSize);
    BitmapData::setMaxSize(_maxTextureSize);
    BitmapData::setTextureReleaser(&GLBackend::releaseTexture);
    Shader::setProgramReleaser(&GLBackend::releaseProgram);
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glGenBuffers(1, &_triangleIbo);
    // Only the sources are set up here; the program is linked when solidProgram is first called.
    _solidShader = vudizi::make<Shader>();
    _solidShader->glVertexSource = kSolidVertex;
    _solidShader->glFragmentSource = kSolidFragment;
    _solidShader->construct();
}

GLBackend::~GLBackend() {
    // A backend that was never constructed, or whose construct was refused, is not the active one
    // and must leave the active one's hooks and queue alone.
    if (gActive != this) return;
    for (auto& [key, program] : _programs) {
        glDeleteProgram(program->id);
        delete program;
    }
    _programs.clear();
    // Slots that were skipped when the vector grew still hold name 0, which the glDelete calls
    // ignore.
    for (GLTarget& t : _targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.texture);
        glDeleteRenderbuffers(1, &t.stencil);
    }
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
    glDeleteBuffers(1, &_triangleIbo);
    glDeleteVertexArrays(1, &_vao);
    if (!gDeadTextures.empty()) glDeleteTextures(GLsizei(gDeadTextures.size()), gDeadTextures.data());
    gDeadTextures.clear();
    // The hooks are removed before the solid shader's reference is dropped, so its release cannot
    // reach back into the backend; its program was deleted with the others above.
    Shader::setProgramReleaser(nullptr);
    BitmapData::setTextureReleaser(nullptr);
    _solidShader = nullptr;
    gActive = nullptr;
}

// Returns 0 while no backend is active.
int GLBackend::activeMaxTextureSize() { return gActive ? gActive->_maxTextureSize : 0; }

void GLBackend::releaseTexture(uint32_t texture) { gDeadTextures.push_back(texture); }

void GLBackend::releaseProgram(const Shader* shader) {
    if (!gActive) return;
    // The cache key holds the variant, so each of the three possible entries is tried: 0 for
    // shaders without the colour-transform switch, 1 for false and 2 for true.
    for (int variant = 0; variant < 3; ++variant) {
        const auto it = gActive->_programs.find({shader, variant});
        if (it == gActive->_programs.end()) continue;
        glDeleteProgram(it->second->id);
        // GL may hand the same name to a later program. With the cached name left in place,
        // useProgram would think that new program was already in use and skip glUseProgram.
        if (gActive->_currentProgram == it->second->id) gActive->_currentProgram = 0;
        delete it->second;
        gActive->_programs.erase(it);
    }
}

// Must run before replay: it sets the view size used by every projection and y flip, and brings GL
// state and the cached copies of it back in step.
void GLBackend::beginFrame(int width, int height) {
    _viewWidth = width;
    _viewHeight = height;
    if (!gDeadTextures.empty()) {
        glDeleteTextures(GLsizei(gDeadTextures.size()), gDeadTextures.data());
        gDeadTextures.clear();
    }
    glViewport(0, 0, width, height);
    // Bound before the index buffer, because the element buffer binding is stored in the vertex
    // array object.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The stencil test runs only inside scroll rectangles: on a software rasteriser it costs
    // every fragment.
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    _scissor = false;
    glDisable(GL_SCISSOR_TEST);
    // Forgetting the blend mode and program makes the first draw set both, whatever other code did
    // to the context since the last frame.
    _currentBlend.reset();
    _currentProgram = 0;
    glUseProgram(0);
}

void GLBackend::clear(const float (&premultiplied)[4]) {
    // glClear obeys the scissor test and the colour mask, so the whole buffer is cleared only
    // while the test is off, as beginFrame leaves it.
    glClearColor(premultiplied[0], premultiplied[1], premultiplied[2], premultiplied[3]);
    glClear(GL_COLOR_BUFFER_BIT);
}

uint32_t GLBackend::framebuffer() {
    // Asks GL instead of assuming 0, as some platforms present from a framebuffer of their own.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return uint32_t(bound);
}

const RenderBackend::Program& GLBackend::program(const Shader& shader, bool colorTransform) {
    return programFor(shader, colorTransform);
}

const RenderBackend::Program& GLBackend::solidProgram() { return programFor(*_solidShader); }

// Returns the target in a slot, making it on first use and giving it new storage when the size
// changes. The result is a copy of the names, so it stays usable when a later call makes the
// vector grow.
RenderBackend::Target GLBackend::target(std::size_t index, int width, int height) {
    if (_targets.size() <= index) _targets.resize(index + 1);
    GLTarget& t = _targets[index];
    if (t.fbo == 0 || t.width != width || t.height != height) {
        if (t.fbo == 0) {
            glGenFramebuffers(1, &t.fbo);
            glGenTextures(1, &t.texture);
            glGenRenderbuffers(1, &t.stencil);
        }
        glBindTexture(GL_TEXTURE_2D, t.texture);
        // Storage only: the contents are undefined until a TARGET command clears them or something
        // is drawn.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     nullptr);
        // GL's default minifying filter needs mipmaps; without this the single-level texture would
        // be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, t.stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        // Attaching needs the new framebuffer bound, so the caller's binding is read first and put
        // back, and making a target does not redirect drawing.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.stencil);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        t.width = width;
        t.height = height;
    }
    return {t.fbo, t.texture};
}

void GLBackend::applyBlend(BlendMode blend) {
    // The blend state is touched only on a change; beginFrame empties the cached mode.
    if (_currentBlend == blend) return;
    _currentBlend = blend;
    // Undoes the reversed equation a previous SUBTRACT may have left.
    glBlendEquation(GL_FUNC_ADD);
    // Colours are premultiplied, so the source factor is usually one. For an opaque source of 0.5
    // over 0.8: MULTIPLY gives 0.5 * 0.8 + 0.8 * 0 = 0.4, SCREEN gives 0.5 + 0.8 * 0.5 = 0.9 and
    // SUBTRACT gives 0.8 - 0.5 = 0.3. ERASE ignores the source colour and scales what is there by
    // one minus the source alpha.
    switch (blend) {
    case BlendMode::ADD: glBlendFunc(GL_ONE, GL_ONE); break;
    case BlendMode::MULTIPLY: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::SCREEN: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
    case BlendMode::SUBTRACT:
        glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case BlendMode::ERASE: glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA); break;
    default: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

GLBackend::Program& GLBackend::programFor(const Shader& shader, bool colorTransform) {
    // A shader without the switch shares variant 0 for both values of colorTransform, so it is
    // linked once.
    const int variant = fixesColorTransform(shader) ? (colorTransform ? 2 : 1) : 0;
    auto it = _programs.find({&shader, variant});
    if (it != _programs.end() && it->second->sourceVersion == shader.sourceVersion()) return *it->second;
    if (it != _programs.end()) {
        glDeleteProgram(it->second->id);
        delete it->second;
        _programs.erase(it);
    }
    // Linking can throw; the stale entry is already out of the map by then, so no deleted program
    // stays cached.
    const GLuint id = linkProgram(shader, variant);
    auto* program = new Program();
    program->id = id;
    program->sourceVersion = shader.sourceVersion();
    program->findAttributes(shader);
    program->findUniforms(shader);
    // Called without comparing names, because glUniform1i in bindSamplers acts on the program in
    // use and the new name may equal the one just deleted.
    glUseProgram(id);
    _currentProgram = id;
    program->bindSamplers(shader);
    _programs[{&shader, variant}] = program;
    return *program;
}

// Uploads a picture a few rows a call, to spread the cost over frames. Returns true once the
// texture is current or there is nothing to upload, false while rows remain or the picture still
// decodes.
bool GLBackend::prepareTexture(BitmapData& bitmap, int rows) {
    BitmapData::Texture& t = bitmap.textureInProgress();
    const int width = bitmap.width(), height = bitmap.height();
    const bool decoding = bitmap.decoding();
    if ((!decoding && t.version == bitmap.version()) || width == 0 || height == 0) {
        (void)bitmap.texture();
        return true;
    }
    glActiveTexture(GL_TEXTURE0);
    if (t.id == 0) {
        glGenTextures(1, &t.id);
        // -1 matches no filter or wrap value, so the next bindTexture sets both on the new
        // texture.
        t.filter = t.wrap = -1;
        t.width = t.height = 0;
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    if (t.width != width || t.height != height) {
        // Made before the pixels are there when they still decode: the software rasteriser
        // clears a new texture's storage, as long as copying the rows into it.
        glTexImage2D(GL_TEXTURE_2D, 0, kPictureInternalFormat, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
        t.width = width;
        t.height = height;
        t.preparedRows = 0;
    }
    // Version 0 until the last row is in: a draw before then uploads the whole picture.
    if (t.preparedRows == 0) t.version = 0;
    if (decoding) return false;
    // At least one row goes up even when rows is 0 or less, so repeated calls come to an end. With
    // a height of 1000 and rows of 300, four calls send 300, 300, 300 and 100, and the fourth
    // returns true.
    const int count = std::clamp(rows, 1, height - t.preparedRows);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, t.preparedRows, width, count, GL_BGRA, GL_UNSIGNED_BYTE,
                    bitmap.data().data() + std::size_t(t.preparedRows) * std::size_t(width));
    t.preparedRows += count;
    if (t.preparedRows < height) return false;
    ++GLStats::textureUploads;
    // Back to 0 so the next version of the picture starts from its top row.
    t.preparedRows = 0;
    t.version = bitmap.version();
    (void)bitmap.texture();
    return true;
}

// Brings the whole picture up to date in one go and leaves its texture bound on the active unit,
// which bindTexture relies on.
BitmapData::Texture& GLBackend::uploadTexture(BitmapData& bitmap) {
    BitmapData::Texture& t = bitmap.texture();
    if (t.id == 0) {
        glGenTextures(1, &t.id);
        t.version = 0;
        t.filter = t.wrap = -1;
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    // A locked bitmap keeps showing its last uploaded version. Version 0 means no complete upload
    // yet, so then even a locked one is sent.
    if (t.version != bitmap.version() && (!bitmap.locked() || t.version == 0)) {
        ++GLStats::textureUploads;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const void* data = bitmap.data().empty() ? nullptr : bitmap.data().data();
        // Storage is specified anew when the size changed or nothing complete is in it; otherwise
        // the rows are copied into the existing storage, which is cheaper.
        if (t.width != bitmap.width() || t.height != bitmap.height() || t.version == 0) {
            glTexImage2D(GL_TEXTURE_2D, 0, kPictureInternalFormat, bitmap.width(), bitmap.height(), 0,
                         GL_BGRA, GL_UNSIGNED_BYTE, data);
            t.width = bitmap.width();
            t.height = bitmap.height();
        } else if (data) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, bitmap.width(), bitmap.height(), GL_BGRA,
                            GL_UNSIGNED_BYTE, data);
        }
        t.version = bitmap.version();
    }
    return t;
}

void GLBackend::bindTexture(BitmapData& bitmap, int unit, TextureFilter filter, TextureWrap wrap) {
    // Selected first, since uploadTexture binds to whichever unit is active.
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    BitmapData::Texture& t = uploadTexture(bitmap);
    // Filter and wrap belong to the texture object, not the unit, so the last values are
    // remembered with the texture and set again only on a change.
    if (t.filter != int(filter)) {
        const GLint f = filter == TextureFilter::LINEAR ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        t.filter = int(filter);
    }
    if (t.wrap != int(wrap)) {
        const GLint w = wrap == TextureWrap::REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
        t.wrap = int(wrap);
    }
}

void GLBackend::useProgram(Program& program, const Matrix& world, const ColorTransform& color,
                           const BitmapData* texture) {
    // Uniform calls act on the program in use, so the switch must come before them.
    if (_currentProgram != program.id) {
        glUseProgram(program.id);
        _currentProgram = program.id;
    }
    float m[16];
    clipMatrix(world, _viewWidth, _viewHeight, m);
    if (program.matrix >= 0) glUniformMatrix4fv(program.matrix, 1, GL_FALSE, m);
    if (program.hasColorTransform >= 0)
        glUniform1i(program.hasColorTransform, RenderBackend::hasColorTransform(color) ? 1 : 0);
    if (program.textureSize >= 0 && texture)
        glUniform2f(program.textureSize, float(texture->width()), float(texture->height()));
    // An attribute whose array is disabled gives every vertex its current constant value. Those
    // values belong to the context, not the program, so they are set again for each draw.
    for (const auto& a : program.attributes) {
        switch (a.kind) {
        case Attribute::Kind::ALPHA:
            glVertexAttrib1f(GLuint(a.location), float(color.alphaMultiplier));
            break;
        case Attribute::Kind::COLOR_MULTIPLIER:
            // The fourth component is 1 because the alpha multiplier travels separately, in the
            // ALPHA attribute.
            glVertexAttrib4f(GLuint(a.location), float(color.redMultiplier), float(color.greenMultiplier),
                             float(color.blueMultiplier), 1);
            break;
        case Attribute::Kind::COLOR_OFFSET:
            glVertexAttrib4f(GLuint(a.location), float(color.redOffset), float(color.greenOffset),
                             float(color.blueOffset), float(color.alphaOffset));
            break;
        default: break;
        }
    }
}

void GLBackend::replay(const DrawList& list) {
    if (list.empty()) return;
#ifndef NDEBUG
    // Drops errors raised before the replay, so that glCheck does not blame its first step for
    // them.
    while (glGetError() != GL_NO_ERROR) {
    }
#endif
    upload(list);
    // Tells which index buffer is bound: true for the shared quad pattern, which upload leaves
    // bound. replayDraw rebinds only when a command needs the other one.
    bool quadIndices = true;
    for (const DrawCommand& c : list.commands()) {
        switch (c.kind) {
        case DrawCommand::Kind::CLEAR: replayClear(c); break;
        case DrawCommand::Kind::SCISSOR: replayScissor(c); break;
        case DrawCommand::Kind::TARGET: replayTarget(c); break;
        case DrawCommand::Kind::STENCIL: replayStencil(c, quadIndices); break;
        case DrawCommand::Kind::DRAW:
        case DrawCommand::Kind::FILTER: replayDraw(c, quadIndices); break;
        }
    }
    // Leaves the quad buffer bound again, as beginFrame does.
    if (!quadIndices) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
}

void GLBackend::upload(const DrawList& list) {
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    if (!list.vertices().empty())
        gl::uploadVertices(list.vertices().data(), list.vertices().size() * sizeof(float));
    glCheck("the vertex upload");
    if (!list.indices().empty()) {
        // A buffer of their own, so the quads' index buffer never needs filling again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _triangleIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices().size() * sizeof(uint32_t)),
                     list.indices().data(), GL_STREAM_DRAW);
        glCheck("the index upload");
    }
    // Must be bound before ensureQuadIndices, which fills whichever element buffer is current.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    if (list.maxQuads() > 0) ensureQuadIndices(list.maxQuads());
    glCheck("the quad indices");
}

void GLBackend::replayClear(const DrawCommand& c) {
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom: in a view 600 high, a box from y 10 to 110 becomes y = 600 -
    // 110 = 490 with height 100.
    glScissor(c.box[0], _viewHeight - c.box[3], c.box[2] - c.box[0], c.box[3] - c.box[1]);
    glClearColor(c.state.solid[0], c.state.solid[1], c.state.solid[2], c.state.solid[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear overwrote GL's scissor box, so the one set by the last SCISSOR command is put
    // back.
    restoreScissor();
    glCheck("a clear");
}

void GLBackend::replayScissor(const DrawCommand& c) {
    // Remembered as well as applied, since clears and target switches disturb the scissor and
    // restore it from here.
    _scissor = c.on;
    std::copy_n(c.box, 4, _scissorBox);
    restoreScissor();
    glCheck("a scissor");
}

void GLBackend::replayTarget(const DrawCommand& c) {
    glBindFramebuffer(GL_FRAMEBUFFER, c.target);
    GLbitfield mask = 0;
    if (c.clearColor) mask |= GL_COLOR_BUFFER_BIT;
    if (c.clearStencil) mask |= GL_STENCIL_BUFFER_BIT;
    if (mask) {
        // glClear is limited by the scissor, and a target has to be cleared entirely.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClearStencil(0);
        glClear(mask);
        restoreScissor();
    }
    // The viewport is not touched by the switch, so drawing into a target keeps the frame's view
    // size.
    if (c.stencilTest) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, c.stencilDepth, 0xFF);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    glCheck("a target");
}

// A clip's shape steps the stencil where it covers, drawing no colour; the draws after it pass
// only where the stencil holds the new depth.
void GLBackend::replayStencil(const DrawCommand& c, bool& quadIndices) {
    if (c.on) {
        glDisable(GL_SCISSOR_TEST);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        restoreScissor();
    }
    glEnable(GL_STENCIL_TEST);
    // Only pixels already at stencilDepth are stepped, which makes nested clips intersect.
    // Entering a second clip with depth 1 and step +1 turns 1 into 2 inside the outer clip and
    // leaves the 0s outside it, so the later test for 2 passes only where both overlap. Leaving
    // draws with depth 2 and step -1, back to 1.
    glStencilFunc(GL_EQUAL, c.stencilDepth, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, c.stencilStep > 0 ? GL_INCR : GL_DECR);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    replayDraw(c, quadIndices);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Without this the following draws would go on stepping the counts they pass over.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_EQUAL, c.stencilDepth + c.stencilStep, 0xFF);
    // At depth 0 no clip is left, so the test is turned off to spare its cost.
    if (c.stencilDepth + c.stencilStep == 0) glDisable(GL_STENCIL_TEST);
    glCheck("a stencil clip");
}

void GLBackend::restoreScissor() {
    if (!_scissor) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // glScissor rejects negative sizes, so a box whose edges have crossed, such as x from 50 to
    // 40, becomes empty and nothing is drawn.
    glScissor(_scissorBox[0], _viewHeight - _scissorBox[3], std::max(0, _scissorBox[2] - _scissorBox[0]),
              std::max(0, _scissorBox[3] - _scissorBox[1]));
}

// A filter pass reads its source target through the shader's "bitmap" input and the shader's
// other inputs as they are, under the parameters' values as they stand.
void GLBackend::bindFilterInputs(Program& program, uint32_t sourceTexture) {
    // The source is a bare GL texture without a BitmapData, so useProgram could not take the size
    // from it; the view size stands in.
    if (program.textureSize >= 0) glUniform2f(program.textureSize, float(_viewWidth), float(_viewHeight));
    for (const auto& u : program.uniforms) setUniform(u.location, *u.parameter, u.parameter->value);
    int unit = 0;
    for (const auto& sampler : program.samplers) {
        if (sampler.input->name == "bitmap") {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, sourceTexture);
        } else if (sampler.input->input) {
            bindTexture(*sampler.input->input, unit, sampler.input->filter, sampler.input->wrap);
        }
        // Advances even when an input has no picture, to stay in step with the units bindSamplers
        // assigned.
        ++unit;
    }
}

// Draws one DRAW, FILTER or STENCIL command. The state goes first, then the vertex pointers, then
// the index buffer, and the arrays it enabled are turned off at the end so that they do not leak
// into the next program.
void GLBackend::replayDraw(const DrawCommand& c, bool& quadIndices) {
    const DrawState& st = c.state;
    // The walk took the handle from program() or solidProgram(), which hand out this backend's own.
    Program& program = static_cast<Program&>(
        const_cast<RenderBackend::Program&>(*static_cast<const RenderBackend::Program*>(st.program)));
    applyBlend(st.blend);
    if (st.texture) bindTexture(*st.texture, 0, st.filter, st.wrap);
    useProgram(program, st.world, st.color, st.texture);
    if (c.kind == DrawCommand::Kind::FILTER) bindFilterInputs(program, c.sourceTexture);
    if (st.graphics) {
        // A parameter missing from the recorded values gives an empty span, and setUniform then
        // leaves that uniform as it was.
        auto valuesOf = [&](const ShaderParameter* p) -> std::span<const double> {
            for (const auto& v : st.params)
                if (v.parameter == p) return st.graphics->numbers(v.at, v.count);
            return {};
        };
        for (const auto& u : program.uniforms) setUniform(u.location, *u.parameter, valuesOf(u.parameter));
    }
    if (!st.texture && program.color >= 0)
        glUniform4f(program.color, st.solid[0], st.solid[1], st.solid[2], st.solid[3]);
    glCheck("the draw state");
    // Byte offset of the command's first vertex. The attribute pointers start there, so indices
    // count from 0 for each command and the one quad pattern serves them all.
    const std::intptr_t base = std::intptr_t(c.vertexAt) * std::intptr_t(sizeof(float));
    const GLsizei stride = GLsizei(c.stride * sizeof(float));
    using Kind = Attribute::Kind;
    auto isStream = [](const Attribute& a) {
        return a.kind == Kind::POSITION || a.kind == Kind::TEXTURE_COORD;
    };
    // The pointer call records the vertex buffer bound at that moment, which is the one upload
    // bound. The offset is in floats, hence the 4 bytes.
    auto bind = [&](GLint location, int size, int offset) {
        glEnableVertexAttribArray(GLuint(location));
        glVertexAttribPointer(GLuint(location), size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + std::intptr_t(offset) * 4));
    };
    if (c.format == VertexFormat::POSITION) {
        bind(0, 2, 0);
    } else if (c.format == VertexFormat::POSITION_UV) {
        // These vertices hold only x, y, u, v, so a per-vertex parameter has no data here and its
        // array is turned off.
        for (const auto& attr : program.attributes) {
            if (isStream(attr))
                bind(attr.location, 2, attr.kind == Kind::POSITION ? 0 : 2);
            else if (attr.kind == Kind::PARAMETER)
                glDisableVertexAttribArray(GLuint(attr.location));
        }
    } else {
        // Streams come first and parameters after them, each in the program's order. With a
        // position, a texture coordinate and one parameter of size 1, the offsets are 0, 2 and 4
        // and the stride is 5 floats.
        int offset = 0;
        for (const auto& attr : program.attributes)
            if (isStream(attr)) {
                bind(attr.location, attr.size, offset);
                offset += attr.size;
            }
        for (const auto& attr : program.attributes)
            if (attr.kind == Kind::PARAMETER) {
                if (attr.size > 0) {
                    bind(attr.location, attr.size, offset);
                    offset += attr.size;
                } else {
                    glDisableVertexAttribArray(GLuint(attr.location));
                }
            }
        // The constants set by useProgram take effect only while these arrays are off.
        for (const auto& attr : program.attributes)
            if (!isStream(attr) && attr.kind != Kind::PARAMETER)
                glDisableVertexAttribArray(GLuint(attr.location));
    }
    glCheck("the vertex layout");
    if (quadIndices != c.quadIndices) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.quadIndices ? _ibo : _triangleIbo);
        quadIndices = c.quadIndices;
    }
    gl::drawTriangles(int(c.count), c.firstIndex);
    glCheck("a draw");
    if (c.format == VertexFormat::POSITION) {
        glDisableVertexAttribArray(0);
    } else {
        for (const auto& attr : program.attributes)
            if (isStream(attr) || (attr.kind == Kind::PARAMETER && c.format == VertexFormat::QUAD_STREAMS))
                glDisableVertexAttribArray(GLuint(attr.location));
    }
}

void GLBackend::ensureQuadIndices(std::size_t quads) {
    if (quads <= _quadIndexCapacity) return;
    // Starts at 1024 quads so that small frames do not cause repeated refills: a request for 10
    // fills 1024 * 6 = 6144 indices, and one for 3000 later fills 18000.
    const std::size_t capacity = std::max<std::size_t>({quads, _quadIndexCapacity, 1024});
    _indices.resize(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        const auto v = uint32_t(q * 4);
        // Two triangles sharing the diagonal from top-right to bottom-left; quad 2 gives 8 9 10 10
        // 9 11.
        const uint32_t tri[6] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
        std::copy(tri, tri + 6, &_indices[q * 6]);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indices.size() * sizeof(uint32_t)), _indices.data(),
                 GL_STATIC_DRAW);
    _quadIndexCapacity = capacity;
}

// Reads a box given in top-down view pixels from the framebuffer bound for reading. An empty box
// returns the bitmap without calling GL.
vudizi::Ref<BitmapData> GLBackend::readPixels(int x, int y, int width, int height) const {
    auto out = vudizi::make<BitmapData>(width, height, true, 0u);
    if (width == 0 || height == 0) return out;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<uint32_t> rows(std::size_t(width) * height);
    // The lower edge in GL's count: in a view 600 high, y 10 with height 50 starts at row 540.
    glReadPixels(x, _viewHeight - y - height, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 rows.data());
    auto dst = out->data();
    // GL delivers the bottom row first, so rows are copied in reverse: of 50 rows, row 49 read
    // becomes row 0 of the bitmap.
    for (int r = 0; r < height; ++r)
        std::copy_n(&rows[std::size_t(height - 1 - r) * width], width, &dst[std::size_t(r) * width]);
    // The pixels were written straight through the span, so the bitmap has to be told that they
    // changed.
    out->markDirty();
    return out;
}

} // namespace platform
