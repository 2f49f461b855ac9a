#include "modloader/backends/WindowKitBackend.h"

#include "modloader/backends/WindowKitModLibrary.h"
#include "modloader/util/Util.h"
#include "platform/display/Assets.h"

namespace modlayer::backends {

vudizi::Ref<platform::AssetLibrary> WindowKitBackend::getDefaultAssetLibrary() {
    // Captured once; but a "default" registered since by someone else (a new asset root) is the
    // base from then on, or the wrapper would serve files of a root that is gone.
    const vudizi::Ref<platform::AssetLibrary> current = platform::Assets::getLibrary("default");
    if (!current) defaultAssetLibrary = nullptr; // dropped with every library since it was captured
    if (!defaultAssetLibrary ||
        (current && current != defaultAssetLibrary && !dynamic_cast<WindowKitModLibrary*>(current.get())))
        defaultAssetLibrary = current;
    return defaultAssetLibrary;
}

void WindowKitBackend::restoreDefaultAssetLibrary() {
    if (!defaultAssetLibrary) return;
    // Only the wrapper is replaced: a "default" somebody registered since stays, and is the base.
    const vudizi::Ref<platform::AssetLibrary> current = platform::Assets::getLibrary("default");
    // None at all: the libraries were dropped since (a new asset root), the wrapper with them.
    // The captured one serves the old root; bringing it back would let its files reach the new.
    if (!current) {
        defaultAssetLibrary = nullptr;
        return;
    }
    if (current && current != defaultAssetLibrary && !dynamic_cast<WindowKitModLibrary*>(current.get())) {
        defaultAssetLibrary = current;
        return;
    }
    platform::Assets::registerLibrary("default", defaultAssetLibrary);
}

void WindowKitBackend::init() {
    fallback = getDefaultAssetLibrary();
    modLibrary = vudizi::make<WindowKitModLibrary>(this);
    platform::Assets::registerLibrary("default", modLibrary);
}

void WindowKitBackend::destroy() {
    restoreDefaultAssetLibrary();
    modlayerLibrary = nullptr;
    if (modLibrary) modLibrary->destroy();
    modLibrary = nullptr;
    fallback = nullptr;
}

void WindowKitBackend::clearCache() {
    if (!defaultAssetLibrary) return;
    platform::Assets::clearFontCache();
}

bool WindowKitBackend::exists(const std::string& id) { return modLibrary && modLibrary->exists(id); }

std::optional<std::vector<uint8_t>> WindowKitBackend::getBytes(const std::string& id) {
    return modLibrary ? modLibrary->getBytes(id) : std::nullopt;
}

std::optional<std::string> WindowKitBackend::getText(const std::string& id) {
    return modLibrary ? modLibrary->getText(id) : std::nullopt;
}

std::optional<std::string> WindowKitBackend::getPath(const std::string& id) {
    if (!modLibrary) return std::nullopt;
    const auto path = modLibrary->getPath(id);
    return path ? std::optional<std::string>(path->generic_string()) : std::nullopt;
}

std::vector<std::string> WindowKitBackend::list(std::optional<ModlayerAssetType> type) {
    if (!modLibrary) return {};
    return modLibrary->list(
        type ? std::optional<platform::AssetType>(WindowKitModLibrary::modlayerToKit(*type)) : std::nullopt);
}

std::string WindowKitBackend::stripAssetsPrefix(const std::string& id) {
    return util::Util::stripAssetsPrefix(id);
}

} // namespace modlayer::backends
