#pragma once

#include <cstdint>

namespace vudizi::util {

// Comparators called as comparator(order, a, b): with ASCENDING the smaller value comes first.
class VzSort {
public:
    VzSort() = delete;

    static constexpr int32_t ASCENDING = -1;
    static constexpr int32_t DESCENDING = 1;

    [[nodiscard]] static int32_t byValues(int32_t order, double value1, double value2) {
        if (value1 < value2) return order;
        if (value1 > value2) return -order;
        return 0;
    }
    // Objects are pointer-like handles to anything with a `y` (VzObject).
    template <class O> [[nodiscard]] static int32_t byY(int32_t order, const O& obj1, const O& obj2) {
        return byValues(order, obj1->y, obj2->y);
    }
};

} // namespace vudizi::util
