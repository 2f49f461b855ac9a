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

// The project path an include line names ("engine/core/VzG.h" for "engine/core/VzG.h" or
// <engine/core/VzG.h>); empty for any other line. Both spellings find a project header through
// the include path, so both count.
std::string includedPath(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return "";
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return "";
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return "";
    const char closing = line[at] == '"' ? '"' : '>';
    const std::size_t close = line.find(closing, at + 1);
    if (close == std::string::npos) return "";
    return line.substr(at + 1, close - at - 1);
}

// The layer folder a project path starts with ("engine" for "engine/core/VzG.h").
std::string topFolder(const std::string& path) {
    const std::size_t slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Every kind of file that holds code or is included: headers and sources, and the inline and
// template implementation files some headers pull in.
bool isCodeFile(const fs::path& file) {
    static const std::set<std::string> kinds = {".h",   ".hh",  ".hpp", ".hxx", ".inl", ".ipp",
                                                ".tpp", ".cpp", ".cc",  ".cxx", ".c"};
    return kinds.count(file.extension().string()) > 0;
}

struct Include {
    std::string file;   // the including file, relative to the root
    int line = 0;
    std::string target; // the included project path
    std::string text;   // the include as written, from its opening quote or bracket
};

// Every include of a project path in the code files below the layers' folders.
std::vector<Include> projectIncludes(const fs::path& root) {
    std::vector<Include> found;
    for (const auto& [layer, allowed] : layers()) {
        if (!fs::is_directory(root / layer)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            if (!entry.is_regular_file() || !isCodeFile(entry.path())) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const std::string target = includedPath(line);
                if (target.empty() || !layers().count(topFolder(target))) continue;
                found.push_back({fs::relative(entry.path(), root).generic_string(), number, target,
                                 line.substr(line.find_first_of("\"<"))});
            }
        }
    }
    return found;
}

std::string described(const Include& include) {
    return include.file + ":" + std::to_string(include.line) + " -> " + include.text;
}

// One include of a layer's file that reaches a folder above it, as "file:line -> include".
std::vector<std::string> layerViolations(const fs::path& root) {
    std::vector<std::string> found;
    for (const Include& include : projectIncludes(root)) {
        if (!layers().at(topFolder(include.file)).count(topFolder(include.target)))
            found.push_back(described(include));
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool startsWithAny(const std::string& path, const std::vector<std::string>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const std::string& prefix) { return path.rfind(prefix, 0) == 0; });
}

// A direction inside the layers that no include may take: files below `from` (but not below
// one of `fromExcept`) include nothing below `to` (but what lies below one of `toExcept`).
struct FolderRule {
    std::vector<std::string> from;
    std::vector<std::string> fromExcept;
    std::string to;
    std::vector<std::string> toExcept;
};

const std::vector<FolderRule>& folderRules() {
    static const std::vector<FolderRule> rules = {
        // The UI kit and the debugger are modules over the engine: the engine's other folders,
        // which every program links, include neither, and the debugger does not stand on the kit.
        {{"engine/"}, {"engine/addons/ui/"}, "engine/addons/ui/", {}},
        {{"engine/"}, {"engine/system/debug/"}, "engine/system/debug/", {}},
        // No screen of the game opens the debugger: the game and the programs over it do not
        // link it.
        {{"source/", "app/", "tools/"}, {}, "engine/system/debug/", {}},
    };
    return rules;
}

std::vector<std::string> folderViolations(const fs::path& root, const std::vector<FolderRule>& rules) {
    std::vector<std::string> found;
    for (const Include& include : projectIncludes(root)) {
        for (const FolderRule& rule : rules) {
            if (startsWithAny(include.file, rule.from) && !startsWithAny(include.file, rule.fromExcept) &&
                include.target.rfind(rule.to, 0) == 0 && !startsWithAny(include.target, rule.toExcept)) {
                found.push_back(described(include));
                break;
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

TEST(LayerTest, ThePlantedFixtureFailsOnEachWrongFolderDirection) {
    const std::vector<std::string> expected = {
        "engine/core/Hub.cpp:4 -> \"engine/addons/ui/Widget.h\"",
        "engine/core/Hub.cpp:5 -> \"engine/system/debug/Overlay.h\"",
        "engine/system/debug/Overlay.h:4 -> \"engine/addons/ui/Widget.h\"",
        "source/Screen.cpp:5 -> <engine/system/debug/Overlay.h>",
    };
    EXPECT_EQ(folderViolations(fs::path(VZ_FIXTURES_DIR) / "layers", folderRules()), expected);
}

TEST(LayerTest, TheTreeKeepsEachFolderDirection) {
    ASSERT_TRUE(fs::is_directory(fs::path(VZ_SOURCE_DIR) / "engine" / "addons" / "ui"));
    const std::vector<std::string> found = folderViolations(VZ_SOURCE_DIR, folderRules());
    std::string listed;
    for (const std::string& v : found) listed += "\n  " + v;
    EXPECT_TRUE(found.empty()) << "includes against the folder directions:" << listed;
}

TEST(LayerTest, TheTreeIncludesOnlyDownwards) {
    ASSERT_TRUE(fs::is_directory(fs::path(VZ_SOURCE_DIR) / "engine"));
    const std::vector<std::string> found = layerViolations(VZ_SOURCE_DIR);
    std::string listed;
    for (const std::string& v : found) listed += "\n  " + v;
    EXPECT_TRUE(found.empty()) << "includes against the layers:" << listed;
}
