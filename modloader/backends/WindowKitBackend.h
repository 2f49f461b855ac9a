#pragma once

#include "modloader/backends/IBackend.h"
#include "modloader/backends/WindowKitModLibrary.h"
#include "platform/display/AssetLibrary.h"

namespace modlayer::backends {

// Serves the mod folders through the platform's asset registry: init registers a
// WindowKitModLibrary as "default", over the platform's own "default" library.
class WindowKitBackend : public IBackend {
public:
    void init() override;
    void destroy() override;
    // Empties the window kit's caches (the decoded fonts), once the platform's own library has
    // been captured.
    void clearCache() override;
    [[nodiscard]] bool exists(const std::string& id) override;
    [[nodiscard]] std::optional<std::vector<uint8_t>> getBytes(const std::string& id) override;
    [[nodiscard]] std::optional<std::string> getText(const std::string& id) override;
    [[nodiscard]] std::optional<std::string> getPath(const std::string& id) override;
    [[nodiscard]] std::vector<std::string> list(std::optional<ModlayerAssetType> type) override;
    [[nodiscard]] std::string stripAssetsPrefix(const std::string& id) override;

    // The platform's own "default" library, captured by the first init and kept: every later init
    // wraps it again, never a previous mod library.
    [[nodiscard]] static vudizi::Ref<platform::AssetLibrary> getDefaultAssetLibrary();
    static void restoreDefaultAssetLibrary();
    // Forgets the captured library (tests, shutdown).
    static void forgetDefaultAssetLibrary() { defaultAssetLibrary = nullptr; }

    vudizi::Ref<WindowKitModLibrary> modLibrary;
    vudizi::Ref<platform::AssetLibrary> fallback;

private:
    static inline vudizi::Ref<platform::AssetLibrary> defaultAssetLibrary;
};

} // namespace modlayer::backends
