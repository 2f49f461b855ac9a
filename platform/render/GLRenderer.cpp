#include "platform/render/GLRenderer.h"

#include "kit/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapContent.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Pixel.h"
#include "platform/display/Rasterizer.h"
#include "platform/display/ShaderFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/render/GLStats.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

namespace {

GLRenderer* gActive = nullptr;
std::vector<uint32_t> gDeadTextures;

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

bool hasColorTransform(const ColorTransform& c) {
    return c.redMultiplier != 1 || c.greenMultiplier != 1 || c.blueMultiplier != 1 || c.redOffset != 0 ||
           c.greenOffset != 0 || c.blueOffset != 0 || c.alphaOffset != 0;
}

// Sets a uniform from parameter values; none leaves it as it was.
void setUniform(GLint location, const ShaderParameter& p, std::span<const double> v) {
    if (v.empty()) return;
    float f[16] = {};
    const int size = p.size();
    const int n = std::min<int>(size, int(v.size()));
    for (int i = 0; i < n; ++i) f[i] = float(v[std::size_t(i)]);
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

} // namespace

struct GLRenderer::Program {
    GLuint id = 0;
    uint64_t sourceVersion = 0;
    struct Attribute {
        GLint location;
        int kind; // 0 position, 1 texture coordinate, 2 alpha, 3 colour multiplier, 4 colour offset, 5
                  // parameter
        int size;
        const ShaderParameter* parameter;
        std::string name;
    };
    std::vector<Attribute> attributes;
    struct Uniform {
        GLint location;
        const ShaderParameter* parameter;
    };
    std::vector<Uniform> uniforms;
    struct Sampler {
        GLint location;
        const ShaderInput* input;
    };
    std::vector<Sampler> samplers;
    GLint matrix = -1, hasColorTransform = -1, textureSize = -1, color = -1, bitmap = -1;
    int stride = 0; // floats per vertex
};

struct GLRenderer::Fill {
    enum class Kind { NONE, SOLID, BITMAP, SHADER } kind = Kind::NONE;
    uint32_t color = 0;
    BitmapData* bitmap = nullptr;
    const Shader* shader = nullptr;
    TextureFilter filter = TextureFilter::NEAREST;
    TextureWrap wrap = TextureWrap::CLAMP;
    std::span<const Graphics::ParamValues> params;
};

struct GLRenderer::CpuCache {
    vudizi::Ref<BitmapData> bitmap;
    uint64_t version = 0;
    Matrix world;
    Rectangle bounds;
    uint64_t frame = 0;
};

void GLRenderer::construct() {
    if (gActive) throw vudizi::Error("Only one GL renderer can exist at a time");
    gActive = this;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &_maxTextureSize);
    BitmapData::setMaxSize(_maxTextureSize);
    BitmapData::setTextureReleaser(&GLRenderer::releaseTexture);
    Shader::setProgramReleaser(&GLRenderer::releaseProgram);
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glGenBuffers(1, &_triangleIbo);
    _defaultShader = vudizi::make<GraphicsShader>();
    _solidShader = vudizi::make<Shader>();
    _solidShader->glVertexSource = kSolidVertex;
    _solidShader->glFragmentSource = kSolidFragment;
    _solidShader->construct();
}

