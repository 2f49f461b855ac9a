#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class BitmapData;
class Sound;
} // namespace platform

namespace vudizi::system {

// The engine's own small assets, carried inside the program under fixed names. No artwork
// ships with the engine, so each is drawn or synthesised the first time it is asked for and
// kept: the logo images, the default cursor, the on-screen gamepad sheet and its frame list,
// the default sprite image, the tray's beep and the splash jingle.
class EmbeddedResources {
public:
    EmbeddedResources() = delete;

    // The bytes of a named resource ("__ASSET__:..."): PNG images and text; none for an unknown
    // name.
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> getBytes(std::string_view name);
    // A new bitmap decoded from a named PNG resource; an empty bitmap for an unknown name.
    [[nodiscard]] static Ref<platform::BitmapData> getBitmapData(std::string_view name);

    // The engine library's assets under their ids ("vudizi/images/logo/default.png",
    // "vudizi/images/ui/button.png", "vudizi/sounds/beep.ogg", "vudizi/sounds/vudizi.ogg") and the
    // UI kit's default images (DefaultUIImages); null for any other id.
    [[nodiscard]] static Ref<platform::BitmapData> engineBitmap(std::string_view id);
    [[nodiscard]] static Ref<platform::Sound> engineSound(std::string_view id);

    [[nodiscard]] static const std::string& virtualInputData();
};

} // namespace vudizi::system
