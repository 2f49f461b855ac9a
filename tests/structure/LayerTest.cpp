#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each layer's folder and the folders its files may include from. The game (source/) stands on
// the engine, the mod loader and the video player; the mod loader and the video player only on the
// kit and the platform; the app and the build-time tools sit on top.
const std::map<std::string, std::set<std::string>>& layers() {
    static const std::map<std::string, std::set<std::string>> table = {
        {"kit", {"kit"}},
        {"platform", {"kit", "platform"}},
        {"video", {"kit", "platform", "video"}},
        {"engine", {"kit", "platform", "engine"}},
        {"modloader", {"kit", "platform", "modloader"}},
        {"source", {"kit", "platform", "video", "engine", "modloader", "source"}},
        {"tools", {"kit", "platform", "video", "engine", "modloader", "source", "tools"}},
        {"app", {"kit", "platform", "video", "engine", "modloader", "source", "tools", "app"}},
    };
    return table;
}

// The folder an include of a project header starts with ("engine" for "engine/core/VzG.h" or
// <engine/core/VzG.h>); empty for any other line. Both spellings find a project header through
// the include path, so both count.
std::string includedFolder(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return "";
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return "";
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return "";
    const char closing = line[at] == '"' ? '"' : '>';
    const std::size_t slash = line.find('/', at + 1);
    const std::size_t close = line.find(closing, at + 1);
    if (slash == std::string::npos || close == std::string::npos || slash > close) return "";
    return line.substr(at + 1, slash - at - 1);
}

// Every kind of file that holds code or is included: headers and sources, and the inline and
// template implementation files some headers pull in.
bool isCodeFile(const fs::path& file) {
    static const std::set<std::string> kinds = {".h",   ".hh",  ".hpp", ".hxx", ".inl", ".ipp",
                                                ".tpp", ".cpp", ".cc",  ".cxx", ".c"};
    return kinds.count(file.extension().string()) > 0;
}

// One include of a layer's file that reaches a folder above it, as "file:line -> include".
std::vector<std::string> layerViolations(const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& [layer, allowed] : layers()) {
        if (!fs::is_directory(root / layer)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            if (!entry.is_regular_file() || !isCodeFile(entry.path())) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string target = includedFolder(line);
                if (layers().count(target) && !allowed.count(target))
                    found.push_back(fs::relative(entry.path(), root).generic_string() + ":" +
                                    std::to_string(number) + " -> " + line.substr(line.find_first_of("\"<")));
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

TEST(LayerTest, ThePlantedFixtureFailsOnEachWrongDirection) {
    // Beside them, includes that keep to the layers (<vector>, <SDL2/SDL.h>, "kit/Value.h" from
    // every kind of file) and must not show.
    const std::vector<std::string> expected = {
        "engine/core/Game.h:5 -> \"source/Song.h\"",
        "engine/core/Game.inl:4 -> <source/Song.h>",
        "kit/Value.ipp:3 -> \"platform/app/Window.h\"",
        "modloader/ModHost.h:4 -> \"engine/core/Game.h\"",
        "platform/app/Window.cpp:3 -> \"engine/core/Game.h\"",
        "platform/app/Window.hpp:4 -> <engine/core/Game.h>",
        "video/Player.h:4 -> \"engine/core/Game.h\"",
    };
    EXPECT_EQ(layerViolations(fs::path(VZ_FIXTURES_DIR) / "layers"), expected);
}

TEST(LayerTest, TheTreeIncludesOnlyDownwards) {
    ASSERT_TRUE(fs::is_directory(fs::path(VZ_SOURCE_DIR) / "engine"));
    const std::vector<std::string> found = layerViolations(VZ_SOURCE_DIR);
    std::string listed;
    for (const std::string& v : found) listed += "\n  " + v;
    EXPECT_TRUE(found.empty()) << "includes against the layers:" << listed;
}
