/*
 * A point that reports coordinate writes to callbacks, which construct installs and destroy drops.
 */
#include "engine/core/VzCallbackPoint.h"

#include <utility>

namespace vudizi::math {

const ClassInfo& VzCallbackPoint::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzCallbackPoint>("vudizi.math.VzCallbackPoint", &VzPoint::staticClass()).done();
    return info;
}

void VzCallbackPoint::construct(Callback setXCallback, Callback setYCallback, Callback setXYCallback) {
    VzPoint::construct(0, 0);
    _setXCallback = std::move(setXCallback);
    _setYCallback = std::move(setYCallback);
    _setXYCallback = std::move(setXYCallback);
    // The fallback runs one way: a Y or XY callback given without an X one serves its own writes
    // alone.
    if (_setXCallback) {
        if (!_setYCallback) _setYCallback = _setXCallback;
        if (!_setXYCallback) _setXYCallback = _setXCallback;
    }
}

VzPoint* VzCallbackPoint::set(double x_, double y_) {
    VzPoint::set(x_, y_);
    if (_setXYCallback) _setXYCallback(*this);
    return this;
}

void VzCallbackPoint::destroy() {
    VzPoint::destroy();
    // Emptied callbacks fail the checks in the setters, so later writes notify nobody.
    _setXCallback = nullptr;
    _setYCallback = nullptr;
    _setXYCallback = nullptr;
}

double VzCallbackPoint::set_x(double value) {
    x = value;
    // Runs after the store, so the callback reads the new coordinate from the point it is handed.
    if (_setXCallback) _setXCallback(*this);
    return value;
}

double VzCallbackPoint::set_y(double value) {
    y = value;
    if (_setYCallback) _setYCallback(*this);
    return value;
}

} // namespace vudizi::math
