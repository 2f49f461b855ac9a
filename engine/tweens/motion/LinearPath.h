#pragma once

#include "engine/core/VzPoint.h"
#include "engine/tweens/motion/Motion.h"

#include <cstdint>
#include <vector>

namespace vudizi::tweens::motion {

// Along straight segments through a list of points; its points come from the point pool and
// go back to it when the tween is destroyed.
class LinearPath : public Motion {
public:
    double distance = 0;
    std::vector<Ref<math::VzPoint>> points;

    LinearPath& addPoint(double x = 0, double y = 0);
    // Fails when the path has no point; a negative index gives null.
    [[nodiscard]] Ref<math::VzPoint> getPoint(int32_t index = 0) const;
    LinearPath& setMotion(double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    VzTween& start() override;
    void destroy() override;

    [[nodiscard]] const std::vector<double>& pointT() const noexcept { return _pointT; }

protected:
    void updatePath();
    [[nodiscard]] double pointTAt(int32_t index) const;

    std::vector<double> _pointD{0};
    std::vector<double> _pointT{0};
    double _speed = 0;
    int32_t _index = 0;
    Ref<math::VzPoint> _last;
    Ref<math::VzPoint> _prevPoint;
    Ref<math::VzPoint> _nextPoint;
};

} // namespace vudizi::tweens::motion