GLRenderer::~GLRenderer() {
    if (gActive != this) return;
    for (auto& [key, program] : _programs) {
        glDeleteProgram(program->id);
        delete program;
    }
    _programs.clear();
    for (auto& [graphics, cache] : _cpuCaches) delete cache;
    _cpuCaches.clear();
    for (Target& t : _targets) {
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
    Shader::setProgramReleaser(nullptr);
    BitmapData::setTextureReleaser(nullptr);
    _defaultShader = nullptr;
    _solidShader = nullptr;
    gActive = nullptr;
}

void GLRenderer::releaseTexture(uint32_t texture) { gDeadTextures.push_back(texture); }

void GLRenderer::releaseProgram(const Shader* shader) {
    if (!gActive) return;
    for (int variant = 0; variant < 3; ++variant) {
        const auto it = gActive->_programs.find({shader, variant});
        if (it == gActive->_programs.end()) continue;
        glDeleteProgram(it->second->id);
        if (gActive->_currentProgram == it->second->id) gActive->_currentProgram = 0;
        delete it->second;
        gActive->_programs.erase(it);
    }
}

void GLRenderer::beginFrame(int width, int height) {
    ++_frame;
    _viewWidth = width;
    _viewHeight = height;
    if (!gDeadTextures.empty()) {
        glDeleteTextures(GLsizei(gDeadTextures.size()), gDeadTextures.data());
        gDeadTextures.clear();
    }
    // Caches of shapes that were not drawn last frame go; their Graphics may be gone.
    for (auto it = _cpuCaches.begin(); it != _cpuCaches.end();) {
        if (it->second->frame + 1 < _frame) {
            delete it->second;
            it = _cpuCaches.erase(it);
        } else {
            ++it;
        }
    }
    glViewport(0, 0, width, height);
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
    _stencilDepth = 0;
    _stencilCleared = false;
    _clips.clear();
    _scissor = false;
    glDisable(GL_SCISSOR_TEST);
    _currentBlend.reset();
    _currentProgram = 0;
    glUseProgram(0);
}

void GLRenderer::render(Stage& stage, int32_t drawableWidth, int32_t drawableHeight) {
    const uint32_t rgb = stage.get_color();
    beginFrame(drawableWidth, drawableHeight);
    const double sx = stage.get_stageWidth() > 0 ? double(drawableWidth) / stage.get_stageWidth() : 1;
    const double sy = stage.get_stageHeight() > 0 ? double(drawableHeight) / stage.get_stageHeight() : 1;
    glClearColor(float(pixel::red(rgb) / 255.0), float(pixel::green(rgb) / 255.0),
                 float(pixel::blue(rgb) / 255.0), 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (const auto& child : stage.children()) {
        if (!child->get_visible()) continue;
        ColorTransform color = child->get_colorTransform();
        color.alphaMultiplier *= child->get_alpha();
        Matrix m = child->get_matrix();
        m.concat(Matrix(sx, 0, 0, sy, 0, 0));
        drawObject(*child, m, color, child->blendMode);
    }
    flush();
}

void GLRenderer::render(const DisplayObject& root, int width, int height,
                        std::optional<uint32_t> clearColor) {
    beginFrame(width, height);
    GLbitfield mask = 0;
    if (clearColor) {
        const uint32_t pm = pixel::premultiply(*clearColor);
        glClearColor(float(pixel::red(pm) / 255.0), float(pixel::green(pm) / 255.0),
                     float(pixel::blue(pm) / 255.0), float(pixel::alpha(pm) / 255.0));
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (mask) glClear(mask);
    if (!root.get_visible()) return;
    ColorTransform color = root.get_colorTransform();
    color.alphaMultiplier *= root.get_alpha();
    drawObject(root, root.get_matrix(), color, root.blendMode);
    flush();
}

void GLRenderer::drawObject(const DisplayObject& object, const Matrix& world, const ColorTransform& color,
                            BlendMode blend) {
    if (color.alphaMultiplier <= 0 && color.alphaOffset <= 0) return;
    if (std::find(_inFilter.begin(), _inFilter.end(), &object) == _inFilter.end()) {
        for (const auto& filter : object.get_filters()) {
            if (dynamic_cast<const ShaderFilter*>(filter.get())) {
                drawFiltered(object, world, color, blend);
                return;
            }
        }
    }
    Matrix inner = world;
    const auto& scroll = object.get_scrollRect();
    if (scroll) {
        pushClip(Rectangle(0, 0, scroll->width, scroll->height), world);
        inner = Matrix(1, 0, 0, 1, -scroll->x, -scroll->y);
        inner.concat(world);
    }
    if (const auto* shape = dynamic_cast<const Shape*>(&object)) {
        drawGraphics(*shape->graphics, inner, color, blend);
    } else if (const auto* sprite = dynamic_cast<const Sprite*>(&object)) {
        drawGraphics(*sprite->graphics, inner, color, blend);
    } else if (const auto* bitmap = dynamic_cast<const Bitmap*>(&object)) {
        if (bitmap->bitmapData) drawBitmap(*bitmap->bitmapData, inner, color, blend, bitmap->smoothing);
    }
    if (auto* content = dynamic_cast<BitmapContent*>(const_cast<DisplayObject*>(&object))) {
        if (BitmapData* pixels = content->contentBitmap()) {
            Matrix m = content->contentMatrix();
            m.concat(inner);
            drawBitmap(*pixels, m, color, blend, content->contentSmoothing());
        }
    }
    if (const DisplayObjectContainer* container = object.asContainer()) {
        for (const auto& child : container->children()) {
            if (!child->get_visible()) continue;
            Matrix m = child->get_matrix();
            m.concat(inner);
            ColorTransform childColor = child->get_colorTransform();
            childColor.alphaMultiplier *= child->get_alpha();
            ColorTransform combined = color;
            combined.concat(childColor);
            drawObject(*child, m, combined, child->blendMode == BlendMode::NORMAL ? blend : child->blendMode);
        }
    }
    if (scroll) popClip();
}

GLRenderer::Target& GLRenderer::target(std::size_t index) {
    if (_targets.size() <= index) _targets.resize(index + 1);
    Target& t = _targets[index];
    if (t.fbo == 0 || t.width != _viewWidth || t.height != _viewHeight) {
        if (t.fbo == 0) {
            glGenFramebuffers(1, &t.fbo);
            glGenTextures(1, &t.texture);
            glGenRenderbuffers(1, &t.stencil);
        }
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _viewWidth, _viewHeight, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, t.stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _viewWidth, _viewHeight);
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.stencil);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        t.width = _viewWidth;
        t.height = _viewHeight;
    }
    return t;
}

void GLRenderer::drawFiltered(const DisplayObject& object, const Matrix& world, const ColorTransform& color,
                              BlendMode blend) {
    auto filterAt = [&](std::size_t i) -> const ShaderFilter* {
        const auto* sf = dynamic_cast<const ShaderFilter*>(object.get_filters()[i].get());
        return sf && sf->shader ? sf : nullptr;
    };
    std::size_t lastFilter = 0, filterCount = 0;
    for (std::size_t i = 0; i < object.get_filters().size(); ++i) {
        if (filterAt(i)) {
            lastFilter = i;
            ++filterCount;
        }
    }
    // The framebuffer drawn into where the object stands: the caller's outside every filter.
    if (_filterDepth == 0) {
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        _recordTarget = uint32_t(bound);
    }
    const uint32_t outer = _recordTarget;
    // The object is drawn into a texture of the viewport's size, then each filter draws that
    // texture through its shader into the next one, the last into the framebuffer outside.
    const std::size_t base = _filterDepth;
    _filterDepth += 2;
    std::size_t source = base;
    _recordTarget = target(source).fbo;
    _list.addTarget(_recordTarget, true, true, false, 0);
    const int savedDepth = _stencilDepth;
    const bool savedCleared = _stencilCleared;
    _stencilDepth = 0;
    _stencilCleared = true;
    _inFilter.push_back(&object);
    drawObject(object, world, color, BlendMode::NORMAL);
    _inFilter.pop_back();
    _stencilDepth = savedDepth;
    _stencilCleared = savedCleared;
    for (std::size_t i = 0; i < object.get_filters().size() && filterCount > 0; ++i) {
        const ShaderFilter* filter = filterAt(i);
        if (!filter) continue;
        const bool last = i == lastFilter;
        const std::size_t dest = source == base ? base + 1 : base;
        _recordTarget = last ? outer : target(dest).fbo;
        _list.addTarget(_recordTarget, !last, false, last && _stencilDepth > 0, _stencilDepth);
        DrawState state = stateFor(programFor(*filter->shader), Matrix(), ColorTransform());
        state.blend = last ? blend : BlendMode::NORMAL;
        // The texture's rows run bottom-up.
        const float w = float(_viewWidth), h = float(_viewHeight);
        const float quad[16] = {0, 0, 0, 1, w, 0, 1, 1, 0, h, 0, 0, w, h, 1, 0};
        _list.addFilterPass(state, _targets[source].texture, quad);
        if (!last) source = dest;
    }
    // Filters without a shader draw nothing; the drawing goes on where the object stands.
    if (filterCount == 0) _list.addTarget(outer, false, false, _stencilDepth > 0, _stencilDepth);
    _filterDepth = base;
    _recordTarget = outer;
}

void GLRenderer::applyBlend(BlendMode blend) {
    if (_currentBlend == blend) return;
    _currentBlend = blend;
    glBlendEquation(GL_FUNC_ADD);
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

GLRenderer::Program& GLRenderer::programFor(const Shader& shader, bool colorTransform) {
    const bool split = shader.fragmentSource().find("VZ_COLOR_TRANSFORM_CONST") != std::string::npos ||
                       shader.vertexSource().find("VZ_COLOR_TRANSFORM_CONST") != std::string::npos;
    const int variant = split ? (colorTransform ? 2 : 1) : 0;
    auto it = _programs.find({&shader, variant});
    if (it != _programs.end() && it->second->sourceVersion == shader.sourceVersion()) return *it->second;
    if (it != _programs.end()) {
        glDeleteProgram(it->second->id);
        delete it->second;
        _programs.erase(it);
    }
    const GLuint vs = compile(GL_VERTEX_SHADER, translate(shader.vertexSource(), true, variant));
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, translate(shader.fragmentSource(), false, variant));
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glBindAttribLocation(id, 0, "vz_Position");
    glLinkProgram(id);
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
    auto* program = new Program();
    program->id = id;
    program->sourceVersion = shader.sourceVersion();
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_ATTRIBUTES, &count);
    int offset = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(id, GLuint(i), sizeof name - 1, nullptr, &size, &type, name);
        const std::string n = name;
        Program::Attribute a{glGetAttribLocation(id, name), 5, 0, nullptr, n};
        if (a.location < 0) continue;
        if (n == "vz_Position")
            a = {a.location, 0, 2, nullptr, n};
        else if (n == "vz_TextureCoord")
            a = {a.location, 1, 2, nullptr, n};
        else if (n == "vz_Alpha")
            a.kind = 2;
        else if (n == "vz_ColorMultiplier")
            a.kind = 3;
        else if (n == "vz_ColorOffset")
            a.kind = 4;
        else {
            a.parameter = shader.param(n).get();
            a.size = a.parameter ? std::min(a.parameter->size(), 4) : 0;
        }
        if (a.kind <= 1 || a.kind == 5) offset += a.size;
        program->attributes.push_back(a);
    }
    program->stride = offset;
    program->matrix = glGetUniformLocation(id, "vz_Matrix");
    program->hasColorTransform = glGetUniformLocation(id, "vz_HasColorTransform");
    program->textureSize = glGetUniformLocation(id, "vz_TextureSize");
    program->color = glGetUniformLocation(id, "vz_Color");
    for (const auto& p : shader.parameters()) {
        if (p->perVertex) continue;
        const GLint location = glGetUniformLocation(id, p->name.c_str());
        if (location >= 0) program->uniforms.push_back({location, p.get()});
    }
    glUseProgram(id);
    _currentProgram = id;
    int unit = 0;
    for (const auto& input : shader.inputs()) {
        const GLint location = glGetUniformLocation(id, input->name.c_str());
        if (location < 0) continue;
        glUniform1i(location, unit++);
        program->samplers.push_back({location, input.get()});
    }
    _programs[{&shader, variant}] = program;
    return *program;
}

