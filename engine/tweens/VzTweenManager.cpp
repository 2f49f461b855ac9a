/*
 * Builds tweens, holds them in one list and drives them step by step. A factory method makes the
 * tween, hands it this manager, sets it up and appends it; update() then moves the active entries
 * and calls finish() on those that ended. The list can change while it is being walked, so the
 * loops go by index and hold a Ref to the current entry. Lookups by object turn optional dotted
 * paths into pairs of holder and field, and ask each tween's isTweenOf() about them. construct()
 * hooks clear() to the state switch signal and destroy() unhooks it.
 */
#include "engine/tweens/VzTweenManager.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/tweens/MemberAccess.h"
#include "engine/tweens/VzTween.h"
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
#include "kit/Error.h"

#include <utility>

namespace vudizi::tweens {

namespace {

// Large enough to end any run at once, small enough to stay finite when added to the time.
constexpr double COMPLETE_ELAPSED = 1.79e+308;

// Either flag is enough: such a tween starts over instead of ending, which is why completeTween()
// leaves it out.
bool loops(const VzTween& tween) { return (tween.type & (VzTween::LOOPING | VzTween::PINGPONG)) != 0; }

} // namespace

void VzTweenManager::construct() {
    _tweens.clear();
    set_visible(false);
    if (VzG::signals) VzG::signals->preStateSwitch->add(Delegate<void()>(this, &VzTweenManager::clear));
}

void VzTweenManager::destroy() {
    VzBasic::destroy();
    // Built from the same object and method as the delegate added in construct(), so that the
    // signal can match it. Left in place, it would have the signal call clear() on a destroyed
    // manager.
    if (VzG::signals) VzG::signals->preStateSwitch->remove(Delegate<void()>(this, &VzTweenManager::clear));
}

void VzTweenManager::update(double elapsed) {
    std::vector<Ref<VzTween>> finished;
    bool anyFinished = false;
    // The size is read again on each pass, so a tween appended during the walk is still reached in
    // this step, and a clear() from inside a tween ends the loop.
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        // A copy, not a reference into the vector: the tween's update may remove it or make the
        // vector grow, and the flags are still read afterwards.
        Ref<VzTween> tween = _tweens[i];
        if (!tween->active) continue;
        tween->update(elapsed);
        if (!tween->finished) continue;
        if (!anyFinished) {
            // Takes over the spare's storage and leaves the member empty, so an update() entered
            // from inside a finish() fills a list of its own. A step in which nothing ends does
            // not touch the spare.
            finished.swap(_finishedSpare);
            anyFinished = true;
        }
        finished.push_back(std::move(tween));
    }
    if (!anyFinished) return;
    for (std::size_t i = 0; i < finished.size(); ++i) finished[i]->finish();
    finished.clear();
    // Hands the larger buffer back. After a step with eight finished tweens, room for at least
    // eight is kept for later steps.
    if (finished.capacity() > _finishedSpare.capacity()) _finishedSpare.swap(finished);
}

// The list is not searched first, so a tween added twice has two entries and moves twice per step.
// The factory methods leave start false; the misc tweens have already called start() in their own
// tween().
void VzTweenManager::addTween(VzTween* tween, bool start) {
    if (!tween) return;
    _tweens.emplace_back(tween);
    if (start) tween->start();
}

Ref<VzTween> VzTweenManager::remove(VzTween* tween, bool destroy) {
    if (!tween) return nullptr;
    // Holds the tween through the removal, since the list entry may be the last reference to it.
    // It is returned even if the tween was not in the list.
    Ref<VzTween> kept(tween);
    tween->set_active(false);
    if (destroy) tween->destroy();
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        if (_tweens[i].get() != tween) continue;
        // Order is not kept: removing B from A, B, C, D leaves A, D, C. The test avoids moving the
        // last entry onto itself.
        if (i + 1 != _tweens.size()) _tweens[i] = std::move(_tweens.back());
        _tweens.pop_back();
        break;
    }
    return kept;
}

// Entries stay in the list until all have been deactivated and destroyed, and are then dropped
// together.
void VzTweenManager::clear() {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        const Ref<VzTween> tween = _tweens[i];
        tween->set_active(false);
        tween->destroy();
    }
    _tweens.clear();
}

