/*
 * Collects triangles of one graphic in flat arrays and draws them with one bitmap fill.
 * addTriangles shifts a ready-made mesh and keeps it only if its bounding box overlaps the view;
 * addQuad turns a frame's four corners into two triangles without such a test. Both renumber
 * indices by the vertices already held, and advance position counters that addQuad uses as its
 * write offsets. reset must therefore clear arrays and counters together.
 */
#include "engine/graphics/tile/VzDrawTrianglesItem.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzFrame.h"
#include "platform/display/Sprite.h"

#include <algorithm>
#include <cmath>

namespace vudizi::graphics::tile {

namespace {
// Rounds to the nearest byte and clamps: 0.5 gives floor(128.0) = 128, 1.5 gives 255 and a
// negative multiplier gives 0.
uint32_t channel(double multiplier) {
    return uint32_t(std::clamp(std::floor(multiplier * 255 + 0.5), 0.0, 255.0));
}

// Grows only; an array that is already long enough keeps its length and contents.
template <class T> void ensureSize(std::vector<T>& values, std::size_t size) {
    if (values.size() < size) values.resize(size);
}
} // namespace

VzDrawTrianglesItem::VzDrawTrianglesItem() : VzDrawBaseItem(VzDrawItemType::TRIANGLES) {
    bounds = math::VzRect::get();
}

const Ref<math::VzPoint>& VzDrawTrianglesItem::point() {
    static const Ref<math::VzPoint> scratch = make<math::VzPoint>();
    return scratch;
}

const Ref<math::VzRect>& VzDrawTrianglesItem::rect() {
    static const Ref<math::VzRect> scratch = make<math::VzRect>();
    return scratch;
}

// Moving the left or top edge must leave the opposite edge in place, so the size grows first,
// while the old edge is still known. With x 10 and width 5, a point at 4 gives width 11 and x 4;
// the right edge stays at 15.
math::VzRect& VzDrawTrianglesItem::inflateBounds(math::VzRect& bounds, double x, double y) {
    if (x < bounds.x) {
        bounds.width += bounds.x - x;
        bounds.x = x;
    }
    if (y < bounds.y) {
        bounds.height += bounds.y - y;
        bounds.y = y;
    }
    if (x > bounds.x + bounds.width) bounds.width = x - bounds.x;
    if (y > bounds.y + bounds.height) bounds.height = y - bounds.y;
    return bounds;
}

void VzDrawTrianglesItem::reset() {
    VzDrawBaseItem::reset();
    vertices.clear();
    indices.clear();
    uvtData.clear();
    colors.clear();
    verticesPosition = 0;
    indicesPosition = 0;
    colorsPosition = 0;
}

void VzDrawTrianglesItem::dispose() {
    VzDrawBaseItem::dispose();
    vertices = {};
    indices = {};
    uvtData = {};
    colors = {};
    if (bounds) bounds->put();
    bounds = nullptr;
}

void VzDrawTrianglesItem::addTriangles(std::span<const double> newVertices, std::span<const int> newIndices,
                                       std::span<const double> newUvtData, std::span<const int> newColors,
                                       const Ref<math::VzPoint>& position,
                                       const Ref<math::VzRect>& cameraBounds) {
    // Null arguments fall back to the shared scratch objects: no shift, and a view of the whole
    // game size. The scratch values hold only until the next call that sets them.
    const math::VzPoint& at = position ? *position : *point()->set(0, 0);
    const math::VzRect& view = cameraBounds ? *cameraBounds : *rect()->set(0, 0, VzG::width, VzG::height);
    if (!bounds) bounds = math::VzRect::get();

    const std::size_t v = vertices.size(), i = indices.size(), u = uvtData.size(), k = colors.size();
    // Taken before vertices grows, since the count comes from its size. With 4 vertices held, a
    // new index 0 is stored as 4.
    const int32_t m = get_numVertices();
    // An odd last coordinate is dropped: 7 values give 6, or three vertices.
    const std::size_t l = newVertices.size() - newVertices.size() % 2;
    const std::size_t n = l / 2;

    vertices.resize(v + l);
    for (std::size_t j = 0; j < l; j += 2) {
        const double x = at.x + newVertices[j], y = at.y + newVertices[j + 1];
        vertices[v + j] = x;
        vertices[v + j + 1] = y;
        // The first vertex restarts the box at zero size, so bounds covers this mesh alone and not
        // earlier ones.
        if (j == 0)
            bounds->set(x, y, 0, 0);
        else
            inflateBounds(*bounds, x, y);
    }
    // The comparisons are strict, so a box that only touches the view's edge counts as outside.
    // With no vertices, bounds still describes an earlier mesh, hence the test of l first.
    const bool overlapping = l > 0 && view.x < bounds->x + bounds->width && bounds->x < view.x + view.width &&
                             view.y < bounds->y + bounds->height && bounds->y < view.y + view.height;
    if (!overlapping) {
        // Only vertices has been written so far, so cutting it back restores the batch as it was.
        vertices.resize(v);
    } else {
        ensureSize(uvtData, u + newUvtData.size());
        std::copy(newUvtData.begin(), newUvtData.end(), uvtData.begin() + std::ptrdiff_t(u));
        ensureSize(indices, i + newIndices.size());
        for (std::size_t j = 0; j < newIndices.size(); ++j) indices[i + j] = newIndices[j] + m;
        if (colored) {
            // At most one colour per vertex is taken; surplus ones are ignored.
            const std::size_t c = std::min(n, newColors.size());
            ensureSize(colors, k + c);
            std::copy_n(newColors.begin(), c, colors.begin() + std::ptrdiff_t(k));
            colorsPosition += int32_t(c);
        }
        verticesPosition += int32_t(l);
        indicesPosition += int32_t(newIndices.size());
    }
    // Must come after the last use of at and view, which may refer to these objects; it runs for
    // dropped meshes too.
    if (position) position->putWeak();
    if (cameraBounds) cameraBounds->putWeak();
}

void VzDrawTrianglesItem::addQuad(const frames::VzFrame& frame, const math::VzMatrix& matrix,
                                  const platform::ColorTransform* transform) {
    const std::size_t p = std::size_t(verticesPosition), q = std::size_t(indicesPosition);
    // Read before ensureSize lengthens vertices, or the new indices would start four too high.
    const int32_t n = get_numVertices();
    const math::VzRect& r = *frame.get_frame();
    const double w = r.width, h = r.height;
    ensureSize(vertices, p + 8);
    // Corners run top left, top right, bottom right, bottom left; the texture coordinates and
    // indices below rely on this order.
    const double cx[4] = {0, w, w, 0}, cy[4] = {0, 0, h, h};
    for (int c = 0; c < 4; ++c) {
        vertices[p + std::size_t(c) * 2] = matrix.transformX(cx[c], cy[c]);
        vertices[p + std::size_t(c) * 2 + 1] = matrix.transformY(cx[c], cy[c]);
    }
    ensureSize(uvtData, p + 8);
    if (const Ref<math::VzRect>& uv = frame.get_uv()) {
        // The uv rectangle's width and height are used as the right and bottom coordinates, not as
        // sizes.
        const double left = uv->x, top = uv->y, right = uv->width, bottom = uv->height;
        const double uvs[8] = {left, top, right, top, right, bottom, left, bottom};
        std::copy_n(uvs, 8, uvtData.begin() + std::ptrdiff_t(p));
    }
    ensureSize(indices, q + 6);
    // Two triangles share the diagonal from top left to bottom right: with n = 4 they are 4, 5, 6
    // and 6, 7, 4.
    const int quad[6] = {n, n + 1, n + 2, n + 2, n + 3, n};
    std::copy_n(quad, 6, indices.begin() + std::ptrdiff_t(q));
    if (colored) {
        const platform::ColorTransform plain;
        const platform::ColorTransform& t = transform ? *transform : plain;
        // Packs the multipliers as ARGB, one copy per corner: alpha 0.5 with the colours at 1
        // gives 0x80FFFFFF.
        const uint32_t argb = channel(t.alphaMultiplier) << 24 | channel(t.redMultiplier) << 16 |
                              channel(t.greenMultiplier) << 8 | channel(t.blueMultiplier);
        const std::size_t k = std::size_t(colorsPosition);
        ensureSize(colors, k + 4);
        std::fill_n(colors.begin() + std::ptrdiff_t(k), 4, int(argb));
        colorsPosition += 4;
    }
    verticesPosition += 8;
    indicesPosition += 6;
}

void VzDrawTrianglesItem::render(VzCamera& camera) {
    // Fewer than three indices make no triangle, so such a batch neither draws nor counts as a
    // draw call.
    if (!VzG::renderTile || get_numTriangles() <= 0 || !graphics || !camera.canvas) return;
    platform::Graphics& g = *camera.canvas->graphics;
    g.beginBitmapFill(graphics->get_bitmap(), std::nullopt, true, camera.antialiasing || antialiasing);
    g.drawTriangles(vertices, indices, uvtData, platform::TriangleCulling::NONE);
    g.endFill();
    VzDrawBaseItem::render(camera);
}

} // namespace vudizi::graphics::tile
