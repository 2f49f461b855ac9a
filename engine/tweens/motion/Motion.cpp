/*
 * Ties a tween to the object it moves. Derived classes call update here first, which advances the
 * tween and places the object at the current x and y; they then compute the new position and call
 * postUpdate again when it must show at once.
 */
#include "engine/tweens/motion/Motion.h"

#include "engine/core/VzObject.h"
#include "kit/Error.h"

namespace vudizi::tweens::motion {

// Defined here, where VzObject is a complete type; the header merely declares it.
Motion::Motion() = default;
Motion::~Motion() = default;

void Motion::construct(TweenOptionsArg options, VzTweenManager* tweenManager) {
    x = y = 0;
    VzTween::construct(options, tweenManager);
}

Motion& Motion::setObject(const Ref<VzObject>& object) {
    if (!object) throw Error("A motion tween needs an object to move.");
    _object = object;
    // The flag must be read before it is overwritten below, because onEnd gives this value back to
    // the object.
    _wasObjectImmovable = object->immovable;
    object->set_immovable(true);
    return *this;
}

void Motion::update(double elapsed) {
    VzTween::update(elapsed);
    postUpdate();
}

void Motion::postUpdate() {
    // A motion without an object still computes x and y for others to read.
    if (_object) _object->setPosition(x, y);
}

void Motion::onEnd() {
    if (_object) _object->set_immovable(_wasObjectImmovable);
    VzTween::onEnd();
}

bool Motion::isTweenOf(const Dynamic& object, std::optional<std::string_view> field) const {
    if (!_object || object.getObject() != _object.get()) return false;
    // Without a field name a match on the object is enough; a motion drives nothing but x and y.
    return !field || *field == "x" || *field == "y";
}

void Motion::destroy() {
    _object = nullptr;
    VzTween::destroy();
}

} // namespace vudizi::tweens::motion