void VzTweenManager::completeTween(VzTween& tween) {
    // Inactive tweens are left as they are. The huge step only moves the tween; finish() is not
    // called here but from the manager's own update().
    if (!loops(tween) && tween.active) tween.update(COMPLETE_ELAPSED);
}

void VzTweenManager::completeAll() {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        const Ref<VzTween> tween = _tweens[i];
        completeTween(*tween);
    }
}

void VzTweenManager::forEach(const TweenFunction& function) {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        const Ref<VzTween> tween = _tweens[i];
        function(*tween);
    }
}

// Calls the function once for each matching tween, from the last entry to the first. Without paths
// a tween matches by its object alone; with paths it has to drive one of the named members.
void VzTweenManager::forEachTweensOf(const Dynamic& object, std::span<const std::string> fieldPaths,
                                     const TweenFunction& function) {
    if (isNullValue(object)) throw Error("Cannot cancel tween variables of an object that is null.");

    // Walking from the end lets the function remove the tween it is given: the last tween,
    // already visited, takes the freed slot.
    const std::size_t length = _tweens.size();
    // A VarTween records the object that directly holds a member, so one that drives "scale.x"
    // matches the scale object, not its parent. Passing the path "scale.x" with the parent finds
    // it.
    if (fieldPaths.empty()) {
        for (std::size_t i = length; i-- > 0;) {
            // The function may remove more than the tween it is given. If a list of five shrinks
            // to two during the first call, indices 3 and 2 no longer exist and are passed over.
            if (i >= _tweens.size()) continue;
            const Ref<VzTween> tween = _tweens[i];
            if (tween->isTweenOf(object)) function(*tween);
        }
        return;
    }

    std::vector<std::pair<Dynamic, std::string>> pairs;
    // Each path is resolved once, before the walk. For "a.b.c" the last dot is at 3, so the loop
    // reads "a" and then "b", and the pair is b's object with the field "c".
    for (const std::string& path : fieldPaths) {
        const std::string_view whole(path);
        const std::size_t lastDot = whole.rfind('.');
        Dynamic target = object;
        bool reachable = isObjectValue(target);
        if (lastDot != std::string_view::npos) {
            std::size_t begin = 0;
            // As long as begin is not past the last dot, the search finds a dot, so dot is a valid
            // index here.
            while (reachable && begin <= lastDot) {
                const std::size_t dot = whole.find('.', begin);
                target = readMember(target, whole.substr(begin, dot - begin));
                reachable = isObjectValue(target);
                begin = dot + 1;
            }
        }
        // A path that leads through something other than an object is dropped silently, while
        // VarTween::initializeVars() throws for the same case.
        if (reachable)
            pairs.emplace_back(
                std::move(target),
                std::string(lastDot == std::string_view::npos ? whole : whole.substr(lastDot + 1)));
    }

    for (std::size_t i = length; i-- > 0;) {
        if (i >= _tweens.size()) continue;
        const Ref<VzTween> tween = _tweens[i];
        for (const auto& [target, field] : pairs) {
            if (!tween->isTweenOf(target, field)) continue;
            function(*tween);
            // One call per tween, even if it drives several of the named fields. After the call
            // the tween may also have been destroyed.
            break;
        }
    }
}

void VzTweenManager::cancelTweensOf(const Dynamic& object, std::span<const std::string> fieldPaths) {
    forEachTweensOf(object, fieldPaths, [](VzTween& tween) { tween.cancel(); });
}

// Looping, ping-pong and inactive tweens are matched too, but completeTween() leaves them
// unchanged.
void VzTweenManager::completeTweensOf(const Dynamic& object, std::span<const std::string> fieldPaths) {
    forEachTweensOf(object, fieldPaths, [](VzTween& tween) { completeTween(tween); });
}

Ref<misc::VarTween> VzTweenManager::tween(const Dynamic& object, const Dynamic& values, double duration,
                                          TweenOptionsArg options) {
    const Ref<misc::VarTween> tween = make<misc::VarTween>(options, this);
    // Set up before it is added: if the values are rejected with an Error, the list has not been
    // touched.
    tween->tween(object, values, duration);
    return add(tween);
}

