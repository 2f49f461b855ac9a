#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}

namespace vudizi::addons::ui {

// The pieces of a skinnable button's skin that do not depend on its label: the cache key texts
// and the stacking of frame bitmaps. Every skin is one column of equal frames, top to bottom:
// up, over, down, then the toggled up, over and down.
class ButtonSkin {
public:
    ButtonSkin() = delete;

    static constexpr const char* DEFAULT_SKIN = "vudizi/vudizi-ui/img/button.png";
    static constexpr const char* DEFAULT_TOGGLE_SKIN = "vudizi/vudizi-ui/img/button_toggle.png";
    static constexpr const char* DEFAULT_SLICE = "6,6,11,11";
    static constexpr int32_t DEFAULT_WIDTH = 80;
    static constexpr int32_t DEFAULT_HEIGHT = 20;
    static constexpr const char* AMBIGUOUS_SOURCE =
        "Ambiguous situation! If you only provide one asset, you MUST provide src_w and src_h. Otherwise I "
        "can't tell if it's a stacked set of frames or a single frame.";

    // Key texts: "[a,b]" for a list, "null" for none; an empty slice list is none, which is what
    // the loaders pad slice lists with.
    [[nodiscard]] static std::string text(const std::optional<std::vector<std::string>>& list);
    [[nodiscard]] static std::string text(const std::optional<std::vector<int32_t>>& list);
    [[nodiscard]] static std::string text(const std::optional<std::vector<std::vector<int32_t>>>& list);

    // Which source frame feeds each look. Given indices are extended to 3 (6 with the toggle) by
    // repeating each time the current length - 1, then clamped into 0..5: [0] [0,0,1],
    // [] [0,0,1], [7,-2,1] [5,0,1]. None gives 0, 1, 2 (..5).
    [[nodiscard]] static std::vector<int32_t> frameIndices(const std::optional<std::vector<int32_t>>& given,
                                                           bool toggle);

    // A column of up (at its own size) with over and down under it: three frames high, two
    // without down, one without over (down is then ignored). Null without up.
    [[nodiscard]] static Ref<platform::BitmapData> assemble(const Ref<platform::BitmapData>& up,
                                                            const Ref<platform::BitmapData>& over,
                                                            const Ref<platform::BitmapData>& down);
    // The toggled column under the normal one, at the normal one's width.
    [[nodiscard]] static Ref<platform::BitmapData> combine(const platform::BitmapData& normal,
                                                           const platform::BitmapData& toggled);
    // That many transparent frames of width by height, stacked: a blank skin, and the stand-in of a
    // column that has no up frame. A size beyond what a bitmap may be is refused as such.
    [[nodiscard]] static Ref<platform::BitmapData> blankColumn(int32_t width, int32_t height,
                                                               int32_t frames = 3);
    // height * frames, saturated rather than wrapped, so that an oversized skin is refused by the
    // bitmap and not made small by the overflow.
    [[nodiscard]] static int32_t stacked(int32_t height, int32_t frames);
};

} // namespace vudizi::addons::ui
