#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace modlayer::fs {

// The system file system as the mod loader sees it. Symbolic links are never followed: a link
// inside a mod folder is neither listed nor read, so a mod cannot point the game at files
// outside its own folder, and a link loop cannot trap a listing.
class SysFileSystem {
public:
    // Folders deeper than this below the listed one are not descended into.
    static constexpr int MAX_DEPTH = 64;

    [[nodiscard]] static bool exists(const std::string& path);
    [[nodiscard]] static bool isDirectory(const std::string& path);
    // The names in the folder, sorted; empty for a missing path or a file. Throws vudizi::Error
    // naming the folder when it cannot be listed.
    [[nodiscard]] static std::vector<std::string> readDirectory(const std::string& path);
    // Whole files through the platform's capped reader; none when unreadable or over the cap.
    [[nodiscard]] static std::optional<std::string> getFileContent(const std::string& path);
    [[nodiscard]] static std::optional<std::vector<uint8_t>> getFileBytes(const std::string& path,
                                                                          std::size_t limit);
    // Every file under path, depth first, as relative paths with "/" separators; empty for a
    // missing path or a file. Throws vudizi::Error when a folder on the way cannot be listed.
    [[nodiscard]] static std::vector<std::string> readDirectoryRecursive(const std::string& path);
    // Whether `relative` names a file or folder below `folder` with no link on the way, the
    // folder itself (a mod's own folder) included.
    [[nodiscard]] static bool existsWithin(const std::string& folder, const std::string& relative);
    // Whether any part of the path, from its first, is a symbolic link.
    [[nodiscard]] static bool linkOnTheWay(const std::string& path);

    // Test seam: a function that names an errno for the listing of a folder (0 lets it list),
    // for the errors a test cannot make happen for real.
    using FailureHook = std::function<int(const std::filesystem::path&)>;
    static void setListingFailureHook(FailureHook hook);

private:
    static void readRecursive(const std::string& path, int depth, std::vector<std::string>& out);
};

} // namespace modlayer::fs
