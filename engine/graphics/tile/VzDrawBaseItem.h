#pragma once

#include "engine/core/VzMatrix.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/tile/VzDrawItemType.h"
#include "kit/Ref.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"

#include <cstdint>
#include <optional>

namespace vudizi {
class VzCamera;
}

namespace vudizi::graphics::frames {
class VzFrame;
} // namespace vudizi::graphics::frames

namespace vudizi::graphics::tile {

// One batch of a camera's frame: the render state a new draw must share to join it, and the
// links that keep it in the camera's draw stack and in the free lists of reused items.
class VzDrawBaseItem : public RefCounted {
public:
    // Items rendered since the frame's draw last set it to 0.
    static inline int32_t drawCalls = 0;

    // Every blend mode batches alike; the mode itself is compared separately.
    [[nodiscard]] static int32_t blendToInt(const std::optional<platform::BlendMode>&) noexcept { return 0; }

    // Items are owned through nextTyped (the camera's typed lists and the free lists); the draw
    // stack's order link does not own, or an item and the next older one of its kind would hold
    // each other.
    Ref<VzDrawBaseItem> nextTyped;
    VzDrawBaseItem* next = nullptr;
    Ref<VzGraphic> graphics;
    bool antialiasing = false;
    bool colored = false;
    bool hasColorOffsets = false;
    int32_t blending = 0;
    std::optional<platform::BlendMode> blend;
    VzDrawItemType type = VzDrawItemType::TILES;

    virtual void reset();
    virtual void dispose();
    virtual void render(VzCamera& camera);
    virtual void addQuad(const frames::VzFrame& frame, const math::VzMatrix& matrix,
                         const platform::ColorTransform* transform);
    [[nodiscard]] virtual int32_t get_numVertices() const { return 0; }
    [[nodiscard]] virtual int32_t get_numTriangles() const { return 0; }

protected:
    explicit VzDrawBaseItem(VzDrawItemType itemType) : type(itemType) {}
};

} // namespace vudizi::graphics::tile
