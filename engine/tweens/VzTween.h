#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzColor.h"
#include "engine/tweens/TweenOptions.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vudizi {
class VzObject;
namespace math {
class VzPoint;
}
} // namespace vudizi

namespace vudizi::tweens {

class VzTweenManager;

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

// Turns elapsed time into the progress `scale` of a run and calls back at the start of a run,
// on its steps and at its end; subclasses apply `scale` to something. Read the fields freely;
// write `active`, `type` and the delays through their setters.
class VzTween : public RefCounted, public util::IVzDestroyable {
public:
    static constexpr int32_t PERSIST = 1;
    static constexpr int32_t LOOPING = 2;
    static constexpr int32_t PINGPONG = 4;
    static constexpr int32_t ONESHOT = 8;
    static constexpr int32_t BACKWARD = 16;

    // The manager that the static shortcuts use; set by the plug-in front end at start-up.
    static Ref<VzTweenManager> globalManager;

    Ref<VzTweenManager> manager;
    bool active = false;
    double duration = 0;
    EaseFunction ease;
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;
    int32_t type = ONESHOT;
    bool finished = false;
    double scale = 0;
    bool backward = false;
    int32_t executions = 0;
    double startDelay = 0;
    double loopDelay = 0;

    VzTween();
    ~VzTween() override;
    void construct(TweenOptionsArg options = {}, VzTweenManager* manager = nullptr);

    void destroy() override;
    virtual void update(double elapsed);
    virtual VzTween& start();
    virtual void onEnd();
    // Whether this tween drives the object (and that member of it, when a field is given).
    [[nodiscard]] virtual bool isTweenOf(const Dynamic& object,
                                         std::optional<std::string_view> field = std::nullopt) const;

    void cancel();
    void cancelChain();
    void finish();
    void restart();
    VzTween& then(const Ref<VzTween>& tween);
    VzTween& wait(double delay);
    VzTween& addChainedTween(const Ref<VzTween>& tween);
    VzTween& setDelays(std::optional<double> startDelay, std::optional<double> loopDelay);
    void setChain(std::vector<Ref<VzTween>> chain);
    void setVarsOnEnd();

    bool set_active(bool value);
    int32_t set_type(int32_t value);
    double set_startDelay(double value);
    double set_loopDelay(double value);
    [[nodiscard]] double get_percent() const;
    double set_percent(double value);

    [[nodiscard]] const std::vector<Ref<VzTween>>& chainedTweens() const noexcept { return _chainedTweens; }
    [[nodiscard]] const Ref<VzTween>& nextTweenInChain() const noexcept { return _nextTweenInChain; }

    static Ref<misc::VarTween> tween(const Dynamic& object, const Dynamic& values, double duration = 1,
                                     TweenOptionsArg options = {});
    static Ref<misc::NumTween> num(double fromValue, double toValue, double duration = 1,
                                   TweenOptionsArg options = {},
                                   Delegate<void(double)> tweenFunction = nullptr);
    static Ref<misc::AngleTween> angle(const Ref<VzObject>& sprite, double fromAngle, double toAngle,
                                       double duration = 1, TweenOptionsArg options = {});
    static Ref<misc::ColorTween> color(const Ref<VzObject>& sprite, double duration = 1,
                                       util::VzColor fromColor = 0, util::VzColor toColor = 0,
                                       TweenOptionsArg options = {});
    static Ref<motion::LinearMotion> linearMotion(const Ref<VzObject>& object, double fromX, double fromY,
                                                  double toX, double toY, double durationOrSpeed = 1,
                                                  bool useDuration = true, TweenOptionsArg options = {});
    static Ref<motion::QuadMotion> quadMotion(const Ref<VzObject>& object, double fromX, double fromY,
                                              double controlX, double controlY, double toX, double toY,
                                              double durationOrSpeed = 1, bool useDuration = true,
                                              TweenOptionsArg options = {});
    static Ref<motion::CubicMotion> cubicMotion(const Ref<VzObject>& object, double fromX, double fromY,
                                                double aX, double aY, double bX, double bY, double toX,
                                                double toY, double duration = 1,
                                                TweenOptionsArg options = {});
    static Ref<motion::CircularMotion> circularMotion(const Ref<VzObject>& object, double centerX,
                                                      double centerY, double radius, double angle,
                                                      bool clockwise, double durationOrSpeed = 1,
                                                      bool useDuration = true, TweenOptionsArg options = {});
    static Ref<motion::LinearPath> linearPath(const Ref<VzObject>& object,
                                              std::span<const Ref<math::VzPoint>> points,
                                              double durationOrSpeed = 1, bool useDuration = true,
                                              TweenOptionsArg options = {});
    static Ref<motion::QuadPath> quadPath(const Ref<VzObject>& object,
                                          std::span<const Ref<math::VzPoint>> points,
                                          double durationOrSpeed = 1, bool useDuration = true,
                                          TweenOptionsArg options = {});
    static void cancelTweensOf(const Dynamic& object, std::span<const std::string> fieldPaths = {});
    static void completeTweensOf(const Dynamic& object, std::span<const std::string> fieldPaths = {});

protected:
    // A copy of the callback is what runs, so that a callback may destroy its own tween.
    void call(const TweenCallback& callback);
    void processTweenChain();
    void doNextTween(const Ref<VzTween>& tween);
    static TweenOptions& resolveTweenOptions(TweenOptions* options, TweenOptions& fallback);

    double _secondsSinceStart = 0;
    double _delayToUse = 0;
    bool _running = false;
    bool _waitingForRestart = false;
    // Empty stands for no chain: the chain's users treat both alike.
    std::vector<Ref<VzTween>> _chainedTweens;
    Ref<VzTween> _nextTweenInChain;
};

// The end values of a tween by field name, as VzTween::tween takes them: endValues({{"y", 20},
// {"alpha", 1}}) moves y to 20 and alpha to 1.
[[nodiscard]] Dynamic endValues(std::initializer_list<std::pair<const char*, double>> fields);

} // namespace vudizi::tweens
