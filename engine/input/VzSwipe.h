/*
 * Declares the record that buttons and touches append to the global swipe list on release.
 */
#pragma once

#include "engine/core/VzPoint.h"
#include "kit/Ref.h"

#include <cstdint>
#include <string>

namespace vudizi::input {

// One press-to-release movement of a mouse button or finger.
class VzSwipe : public RefCounted {
public:
    // A mouse button ID or a touch point ID, depending on the source.
    int32_t ID = 0;
    // Shared with the button or touch that made the swipe, not owned alone.
    Ref<math::VzPoint> startPosition;
    Ref<math::VzPoint> endPosition;
    int32_t _startTimeInTicks = 0;
    int32_t _endTimeInTicks = 0;

    void construct(int32_t ID, Ref<math::VzPoint> startPosition, Ref<math::VzPoint> endPosition,
                   int32_t startTimeInTicks);

    [[nodiscard]] double get_distance() const;
    [[nodiscard]] double get_angle() const;
    [[nodiscard]] double get_duration() const;
    [[nodiscard]] std::string toString() const override;
};

} // namespace vudizi::input
