/*
 * Finds mods under a root folder, reads what each says of itself, checks versions and passes the
 * folders to ModlayerAssets. init goes the whole way and may expand a pack file once; scan only
 * reads and checks the folders it finds. Both first install the caller's callback in the shared
 * onError, through which all later problems are reported. Version conflicts are reported but do
 * not remove a mod from the result.
 */
#include "modloader/Modlayer.h"

#include "kit/Error.h"
#include "modloader/backends/ModlayerAssetLibrary.h"
#include "modloader/backends/ModlayerAssets.h"
#include "modloader/fs/SysFileSystem.h"
#include "modloader/util/SemanticVersion.h"
#include "modloader/util/Util.h"
#include "platform/display/Assets.h"
#include "platform/display/FileReader.h"

namespace modlayer {

using fs::SysFileSystem;
using util::SemanticVersion;
using util::Util;

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// A pack file comes from a mod: its entries name folders beside the others, never a path.
bool plainFolderName(const std::string& name) {
    // These names contain no forbidden character, yet would mean the mods folder itself or the one
    // above it.
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length of 4 keeps the NUL in the set, which a plain C string would cut off.
    // "a/b" and "C:mods" are refused, while "a..b" passes.
    return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

} // namespace

// Shared by the whole loader and replaced by each init or scan; it stays installed after they
// return.
Modlayer::ErrorCallback Modlayer::onError;
// May be null, in which case listModFiles answers an empty list.
vudizi::Ref<backends::ModlayerAssetLibrary> Modlayer::library;

// The mods folder and the folders above it are the player's own: a link among them (an install
// folder linked elsewhere, a home reached through a link) is resolved here, once, so that the
// refusal of links on a mod path reaches only what lies inside the mods folder.
std::string Modlayer::resolveRoot(const std::string& modRoot) {
    namespace stdfs = std::filesystem;
    const stdfs::path root = platform::Assets::root();
    if (modRoot.empty()) return modRoot;
    // An absolute root stands as given, and a program root of "." would add nothing to a relative
    // one.
    const bool rooted = stdfs::path(modRoot).is_absolute() || root == ".";
    const std::string joined = rooted ? modRoot : Util::pathJoin(root.generic_string(), modRoot);
    // A path that is still relative is left as it is; only absolute ones have their links
    // resolved.
    if (!stdfs::path(joined).is_absolute()) return joined;
    std::error_code ec;
    // The weak form accepts a path whose tail does not exist, so a missing mods folder is not an
    // error here. If resolving fails for another reason, the unresolved path is used.
    const stdfs::path resolved = stdfs::weakly_canonical(joined, ec);
    return ec ? joined : resolved.generic_string();
}

void Modlayer::checkApi(const ModMetadata& meta, const std::string& name, const SemanticVersion& api,
                        const std::string& apiText, const std::string& origin) {
    // A score below 3 counts as incompatible, the same threshold initOnce uses for a pack's wanted
    // versions. The pre-release warning is tried only for mods that pass: with API 0.2.0, a mod
    // built for 0.1.0 that scores 3 or more still gets it.
    if (meta.apiVersion.checkCompatibility(api) < 3) {
        error("version_conflict_api",
              "Mod " + quoted(name) + " was built for incompatible API version " +
                  meta.apiVersion.toString() + ", current API version is " + apiText,
              origin);
    } else if (api.major == 0 && meta.apiVersion.minor != api.minor) {
        warning("version_prerelease_api",
                "Modding API is in pre-release, some things might have changed!\n"
                "Mod " +
                    quoted(name) + " was built for API version " + meta.apiVersion.toString() +
                    ", current API version is " + api.toString(),
                origin);
    }
}

// Passing true lets a pack file found among the loaded folders expand; expandPack's own run passes
// false.
std::vector<ModMetadata> Modlayer::init(InitParams& params) { return initOnce(params, true); }

std::vector<ModMetadata> Modlayer::initOnce(InitParams& params, bool expandPackFile) {
    // Installed before the first step that can report, so that this caller hears of every error
    // below.
    onError = params.errorCallback;
    const std::string root = resolveRoot(params.modRoot);
    // A missing or empty API version becomes the pattern of three wildcards.
    const std::string apiText =
        params.apiVersion && !params.apiVersion->empty() ? *params.apiVersion : std::string("*.*.*");
    std::optional<SemanticVersion> api;
    try {
        api = SemanticVersion::fromString(apiText);
    } catch (const vudizi::Error& e) {
        error("parse_api_version", "Error parsing api version: (" + std::string(e.what()) + ")", "init");
        return {};
    }
    // Runs parallel to params.dirs: entry i is the version wanted of folder i. It may be shorter,
    // which the loop over the folders allows for.
    std::vector<std::optional<SemanticVersion>> wanted;
    if (params.modVersions)
        for (const std::string& text : *params.modVersions) {
            try {
                wanted.emplace_back(SemanticVersion::fromString(text));
            } catch (const vudizi::Error& e) {
                error("param_mod_version",
                      "There was an error with one of the mod version patterns you provided: " +
                          std::string(e.what()),
                      "init");
                // A placeholder keeps the positions in step. If the first of two patterns does not
                // parse, the second is still compared with the second mod.
                wanted.emplace_back(SemanticVersion::fromString("*.*.*"));
            }
        }
    std::vector<ModMetadata> result;
    for (std::size_t i = 0; i < params.dirs.size(); ++i) {
        const std::string name = params.dirs[i];
        // The caller's list is rewritten in place, name by name, because ModlayerAssets::init
        // below is given these joined paths. After init, params.dirs no longer holds the bare
        // names.
        params.dirs[i] = Util::pathJoin(root, name);
        std::optional<ModMetadata> meta = getMetadata(params.dirs[i]);
        // A mod without a metadata file is missing from the result, but its folder stays in
        // params.dirs and is still passed on to ModlayerAssets.
        if (!meta) continue;
        // The folder name is the id. It is set before the version checks because the conflict
        // message below uses it.
        meta->id = name;
        checkApi(*meta, name, *api, params.apiVersion.value_or(""), "init");
        if (i < wanted.size() && wanted[i] && wanted[i]->checkCompatibility(meta->modVersion) < 3)
            error("version_conflict_mod",
                  "Mod pack wants version " + wanted[i]->toString() + " of mod(" + meta->id +
                      "), found incompatible version " + meta->modVersion.toString() + " instead",
                  "init");
        result.push_back(std::move(*meta));
    }
    backends::ModlayerAssets::init({params.framework, params.dirs, params.parseRules, params.extensionMap,
                                    params.customBackend, params.ignoredFiles});
    // Asked only after ModlayerAssets::init, because the pack file is looked up through the assets
    // just set up.
    if (backends::ModlayerAssets::exists("_modlayer_pack.txt")) expandPack(params, expandPackFile);
    // Describes the folders this call was given; the records of mods that a pack added are not in
    // it.
    return result;
}

// Needs an earlier init, since the pack file is read through ModlayerAssets. Without a readable
// pack file it does nothing.
void Modlayer::initModPack(InitParams& params) { expandPack(params, true); }

void Modlayer::expandPack(InitParams& params, bool expand) {
    // The folders a pack names are served as they stand: a pack that names a folder holding a
    // pack file would otherwise expand again, for ever.
    if (!expand) return;
    const auto text = backends::ModlayerAssets::getText("_modlayer_pack.txt");
    if (!text) return;
    // Nothing in params has changed up to here, so a pack that is missing or empty leaves the
    // caller's folders as they were.
    const auto pack = getModPack(*text);
    if (!pack) return;
    // Filled together, so a refused entry drops both its name and its version. From
    // "a:1.0.0,../b,c" come the mods a and c with versions 1.0.0 and *.*.*.
    std::vector<std::string> mods, versions;
    for (std::size_t i = 0; i < pack->mods.size(); ++i) {
        if (!plainFolderName(pack->mods[i])) {
            error("invalid_mod_dir", "Mod pack names an invalid mod folder: " + quoted(pack->mods[i]),
                  "init");
            continue;
        }
        mods.push_back(pack->mods[i]);
        versions.push_back(pack->versions[i]);
    }
    // Bare names replace the joined paths, because initOnce joins each with the root again. If
    // every entry was refused, the run goes on with no folders.
    params.dirs = std::move(mods);
    params.modVersions = std::move(versions);
    (void)initOnce(params, false);
}

// Reads every folder under the root without touching ModlayerAssets, so nothing is loaded and no
// pack is expanded.
std::vector<ModMetadata> Modlayer::scan(const std::string& modRoot,
                                        const std::optional<std::string>& apiVersion,
                                        ErrorCallback errorCallback) {
    onError = std::move(errorCallback);
    const std::string apiText = apiVersion.value_or("*.*.*");
    std::optional<SemanticVersion> api;
    try {
        api = SemanticVersion::fromString(apiText);
    } catch (const vudizi::Error& e) {
        error("parse_api_version", "Error parsing api version: (" + std::string(e.what()) + ")", "scan");
        return {};
    }
    const std::string root = resolveRoot(modRoot);
    std::vector<std::string> names;
    // A root that is missing or is no folder gives an empty list without a report.
    if (SysFileSystem::isDirectory(root)) {
        try {
            names = SysFileSystem::readDirectory(root);
        } catch (const vudizi::Error&) {
            // An unreadable root is treated like an empty one.
            names.clear();
        }
        // Loose files beside the mod folders are dropped here, as getMetadata would otherwise warn
        // about each of them.
        std::erase_if(
            names, [&](const std::string& name) { return !SysFileSystem::isDirectory(root + "/" + name); });
    }
    std::vector<ModMetadata> result;
    for (const std::string& name : names) {
        std::optional<ModMetadata> meta = getMetadata(root + "/" + name);
        if (!meta) continue;
        meta->id = name;
        checkApi(*meta, name, *api, api->toString(), "scan");
        result.push_back(std::move(*meta));
    }
    return result;
}

std::optional<ModMetadata> Modlayer::getMetadata(const std::string& dir) {
    std::error_code ec;
    // symlink_status looks at the link itself and not at its target, which is why it is used to
    // detect one. If the status cannot be read, the test is false and the existence check below
    // decides.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(dir, ec))) {
        error("linked_mod",
              "The mod folder " + quoted(dir) + " is a symbolic link, which mods may not follow");
        return std::nullopt;
    }
    if (!SysFileSystem::exists(dir)) {
        error("missing_mod", "Could not find mod directory: " + quoted(dir));
        return std::nullopt;
    }
    const std::string metaPath = Util::pathJoin(dir, "_modlayer_meta.json");
    const std::string iconPath = Util::pathJoin(dir, "_modlayer_icon.png");
    const std::string packPath = Util::pathJoin(dir, "_modlayer_pack.txt");
    std::optional<ModMetadata> record;
    if (SysFileSystem::exists(metaPath)) {
        // A file that exists but cannot be read is reported under the same code as broken JSON,
        // and leaves the record empty.
        if (const auto text = SysFileSystem::getFileContent(metaPath))
            record = ModMetadata::fromJsonStr(*text);
        else
            error("parse_meta", "Error parsing _modlayer_meta.json: (the file cannot be read)");
    } else {
        // Only a warning, and the method goes on, so that a missing icon is reported in the same
        // pass.
        warning("missing_meta", "Could not find mod metadata file: " + quoted(metaPath));
    }
    if (SysFileSystem::exists(iconPath)) {
        // Read only when there is a record to hold it, and with the image size limit passed along.
        if (record) record->icon = SysFileSystem::getFileBytes(iconPath, platform::FileReader::IMAGE_LIMIT);
    } else {
        warning("missing_icon", "Could not find mod icon file: " + quoted(iconPath));
    }
    if (record && SysFileSystem::exists(packPath)) {
        // Says only that the pack file is there; modPack can still be empty when no list comes out
        // of it.
        record->isModPack = true;
        record->modPack = getModPack(SysFileSystem::getFileContent(packPath).value_or(""));
    }
    return record;
}

