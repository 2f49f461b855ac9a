/*
 * Runs the clock, the callbacks and the chaining of tweens. start resets the clock, update turns
 * it into scale and only marks the tween finished at the end, and finish, a separate call, then
 * counts the run and either ends the tween or restarts it. Ending a tween hands its remaining
 * chain to the next one, which joins this tween's manager. The clock _secondsSinceStart includes
 * the delay, so progress is measured after subtracting it. The static shortcuts pass their
 * arguments on to globalManager.
 */
#include "engine/tweens/VzTween.h"

#include "engine/tweens/VzTweenManager.h"
#include "engine/tweens/misc/AngleTween.h"
#include "engine/tweens/misc/ColorTween.h"
#include "engine/tweens/misc/NumTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "engine/tweens/motion/CircularMotion.h"
#include "engine/tweens/motion/CubicMotion.h"
#include "engine/tweens/motion/LinearMotion.h"
#include "engine/tweens/motion/LinearPath.h"
#include "engine/tweens/motion/QuadMotion.h"
#include "engine/tweens/motion/QuadPath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vudizi::tweens {

Ref<VzTweenManager> VzTween::globalManager;

VzTween::VzTween() = default;
VzTween::~VzTween() = default;

// The result may refer to the fallback, so the caller must keep that alive as long as it uses the
// result.
TweenOptions& VzTween::resolveTweenOptions(TweenOptions* options, TweenOptions& fallback) {
    TweenOptions& resolved = options ? *options : fallback;
    if (!resolved.type) resolved.type = ONESHOT;
    return resolved;
}

void VzTween::construct(TweenOptionsArg options, VzTweenManager* tweenManager) {
    // Zeroed before setDelays runs: the start delay then becomes the delay in use, and
    // set_loopDelay skips its percent calculation, which would divide by the zero duration.
    executions = 0;
    startDelay = loopDelay = _secondsSinceStart = _delayToUse = 0;
    _running = _waitingForRestart = false;
    scale = 0;
    duration = 0;
    active = false;

    TweenOptions fallback;
    const TweenOptions& resolved = resolveTweenOptions(options.get(), fallback);
    set_type(*resolved.type);
    onStart = resolved.onStart;
    onUpdate = resolved.onUpdate;
    onComplete = resolved.onComplete;
    ease = resolved.ease;
    setDelays(resolved.startDelay, resolved.loopDelay);
    manager = tweenManager ? Ref<VzTweenManager>(tweenManager) : globalManager;
}

void VzTween::destroy() {
    ease = nullptr;
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    // cancel, finish and doNextTween check for a null manager, so they can still run after this.
    manager = nullptr;
    _chainedTweens.clear();
    _nextTweenInChain = nullptr;
}

void VzTween::call(const TweenCallback& callback) {
    if (!callback) return;
    const TweenCallback copy = callback;
    copy(*this);
}

void VzTween::update(double elapsed) {
    const double delay = executions > 0 ? loopDelay : startDelay;
    _secondsSinceStart += elapsed;
    // During the delay scale keeps its old value and no callback runs. With a delay of 1 and a
    // duration of 2, a clock of 1.5 gives a scale of 0.25.
    if (_secondsSinceStart < delay) return;

    scale = std::max(_secondsSinceStart - delay, 0.0) / duration;
    if (ease) scale = ease(scale);
    // Reversed after easing, so a backward run retraces the forward curve in mirror order.
    if (backward) scale = 1 - scale;

    // A clock exactly at the delay does not count as started yet. start clears _running, so
    // onStart runs again on every loop.
    if (_secondsSinceStart > delay && !_running) {
        _running = true;
        call(onStart);
    }
    if (_secondsSinceStart >= delay + duration) {
        // The end value itself: easing functions need not end on exactly 1.
        scale = backward ? 0 : 1;
        // The last step skips onUpdate; onComplete follows from finish, not from here.
        finished = true;
    } else {
        call(onUpdate);
    }
}

// Leaves executions alone, so a tween that has already completed a run waits for loopDelay instead
// of startDelay. A zero duration leaves it inactive, which keeps update from dividing by zero.
VzTween& VzTween::start() {
    _waitingForRestart = false;
    _secondsSinceStart = 0;
    _delayToUse = executions > 0 ? loopDelay : startDelay;
    if (duration == 0) {
        active = false;
        return *this;
    }
    active = true;
    _running = false;
    finished = false;
    return *this;
}

void VzTween::onEnd() {
    setVarsOnEnd();
    processTweenChain();
}

bool VzTween::isTweenOf(const Dynamic&, std::optional<std::string_view>) const { return false; }

// Goes through onEnd, so cancelling a tween starts the next one in its chain. onComplete does not
// run.
void VzTween::cancel() {
    // Holds the tween alive, since ending it or removing it from the manager may release the last
    // other reference.
    const Ref<VzTween> self(this);
    onEnd();
    if (const Ref<VzTweenManager> m = manager) m->remove(this);
}

