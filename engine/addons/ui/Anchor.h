#pragma once

#include "engine/addons/ui/AnchorPoint.h"
#include "engine/core/IVzDestroyable.h"
#include "kit/Ref.h"

#include <string>
#include <string_view>

namespace vudizi {
class VzObject;
}

namespace vudizi::addons::ui {

// Where one object goes against another: on each axis, which point of the destination (its
// left, centre or right edge; top, centre or bottom) the chosen point of the placed object (the
// flush) is put on, plus an offset in pixels. A side or flush that is empty or no known word acts
// as "left" horizontally and "top" vertically:
//   Anchor(5, 0, "right", "top", "left", "top") puts the thing's left edge 5 px right of the
//   destination's right edge, tops level.
class Anchor : public RefCounted, public util::IVzDestroyable {
public:
    static constexpr std::string_view LEFT = "left";
    static constexpr std::string_view RIGHT = "right";
    static constexpr std::string_view TOP = "top";
    static constexpr std::string_view BOTTOM = "bottom";
    static constexpr std::string_view CENTER = "center";
    static constexpr std::string_view UNKNOWN = "unknown";

    AnchorPoint x;
    AnchorPoint y;

    Anchor(double xOffset, double yOffset, std::string xSide, std::string ySide, std::string xFlush,
           std::string yFlush);

    // Reads the sizes through the objects' getters; no rounding.
    void anchorThing(VzObject& thing, const VzObject& destination) const;
    // Mirrored on the axes asked: their offsets negated, their sides and flushes flipped. Written
    // into store, and store returned, when one is given; else a new anchor.
    Ref<Anchor> getFlipped(bool flipX, bool flipY, const Ref<Anchor>& store = nullptr) const;
    // left and right, top and bottom swapped; anything else (centre included) unchanged.
    [[nodiscard]] static std::string flipAnchorSide(const std::string& side);
    [[nodiscard]] Ref<Anchor> clone() const;
    void destroy() override;
};

} // namespace vudizi::addons::ui
