#pragma once

#include "engine/graphics/tile/VzDrawBaseItem.h"
#include "engine/graphics/tile/VzGraphicsShader.h"

#include <cstdint>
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

    // The render state a draw must share to join a batch, packed so that the camera compares it
    // with the newest batch in one comparison.
    struct BatchKey {
        const void* graphic = nullptr;
        const void* shader = nullptr;
        uint64_t state = 0;
        bool operator==(const BatchKey&) const = default;
    };
    [[nodiscard]] static BatchKey keyOf(const VzGraphic* graphic, bool colored, bool hasColorOffsets,
                                        const std::optional<platform::BlendMode>& blend, bool smooth,
                                        const VzGraphicsShader* shader) noexcept {
        const uint64_t mode = blend ? uint64_t(*blend) + 1 : 0;
        const auto blending = uint64_t(uint32_t(blendToInt(blend)));
        return {graphic, shader,
                uint64_t(colored) | uint64_t(hasColorOffsets) << 1 | uint64_t(smooth) << 2 | mode << 8 |
                    blending << 32};
    }

    VzDrawQuadsItem() : VzDrawBaseItem(VzDrawItemType::TILES) {}

    // Null means the graphic's own shader.
    Ref<VzGraphicsShader> shader;
    std::vector<double> rects;
    std::vector<double> transforms;
    std::vector<double> alphas;
    std::optional<std::vector<double>> colorMultipliers;
    std::optional<std::vector<double>> colorOffsets;
    // Set by the camera when it starts the batch.
    BatchKey batchKey;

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
