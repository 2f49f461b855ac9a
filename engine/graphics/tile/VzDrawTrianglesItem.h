#pragma once

#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/graphics/tile/VzDrawBaseItem.h"

#include <span>
#include <vector>

namespace vudizi::graphics::tile {

// A batch of textured triangles of one graphic, drawn with a bitmap fill. Sets of triangles
// that miss the camera are dropped before their indices and texture coordinates are kept.
class VzDrawTrianglesItem : public VzDrawBaseItem {
public:
    VzDrawTrianglesItem();

    // Scratch defaults of addTriangles, shared by every item.
    [[nodiscard]] static const Ref<math::VzPoint>& point();
    [[nodiscard]] static const Ref<math::VzRect>& rect();

    std::vector<double> vertices;
    std::vector<int> indices;
    std::vector<double> uvtData;
    std::vector<int> colors;
    int32_t verticesPosition = 0;
    int32_t indicesPosition = 0;
    int32_t colorsPosition = 0;
    Ref<math::VzRect> bounds;

    static math::VzRect& inflateBounds(math::VzRect& bounds, double x, double y);

    void render(VzCamera& camera) override;
    void reset() override;
    void dispose() override;
    void addQuad(const frames::VzFrame& frame, const math::VzMatrix& matrix,
                 const platform::ColorTransform* transform) override;
    [[nodiscard]] int32_t get_numVertices() const override { return int32_t(vertices.size() / 2); }
    [[nodiscard]] int32_t get_numTriangles() const override { return int32_t(indices.size() / 3); }

    void addTriangles(std::span<const double> vertices, std::span<const int> indices,
                      std::span<const double> uvtData, std::span<const int> colors = {},
                      const Ref<math::VzPoint>& position = nullptr,
                      const Ref<math::VzRect>& cameraBounds = nullptr);
};

} // namespace vudizi::graphics::tile
