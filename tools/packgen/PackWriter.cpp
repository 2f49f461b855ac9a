/*
 * Stores pack files under one root folder and records the library of each, so that the manifests
 * can be written from that record. The text form of write hands its bytes to the other form, which
 * checks the path, makes the folders, writes the file and then notes it in _files. finish reads
 * _files, so it belongs after the last write: a file written later is in no manifest until finish
 * runs again.
 */
#include "tools/packgen/PackWriter.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace packgen {

PackWriter::PackWriter(std::filesystem::path root, std::set<std::string> libraries)
    : _root(std::move(root)), _libraries(std::move(libraries)) {}

std::string PackWriter::libraryOf(const std::string& path) const {
    const std::string prefix = "assets/";
    if (path.rfind(prefix, 0) != 0) throw std::runtime_error("A pack file lies outside assets/: " + path);
    const std::size_t slash = path.find('/', prefix.size());
    // A file straight under assets/ names no library: "assets/a.png" has no slash after the
    // prefix.
    if (slash == std::string::npos) return "default";
    const std::string first = path.substr(prefix.size(), slash - prefix.size());
    return _libraries.contains(first) ? first : "default";
}

void PackWriter::write(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (path.find("..") != std::string::npos || path.find('\\') != std::string::npos)
        throw std::runtime_error("Refused the pack path " + path);
    // Checked before the file is opened, because opening with trunc would already wipe the first
    // copy.
    if (_files.contains(path)) throw std::runtime_error("The pack holds " + path + " twice");
    const std::filesystem::path file = _root / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("Cannot write " + file.string());
    _files[path] = libraryOf(path);
}

void PackWriter::write(const std::string& path, const std::string& text) {
    write(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void PackWriter::finish() {
    std::map<std::string, nlohmann::ordered_json> manifests;
    // Starts each library with an empty list, so one without files still gets a manifest.
    for (const std::string& lib : _libraries) manifests[lib] = nlohmann::ordered_json::array();
    manifests["default"] = nlohmann::ordered_json::array();
    for (const auto& [path, lib] : _files) {
        // A library's own ids keep the full path, as its asset ids name it.
        manifests[lib].push_back({{"path", path}});
    }
    std::filesystem::create_directories(_root / "manifest");
    for (const auto& [lib, assets] : manifests) {
        nlohmann::ordered_json doc;
        doc["name"] = lib;
        doc["assets"] = assets;
        std::ofstream out(_root / "manifest" / (lib + ".json"), std::ios::binary | std::ios::trunc);
        out << doc.dump(1) << '\n';
        if (!out) throw std::runtime_error("Cannot write the manifest of " + lib);
    }
}

} // namespace packgen