void GLRenderer::bindTexture(BitmapData& bitmap, int unit, TextureFilter filter, TextureWrap wrap) {
    BitmapData::Texture& t = bitmap.texture();
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    if (t.id == 0) {
        glGenTextures(1, &t.id);
        t.version = 0;
        t.filter = t.wrap = -1;
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    if (t.version != bitmap.version() && (!bitmap.locked() || t.version == 0)) {
        ++GLStats::textureUploads;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const void* data = bitmap.data().empty() ? nullptr : bitmap.data().data();
        if (t.width != bitmap.width() || t.height != bitmap.height() || t.version == 0) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap.width(), bitmap.height(), 0, GL_BGRA,
                         GL_UNSIGNED_INT_8_8_8_8_REV, data);
            t.width = bitmap.width();
            t.height = bitmap.height();
        } else if (data) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, bitmap.width(), bitmap.height(), GL_BGRA,
                            GL_UNSIGNED_INT_8_8_8_8_REV, data);
        }
        t.version = bitmap.version();
    }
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

void GLRenderer::useProgram(Program& program, const Matrix& world, const ColorTransform& color,
                            const BitmapData* texture) {
    if (_currentProgram != program.id) {
        glUseProgram(program.id);
        _currentProgram = program.id;
    }
    float m[16];
    clipMatrix(world, _viewWidth, _viewHeight, m);
    if (program.matrix >= 0) glUniformMatrix4fv(program.matrix, 1, GL_FALSE, m);
    if (program.hasColorTransform >= 0)
        glUniform1i(program.hasColorTransform, hasColorTransform(color) ? 1 : 0);
    if (program.textureSize >= 0 && texture)
        glUniform2f(program.textureSize, float(texture->width()), float(texture->height()));
    for (const auto& a : program.attributes) {
        switch (a.kind) {
        case 2: glVertexAttrib1f(GLuint(a.location), float(color.alphaMultiplier)); break;
        case 3:
            glVertexAttrib4f(GLuint(a.location), float(color.redMultiplier), float(color.greenMultiplier),
                             float(color.blueMultiplier), 1);
            break;
        case 4:
            glVertexAttrib4f(GLuint(a.location), float(color.redOffset), float(color.greenOffset),
                             float(color.blueOffset), float(color.alphaOffset));
            break;
        default: break;
        }
    }
}

