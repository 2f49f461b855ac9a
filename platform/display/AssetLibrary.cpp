/*
 * Maps asset ids to files under one root and turns those files into bytes, text, bitmaps, fonts or
 * sounds. The table of entries is filled first, from a folder walk or a JSON manifest, and lookups
 * then go by that table. A direct read takes an id through getPath to a capped file read and on to
 * a decoder; an asynchronous one shares the path step and leaves the rest to AsyncLoader. The root
 * is guarded twice: unsafePath judges the text of ids and paths as the table is built, and getPath
 * judges where links on disk lead.
 */
#include "platform/display/AssetLibrary.h"

#include "kit/DynamicJson.h"
#include "kit/Error.h"
#include "kit/Trace.h"
#include "platform/display/FileReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace platform {

namespace {
// Serves both the file read and the text check, so a manifest handed over as text meets the same
// limit as a file.
constexpr std::size_t kMaxManifestBytes = FileReader::TEXT_LIMIT;

// Whether `path`, its links followed, lies under `root` (already followed).
bool isUnder(const std::filesystem::path& path, const std::filesystem::path& root) {
    std::error_code ec;
    // weakly_canonical resolves the part that exists and tidies the rest as text, so a missing
    // file can still be placed.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    // Whole parts are compared, not a string prefix: under root /data/assets, /data/assets/x
    // passes while /data/assets2/x fails at its last folder.
    auto r = root.begin(), p = resolved.begin();
    for (; r != root.end(); ++r, ++p) {
        // A trailing separator of the root shows as an empty last part.
        if (r->empty() && std::next(r) == root.end()) break;
        // A path shorter than the root, such as /data against /data/assets, runs out here; the end
        // test must come before *p is read.
        if (p == resolved.end() || *p != *r) return false;
    }
    return true;
}

// MUSIC asked of an .ogg entry, which assetTypeOfPath marks SOUND, still matches. Other types
// match only themselves.
bool sameKind(AssetType a, AssetType b) {
    auto audio = [](AssetType t) { return t == AssetType::SOUND || t == AssetType::MUSIC; };
    return a == b || (audio(a) && audio(b));
}
} // namespace

// Judges the text alone and never touches the disk. The first rule broken gives the reason, worded
// so that callers can append it to their own message.
std::optional<std::string> AssetLibrary::unsafePath(std::string_view path) {
    if (path.empty()) return "it is empty";
    if (path.find('\0') != std::string_view::npos) return "it holds a NUL character";
    if (path.find('\\') != std::string_view::npos) return "it holds a backslash";
    if (path.front() == '/') return "it is an absolute path";
    // Comes before the general colon rule so that "C:x" gets the more exact reason, while "ab:c"
    // falls to the next check. The cast is needed because isalpha is undefined for a negative
    // char.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return "it starts with a drive letter";
    if (path.find(':') != std::string_view::npos) return "it holds a colon";
    std::size_t start = 0;
    // Parts are compared whole, so "a/../b" is refused and "a..b/c" passes. For "a/", start
    // reaches 2, the size, where substr still gives an empty part; then start is 3 and the loop
    // ends.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return "it leaves the asset folder";
        start = end + 1;
    }
    return std::nullopt;
}

vudizi::Ref<AssetLibrary> AssetLibrary::fromFolder(std::string name, const std::filesystem::path& root,
                                                   std::string_view folder) {
    if (auto why = unsafePath(folder))
        throw vudizi::Error("Refused the asset folder \"" + std::string(folder) + "\": " + *why);
    auto library = vudizi::make<AssetLibrary>(std::move(name), root);
    const std::filesystem::path base = root / std::filesystem::path(std::string(folder));
    std::error_code ec;
    // A folder that is missing or cannot be examined gives an empty library, not an error.
    if (!std::filesystem::is_directory(base, ec)) return library;
    // Symbolic links are not followed, so a link inside the folder cannot point outside it.
    for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // is_regular_file follows links, so the second test is the one that drops a link to a
        // file.
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        // The id is relative to the root, not the folder: images/x.png in "assets/shared" becomes
        // "assets/shared/images/x.png". generic_string gives forward slashes on Windows too, which
        // unsafePath needs.
        const std::string id = std::filesystem::relative(it->path(), root, ec).generic_string();
        // relative() resolves links on both sides, so if the folder itself is a link out of the
        // root, the id starts with ".." and is dropped here. Names unsafePath refuses, such as one
        // with a colon, are passed over silently.
        if (ec || unsafePath(id)) continue;
        library->add(id, {id, assetTypeOfPath(id)});
    }
    return library;
}

