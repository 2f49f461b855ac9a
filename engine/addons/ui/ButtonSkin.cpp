/*
 * Prepares the frames of a button: it stacks state images into one vertical strip, works out which
 * frame each state shows, and writes the index lists as text. assemble() makes the strip of one
 * set of states, and combine() puts the toggled strip below the normal one.
 */
#include "engine/addons/ui/ButtonSkin.h"

#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <limits>

namespace vudizi::addons::ui {

namespace {

// Items are joined without quotes or escapes, so a string that contains a comma cannot be told
// from two items.
template <class T, class F> std::string joined(const std::vector<T>& list, F&& each) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ",";
        out += each(list[i]);
    }
    return out + "]";
}

std::string intsText(const std::vector<int32_t>& list) {
    return joined(list, [](int32_t value) { return num::toText(value); });
}

} // namespace

std::string ButtonSkin::text(const std::optional<std::vector<std::string>>& list) {
    if (!list) return "null";
    return joined(*list, [](const std::string& value) { return value; });
}

std::string ButtonSkin::text(const std::optional<std::vector<int32_t>>& list) {
    return list ? intsText(*list) : "null";
}

// An absent list reads "null" and an empty one "[]", but an empty slice inside a list reads
// "null": {{1,2},{}} gives "[[1,2],null]".
std::string ButtonSkin::text(const std::optional<std::vector<std::vector<int32_t>>>& list) {
    if (!list) return "null";
    return joined(*list,
                  [](const std::vector<int32_t>& slice) { return slice.empty() ? "null" : intsText(slice); });
}

std::vector<int32_t> ButtonSkin::frameIndices(const std::optional<std::vector<int32_t>>& given, bool toggle) {
    const std::size_t count = toggle ? 6 : 3;
    if (!given) {
        std::vector<int32_t> all(count);
        for (std::size_t i = 0; i < count; ++i) all[i] = static_cast<int32_t>(i);
        return all;
    }
    // Each missing entry is the list's length at that moment less one, so {4} becomes {4,0,1} for
    // three states. An empty list first gets -1, which the clamp raises to 0. Entries beyond the
    // count are kept.
    std::vector<int32_t> indices = *given;
    while (indices.size() < count) indices.push_back(static_cast<int32_t>(indices.size()) - 1);
    for (int32_t& index : indices) index = std::clamp(index, 0, 5);
    return indices;
}

Ref<platform::BitmapData> ButtonSkin::assemble(const Ref<platform::BitmapData>& up,
                                               const Ref<platform::BitmapData>& over,
                                               const Ref<platform::BitmapData>& down) {
    if (!up) return nullptr;
    // The down image counts only when there is an over image, as the frames must follow one
    // another without a gap.
    const int32_t frames = !over ? 1 : !down ? 2 : 3;
    auto column = make<platform::BitmapData>(up->width(), stacked(up->height(), frames));
    column->copyPixels(*up, up->rect(), platform::Point(0, 0));
    if (over) column->copyPixels(*over, over->rect(), platform::Point(0, up->height()));
    // Every slot has the height of the up image: at 20 px the frames start at 0, 20 and 40. The
    // product is taken in double, so it cannot overflow an int.
    if (over && down) column->copyPixels(*down, down->rect(), platform::Point(0, 2.0 * up->height()));
    return column;
}

// The width is that of the normal strip, so a wider toggled one loses its right-hand part.
Ref<platform::BitmapData> ButtonSkin::combine(const platform::BitmapData& normal,
                                              const platform::BitmapData& toggled) {
    auto both = make<platform::BitmapData>(normal.width(), normal.height() + toggled.height());
    both->copyPixels(normal, normal.rect(), platform::Point(0, 0));
    both->copyPixels(toggled, toggled.rect(), platform::Point(0, normal.height()));
    return both;
}

Ref<platform::BitmapData> ButtonSkin::blankColumn(int32_t width, int32_t height, int32_t frames) {
    return make<platform::BitmapData>(std::max(width, 0), stacked(std::max(height, 0), frames), true,
                                      0x00000000u);
}

int32_t ButtonSkin::stacked(int32_t height, int32_t frames) {
    // Multiplied in 64 bits and then clamped: a height of 1500000000 with 3 frames gives
    // 2147483647 rather than a wrapped value.
    const int64_t total = static_cast<int64_t>(height) * frames;
    return static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace vudizi::addons::ui
