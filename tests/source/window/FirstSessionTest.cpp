// A player's first session, end to end: the real program in a real X window, driven by key
// events through the X server, checked by screenshots and by what it writes to disk. The route is
// a list of stations run in order by one process; each station is a function, so further screens
// join the route as further entries of firstSessionRoute().

#include "tests/common/TempDir.h"
#include "tests/source/window/session/GameProcess.h"
#include "tests/source/window/session/LanePlayer.h"
#include "tests/source/window/session/StateLog.h"
#include "tests/source/window/session/XScreen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sessiontest::GameProcess;
using sessiontest::KeyFeed;
using sessiontest::LanePlayer;
using sessiontest::Picture;
using sessiontest::StateLine;
using sessiontest::StateLog;
using sessiontest::XScreen;

constexpr const char* WINDOW_TITLE = "Thrummet: V.S. Vexlin";
// Under the sanitizers on a loaded machine a screen change can take seconds; the waits are on
// reported state, so a generous limit costs nothing when things go well.
constexpr auto SCREEN_WAIT = 40s;
constexpr auto SONG_WAIT = 120s;

// A station failed: the route cannot go on from a screen it did not reach.
struct StationFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& file, const std::string& text) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A copy of the pack as the program's working folder, so the files the program writes there
// (offset files) and the broken files the test plants stay out of the build tree. (Links would
// not do: the program refuses asset files that lie outside its asset folder.)
void mirrorPack(const fs::path& pack, const fs::path& into) {
    for (const char* top : {"manifest", "assets"}) {
        const fs::path from = pack / top;
        fs::create_directories(into / top);
        for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
             ++it) {
            const fs::path target = into / top / fs::relative(it->path(), from);
            if (it->is_directory())
                fs::create_directories(target);
            else
                fs::copy_file(it->path(), target);
        }
    }
}

// The TCP sockets a process holds (its X connection is a local socket and does not count).
std::size_t tcpSockets(pid_t pid) {
    std::set<std::string> inodes;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string link = fs::read_symlink(fd.path(), ec).string();
        if (link.rfind("socket:[", 0) == 0) inodes.insert(link.substr(8, link.size() - 9));
    }
    std::size_t count = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::istringstream lines(readFile(table));
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string field;
            for (int i = 0; i < 10 && fields >> field; ++i) {
            }
            if (inodes.count(field)) ++count;
        }
    }
    return count;
}

// The search path less the folders that hold a save-dialog program.
std::string pathWithoutDialogs() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string kept, folder;
    while (std::getline(folders, folder, ':')) {
        std::error_code ec;
        if (folder.empty() || fs::exists(fs::path(folder) / "zenity", ec) ||
            fs::exists(fs::path(folder) / "kdialog", ec))
            continue;
        kept += (kept.empty() ? "" : ":") + folder;
    }
    return kept;
}

class Session {
public:
    Session() : _report(_root.path() / "state-report.txt") {
        _pack = _root.path() / "game";
        _data = _root.path() / "data";
        _shots = fs::path(VZ_SCREENSHOT_DIR);
        fs::create_directories(_data);
        fs::create_directories(_shots);
        for (const auto& old : fs::directory_iterator(_shots))
            if (old.path().extension() == ".png") fs::remove(old.path());
        mirrorPack(VZ_ASSET_PACK_DIR, _pack);
        plantBrokenFiles();
    }

