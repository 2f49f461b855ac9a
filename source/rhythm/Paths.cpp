#include "source/rhythm/Paths.h"

#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/AsciiCase.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/Assets.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <span>

namespace game {

using platform::AssetType;

const std::string Paths::SOUND_EXT = "ogg";
std::optional<std::string> Paths::currentLevel;

namespace {

std::string joined(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out.append(a).append(b).append(c);
    return out;
}

// The pieces as one string, sized once.
std::string spelled(std::span<const std::string_view> pieces) {
    std::size_t length = 0;
    for (const std::string_view piece : pieces) length += piece.size();
    std::string out(length, '\0');
    char* at = out.data();
    for (const std::string_view piece : pieces) at = std::copy(piece.begin(), piece.end(), at);
    return out;
}

// The two forms an id takes, as the pieces that spell it: in a library ("lib:assets/lib/" + file)
// and in the preloaded assets.
std::array<std::string_view, 7> libraryId(std::string_view library, std::string_view dir,
                                          std::string_view key = {}, std::string_view ext = {}) {
    return {library, ":assets/", library, "/", dir, key, ext};
}

std::array<std::string_view, 4> preloadId(std::string_view dir, std::string_view key = {},
                                          std::string_view ext = {}) {
    return {"assets/", dir, key, ext};
}

// Whether ids of `library` take the library form; the preloaded assets go by two names.
bool namesLibrary(const Paths::Library& library) {
    return library && *library != "preload" && *library != "default";
}

// What `use` makes of the pieces that spell the id of dir + key + ext in the form it takes without
// a registry query.
template <class Use>
auto withIdPieces(std::string_view dir, std::string_view key, std::string_view ext,
                  const Paths::Library& library, Use use) {
    return namesLibrary(library) ? use(libraryId(*library, dir, key, ext)) : use(preloadId(dir, key, ext));
}

// The id `getPath` gives for dir + key + ext, spelled in one pass wherever the answer needs no
// registry query, rather than as a file name first and an id made from it.
std::string idOf(std::string_view dir, std::string_view key, std::string_view ext, AssetType kind,
                 Paths::Library library) {
    if (!library && Paths::currentLevel) return Paths::getPath(joined(dir, key, ext), kind, library);
    return withIdPieces(dir, key, ext, library, spelled);
}

using AtlasReader = vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames> (*)(
    const vudizi::graphics::VzGraphicAsset&, std::optional<std::string_view>);

// A sheet whose ids follow from the key, the extension and the library alone (no level to ask
// the registry about) is looked for in the graphics cache first, under its image's id given in
// pieces: every note's sprite asks for its sheet so, and finds it there without an id written.
// What the reader would do on that path is done here: the cached graphic's frames, if it has any.
vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames> readAtlas(std::string_view key, std::string_view ext,
                                                               Paths::Library library, AtlasReader reader) {
    using vudizi::graphics::frames::VzAtlasFrames;
    const bool asksTheRegistry = !library && Paths::currentLevel;
    if (!asksTheRegistry && vudizi::VzG::bitmap) {
        const auto cachedFrames = [](std::span<const std::string_view> image) -> vudizi::Ref<VzAtlasFrames> {
            const vudizi::Ref<vudizi::graphics::VzGraphic> graphic = vudizi::VzG::bitmap->getJoined(image);
            return graphic ? VzAtlasFrames::findFrame(graphic) : nullptr;
        };
        if (vudizi::Ref<VzAtlasFrames> frames = withIdPieces("images/", key, ".png", library, cachedFrames))
            return frames;
    }
    const std::string description = idOf("images/", key, ext, AssetType::TEXT, library);
    const std::string imageId = idOf("images/", key, ".png", AssetType::IMAGE, library);
    const vudizi::graphics::VzGraphicAsset image(imageId);
    if (!platform::Assets::exists(description)) {
        // The reader would take the id itself for the description's text and throw: a mod short
        // of one description would end the game. The frames the cache may hold still serve.
        vudizi::Ref<VzAtlasFrames> cached = reader(image, std::nullopt);
        if (!cached && platform::Assets::exists(imageId))
            vudizi::trace(description + " is missing: the sheet is drawn without frames");
        return cached;
    }
    // One bad number or a frame off its sheet refuses the whole description, before any frame is
    // made; a mod's sheet so refused is drawn without frames, as one short of its description is.
    try {
        return reader(image, description);
    } catch (const vudizi::Error& error) {
        vudizi::trace(std::string(error.what()) + ": the sheet is drawn without frames");
        return nullptr;
    }
}

} // namespace

void Paths::staticInit() { currentLevel.reset(); }

void Paths::setCurrentLevel(std::string_view name) { currentLevel = vudizi::asciiLower(name); }

std::string Paths::getPath(std::string_view file, AssetType kind, Library library) {
    if (library) return getLibraryPath(file, library);
    if (currentLevel) {
        std::string id = getLibraryPathForce(file, *currentLevel);
        if (platform::Assets::exists(id, kind)) return id;
        id = getLibraryPathForce(file, "shared");
        if (platform::Assets::exists(id, kind)) return id;
    }
    return getPreloadPath(file);
}

std::string Paths::getLibraryPath(std::string_view file, Library library) {
    if (!namesLibrary(library)) return getPreloadPath(file);
    return getLibraryPathForce(file, *library);
}

std::string Paths::getLibraryPathForce(std::string_view file, std::string_view library) {
    return spelled(libraryId(library, file));
}

std::string Paths::getPreloadPath(std::string_view file) { return spelled(preloadId(file)); }

std::string Paths::file(std::string_view file, AssetType kind, Library library) {
    return getPath(file, kind, library);
}

std::string Paths::lua(std::string_view key, Library library) {
    return idOf("data/", key, ".lua", AssetType::TEXT, library);
}

std::string Paths::luaImage(std::string_view key, Library library) {
    return idOf("data/", key, ".png", AssetType::IMAGE, library);
}

std::string Paths::txt(std::string_view key, Library library) {
    return idOf("data/", key, ".txt", AssetType::TEXT, library);
}

std::string Paths::xml(std::string_view key, Library library) {
    return idOf("data/", key, ".xml", AssetType::TEXT, library);
}

std::string Paths::json(std::string_view key, Library library) {
    return idOf("data/", key, ".json", AssetType::TEXT, library);
}

std::string Paths::sound(std::string_view key, Library library) {
    return idOf("sounds/", key, "." + SOUND_EXT, AssetType::SOUND, library);
}

std::string Paths::soundRandom(std::string_view key, int32_t min, int32_t max, Library library) {
    const int32_t n = vudizi::VzG::random->int_(min, max);
    return sound(joined(key, vudizi::num::toText(n)), library);
}

std::string Paths::music(std::string_view key, Library library) {
    return idOf("music/", key, "." + SOUND_EXT, AssetType::MUSIC, library);
}

std::string Paths::voices(std::string_view song) {
    return joined("songs:assets/songs/", songKey(song), "/Voices." + SOUND_EXT);
}

std::string Paths::inst(std::string_view song) {
    return joined("songs:assets/songs/", songKey(song), "/Inst." + SOUND_EXT);
}

std::string Paths::image(std::string_view key, Library library) {
    return idOf("images/", key, ".png", AssetType::IMAGE, library);
}

std::string Paths::font(std::string_view key) { return joined("assets/fonts/", key); }

vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames> Paths::getSparrowAtlas(std::string_view key,
                                                                            Library library) {
    return readAtlas(key, ".xml", library, &vudizi::graphics::frames::VzAtlasFrames::fromSparrow);
}

vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames> Paths::getPackerAtlas(std::string_view key,
                                                                           Library library) {
    return readAtlas(key, ".txt", library, &vudizi::graphics::frames::VzAtlasFrames::fromSpriteSheetPacker);
}

std::string Paths::songKey(std::string_view song) {
    std::string key(song);
    std::replace(key.begin(), key.end(), ' ', '-');
    key = vudizi::asciiLower(key);
    if (key == "sire-fray") return "sirefray";
    if (key == "wharfton-nice") return "wharfton";
    return key;
}

bool Paths::isSafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

} // namespace game
