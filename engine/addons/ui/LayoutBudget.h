#pragma once

#include "kit/Numbers.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What one layout, with every layout nested in it, may make. A layout file comes from a mod, and
// a few hundred bytes of it can ask for gigabytes (a sprite of 16,000 by 16,000 pixels, a
// definition that holds the layout using it, a file injected hundreds of times); each budget
// turns that into a BudgetError that the outermost load reports before it runs the screen without
// the layout.
namespace vudizi::addons::ui::layout_budget {

// Layouts inside layouts (nested layouts and tab menu groups); a layout that holds itself
// through its definitions is refused as soon as it repeats, this bounds the rest. Each level
// costs some three times the one inside it to place, so the bound is low.
inline constexpr int32_t MAX_NESTING = 8;
// Elements loaded (widgets, and the align, change, position and failure elements).
inline constexpr std::size_t MAX_ELEMENTS = 20000;
// Definitions, defaults, modes and failure checks kept: each is a document of its own.
inline constexpr std::size_t MAX_DEFINITIONS = 4096;
// Bytes of the files included and injected: an injected file is counted each time it is
// copied in, an included one once (it is read once).
inline constexpr std::size_t MAX_FILE_BYTES = std::size_t(16) << 20;
// Pixels of every bitmap made while loading: 128 MiB of ARGB, some 36 full 1280 by 720 screens.
inline constexpr uint64_t MAX_BITMAP_PIXELS = uint64_t(32) << 20;

// Each takes from what the outermost load running has left; past that it is a BudgetError
// naming the budget. Outside of a load nothing is counted.
void spendElements(std::size_t count = 1);
void spendDefinitions(std::size_t count = 1);
void spendFileBytes(std::size_t bytes, const std::string& id);

// Sizes and places become 32-bit integers on their way to bitmaps, where one past the range would
// wrap (2^32 + 16384 to 16384): it is held at the range's end, which no bitmap takes. Infinity
// stays (it stands for no bound).
[[nodiscard]] inline double withinIntRange(double value) {
    constexpr double largest = 2147483647.0;
    if (value > largest && value != num::INF) return largest;
    if (value < -largest && value != -num::INF) return -largest;
    return value;
}

} // namespace vudizi::addons::ui::layout_budget