    // Folders and files of the session.
    [[nodiscard]] const fs::path& pack() const { return _pack; }
    [[nodiscard]] fs::path saveFolder() const { return _data / "Thrummet" / "vexlin"; }
    [[nodiscard]] fs::path replayFolder() const { return saveFolder() / "replays"; }
    [[nodiscard]] fs::path saveFile() const { return saveFolder() / "thrummet.sol"; }
    [[nodiscard]] fs::path chart(const std::string& folder, const std::string& suffix = "") const {
        return _pack / "assets" / "data" / folder / (folder + suffix + ".json");
    }
    // The report and the program's output join the screenshots, to read after a failure.
    ~Session() {
        std::error_code ec;
        fs::copy_file(_report.file(), _shots / "state-report.txt", fs::copy_options::overwrite_existing, ec);
        fs::copy_file(_root.path() / "program.log", _shots / "program.log",
                      fs::copy_options::overwrite_existing, ec);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    [[nodiscard]] GameProcess& game() { return *_game; }
    [[nodiscard]] XScreen& screen() { return _screen; }
    [[nodiscard]] StateLog& report() { return _report; }

    void start() {
        GameProcess::Options options;
        options.program = VZ_PROGRAM;
        options.workingFolder = _pack;
        options.logFile = _root.path() / "program.log";
        options.environment = {{"SDL_VIDEODRIVER", "x11"},
                               {"XDG_DATA_HOME", _data.string()},
                               {"HOME", _data.string()},
                               {"THRUMMET_STATE_REPORT", _report.file().string()},
                               // Now and then a frame of a watched replay takes half a second,
                               // as on a loaded machine: play-back must not depend on it.
                               {"THRUMMET_SLOW_FRAME_MS", "500"},
                               // The editor's Save finds no dialog program to ask where.
                               {"PATH", pathWithoutDialogs()}};
        _game = std::make_unique<GameProcess>(options);
    }

    // Waits until a reported line satisfies `test`; the line is returned.
    StateLine waitFor(const std::string& what, const std::function<bool(const StateLine&)>& test,
                      std::chrono::milliseconds timeout = SCREEN_WAIT) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            for (const StateLine& line : _report.poll())
                if (test(line)) return line;
            if (!_game->running())
                fail("the program ended (code " + exitText() + ") while waiting for " + what);
            std::this_thread::sleep_for(10ms);
        }
        fail("timed out waiting for " + what);
    }

    // Waits until the game has drawn as many frames as it draws in `duration` at its 120 frames a
    // second, counted from its last report: the game's own progress, so that a loaded machine
    // waits for the same screen rather than for the same time. Outside a song a report comes at
    // least every 12 frames, so the wait ends at the first one past the count.
    StateLine letTheGameRun(const std::string& what, std::chrono::milliseconds duration) {
        _report.poll();
        const int64_t from = _report.latest() ? _report.latest()->frame : 0;
        const int64_t frames = std::max<int64_t>(1, duration.count() * 120 / 1000);
        return waitFor(what, [&](const StateLine& l) { return l.frame >= from + frames; });
    }

    // Waits until the screen shows what `test` looks for; the picture is returned.
    Picture waitForPicture(const std::string& what, const std::function<bool(const Picture&)>& test) {
        const auto end = std::chrono::steady_clock::now() + SCREEN_WAIT;
        for (;;) {
            Picture picture = _screen.capture();
            if (test(picture)) return picture;
            if (std::chrono::steady_clock::now() >= end)
                fail("timed out waiting for the screen to show " + what);
            if (!_game->running()) fail("the program ended while waiting for the screen to show " + what);
            std::this_thread::sleep_for(50ms);
        }
    }

    StateLine waitForScreen(const std::string& state, std::chrono::milliseconds timeout = SCREEN_WAIT) {
        return waitFor(
            state + " without a substate over it",
            [&](const StateLine& l) { return l.state() == state && l.sub() == "-"; }, timeout);
    }

    // Holds the key until the game has reported a frame since it went down (80 ms at least, 300
    // at most, well short of the X server's key repeat): a game held up for longer than a
    // fixed hold found the press and the release in one frame and missed the key.
    void press(const std::string& key) {
        _report.poll();
        const int64_t before = _report.latest() ? _report.latest()->frame : 0;
        _keys.send({{key, true}});
        const auto start = std::chrono::steady_clock::now();
        bool seen = false;
        while (std::chrono::steady_clock::now() < start + 300ms) {
            for (const StateLine& line : _report.poll())
                if (line.frame > before) seen = true;
            if (seen && std::chrono::steady_clock::now() >= start + 80ms) break;
            std::this_thread::sleep_for(5ms);
        }
        _keys.send({{key, false}});
    }

    // Presses `key` and waits for the reported field to take the value.
    StateLine pressUntil(const std::string& key, const std::string& what,
                         const std::function<bool(const StateLine&)>& test) {
        press(key);
        return waitFor(what, test);
    }

    // Moves a menu's selection row by row until the report shows `row` selected.
    void select(const std::string& state, int row) {
        const StateLine now = waitForScreen(state);
        int at = static_cast<int>(now.integer("sel"));
        while (at != row) {
            const int want = at + (row > at ? 1 : -1);
            press(row > at ? "Down" : "Up");
            waitFor(state + " row " + std::to_string(want),
                    [&](const StateLine& l) { return l.state() == state && l.integer("sel") == want; });
            at = want;
        }
    }

    // The save slot as the program last wrote it; null while it is absent or half written.
    [[nodiscard]] nlohmann::json savedSlot() const {
        return nlohmann::json::parse(readFile(saveFile()), nullptr, false);
    }

    // Waits until the save slot on disk satisfies `test`; the slot is returned.
    nlohmann::json waitForSave(const std::string& what,
                               const std::function<bool(const nlohmann::json&)>& test) {
        const auto end = std::chrono::steady_clock::now() + SCREEN_WAIT;
        while (std::chrono::steady_clock::now() < end) {
            const nlohmann::json slot = savedSlot();
            if (slot.is_object() && test(slot)) return slot;
            if (!_game->running()) fail("the program ended while waiting for " + what + " in the save");
            std::this_thread::sleep_for(20ms);
        }
        fail("timed out waiting for " + what + " in the save; it holds " + savedSlot().dump());
    }

    Picture shot(const std::string& name) {
        // The frame on screen trails the report by a frame or two.
        letTheGameRun("the reported frame to reach the screen", 20ms);
        return keep(_screen.capture(), name);
    }

    // Keeps a picture among the session's screenshots.
    Picture keep(Picture picture, const std::string& name) {
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%02d-", ++_shotCount);
        XScreen::savePng(picture, _shots / (prefix + name + ".png"));
        return picture;
    }

    // Waits for a message box whose title matches, keeps its picture, closes it with Enter and
    // gives the keyboard back to the game's window.
    std::string dismissMessage(const std::string& titlePattern, const std::string& shotName) {
        std::vector<unsigned long> boxes;
        const auto end = std::chrono::steady_clock::now() + SCREEN_WAIT;
        while ((boxes = _screen.windows(titlePattern)).empty()) {
            if (std::chrono::steady_clock::now() >= end) fail("no message box titled " + titlePattern);
            if (!_game->running()) fail("the program ended (code " + exitText() + ") instead of a message");
            std::this_thread::sleep_for(100ms);
        }
        const std::string title = _screen.windowName(boxes.front());
        const auto size = _screen.windowSize(boxes.front());
        EXPECT_TRUE(size && size->first <= 1280) << "the box " << title << " is wider than the screen";
        // Mapped is not yet drawn: the game waits on the box, so the screen is still once the
        // box is drawn over it.
        Picture last; // none yet: the first look compares with nothing
        keep(waitForPicture("the message box " + title + " drawn",
                            [&last](const Picture& now) {
                                const bool still = now.differenceShare(last, 4) == 0;
                                last = now;
                                return still;
                            }),
             shotName);
        // Sent to the box itself: moving the keyboard focus by hand would leave the game's
        // window deaf to the keys that follow. Drawn is not yet listening either: a Return the
        // box missed is sent again (one that closed it goes nowhere).
        auto resend = std::chrono::steady_clock::now();
        for (auto until = std::chrono::steady_clock::now() + SCREEN_WAIT;
             !_screen.windows(titlePattern).empty();) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= until) fail("the message box " + title + " stayed open");
            if (now >= resend) {
                XScreen::send({"key", "--window", std::to_string(boxes.front()), "Return"});
                resend = now + 2s;
            }
            std::this_thread::sleep_for(100ms);
        }
        return title;
    }

    // The game's window takes the keyboard when it opens; the pointer rests over it as well.
    void findGameWindow() {
        const std::vector<unsigned long> ids = _screen.windows(std::string("^") + WINDOW_TITLE + "$");
        if (ids.empty()) fail("no window titled " + std::string(WINDOW_TITLE));
        _window = ids.front();
        XScreen::send({"mousemove", "640", "360"});
    }

    [[nodiscard]] unsigned long window() const { return _window; }

    [[noreturn]] void fail(const std::string& why) {
        throw StationFailure(
            why + "\nlast report: " + (_report.latest() ? _report.latest()->raw : std::string("(none)")) +
            "\nprogram output:\n" + (_game ? _game->logTail() : std::string()));
    }

    std::string exitText() const {
        return _game && _game->exitCode() ? std::to_string(*_game->exitCode()) : std::string("?");
    }

    // Values the stations hand on to later ones.
    int freeplayScore = -1;
    int freeplayMisses = -1;
    int freeplayShits = -1;
    double freeplayAccuracy = -1;
    std::string replayFile;
    LanePlayer::LaneKeys laneKeys = LanePlayer::DEFAULT_KEYS;