vudizi::Ref<AssetLibrary> AssetLibrary::fromManifest(const std::filesystem::path& manifest,
                                                     const std::filesystem::path& root) {
    const std::string where = "the asset manifest \"" + manifest.generic_string() + "\"";
    const FileReader::Result file = FileReader::read(manifest, kMaxManifestBytes);
    if (file.status == FileReader::Status::TOO_LARGE)
        throw vudizi::Error("Cannot read " + where + ": the file is too large");
    if (!file.read()) throw vudizi::Error("Cannot read " + where + ": it " + file.why(kMaxManifestBytes));
    // The view points into file.bytes, so file must stay alive until fromManifestText returns. The
    // stem is the fallback name: "shared" for shared.json.
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    return fromManifestText(text, manifest.generic_string(), manifest.stem().string(), root);
}

vudizi::Ref<AssetLibrary> AssetLibrary::fromManifestText(std::string_view text, std::string_view manifestName,
                                                         std::string_view defaultName,
                                                         const std::filesystem::path& root) {
    const std::string where = "the asset manifest \"" + std::string(manifestName) + "\"";
    if (text.size() > kMaxManifestBytes)
        throw vudizi::Error("Cannot read " + where + ": the file is too large");
    // Measured on the raw text, so deep nesting is turned away before a tree is built for it; 32
    // passes, 33 does not.
    if (vudizi::json::nesting(text) > 32)
        throw vudizi::Error("Cannot read " + where + ": it is nested too deeply");
    // With exceptions off, malformed text comes back as a discarded value, which the next test
    // turns into a vudizi::Error.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw vudizi::Error("Cannot read " + where + ": not a JSON object");
    const auto nameIt = json.find("name");
    const std::string name =
        nameIt != json.end() && nameIt->is_string() ? nameIt->get<std::string>() : std::string(defaultName);
    const auto assets = json.find("assets");
    // "assets" wins when both keys are present; "rootPath" is looked at only without it.
    if (assets == json.end()) {
        const auto folder = json.find("rootPath");
        if (folder == json.end() || !folder->is_string())
            throw vudizi::Error("Cannot read " + where + ": it names neither \"assets\" nor \"rootPath\"");
        // fromFolder knows nothing of the manifest, so its error is caught and thrown again with
        // the manifest named.
        try {
            return fromFolder(name, root, folder->get<std::string>());
        } catch (const vudizi::Error& e) {
            throw vudizi::Error("Cannot read " + where + ": " + e.what());
        }
    }
    if (!assets->is_array()) throw vudizi::Error("Cannot read " + where + ": \"assets\" is not a list");
    auto library = vudizi::make<AssetLibrary>(name, root);
    for (const auto& entry : *assets) {
        // The order matters: operator[] on a const object requires the key to exist. One bad entry
        // fails the whole manifest.
        if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string())
            throw vudizi::Error("Cannot read " + where + ": an asset has no \"path\"");
        const std::string path = entry["path"].get<std::string>();
        const std::string id =
            entry.contains("id") && entry["id"].is_string() ? entry["id"].get<std::string>() : path;
        // The id must meet the path rules too, because Assets::resolve applies them to the ids it
        // is asked for and could not reach such an entry.
        for (const std::string* p : {&path, &id})
            if (auto why = unsafePath(*p))
                throw vudizi::Error("Cannot read " + where + ": refused \"" + *p + "\": " + *why);
        AssetType type = assetTypeOfPath(path);
        // An unknown type name leaves the extension's choice: "a.png" with "TEXT" becomes TEXT,
        // with "PICTURE" it stays IMAGE.
        if (entry.contains("type") && entry["type"].is_string())
            type = assetTypeFromName(entry["type"].get<std::string>()).value_or(type);
        // A repeated id replaces the earlier entry, so the last one in the list counts.
        library->add(id, {path, type});
    }
    return library;
}

