/*
 * Records drawing work as a list of commands, to be carried out later, over shared vertex and
 * index arrays. Each method that draws copies its vertices to the end of the array, and its
 * command notes where they start, counted in floats, and how many floats one vertex takes. A quad
 * is stored as four vertices but counted as six indices, which are not stored; only addTriangles()
 * brings its own. _maxQuads keeps the largest number of quads in one command since clear().
 */
#include "platform/render/DrawList.h"

#include <algorithm>

namespace platform {

void DrawList::clear() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    _maxQuads = 0;
}

// Call this before adding the command's vertices, since vertexAt takes the current end of the
// array. The reference holds only until the next command is added, which may move the list.
DrawCommand& DrawList::push(const DrawState& state, VertexFormat format, uint32_t stride) {
    DrawCommand& c = _commands.emplace_back();
    c.state = state;
    c.format = format;
    c.vertexAt = uint32_t(_vertices.size());
    c.stride = stride;
    return c;
}

std::size_t DrawList::addQuads(const DrawState& state, std::span<const VertexAttribute> layout,
                               std::span<const double> rects, std::span<const int> indices,
                               std::span<const double> transforms, double tw, double th) {
    const std::size_t quads = indices.empty() ? rects.size() / 4 : indices.size();
    if (quads == 0) return 0;
    // Six numbers per quad make a full matrix, fewer are read as x, y pairs. For 2 quads, 12
    // numbers are two matrices and 4 are two offsets; a quad without a pair stays at 0, 0.
    const bool full = transforms.size() >= quads * 6;
    std::size_t stride = 0;
    for (const VertexAttribute& a : layout) stride += std::size_t(a.size);
    const std::size_t at = _vertices.size();
    _vertices.resize(at + quads * 4 * stride);
    float* out = _vertices.data() + at;
    std::size_t drawn = 0;
    for (std::size_t q = 0; q < quads; ++q) {
        const long ri = indices.empty() ? long(q) : long(indices[q]);
        // A quad whose rectangle does not exist is skipped, but q still counts it, so transforms
        // and per-vertex values stay matched to the input order.
        if (ri < 0 || std::size_t(ri) * 4 + 3 >= rects.size()) continue;
        const double rx = rects[ri * 4], ry = rects[ri * 4 + 1], w = rects[ri * 4 + 2], h = rects[ri * 4 + 3];
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        if (full) {
            const double* t = &transforms[q * 6];
            a = t[0], b = t[1], c = t[2], d = t[3], tx = t[4], ty = t[5];
        } else if (q * 2 + 1 < transforms.size()) {
            tx = transforms[q * 2], ty = transforms[q * 2 + 1];
        }
        // The corners in the order top-left, top-right, bottom-left, bottom-right; each attribute
        // is then written for the quad's four vertices at once.
        const double aw = a * w, bw = b * w, ch = c * h, dh = d * h;
        const float x[4] = {float(tx), float(aw + tx), float(ch + tx), float(aw + ch + tx)};
        const float y[4] = {float(ty), float(bw + ty), float(dh + ty), float(bw + dh + ty)};
        // Dividing by tw and th turns the rectangle's edges into fractions: rx = 32 and w = 32
        // with tw = 128 give 0.25 to 0.5.
        const float u0 = float(rx / tw), v0 = float(ry / th), u1 = float((rx + w) / tw),
                    v1 = float((ry + h) / th);
        const float u[4] = {u0, u1, u0, u1}, v[4] = {v0, v0, v1, v1};
        std::size_t offset = 0;
        for (const VertexAttribute& attr : layout) {
            float* p = out + offset;
            switch (attr.source) {
            case VertexAttribute::Source::POSITION:
                // Two floats are written whatever attr.size says, so a position or texture
                // attribute needs a size of at least 2.
                for (int k = 0; k < 4; ++k, p += stride) {
                    p[0] = x[k];
                    p[1] = y[k];
                }
                break;
            case VertexAttribute::Source::TEXTURE_COORD:
                for (int k = 0; k < 4; ++k, p += stride) {
                    p[0] = u[k];
                    p[1] = v[k];
                }
                break;
            case VertexAttribute::Source::VALUES: {
                const auto size = std::size_t(attr.size);
                const std::size_t base = q * 4 * size;
                // Each quad owns 4 * size values, so with size 1 quad 1 starts at value 4. If the
                // values run out partway, the slower branch fills the rest with zeros.
                if (base + 4 * size <= attr.values.size()) {
                    const double* from = attr.values.data() + base;
                    for (int k = 0; k < 4; ++k, p += stride, from += size)
                        for (std::size_t i = 0; i < size; ++i) p[i] = float(from[i]);
                } else {
                    for (std::size_t k = 0; k < 4; ++k, p += stride)
                        for (std::size_t i = 0; i < size; ++i) {
                            const std::size_t n = base + k * size + i;
                            p[i] = n < attr.values.size() ? float(attr.values[n]) : 0.0f;
                        }
                }
                break;
            }
            }
            offset += std::size_t(attr.size);
        }
        out += 4 * stride;
        ++drawn;
    }
    // Quads left out leave no gap: the written vertices are packed from the start.
    _vertices.resize(at + drawn * 4 * stride);
    if (drawn == 0) return 0;
    DrawCommand& command = push(state, VertexFormat::QUAD_STREAMS, uint32_t(stride));
    // The vertices are already in the array here, so the end that push() recorded is replaced by
    // the place where they start.
    command.vertexAt = uint32_t(at);
    command.count = uint32_t(drawn * 6);
    _maxQuads = std::max(_maxQuads, drawn);
    return drawn;
}

