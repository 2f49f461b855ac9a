#pragma once

#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Graphics;
class Sound;
} // namespace platform

namespace vudizi::system {

// The engine's class-wide asset functions: its fonts, its vector logo, and the asset
// library's sounds.
class VzAssets {
public:
    VzAssets() = delete;

    static inline const std::string FONT_DEFAULT = "Nokia Cellphone FC Small";
    static inline const std::string FONT_DEBUGGER = "Monsterrat";

    // The asset library's sound lookup, installed by whoever owns the library (the application,
    // or a test): whether an id names a "SOUND" or a "MUSIC" asset, and the cached sound of one.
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

    // The five filled polygons of the 100 by 100 logo.
    static void drawLogo(platform::Graphics& graphics);

    // The library's sound for id + ".ogg"; null when there is none.
    [[nodiscard]] static Ref<platform::Sound> getSound(const std::string& id);

    // Whether the id is a "SOUND" asset or, failing that, a "MUSIC" asset.
    [[nodiscard]] static bool soundAssetExists(std::string_view id);
    // The library's cached sound for the id; null when there is none.
    [[nodiscard]] static Ref<platform::Sound> librarySound(std::string_view id);
    static void loadStream(const Ref<platform::Sound>& sound, std::string_view url);
};

} // namespace vudizi::system
