#pragma once

#include "engine/core/VzBitmapClass.h"
#include "engine/graphics/VzGraphic.h"
#include "kit/Ref.h"
#include "platform/display/BitmapData.h"

#include <string>
#include <variant>

namespace vudizi::graphics {

// What the bitmap cache accepts as the source of a graphic: a graphic, pixels, a bitmap class or
// an asset id.
class VzGraphicAsset {
public:
    using Value = std::variant<std::monostate, Ref<VzGraphic>, Ref<platform::BitmapData>,
                               const VzBitmapClass*, std::string>;

    VzGraphicAsset() = default;
    VzGraphicAsset(std::nullptr_t) {}
    VzGraphicAsset(Ref<VzGraphic> graphic) : value(std::move(graphic)) {}
    VzGraphicAsset(VzGraphic* graphic) : value(Ref<VzGraphic>(graphic)) {}
    VzGraphicAsset(Ref<platform::BitmapData> bitmap) : value(std::move(bitmap)) {}
    VzGraphicAsset(const VzBitmapClass& bitmapClass) : value(&bitmapClass) {}
    VzGraphicAsset(std::string id) : value(std::move(id)) {}
    VzGraphicAsset(const char* id) : value(std::string(id)) {}

    [[nodiscard]] bool isNull() const noexcept { return std::holds_alternative<std::monostate>(value); }

    Value value;
};

} // namespace vudizi::graphics
