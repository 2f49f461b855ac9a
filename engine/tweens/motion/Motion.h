#pragma once

#include "engine/tweens/VzTween.h"

namespace vudizi {
class VzObject;
}

namespace vudizi::tweens::motion {

// The base of the tweens that move an object along a way: it holds the current position, moves
// the object there and keeps the object immovable while it drives it.
class Motion : public VzTween {
public:
    double x = 0;
    double y = 0;

    Motion();
    ~Motion() override;
    void construct(TweenOptionsArg options = {}, VzTweenManager* manager = nullptr);

    // Fails when no object is given: the tween reads and restores its flag.
    Motion& setObject(const Ref<VzObject>& object);
    void update(double elapsed) override;
    void postUpdate();
    void onEnd() override;
    [[nodiscard]] bool isTweenOf(const Dynamic& object,
                                 std::optional<std::string_view> field = std::nullopt) const override;
    void destroy() override;

    [[nodiscard]] const Ref<VzObject>& object() const noexcept { return _object; }

protected:
    Ref<VzObject> _object;
    bool _wasObjectImmovable = false;
};

} // namespace vudizi::tweens::motion