void DrawList::addSolidQuads(const DrawState& state, std::span<const float> corners) {
    // Four x, y corners make a quad, and an incomplete one at the end is dropped: 20 floats give 2
    // quads, 16 floats copied and 12 indices.
    const std::size_t quads = corners.size() / 8;
    if (quads == 0) return;
    DrawCommand& command = push(state, VertexFormat::POSITION, 2);
    _vertices.insert(_vertices.end(), corners.begin(), corners.begin() + long(quads * 8));
    command.count = uint32_t(quads * 6);
    _maxQuads = std::max(_maxQuads, quads);
}

void DrawList::addTexturedQuad(const DrawState& state, const float (&quad)[16]) {
    DrawCommand& command = push(state, VertexFormat::POSITION_UV, 4);
    _vertices.insert(_vertices.end(), quad, quad + 16);
    command.count = 6;
    _maxQuads = std::max<std::size_t>(_maxQuads, 1);
}

void DrawList::addTriangles(const DrawState& state, std::span<const float> vertices,
                            std::span<const uint32_t> indices) {
    if (indices.empty()) return;
    DrawCommand& command = push(state, VertexFormat::POSITION_UV, 4);
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    command.quadIndices = false;
    command.firstIndex = uint32_t(_indices.size());
    command.count = uint32_t(indices.size());
    // The indices are stored as given, without adding the vertices already in the list; vertexAt
    // tells where this command's vertices begin.
    _indices.insert(_indices.end(), indices.begin(), indices.end());
}

void DrawList::addClear(int x0, int y0, int x1, int y1, const float (&premultiplied)[4]) {
    DrawCommand& command = _commands.emplace_back();
    command.kind = DrawCommand::Kind::CLEAR;
    // A clear has no vertices, so its color travels in the solid field of the state.
    std::copy_n(premultiplied, 4, command.state.solid);
    command.box[0] = x0;
    command.box[1] = y0;
    command.box[2] = x1;
    command.box[3] = y1;
}

void DrawList::addScissor(bool on, int x0, int y0, int x1, int y1) {
    DrawCommand& command = _commands.emplace_back();
    command.kind = DrawCommand::Kind::SCISSOR;
    command.on = on;
    command.box[0] = x0;
    command.box[1] = y0;
    command.box[2] = x1;
    command.box[3] = y1;
}

void DrawList::addStencil(const DrawState& state, const float (&corners)[8], int depth, int step,
                          bool clearFirst) {
    DrawCommand& command = push(state, VertexFormat::POSITION, 2);
    command.kind = DrawCommand::Kind::STENCIL;
    _vertices.insert(_vertices.end(), corners, corners + 8);
    command.count = 6;
    command.stencilDepth = depth;
    command.stencilStep = step;
    // For a stencil command, the on flag means that the stencil is cleared first.
    command.on = clearFirst;
    _maxQuads = std::max<std::size_t>(_maxQuads, 1);
}

void DrawList::addTarget(uint32_t target, bool clearColor, bool clearStencil, bool stencilTest,
                         int stencilDepth) {
    DrawCommand& command = _commands.emplace_back();
    command.kind = DrawCommand::Kind::TARGET;
    command.target = target;
    command.clearColor = clearColor;
    command.clearStencil = clearStencil;
    command.stencilTest = stencilTest;
    command.stencilDepth = stencilDepth;
}

void DrawList::addFilterPass(const DrawState& state, uint32_t sourceTexture, const float (&quad)[16]) {
    addTexturedQuad(state, quad);
    // addTexturedQuad() has just added exactly one command, so the last one is the quad to turn
    // into a filter pass.
    DrawCommand& command = _commands.back();
    command.kind = DrawCommand::Kind::FILTER;
    command.sourceTexture = sourceTexture;
}

} // namespace platform
