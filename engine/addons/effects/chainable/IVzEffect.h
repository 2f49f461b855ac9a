#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/Ref.h"

namespace platform {
class BitmapData;
}
namespace vudizi::math {
class VzPoint;
}

namespace vudizi::addons::effects::chainable {

// One link of an effect sprite's chain: advanced every step, it turns a bitmap into another and
// may ask for the result to be drawn displaced.
class IVzEffect : public RefCounted, public util::IVzDestroyable {
public:
    [[nodiscard]] virtual bool get_active() const = 0;
    // Where the result should be drawn relative to the unshifted frame; null for no displacement.
    [[nodiscard]] virtual const Ref<math::VzPoint>& get_offset() const = 0;
    virtual void update(double elapsed) = 0;
    // Takes the bitmap over (it may be disposed) and answers the transformed one.
    virtual Ref<platform::BitmapData> apply(Ref<platform::BitmapData> bitmap) = 0;
};

} // namespace vudizi::addons::effects::chainable
