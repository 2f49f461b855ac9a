#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace modlayer::fs {

// The file system as mods are read through it: SysFileSystem's rules (no links followed, reads
// through the platform's capped reader), with reads of a missing path answering none rather
// than failing. A path is a mod's whole: a link at any part of it, not only its last, answers
// as a missing path does.
class ModlayerFileSystem {
public:
    ModlayerFileSystem() = delete;

    [[nodiscard]] static bool exists(const std::string& path);
    [[nodiscard]] static bool isDirectory(const std::string& path);
    [[nodiscard]] static std::vector<std::string> readDirectory(const std::string& path);
    // None when the path does not exist, cannot be read or is over the text cap.
    [[nodiscard]] static std::optional<std::string> getFileContent(const std::string& path);
    // None when the path does not exist, cannot be read or is over `limit`.
    [[nodiscard]] static std::optional<std::vector<uint8_t>> getFileBytes(const std::string& path,
                                                                          std::size_t limit);
    [[nodiscard]] static std::vector<std::string> readDirectoryRecursive(const std::string& path);
};

} // namespace modlayer::fs