DrawState GLRenderer::stateFor(const Program& program, const Matrix& world,
                               const ColorTransform& color) const {
    DrawState state;
    state.program = &program;
    state.blend = _blend;
    state.world = world;
    state.color = color;
    return state;
}

void GLRenderer::solidColor(uint32_t straight, const ColorTransform& color, float (&out)[4]) {
    const double a =
        std::clamp(pixel::alpha(straight) * color.alphaMultiplier + color.alphaOffset, 0.0, 255.0) / 255;
    auto ch = [&](uint32_t c, double m, double o) {
        return float(std::clamp(c * m + o, 0.0, 255.0) / 255 * a);
    };
    out[0] = ch(pixel::red(straight), color.redMultiplier, color.redOffset);
    out[1] = ch(pixel::green(straight), color.greenMultiplier, color.greenOffset);
    out[2] = ch(pixel::blue(straight), color.blueMultiplier, color.blueOffset);
    out[3] = float(a);
}

namespace {
// In debug builds every call of the backend is checked at once, so that a GL error names the step
// that made it.
void glCheck([[maybe_unused]] const char* step) {
#ifndef NDEBUG
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw vudizi::Error(std::string("GL error ") + std::to_string(error) + " in " + step);
#endif
}
} // namespace

// The backend: one upload of the list's vertices and indices, then its commands in order.
void GLRenderer::flush() {
    if (_list.empty()) return;
#ifndef NDEBUG
    while (glGetError() != GL_NO_ERROR) {
    }
#endif
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    if (!_list.vertices().empty())
        gl::uploadVertices(_list.vertices().data(), _list.vertices().size() * sizeof(float));
    glCheck("the vertex upload");
    if (!_list.indices().empty()) {
        // A buffer of their own, so the quads' index buffer never needs filling again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _triangleIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_list.indices().size() * sizeof(uint32_t)),
                     _list.indices().data(), GL_STREAM_DRAW);
        glCheck("the index upload");
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    if (_list.maxQuads() > 0) ensureQuadIndices(_list.maxQuads());
    glCheck("the quad indices");
    bool quadIndices = true;
    for (const DrawCommand& c : _list.commands()) {
        switch (c.kind) {
        case DrawCommand::Kind::CLEAR:
            glEnable(GL_SCISSOR_TEST);
            glScissor(c.box[0], _viewHeight - c.box[3], c.box[2] - c.box[0], c.box[3] - c.box[1]);
            glClearColor(c.state.solid[0], c.state.solid[1], c.state.solid[2], c.state.solid[3]);
            glClear(GL_COLOR_BUFFER_BIT);
            restoreScissor();
            glCheck("a clear");
            break;
        case DrawCommand::Kind::SCISSOR:
            _scissor = c.on;
            std::copy_n(c.box, 4, _scissorBox);
            restoreScissor();
            glCheck("a scissor");
            break;
        case DrawCommand::Kind::TARGET: {
            glBindFramebuffer(GL_FRAMEBUFFER, c.target);
            GLbitfield mask = 0;
            if (c.clearColor) mask |= GL_COLOR_BUFFER_BIT;
            if (c.clearStencil) mask |= GL_STENCIL_BUFFER_BIT;
            if (mask) {
                glDisable(GL_SCISSOR_TEST);
                glClearColor(0, 0, 0, 0);
                glClearStencil(0);
                glClear(mask);
                restoreScissor();
            }
            if (c.stencilTest) {
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_EQUAL, c.stencilDepth, 0xFF);
            } else {
                glDisable(GL_STENCIL_TEST);
            }
            glCheck("a target");
            break;
        }
        case DrawCommand::Kind::STENCIL:
            if (c.on) {
                glDisable(GL_SCISSOR_TEST);
                glClearStencil(0);
                glClear(GL_STENCIL_BUFFER_BIT);
                restoreScissor();
            }
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, c.stencilDepth, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, c.stencilStep > 0 ? GL_INCR : GL_DECR);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            replayDraw(c, quadIndices);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            glStencilFunc(GL_EQUAL, c.stencilDepth + c.stencilStep, 0xFF);
            if (c.stencilDepth + c.stencilStep == 0) glDisable(GL_STENCIL_TEST);
            glCheck("a stencil clip");
            break;
        case DrawCommand::Kind::DRAW:
        case DrawCommand::Kind::FILTER: replayDraw(c, quadIndices); break;
        }
    }
    if (!quadIndices) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    _list.clear();
}

