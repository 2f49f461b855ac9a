#pragma once

#include "engine/graphics/tile/VzDrawBaseItem.h"
#include "engine/graphics/tile/VzGraphicsShader.h"

#include <optional>
#include <vector>

namespace platform {
class ShaderParameter;
}

namespace vudizi::graphics::tile {

// A batch of textured quads of one graphic, sent with one drawQuads call under a shader that
// reads each quad's alpha and colour transform per vertex.
class VzDrawQuadsItem : public VzDrawBaseItem {
public:
    static constexpr int32_t VERTICES_PER_QUAD = 4;

    VzDrawQuadsItem() : VzDrawBaseItem(VzDrawItemType::TILES) {}

    // Null means the graphic's own shader.
    Ref<VzGraphicsShader> shader;
    std::vector<double> rects;
    std::vector<double> transforms;
    std::vector<double> alphas;
    std::optional<std::vector<double>> colorMultipliers;
    std::optional<std::vector<double>> colorOffsets;

    void reset() override;
    void dispose() override;
    void render(VzCamera& camera) override;
    void addQuad(const frames::VzFrame& frame, const math::VzMatrix& matrix,
                 const platform::ColorTransform* transform = nullptr) override;

    static void setParameterValue(platform::ShaderParameter& parameter, bool value);

    // The shader a batch without one of its own renders with.
    [[nodiscard]] static Ref<VzGraphicsShader> shaderOf(const VzGraphic& graphic);
};

} // namespace vudizi::graphics::tile
