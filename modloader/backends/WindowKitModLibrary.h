#pragma once

#include "modloader/backends/ModlayerAssetType.h"
#include "platform/display/AssetLibrary.h"

namespace modlayer::backends {

class ModlayerAssetLibrary;
class WindowKitBackend;

// The platform asset library registered as "default" while mods are loaded. It answers from the
// mod folders when the mod index accepts the request and from the platform's own library
// otherwise. Typed checks use the id as given, and the index knows mod files without "assets/":
// so for an id such as assets/images/x.png held by a mod and the base, typed requests (image,
// sound, font) still answer the base's, while bytes, the path and text answer the mod's. Every
// text, the base's or a mod's, passes the mods' "_merge" and "_append" files.
class WindowKitModLibrary : public platform::AssetLibrary {
public:
    explicit WindowKitModLibrary(WindowKitBackend* backend);

    [[nodiscard]] bool exists(std::string_view id,
                              std::optional<platform::AssetType> type = {}) const override;
    [[nodiscard]] Asset getAsset(std::string_view id, platform::AssetType type) override;
    [[nodiscard]] vudizi::Ref<platform::Sound> getAudioBuffer(std::string_view id) override;
    [[nodiscard]] std::optional<std::vector<uint8_t>> getBytes(std::string_view id) override;
    [[nodiscard]] vudizi::Ref<platform::Font> getFont(std::string_view id) override;
    [[nodiscard]] vudizi::Ref<platform::BitmapData> getImage(std::string_view id) override;
    [[nodiscard]] std::optional<std::filesystem::path> getPath(std::string_view id) const override;
    [[nodiscard]] std::optional<std::string> getText(std::string_view id) override;
    [[nodiscard]] bool isLocal(std::string_view id,
                               std::optional<platform::AssetType> type = {}) const override;
    // Mod files by their path inside the mod folder, then the fallback's ids not listed yet.
    [[nodiscard]] std::vector<std::string> list(std::optional<platform::AssetType> type = {}) const override;
    // Asynchronous loads of the mod file when the mods hold the id, else the fallback's; with
    // neither, a load of no file, which ends in the future's error. Text loads are not merged.
    [[nodiscard]] vudizi::Ref<platform::Future<vudizi::Ref<platform::Sound>>>
    loadAudioBuffer(std::string_view id) override;
    [[nodiscard]] vudizi::Ref<platform::Future<std::vector<uint8_t>>> loadBytes(std::string_view id) override;
    [[nodiscard]] vudizi::Ref<platform::Future<vudizi::Ref<platform::Font>>>
    loadFont(std::string_view id) override;
    [[nodiscard]] vudizi::Ref<platform::Future<vudizi::Ref<platform::BitmapData>>>
    loadImage(std::string_view id) override;
    [[nodiscard]] vudizi::Ref<platform::Future<std::string>> loadText(std::string_view id) override;

    // Forgets the backend and the libraries; afterwards every request answers nothing.
    void destroy();

    [[nodiscard]] static ModlayerAssetType kitToModlayer(std::optional<platform::AssetType> type);
    [[nodiscard]] static platform::AssetType modlayerToKit(ModlayerAssetType type);

    WindowKitBackend* b = nullptr;
    ModlayerAssetLibrary* p = nullptr;
    vudizi::Ref<platform::AssetLibrary> fallback;
    bool hasFallback = false;

private:
    [[nodiscard]] bool inMods(std::string_view id) const;
    // The mod file of an id, read whole under the cap of its kind.
    [[nodiscard]] std::optional<std::vector<uint8_t>> modBytes(std::string_view id, std::size_t limit) const;
    // The mod file an asynchronous load of a mod id reads (none when it went missing).
    [[nodiscard]] std::string modFile(std::string_view id) const;
};

} // namespace modlayer::backends
