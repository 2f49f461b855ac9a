#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace packgen {

// Writes the files of the pack under its root and, at the end, one manifest per library listing
// them. A file path "assets/<library>/..." belongs to that library when it is a known one, every
// other file to "default".
class PackWriter {
public:
    PackWriter(std::filesystem::path root, std::set<std::string> libraries);

    void write(const std::string& path, const std::vector<uint8_t>& bytes);
    void write(const std::string& path, const std::string& text);
    // Lists the files written, by library, as root/manifest/<library>.json.
    void finish();

    [[nodiscard]] std::size_t fileCount() const { return _files.size(); }

private:
    [[nodiscard]] std::string libraryOf(const std::string& path) const;

    std::filesystem::path _root;
    std::set<std::string> _libraries;
    std::map<std::string, std::string> _files; // path -> library
};

} // namespace packgen
