#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/Ref.h"

namespace vudizi {
class VzObject;
}

namespace vudizi::tweens {

// The path an object follows; the object drives it from its update.
class VzPath : public RefCounted, public util::IVzDestroyable {
public:
    bool active = false;
    // Not owning: set and cleared by the object's path setter.
    VzObject* object = nullptr;

    void update(double /*elapsed*/) {}
    void destroy() override { object = nullptr; }
};

} // namespace vudizi::tweens
