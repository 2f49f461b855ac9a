/*
 * Turns a tree of display objects into an ordered DrawList, asking the backend only for programs,
 * targets and the current framebuffer. beginFrame must come first, since it empties the list and
 * sets the view size that clips, filters and cached rasters are cut to. drawObject then recurses
 * through the tree, handing down matrix, colour transform and blend mode, and sends an object's
 * content to the graphics, bitmap or filter path. Clips and filter nesting are kept as state
 * beside the list, so a push needs its pop, and a filter restores what it changed before siblings
 * are drawn.
 */
#include "platform/render/RenderWalk.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapContent.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Pixel.h"
#include "platform/display/Rasterizer.h"
#include "platform/display/ShaderFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

namespace platform {

// The fill in force while a Graphics' commands are walked. Its pointers and params are borrowed
// from the Graphics; a SHADER fill also carries the bitmap it samples, and NONE draws nothing.
struct RenderWalk::Fill {
    enum class Kind { NONE, SOLID, BITMAP, SHADER } kind = Kind::NONE;
    uint32_t color = 0;
    BitmapData* bitmap = nullptr;
    const Shader* shader = nullptr;
    TextureFilter filter = TextureFilter::NEAREST;
    TextureWrap wrap = TextureWrap::CLAMP;
    std::span<const Graphics::ParamValues> params;
};

// The raster of a Graphics the GPU path can't draw, with the version, world matrix and pixel
// bounds it was made for; if one of them differs it is redrawn. frame is the last frame that used
// it.
struct RenderWalk::CpuCache {
    vudizi::Ref<BitmapData> bitmap;
    uint64_t version = 0;
    Matrix world;
    Rectangle bounds;
    uint64_t frame = 0;
};

namespace {

// The pixel edge at view coordinate v, 0 to hi: the pixels whose centres lie past it, as the
// rasteriser fills them.
int pixelEdge(double v, int hi) { return int(std::clamp(std::ceil(v - 0.5), 0.0, double(hi))); }

} // namespace

RenderWalk::RenderWalk(RenderBackend& backend)
    : _backend(backend), _defaultShader(vudizi::make<GraphicsShader>()) {}

RenderWalk::~RenderWalk() {
    for (auto& [graphics, cache] : _cpuCaches) delete cache;
}

void RenderWalk::beginFrame(int width, int height) {
    ++_frame;
    _viewWidth = width;
    _viewHeight = height;
    _list.clear();
    // A frame cut short by an error (a shader that does not compile) leaves nothing behind.
    _blend = BlendMode::NORMAL;
    _stencilDepth = 0;
    _stencilCleared = false;
    _clips.clear();
    _filterDepth = 0;
    _recordTarget = 0;
    _inFilter.clear();
    // Drops rasters the previous frame did not use: one last drawn in frame 5 survives the start
    // of frame 6 (6 < 6 is false) and is deleted at the start of frame 7.
    for (auto it = _cpuCaches.begin(); it != _cpuCaches.end();) {
        if (it->second->frame + 1 < _frame) {
            delete it->second;
            it = _cpuCaches.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderWalk::drawStage(const Stage& stage) {
    // An 800 wide stage in a 1600 wide view gives sx 2; a stage without a size is drawn unscaled
    // instead of dividing by zero.
    const double sx = stage.get_stageWidth() > 0 ? double(_viewWidth) / stage.get_stageWidth() : 1;
    const double sy = stage.get_stageHeight() > 0 ? double(_viewHeight) / stage.get_stageHeight() : 1;
    for (const auto& child : stage.children()) {
        if (!child->get_visible()) continue;
        ColorTransform color = child->get_colorTransform();
        color.alphaMultiplier *= child->get_alpha();
        Matrix m = child->get_matrix();
        m.concat(Matrix(sx, 0, 0, sy, 0, 0));
        drawObject(*child, m, color, child->blendMode);
    }
}

void RenderWalk::drawRoot(const DisplayObject& root) {
    if (!root.get_visible()) return;
    ColorTransform color = root.get_colorTransform();
    color.alphaMultiplier *= root.get_alpha();
    drawObject(root, root.get_matrix(), color, root.blendMode);
}

void RenderWalk::drawObject(const DisplayObject& object, const Matrix& world, const ColorTransform& color,
                            BlendMode blend) {
    // Source alpha is never negative, so with neither multiplier nor offset above zero nothing can
    // show; the children are skipped too, before a clip or target is recorded.
    if (color.alphaMultiplier <= 0 && color.alphaOffset <= 0) return;
    // drawFiltered calls back here for the same object while it is listed in _inFilter; without
    // this check that call would start the filters again and recurse forever.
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
        // The window sits at the object's origin and the content slides under it: with a
        // scrollRect x of 30, content at local x 30 lands on the window's left edge. The clip uses
        // world, not inner, so it doesn't slide along.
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
            // A child whose mode is NORMAL takes the one handed down, so a mode set on a container
            // reaches its descendants until one sets another.
            drawObject(*child, m, combined, child->blendMode == BlendMode::NORMAL ? blend : child->blendMode);
        }
    }
    if (scroll) popClip();
}

// Renders the object alone into an offscreen target, then runs its shader filters as full-view
// passes from target to target. The colour transform is applied in the first step and the blend
// mode in the last pass, so neither takes effect twice.
void RenderWalk::drawFiltered(const DisplayObject& object, const Matrix& world, const ColorTransform& color,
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
    if (_filterDepth == 0) _recordTarget = _backend.framebuffer();
    // Recording binds nothing, so the backend can only tell the framebuffer of the outermost
    // level; a nested filter takes the target its parent is recording into.
    const uint32_t outer = _recordTarget;
    // The object is drawn into a texture of the viewport's size, then each filter draws that
    // texture through its shader into the next one, the last into the framebuffer outside.
    const std::size_t base = _filterDepth;
    // A nesting level owns two targets: the outermost uses 0 and 1, a filter inside it 2 and 3, so
    // an inner filter can't overwrite what the outer one has drawn.
    _filterDepth += 2;
    std::size_t source = base;
    RenderBackend::Target sourceTarget = _backend.target(source, _viewWidth, _viewHeight);
    _recordTarget = sourceTarget.framebuffer;
    _list.addTarget(_recordTarget, true, true, false, 0);
    // The target starts its own stencil count, marked as cleared so that clips inside record no
    // further clear. _clips stays, so enclosing scissors still bound those pushed inside: the
    // target has the view's size and coordinates.
    const int savedDepth = _stencilDepth;
    const bool savedCleared = _stencilCleared;
    _stencilDepth = 0;
    _stencilCleared = true;
    _inFilter.push_back(&object);
    drawObject(object, world, color, BlendMode::NORMAL);
    _inFilter.pop_back();
    // Restored before the passes, because the last one draws outside again and must obey the
    // stencil clips around the object.
    _stencilDepth = savedDepth;
    _stencilCleared = savedCleared;
    for (std::size_t i = 0; i < object.get_filters().size() && filterCount > 0; ++i) {
        const ShaderFilter* filter = filterAt(i);
        if (!filter) continue;
        const bool last = i == lastFilter;
        // The two targets swap roles, since a pass can't read the texture it draws into. With
        // three filters on the outermost level the object goes into 0, then 0 to 1, 1 to 0, and 0
        // to the outer framebuffer.
        const std::size_t dest = source == base ? base + 1 : base;
        const RenderBackend::Target destTarget =
            last ? RenderBackend::Target{outer, 0} : _backend.target(dest, _viewWidth, _viewHeight);
        _recordTarget = destTarget.framebuffer;
        _list.addTarget(_recordTarget, !last, false, last && _stencilDepth > 0, _stencilDepth);
        // The quad is already in view coordinates and the colours were transformed when the object
        // was drawn, so both transforms are identity.
        DrawState state = stateFor(_backend.program(*filter->shader, false), Matrix(), ColorTransform());
        state.blend = last ? blend : BlendMode::NORMAL;
        // The texture's rows run bottom-up.
        const float w = float(_viewWidth), h = float(_viewHeight);
        const float quad[16] = {0, 0, 0, 1, w, 0, 1, 1, 0, h, 0, 0, w, h, 1, 0};
        _list.addFilterPass(state, sourceTarget.texture, quad);
        if (!last) {
            source = dest;
            sourceTarget = destTarget;
        }
    }
    // Filters without a shader draw nothing; the drawing goes on where the object stands.
    if (filterCount == 0) _list.addTarget(outer, false, false, _stencilDepth > 0, _stencilDepth);
    _filterDepth = base;
    _recordTarget = outer;
}

// Takes the blend from _blend, which follows the commands of the Graphics being drawn; drawBitmap
// and the filter passes lie outside that stream and overwrite it.
DrawState RenderWalk::stateFor(const RenderBackend::Program& program, const Matrix& world,
                               const ColorTransform& color) const {
    DrawState state;
    state.program = &program;
    state.blend = _blend;
    state.world = world;
    state.color = color;
    return state;
}

void RenderWalk::solidColor(uint32_t straight, const ColorTransform& color, float (&out)[4]) {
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

void RenderWalk::drawQuads(const Graphics& graphics, const Graphics::Command& command, const Fill& fill,
                           const Matrix& world, const ColorTransform& color) {
    const auto rects = graphics.numbers(command.numbersAt, command.numbersCount);
    const auto transforms = graphics.numbers(command.numbers2At, command.numbers2Count);
    const auto indices = graphics.ints(command.intsAt, command.intsCount);
    const std::size_t quads = indices.empty() ? rects.size() / 4 : indices.size();
    if (quads == 0) return;
    // Six numbers a quad are whole matrices, fewer are read as x, y offsets: for 3 quads, 18
    // numbers are matrices and 6 are offsets.
    const bool full = transforms.size() >= quads * 6;

    BitmapData* texture = fill.bitmap;
    if (fill.kind == Fill::Kind::SOLID || !texture || texture->width() == 0) {
        if (fill.kind != Fill::Kind::SOLID) return;
        _vertices.clear();
        for (std::size_t q = 0; q < quads; ++q) {
            const long ri = indices.empty() ? long(q) : long(indices[q]);
            // An index outside the rectangles skips its quad but not its place in transforms,
            // which go by q. With 8 numbers in rects, index 1 ends at 7 and passes, index 2 ends
            // at 11 and is dropped.
            if (ri < 0 || std::size_t(ri) * 4 + 3 >= rects.size()) continue;
            const double w = rects[ri * 4 + 2], h = rects[ri * 4 + 3];
            const Matrix t = full ? Matrix::fromValues(transforms.subspan(q * 6, 6))
                             : q * 2 + 1 < transforms.size()
                                 ? Matrix(1, 0, 0, 1, transforms[q * 2], transforms[q * 2 + 1])
                                 : Matrix();
            // The transforms are applied here, so the quads share one world matrix and go out in
            // one addSolidQuads call. Corners run top left, top right, bottom left, bottom right,
            // the order the other quads use too.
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
    const RenderBackend::Program& program = _backend.program(shader, RenderBackend::hasColorTransform(color));
    // The shader's values as they stood at beginShaderFill.
    auto valuesOf = [&](const ShaderParameter* p) -> std::span<const double> {
        for (const auto& v : fill.params)
            if (v.parameter == p) return graphics.numbers(v.at, v.count);
        return {};
    };
    // Position and texture coordinate in program order, then the parameter streams.
    VertexAttribute layout[18];
    std::size_t n = 0;
    using Kind = RenderBackend::Attribute::Kind;
    for (const auto& a : program.attributes)
        if ((a.kind == Kind::POSITION || a.kind == Kind::TEXTURE_COORD) && n < std::size(layout))
            layout[n++] = {a.kind == Kind::POSITION ? VertexAttribute::Source::POSITION
                                                    : VertexAttribute::Source::TEXTURE_COORD,
                           2,
                           {}};
    for (const auto& a : program.attributes)
        if (a.kind == Kind::PARAMETER && a.size > 0 && n < std::size(layout))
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

void RenderWalk::drawSolid(std::span<const float> positions, uint32_t straight, const Matrix& world,
                           const ColorTransform& color) {
    if (positions.size() < 8) return;
    DrawState state = stateFor(_backend.solidProgram(), world, color);
    solidColor(straight, color, state.solid);
    _list.addSolidQuads(state, positions);
}

// An opaque rectangle drawn normally replaces what is under it: where it lies square to the
// view and no stencil clip is on, a scissored clear does that without a pass of blending.
bool RenderWalk::clearOpaqueRect(double x, double y, double w, double h, uint32_t straight,
                                 const Matrix& world, const ColorTransform& color) {
    // Returns whether the rectangle is dealt with; on false the caller must draw it as a quad. A
    // clear ignores both the stencil test and blending, and fills only a box square to the view,
    // hence the conditions.
    if (_stencilDepth > 0 || _blend != BlendMode::NORMAL || world.b != 0 || world.c != 0) return false;
    const double a =
        std::clamp(pixel::alpha(straight) * color.alphaMultiplier + color.alphaOffset, 0.0, 255.0) / 255;
    if (a < 1) return false;
    auto ch = [&](uint32_t c, double m, double o) { return float(std::clamp(c * m + o, 0.0, 255.0) / 255); };
    const Point p0 = world.transformPoint({x, y}), p1 = world.transformPoint({x + w, y + h});
    // Pixels whose centres lie inside, as the rasteriser fills them.
    int x0 = pixelEdge(std::min(p0.x, p1.x), _viewWidth), x1 = pixelEdge(std::max(p0.x, p1.x), _viewWidth);
    // Min and max put a mirrored rectangle's edges back in order. From 10.5 to 20.4 the edges are
    // ceil(10) = 10 and ceil(19.9) = 20: rows 10 to 19, whose centres 10.5 to 19.5 lie inside.
    int y0 = pixelEdge(std::min(p0.y, p1.y), _viewHeight), y1 = pixelEdge(std::max(p0.y, p1.y), _viewHeight);
    if (const Clip* scissor = innermostScissor()) {
        x0 = std::max(x0, scissor->x0);
        y0 = std::max(y0, scissor->y0);
        x1 = std::min(x1, scissor->x1);
        y1 = std::min(y1, scissor->y1);
    }
    const float premultiplied[4] = {ch(pixel::red(straight), color.redMultiplier, color.redOffset),
                                    ch(pixel::green(straight), color.greenMultiplier, color.greenOffset),
                                    ch(pixel::blue(straight), color.blueMultiplier, color.blueOffset), 1};
    if (x1 > x0 && y1 > y0) _list.addClear(x0, y0, x1, y1, premultiplied);
    // True even when nothing is left after clipping: drawing the quad wouldn't add a pixel either.
    return true;
}

void RenderWalk::ensureTriangleIndices(std::span<const int> indices, std::size_t vertexCount,
                                       TriangleCulling culling, std::span<const double> v,
                                       const Matrix& world) {
    _triangleIndices.clear();
    const std::size_t count = indices.empty() ? vertexCount / 3 * 3 : indices.size() / 3 * 3;
    for (std::size_t k = 0; k < count; k += 3) {
        uint32_t id[3];
        bool ok = true;
        for (int j = 0; j < 3; ++j) {
            const long i = indices.empty() ? long(k + std::size_t(j)) : long(indices[k + std::size_t(j)]);
            // Once one corner is out of range ok stays false and the whole triangle is dropped, so
            // no index past the vertices reaches the list.
            ok = ok && i >= 0 && std::size_t(i) < vertexCount;
            id[j] = ok ? uint32_t(i) : 0;
        }
        if (!ok) continue;
        if (culling != TriangleCulling::NONE) {
            // Winding is judged after world, so a mirroring matrix flips which triangles are
            // culled. Corners (0, 0), (1, 0), (0, 1) under an identity matrix give a cross of 1
            // and fall to POSITIVE; a flat triangle gives 0 and stays.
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

void RenderWalk::drawTriangles(const Graphics& graphics, const Graphics::Command& command, const Fill& fill,
                               const Matrix& world, const ColorTransform& color) {
    const auto v = graphics.numbers(command.numbersAt, command.numbersCount);
    const auto uvt = graphics.numbers(command.numbers2At, command.numbers2Count);
    const auto indices = graphics.ints(command.intsAt, command.intsCount);
    const std::size_t vertexCount = v.size() / 2;
    if (vertexCount < 3) return;
    const auto culling = TriangleCulling(int(command.v[0]));
    const bool textured = fill.kind != Fill::Kind::SOLID && fill.bitmap && fill.bitmap->width() > 0;
    if (!textured && fill.kind != Fill::Kind::SOLID) return;
    const Shader& shader = fill.kind == Fill::Kind::SHADER && fill.shader ? *fill.shader : *_defaultShader;
    DrawState state = stateFor(textured ? _backend.program(shader, RenderBackend::hasColorTransform(color))
                                        : _backend.solidProgram(),
                               world, color);
    if (textured) {
        state.texture = fill.bitmap;
        state.filter = fill.filter;
        state.wrap = fill.wrap;
    } else {
        solidColor(fill.color, color, state.solid);
    }
    // Three numbers a vertex when there are enough of them, the third being passed over: 4
    // vertices with 12 numbers step by 3, with 8 by 2.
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

void RenderWalk::drawBitmap(BitmapData& bitmap, const Matrix& world, const ColorTransform& color,
                            BlendMode blend, bool smooth) {
    if (bitmap.width() == 0 || bitmap.height() == 0) return;
    DrawState state =
        stateFor(_backend.program(*_defaultShader, RenderBackend::hasColorTransform(color)), world, color);
    // Replaces the _blend from stateFor, which may be left over from the last Graphics drawn.
    state.blend = blend;
    state.texture = &bitmap;
    state.filter = smooth ? TextureFilter::LINEAR : TextureFilter::NEAREST;
    const float w = float(bitmap.width()), h = float(bitmap.height());
    const float quad[16] = {0, 0, 0, 0, w, 0, 1, 0, 0, h, 0, 1, w, h, 1, 1};
    _list.addTexturedQuad(state, quad);
}

void RenderWalk::drawGraphics(const Graphics& graphics, const Matrix& world, const ColorTransform& color,
                              BlendMode blend) {
    if (graphics.empty()) return;
    if (!graphics.gpuDrawable()) {
        drawGraphicsOnCpu(graphics, world, color, blend);
        return;
    }
    Fill fill;
    // Overrides last only for this Graphics: the next one starts from its own inherited mode here.
    _blend = blend;
    for (const Graphics::Command& c : graphics.commands()) {
        switch (c.op) {
        case Graphics::Op::BEGIN_FILL:
            fill = Fill{};
            fill.kind = Fill::Kind::SOLID;
            // v[0] is the RGB and v[1] the alpha from 0 to 1, rounded into the top byte: 0.5 gives
            // floor(128) = 128, so 0xFF0000 becomes 0x80FF0000.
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
        // A negative number ends the override and returns to the mode the object was drawn with.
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

void RenderWalk::drawGraphicsOnCpu(const Graphics& graphics, const Matrix& world, const ColorTransform& color,
                                   BlendMode blend) {
    Rectangle bounds = graphics.bounds(world).intersection(Rectangle(0, 0, _viewWidth, _viewHeight));
    if (bounds.isEmpty()) return;
    // Rounded outward to whole pixels: 10.3 to 20.6 becomes x 10 and width 21 - 10 = 11. The
    // arguments are worked out before setTo changes bounds.
    bounds.setTo(std::floor(bounds.x), std::floor(bounds.y), std::ceil(bounds.right()) - std::floor(bounds.x),
                 std::ceil(bounds.bottom()) - std::floor(bounds.y));
    CpuCache*& cache = _cpuCaches[&graphics];
    if (!cache) cache = new CpuCache();
    // Marked on reuse too, or beginFrame would drop a raster still in use.
    cache->frame = _frame;
    // Colour and blend aren't compared, as they are applied when the raster is drawn; fading a
    // drawing therefore doesn't rasterise it again.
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
    // Whole-pixel placement at scale 1 puts texels on pixels, so nearest sampling keeps the raster
    // as it is.
    drawBitmap(*cache->bitmap, Matrix(1, 0, 0, 1, bounds.x, bounds.y), color, blend, false);
}

// Adds step to the clip count under the quad: 1 on push, -1 on pop. _stencilDepth must still be
// the count before the step, so callers change it afterwards. The corners are already in view
// coordinates, hence the identity matrix.
void RenderWalk::fillStencil(const Point (&corners)[4], int step) {
    const float quad[8] = {float(corners[0].x), float(corners[0].y), float(corners[1].x),
                           float(corners[1].y), float(corners[2].x), float(corners[2].y),
                           float(corners[3].x), float(corners[3].y)};
    // Cleared only in frames that need it: on a software rasteriser a stencil clear is a pass
    // over the whole buffer.
    const bool clear = !_stencilCleared;
    _stencilCleared = true;
    _list.addStencil(stateFor(_backend.solidProgram(), Matrix(), ColorTransform()), quad, _stencilDepth, step,
                     clear);
}

// Stencil clips in between are skipped. The pointer leads into _clips, so it holds only until the
// next push or pop.
const RenderWalk::Clip* RenderWalk::innermostScissor() const {
    for (auto it = _clips.rbegin(); it != _clips.rend(); ++it)
        if (it->scissor) return &*it;
    return nullptr;
}

void RenderWalk::applyScissor() {
    if (const Clip* scissor = innermostScissor())
        _list.addScissor(true, scissor->x0, scissor->y0, scissor->x1, scissor->y1);
    else
        _list.addScissor(false);
}

void RenderWalk::pushClip(const Rectangle& rect, const Matrix& world) {
    Clip clip;
    const Point local[4] = {
        {rect.x, rect.y}, {rect.right(), rect.y}, {rect.x, rect.bottom()}, {rect.right(), rect.bottom()}};
    for (int i = 0; i < 4; ++i) clip.corners[i] = world.transformPoint(local[i]);
    // A window that stays axis-aligned (any quarter turn or mirror) clips with the scissor,
    // which costs nothing per fragment; others go through the stencil buffer.
    const bool aligned = (world.b == 0 && world.c == 0) || (world.a == 0 && world.d == 0);
    if (aligned) {
        // A quarter turn or mirror reorders the corners, so the box comes from their extremes and
        // not from corners 0 and 3.
        double minX = clip.corners[0].x, maxX = minX, minY = clip.corners[0].y, maxY = minY;
        for (const Point& p : clip.corners) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // Pixels whose centres lie inside.
        clip.scissor = true;
        clip.x0 = pixelEdge(minX, _viewWidth);
        clip.x1 = pixelEdge(maxX, _viewWidth);
        clip.y0 = pixelEdge(minY, _viewHeight);
        clip.y1 = pixelEdge(maxY, _viewHeight);
        // GL has one scissor box here, not a stack, so the intersection is taken now: 0 to 100
        // inside 40 to 200 becomes 40 to 100.
        if (const Clip* outer = innermostScissor()) {
            clip.x0 = std::max(clip.x0, outer->x0);
            clip.y0 = std::max(clip.y0, outer->y0);
            clip.x1 = std::min(clip.x1, outer->x1);
            clip.y1 = std::min(clip.y1, outer->y1);
        }
        _clips.push_back(clip);
        applyScissor();
        return;
    }
    // Inside every enclosing clip and this one: the stencil counts the clips a pixel is in.
    fillStencil(clip.corners, 1);
    // Only after the fill, which needs the enclosing count: the first clip fills with 0, the
    // second with 1.
    ++_stencilDepth;
    _clips.push_back(clip);
}

void RenderWalk::popClip() {
    if (_clips.empty()) return;
    const Clip clip = _clips.back();
    _clips.pop_back();
    if (clip.scissor) {
        applyScissor();
        return;
    }
    // The same corners undo the pixels the push raised; the depth passed still includes this clip.
    fillStencil(clip.corners, -1);
    --_stencilDepth;
}

} // namespace platform
