/*
 * Answers questions about paths, lists folders and reads files without following a link at the end
 * of a path. The checks rest on linkStatus, which looks at the entry itself and not at its target.
 * Recursive listing builds on readDirectory, so a folder that fails to list throws out of the
 * whole walk. The listing hook is shared by the whole process.
 */
#include "modloader/fs/SysFileSystem.h"

#include "kit/Error.h"
#include "modloader/util/Util.h"
#include "platform/display/FileReader.h"

#include <algorithm>
#include <cstring>

namespace modlayer::fs {

namespace {

namespace stdfs = std::filesystem;

// The hook lives in a function-local static, so it is built on first use; until one is set it is
// empty and listings go straight to the disk.
SysFileSystem::FailureHook& listingHook() {
    static SysFileSystem::FailureHook hook;
    return hook;
}

// The error_code overload doesn't throw: a failed query gives a status that stdfs::exists counts
// as not existing.
stdfs::file_status linkStatus(const std::string& path) {
    std::error_code ec;
    return stdfs::symlink_status(path, ec);
}

} // namespace

void SysFileSystem::setListingFailureHook(FailureHook hook) { listingHook() = std::move(hook); }

bool SysFileSystem::exists(const std::string& path) {
    const auto status = linkStatus(path);
    return stdfs::exists(status) && !stdfs::is_symlink(status);
}

// A link to a folder has the type symlink here, so it is not a directory.
bool SysFileSystem::isDirectory(const std::string& path) { return stdfs::is_directory(linkStatus(path)); }

std::vector<std::string> SysFileSystem::readDirectory(const std::string& path) {
    std::vector<std::string> names;
    if (!isDirectory(path)) return names;
    std::error_code ec;
    if (const FailureHook& hook = listingHook())
        if (const int error = hook(path)) ec = std::error_code(error, std::generic_category());
    // increment(ec) is used because ++ would throw the library's own exception; an error ends the
    // loop, and the names gathered so far are dropped by the throw below.
    if (!ec)
        for (stdfs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
    if (ec) throw vudizi::Error("cannot list the folder \"" + path + "\" (" + ec.message() + ")");
    // The iterator's order is unspecified, so sorting makes the result the same on each system.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> SysFileSystem::getFileContent(const std::string& path) {
    auto bytes = getFileBytes(path, platform::FileReader::TEXT_LIMIT);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<uint8_t>> SysFileSystem::getFileBytes(const std::string& path, std::size_t limit) {
    if (!exists(path)) return std::nullopt;
    platform::FileReader::Result file = platform::FileReader::read(path, limit);
    if (!file.read()) return std::nullopt;
    return std::move(file.bytes);
}

void SysFileSystem::readRecursive(const std::string& path, int depth, std::vector<std::string>& out) {
    for (const std::string& name : readDirectory(path)) {
        const std::string full = util::Util::pathJoin(path, name);
        const auto status = linkStatus(full);
        if (stdfs::is_symlink(status)) continue;
        if (stdfs::is_directory(status)) {
            // The listed folder itself has depth 1. A folder at depth MAX_DEPTH still gives its
            // files, but its subfolders are skipped without an error.
            if (depth < MAX_DEPTH) readRecursive(full, depth + 1, out);
        } else if (stdfs::exists(status)) {
            out.push_back(full);
        }
    }
}

std::vector<std::string> SysFileSystem::readDirectoryRecursive(const std::string& path) {
    std::vector<std::string> files;
    readRecursive(path, 1, files);
    // For the path "mods/a" the prefix is "mods/a/", so "mods/a/data/x.txt" becomes "data/x.txt".
    const std::string prefix = path.ends_with("/") ? path : path + "/";
    for (std::string& file : files)
        if (file.starts_with(prefix)) file = file.substr(prefix.size());
    return files;
}

bool SysFileSystem::existsWithin(const std::string& folder, const std::string& relative) {
    if (!exists(folder)) return false;
    std::string at = folder;
    // Each step is checked on its own because a single check of the full path would follow links
    // in the middle. Empty pieces, as from "a//b" or a trailing slash, are skipped.
    for (const std::string& piece : util::Util::uSplit(relative, "/")) {
        if (piece.empty()) continue;
        at = util::Util::pathJoin(at, piece);
        if (!exists(at)) return false;
    }
    return true;
}

bool SysFileSystem::linkOnTheWay(const std::string& path) {
    stdfs::path at;
    // For "mods/a/x" this tests "mods", "mods/a" and "mods/a/x". The root and "." are still added
    // to the path but not tested. A missing part is no link, so a missing path gives false.
    for (const stdfs::path& part : stdfs::path(path)) {
        at /= part;
        if (part == part.root_path() || part == "." || part.empty()) continue;
        if (stdfs::is_symlink(linkStatus(at.string()))) return true;
    }
    return false;
}

} // namespace modlayer::fs
