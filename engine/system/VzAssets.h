#pragma once

#include "engine/core/VzBitmapClass.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "kit/Ref.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class BitmapData;
class Graphics;
class Sound;
} // namespace platform

namespace vudizi::graphics::frames {
class VzAtlasFrames;
}

namespace vudizi::system {

// The engine's class-wide asset functions: its fonts, its vector logo, and the asset
// library's sounds.
class VzAssets {
public:
    VzAssets() = delete;

    static inline const std::string FONT_DEFAULT = "Nokia Cellphone FC Small";
    static inline const std::string FONT_DEBUGGER = "Monsterrat";

    // The asset library's sound lookup: whether an id names a "SOUND" or a "MUSIC" asset, and the
    // cached sound of one. Empty members use the display kit's assets (sounds decoded from their
    // bytes and kept); a test may install its own.
    struct SoundLibrary {
        std::function<bool(std::string_view id, std::string_view type)> exists;
        std::function<Ref<platform::Sound>(std::string_view id)> getSound;
        // The ids of every asset of a type.
        std::function<std::vector<std::string>(std::string_view type)> list;
        // Fills an empty sound from a stream address and dispatches "complete" on it; without
        // one, a streamed sound stays empty.
        std::function<void(const Ref<platform::Sound>& sound, std::string_view url)> loadStream;
    };
    static inline SoundLibrary soundLibrary;

    // Forgets the decoded sounds the kit's assets gave.
    static void clearSoundCache();

    // The five filled polygons of the 100 by 100 logo.
    static void drawLogo(platform::Graphics& graphics);

    // The library's sound for id + ".ogg"; null when there is none.
    [[nodiscard]] static Ref<platform::Sound> getSound(const std::string& id);

    // Whether the id is a "SOUND" asset or, failing that, a "MUSIC" asset.
    [[nodiscard]] static bool soundAssetExists(std::string_view id);
    // The library's cached sound for the id; null when there is none.
    [[nodiscard]] static Ref<platform::Sound> librarySound(std::string_view id);
    static void loadStream(const Ref<platform::Sound>& sound, std::string_view url);

    // The library's bitmap for the id, read without the library's cache; null when there is none.
    [[nodiscard]] static Ref<platform::BitmapData> getBitmapData(std::string_view id);
    // A new instance of the bitmap class made with 0 by 0.
    [[nodiscard]] static Ref<platform::BitmapData>
    getBitmapFromClass(const graphics::VzBitmapClass& bitmapClass);
    // Pixels as they are, a class as an instance, an id as the library's bitmap; else null.
    [[nodiscard]] static Ref<platform::BitmapData> resolveBitmapData(const graphics::VzGraphicAsset& graphic);
    // The given key; else a class's name or an id; pixels and anything else leave it unset.
    [[nodiscard]] static std::optional<std::string> resolveKey(const graphics::VzGraphicAsset& graphic,
                                                               std::optional<std::string> key = std::nullopt);
    // The eleven named frames of the on-screen gamepad.
    [[nodiscard]] static Ref<graphics::frames::VzAtlasFrames> getVirtualInputFrames();

    // The engine's default fonts are the DejaVu faces of the system's font folder.
    [[nodiscard]] static std::string fontFile(std::string_view fontName);
};

} // namespace vudizi::system
