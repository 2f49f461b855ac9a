#pragma once

#include "kit/Ref.h"
#include "modloader/backends/IBackend.h"
#include "modloader/backends/ModlayerAssetType.h"
#include "modloader/format/ParseRules.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace modlayer::backends {

// The index of what the mod folders hold (path inside the folder -> type), which folder answers
// an id, and the entry to text merging. Ids map to mod files with a leading "assets/" dropped;
// when several folders hold a file, the last one in `dirs` supplies it. Nothing is cached: every
// request tests the folders again.
class ModlayerAssetLibrary : public vudizi::RefCounted {
public:
    struct Params {
        vudizi::Ref<IBackend> backend;
        std::vector<std::string> dirs;
        std::optional<format::ParseRules> parseRules;
        std::optional<std::vector<std::string>> ignoredFiles;
        std::optional<std::map<std::string, ModlayerAssetType>> extensionMap;
    };

    // Indexes the folders and empties the platform caches through the backend.
    explicit ModlayerAssetLibrary(Params params);

    void destroy();
    [[nodiscard]] std::string mergeAndAppendText(const std::string& id, const std::string& text);
    [[nodiscard]] ModlayerAssetType getExtensionType(const std::string& ext) const;
    // One file's raw text, no merging: dir's own file when it holds one, else the backend's.
    [[nodiscard]] std::optional<std::string> getTextDirectly(const std::string& id,
                                                             const std::string& dir = "");
    [[nodiscard]] bool exists(const std::string& id);
    [[nodiscard]] std::optional<std::string> getText(const std::string& id);
    [[nodiscard]] std::optional<std::vector<uint8_t>> getBytes(const std::string& id);
    [[nodiscard]] std::optional<std::string> getPath(const std::string& id);
    [[nodiscard]] std::vector<std::string> list(std::optional<ModlayerAssetType> type = std::nullopt);
    // Indexed paths, without the "_append" and "_merge" files.
    [[nodiscard]] std::vector<std::string> listModFiles(std::optional<ModlayerAssetType> type = std::nullopt);

    // Whether a mod answers the id; with a type, also whether the index entry of the id as given
    // has it (BYTES entries pass every type, a BYTES request passes every entry).
    [[nodiscard]] bool check(const std::string& id, std::optional<ModlayerAssetType> type = std::nullopt);
    [[nodiscard]] std::optional<ModlayerAssetType> getType(const std::string& id);
    [[nodiscard]] bool checkDirectly(const std::string& id, const std::string& dir);
    // The file of the last folder that holds the id (empty when none does), or dir's file.
    [[nodiscard]] std::string file(const std::string& id, const std::string& dir = "");

    void init();
    void initExtensions();
    void initMod(const std::string& dir);

    vudizi::Ref<IBackend> backend;
    std::map<std::string, ModlayerAssetType> type;
    std::vector<std::string> dirs;
    std::vector<std::string> ignoredFiles;
    format::ParseRules parseRules;
    bool hasParseRules = false;
    std::map<std::string, ModlayerAssetType> extensions;

private:
    [[nodiscard]] bool checkExists(const std::string& id);
    // The id inside a mod folder, or none when no mod may answer it (a path that would leave the
    // folder, or is absolute, empty or holds a backslash, colon or NUL).
    [[nodiscard]] std::optional<std::string> modPath(const std::string& id);
    void extensionSet(const std::string& ext, ModlayerAssetType kind);
};

} // namespace modlayer::backends
