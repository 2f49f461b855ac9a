#pragma once

#include "kit/Ref.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {
class BitmapData;
}

namespace vudizi::system {

// The UI kit's default images under "vudizi/vudizi-ui/img/", drawn on request so that every
// widget has a look without an asset pack. An image of the same id in a library takes their
// place (the libraries are asked first).
class DefaultUIImages {
public:
    DefaultUIImages() = delete;

    static constexpr std::string_view FOLDER = "vudizi/vudizi-ui/img/";

    struct Image {
        std::string_view id;
        int32_t width;
        int32_t height;
        // One frame's size; the frames are stacked down or laid side by side.
        int32_t frameWidth;
        int32_t frameHeight;
        // x1, y1, x2, y2 of the nine-slice middle, for the images meant to be cut that way.
        std::optional<std::array<int32_t, 4>> slice9;
    };

    [[nodiscard]] static std::span<const Image> all();
    [[nodiscard]] static const Image* find(std::string_view id);
    // A new bitmap of the image, null for an id that is not one of them.
    [[nodiscard]] static Ref<platform::BitmapData> draw(std::string_view id);
};

} // namespace vudizi::system
