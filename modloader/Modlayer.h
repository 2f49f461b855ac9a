#pragma once

#include "kit/Ref.h"
#include "modloader/Framework.h"
#include "modloader/ModMetadata.h"
#include "modloader/ModlayerError.h"
#include "modloader/PackList.h"
#include "modloader/backends/ModlayerAssetType.h"
#include "modloader/backends/ModlayerAssets.h"
#include "modloader/format/ParseRules.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace modlayer {

namespace fs {
class SysFileSystem;
}

// The mod loader's static entry. Every problem goes through error, warning or notice to the one
// callback; while none is set, reports are dropped.
class Modlayer {
public:
    Modlayer() = delete;

    using ErrorCallback = std::function<void(const ModlayerError&)>;

    // Only modRoot and dirs are needed; every other field has its default when absent.
    struct InitParams {
        // Folder of the mod folders; a relative one lies in the asset root (beside "assets").
        std::string modRoot;
        // Folder names in priority order (a later one wins); init replaces each by its path.
        std::vector<std::string> dirs;
        ErrorCallback errorCallback;
        std::optional<std::vector<std::string>> ignoredFiles;
        std::optional<Framework> framework;
        std::optional<std::map<std::string, backends::ModlayerAssetType>> extensionMap;
        std::optional<format::ParseRules> parseRules;
        backends::ModlayerAssets::BackendFactory customBackend;
        // "*.*.*" when absent or empty.
        std::optional<std::string> apiVersion;
        // The version wanted of the folder at the same index of dirs.
        std::optional<std::vector<std::string>> modVersions;
    };

    static ErrorCallback onError;
    // Read by listModFiles; init leaves it alone, so it stays null unless a caller sets it.
    static vudizi::Ref<backends::ModlayerAssetLibrary> library;

    // Serves every folder of dirs over the platform's own "default" library, and answers the
    // metadata of those that have readable metadata, in dirs order. A folder with version
    // conflicts is reported and still served. A pack file the base assets hold expands the
    // folder list once.
    static std::vector<ModMetadata> init(InitParams& params);
    // The mods under modRoot, without serving them.
    [[nodiscard]] static std::vector<ModMetadata> scan(const std::string& modRoot,
                                                       const std::optional<std::string>& apiVersion = "*.*.*",
                                                       ErrorCallback errorCallback = nullptr);
    // Replaces dirs and modVersions by the pack list of "_modlayer_pack.txt" and serves those.
    static void initModPack(InitParams& params);
    // The record of one mod folder, or none (reported) when it has no readable metadata.
    [[nodiscard]] static std::optional<ModMetadata> getMetadata(const std::string& dir);
    [[nodiscard]] static std::vector<std::string>
    listModFiles(std::optional<backends::ModlayerAssetType> type = std::nullopt);
    [[nodiscard]] static fs::SysFileSystem getFileSystem();

    // Never throw, whatever the callback does: a failing report must not stop the loader.
    static void error(const std::string& code, const std::string& message,
                      const std::optional<std::string>& origin = std::nullopt) noexcept;
    static void warning(const std::string& code, const std::string& message,
                        const std::optional<std::string>& origin = std::nullopt) noexcept;
    static void notice(const std::string& code, const std::string& message,
                       const std::optional<std::string>& origin = std::nullopt) noexcept;

    [[nodiscard]] static std::vector<std::string> getDefaultIgnoreList();
    [[nodiscard]] static std::optional<PackList> getModPack(const std::optional<std::string>& text);

private:
    static std::vector<ModMetadata> initOnce(InitParams& params, bool expandPack);
    static void expandPack(InitParams& params, bool expandAgain);
    // A mod folder where the modRoot of the caller points: a relative root lies in the asset root.
    [[nodiscard]] static std::string resolveRoot(const std::string& modRoot);
    static void checkApi(const ModMetadata& meta, const std::string& name, const util::SemanticVersion& api,
                         const std::string& apiText, const std::string& origin);
    static void report(ModlayerErrorType severity, const std::string& code, const std::string& message,
                       const std::optional<std::string>& origin) noexcept;
};

} // namespace modlayer