void GLRenderer::restoreScissor() {
    if (!_scissor) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(_scissorBox[0], _viewHeight - _scissorBox[3], std::max(0, _scissorBox[2] - _scissorBox[0]),
              std::max(0, _scissorBox[3] - _scissorBox[1]));
}

// A filter pass reads its source target through the shader's "bitmap" input and the shader's
// other inputs as they are, under the parameters' values as they stand.
void GLRenderer::bindFilterInputs(Program& program, uint32_t sourceTexture) {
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
        ++unit;
    }
}

void GLRenderer::replayDraw(const DrawCommand& c, bool& quadIndices) {
    const DrawState& st = c.state;
    Program& program = *static_cast<Program*>(const_cast<void*>(st.program));
    applyBlend(st.blend);
    if (st.texture) bindTexture(*st.texture, 0, st.filter, st.wrap);
    useProgram(program, st.world, st.color, st.texture);
    if (c.kind == DrawCommand::Kind::FILTER) bindFilterInputs(program, c.sourceTexture);
    if (st.graphics) {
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
    const std::intptr_t base = std::intptr_t(c.vertexAt) * std::intptr_t(sizeof(float));
    const GLsizei stride = GLsizei(c.stride * sizeof(float));
    auto bind = [&](GLint location, int size, int offset) {
        glEnableVertexAttribArray(GLuint(location));
        glVertexAttribPointer(GLuint(location), size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + std::intptr_t(offset) * 4));
    };
    if (c.format == VertexFormat::POSITION) {
        bind(0, 2, 0);
    } else if (c.format == VertexFormat::POSITION_UV) {
        for (const auto& attr : program.attributes) {
            if (attr.kind <= 1)
                bind(attr.location, 2, attr.kind == 0 ? 0 : 2);
            else if (attr.kind == 5)
                glDisableVertexAttribArray(GLuint(attr.location));
        }
    } else {
        int offset = 0;
        for (const auto& attr : program.attributes)
            if (attr.kind <= 1) {
                bind(attr.location, attr.size, offset);
                offset += attr.size;
            }
        for (const auto& attr : program.attributes)
            if (attr.kind == 5) {
                if (attr.size > 0) {
                    bind(attr.location, attr.size, offset);
                    offset += attr.size;
                } else {
                    glDisableVertexAttribArray(GLuint(attr.location));
                }
            }
        for (const auto& attr : program.attributes)
            if (attr.kind >= 2 && attr.kind <= 4) glDisableVertexAttribArray(GLuint(attr.location));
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
            if (attr.kind <= 1 || (attr.kind == 5 && c.format == VertexFormat::QUAD_STREAMS))
                glDisableVertexAttribArray(GLuint(attr.location));
    }
}

void GLRenderer::ensureQuadIndices(std::size_t quads) {
    if (_iboHoldsQuads && quads <= _quadIndexCapacity) return;
    const std::size_t capacity = std::max<std::size_t>({quads, _quadIndexCapacity, 1024});
    _indices.resize(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        const auto v = uint32_t(q * 4);
        const uint32_t tri[6] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
        std::copy(tri, tri + 6, &_indices[q * 6]);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indices.size() * sizeof(uint32_t)), _indices.data(),
                 GL_STATIC_DRAW);
    _quadIndexCapacity = capacity;
    _iboHoldsQuads = true;
}

