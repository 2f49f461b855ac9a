/*
 * Keeps the program's named asset libraries and answers reads by id across them. An id is split
 * into library and path by resolve, then fetch questions that library and returns a variant, from
 * which each getter takes the kind it wants. Bitmaps and fonts may be kept in caches keyed by the
 * id as asked, and a hit skips the library altogether. The libraries, fonts, embedded data and
 * listeners share one registry that lasts for the whole program. Set the root before loading
 * libraries, since each loaded library keeps its own copy of it.
 */
#include "platform/display/Assets.h"

#include "kit/Error.h"
#include "kit/Trace.h"

namespace platform {

namespace {

struct LibraryRegistry {
    std::filesystem::path root = ".";
    std::map<std::string, vudizi::Ref<AssetLibrary>, std::less<>> libraries;
    // Keyed by the id exactly as asked, so "x.ttf" and "default:x.ttf" are held apart.
    std::map<std::string, vudizi::Ref<Font>, std::less<>> fonts;
    std::map<std::string, std::vector<uint8_t>, std::less<>> embedded;
    vudizi::Ref<EventDispatcher> dispatcher;
};

LibraryRegistry& libraryRegistry() {
    // Built on first use, so a call from another file's static initialiser finds it ready.
    static LibraryRegistry r;
    return r;
}

// Made on demand, and made anew after reset() has dropped it.
EventDispatcher& dispatcher() {
    LibraryRegistry& r = libraryRegistry();
    if (!r.dispatcher) r.dispatcher = vudizi::make<EventDispatcher>();
    return *r.dispatcher;
}

// Letters, digits, '_' and '-' leave no room for a slash or dot, so the manifest path loadLibrary
// builds from the name stays in its folder.
bool validLibraryName(std::string_view name) {
    if (name.size() < 2) return false; // a single letter would read as a drive
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

} // namespace

Assets::Cache Assets::cache;

void Assets::Cache::removeBitmapData(std::string_view id) {
    // The transparent comparison finds the entry by view, and erasing by iterator then needs no
    // std::string key.
    const auto it = bitmapData.find(id);
    if (it != bitmapData.end()) bitmapData.erase(it);
}

void Assets::setRoot(const std::filesystem::path& root) { libraryRegistry().root = root; }
const std::filesystem::path& Assets::root() { return libraryRegistry().root; }

void Assets::registerLibrary(const std::string& name, const vudizi::Ref<AssetLibrary>& library) {
    // A null library is ignored: nothing is replaced and no event goes out.
    if (!library) return;
    libraryRegistry().libraries[name] = library;
    // Sent after the map is updated, so listeners that look the library up find the new one.
    changed();
}

void Assets::unloadLibrary(std::string_view name) {
    auto& libs = libraryRegistry().libraries;
    const auto it = libs.find(name);
    // An unknown name changes nothing, so listeners are not told.
    if (it == libs.end()) return;
    // Drops only the registry's reference; whoever else holds the library can go on using it.
    libs.erase(it);
    changed();
}

vudizi::Ref<AssetLibrary> Assets::getLibrary(std::string_view name) {
    const auto& libs = libraryRegistry().libraries;
    const auto it = libs.find(name);
    return it == libs.end() ? nullptr : it->second;
}

vudizi::Ref<AssetLibrary> Assets::loadLibrary(std::string_view name) {
    if (!validLibraryName(name) && name != "default")
        throw vudizi::Error("Refused the asset library name \"" + std::string(name) + "\"");
    const std::filesystem::path manifest =
        libraryRegistry().root / "manifest" / (std::string(name) + ".json");
    // A manifest that fails throws here, before registration, so a library already under that name
    // stays in place.
    auto library = AssetLibrary::fromManifest(manifest, libraryRegistry().root);
    registerLibrary(std::string(name), library);
    return library;
}

Assets::Resolved Assets::resolve(std::string_view id) {
    std::string_view libraryName = "default";
    std::string_view path = id;
    // Split at the first colon: "songs:assets/a.ogg" gives "songs" and "assets/a.ogg". A second
    // colon stays in the path and is refused below, and "C:/x" fails because "C" is too short a
    // library name.
    const std::size_t colon = id.find(':');
    if (colon != std::string_view::npos) {
        libraryName = id.substr(0, colon);
        path = id.substr(colon + 1);
        if (!validLibraryName(libraryName))
            throw vudizi::Error("Refused the asset id \"" + std::string(id) +
                                "\": it names no valid library");
    }
    // Runs before the library is looked up, so a refused path throws even when the library is not
    // registered.
    if (auto why = AssetLibrary::unsafePath(path))
        throw vudizi::Error("Refused the asset id \"" + std::string(id) + "\": " + *why);
    return {getLibrary(libraryName), std::string(path)};
}

bool Assets::exists(std::string_view id, std::optional<AssetType> type) {
    try {
        const Resolved r = resolve(id);
        return r.library && r.library->exists(r.path, type);
    } catch (const vudizi::Error&) {
        return false;
    }
}

std::optional<std::filesystem::path> Assets::getPath(std::string_view id) {
    const Resolved r = resolve(id);
    if (!r.library) return std::nullopt;
    return r.library->getPath(r.path);
}

AssetLibrary::Asset Assets::fetch(std::string_view id, AssetType type) {
    const Resolved r = resolve(id);
    // The order of the calls is a contract with libraries that override them: getAsset is asked
    // only after exists and isLocal both agree. The empty braces give monostate.
    if (!r.library || !r.library->exists(r.path, type) || !r.library->isLocal(r.path, type)) return {};
    return r.library->getAsset(r.path, type);
}

std::optional<std::vector<uint8_t>> Assets::getBytes(std::string_view id) {
    AssetLibrary::Asset asset = fetch(id, AssetType::BINARY);
    // An overriding library may return another kind than was asked for; get_if then finds nothing
    // and the answer is none.
    if (auto* bytes = std::get_if<std::vector<uint8_t>>(&asset)) return std::move(*bytes);
    return std::nullopt;
}

std::optional<std::string> Assets::getText(std::string_view id) {
    AssetLibrary::Asset asset = fetch(id, AssetType::TEXT);
    if (auto* text = std::get_if<std::string>(&asset)) return std::move(*text);
    return std::nullopt;
}

vudizi::Ref<BitmapData> Assets::getBitmapData(std::string_view id, bool useCache) {
    if (useCache && cache.enabled) {
        // A hit returns the same bitmap to each caller, so drawing into it shows for all of them.
        const auto it = cache.bitmapData.find(id);
        if (it != cache.bitmapData.end()) return it->second;
    }
    const AssetLibrary::Asset asset = fetch(id, AssetType::IMAGE);
    const auto* found = std::get_if<vudizi::Ref<BitmapData>>(&asset);
    // A failure is not cached, so the next call tries the library again.
    if (!found || !*found) return nullptr;
    if (useCache && cache.enabled) cache.bitmapData[std::string(id)] = *found;
    return *found;
}

vudizi::Ref<Font> Assets::getFont(std::string_view id, bool useCache) {
    auto& fonts = libraryRegistry().fonts;
    // Skips only the lookup when false; the font is still registered below, and the cached one is
    // left alone.
    if (useCache) {
        const auto it = fonts.find(id);
        if (it != fonts.end()) return it->second;
    }
    const AssetLibrary::Asset asset = fetch(id, AssetType::FONT);
    const auto* found = std::get_if<vudizi::Ref<Font>>(&asset);
    if (!found || !*found) return nullptr;
    // Text fields find a font by its name once it is registered.
    Font::registerFont(*found);
    if (useCache) fonts[std::string(id)] = *found;
    return *found;
}

vudizi::Ref<Sound> Assets::getSound(std::string_view id) {
    const AssetLibrary::Asset asset = fetch(id, AssetType::SOUND);
    const auto* found = std::get_if<vudizi::Ref<Sound>>(&asset);
    // The reference found may itself be null, which says the same to the caller as no sound.
    return found ? *found : nullptr;
}

void Assets::clearFontCache() { libraryRegistry().fonts.clear(); }

std::vector<std::string> Assets::list(std::optional<AssetType> type) {
    std::vector<std::string> out;
    // Goes library by library in name order, so "songs" turns "a.ogg" into "songs:a.ogg", an id
    // resolve can split again.
    for (const auto& [name, library] : libraryRegistry().libraries)
        for (std::string& id : library->list(type)) out.push_back(name == "default" ? id : name + ":" + id);
    return out;
}

void Assets::registerEmbedded(const std::string& name, std::vector<uint8_t> bytes) {
    libraryRegistry().embedded[name] = std::move(bytes);
}

const std::vector<uint8_t>* Assets::getEmbedded(std::string_view name) {
    const auto& embedded = libraryRegistry().embedded;
    const auto it = embedded.find(name);
    // The pointer survives the registration of other names, since map nodes do not move, but
    // registering the same name replaces the bytes behind it and reset() ends its life.
    return it == embedded.end() ? nullptr : &it->second;
}

void Assets::addEventListener(std::string_view type, const EventListener& listener) {
    dispatcher().addEventListener(type, listener);
}

void Assets::removeEventListener(std::string_view type, const EventListener& listener) {
    dispatcher().removeEventListener(type, listener);
}

void Assets::changed() {
    // The event does not say which library changed; a listener has to look for itself.
    Event event(Event::CHANGE);
    dispatcher().dispatchEvent(event);
}

void Assets::reset() {
    LibraryRegistry& r = libraryRegistry();
    r.libraries.clear();
    r.fonts.clear();
    r.embedded.clear();
    // Listeners go without a change event, so they do not hear of the libraries being dropped.
    r.dispatcher = nullptr;
    r.root = ".";
    cache.clear();
    cache.enabled = true;
}

} // namespace platform
