/*
 * Indexes the files of the mod folders by type and decides which folder answers an id. The
 * constructor ties the library to its backend and scans the folders, so the index is ready before
 * the backend starts. Plain content requests are forwarded to the backend, while the checks, the
 * path lookup and the direct text read look in the folders themselves. These all turn the id into
 * a path inside a mod folder first, and an id without such a path finds no mod file.
 */
#include "modloader/backends/ModlayerAssetLibrary.h"

#include "kit/AsciiCase.h"
#include "modloader/Modlayer.h"
#include "modloader/fs/SysFileSystem.h"
#include "modloader/util/Util.h"
#include "platform/display/AssetLibrary.h"
#include "platform/display/FileReader.h"

#include <algorithm>
#include <cctype>

namespace modlayer::backends {

using fs::SysFileSystem;
using util::Util;

ModlayerAssetLibrary::ModlayerAssetLibrary(Params params) : backend(std::move(params.backend)) {
    // A raw back pointer, set before the backend is used; whoever builds the library calls the
    // backend's own init afterwards.
    if (backend) backend->modlayerLibrary = this;
    dirs = std::move(params.dirs);
    if (params.parseRules) {
        parseRules = std::move(*params.parseRules);
        // Tells init to keep these rules instead of loading the defaults.
        hasParseRules = true;
    }
    ignoredFiles = params.ignoredFiles.value_or(std::vector<std::string>());
    // Drops what was cached before these folders applied, so old content is not served in their
    // place.
    if (backend) backend->clearCache();
    init();
}

void ModlayerAssetLibrary::destroy() {
    if (backend) backend->destroy();
}

std::string ModlayerAssetLibrary::mergeAndAppendText(const std::string& id, const std::string& text) {
    // An id that no mod may answer keeps its base text unchanged, without any merging.
    if (!modPath(id)) return text;
    return Util::mergeAndAppendText(
        text, id, dirs,
        [this](const std::string& path, const std::string& dir) { return getTextDirectly(path, dir); },
        parseRules);
}

// The lookup is in lower case, so "PNG" finds "png"; an extension not in the table, the empty one
// included, counts as BYTES.
ModlayerAssetType ModlayerAssetLibrary::getExtensionType(const std::string& ext) const {
    const auto it = extensions.find(vudizi::asciiLower(ext));
    return it == extensions.end() ? ModlayerAssetType::BYTES : it->second;
}

std::optional<std::string> ModlayerAssetLibrary::getTextDirectly(const std::string& id,
                                                                 const std::string& dir) {
    std::optional<std::vector<uint8_t>> bytes;
    if (checkDirectly(id, dir)) {
        const std::string p = file(id, dir);
        // The read is given the platform's text size limit, as the whole file is held in memory.
        bytes = SysFileSystem::getFileBytes(p, platform::FileReader::TEXT_LIMIT);
    } else if (backend && modPath(id)) {
        // The path test comes first here too, so a refused id does not reach the backend either.
        bytes = backend->getBytes(id);
    }
    // No bytes at all means no text, whereas an empty file gives an empty string.
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool ModlayerAssetLibrary::exists(const std::string& id) { return backend && backend->exists(id); }
std::optional<std::string> ModlayerAssetLibrary::getText(const std::string& id) {
    return backend ? backend->getText(id) : std::nullopt;
}
std::optional<std::vector<uint8_t>> ModlayerAssetLibrary::getBytes(const std::string& id) {
    return backend ? backend->getBytes(id) : std::nullopt;
}
std::optional<std::string> ModlayerAssetLibrary::getPath(const std::string& id) {
    return backend ? backend->getPath(id) : std::nullopt;
}
std::vector<std::string> ModlayerAssetLibrary::list(std::optional<ModlayerAssetType> kind) {
    return backend ? backend->list(kind) : std::vector<std::string>();
}

std::vector<std::string> ModlayerAssetLibrary::listModFiles(std::optional<ModlayerAssetType> kind) {
    std::vector<std::string> out;
    for (const auto& [key, entry] : type) {
        // Only the start of the path counts: "_append/data/a.txt" is left out,
        // "data/_append/a.txt" is not.
        if (key.starts_with("_append") || key.starts_with("_merge")) continue;
        // Without a type, or with BYTES, the index alone decides; any other type also tests the
        // folders and the ignore list through check.
        if (!kind || *kind == ModlayerAssetType::BYTES || check(key, kind)) out.push_back(key);
    }
    return out;
}

std::optional<std::string> ModlayerAssetLibrary::modPath(const std::string& id) {
    std::string path = backend ? backend->stripAssetsPrefix(id) : id;
    // Tested after the prefix is dropped, because this is the path that gets joined to a folder:
    // "assets//a.txt" becomes "/a.txt", which is absolute and refused.
    if (platform::AssetLibrary::unsafePath(path)) return std::nullopt;
    return path;
}

bool ModlayerAssetLibrary::checkExists(const std::string& id) {
    // Entries are compared with the id exactly as given, before any prefix is dropped.
    if (!ignoredFiles.empty() &&
        std::find(ignoredFiles.begin(), ignoredFiles.end(), id) != ignoredFiles.end())
        return false;
    const auto path = modPath(id);
    if (!path) return false;
    return std::any_of(dirs.begin(), dirs.end(),
                       [&](const std::string& d) { return SysFileSystem::existsWithin(d, *path); });
}

bool ModlayerAssetLibrary::check(const std::string& id, std::optional<ModlayerAssetType> kind) {
    const bool found = checkExists(id);
    if (!found || !kind) return found;
    if (*kind == ModlayerAssetType::BYTES) return true;
    const auto it = type.find(id);
    // The file is there but has no index entry, for instance because it was added after the scan,
    // so its type cannot be confirmed.
    if (it == type.end()) return false;
    return it->second == *kind || it->second == ModlayerAssetType::BYTES;
}

// Empty both when no folder holds the file now and when the scan did not index it.
std::optional<ModlayerAssetType> ModlayerAssetLibrary::getType(const std::string& id) {
    if (!checkExists(id)) return std::nullopt;
    const auto it = type.find(id);
    return it == type.end() ? std::nullopt : std::optional<ModlayerAssetType>(it->second);
}

bool ModlayerAssetLibrary::checkDirectly(const std::string& id, const std::string& dir) {
    const auto path = modPath(id);
    if (!path) return false;
    // Without a folder the path is tested on its own, not against the mod folders.
    if (dir.empty()) return SysFileSystem::exists(*path);
    return SysFileSystem::existsWithin(dir, *path);
}

std::string ModlayerAssetLibrary::file(const std::string& id, const std::string& dir) {
    const auto path = modPath(id);
    if (!path) return "";
    // A named folder gives the joined path without testing that the file exists; callers check
    // first if they need that.
    if (!dir.empty()) return Util::pathJoin(dir, *path);
    std::string last;
    // The loop runs to the end instead of stopping at the first hit, so later folders win: with
    // folders a and b both holding x.txt, the result is the one in b.
    for (const std::string& d : dirs)
        if (SysFileSystem::existsWithin(d, *path)) last = Util::pathJoin(d, *path);
    return last;
}

// Can be called again after the folders change: the index is emptied first, so files of dropped
// folders do not linger. The extension table must be filled before the scan, which takes each
// file's type from it.
void ModlayerAssetLibrary::init() {
    type.clear();
    extensions.clear();
    initExtensions();
    if (!hasParseRules) {
        parseRules = format::ParseRules::getDefault();
        hasParseRules = true;
    }
    for (const std::string& dir : dirs) initMod(dir);
}

void ModlayerAssetLibrary::extensionSet(const std::string& ext, ModlayerAssetType kind) {
    // The first type given to an extension stays; a second call for it changes nothing. Keys must
    // be lower case, since lookups are.
    extensions.try_emplace(ext, kind);
}

void ModlayerAssetLibrary::initExtensions() {
    for (const char* ext : {"mp3", "ogg", "wav"}) extensionSet(ext, ModlayerAssetType::AUDIO_GENERIC);
    for (const char* ext : {"jpg", "png", "gif", "tga", "bmp", "tif", "tiff"})
        extensionSet(ext, ModlayerAssetType::IMAGE);
    for (const char* ext : {"txt", "xml", "json", "csv", "tsv", "mpf", "tsx", "tmx", "vdf"})
        extensionSet(ext, ModlayerAssetType::TEXT);
    for (const char* ext : {"ttf", "otf"}) extensionSet(ext, ModlayerAssetType::FONT);
}

void ModlayerAssetLibrary::initMod(const std::string& dir) {
    std::vector<std::string> files;
    try {
        // A missing folder is not an error and simply adds no files.
        if (SysFileSystem::exists(dir)) files = SysFileSystem::readDirectoryRecursive(dir);
    } catch (const std::exception& e) {
        // One unreadable mod folder costs its own files, not the other mods nor the game.
        Modlayer::error("init_mod_failed", "ModAssetLibrary._initMod(" + dir + ") failed : " + e.what());
        return;
    }
    for (const std::string& f : files) {
        // The text after the whole path's last ".", so a.b/readme has the extension b/readme.
        const auto dot = f.rfind('.');
        // "data/a.JSON" yields "JSON" and so TEXT; a path without a dot yields BYTES. A path found
        // in two folders has one entry, and its type is the same either way because it depends on
        // the path alone.
        type[f] = getExtensionType(dot == std::string::npos ? std::string() : f.substr(dot + 1));
    }
}

} // namespace modlayer::backends