bool AssetLibrary::exists(std::string_view id, std::optional<AssetType> type) const {
    const auto it = _entries.find(id);
    if (it == _entries.end()) return false;
    // Any entry can be had as BINARY, and TEXT also accepts a BINARY entry, the type unknown
    // extensions get. It does not work the other way: IMAGE asked of a BINARY entry is false.
    return !type || sameKind(*type, it->second.type) || *type == AssetType::BINARY ||
           (*type == AssetType::TEXT && it->second.type == AssetType::BINARY);
}

std::optional<std::filesystem::path> AssetLibrary::getPath(std::string_view id) const {
    const auto it = _entries.find(id);
    if (it == _entries.end()) return std::nullopt;
    std::filesystem::path path = _root / std::filesystem::path(it->second.path);
    // The entry's text cannot climb out, but a link on the way could point anywhere.
    std::error_code ec;
    // isUnder expects a resolved root, and the root may itself be reached through a link. Failing
    // to resolve it counts as a refusal.
    const std::filesystem::path root = std::filesystem::weakly_canonical(_root, ec);
    if (ec || !isUnder(path, root))
        throw vudizi::Error("Refused the asset id \"" + std::string(id) +
                            "\": its file lies outside the asset folder");
    // Returned as joined, not resolved, and the file need not exist; a missing one shows only when
    // it is read.
    return path;
}

bool AssetLibrary::isLocal(std::string_view id, std::optional<AssetType> type) const {
    return exists(id, type);
}

