#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vudizi::graphics::frames {
class VzImageFrame;
class VzTileFrames;
} // namespace vudizi::graphics::frames

namespace vudizi::graphics::atlas {

class VzAtlas;

// One rectangle of a runtime atlas's area: a filled leaf holds one inserted bitmap (plus the
// atlas border at its right and bottom), an empty leaf is free space, inner nodes divide.
class VzNode : public RefCounted, public util::IVzDestroyable {
public:
    Ref<VzNode> left;
    Ref<VzNode> right;
    Ref<math::VzRect> rect;
    std::string key;
    bool filled = false;
    // The atlas owns its tree, so this is no owning reference.
    VzAtlas* atlas = nullptr;
    bool rotated = false;

    void construct(Ref<math::VzRect> rect, VzAtlas* atlas, bool filled = false, std::string key = "",
                   bool rotated = false);

    [[nodiscard]] bool get_isEmpty() const noexcept { return !filled && !left; }
    [[nodiscard]] int32_t get_x() const;
    [[nodiscard]] int32_t get_y() const;
    [[nodiscard]] int32_t get_width() const;
    int32_t set_width(int32_t value);
    [[nodiscard]] int32_t get_height() const;
    int32_t set_height(int32_t value);

    void destroy() override;
    [[nodiscard]] bool canPlace(double width, double height) const;
    [[nodiscard]] Ref<frames::VzTileFrames>
    getTileFrames(const Ref<math::VzPoint>& tileSize, const Ref<math::VzPoint>& tileSpacing = nullptr,
                  const Ref<math::VzPoint>& tileBorder = nullptr) const;
    [[nodiscard]] Ref<frames::VzImageFrame> getImageFrame() const;
};

} // namespace vudizi::graphics::atlas
