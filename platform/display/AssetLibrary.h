#pragma once

#include "kit/Ref.h"
#include "platform/display/AssetType.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The assets of one library: ids (paths relative to the asset root, such as
// "assets/shared/images/x.png") mapped to files under that root. A library comes from a
// manifest file:
//   {"name": "shared", "rootPath": "assets/shared"}  every file under that folder, or
//   {"name": "shared", "assets": [{"path": "assets/shared/a.png", "type": "IMAGE"}, ...]}
// ("id" may name an asset apart from its path; "type" defaults from the extension). Ids and
// paths that are absolute, hold "..", a drive letter, a backslash or NUL are refused.
class AssetLibrary : public vudizi::RefCounted {
public:
    struct Entry {
        std::string path;
        AssetType type;
    };

    AssetLibrary(std::string name, std::filesystem::path root)
        : _name(std::move(name)), _root(std::move(root)) {}

    // Every file under root / folder; throws vudizi::Error for a bad folder.
    [[nodiscard]] static vudizi::Ref<AssetLibrary>
    fromFolder(std::string name, const std::filesystem::path& root, std::string_view folder);
    // Throws vudizi::Error naming the manifest when it cannot be read or holds a bad entry.
    [[nodiscard]] static vudizi::Ref<AssetLibrary> fromManifest(const std::filesystem::path& manifest,
                                                                const std::filesystem::path& root);
    // The same from the manifest's text; defaultName serves when it names no library.
    [[nodiscard]] static vudizi::Ref<AssetLibrary> fromManifestText(std::string_view text,
                                                                    std::string_view manifestName,
                                                                    std::string_view defaultName,
                                                                    const std::filesystem::path& root);

    // Why a relative path or id is refused, or none when it is safe.
    [[nodiscard]] static std::optional<std::string> unsafePath(std::string_view path);

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] const std::filesystem::path& root() const { return _root; }

    void add(std::string id, Entry entry) { _entries[std::move(id)] = std::move(entry); }
    // SOUND and MUSIC ask for the same files; no type means any.
    [[nodiscard]] bool exists(std::string_view id, std::optional<AssetType> type = {}) const;
    // The file of an id; throws vudizi::Error when the file, its links followed, lies outside
    // the root.
    [[nodiscard]] std::optional<std::filesystem::path> getPath(std::string_view id) const;
    [[nodiscard]] std::optional<AssetType> getType(std::string_view id) const;
    [[nodiscard]] std::vector<std::string> list(std::optional<AssetType> type = {}) const;

private:
    std::string _name;
    std::filesystem::path _root;
    std::map<std::string, Entry, std::less<>> _entries;
};

} // namespace platform