void GLRenderer::drawQuads(const Graphics& graphics, const Graphics::Command& command, const Fill& fill,
                           const Matrix& world, const ColorTransform& color) {
    const auto rects = graphics.numbers(command.numbersAt, command.numbersCount);
    const auto transforms = graphics.numbers(command.numbers2At, command.numbers2Count);
    const auto indices = graphics.ints(command.intsAt, command.intsCount);
    const std::size_t quads = indices.empty() ? rects.size() / 4 : indices.size();
    if (quads == 0) return;
    const bool full = transforms.size() >= quads * 6;

    BitmapData* texture = fill.bitmap;
    if (fill.kind == Fill::Kind::SOLID || !texture || texture->width() == 0) {
        if (fill.kind != Fill::Kind::SOLID) return;
        _vertices.clear();
        for (std::size_t q = 0; q < quads; ++q) {
            const long ri = indices.empty() ? long(q) : long(indices[q]);
            if (ri < 0 || std::size_t(ri) * 4 + 3 >= rects.size()) continue;
            const double w = rects[ri * 4 + 2], h = rects[ri * 4 + 3];
            const Matrix t = full ? Matrix::fromValues(transforms.subspan(q * 6, 6))
                             : q * 2 + 1 < transforms.size()
                                 ? Matrix(1, 0, 0, 1, transforms[q * 2], transforms[q * 2 + 1])
                                 : Matrix();
            for (const Point& c : {Point(0, 0), Point(w, 0), Point(0, h), Point(w, h)}) {
                const Point p = t.transformPoint(c);
                _vertices.push_back(float(p.x));
                _vertices.push_back(float(p.y));
            }
        }
        drawSolid(_vertices, fill.color, world, color);
        return;
    }
    const Shader& shader = fill.kind == Fill::Kind::SHADER && fill.shader ? *fill.shader : *_defaultShader;
    Program& program = programFor(shader, hasColorTransform(color));
    // The shader's values as they stood at beginShaderFill.
    auto valuesOf = [&](const ShaderParameter* p) -> std::span<const double> {
        for (const auto& v : fill.params)
            if (v.parameter == p) return graphics.numbers(v.at, v.count);
        return {};
    };
    // Position and texture coordinate in program order, then the parameter streams.
    VertexAttribute layout[18];
    std::size_t n = 0;
    for (const auto& a : program.attributes)
        if (a.kind <= 1 && n < std::size(layout))
            layout[n++] = {a.kind == 0 ? VertexAttribute::Source::POSITION
                                       : VertexAttribute::Source::TEXTURE_COORD,
                           2,
                           {}};
    for (const auto& a : program.attributes)
        if (a.kind == 5 && a.size > 0 && n < std::size(layout))
            layout[n++] = {VertexAttribute::Source::VALUES, a.size, valuesOf(a.parameter)};
    DrawState state = stateFor(program, world, color);
    state.texture = texture;
    state.filter = fill.filter;
    state.wrap = fill.wrap;
    state.graphics = &graphics;
    state.params = fill.params;
    _list.addQuads(state, std::span(layout, n), rects, indices, transforms, texture->width(),
                   texture->height());
}

void GLRenderer::drawSolid(std::span<const float> positions, uint32_t straight, const Matrix& world,
                           const ColorTransform& color) {
    if (positions.size() < 8) return;
    DrawState state = stateFor(programFor(*_solidShader), world, color);
    solidColor(straight, color, state.solid);
    _list.addSolidQuads(state, positions);
}

// An opaque rectangle drawn normally replaces what is under it: where it lies square to the
// view and no stencil clip is on, a scissored clear does that without a pass of blending.
bool GLRenderer::clearOpaqueRect(double x, double y, double w, double h, uint32_t straight,
                                 const Matrix& world, const ColorTransform& color) {
    if (_stencilDepth > 0 || _blend != BlendMode::NORMAL || world.b != 0 || world.c != 0) return false;
    const double a =
        std::clamp(pixel::alpha(straight) * color.alphaMultiplier + color.alphaOffset, 0.0, 255.0) / 255;
    if (a < 1) return false;
    auto ch = [&](uint32_t c, double m, double o) { return float(std::clamp(c * m + o, 0.0, 255.0) / 255); };
    const Point p0 = world.transformPoint({x, y}), p1 = world.transformPoint({x + w, y + h});
    // Pixels whose centres lie inside, as the rasteriser fills them.
    auto edge = [](double v, int hi) { return int(std::clamp(std::ceil(v - 0.5), 0.0, double(hi))); };
    int x0 = edge(std::min(p0.x, p1.x), _viewWidth), x1 = edge(std::max(p0.x, p1.x), _viewWidth);
    int y0 = edge(std::min(p0.y, p1.y), _viewHeight), y1 = edge(std::max(p0.y, p1.y), _viewHeight);
    for (auto it = _clips.rbegin(); it != _clips.rend(); ++it) {
        if (!it->scissor) continue;
        x0 = std::max(x0, it->x0);
        y0 = std::max(y0, it->y0);
        x1 = std::min(x1, it->x1);
        y1 = std::min(y1, it->y1);
        break;
    }
    const float premultiplied[4] = {ch(pixel::red(straight), color.redMultiplier, color.redOffset),
                                    ch(pixel::green(straight), color.greenMultiplier, color.greenOffset),
                                    ch(pixel::blue(straight), color.blueMultiplier, color.blueOffset), 1};
    if (x1 > x0 && y1 > y0) _list.addClear(x0, y0, x1, y1, premultiplied);
    return true;
}

void GLRenderer::ensureTriangleIndices(std::span<const int> indices, std::size_t vertexCount,
                                       TriangleCulling culling, std::span<const double> v,
                                       const Matrix& world) {
    _triangleIndices.clear();
    const std::size_t count = indices.empty() ? vertexCount / 3 * 3 : indices.size() / 3 * 3;
    for (std::size_t k = 0; k < count; k += 3) {
        uint32_t id[3];
        bool ok = true;
        for (int j = 0; j < 3; ++j) {
            const long i = indices.empty() ? long(k + std::size_t(j)) : long(indices[k + std::size_t(j)]);
            ok = ok && i >= 0 && std::size_t(i) < vertexCount;
            id[j] = ok ? uint32_t(i) : 0;
        }
        if (!ok) continue;
        if (culling != TriangleCulling::NONE) {
            const Point p0 = world.transformPoint({v[id[0] * 2], v[id[0] * 2 + 1]});
            const Point p1 = world.transformPoint({v[id[1] * 2], v[id[1] * 2 + 1]});
            const Point p2 = world.transformPoint({v[id[2] * 2], v[id[2] * 2 + 1]});
            const double cross = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
            if ((culling == TriangleCulling::POSITIVE && cross > 0) ||
                (culling == TriangleCulling::NEGATIVE && cross < 0))
                continue;
        }
        _triangleIndices.insert(_triangleIndices.end(), id, id + 3);
    }
}

