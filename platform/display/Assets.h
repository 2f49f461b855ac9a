#pragma once

#include "kit/Ref.h"
#include "platform/display/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Font.h"
#include "platform/display/Sound.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The asset registry. An id is "path" (the "default" library) or "library:path", where path is
// relative to the asset root ("assets/images/x.png", "songs:assets/songs/x/Inst.ogg"). Ids
// never reach outside the root: an id that is absolute, holds "..", a drive letter, a backslash
// or NUL is refused (exists() says false, the getters throw vudizi::Error). Missing assets give
// none. Listeners of "change" hear every library registered, loaded or removed.
class Assets {
public:
    // The bitmaps getBitmapData keeps when asked to cache.
    struct Cache {
        bool enabled = true;
        std::map<std::string, vudizi::Ref<BitmapData>, std::less<>> bitmapData;
        [[nodiscard]] bool hasBitmapData(std::string_view id) const { return bitmapData.contains(id); }
        void removeBitmapData(std::string_view id);
        void clear() { bitmapData.clear(); }
    };
    static Cache cache;

    // The folder ids are relative to; manifests are read from its "manifest" folder.
    static void setRoot(const std::filesystem::path& root);
    [[nodiscard]] static const std::filesystem::path& root();

    static void registerLibrary(const std::string& name, const vudizi::Ref<AssetLibrary>& library);
    static void unloadLibrary(std::string_view name);
    [[nodiscard]] static vudizi::Ref<AssetLibrary> getLibrary(std::string_view name);
    [[nodiscard]] static bool hasLibrary(std::string_view name) { return bool(getLibrary(name)); }
    // Reads root/manifest/<name>.json and registers the library (again, when it was there).
    // Throws vudizi::Error for a missing or malformed manifest or a bad name.
    static vudizi::Ref<AssetLibrary> loadLibrary(std::string_view name);

    [[nodiscard]] static bool exists(std::string_view id, std::optional<AssetType> type = {});
    [[nodiscard]] static std::optional<std::filesystem::path> getPath(std::string_view id);
    // Files are read whole up to a cap by kind (FileReader); one over it, or one that is not a
    // regular file, gives none and a trace.
    [[nodiscard]] static std::optional<std::vector<uint8_t>> getBytes(std::string_view id);
    [[nodiscard]] static std::optional<std::string> getText(std::string_view id);
    // Null when the image is missing or does not decode (the reason is traced).
    [[nodiscard]] static vudizi::Ref<BitmapData> getBitmapData(std::string_view id, bool useCache = true);
    [[nodiscard]] static vudizi::Ref<Font> getFont(std::string_view id, bool useCache = true);
    // A new decoded sound each time (callers keep their own); null when missing or undecodable.
    [[nodiscard]] static vudizi::Ref<Sound> getSound(std::string_view id);
    // Forgets the fonts getFont kept.
    static void clearFontCache();
    // Ids of every library, the default library's without a prefix.
    [[nodiscard]] static std::vector<std::string> list(std::optional<AssetType> type = {});

    // Resources carried inside the program under fixed names ("__ASSET__:bitmap_..."), which
    // the classes built on them read by name; null for an unknown name.
    static void registerEmbedded(const std::string& name, std::vector<uint8_t> bytes);
    [[nodiscard]] static const std::vector<uint8_t>* getEmbedded(std::string_view name);

    static void addEventListener(std::string_view type, const EventListener& listener);
    static void removeEventListener(std::string_view type, const EventListener& listener);

    // Drops every library, the caches and the listeners (tests, shutdown).
    static void reset();

private:
    struct Resolved {
        vudizi::Ref<AssetLibrary> library;
        std::string path;
    };
    // Throws for a refused id; a null library when it is not registered.
    [[nodiscard]] static Resolved resolve(std::string_view id);
    // A typed read: the library's exists, then isLocal, then getAsset of that type.
    [[nodiscard]] static AssetLibrary::Asset fetch(std::string_view id, AssetType type);
    static void changed();
};

} // namespace platform
