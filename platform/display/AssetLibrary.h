#pragma once

#include "kit/Ref.h"
#include "platform/display/AssetType.h"
#include "platform/display/AsyncLoader.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Font.h"
#include "platform/display/Sound.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// The assets of one library: ids (paths relative to the asset root, such as
// "assets/shared/images/x.png") mapped to files under that root. A library comes from a
// manifest file:
//   {"name": "shared", "rootPath": "assets/shared"}  every file under that folder, or
//   {"name": "shared", "assets": [{"path": "assets/shared/a.png", "type": "IMAGE"}, ...]}
// ("id" may name an asset apart from its path; "type" defaults from the extension). Ids and
// paths that are absolute, hold "..", a drive letter, a backslash or NUL are refused.
// Assets asks a library through the virtual operations below, so a library registered in place
// of another (the mod loader's) can answer from elsewhere: a typed read asks exists, then
// isLocal, then getAsset with that type. Every file is read whole through FileReader, with the
// cap of its kind.
class AssetLibrary : public vudizi::RefCounted {
public:
    struct Entry {
        std::string path;
        AssetType type;
    };

    // What getAsset makes for a type: bytes (BINARY), text, a bitmap, a font or a sound;
    // monostate when there is none.
    using Asset = std::variant<std::monostate, std::vector<uint8_t>, std::string, vudizi::Ref<BitmapData>,
                               vudizi::Ref<Font>, vudizi::Ref<Sound>>;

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
    [[nodiscard]] virtual bool exists(std::string_view id, std::optional<AssetType> type = {}) const;
    // The dispatch by type to the getters below.
    [[nodiscard]] virtual Asset getAsset(std::string_view id, AssetType type);
    [[nodiscard]] virtual vudizi::Ref<Sound> getAudioBuffer(std::string_view id);
    [[nodiscard]] virtual std::optional<std::vector<uint8_t>> getBytes(std::string_view id);
    [[nodiscard]] virtual vudizi::Ref<Font> getFont(std::string_view id);
    // Null when the image is missing or does not decode (the reason is traced).
    [[nodiscard]] virtual vudizi::Ref<BitmapData> getImage(std::string_view id);
    // The file of an id; throws vudizi::Error when the file, its links followed, lies outside
    // the root.
    [[nodiscard]] virtual std::optional<std::filesystem::path> getPath(std::string_view id) const;
    [[nodiscard]] virtual std::optional<std::string> getText(std::string_view id);
    // Whether the asset can be had at once; every file of a folder can.
    [[nodiscard]] virtual bool isLocal(std::string_view id, std::optional<AssetType> type = {}) const;
    [[nodiscard]] virtual std::vector<std::string> list(std::optional<AssetType> type = {}) const;
    // The same reads through AsyncLoader, finishing on a later frame; an id the library does not
    // hold loads no file and ends in the future's error.
    [[nodiscard]] virtual vudizi::Ref<Future<vudizi::Ref<Sound>>> loadAudioBuffer(std::string_view id);
    [[nodiscard]] virtual vudizi::Ref<Future<std::vector<uint8_t>>> loadBytes(std::string_view id);
    [[nodiscard]] virtual vudizi::Ref<Future<vudizi::Ref<Font>>> loadFont(std::string_view id);
    [[nodiscard]] virtual vudizi::Ref<Future<vudizi::Ref<BitmapData>>> loadImage(std::string_view id);
    [[nodiscard]] virtual vudizi::Ref<Future<std::string>> loadText(std::string_view id);
    [[nodiscard]] std::optional<AssetType> getType(std::string_view id) const;

    // The whole file at path, refused over limit; none, with the reason traced for anything but
    // a missing file, when it cannot be read. `id` names it in the trace.
    [[nodiscard]] static std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path,
                                                                      std::size_t limit, std::string_view id);
    [[nodiscard]] static vudizi::Ref<BitmapData> decodeImage(const std::optional<std::vector<uint8_t>>& bytes,
                                                             std::string_view id);
    [[nodiscard]] static vudizi::Ref<Font> decodeFont(const std::optional<std::vector<uint8_t>>& bytes,
                                                      std::string_view id);
    [[nodiscard]] static vudizi::Ref<Sound> decodeSound(const std::optional<std::vector<uint8_t>>& bytes,
                                                        std::string_view id);

private:
    // The file an asynchronous load reads: none for an unknown id or one whose file lies outside
    // the root (the reason is traced).
    [[nodiscard]] std::filesystem::path loadPath(std::string_view id) const;
    [[nodiscard]] std::optional<std::vector<uint8_t>> readEntry(std::string_view id,
                                                                std::optional<std::size_t> limit) const;

    std::string _name;
    std::filesystem::path _root;
    std::map<std::string, Entry, std::less<>> _entries;
};

} // namespace platform