void GLRenderer::drawTriangles(const Graphics& graphics, const Graphics::Command& command, const Fill& fill,
                               const Matrix& world, const ColorTransform& color) {
    const auto v = graphics.numbers(command.numbersAt, command.numbersCount);
    const auto uvt = graphics.numbers(command.numbers2At, command.numbers2Count);
    const auto indices = graphics.ints(command.intsAt, command.intsCount);
    const std::size_t vertexCount = v.size() / 2;
    if (vertexCount < 3) return;
    const auto culling = TriangleCulling(int(command.v[0]));
    const bool textured = fill.kind != Fill::Kind::SOLID && fill.bitmap && fill.bitmap->width() > 0;
    if (!textured && fill.kind != Fill::Kind::SOLID) return;
    const Shader& shader = !textured                                        ? *_solidShader
                           : fill.kind == Fill::Kind::SHADER && fill.shader ? *fill.shader
                                                                            : *_defaultShader;
    DrawState state = stateFor(programFor(shader, hasColorTransform(color)), world, color);
    if (textured) {
        state.texture = fill.bitmap;
        state.filter = fill.filter;
        state.wrap = fill.wrap;
    } else {
        solidColor(fill.color, color, state.solid);
    }
    const std::size_t uvStride = uvt.size() >= vertexCount * 3 ? 3 : 2;
    _vertices.resize(vertexCount * 4);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        _vertices[i * 4] = float(v[i * 2]);
        _vertices[i * 4 + 1] = float(v[i * 2 + 1]);
        const bool hasUv = uvt.size() >= (i + 1) * uvStride;
        _vertices[i * 4 + 2] = hasUv ? float(uvt[i * uvStride]) : 0.0f;
        _vertices[i * 4 + 3] = hasUv ? float(uvt[i * uvStride + 1]) : 0.0f;
    }
    ensureTriangleIndices(indices, vertexCount, culling, v, world);
    _list.addTriangles(state, _vertices, _triangleIndices);
}

void GLRenderer::drawBitmap(BitmapData& bitmap, const Matrix& world, const ColorTransform& color,
                            BlendMode blend, bool smooth) {
    if (bitmap.width() == 0 || bitmap.height() == 0) return;
    DrawState state = stateFor(programFor(*_defaultShader, hasColorTransform(color)), world, color);
    state.blend = blend;
    state.texture = &bitmap;
    state.filter = smooth ? TextureFilter::LINEAR : TextureFilter::NEAREST;
    const float w = float(bitmap.width()), h = float(bitmap.height());
    const float quad[16] = {0, 0, 0, 0, w, 0, 1, 0, 0, h, 0, 1, w, h, 1, 1};
    _list.addTexturedQuad(state, quad);
}

void GLRenderer::drawGraphics(const Graphics& graphics, const Matrix& world, const ColorTransform& color,
                              BlendMode blend) {
    if (graphics.empty()) return;
    if (!graphics.gpuDrawable()) {
        drawGraphicsOnCpu(graphics, world, color, blend);
        return;
    }
    Fill fill;
    _blend = blend;
    for (const Graphics::Command& c : graphics.commands()) {
        switch (c.op) {
        case Graphics::Op::BEGIN_FILL:
            fill = Fill{};
            fill.kind = Fill::Kind::SOLID;
            fill.color = uint32_t(c.v[0]) | uint32_t(std::floor(c.v[1] * 255 + 0.5)) << 24;
            break;
        case Graphics::Op::BEGIN_BITMAP_FILL:
            fill = Fill{};
            fill.kind = Fill::Kind::BITMAP;
            fill.bitmap = static_cast<BitmapData*>(graphics.object(c.object));
            fill.filter = c.v[1] != 0 ? TextureFilter::LINEAR : TextureFilter::NEAREST;
            fill.wrap = c.v[0] != 0 ? TextureWrap::REPEAT : TextureWrap::CLAMP;
            break;
        case Graphics::Op::BEGIN_SHADER_FILL:
            fill = Fill{};
            fill.kind = Fill::Kind::SHADER;
            fill.shader = static_cast<const Shader*>(graphics.object(c.object));
            fill.bitmap = static_cast<BitmapData*>(graphics.object(uint32_t(c.v[2])));
            fill.filter = TextureFilter(int(c.v[0]));
            fill.wrap = TextureWrap(int(c.v[1]));
            fill.params = graphics.paramValues(c.intsAt, c.intsCount);
            break;
        case Graphics::Op::END_FILL: fill = Fill{}; break;
        case Graphics::Op::OVERRIDE_BLEND_MODE: _blend = c.v[0] < 0 ? blend : BlendMode(int(c.v[0])); break;
        case Graphics::Op::DRAW_RECT: {
            if (fill.kind != Fill::Kind::SOLID) break;
            if (clearOpaqueRect(c.v[0], c.v[1], c.v[2], c.v[3], fill.color, world, color)) break;
            const float x = float(c.v[0]), y = float(c.v[1]), w = float(c.v[2]), h = float(c.v[3]);
            const float quad[8] = {x, y, x + w, y, x, y + h, x + w, y + h};
            drawSolid(quad, fill.color, world, color);
            break;
        }
        case Graphics::Op::DRAW_QUADS: drawQuads(graphics, c, fill, world, color); break;
        case Graphics::Op::DRAW_TRIANGLES: drawTriangles(graphics, c, fill, world, color); break;
        default: break;
        }
    }
}