private:
    void plantBrokenFiles() {
        // Everfixed's normal chart is not JSON, and its script does not compile: choosing either
        // must end in a message and a way back, not in the end of the program.
        writeFile(chart("everfixed"), "{\"song\": {\"notes\": [ this is not a chart");
        writeFile(_pack / "assets" / "data" / "everfixed" / "modchart.lua",
                  "function start(song\n  print(\n");
        listInManifest("assets/data/everfixed/modchart.lua");
        // A mod folder with unreadable metadata.
        writeFile(_pack / "mods" / "introMod" / "_modlayer_meta.json", "{ \"title\": ");
    }

    // The game finds its files through the pack's manifest, as a modder's added file would be.
    void listInManifest(const std::string& path) {
        const fs::path manifest = _pack / "manifest" / "default.json";
        nlohmann::json library = nlohmann::json::parse(readFile(manifest));
        library.at("assets").push_back({{"path", path}});
        writeFile(manifest, library.dump(1));
    }

    vztest::TempDir _root;
    fs::path _pack;
    fs::path _data;
    fs::path _shots;
    StateLog _report;
    XScreen _screen;
    KeyFeed _keys;
    std::unique_ptr<GameProcess> _game;
    unsigned long _window = 0;
    int _shotCount = 0;
};

bool isPlaying(const StateLine& l, const std::string& song) {
    return l.state() == "PlayState" && l.get("song") == song;
}

// Answers the dialogue box with key presses until the song's countdown begins.
void readDialogue(Session& s, const std::string& song) {
    const auto end = std::chrono::steady_clock::now() + SCREEN_WAIT;
    for (;;) {
        s.report().poll();
        const auto& l = s.report().latest();
        if (l && isPlaying(*l, song) && !l->flag("cutscene")) return;
        if (std::chrono::steady_clock::now() >= end) s.fail("the dialogue of " + song + " did not end");
        if (!s.game().running()) s.fail("the program ended during the dialogue");
        s.press("x");
        s.letTheGameRun("the dialogue to take the key", 400ms);
    }
}

// Plays the song's notes with the lane keys; `inAPause` runs once in the first long gap between
// the player's notes (a screenshot there costs no note its timing).
LanePlayer::Result playToTheEnd(Session& s, const std::string& song, const fs::path& chart,
                                const std::function<void()>& inAPause = {}) {
    const auto notes = LanePlayer::playerNotes(chart);
    double pauseAt = -1;
    for (std::size_t i = 1; i < notes.size() && pauseAt < 0; ++i)
        if (notes[i].time - (notes[i - 1].time + notes[i - 1].sustain) > 1200)
            pauseAt = notes[i - 1].time + notes[i - 1].sustain + 400;
    bool paused = false;
    const LanePlayer::Result result = LanePlayer::play(
        s.report(), notes,
        [&](const StateLine& l) {
            if (inAPause && !paused && isPlaying(l, song) && pauseAt >= 0 && l.pos > pauseAt) {
                paused = true;
                inAPause();
            }
            return !isPlaying(l, song) || l.flag("ending");
        },
        std::chrono::duration_cast<std::chrono::seconds>(SONG_WAIT), s.laneKeys);
    if (!result.stopped) s.fail("the song " + song + " did not end");
    std::printf("[ session  ] played %d of %zu notes of %s\n", result.pressed, notes.size(), song.c_str());
    return result;
}

// ---- the stations ----

void startUp(Session& s) {
    s.start();
    const StateLine first =
        s.waitFor("the title screen", [](const StateLine& l) { return l.state() == "TitleState"; });
    s.findGameWindow();
    EXPECT_EQ(s.screen().windowName(s.window()), WINDOW_TITLE);
    EXPECT_EQ(s.screen().windowSize(s.window()), std::make_optional(std::make_pair(1280, 720)));
    const Picture waiting = s.shot("title-waiting");
    EXPECT_GT(waiting.blackShare(0, 0, 1280, 720), 0.9) << "the title waits in black before its scene";
    // The save slot is bound at start-up and the replay folder beside it made.
    s.waitFor("the title scene",
              [](const StateLine& l) { return l.state() == "TitleState" && l.flag("scene"); });
    EXPECT_TRUE(fs::is_directory(s.replayFolder()));
    (void)first;
    // A replay that is not one lies among the player's replays from now on.
    writeFile(s.replayFolder() / "replay-everfixed-time1.vornReplay", "not a replay");
}

// The title scene on screen: neither the black it waits in nor the white of its flash.
bool showsTheTitleScene(const Picture& p) {
    return p.blackShare(0, 0, 1280, 720) < 0.5 && p.colours(0, 0, 1280, 720) > 4;
}

void title(Session& s) {
    // The music runs under the intro: its position moves on.
    const StateLine a = s.waitFor("the title music", [](const StateLine& l) { return l.music > 0; });
    const StateLine b =
        s.waitFor("the title music to move on", [&](const StateLine& l) { return l.music > a.music + 100; });
    EXPECT_EQ(b.state(), "TitleState");
    s.pressUntil("Return", "the intro to be skipped", [](const StateLine& l) { return l.flag("skipped"); });
    s.waitFor(
        "the white flash to fade", [](const StateLine&) { return true; }, 3s);
    s.waitForPicture("the title scene", showsTheTitleScene);
    const Picture scene = s.shot("title");
    EXPECT_LT(scene.blackShare(0, 0, 1280, 720), 0.5);
    EXPECT_GT(scene.colours(0, 0, 1280, 720), 4u);
    s.press("Return");
    s.waitForScreen("MainMenuState");
}

void mainMenu(Session& s) {
    const Picture menu = s.shot("main-menu");
    EXPECT_LT(menu.blackShare(0, 0, 1280, 720), 0.5);
    // The update check and rich presence are off unless configured: past the title, where the
    // check would have run, the program holds no network connection.
    EXPECT_EQ(tcpSockets(s.game().pid()), 0u);
    const std::string log = s.game().log();
    EXPECT_EQ(log.find("version.downloadMe"), std::string::npos);
}

