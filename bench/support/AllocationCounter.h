#pragma once

#include <utility>

// Every benchmark program links this: it replaces the global allocation functions, so a
// benchmark can show that a steady frame or step allocates nothing.
namespace vzbench {

// Heap allocations made by the program so far.
[[nodiscard]] long long allocationCount() noexcept;

// Heap allocations made while work runs.
template <class F> [[nodiscard]] long long measureAllocations(F&& work) {
    const long long before = allocationCount();
    std::forward<F>(work)();
    return allocationCount() - before;
}

} // namespace vzbench
