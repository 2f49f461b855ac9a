#pragma once

#include "kit/Ref.h"
#include "modloader/Framework.h"
#include "modloader/backends/IBackend.h"
#include "modloader/backends/ModlayerAssetLibrary.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace modlayer::backends {

// Holds the current mod library and builds it over the backend of a framework.
class ModlayerAssets {
public:
    ModlayerAssets() = delete;

    using BackendFactory = std::function<vudizi::Ref<IBackend>()>;

    struct Params {
        std::optional<Framework> framework;
        std::vector<std::string> dirs;
        std::optional<format::ParseRules> parseRules;
        std::optional<std::map<std::string, ModlayerAssetType>> extensionMap;
        BackendFactory customBackend;
        std::optional<std::vector<std::string>> ignoredFiles;
    };

    // The new library, which replaced the previous one; null, with the previous one left in
    // place, when no backend can be made for the framework.
    static vudizi::Ref<ModlayerAssetLibrary> init(const Params& params);
    [[nodiscard]] static bool exists(const std::string& id);
    [[nodiscard]] static std::optional<std::vector<uint8_t>> getBytes(const std::string& id);
    [[nodiscard]] static std::optional<std::string> getText(const std::string& id);
    [[nodiscard]] static std::optional<std::string> getPath(const std::string& id);
    [[nodiscard]] static std::vector<std::string> list(std::optional<ModlayerAssetType> type = std::nullopt);
    [[nodiscard]] static Framework autoDetectFramework() { return Framework::DISPLAY_KIT; }

    // Destroys the library, which gives the platform its own "default" library back, and forgets
    // that library (tests, shutdown).
    static void reset();

    static inline vudizi::Ref<ModlayerAssetLibrary> library;
};

} // namespace modlayer::backends