double savedNumber(const nlohmann::json& slot, const char* field) {
    const auto it = slot.find(field);
    return it != slot.end() && it->is_number() ? it->get<double>() : -1;
}

bool inOptions(const StateLine& l, bool inCategory) {
    return l.state() == "OptionsMenu" && l.sub() == "-" && l.flag("cat") == inCategory;
}

// From the main menu into a category of the options menu.
void openOptions(Session& s, int category) {
    s.select("MainMenuState", 3);
    s.press("Return");
    s.waitForScreen("OptionsMenu");
    s.select("OptionsMenu", category);
    s.pressUntil("Return", "the options of category " + std::to_string(category),
                 [](const StateLine& l) { return inOptions(l, true) && l.integer("sel") == 0; });
}

// From inside a category back to the main menu.
void leaveOptions(Session& s) {
    s.pressUntil("Escape", "the option categories", [](const StateLine& l) { return inOptions(l, false); });
    s.press("Escape");
    s.waitForScreen("MainMenuState");
}

void optionsMenu(Session& s) {
    openOptions(s, 0);
    s.shot("options-gameplay");
    // A toggle: its row text changes and the save slot on disk follows.
    s.select("OptionsMenu", 1);
    const StateLine off = s.waitFor(
        "the scroll row", [](const StateLine& l) { return inOptions(l, true) && l.integer("sel") == 1; });
    EXPECT_EQ(off.get("row"), "Upscroll");
    s.pressUntil("Return", "downscroll on", [](const StateLine& l) { return l.get("row") == "Downscroll"; });
    s.waitForSave("downscroll on", [](const nlohmann::json& j) { return j.value("downscroll", false); });
    s.shot("options-downscroll");
    s.pressUntil("Return", "downscroll off", [](const StateLine& l) { return l.get("row") == "Upscroll"; });

    // The frame-rate cap, down a step and back.
    s.select("OptionsMenu", 4);
    const double cap = savedNumber(s.savedSlot(), "fpsCap");
    s.press("Left");
    const double lower =
        savedNumber(s.waitForSave("a lower frame-rate cap",
                                  [&](const nlohmann::json& j) { return savedNumber(j, "fpsCap") != cap; }),
                    "fpsCap");
    EXPECT_LT(lower, cap);
    s.shot("options-fps-cap");
    s.press("Right");
    s.waitForSave("the frame-rate cap back",
                  [&](const nlohmann::json& j) { return savedNumber(j, "fpsCap") == cap; });

    // The scroll speed, up a step and back.
    s.select("OptionsMenu", 5);
    const double speed = savedNumber(s.savedSlot(), "scrollSpeed");
    s.press("Right");
    const double faster = savedNumber(
        s.waitForSave("a faster scroll speed",
                      [&](const nlohmann::json& j) { return savedNumber(j, "scrollSpeed") > speed + 0.05; }),
        "scrollSpeed");
    s.shot("options-scroll-speed");
    s.press("Left");
    s.waitForSave("the scroll speed back", [&](const nlohmann::json& j) {
        return std::abs(savedNumber(j, "scrollSpeed") - speed) < 0.01;
    });
    std::printf("[ session  ] options: frame-rate cap %g -> %g -> %g, scroll speed %g -> %g -> %g\n", cap,
                lower, cap, speed, faster, speed);

    leaveOptions(s);
    const nlohmann::json slot = s.savedSlot();
    EXPECT_EQ(slot.value("downscroll", true), false);
    EXPECT_EQ(savedNumber(slot, "fpsCap"), cap);
}

void keyBinding(Session& s) {
    openOptions(s, 0);
    s.pressUntil("Return", "the key-binding menu",
                 [](const StateLine& l) { return l.sub() == "KeyBindMenu" && l.get("bind") == "select"; });
    s.pressUntil("Return", "a key to bind for LEFT", [](const StateLine& l) {
        return l.sub() == "KeyBindMenu" && l.get("bind") == "waiting" && l.integer("bindsel") == 0;
    });
    s.pressUntil("j", "LEFT bound to J", [](const StateLine& l) {
        return l.sub() == "KeyBindMenu" && l.get("bind") == "select" && l.get("key") == "J";
    });
    s.letTheGameRun("the new key drawn", 300ms);
    s.shot("key-binding");
    s.pressUntil("Escape", "the key-binding menu to close",
                 [](const StateLine& l) { return inOptions(l, true); });
    s.waitForSave("the new LEFT key", [](const nlohmann::json& j) { return j.value("leftBind", "") == "J"; });
    // The songs from now on are played with it.
    s.laneKeys[0] = "j";
}

