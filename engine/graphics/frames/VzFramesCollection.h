#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/Ref.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/frames/VzFrameCollectionType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vudizi::graphics {
class VzGraphic;
}

namespace vudizi::graphics::frames {

// The frames cut from one graphic in one way. Registers itself with its graphic on construction,
// so the same cut of the same graphic is found again instead of made twice.
class VzFramesCollection : public RefCounted, public util::IVzDestroyable {
public:
    std::vector<Ref<VzFrame>> frames;
    std::unordered_map<std::string, Ref<VzFrame>> framesHash;
    // The graphic owns its collections, so this is no owning reference.
    VzGraphic* parent = nullptr;
    std::optional<VzFrameCollectionType> type;
    Ref<math::VzPoint> border;

    void construct(VzGraphic* parent, std::optional<VzFrameCollectionType> type = std::nullopt,
                   Ref<math::VzPoint> border = nullptr);

    [[nodiscard]] int32_t get_numFrames() const noexcept { return static_cast<int32_t>(frames.size()); }

    [[nodiscard]] Ref<VzFrame> getByName(std::string_view name) const;
    [[nodiscard]] Ref<VzFrame> getByIndex(int32_t index) const;
    [[nodiscard]] int32_t getIndexByName(const std::optional<std::string>& name) const;
    [[nodiscard]] int32_t getFrameIndex(const VzFrame* frame) const;
    void destroy() override;
    Ref<VzFrame> addEmptyFrame(const Ref<math::VzRect>& size);
    Ref<VzFrame> addSpriteSheetFrame(const Ref<math::VzRect>& region);
    Ref<VzFrame> addAtlasFrame(const Ref<math::VzRect>& frame, const Ref<math::VzPoint>& sourceSize,
                               const Ref<math::VzPoint>& offset,
                               std::optional<std::string> name = std::nullopt,
                               VzFrameAngle angle = VzFrameAngle::ANGLE_0, bool flipX = false,
                               bool flipY = false);
    // Clamps the rectangle in place to the parent's bitmap and returns it.
    const Ref<math::VzRect>& checkFrame(const Ref<math::VzRect>& frame,
                                        const std::optional<std::string>& name = std::nullopt) const;
    Ref<VzFrame> pushFrame(const Ref<VzFrame>& frame);
    virtual Ref<VzFramesCollection> addBorder(const Ref<math::VzPoint>& border);
    [[nodiscard]] std::string toString() const override;
};

} // namespace vudizi::graphics::frames
