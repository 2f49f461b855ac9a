#pragma once

#include "engine/core/VzPoint.h"
#include "kit/Delegate.h"

namespace vudizi::math {

// A point that calls its owner back on every coordinate write. It never enters the pool.
class VzCallbackPoint : public VzPoint {
    VZ_CLASS_INFO()

    using Callback = Delegate<void(VzPoint&)>;

    Callback _setXCallback;
    Callback _setYCallback;
    Callback _setXYCallback;

    // A lone X callback also serves the Y and the XY writes.
    void construct(Callback setXCallback, Callback setYCallback = nullptr, Callback setXYCallback = nullptr);

    void put() override {}
    VzPoint* set(double x = 0, double y = 0) override;
    void destroy() override;
    double set_x(double value) override;
    double set_y(double value) override;
};

} // namespace vudizi::math
