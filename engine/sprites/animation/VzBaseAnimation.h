#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vudizi::animation {

class VzAnimationController;

// A named frame position that pushes itself into its controller while it is the one playing.
class VzBaseAnimation : public RefCounted, public util::IVzDestroyable {
public:
    void construct(VzAnimationController* parent, std::optional<std::string> name);

    // The controller owns its animations, so this is no owning reference.
    VzAnimationController* parent = nullptr;
    std::optional<std::string> name;
    int32_t curIndex = 0;

    virtual int32_t set_curIndex(int32_t value);
    void destroy() override;
    virtual void update(double elapsed);
    virtual Ref<VzBaseAnimation> clone(VzAnimationController* parent);
};

} // namespace vudizi::animation
