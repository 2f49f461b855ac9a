#pragma once

#include "engine/core/VzBasic.h"
#include "engine/core/VzColor.h"
#include "engine/tweens/TweenOptions.h"
#include "engine/tweens/VzTween.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vudizi {
class VzObject;
namespace math {
class VzPoint;
}
} // namespace vudizi

namespace vudizi::tweens {

namespace misc {
class VarTween;
class NumTween;
class AngleTween;
class ColorTween;
} // namespace misc

namespace motion {
class LinearMotion;
class QuadMotion;
class CubicMotion;
class CircularMotion;
class LinearPath;
class QuadPath;
} // namespace motion

// Owns tweens, advances the active ones once per engine step and completes those that reached
// their end only after every tween of the step has moved. Emptied at every state switch.
class VzTweenManager : public VzBasic {
public:
    using TweenFunction = std::function<void(VzTween&)>;

    void construct();
    void destroy() override;
    void update(double elapsed) override;

    // Appends the tween (null gives null) and, when asked, starts it.
    template <class T> Ref<T> add(const Ref<T>& tween, bool start = false) {
        addTween(tween.get(), start);
        return tween;
    }
    // Deactivates the tween, destroys it when asked, and takes it out of the list by moving the
    // last entry into its slot. Null gives null.
    Ref<VzTween> remove(VzTween* tween, bool destroy = true);
    void clear();
    void completeAll();
    void forEach(const TweenFunction& function);
    void forEachTweensOf(const Dynamic& object, std::span<const std::string> fieldPaths,
                         const TweenFunction& function);
    void cancelTweensOf(const Dynamic& object, std::span<const std::string> fieldPaths = {});
    void completeTweensOf(const Dynamic& object, std::span<const std::string> fieldPaths = {});

    Ref<misc::VarTween> tween(const Dynamic& object, const Dynamic& values, double duration = 1,
                              TweenOptionsArg options = {});
    Ref<misc::NumTween> num(double fromValue, double toValue, double duration = 1,
                            TweenOptionsArg options = {}, Delegate<void(double)> tweenFunction = nullptr);

    Ref<misc::AngleTween> angle(const Ref<VzObject>& sprite, double fromAngle, double toAngle,
                                double duration = 1, TweenOptionsArg options = {});
    Ref<misc::ColorTween> color(const Ref<VzObject>& sprite, double duration = 1, util::VzColor fromColor = 0,
                                util::VzColor toColor = 0, TweenOptionsArg options = {});
    Ref<motion::LinearMotion> linearMotion(const Ref<VzObject>& object, double fromX, double fromY,
                                           double toX, double toY, double durationOrSpeed = 1,
                                           bool useDuration = true, TweenOptionsArg options = {});
    Ref<motion::QuadMotion> quadMotion(const Ref<VzObject>& object, double fromX, double fromY,
                                       double controlX, double controlY, double toX, double toY,
                                       double durationOrSpeed = 1, bool useDuration = true,
                                       TweenOptionsArg options = {});
    Ref<motion::CubicMotion> cubicMotion(const Ref<VzObject>& object, double fromX, double fromY, double aX,
                                         double aY, double bX, double bY, double toX, double toY,
                                         double duration = 1, TweenOptionsArg options = {});
    Ref<motion::CircularMotion> circularMotion(const Ref<VzObject>& object, double centerX, double centerY,
                                               double radius, double angle, bool clockwise,
                                               double durationOrSpeed = 1, bool useDuration = true,
                                               TweenOptionsArg options = {});
    Ref<motion::LinearPath> linearPath(const Ref<VzObject>& object,
                                       std::span<const Ref<math::VzPoint>> points, double durationOrSpeed = 1,
                                       bool useDuration = true, TweenOptionsArg options = {});
    Ref<motion::QuadPath> quadPath(const Ref<VzObject>& object, std::span<const Ref<math::VzPoint>> points,
                                   double durationOrSpeed = 1, bool useDuration = true,
                                   TweenOptionsArg options = {});

    [[nodiscard]] const std::vector<Ref<VzTween>>& tweens() const noexcept { return _tweens; }

private:
    void addTween(VzTween* tween, bool start);
    static void completeTween(VzTween& tween);

    std::vector<Ref<VzTween>> _tweens;
    // The finished list of a step; kept between steps so that finishing tweens do not allocate.
    std::vector<Ref<VzTween>> _finishedSpare;
};

} // namespace vudizi::tweens