Ref<misc::NumTween> VzTweenManager::num(double fromValue, double toValue, double duration,
                                        TweenOptionsArg options, Delegate<void(double)> tweenFunction) {
    const Ref<misc::NumTween> tween = make<misc::NumTween>(options, this);
    tween->tween(fromValue, toValue, duration, std::move(tweenFunction));
    return add(tween);
}

Ref<misc::AngleTween> VzTweenManager::angle(const Ref<VzObject>& sprite, double fromAngle, double toAngle,
                                            double duration, TweenOptionsArg options) {
    const Ref<misc::AngleTween> tween = make<misc::AngleTween>(options, this);
    tween->tween(fromAngle, toAngle, duration, sprite);
    return add(tween);
}

Ref<misc::ColorTween> VzTweenManager::color(const Ref<VzObject>& sprite, double duration,
                                            util::VzColor fromColor, util::VzColor toColor,
                                            TweenOptionsArg options) {
    const Ref<misc::ColorTween> tween = make<misc::ColorTween>(options, this);
    tween->tween(duration, fromColor, toColor, sprite);
    return add(tween);
}

Ref<motion::LinearMotion> VzTweenManager::linearMotion(const Ref<VzObject>& object, double fromX,
                                                       double fromY, double toX, double toY,
                                                       double durationOrSpeed, bool useDuration,
                                                       TweenOptionsArg options) {
    const Ref<motion::LinearMotion> tween = make<motion::LinearMotion>(options, this);
    tween->setObject(object);
    tween->setMotion(fromX, fromY, toX, toY, durationOrSpeed, useDuration);
    return add(tween);
}

Ref<motion::QuadMotion> VzTweenManager::quadMotion(const Ref<VzObject>& object, double fromX, double fromY,
                                                   double controlX, double controlY, double toX, double toY,
                                                   double durationOrSpeed, bool useDuration,
                                                   TweenOptionsArg options) {
    const Ref<motion::QuadMotion> tween = make<motion::QuadMotion>(options, this);
    tween->setObject(object);
    tween->setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration);
    return add(tween);
}

// Takes a plain duration; unlike the other motions there is no useDuration switch to pass on.
Ref<motion::CubicMotion> VzTweenManager::cubicMotion(const Ref<VzObject>& object, double fromX, double fromY,
                                                     double aX, double aY, double bX, double bY, double toX,
                                                     double toY, double duration, TweenOptionsArg options) {
    const Ref<motion::CubicMotion> tween = make<motion::CubicMotion>(options, this);
    tween->setObject(object);
    tween->setMotion(fromX, fromY, aX, aY, bX, bY, toX, toY, duration);
    return add(tween);
}

Ref<motion::CircularMotion> VzTweenManager::circularMotion(const Ref<VzObject>& object, double centerX,
                                                           double centerY, double radius, double angle,
                                                           bool clockwise, double durationOrSpeed,
                                                           bool useDuration, TweenOptionsArg options) {
    const Ref<motion::CircularMotion> tween = make<motion::CircularMotion>(options, this);
    tween->setObject(object);
    tween->setMotion(centerX, centerY, radius, angle, clockwise, durationOrSpeed, useDuration);
    return add(tween);
}

Ref<motion::LinearPath> VzTweenManager::linearPath(const Ref<VzObject>& object,
                                                   std::span<const Ref<math::VzPoint>> points,
                                                   double durationOrSpeed, bool useDuration,
                                                   TweenOptionsArg options) {
    const Ref<motion::LinearPath> tween = make<motion::LinearPath>(options, this);
    // No entry may be null, as each is dereferenced. The coordinates are passed as numbers, so the
    // path does not hold the point objects.
    for (const Ref<math::VzPoint>& point : points) tween->addPoint(point->x, point->y);
    tween->setObject(object);
    tween->setMotion(durationOrSpeed, useDuration);
    return add(tween);
}

Ref<motion::QuadPath> VzTweenManager::quadPath(const Ref<VzObject>& object,
                                               std::span<const Ref<math::VzPoint>> points,
                                               double durationOrSpeed, bool useDuration,
                                               TweenOptionsArg options) {
    const Ref<motion::QuadPath> tween = make<motion::QuadPath>(options, this);
    for (const Ref<math::VzPoint>& point : points) tween->addPoint(point->x, point->y);
    tween->setObject(object);
    tween->setMotion(durationOrSpeed, useDuration);
    return add(tween);
}

} // namespace vudizi::tweens
