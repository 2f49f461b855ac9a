/*
 * Puts a check of the whole path in front of the SysFileSystem calls, whose own link check covers
 * just the last part of a path. The two listings test for a link themselves and answer with an
 * empty list, while the two content reads get the same test through exists.
 */
#include "modloader/fs/ModlayerFileSystem.h"

#include "modloader/fs/SysFileSystem.h"

namespace modlayer::fs {

bool ModlayerFileSystem::exists(const std::string& path) {
    return !SysFileSystem::linkOnTheWay(path) && SysFileSystem::exists(path);
}

bool ModlayerFileSystem::isDirectory(const std::string& path) {
    return !SysFileSystem::linkOnTheWay(path) && SysFileSystem::isDirectory(path);
}

std::vector<std::string> ModlayerFileSystem::readDirectory(const std::string& path) {
    if (SysFileSystem::linkOnTheWay(path)) return {};
    return SysFileSystem::readDirectory(path);
}

std::optional<std::string> ModlayerFileSystem::getFileContent(const std::string& path) {
    // This exists is the class's own, so a link in a parent folder also ends here with none.
    if (!exists(path)) return std::nullopt;
    return SysFileSystem::getFileContent(path);
}

std::optional<std::vector<uint8_t>> ModlayerFileSystem::getFileBytes(const std::string& path,
                                                                     std::size_t limit) {
    if (!exists(path)) return std::nullopt;
    return SysFileSystem::getFileBytes(path, limit);
}

std::vector<std::string> ModlayerFileSystem::readDirectoryRecursive(const std::string& path) {
    if (SysFileSystem::linkOnTheWay(path)) return {};
    return SysFileSystem::readDirectoryRecursive(path);
}

} // namespace modlayer::fs
