/*
 * Holds the two ends and tick times of a finished press and computes distance, angle and duration
 * from them on request. The end time is read at construction, so a swipe must be built in the step
 * of the release.
 */
#include "engine/input/VzSwipe.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzStringUtil.h"

namespace vudizi::input {

void VzSwipe::construct(int32_t ID_, Ref<math::VzPoint> start, Ref<math::VzPoint> end,
                        int32_t startTimeInTicks) {
    ID = ID_;
    startPosition = std::move(start);
    endPosition = std::move(end);
    _startTimeInTicks = startTimeInTicks;
    _endTimeInTicks = VzG::game ? VzG::game->ticks : 0;
}

// Both points must be set; they are dereferenced here without a check.
double VzSwipe::get_distance() const { return startPosition->distanceTo(endPosition); }

double VzSwipe::get_angle() const { return startPosition->angleBetween(endPosition); }

// Converting before subtracting rules out integer overflow. Ticks 2000 to 2350 give 0.35.
double VzSwipe::get_duration() const {
    return (static_cast<double>(_endTimeInTicks) - static_cast<double>(_startTimeInTicks)) / 1000.0;
}

std::string VzSwipe::toString() const {
    using util::LabelValuePair;
    return util::VzStringUtil::getDebugString(
        {LabelValuePair::weak("ID", ID), LabelValuePair::weak("start", startPosition),
         LabelValuePair::weak("end", endPosition), LabelValuePair::weak("distance", get_distance()),
         LabelValuePair::weak("angle", get_angle()), LabelValuePair::weak("duration", get_duration())});
}

} // namespace vudizi::input
