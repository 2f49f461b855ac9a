#pragma once

#include "engine/core/VzPoint.h"
#include "engine/tweens/motion/Motion.h"

#include <cstdint>
#include <vector>

namespace vudizi::tweens::motion {

// Along quadratic curves through a list of points: start, control, end, control, end ...; its
// points come from the point pool and go back to it when the tween is destroyed.
class QuadPath : public Motion {
public:
    QuadPath& addPoint(double x = 0, double y = 0);
    // Fails when the path has no point; a negative index gives null.
    [[nodiscard]] Ref<math::VzPoint> getPoint(int32_t index = 0) const;
    QuadPath& setMotion(double durationOrSpeed, bool useDuration = true);
    [[nodiscard]] double getCurveLength(const math::VzPoint& start, const math::VzPoint& control,
                                        const math::VzPoint& end) const;
    void update(double elapsed) override;
    VzTween& start() override;
    void destroy() override;

    [[nodiscard]] const std::vector<double>& curveT() const noexcept { return _curveT; }
    [[nodiscard]] double distance() const noexcept { return _distance; }

protected:
    void updatePath();
    [[nodiscard]] double curveTAt(int32_t index) const;

    std::vector<Ref<math::VzPoint>> _points;
    double _distance = 0;
    double _speed = 0;
    int32_t _index = 0;
    int32_t _numSegs = 0;
    bool _updateCurve = true;
    std::vector<double> _curveT;
    std::vector<double> _curveD;
    Ref<math::VzPoint> _a;
    Ref<math::VzPoint> _b;
    Ref<math::VzPoint> _c;
};

} // namespace vudizi::tweens::motion
