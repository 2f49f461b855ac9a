/*
 * Keeps the one current mod library and switches it when a framework is set up. Setup picks the
 * framework, makes its backend, retires the old library, builds the new one over the backend and
 * only then starts that backend. The lookups forward to the current library and give an empty or
 * false answer while there is none.
 */
#include "modloader/backends/ModlayerAssets.h"

#include "modloader/Modlayer.h"
#include "modloader/backends/DisplayKitBackend.h"
#include "modloader/backends/UnsupportedBackendA.h"
#include "modloader/backends/UnsupportedBackendB.h"
#include "modloader/backends/WindowKitBackend.h"

namespace modlayer::backends {

vudizi::Ref<ModlayerAssetLibrary> ModlayerAssets::init(const Params& params) {
    Framework framework;
    if (params.framework) {
        framework = *params.framework;
        Modlayer::notice("framework_init", " user specified " + toString(framework));
    } else {
        framework = autoDetectFramework();
        Modlayer::notice("framework_autodetect", " going with " + toString(framework));
    }
    vudizi::Ref<IBackend> backend;
    switch (framework) {
    case Framework::UNSUPPORTED_A: backend = vudizi::make<UnsupportedBackendA>(); break;
    case Framework::WINDOW_KIT: backend = vudizi::make<WindowKitBackend>(); break;
    case Framework::DISPLAY_KIT: backend = vudizi::make<DisplayKitBackend>(); break;
    case Framework::UNSUPPORTED_B: backend = vudizi::make<UnsupportedBackendB>(); break;
    case Framework::CUSTOM:
        // Without a factory the backend stays null, so the general creation error below is
        // reported as well.
        if (!params.customBackend)
            Modlayer::error("undefined_custom_backend", "params.customBackend was not defined!");
        else
            backend = params.customBackend();
        break;
    // These make no backend and end in the error below, unlike the two unsupported kinds above,
    // which get a stub and so do replace the library.
    case Framework::UNSUPPORTED_C:
    case Framework::UNKNOWN: break;
    }
    if (!backend) {
        Modlayer::error("failed_create_backend",
                        "could not create a backend for framework(" + toString(framework) + ")!");
        return nullptr;
    }
    // Must come before the new backend starts: destroying the old one later would register the
    // platform's library over the new wrapper.
    if (library) library->destroy();
    library = vudizi::make<ModlayerAssetLibrary>(ModlayerAssetLibrary::Params{
        backend, params.dirs, params.parseRules, params.ignoredFiles, params.extensionMap});
    // Runs after the library is built, since its constructor gives the backend the pointer to it
    // and clears the caches.
    backend->init();
    return library;
}

bool ModlayerAssets::exists(const std::string& id) { return library && library->exists(id); }

std::optional<std::vector<uint8_t>> ModlayerAssets::getBytes(const std::string& id) {
    return library ? library->getBytes(id) : std::nullopt;
}

std::optional<std::string> ModlayerAssets::getText(const std::string& id) {
    return library ? library->getText(id) : std::nullopt;
}

std::optional<std::string> ModlayerAssets::getPath(const std::string& id) {
    return library ? library->getPath(id) : std::nullopt;
}

std::vector<std::string> ModlayerAssets::list(std::optional<ModlayerAssetType> type) {
    return library ? library->list(type) : std::vector<std::string>();
}

void ModlayerAssets::reset() {
    if (library) library->destroy();
    library = nullptr;
    // Comes last because destroying the library needs the captured one to give it back.
    WindowKitBackend::forgetDefaultAssetLibrary();
}

} // namespace modlayer::backends