void hudLayout(Session& s) {
    s.select("OptionsMenu", 8);
    s.press("Return");
    const StateLine at = s.waitFor("the layout screen", [](const StateLine& l) {
        return l.state() == "GameplayCustomizeState" && !l.get("hitx").empty();
    });
    const nlohmann::json before = s.savedSlot();
    s.letTheGameRun("the layout screen drawn", 500ms);
    s.shot("hud-layout");
    // The game draws the window at its own size, so its points are the window's.
    const int x = static_cast<int>(at.number("hitx") + at.number("hitw") / 2);
    const int y = static_cast<int>(at.number("hity") + at.number("hith") / 2);
    const std::string window = std::to_string(s.window());
    XScreen::send({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
    s.letTheGameRun("the pointer over the pop-up", 100ms);
    XScreen::send({"mousedown", "1"});
    // The grab puts the pop-up's bottom edge under the pointer; the drag moves it from there.
    const StateLine grabbed =
        s.waitFor("the drag to begin", [](const StateLine& l) { return l.flag("drag"); });
    for (int step = 1; step <= 10; ++step) {
        XScreen::send(
            {"mousemove", "--window", window, std::to_string(x - 20 * step), std::to_string(y + 10 * step)});
        s.letTheGameRun("the drag's step " + std::to_string(step), 30ms);
    }
    s.waitFor("the pop-up to follow the pointer", [&](const StateLine& l) {
        return l.number("hitx") < grabbed.number("hitx") - 150 &&
               l.number("hity") > grabbed.number("hity") + 70;
    });
    XScreen::send({"mouseup", "1"});
    const StateLine dropped = s.waitFor("the drop", [](const StateLine& l) {
        return l.state() == "GameplayCustomizeState" && !l.flag("drag");
    });
    s.shot("hud-layout-dragged");
    XScreen::send({"mousemove", "640", "360"});
    s.press("Escape");
    s.waitFor("the options menu",
              [](const StateLine& l) { return inOptions(l, false) || inOptions(l, true); });
    const nlohmann::json slot = s.waitForSave(
        "the moved pop-up", [](const nlohmann::json& j) { return j.value("changedHit", false); });
    EXPECT_FALSE(before.value("changedHit", false)) << "no pop-up was moved before";
    EXPECT_GT(std::abs(savedNumber(slot, "changedHitX") - at.number("hitx")), 100);
    EXPECT_GT(std::abs(savedNumber(slot, "changedHitY") - at.number("hity")), 10);
    EXPECT_NEAR(savedNumber(slot, "changedHitX"), dropped.number("hitx"), 1);
    EXPECT_NEAR(savedNumber(slot, "changedHitY"), dropped.number("hity"), 1);
    std::printf("[ session  ] the pop-up moved from %.0f, %.0f to %.0f, %.0f\n", at.number("hitx"),
                at.number("hity"), savedNumber(slot, "changedHitX"), savedNumber(slot, "changedHitY"));
    const StateLine back = *s.report().latest();
    if (back.flag("cat"))
        leaveOptions(s);
    else {
        s.press("Escape");
        s.waitForScreen("MainMenuState");
    }
}

void toFreeplay(Session& s) {
    s.select("MainMenuState", 1);
    s.press("Return");
    s.waitForScreen("FreeplayState");
}

void freeplayBrokenChart(Session& s) {
    s.shot("freeplay");
    s.select("FreeplayState", 2);
    s.press("Return");
    const std::string title = s.dismissMessage("^Chart error$", "freeplay-broken-chart");
    EXPECT_EQ(title, "Chart error");
    const std::string log = s.game().log();
    const std::size_t said = log.find("Chart error: ");
    ASSERT_NE(said, std::string::npos);
    const std::string message = log.substr(said, log.find('\n', said) - said);
    std::printf("[ session  ] %s\n", message.c_str());
    EXPECT_NE(message.find("The chart of Everfixed could not be read (line 1, column"), std::string::npos)
        << message;
    // Still in free play, still listening.
    s.pressUntil("Left", "the easy chart",
                 [](const StateLine& l) { return l.state() == "FreeplayState" && l.integer("diff") == 0; });
}

void freeplayBrokenScript(Session& s) {
    // The easy chart reads, but the song's script does not compile: a message, then the menu.
    // The script loads as the play screen opens, so the box can come before its first frame.
    s.press("Return");
    const std::string title = s.dismissMessage("^Vorn Engine Modcharts$", "script-error");
    EXPECT_EQ(title, "Vorn Engine Modcharts");
    EXPECT_NE(s.game().log().find("LUA COMPILE ERROR:\nassets/data/everfixed/modchart.lua:2:"),
              std::string::npos);
    s.waitForScreen("MainMenuState");
    s.select("MainMenuState", 1);
    s.press("Return");
    s.waitForScreen("FreeplayState");
}

void freeplaySong(Session& s) {
    const StateLine before = s.waitFor("Opening Act selected", [](const StateLine& l) {
        return l.state() == "FreeplayState" && l.integer("sel") == 0 && l.integer("diff") == 1;
    });
    EXPECT_EQ(before.integer("best"), 0);
    s.press("Return");
    s.waitFor("the song's countdown", [](const StateLine& l) { return isPlaying(l, "Opening Act"); });
    Picture play;
    const auto chart = s.chart("opening-act");
    const LanePlayer::Result result =
        playToTheEnd(s, "Opening Act", chart, [&] { play = s.shot("freeplay-song"); });
    EXPECT_GT(play.colours(0, 0, 1280, 720), 8u);
    const StateLine& end = result.last;
    s.freeplayScore = static_cast<int>(end.integer("score"));
    s.freeplayMisses = static_cast<int>(end.integer("misses"));
    s.freeplayShits = static_cast<int>(end.integer("shits"));
    s.freeplayAccuracy = end.number("acc");
    std::printf("[ session  ] free play Opening Act: score %d, accuracy %.2f %%, misses %d\n",
                s.freeplayScore, s.freeplayAccuracy, s.freeplayMisses);
    EXPECT_GT(s.freeplayScore, 0);
    // The lanes reached the game: most notes are hit. The timing-weighted accuracy follows how
    // late each press lands, and so the machine's load (24-99 % seen under the sanitizers), so
    // it is only held to its range.
    const auto notes = static_cast<int>(LanePlayer::playerNotes(chart).size());
    EXPECT_GE(result.pressed, notes * 3 / 4);
    EXPECT_LE(s.freeplayMisses, notes / 4);
    EXPECT_GE(s.freeplayAccuracy, 0);
    EXPECT_LE(s.freeplayAccuracy, 100);

    // Back in free play, the new best is shown.
    const StateLine shown = s.waitFor("the new best in free play", [&](const StateLine& l) {
        return l.state() == "FreeplayState" && l.integer("best") == s.freeplayScore &&
               l.integer("shown") == s.freeplayScore;
    });
    (void)shown;
    s.shot("freeplay-best");

    // On disk: the score in the save slot, the replay, the song's offset file.
    const std::string save = readFile(s.saveFile());
    EXPECT_NE(save.find("Opening-Act"), std::string::npos);
    EXPECT_NE(save.find(std::to_string(s.freeplayScore)), std::string::npos);
    std::vector<fs::path> replays;
    for (const auto& entry : fs::directory_iterator(s.replayFolder()))
        if (entry.path().filename().string().rfind("replay-Opening Act-time", 0) == 0)
            replays.push_back(entry.path());
    ASSERT_EQ(replays.size(), 1u);
    s.replayFile = replays.front().filename().string();
    const nlohmann::json replay = nlohmann::json::parse(readFile(replays.front()));
    EXPECT_EQ(replay.value("songName", ""), "opening act");
    EXPECT_EQ(replay.value("songDiff", -1), 1);
    EXPECT_FALSE(replay.value("songNotes", nlohmann::json::array()).empty());
    // The offset was not changed: no offset file is written, least of all into the pack.
    EXPECT_FALSE(fs::exists(s.pack() / "assets" / "data" / "opening-act" / "0.offset"));
    EXPECT_FALSE(fs::exists(s.saveFolder() / "offsets"));
}

void replayBrowser(Session& s) {
    s.press("Escape");
    s.waitForScreen("MainMenuState");
    openOptions(s, 2);
    s.select("OptionsMenu", 1);
    s.press("Return");
    const StateLine list = s.waitForScreen("LoadReplayState");
    // The file that is not a replay is left out.
    EXPECT_EQ(list.integer("replays"), 1);
    s.letTheGameRun("the replay list drawn", 500ms);
    s.shot("replay-browser");
    s.press("Return");
    s.waitFor("the replay",
              [](const StateLine& l) { return isPlaying(l, "Opening Act") && l.flag("replay"); });
    const LanePlayer::Result result = LanePlayer::play(
        s.report(), {}, [](const StateLine& l) { return !isPlaying(l, "Opening Act") || l.flag("ending"); },
        std::chrono::duration_cast<std::chrono::seconds>(SONG_WAIT));
    if (!result.stopped) s.fail("the replay did not end");
    const StateLine& end = result.last;
    std::printf("[ session  ] replay    Opening Act: score %lld, accuracy %.2f %%, misses %lld\n",
                static_cast<long long>(end.integer("score")), end.number("acc"),
                static_cast<long long>(end.integer("misses")));
    std::printf("[ session  ] free play Opening Act: score %d, accuracy %.2f %%, misses %d\n",
                s.freeplayScore, s.freeplayAccuracy, s.freeplayMisses);
    // Played back, every note the player hit is hit again and no other, half-second frames and
    // all; a hit of the playback is rated "good" whatever the player's timing was (a "shit" of
    // the run, which counts as a miss there, is a hit here), so score and accuracy are those of
    // the playback's own timing.
    // A press on a lane with nothing to hit while another lane's note can be hit is a mash;
    // past the game's limit one costs a miss, which a playback (it presses nothing) cannot
    // have. Under a loaded machine a press can come that early; the game traces each.
    const std::string log = s.game().log();
    int mashMisses = 0;
    for (std::size_t at = log.find("mash violations"); at != std::string::npos;
         at = log.find("mash violations", at + 1))
        ++mashMisses;
    EXPECT_EQ(end.integer("misses"), s.freeplayMisses - s.freeplayShits - mashMisses);
    EXPECT_EQ(end.integer("shits"), 0);
    EXPECT_GT(end.integer("score"), 0);
    // The timing-weighted accuracy counts a hit judged well off its note below zero, and a miss
    // as -1, and shows no less than 0: a playback judged at half-second frames lands around zero,
    // so only its range is certain here.
    EXPECT_GE(end.number("acc"), 0);
    EXPECT_LE(end.number("acc"), 100);
    s.waitForScreen("FreeplayState");
    // Watching lent the replay's settings to the play screen; the player's own are back.
    EXPECT_EQ(s.savedSlot().value("botplay", true), false);
}

void storyWeek(Session& s) {
    s.press("Escape");
    s.waitForScreen("MainMenuState");
    s.select("MainMenuState", 0);
    s.press("Return");
    s.waitForScreen("StoryMenuState");
    s.shot("story-menu");
    s.press("Return");
    // The week opens with its cut-scene, which plays to its end on its own.
    s.waitForScreen("VideoState");
    s.waitForPicture("the cut-scene's frames",
                     [](const Picture& p) { return p.blackShare(0, 0, 1280, 720) < 0.9; });
    s.shot("story-cut-scene");
    s.waitFor("the opening song",
              [](const StateLine& l) { return isPlaying(l, "Opening Act") && l.flag("story"); });
    EXPECT_EQ(s.game().log().find("Skipping the video"), std::string::npos);
    s.waitFor("the dialogue",
              [](const StateLine& l) { return isPlaying(l, "Opening Act") && l.flag("cutscene"); });
    s.letTheGameRun("the dialogue box to open", 1500ms);
    s.shot("story-dialogue");
    readDialogue(s, "Opening Act");
}

void pauseMenu(Session& s) {
    s.waitFor("the story song's music",
              [](const StateLine& l) { return isPlaying(l, "Opening Act") && l.music > 1000; });
    s.pressUntil("Return", "the pause menu", [](const StateLine& l) { return l.sub() == "PauseSubState"; });
    s.letTheGameRun("the pause menu to fade in", 500ms);
    s.shot("pause");
    s.pressUntil("Return", "the song to resume", [](const StateLine& l) {
        return l.state() == "PlayState" && l.sub() == "-" && !l.flag("paused");
    });
    const StateLine resumed = s.waitFor("the music to go on", [](const StateLine& l) { return l.music > 0; });
    s.pressUntil("Return", "the pause menu again",
                 [](const StateLine& l) { return l.sub() == "PauseSubState"; });
    s.press("Down");
    s.letTheGameRun("the pause menu to take the Down", 300ms);
    s.press("Return");
    // A restart begins the song again from its countdown.
    s.waitFor("the restarted song", [&](const StateLine& l) {
        return isPlaying(l, "Opening Act") && l.sub() == "-" && l.pos < 0 && l.frame > resumed.frame;
    });
    readDialogue(s, "Opening Act");
}

void storySongAndNext(Session& s) {
    const LanePlayer::Result result = playToTheEnd(s, "Opening Act", s.chart("opening-act"));
    std::printf("[ session  ] story Opening Act: score %lld, accuracy %.2f %%, misses %lld\n",
                static_cast<long long>(result.last.integer("score")), result.last.number("acc"),
                static_cast<long long>(result.last.integer("misses")));
    // The replay watched before is not played again in its place.
    EXPECT_FALSE(result.last.flag("replay"));
    // The closing dialogue, then the cut-scene before the second song, then the song.
    const int videos = s.report().entered("VideoState");
    readDialogue(s, "Gearwheel Carousel");
    EXPECT_EQ(s.report().entered("VideoState"), videos + 1);
    EXPECT_EQ(s.game().log().find("Skipping the video"), std::string::npos);
    s.waitFor("the second song's music",
              [](const StateLine& l) { return isPlaying(l, "Gearwheel Carousel") && l.music > 0; });
    s.shot("story-next-song");
}

void gameOverAndRetry(Session& s) {
    // Notes that pass unplayed drain the health bar.
    s.waitFor(
        "the game-over screen", [](const StateLine& l) { return l.sub() == "GameOverSubstate"; }, SONG_WAIT);
    s.letTheGameRun("the game-over screen drawn", 1000ms);
    s.shot("game-over");
    const StateLine over = *s.report().latest();
    s.press("Return");
    s.waitFor("the retried song", [&](const StateLine& l) {
        return isPlaying(l, "Gearwheel Carousel") && l.sub() == "-" && l.frame > over.frame && l.pos < 0;
    });
    s.waitFor("the retried song's music",
              [](const StateLine& l) { return isPlaying(l, "Gearwheel Carousel") && l.music > 500; });
}

bool inEditor(const StateLine& l) { return l.state() == "ChartingState" && l.sub() == "-"; }

// Points at a spot of the game's window (the game draws at the window's size, so its points
// are the window's) and clicks there once the editor itself takes the pointer: under the fade
// it opens with, the editor does not update, and a click then adds nothing. Each step waits for
// the editor to report it, so the press and the release fall in frames of their own however
// slow the game runs. The report gives the pointer in the editor's world, whose origin is the
// grid's corner; `ready` is what else the editor must show before the press.
void clickInEditor(Session& s, int64_t x, int64_t y,
                   const std::function<bool(const StateLine&)>& ready = {}) {
    XScreen::send(
        {"mousemove", "--window", std::to_string(s.window()), std::to_string(x), std::to_string(y)});
    s.waitFor("the pointer at " + std::to_string(x) + ", " + std::to_string(y), [&](const StateLine& l) {
        return inEditor(l) && std::abs(l.integer("mousex") - (x - l.integer("gridx"))) <= 1 &&
               std::abs(l.integer("mousey") - (y - l.integer("gridy"))) <= 1 && (!ready || ready(l));
    });
    XScreen::send({"mousedown", "1"});
    s.waitFor("the button seen down", [](const StateLine& l) { return inEditor(l) && l.flag("button"); });
    XScreen::send({"mouseup", "1"});
    s.waitFor("the button seen up", [](const StateLine& l) { return inEditor(l) && !l.flag("button"); });
}

// The notes of a chart file, section by section.
std::vector<std::vector<nlohmann::json>> chartNotes(const nlohmann::json& chart) {
    std::vector<std::vector<nlohmann::json>> sections;
    for (const auto& section : chart.at("song").at("notes")) {
        sections.emplace_back();
        for (const auto& entry : section.value("sectionNotes", nlohmann::json::array()))
            sections.back().push_back(entry);
    }
    return sections;
}

void chartEditor(Session& s) {
    const StateLine opened = s.pressUntil(
        "7", "the chart editor", [](const StateLine& l) { return inEditor(l) && !l.get("gridx").empty(); });
    EXPECT_EQ(opened.get("song"), "Gearwheel Carousel");
    EXPECT_EQ(opened.integer("section"), 0);
    EXPECT_EQ(opened.integer("shown"), 0) << "the first section of the chart is empty";
    const int64_t notes = opened.integer("notes");

    // The cell of lane 2, row 3: the cursor cell follows the pointer there, and the click adds it.
    clickInEditor(s, opened.integer("gridx") + 2 * 40 + 20, opened.integer("gridy") + 3 * 40 + 20,
                  [](const StateLine& l) { return l.get("cell") == "2,3"; });
    const StateLine added = s.waitFor("the clicked note in the chart", [&](const StateLine& l) {
        return inEditor(l) && l.integer("notes") == notes + 1 && l.integer("shown") == 1;
    });

    // The editor opens on its Assets tab; Save is on the Song tab.
    EXPECT_EQ(added.get("tab"), "Assets");
    clickInEditor(s, added.integer("songtabx"), added.integer("songtaby"));
    const StateLine songTab =
        s.waitFor("the Song tab", [](const StateLine& l) { return inEditor(l) && l.get("tab") == "Song"; });
    s.shot("chart-editor");

    // Save, with no dialog program on the machine: the chart goes beside the save slot, in the
    // folder form of the song's data.
    const fs::path saved = s.saveFolder() / "charts" / "gearwheel-carousel" / "gearwheel-carousel.json";
    EXPECT_FALSE(fs::exists(saved));
    clickInEditor(s, songTab.integer("savex"), songTab.integer("savey"));
    nlohmann::json chart;
    for (const auto end = std::chrono::steady_clock::now() + SCREEN_WAIT;
         !chart.is_object() && std::chrono::steady_clock::now() < end;) {
        chart = nlohmann::json::parse(readFile(saved), nullptr, false);
        if (!chart.is_object()) std::this_thread::sleep_for(50ms);
    }
    if (!chart.is_object()) s.fail("no chart saved at " + saved.string());
    EXPECT_EQ(chart["song"].value("song", ""), "Gearwheel Carousel");
    // It reads back as the pack's chart and the clicked note: 3 steps into the first section, lane 2.
    const auto before = chartNotes(nlohmann::json::parse(readFile(s.chart("gearwheel-carousel"))));
    const auto after = chartNotes(chart);
    // Opening the editor gave the chart a section at its end.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.back().empty());
    ASSERT_EQ(after.front().size(), 1u);
    const double bpm = chart["song"].value("bpm", 0.0);
    ASSERT_GT(bpm, 0);
    EXPECT_NEAR(after.front().front().at(0).get<double>(), 3 * 15000 / bpm, 0.01);
    EXPECT_EQ(after.front().front().at(1).get<int>(), 2);
    std::size_t all = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        all += after[i].size();
        if (i > 0 && i < before.size()) {
            EXPECT_EQ(after[i], before[i]) << "section " << i;
        }
    }
    EXPECT_EQ(all, static_cast<std::size_t>(notes + 1));
    s.shot("chart-editor-saved");

    // The saved folder dropped into the mod's data folder, as a player plays it: Reload JSON
    // reads it in place of the pack's chart, and the added note is there.
    const fs::path modded =
        s.pack() / "mods" / "introMod" / "data" / "gearwheel-carousel" / "gearwheel-carousel.json";
    writeFile(modded, readFile(saved));
    clickInEditor(s, songTab.integer("reloadx"), songTab.integer("reloady"));
    const StateLine reloaded = s.waitFor("the saved chart reloaded", [&](const StateLine& l) {
        return inEditor(l) && l.integer("sections") == static_cast<int64_t>(after.size()) + 1;
    });
    EXPECT_EQ(reloaded.integer("notes"), notes + 1) << "the saved chart holds the added note";
    EXPECT_EQ(reloaded.integer("shown"), 1);
    XScreen::send({"mousemove", "640", "360"});

    // Enter plays the chart just edited.
    s.pressUntil("Return", "the song again",
                 [](const StateLine& l) { return isPlaying(l, "Gearwheel Carousel"); });
}

void leaveTheSong(Session& s) {
    s.waitFor("the song's music",
              [](const StateLine& l) { return isPlaying(l, "Gearwheel Carousel") && l.music > 500; });
    s.pressUntil("Return", "the pause menu", [](const StateLine& l) { return l.sub() == "PauseSubState"; });
    s.press("Down");
    s.letTheGameRun("the pause menu to take the Down", 300ms);
    s.press("Down");
    s.letTheGameRun("the pause menu to take the second Down", 300ms);
    s.press("Return");
    s.waitForScreen("MainMenuState");
}

void backToTitle(Session& s) {
    s.press("Escape");
    s.waitFor("the title screen",
              [](const StateLine& l) { return l.state() == "TitleState" && l.flag("scene"); });
    s.waitForPicture("the title scene", showsTheTitleScene);
    s.shot("title-again");
}

void shutDown(Session& s) {
    const std::optional<int> code = s.game().terminate(60s);
    ASSERT_TRUE(code.has_value()) << "the program did not end when asked";
    const std::string log = s.game().log();
    EXPECT_EQ(*code, 0) << s.game().logTail(60);
    EXPECT_EQ(log.find("AddressSanitizer"), std::string::npos) << s.game().logTail(60);
    EXPECT_EQ(log.find("runtime error"), std::string::npos) << s.game().logTail(60);
    EXPECT_EQ(log.find("device not closed"), std::string::npos) << "the sound device is closed at exit";
    // The broken mod and the broken replay on the way cost their own files and nothing else.
    EXPECT_NE(log.find("[ERROR] mod loader (parse_meta): Error parsing _modlayer_meta.json"),
              std::string::npos)
        << "the broken mod is reported";
}

struct Station {
    const char* name;
    std::function<void(Session&)> run;
};

std::vector<Station> firstSessionRoute() {
    return {
        {"start-up", startUp},
        {"title", title},
        {"main menu", mainMenu},
        {"options: a toggle, frame-rate cap, scroll speed", optionsMenu},
        {"options: rebind the left lane", keyBinding},
        {"options: the HUD layout screen", hudLayout},
        {"free play", toFreeplay},
        {"free play: a broken chart", freeplayBrokenChart},
        {"free play: a broken script", freeplayBrokenScript},
        {"free play: a song to its end", freeplaySong},
        {"the replay browser: the song played back", replayBrowser},
        {"story mode: cut-scene and dialogue", storyWeek},
        {"pause: resume and restart", pauseMenu},
        {"story mode: the song and the next one", storySongAndNext},
        {"game over and retry", gameOverAndRetry},
        {"the chart editor: a note by click, Save, its reload, back to the song", chartEditor},
        {"pause: exit to the main menu", leaveTheSong},
        {"back to the title", backToTitle},
        {"shut down", shutDown},
    };
}

TEST(FirstSessionTest, APlayerReachesEveryScreenWithTheKeyboardAlone) {
    XScreen screen;
    ASSERT_TRUE(screen.open()) << "needs an X server (run under xvfb-run)";
    Session session;
    for (const Station& station : firstSessionRoute()) {
        const auto started = std::chrono::steady_clock::now();
        try {
            station.run(session);
        } catch (const StationFailure& failure) {
            ADD_FAILURE() << "station \"" << station.name << "\": " << failure.what();
            return;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("[ session  ] %-40s %6.1f s\n", station.name, seconds);
        std::fflush(stdout);
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(FirstSessionTest, WithoutTheAssetPackOneMessageNamesTheFolder) {
    XScreen screen;
    ASSERT_TRUE(screen.open()) << "needs an X server (run under xvfb-run)";
    vztest::TempDir root;
    // The program found beside no pack: its own folder and its parent hold none.
    fs::create_directories(root.path() / "bin" / "app");
    fs::create_symlink(VZ_PROGRAM, root.path() / "bin" / "app" / "thrummet");
    fs::create_directories(root.path() / "empty");
    GameProcess::Options options;
    options.program = root.path() / "bin" / "app" / "thrummet";
    options.workingFolder = root.path() / "empty";
    options.logFile = root.path() / "program.log";
    options.environment = {{"SDL_VIDEODRIVER", "x11"}, {"XDG_DATA_HOME", (root.path() / "data").string()}};
    GameProcess game(options);

    std::vector<unsigned long> boxes;
    for (auto end = std::chrono::steady_clock::now() + SCREEN_WAIT; boxes.empty() && game.running();) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "no message box";
        std::this_thread::sleep_for(100ms);
        boxes = screen.windows("^Error$");
    }
    ASSERT_FALSE(boxes.empty()) << game.logTail();
    // Mapped is not yet drawn: nothing else moves on the screen, so it is drawn once still.
    Picture last = screen.capture();
    for (auto end = std::chrono::steady_clock::now() + SCREEN_WAIT;;) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the screen never came to rest";
        std::this_thread::sleep_for(50ms);
        Picture now = screen.capture();
        const bool still = now.differenceShare(last, 4) == 0;
        last = std::move(now);
        if (still) break;
    }
    EXPECT_TRUE(screen.windows(std::string("^") + WINDOW_TITLE + "$").empty()) << "no game window opens";
    XScreen::savePng(last, fs::path(VZ_SCREENSHOT_DIR) / "missing-pack.png");
    // Drawn is not yet listening: a Return the box missed is sent again until the program ends.
    std::optional<int> code;
    for (auto end = std::chrono::steady_clock::now() + SCREEN_WAIT;
         !code && std::chrono::steady_clock::now() < end;) {
        XScreen::send({"key", "--window", std::to_string(boxes.front()), "Return"});
        code = game.wait(2s);
    }
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 0);
    const std::string log = game.log();
    const std::string folder = (root.path() / "bin" / "assets").generic_string();
    EXPECT_NE(log.find("The asset pack is missing"), std::string::npos) << log;
    EXPECT_NE(log.find(folder), std::string::npos) << log;
    EXPECT_EQ(log.find("AddressSanitizer"), std::string::npos) << log;
}

} // namespace
