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
    std::string file; // the including file, relative to the root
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

// An include that a rule would refuse but that stays: the class reads another's statics or
// makes another's object where the game's design says it does.
struct FixedArrow {
    std::string file;
    std::string target;
};

// The game's rooms, lowest first: the rhythm core (chart records, song clock, judgement, scores,
// replays, controls, save data, start-up), the sprite-letter text, the play screen, the modchart
// host, the cut-scenes, the menus and the chart editor. A room includes only rooms below it.
const std::vector<std::string>& gameRooms() {
    static const std::vector<std::string> rooms = {"source/rhythm/",   "source/text/",      "source/play/",
                                                   "source/modchart/", "source/cutscenes/", "source/menus/",
                                                   "source/editor/"};
    return rooms;
}

std::vector<FolderRule> makeFolderRules() {
    std::vector<FolderRule> rules = {
        // The UI kit and the debugger are modules over the engine: the engine's other folders,
        // which every program links, include neither, and the debugger does not stand on the kit.
        {{"engine/"}, {"engine/addons/ui/"}, "engine/addons/ui/", {}},
        {{"engine/"}, {"engine/system/debug/"}, "engine/system/debug/", {}},
        // The core (the object model, the groups, the facade's declaration) is what every other
        // engine folder stands on, so it includes none of them: what it asks of a class above it
        // (a camera's view, the mouse, the asset library, the front ends) it declares, and the
        // folder of that class defines it.
        {{"engine/core/"}, {}, "engine/", {"engine/core/"}},
        // No screen of the game opens the debugger: only the program's start-up reaches it (an
        // arrow below).
        {{"source/", "app/", "tools/"}, {}, "engine/system/debug/", {}},
    };
    const std::vector<std::string>& rooms = gameRooms();
    for (std::size_t low = 0; low < rooms.size(); ++low) {
        // The screen-link table is where the rhythm core reaches the screens: it fills in, at
        // start-up, the factories that the play screen calls.
        const std::vector<std::string> except =
            low == 0 ? std::vector<std::string>{"source/rhythm/PlayStateLinks.cpp"}
                     : std::vector<std::string>{};
        for (std::size_t high = low + 1; high < rooms.size(); ++high)
            // The cut-scenes and the modchart host stand side by side: neither includes the other.
            rules.push_back({{rooms[low]}, except, rooms[high], {}});
    }
    rules.push_back({{"source/cutscenes/"}, {}, "source/modchart/", {}});
    return rules;
}

const std::vector<FolderRule>& folderRules() {
    static const std::vector<FolderRule> rules = makeFolderRules();
    return rules;
}

const std::vector<FixedArrow>& fixedArrows() {
    static const std::vector<FixedArrow> arrows = {
        // The program's root object starts on the title screen and primes the video player.
        {"source/rhythm/Main.cpp", "source/menus/TitleState.h"},
        {"source/rhythm/Main.cpp", "source/cutscenes/WebmHandler.h"},
        // The judgement, the accuracy and the replay read the song, the counts and the difficulty
        // of the play screen's statics.
        {"source/rhythm/EtternaFunctions.cpp", "source/play/PlayState.h"},
        {"source/rhythm/Ratings.cpp", "source/play/PlayState.h"},
        {"source/rhythm/Replay.cpp", "source/play/PlayState.h"},
        // A high score is posted to the game portal's glue as it is saved.
        {"source/rhythm/Highscore.cpp", "source/menus/HWZio.h"},
        // The song end unlocks the story menu's next week; the play screen asks the script host
        // for the song's script and is the screen the host drives.
        {"source/play/PlayState.cpp", "source/menus/StoryMenuState.h"},
        {"source/play/PlayState.cpp", "source/modchart/ModchartState.h"},
        {"source/play/PlayStateScreen.h", "source/modchart/ModchartScreen.h"},
        // The pause menus leave to the main menu through the screen-link table's entry.
        {"source/play/PlayStateScreen.cpp", "source/menus/MainMenuState.h"},
        // The program's start-up registers the debugger overlay's classes, which no screen opens.
        {"app/Startup.cpp", "engine/system/debug/DebugClasses.h"},
    };
    return arrows;
}

bool isFixed(const Include& include, const std::vector<FixedArrow>& arrows) {
    return std::any_of(arrows.begin(), arrows.end(), [&](const FixedArrow& arrow) {
        return include.file == arrow.file && include.target == arrow.target;
    });
}

std::vector<std::string> folderViolations(const fs::path& root, const std::vector<FolderRule>& rules,
                                          const std::vector<FixedArrow>& arrows) {
    std::vector<std::string> found;
    for (const Include& include : projectIncludes(root)) {
        if (isFixed(include, arrows)) continue;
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
        "engine/core/Hub.cpp:6 -> \"engine/graphics/Camera.h\"",
        "engine/system/debug/Overlay.h:4 -> \"engine/addons/ui/Widget.h\"",
        "source/Screen.cpp:5 -> <engine/system/debug/Overlay.h>",
        "source/cutscenes/Clip.cpp:3 -> \"source/modchart/Host.h\"",
        "source/play/Stage.cpp:4 -> \"source/menus/Menu.h\"",
        "source/play/Stage.cpp:5 -> \"source/modchart/Host.h\"",
        "source/rhythm/Clock.cpp:3 -> \"source/play/Stage.h\"",
        "source/rhythm/Clock.cpp:4 -> \"source/editor/Editor.h\"",
    };
    EXPECT_EQ(folderViolations(fs::path(VZ_FIXTURES_DIR) / "layers", folderRules(), fixedArrows()), expected);
}

TEST(LayerTest, TheTreeKeepsEachFolderDirection) {
    ASSERT_TRUE(fs::is_directory(fs::path(VZ_SOURCE_DIR) / "engine" / "addons" / "ui"));
    const std::vector<std::string> found = folderViolations(VZ_SOURCE_DIR, folderRules(), fixedArrows());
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