void GLRenderer::drawGraphicsOnCpu(const Graphics& graphics, const Matrix& world, const ColorTransform& color,
                                   BlendMode blend) {
    Rectangle bounds = graphics.bounds(world).intersection(Rectangle(0, 0, _viewWidth, _viewHeight));
    if (bounds.isEmpty()) return;
    bounds.setTo(std::floor(bounds.x), std::floor(bounds.y), std::ceil(bounds.right()) - std::floor(bounds.x),
                 std::ceil(bounds.bottom()) - std::floor(bounds.y));
    CpuCache*& cache = _cpuCaches[&graphics];
    if (!cache) cache = new CpuCache();
    cache->frame = _frame;
    if (!cache->bitmap || cache->version != graphics.version() || !(cache->world == world) ||
        !(cache->bounds == bounds)) {
        if (!cache->bitmap || cache->bitmap->width() != int(bounds.width) ||
            cache->bitmap->height() != int(bounds.height))
            cache->bitmap = vudizi::make<BitmapData>(int(bounds.width), int(bounds.height), true, 0u);
        else
            cache->bitmap->fillRect(cache->bitmap->rect(), 0);
        Matrix m = world;
        m.translate(-bounds.x, -bounds.y);
        cache->bitmap->draw(graphics, m);
        cache->version = graphics.version();
        cache->world = world;
        cache->bounds = bounds;
    }
    drawBitmap(*cache->bitmap, Matrix(1, 0, 0, 1, bounds.x, bounds.y), color, blend, false);
}

void GLRenderer::fillStencil(const Point (&corners)[4], int step) {
    const float quad[8] = {float(corners[0].x), float(corners[0].y), float(corners[1].x),
                           float(corners[1].y), float(corners[2].x), float(corners[2].y),
                           float(corners[3].x), float(corners[3].y)};
    // Cleared only in frames that need it: on a software rasteriser a stencil clear is a pass
    // over the whole buffer.
    const bool clear = !_stencilCleared;
    _stencilCleared = true;
    _list.addStencil(stateFor(programFor(*_solidShader), Matrix(), ColorTransform()), quad, _stencilDepth,
                     step, clear);
}

void GLRenderer::applyScissor() {
    for (auto it = _clips.rbegin(); it != _clips.rend(); ++it) {
        if (!it->scissor) continue;
        _list.addScissor(true, it->x0, it->y0, it->x1, it->y1);
        return;
    }
    _list.addScissor(false);
}

void GLRenderer::pushClip(const Rectangle& rect, const Matrix& world) {
    Clip clip;
    const Point local[4] = {
        {rect.x, rect.y}, {rect.right(), rect.y}, {rect.x, rect.bottom()}, {rect.right(), rect.bottom()}};
    for (int i = 0; i < 4; ++i) clip.corners[i] = world.transformPoint(local[i]);
    // A window that stays axis-aligned (any quarter turn or mirror) clips with the scissor,
    // which costs nothing per fragment; others go through the stencil buffer.
    const bool aligned = (world.b == 0 && world.c == 0) || (world.a == 0 && world.d == 0);
    if (aligned) {
        double minX = clip.corners[0].x, maxX = minX, minY = clip.corners[0].y, maxY = minY;
        for (const Point& p : clip.corners) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // Pixels whose centres lie inside.
        auto edge = [](double v, int hi) { return int(std::clamp(std::ceil(v - 0.5), 0.0, double(hi))); };
        clip.scissor = true;
        clip.x0 = edge(minX, _viewWidth);
        clip.x1 = edge(maxX, _viewWidth);
        clip.y0 = edge(minY, _viewHeight);
        clip.y1 = edge(maxY, _viewHeight);
        for (auto it = _clips.rbegin(); it != _clips.rend(); ++it) {
            if (!it->scissor) continue;
            clip.x0 = std::max(clip.x0, it->x0);
            clip.y0 = std::max(clip.y0, it->y0);
            clip.x1 = std::min(clip.x1, it->x1);
            clip.y1 = std::min(clip.y1, it->y1);
            break;
        }
        _clips.push_back(clip);
        applyScissor();
        return;
    }
    // Inside every enclosing clip and this one: the stencil counts the clips a pixel is in.
    fillStencil(clip.corners, 1);
    ++_stencilDepth;
    _clips.push_back(clip);
}

void GLRenderer::popClip() {
    if (_clips.empty()) return;
    const Clip clip = _clips.back();
    _clips.pop_back();
    if (clip.scissor) {
        applyScissor();
        return;
    }
    fillStencil(clip.corners, -1);
    --_stencilDepth;
}

vudizi::Ref<BitmapData> GLRenderer::readPixels(int x, int y, int width, int height) const {
    auto out = vudizi::make<BitmapData>(width, height, true, 0u);
    if (width == 0 || height == 0) return out;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<uint32_t> rows(std::size_t(width) * height);
    glReadPixels(x, _viewHeight - y - height, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 rows.data());
    auto dst = out->data();
    for (int r = 0; r < height; ++r)
        std::copy_n(&rows[std::size_t(height - 1 - r) * width], width, &dst[std::size_t(r) * width]);
    out->markDirty();
    return out;
}

} // namespace platform