void VzTween::cancelChain() {
    const Ref<VzTween> self(this);
    // The tween already started from this chain goes first; clearing the rest then leaves cancel
    // nothing to start.
    if (const Ref<VzTween> next = _nextTweenInChain) next->cancelChain();
    _chainedTweens.clear();
    cancel();
}

void VzTween::finish() {
    const Ref<VzTween> self(this);
    // Counted before the callback, so onComplete sees the finished run included. The type is read
    // after it, so a callback can turn a looping tween into one that ends here.
    executions += 1;
    call(onComplete);

    // Drops the direction flag, leaving the kind of run: 17 (PERSIST + BACKWARD) becomes 1.
    const int32_t t = type & ~BACKWARD;
    if (t == PERSIST || t == ONESHOT) {
        onEnd();
        _secondsSinceStart = startDelay + duration;
        // A persistent tween stays in its manager and can be started again.
        if (t == ONESHOT) {
            if (const Ref<VzTweenManager> m = manager) m->remove(this);
        }
    } else if (t == LOOPING || t == PINGPONG) {
        // Carries the overshoot into the scale of the new pass: delay 0.5, duration 2 and clock
        // 2.75 leave a clock of 0.75 and a scale of 0.125. start sets the clock itself back to 0.
        _secondsSinceStart = std::fmod(_secondsSinceStart - _delayToUse, duration) + _delayToUse;
        scale = std::max(_secondsSinceStart - _delayToUse, 0.0) / duration;
        // No easing at 0, where curves such as expoIn do not return exactly 0.
        if (ease && scale > 0 && scale < 1) scale = ease(scale);
        if (t == PINGPONG) {
            backward = !backward;
            // The return pass begins near the far end: a scale of 0.125 becomes 0.875.
            if (backward) scale = 1 - scale;
        }
        restart();
    }
}

// A tween deactivated by the time its loop ends, for example by onComplete, is only marked;
// set_active(true) starts the new pass later.
void VzTween::restart() {
    if (active)
        start();
    else
        _waitingForRestart = true;
}

VzTween& VzTween::then(const Ref<VzTween>& tween) { return addChainedTween(tween); }

// The pause is a number tween from 0 to 0 that lasts as long as the delay.
VzTween& VzTween::wait(double delay) { return addChainedTween(num(0, 0, delay)); }

VzTween& VzTween::addChainedTween(const Ref<VzTween>& tween) {
    if (!tween) return *this;
    // A chained tween must not run before its turn, so it is stopped and taken out of its manager;
    // doNextTween adds it to one again.
    tween->setVarsOnEnd();
    if (const Ref<VzTweenManager> m = tween->manager) m->remove(tween.get(), false);
    _chainedTweens.push_back(tween);
    return *this;
}

// Sets both delays: leaving one out resets it to 0 and does not keep the old value.
VzTween& VzTween::setDelays(std::optional<double> start, std::optional<double> loop) {
    set_startDelay(start.value_or(0));
    set_loopDelay(loop.value_or(0));
    return *this;
}

void VzTween::setChain(std::vector<Ref<VzTween>> chain) {
    if (chain.empty()) return;
    if (_chainedTweens.empty()) {
        _chainedTweens = std::move(chain);
        return;
    }
    // Appended, not replaced: a tween with a chain of its own plays that before the tweens it
    // takes over.
    _chainedTweens.insert(_chainedTweens.end(), std::make_move_iterator(chain.begin()),
                          std::make_move_iterator(chain.end()));
}

void VzTween::setVarsOnEnd() {
    set_active(false);
    _running = false;
    finished = true;
}

// With A chained to B and C, the end of A starts B and passes C on to it, so A is left with an
// empty chain and B starts C in turn.
void VzTween::processTweenChain() {
    if (_chainedTweens.empty()) return;
    _nextTweenInChain = _chainedTweens.front();
    _chainedTweens.erase(_chainedTweens.begin());
    const Ref<VzTween> next = _nextTweenInChain;
    doNextTween(next);
    _chainedTweens.clear();
}

void VzTween::doNextTween(const Ref<VzTween>& tween) {
    if (!tween->active) {
        tween->start();
        // Joins the manager of the tween that ended, which may differ from the one it was created
        // with.
        if (manager) manager->add(tween);
    }
    tween->setChain(std::move(_chainedTweens));
    _chainedTweens.clear();
}

bool VzTween::set_active(bool value) {
    active = value;
    // start clears the waiting flag, so one deferred restart runs only once.
    if (_waitingForRestart && value) start();
    return active;
}

// 0 means ONESHOT, and BACKWARD alone becomes a persistent backward tween (17). Combinations such
// as LOOPING + BACKWARD are kept. Setting the type also resets the direction a ping-pong tween had
// reached.
int32_t VzTween::set_type(int32_t value) {
    if (value == 0)
        value = ONESHOT;
    else if (value == BACKWARD)
        value = PERSIST + BACKWARD;
    type = value;
    backward = (value & BACKWARD) != 0;
    return type;
}

