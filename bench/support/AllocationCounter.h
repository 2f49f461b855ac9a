#pragma once

// Every benchmark program links this: it replaces the global allocation functions, so a
// benchmark can show that a steady frame or step allocates nothing.
namespace vzbench {

// Heap allocations made by the program so far.
[[nodiscard]] long long allocationCount() noexcept;

} // namespace vzbench