AssetLibrary::Asset AssetLibrary::getAsset(std::string_view id, AssetType type) {
    // Both an optional and a Ref can be tested and dereferenced, so has_value tells them apart: an
    // optional gives up its content, a Ref is stored whole. A null Ref becomes monostate, which
    // leaves callers one empty case.
    auto orNone = [](auto value) -> Asset {
        if (!value) return std::monostate{};
        if constexpr (requires {
                          *value;
                          value.has_value();
                      })
            return Asset(std::move(*value));
        else
            return Asset(std::move(value));
    };
    switch (type) {
    case AssetType::BINARY: return orNone(getBytes(id));
    case AssetType::FONT: return orNone(getFont(id));
    case AssetType::IMAGE: return orNone(getImage(id));
    case AssetType::MUSIC:
    case AssetType::SOUND: return orNone(getAudioBuffer(id));
    case AssetType::TEXT: return orNone(getText(id));
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    throw vudizi::Error("Unknown asset type for the asset \"" + std::string(id) + "\"");
}

std::optional<std::vector<uint8_t>> AssetLibrary::readFile(const std::filesystem::path& path,
                                                           std::size_t limit, std::string_view id) {
    FileReader::Result file = FileReader::read(path, limit);
    if (file.read()) return std::move(file.bytes);
    if (file.status != FileReader::Status::MISSING)
        vudizi::trace("Cannot read the asset \"" + std::string(id) + "\": " + path.string() + " " +
                      file.why(limit));
    return std::nullopt;
}

// Takes a failed read as it comes, so readEntry's result can be passed on untested. Only
// vudizi::Error becomes null; other exceptions reach the caller.
vudizi::Ref<BitmapData> AssetLibrary::decodeImage(const std::optional<std::vector<uint8_t>>& bytes,
                                                  std::string_view id) {
    if (!bytes) return nullptr;
    try {
        return BitmapData::fromPNG(*bytes, id);
    } catch (const vudizi::Error& e) {
        vudizi::trace(e.what());
        return nullptr;
    }
}

vudizi::Ref<Font> AssetLibrary::decodeFont(const std::optional<std::vector<uint8_t>>& bytes,
                                           std::string_view id) {
    if (!bytes) return nullptr;
    try {
        return Font::fromBytes(*bytes);
    } catch (const vudizi::Error& e) {
        // fromBytes is not given the id, so the trace adds it.
        vudizi::trace(std::string(e.what()) + ": " + std::string(id));
        return nullptr;
    }
}

vudizi::Ref<Sound> AssetLibrary::decodeSound(const std::optional<std::vector<uint8_t>>& bytes,
                                             std::string_view id) {
    if (!bytes) return nullptr;
    try {
        return Sound::fromBytes(*bytes, id);
    } catch (const vudizi::Error& e) {
        vudizi::trace(std::string(e.what()) + ": " + std::string(id));
        return nullptr;
    }
}

// Calls the virtual getPath, so a subclass overriding that alone redirects the getters below as
// well. getType looks only in _entries, so an id known just to the override gets the BINARY cap. A
// refusal thrown by getPath is not caught here.
std::optional<std::vector<uint8_t>> AssetLibrary::readEntry(std::string_view id,
                                                            std::optional<std::size_t> limit) const {
    const auto path = getPath(id);
    if (!path) return std::nullopt;
    const std::size_t cap = limit ? *limit : FileReader::limitFor(getType(id).value_or(AssetType::BINARY));
    return readFile(*path, cap, id);
}

// Without a limit the cap follows the entry's own type, so an IMAGE read as bytes is held to the
// image cap.
std::optional<std::vector<uint8_t>> AssetLibrary::getBytes(std::string_view id) {
    return readEntry(id, std::nullopt);
}

std::optional<std::string> AssetLibrary::getText(std::string_view id) {
    // The text cap holds whatever the entry's type, so a BINARY entry read as text is held to it
    // too.
    const auto bytes = readEntry(id, FileReader::TEXT_LIMIT);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

vudizi::Ref<BitmapData> AssetLibrary::getImage(std::string_view id) {
    return decodeImage(readEntry(id, FileReader::IMAGE_LIMIT), id);
}

vudizi::Ref<Font> AssetLibrary::getFont(std::string_view id) {
    return decodeFont(readEntry(id, FileReader::limitFor(AssetType::FONT)), id);
}

vudizi::Ref<Sound> AssetLibrary::getAudioBuffer(std::string_view id) {
    return decodeSound(readEntry(id, FileReader::SOUND_LIMIT), id);
}

// Turns getPath's throw into an empty path, so the load functions report a refused id through the
// future where the direct getters throw.
std::filesystem::path AssetLibrary::loadPath(std::string_view id) const {
    try {
        return getPath(id).value_or(std::filesystem::path());
    } catch (const vudizi::Error& e) {
        vudizi::trace(e.what());
        return {};
    }
}

vudizi::Ref<Future<vudizi::Ref<Sound>>> AssetLibrary::loadAudioBuffer(std::string_view id) {
    return AsyncLoader::loadAudioBuffer(loadPath(id));
}

// The cap is worked out here because AsyncLoader receives only a path, not the entry's type.
vudizi::Ref<Future<std::vector<uint8_t>>> AssetLibrary::loadBytes(std::string_view id) {
    return AsyncLoader::loadBytes(loadPath(id),
                                  FileReader::limitFor(getType(id).value_or(AssetType::BINARY)));
}

vudizi::Ref<Future<vudizi::Ref<Font>>> AssetLibrary::loadFont(std::string_view id) {
    return AsyncLoader::loadFont(loadPath(id));
}

vudizi::Ref<Future<vudizi::Ref<BitmapData>>> AssetLibrary::loadImage(std::string_view id) {
    return AsyncLoader::loadImage(loadPath(id));
}

vudizi::Ref<Future<std::string>> AssetLibrary::loadText(std::string_view id) {
    return AsyncLoader::loadText(loadPath(id));
}

std::optional<AssetType> AssetLibrary::getType(std::string_view id) const {
    const auto it = _entries.find(id);
    if (it == _entries.end()) return std::nullopt;
    return it->second.type;
}

std::vector<std::string> AssetLibrary::list(std::optional<AssetType> type) const {
    std::vector<std::string> out;
    // Narrower than exists: list(BINARY) gives only entries marked BINARY, though exists says true
    // to BINARY for every entry. Ids come out in the map's sorted order.
    for (const auto& [id, entry] : _entries)
        if (!type || sameKind(*type, entry.type)) out.push_back(id);
    return out;
}

} // namespace platform
