#include "platform/render/DrawList.h"

#include <algorithm>

namespace platform {

void DrawList::clear() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    _maxQuads = 0;
}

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
    const bool full = transforms.size() >= quads * 6;
    int stride = 0;
    for (const VertexAttribute& a : layout) stride += a.size;
    const std::size_t at = _vertices.size();
    _vertices.resize(at + quads * 4 * std::size_t(stride));
    float* out = _vertices.data() + at;
    std::size_t drawn = 0;
    for (std::size_t q = 0; q < quads; ++q) {
        const long ri = indices.empty() ? long(q) : long(indices[q]);
        if (ri < 0 || std::size_t(ri) * 4 + 3 >= rects.size()) continue;
        const double rx = rects[ri * 4], ry = rects[ri * 4 + 1], w = rects[ri * 4 + 2], h = rects[ri * 4 + 3];
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        if (full) {
            const double* t = &transforms[q * 6];
            a = t[0], b = t[1], c = t[2], d = t[3], tx = t[4], ty = t[5];
        } else if (q * 2 + 1 < transforms.size()) {
            tx = transforms[q * 2], ty = transforms[q * 2 + 1];
        }
        const double u0 = rx / tw, v0 = ry / th, u1 = (rx + w) / tw, v1 = (ry + h) / th;
        const double cx[4] = {0, w, 0, w}, cy[4] = {0, 0, h, h};
        const double cu[4] = {u0, u1, u0, u1}, cv[4] = {v0, v0, v1, v1};
        for (int k = 0; k < 4; ++k) {
            const std::size_t vertex = q * 4 + std::size_t(k);
            for (const VertexAttribute& attr : layout) {
                switch (attr.source) {
                case VertexAttribute::Source::POSITION:
                    *out++ = float(a * cx[k] + c * cy[k] + tx);
                    *out++ = float(b * cx[k] + d * cy[k] + ty);
                    break;
                case VertexAttribute::Source::TEXTURE_COORD:
                    *out++ = float(cu[k]);
                    *out++ = float(cv[k]);
                    break;
                case VertexAttribute::Source::VALUES: {
                    const std::size_t base = vertex * std::size_t(attr.size);
                    for (int i = 0; i < attr.size; ++i)
                        *out++ = base + std::size_t(i) < attr.values.size()
                                     ? float(attr.values[base + std::size_t(i)])
                                     : 0.0f;
                    break;
                }
                }
            }
        }
        ++drawn;
    }
    // Quads left out leave no gap: the written vertices are packed from the start.
    _vertices.resize(at + drawn * 4 * std::size_t(stride));
    if (drawn == 0) return 0;
    DrawCommand& command = push(state, VertexFormat::QUAD_STREAMS, uint32_t(stride));
    command.vertexAt = uint32_t(at);
    command.count = uint32_t(drawn * 6);
    _maxQuads = std::max(_maxQuads, drawn);
    return drawn;
}

void DrawList::addSolidQuads(const DrawState& state, std::span<const float> corners) {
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
    _indices.insert(_indices.end(), indices.begin(), indices.end());
}

void DrawList::addClear(int x0, int y0, int x1, int y1, const float (&premultiplied)[4]) {
    DrawCommand& command = _commands.emplace_back();
    command.kind = DrawCommand::Kind::CLEAR;
    std::copy_n(premultiplied, 4, command.state.solid);
    command.box[0] = x0;
    command.box[1] = y0;
    command.box[2] = x1;
    command.box[3] = y1;
}

} // namespace platform
