#include "source/rhythm/Paths.h"

#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "kit/AsciiCase.h"
#include "kit/Numbers.h"
#include "platform/display/Assets.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <variant>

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

// Writes the pieces into `out` as one string, sized once.
void writeJoined(std::string& out, std::initializer_list<std::string_view> pieces) {
    std::size_t length = 0;
    for (const std::string_view piece : pieces) length += piece.size();
    out.resize(length);
    char* at = out.data();
    for (const std::string_view piece : pieces) at = std::copy(piece.begin(), piece.end(), at);
}

// The two forms an id takes: in a library ("lib:assets/lib/" + file) and in the preloaded assets.
void writeLibraryId(std::string& out, std::string_view library, std::string_view dir,
                    std::string_view key = {}, std::string_view ext = {}) {
    writeJoined(out, {library, ":assets/", library, "/", dir, key, ext});
}

void writePreloadId(std::string& out, std::string_view dir, std::string_view key = {},
                    std::string_view ext = {}) {
    writeJoined(out, {"assets/", dir, key, ext});
}

// Whether ids of `library` take the library form; the preloaded assets go by two names.
bool namesLibrary(const Paths::Library& library) {
    return library && *library != "preload" && *library != "default";
}

// The id `getPath` gives for dir + key + ext, written into `out` as one string wherever the answer
// needs no registry query: the sprite of every note asks for its sheet, and the pieces joined
// first would be two more strings made and dropped each time.
void writeId(std::string& out, std::string_view dir, std::string_view key, std::string_view ext,
             AssetType kind, Paths::Library library) {
    if (!library && Paths::currentLevel) {
        out = Paths::getPath(joined(dir, key, ext), kind, library);
    } else if (namesLibrary(library)) {
        writeLibraryId(out, *library, dir, key, ext);
    } else {
        writePreloadId(out, dir, key, ext);
    }
}

std::string idOf(std::string_view dir, std::string_view key, std::string_view ext, AssetType kind,
                 Paths::Library library) {
    std::string out;
    writeId(out, dir, key, ext, kind, library);
    return out;
}

using AtlasReader = vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames> (*)(
    const vudizi::graphics::VzGraphicAsset&, std::optional<std::string_view>);

// The two ids of a sheet are written into buffers kept from one call to the next, so a lookup
// that finds the sheet's frames cached allocates nothing. The reader keeps neither id past the
// call; a lookup started while one is under way (from whatever the reader runs) writes its own.
// Ids that follow from the key, the extension and the library alone (no level to ask the
// registry about) are left as they are when asked for again with the same three: every note's
// sprite asks for its sheet so.
vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames> readAtlas(std::string_view key, std::string_view ext,
                                                               Paths::Library library, AtlasReader reader) {
    struct Buffers {
        vudizi::graphics::VzGraphicAsset image{std::string()};
        std::string description;
        // What the two ids were written from, when `written` holds.
        std::string key;
        std::string ext;
        std::optional<std::string> library;
        bool written = false;
        bool busy = false;

        [[nodiscard]] bool holds(std::string_view key_, std::string_view ext_,
                                 Paths::Library library_) const {
            return written && key == key_ && ext == ext_ && library.has_value() == library_.has_value() &&
                   (!library || *library == *library_);
        }
    };
    static thread_local Buffers kept;
    std::optional<Buffers> own;
    Buffers& ids = kept.busy ? own.emplace() : kept;
    struct Hold {
        Buffers& ids;
        explicit Hold(Buffers& held) : ids(held) { ids.busy = true; }
        ~Hold() { ids.busy = false; }
    } hold(ids);
    const bool asksTheRegistry = !library && Paths::currentLevel;
    if (asksTheRegistry || !ids.holds(key, ext, library)) {
        ids.written = false;
        writeId(ids.description, "images/", key, ext, AssetType::TEXT, library);
        writeId(std::get<std::string>(ids.image.value), "images/", key, ".png", AssetType::IMAGE, library);
        if (!asksTheRegistry) {
            ids.key.assign(key);
            ids.ext.assign(ext);
            if (library)
                ids.library.emplace(*library);
            else
                ids.library.reset();
            ids.written = true;
        }
    }
    return reader(ids.image, ids.description);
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
    std::string out;
    writeLibraryId(out, library, file);
    return out;
}

std::string Paths::getPreloadPath(std::string_view file) {
    std::string out;
    writePreloadId(out, file);
    return out;
}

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
