#pragma once

#include "kit/Ref.h"
#include "platform/display/AssetType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vudizi::graphics::frames {
class VzAtlasFrames;
}

namespace game {

// Builds the asset id of every file the game loads: "assets/<file>" for the preloaded assets,
// "<library>:assets/<library>/<file>" for a library. A file asked for without a library comes from
// the current level's library when that holds it, else from "shared", else from the preload.
class Paths {
public:
    using Library = std::optional<std::string_view>;

    static const std::string SOUND_EXT;
    static std::optional<std::string> currentLevel;

    static void staticInit();

    static void setCurrentLevel(std::string_view name);

    [[nodiscard]] static std::string getPath(std::string_view file, platform::AssetType kind,
                                             Library library);
    [[nodiscard]] static std::string getLibraryPath(std::string_view file, Library library = std::nullopt);
    [[nodiscard]] static std::string getLibraryPathForce(std::string_view file, std::string_view library);
    [[nodiscard]] static std::string getPreloadPath(std::string_view file);

    [[nodiscard]] static std::string file(std::string_view file,
                                          platform::AssetType kind = platform::AssetType::TEXT,
                                          Library library = std::nullopt);
    [[nodiscard]] static std::string lua(std::string_view key, Library library = std::nullopt);
    [[nodiscard]] static std::string luaImage(std::string_view key, Library library = std::nullopt);
    [[nodiscard]] static std::string txt(std::string_view key, Library library = std::nullopt);
    [[nodiscard]] static std::string xml(std::string_view key, Library library = std::nullopt);
    [[nodiscard]] static std::string json(std::string_view key, Library library = std::nullopt);
    [[nodiscard]] static std::string sound(std::string_view key, Library library = std::nullopt);
    [[nodiscard]] static std::string soundRandom(std::string_view key, int32_t min, int32_t max,
                                                 Library library = std::nullopt);
    [[nodiscard]] static std::string music(std::string_view key, Library library = std::nullopt);
    [[nodiscard]] static std::string voices(std::string_view song);
    [[nodiscard]] static std::string inst(std::string_view song);
    [[nodiscard]] static std::string image(std::string_view key, Library library = std::nullopt);
    [[nodiscard]] static std::string font(std::string_view key);

    [[nodiscard]] static vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames>
    getSparrowAtlas(std::string_view key, Library library = std::nullopt);
    [[nodiscard]] static vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames>
    getPackerAtlas(std::string_view key, Library library = std::nullopt);

    // The folder a song's audio, chart, data and scripts live in: blanks become "-", the name is
    // lower-cased, and two base songs whose audio sits in differently named folders are mapped.
    [[nodiscard]] static std::string songKey(std::string_view song);

    // Whether a name taken from a chart or a save can stand for one folder or file inside the
    // asset roots: not empty, no path separator, no library prefix, no "..", no control bytes.
    [[nodiscard]] static bool isSafeName(std::string_view name);
};

} // namespace game
