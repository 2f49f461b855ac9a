/*
 * Serves asset requests from the mod index first and from a fallback library second. The getters
 * ask the index whether it holds the id, read that file under a size cap and decode it, while the
 * loaders hand the file's path to the platform's asynchronous loader. Text from getText takes one
 * more step, the merge and append pass. The index pointer, the fallback and its flag are shared by
 * the methods, which test them before use, so destroy() clears them together.
 */
#include "modloader/backends/WindowKitModLibrary.h"

#include "modloader/backends/ModlayerAssetLibrary.h"
#include "modloader/backends/WindowKitBackend.h"
#include "platform/display/Assets.h"
#include "platform/display/AsyncLoader.h"
#include "platform/display/FileReader.h"

#include <unordered_set>

namespace modlayer::backends {

using platform::AssetType;
using platform::FileReader;

// The base class is built before the members, so its root is read through the backend and not
// through this class's fallback. hasFallback is computed from the member fallback, which works
// because the header declares fallback before it. A null backend leaves no index and no fallback.
WindowKitModLibrary::WindowKitModLibrary(WindowKitBackend* backend)
    : platform::AssetLibrary("default", backend && backend->fallback ? backend->fallback->root()
                                                                     : platform::Assets::root()),
      b(backend), p(backend ? backend->modlayerLibrary : nullptr),
      fallback(backend ? backend->fallback : nullptr), hasFallback(bool(fallback)) {}

void WindowKitModLibrary::destroy() {
    b = nullptr;
    p = nullptr;
    fallback = nullptr;
    // Has to change along with fallback: the other methods test this flag alone before they
    // dereference the pointer.
    hasFallback = false;
}

ModlayerAssetType WindowKitModLibrary::kitToModlayer(std::optional<AssetType> type) {
    // A request without a type becomes UNKNOWN, which exists() passes on to the index check.
    if (!type) return ModlayerAssetType::UNKNOWN;
    switch (*type) {
    case AssetType::BINARY: return ModlayerAssetType::BYTES;
    case AssetType::FONT: return ModlayerAssetType::FONT;
    case AssetType::IMAGE: return ModlayerAssetType::IMAGE;
    case AssetType::MUSIC: return ModlayerAssetType::AUDIO_MUSIC;
    case AssetType::SOUND: return ModlayerAssetType::AUDIO_SOUND;
    case AssetType::TEXT: return ModlayerAssetType::TEXT;
    }
    return ModlayerAssetType::UNKNOWN;
}

// Not an exact inverse of kitToModlayer: AUDIO_GENERIC and AUDIO_SOUND both become SOUND, and a
// kind without a case of its own becomes BINARY.
AssetType WindowKitModLibrary::modlayerToKit(ModlayerAssetType type) {
    switch (type) {
    case ModlayerAssetType::AUDIO_GENERIC:
    case ModlayerAssetType::AUDIO_SOUND: return AssetType::SOUND;
    case ModlayerAssetType::AUDIO_MUSIC: return AssetType::MUSIC;
    case ModlayerAssetType::FONT: return AssetType::FONT;
    case ModlayerAssetType::IMAGE: return AssetType::IMAGE;
    case ModlayerAssetType::TEXT: return AssetType::TEXT;
    default: return AssetType::BINARY;
    }
}

// The untyped check. It is also the null guard for p: modBytes and modFile dereference p without a
// test, so callers go through here first.
bool WindowKitModLibrary::inMods(std::string_view id) const { return p && p->check(std::string(id)); }

std::optional<std::vector<uint8_t>> WindowKitModLibrary::modBytes(std::string_view id,
                                                                  std::size_t limit) const {
    const std::string file = p->file(std::string(id));
    // An empty path means the index has no file to give, so nothing is read.
    if (file.empty()) return std::nullopt;
    return readFile(file, limit, id);
}

bool WindowKitModLibrary::exists(std::string_view id, std::optional<AssetType> type) const {
    if (p && p->check(std::string(id), kitToModlayer(type))) return true;
    return hasFallback && fallback->exists(id, type);
}

WindowKitModLibrary::Asset WindowKitModLibrary::getAsset(std::string_view id, AssetType type) {
    // Text is taken through getText whatever the typed check would say, so that it passes the
    // merge and append step.
    if (type == AssetType::TEXT) {
        auto text = getText(id);
        return text ? Asset(std::move(*text)) : Asset();
    }
    // The fallback answers when the mods don't hold the id under this type. When they do, or when
    // there is no fallback, the request goes to the base class.
    if (!(p && p->check(std::string(id), kitToModlayer(type))) && hasFallback)
        return fallback->getAsset(id, type);
    return platform::AssetLibrary::getAsset(id, type);
}

std::optional<std::vector<uint8_t>> WindowKitModLibrary::getBytes(std::string_view id) {
    if (inMods(id)) {
        // The cap follows the kind recorded in the index: an id listed as IMAGE is read under the
        // image cap, one without a recorded kind under the BINARY cap.
        const auto kind = p->getType(std::string(id));
        return modBytes(id, FileReader::limitFor(kind ? modlayerToKit(*kind) : AssetType::BINARY));
    }
    return hasFallback ? fallback->getBytes(id) : std::nullopt;
}

vudizi::Ref<platform::Sound> WindowKitModLibrary::getAudioBuffer(std::string_view id) {
    // Once the mods hold the id the answer is theirs, even if the read yields nothing: the
    // fallback is not tried. getFont and getImage follow the same rule.
    if (inMods(id)) return decodeSound(modBytes(id, FileReader::SOUND_LIMIT), id);
    return hasFallback ? fallback->getAudioBuffer(id) : nullptr;
}

vudizi::Ref<platform::Font> WindowKitModLibrary::getFont(std::string_view id) {
    if (inMods(id)) return decodeFont(modBytes(id, FileReader::limitFor(AssetType::FONT)), id);
    return hasFallback ? fallback->getFont(id) : nullptr;
}

vudizi::Ref<platform::BitmapData> WindowKitModLibrary::getImage(std::string_view id) {
    if (inMods(id)) return decodeImage(modBytes(id, FileReader::IMAGE_LIMIT), id);
    return hasFallback ? fallback->getImage(id) : nullptr;
}

std::optional<std::filesystem::path> WindowKitModLibrary::getPath(std::string_view id) const {
    if (inMods(id)) return std::filesystem::path(p->file(std::string(id)));
    return hasFallback ? fallback->getPath(id) : std::nullopt;
}

std::optional<std::string> WindowKitModLibrary::getText(std::string_view id) {
    std::optional<std::string> text;
    if (inMods(id)) {
        // A failed read leaves text empty, and the fallback stays out of it because its branch
        // belongs to the inMods test.
        if (auto bytes = modBytes(id, FileReader::TEXT_LIMIT))
            text = std::string(bytes->begin(), bytes->end());
    } else if (hasFallback) {
        text = fallback->getText(id);
    }
    // Depends on p and not on inMods, so a fallback text is patched as well. Without a text there
    // is nothing to patch, and a merge file alone does not create one.
    if (text && p) text = p->mergeAndAppendText(std::string(id), *text);
    return text;
}

std::string WindowKitModLibrary::modFile(std::string_view id) const { return p->file(std::string(id)); }

vudizi::Ref<platform::Future<vudizi::Ref<platform::Sound>>>
WindowKitModLibrary::loadAudioBuffer(std::string_view id) {
    if (inMods(id)) return platform::AsyncLoader::loadAudioBuffer(modFile(id));
    // The empty path stands for "no file", so the caller still receives a future and not a null
    // reference.
    return hasFallback ? fallback->loadAudioBuffer(id) : platform::AsyncLoader::loadAudioBuffer({});
}

vudizi::Ref<platform::Future<std::vector<uint8_t>>> WindowKitModLibrary::loadBytes(std::string_view id) {
    if (inMods(id)) {
        // Same choice of cap as in getBytes, so that both ways of reading an id allow the same
        // size.
        const auto kind = p->getType(std::string(id));
        return platform::AsyncLoader::loadBytes(
            modFile(id), FileReader::limitFor(kind ? modlayerToKit(*kind) : AssetType::BINARY));
    }
    return hasFallback ? fallback->loadBytes(id) : platform::AsyncLoader::loadBytes({});
}

vudizi::Ref<platform::Future<vudizi::Ref<platform::Font>>>
WindowKitModLibrary::loadFont(std::string_view id) {
    if (inMods(id)) return platform::AsyncLoader::loadFont(modFile(id));
    return hasFallback ? fallback->loadFont(id) : platform::AsyncLoader::loadFont({});
}

vudizi::Ref<platform::Future<vudizi::Ref<platform::BitmapData>>>
WindowKitModLibrary::loadImage(std::string_view id) {
    if (inMods(id)) return platform::AsyncLoader::loadImage(modFile(id));
    return hasFallback ? fallback->loadImage(id) : platform::AsyncLoader::loadImage({});
}

vudizi::Ref<platform::Future<std::string>> WindowKitModLibrary::loadText(std::string_view id) {
    if (inMods(id)) return platform::AsyncLoader::loadText(modFile(id));
    return hasFallback ? fallback->loadText(id) : platform::AsyncLoader::loadText({});
}

bool WindowKitModLibrary::isLocal(std::string_view id, std::optional<AssetType> type) const {
    // The type is ignored for an id the mods hold; it matters only to the fallback.
    if (inMods(id)) return true;
    return hasFallback && fallback->isLocal(id, type);
}

std::vector<std::string> WindowKitModLibrary::list(std::optional<AssetType> type) const {
    const std::vector<std::string> base = hasFallback ? fallback->list(type) : std::vector<std::string>();
    std::vector<std::string> out;
    std::unordered_set<std::string> listed;
    if (p)
        for (const auto& [key, kind] : p->type) {
            // These entries are patches for other texts, not assets of their own, so they are not
            // listed.
            if (key.starts_with("_append") || key.starts_with("_merge")) continue;
            // exists() also asks the fallback, so a mod key stays in a typed list if either side
            // knows it under that type.
            if (!type || exists(key, type)) {
                out.push_back(key);
                listed.insert(key);
            }
        }
    // Without a fallback, base is empty and the loop body, which dereferences fallback, does not
    // run. The set compares whole ids: images/x.png from a mod hides the same id here, but not
    // assets/images/x.png.
    for (const std::string& id : base)
        if (!listed.contains(id) && (!type || fallback->exists(id, type))) {
            out.push_back(id);
            listed.insert(id);
        }
    return out;
}

} // namespace modlayer::backends
