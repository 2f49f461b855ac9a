#pragma once

#include "modloader/backends/ModlayerAssets.h"
#include "platform/display/AssetLibrary.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "tests/common/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace modtest {

// An asset root of the test's own, with its "default" library over assets/ and the mods folder
// beside it; the platform and the mod layer start and end empty.
class ModFolders {
public:
    ModFolders() {
        platform::Assets::reset();
        modlayer::backends::ModlayerAssets::reset();
        platform::Assets::setRoot(dir.path());
    }
    ~ModFolders() {
        modlayer::backends::ModlayerAssets::reset();
        platform::Assets::reset();
    }
    ModFolders(const ModFolders&) = delete;
    ModFolders& operator=(const ModFolders&) = delete;

    void write(const std::string& relative, const std::string& text) const {
        const auto path = dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A 1 by 1 PNG of one colour (0xAARRGGBB).
    void png(const std::string& relative, uint32_t color) const {
        const auto bitmap = vudizi::make<platform::BitmapData>(1, 1, true, color);
        const std::vector<uint8_t> bytes = bitmap->encodePNG();
        write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // Registers the base library over assets/.
    void base() const {
        std::filesystem::create_directories(dir.path() / "assets");
        platform::Assets::registerLibrary(
            "default", platform::AssetLibrary::fromFolder("default", dir.path(), "assets"));
    }
    [[nodiscard]] std::string mods() const { return (dir.path() / "mods").generic_string(); }
    [[nodiscard]] std::string mod(const std::string& name) const { return mods() + "/" + name; }

    vztest::TempDir dir;
};

inline std::string text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

} // namespace modtest