std::vector<std::string> Modlayer::listModFiles(std::optional<backends::ModlayerAssetType> type) {
    return library ? library->listModFiles(type) : std::vector<std::string>();
}

fs::SysFileSystem Modlayer::getFileSystem() { return {}; }

void Modlayer::report(ModlayerErrorType severity, const std::string& code, const std::string& message,
                      const std::optional<std::string>& origin) noexcept {
    // Without a callback, reports are dropped silently.
    if (!onError) return;
    try {
        // The error object is built inside the try as well, since copying its strings can throw
        // and this method is noexcept.
        onError(ModlayerError(severity, code, message, origin.value_or("unknown")));
    } catch (...) {
        // A modder's bad file must never end the game, not even through a throwing reporter.
    }
}

void Modlayer::error(const std::string& code, const std::string& message,
                     const std::optional<std::string>& origin) noexcept {
    report(ModlayerErrorType::ERROR, code, message, origin);
}

void Modlayer::warning(const std::string& code, const std::string& message,
                       const std::optional<std::string>& origin) noexcept {
    report(ModlayerErrorType::WARNING, code, message, origin);
}

void Modlayer::notice(const std::string& code, const std::string& message,
                      const std::optional<std::string>& origin) noexcept {
    report(ModlayerErrorType::NOTICE, code, message, origin);
}