double VzTween::set_startDelay(double value) {
    // The sign is dropped: -2 is stored as 2.
    const double d = std::abs(value);
    // After the first completed run the start delay is no longer the one in use, so only the
    // stored value changes.
    if (executions == 0) _delayToUse = d;
    return startDelay = d;
}

double VzTween::set_loopDelay(double value) {
    const double d = std::abs(value);
    if (executions > 0) {
        // get_percent must be read here, while _delayToUse still holds the old delay.
        _secondsSinceStart = get_percent() * duration + std::max(d - loopDelay, 0.0);
        _delayToUse = d;
    }
    return loopDelay = d;
}

// Linear progress, before easing and direction. It is 0 during the delay, and can exceed 1 when a
// step overshoots the end.
double VzTween::get_percent() const { return std::max(_secondsSinceStart - _delayToUse, 0.0) / duration; }

double VzTween::set_percent(double value) {
    // Moves only the clock; scale follows at the next update.
    _secondsSinceStart = duration * value + _delayToUse;
    return value;
}

Ref<misc::VarTween> VzTween::tween(const Dynamic& object, const Dynamic& values, double duration,
                                   TweenOptionsArg options) {
    // Like the other shortcuts below, this uses globalManager without a check, so it must be set
    // before the call.
    return globalManager->tween(object, values, duration, options);
}

Ref<misc::NumTween> VzTween::num(double fromValue, double toValue, double duration, TweenOptionsArg options,
                                 Delegate<void(double)> tweenFunction) {
    return globalManager->num(fromValue, toValue, duration, options, std::move(tweenFunction));
}

Ref<misc::AngleTween> VzTween::angle(const Ref<VzObject>& sprite, double fromAngle, double toAngle,
                                     double duration, TweenOptionsArg options) {
    return globalManager->angle(sprite, fromAngle, toAngle, duration, options);
}

Ref<misc::ColorTween> VzTween::color(const Ref<VzObject>& sprite, double duration, util::VzColor fromColor,
                                     util::VzColor toColor, TweenOptionsArg options) {
    return globalManager->color(sprite, duration, fromColor, toColor, options);
}

Ref<motion::LinearMotion> VzTween::linearMotion(const Ref<VzObject>& object, double fromX, double fromY,
                                                double toX, double toY, double durationOrSpeed,
                                                bool useDuration, TweenOptionsArg options) {
    return globalManager->linearMotion(object, fromX, fromY, toX, toY, durationOrSpeed, useDuration, options);
}

Ref<motion::QuadMotion> VzTween::quadMotion(const Ref<VzObject>& object, double fromX, double fromY,
                                            double controlX, double controlY, double toX, double toY,
                                            double durationOrSpeed, bool useDuration,
                                            TweenOptionsArg options) {
    return globalManager->quadMotion(object, fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed,
                                     useDuration, options);
}

Ref<motion::CubicMotion> VzTween::cubicMotion(const Ref<VzObject>& object, double fromX, double fromY,
                                              double aX, double aY, double bX, double bY, double toX,
                                              double toY, double duration, TweenOptionsArg options) {
    return globalManager->cubicMotion(object, fromX, fromY, aX, aY, bX, bY, toX, toY, duration, options);
}

Ref<motion::CircularMotion> VzTween::circularMotion(const Ref<VzObject>& object, double centerX,
                                                    double centerY, double radius, double angle,
                                                    bool clockwise, double durationOrSpeed, bool useDuration,
                                                    TweenOptionsArg options) {
    return globalManager->circularMotion(object, centerX, centerY, radius, angle, clockwise, durationOrSpeed,
                                         useDuration, options);
}

Ref<motion::LinearPath> VzTween::linearPath(const Ref<VzObject>& object,
                                            std::span<const Ref<math::VzPoint>> points,
                                            double durationOrSpeed, bool useDuration,
                                            TweenOptionsArg options) {
    return globalManager->linearPath(object, points, durationOrSpeed, useDuration, options);
}

Ref<motion::QuadPath> VzTween::quadPath(const Ref<VzObject>& object,
                                        std::span<const Ref<math::VzPoint>> points, double durationOrSpeed,
                                        bool useDuration, TweenOptionsArg options) {
    return globalManager->quadPath(object, points, durationOrSpeed, useDuration, options);
}

void VzTween::cancelTweensOf(const Dynamic& object, std::span<const std::string> fieldPaths) {
    globalManager->cancelTweensOf(object, fieldPaths);
}

void VzTween::completeTweensOf(const Dynamic& object, std::span<const std::string> fieldPaths) {
    globalManager->completeTweensOf(object, fieldPaths);
}

Dynamic endValues(std::initializer_list<std::pair<const char*, double>> fields) {
    // An empty list gives a record without fields, not null.
    Dynamic out = Dynamic::record();
    for (const auto& [name, value] : fields) out.getRecord()->set(name, Dynamic(value));
    return out;
}

} // namespace vudizi::tweens
