/*
 * Holds a pair of values of one type and an active flag that the range itself only stores. A range
 * given no end has both ends equal to its start.
 */
#pragma once

#include "engine/core/LabelValuePair.h"
#include "engine/core/VzStringUtil.h"
#include "kit/Dynamic.h"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace vudizi::util {

// A start and an end value, with a flag for whether the range is in use.
template <class T> class VzRange {
public:
    T start;
    T end;
    bool active = true;

    explicit VzRange(T start_, std::optional<T> end_ = std::nullopt)
        : start(start_), end(end_ ? std::move(*end_) : start_) {}

    VzRange& set(T start_, std::optional<T> end_ = std::nullopt) {
        start = start_;
        // start_ is moved from only after start has taken its copy.
        end = end_ ? std::move(*end_) : std::move(start_);
        return *this;
    }

    // The active flag is not compared.
    [[nodiscard]] bool equals(const VzRange& other) const { return start == other.start && end == other.end; }

    [[nodiscard]] std::string toString() const {
        return VzStringUtil::getDebugString(
            {LabelValuePair::weak("start", asDynamic(start)), LabelValuePair::weak("end", asDynamic(end))});
    }

private:
    static Dynamic asDynamic(const T& v) {
        // bool must be tested first: it is also an integral type and would otherwise be shown as a
        // number.
        if constexpr (std::is_same_v<T, bool>)
            return Dynamic(v);
        else if constexpr (std::is_integral_v<T>)
            return Dynamic(static_cast<int32_t>(v));
        else if constexpr (std::is_floating_point_v<T>)
            return Dynamic(static_cast<double>(v));
        else
            return Dynamic(v);
    }
};

} // namespace vudizi::util