std::vector<std::string> Modlayer::getDefaultIgnoreList() {
    // The first three are the names getMetadata looks for, so a renamed file must change in both
    // places.
    return {"_modlayer_meta.json", "_modlayer_icon.png", "_modlayer_pack.txt",
            "ASSET_LICENSE.txt",   "CODE_LICENSE.txt",   "LICENSE.txt"};
}

// Splits "name:version" entries at commas into two lists of equal length, which expandPack indexes
// together.
std::optional<PackList> Modlayer::getModPack(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    PackList pack;
    pack.mods = util::Util::uSplit(*text, ",");
    if (pack.mods.empty()) return std::nullopt;
    // Every mod starts out accepting any version, and an entry that gives one overwrites it below.
    pack.versions.assign(pack.mods.size(), "*.*.*");
    for (std::size_t i = 0; i < pack.mods.size(); ++i) {
        if (pack.mods[i].find(':') == std::string::npos) continue;
        const auto parts = util::Util::uSplit(pack.mods[i], ":");
        // An entry with more than one colon, such as "a:b:c", splits into three parts and stays
        // whole with the wildcard version. When the pack is expanded, plainFolderName then refuses
        // it for its colons.
        if (parts.size() != 2) continue;
        pack.mods[i] = parts[0];
        pack.versions[i] = parts[1];
    }
    return pack;
}

} // namespace modlayer
