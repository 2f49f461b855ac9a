// Into a song and out of it again, the way a player goes: the game on its generated pack in a
// window of its own (SDL's offscreen driver, the GL renderer on whatever GL the machine has),
// paced at its 120 frames a second and driven by SDL key events. Every song of the pack is
// entered from free play, by Restart Song from the pause menu and by a retry after a game over;
// the story week from its opening cut-scene and each later song from the one before it. For each
// switch: the time from the key (or the end of the song or cut-scene) to the first frame of play
// (the first one drawn: a screen whose pictures decode is held until they are done), from the
// start of the frame that created the new play screen to that frame, the longest frame from the key until
// half a second into the song, and where the time went: pictures decoded and textures uploaded, sounds
// decoded, atlases, the chart and the script read, all counted as the game's own reads happen.
//
// One pass a process (the program has one window); run it a few times for a spread:
//   build/bench/bench/bench_song_switch [--pack FOLDER]

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/game/VzState.h"
#include "engine/game/VzSubState.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Trace.h"
#include "platform/app/Application.h"
#include "platform/app/ApplicationConfig.h"
#include "platform/display/AssetLibrary.h"
#include "platform/display/Assets.h"
#include "platform/display/DecodeWorkers.h"
#include "platform/display/SoundSystem.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/GLStats.h"
#include "source/cutscenes/VideoState.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/ProgramStatics.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/GameOverSubstate.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Main.h"
#include "source/rhythm/SaveData.h"
#include "tests/support/SdlKeyEvent.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using game::PlayState;
using vudizi::Ref;
using vudizi::VzG;

double msSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// What the game read while one switch ran, by kind, with the time each kind took.
struct Loads {
    struct Kind {
        int count = 0;
        double ms = 0;
    };
    Kind images, sounds, atlases, chart, script, other;
    // Textures handed to GL, counted by the renderer.
    uint64_t uploads = 0;

    Kind& of(std::string_view id, platform::AssetType type) {
        if (type == platform::AssetType::IMAGE) return images;
        if (type == platform::AssetType::SOUND || type == platform::AssetType::MUSIC) return sounds;
        if (id.ends_with(".lua")) return script;
        const auto under = [id](std::string_view folder) {
            return id.starts_with(folder) || id.find("/" + std::string(folder)) != std::string_view::npos;
        };
        if (under("data/") && id.ends_with(".json")) return chart;
        if (under("images/") && (id.ends_with(".xml") || id.ends_with(".txt"))) return atlases;
        return other;
    }
};

Loads* g_loads = nullptr;

// A library of the pack that times every typed read the game makes of it.
class TimedLibrary : public platform::AssetLibrary {
public:
    explicit TimedLibrary(const Ref<platform::AssetLibrary>& inner)
        : AssetLibrary(inner->name(), inner->root()) {
        for (const std::string& id : inner->list()) {
            const std::optional<fs::path> path = inner->getPath(id);
            const std::optional<platform::AssetType> type = inner->getType(id);
            if (path && type) add(id, Entry{fs::relative(*path, inner->root()).string(), *type});
        }
    }

    Asset getAsset(std::string_view id, platform::AssetType type) override {
        const auto start = Clock::now();
        Asset asset = AssetLibrary::getAsset(id, type);
        if (g_loads) {
            Loads::Kind& kind = g_loads->of(id, type);
            ++kind.count;
            kind.ms += msSince(start);
        }
        return asset;
    }
};

// One switch into a song, as the table shows it.
struct Switch {
    std::string song;
    std::string way;
    double keyToPlayMs = -1;
    double createToPlayMs = -1;
    double longestFrameMs = 0;
    Loads loads;
};

class Game {
public:
    explicit Game(const fs::path& pack) {
        platform::ApplicationConfig config;
        config.name = "Thrummet";
        config.company = "Thrummet";
        config.version = "0.1.0";
        config.window.title = "song switch benchmark";
        config.window.width = 1280;
        config.window.height = 720;
        config.window.hardware = true;
        config.window.vsync = false;
        config.window.frameRate = 120;
        game::ProgramStatics::reset();
        // As the program does.
        platform::DecodeWorkers::start(platform::DecodeWorkers::defaultThreads());
        app = vudizi::make<platform::Application>(config);
        if (!app->get_window()->hasGLContext()) throw std::runtime_error("no GL context");
        app->setRenderer(vudizi::make<platform::GLRenderer>());
        platform::Assets::setRoot(pack);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(pack / "manifest"))
            if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const Ref<platform::AssetLibrary> library = platform::Assets::loadLibrary(name);
            if (library) platform::Assets::registerLibrary(name, vudizi::make<TimedLibrary>(library));
        }
        game::Main::main();
    }
    ~Game() {
        if (VzG::game && VzG::game->_state) VzG::game->_state->destroy();
        app = nullptr;
        game::ProgramStatics::reset();
        platform::SoundSystem::shutdown();
        platform::DecodeWorkers::stop();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    [[nodiscard]] vudizi::VzState* state() const { return VzG::game ? VzG::game->_state.get() : nullptr; }
    [[nodiscard]] PlayState* play() const { return dynamic_cast<PlayState*>(state()); }

    // One frame at the program's pace; returns how long its work took.
    double frame() {
        const vudizi::VzState* was = state();
        // Named now: a switch in this frame destroys the screen it leaves.
        const char* wasName = was ? typeid(*was).name() : "-";
        const auto start = Clock::now();
        app->processEvents();
        app->frame();
        frameEnd = Clock::now();
        const double ms = msSince(start);
        longestFrameMs = std::max(longestFrameMs, ms);
        // Every frame over the goal, with the screens it went from and to.
        if (const vudizi::VzState* now = state(); ms > 250)
            std::fprintf(stderr, "  a frame of %.0f ms: %s -> %s, song started: %d\n", ms, wasName,
                         now ? typeid(*now).name() : "-", play() ? int(play()->songStarted) : -1);
        if (state() != was) {
            switchedTo = state();
            switchFrameStart = start;
        }
        const double left = 1000.0 / 120 - ms;
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
        return ms;
    }

    void key(SDL_Scancode code, bool down) {
        SDL_Event event = vztest::sdlKeyEvent(app->get_window()->id(), code, 0, down);
        SDL_PushEvent(&event);
    }
    // Down for three frames, then up.
    void press(SDL_Scancode code) {
        key(code, true);
        for (int i = 0; i < 3; ++i) frame();
        key(code, false);
        frame();
    }

    // Frames until the condition holds; throws when it does not within the seconds.
    void until(const std::string& what, const std::function<bool()>& done, double seconds = 30) {
        const auto start = Clock::now();
        while (!done()) {
            if (msSince(start) > seconds * 1000) throw std::runtime_error("timed out waiting for " + what);
            frame();
        }
    }
    void run(double seconds) {
        const auto start = Clock::now();
        while (msSince(start) < seconds * 1000) frame();
    }

    // From the frame after `trigger` ran to half a second into the song the switch brings.
    // With `clockAfterTrigger`, the clock starts once the trigger has run (it waits for the game
    // to ask for the switch itself).
    Switch measure(const std::string& song, const std::string& way, const std::function<void()>& trigger,
                   bool clockAfterTrigger = false) {
        Switch out;
        out.song = song;
        out.way = way;
        Loads loads;
        g_loads = &loads;
        const uint64_t uploadsBefore = platform::GLStats::textureUploads;
        const vudizi::VzState* before = state();
        switchedTo = nullptr;
        longestFrameMs = 0;
        auto key = Clock::now();
        trigger();
        // A switch the game made inside one frame of the trigger starts the clock at that frame.
        if (clockAfterTrigger) key = switchedTo ? switchFrameStart : Clock::now();
        PlayState* arrivedAt = nullptr;
        Clock::time_point started{};
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        for (;;) {
            auto* now = dynamic_cast<PlayState*>(switchedTo);
            // A screen whose pictures still decode is held (neither updated nor drawn): its first
            // frame of play is the first one drawn.
            const bool held = VzG::game && VzG::game->_holding;
            if (!arrivedAt && now && now == state() && now != before && !held) {
                arrivedAt = now;
                // The frame that drew the screen ended when the state report would write its line.
                out.keyToPlayMs = std::chrono::duration<double, std::milli>(frameEnd - key).count();
                out.createToPlayMs =
                    std::chrono::duration<double, std::milli>(frameEnd - switchFrameStart).count();
            }
            if (arrivedAt && state() != arrivedAt)
                throw std::runtime_error(song + " " + way + ": left the song");
            if (arrivedAt && arrivedAt->songStarted && started == Clock::time_point{}) started = Clock::now();
            if (started != Clock::time_point{} && msSince(started) > 500) break;
            if (Clock::now() > deadline) break;
            frame();
        }
        out.longestFrameMs = longestFrameMs;
        g_loads = nullptr;
        loads.uploads = platform::GLStats::textureUploads - uploadsBefore;
        out.loads = loads;
        if (!arrivedAt) throw std::runtime_error(song + " " + way + ": never reached the song");
        // A switch the game chose the song of (the cut-scene's) is named once there.
        if (out.song.empty()) out.song = PlayState::songTitle();
        std::fprintf(stderr, "%s, %s: %.0f ms to play, %.0f ms from creation, longest frame %.0f ms\n",
                     out.song.c_str(), out.way.c_str(), out.keyToPlayMs, out.createToPlayMs,
                     out.longestFrameMs);
        return out;
    }

    vudizi::VzState* switchedTo = nullptr;
    Clock::time_point switchFrameStart{};
    Clock::time_point frameEnd{};
    double longestFrameMs = 0;
    Ref<platform::Application> app;
};

std::string title(const game::SongMetadata& row) { return row.songName; }

// Free play's row of the song, found by the Down key.
void selectInFreeplay(Game& game, const std::string& song) {
    game.until("free play", [&] { return dynamic_cast<game::FreeplayState*>(game.state()) != nullptr; });
    game.run(0.8);
    auto* list = dynamic_cast<game::FreeplayState*>(game.state());
    for (std::size_t tries = 0; tries <= list->songs.size(); ++tries) {
        if (title(list->songs[static_cast<std::size_t>(list->curSelected)]) == song) return;
        game.press(SDL_SCANCODE_DOWN);
    }
    throw std::runtime_error("free play has no row " + song);
}

void waitForTheSong(Game& game) {
    // The offscreen window has no focus to lose: a lost focus must not hold the game (the
    // cut-scene's end switches the pause on focus loss back on).
    VzG::autoPause = false;
    // A story song may open with its dialogue, which Enter reads through; an Enter that lands
    // just after the dialogue pauses the song, and the pause menu's first row resumes it.
    const auto start = Clock::now();
    for (;;) {
        PlayState* play = game.play();
        if (play && play->songStarted && !play->paused && !game.state()->subState) break;
        if (msSince(start) > 120000) throw std::runtime_error("timed out waiting for the song");
        if (play && (play->inCutscene || dynamic_cast<game::PauseSubState*>(game.state()->subState.get())))
            game.press(SDL_SCANCODE_RETURN);
        game.run(0.2);
    }
    game.run(0.3);
}

// Every row of free play's list that names a song.
std::vector<std::string> freeplayTitles(Game& game) {
    VzG::switchState(vudizi::make<game::FreeplayState>());
    game.until("free play", [&] { return dynamic_cast<game::FreeplayState*>(game.state()) != nullptr; });
    std::vector<std::string> titles;
    for (const game::SongMetadata& row : dynamic_cast<game::FreeplayState*>(game.state())->songs)
        if (!row.songName.empty()) titles.push_back(row.songName);
    return titles;
}

std::vector<Switch> songsOfFreeplay(Game& game, const std::vector<std::string>& songs) {
    std::vector<Switch> out;
    for (const std::string& song : songs) {
        VzG::switchState(vudizi::make<game::FreeplayState>());
        selectInFreeplay(game, song);
        out.push_back(game.measure(song, "free play", [&] { game.press(SDL_SCANCODE_RETURN); }));
        waitForTheSong(game);

        game.press(SDL_SCANCODE_RETURN);
        game.until("the pause menu", [&] {
            return dynamic_cast<game::PauseSubState*>(game.state()->subState.get()) != nullptr;
        });
        game.run(0.3);
        game.press(SDL_SCANCODE_DOWN);
        out.push_back(game.measure(song, "restart", [&] { game.press(SDL_SCANCODE_RETURN); }));
        waitForTheSong(game);

        game.play()->health = -1;
        game.until("the game over", [&] {
            return dynamic_cast<game::GameOverSubstate*>(game.state()->subState.get()) != nullptr;
        });
        game.run(1.5);
        out.push_back(game.measure(song, "retry", [&] { game.press(SDL_SCANCODE_RETURN); }));
        waitForTheSong(game);
    }
    return out;
}

bool switchAsked() {
    const auto& next = VzG::game->_requestedState;
    return next && next != VzG::game->_state;
}

// The story week: its opening cut-scene, played out, then each song to its end.
std::vector<Switch> storyWeek(Game& game) {
    std::vector<Switch> out;
    VzG::switchState(vudizi::make<game::StoryMenuState>());
    game.until("the story menu",
               [&] { return dynamic_cast<game::StoryMenuState*>(game.state()) != nullptr; });
    game.run(0.8);
    game.press(SDL_SCANCODE_RETURN);
    game.until(
        "the cut-scene", [&] { return dynamic_cast<game::VideoState*>(game.state()) != nullptr; }, 60);
    // The clock starts at the cut-scene's last frame: the frame in which it asks for the song.
    Switch first = game.measure(
        "", "cut-scene",
        [&] {
            game.until(
                "the end of the cut-scene", [&] { return switchAsked(); }, 120);
        },
        true);
    out.push_back(first);
    waitForTheSong(game);
    // Each later song from the end of the one before, read through its closing dialogue: the clock
    // starts when the finished song asks for the next.
    while (PlayState::storyPlaylist.size() > 1) {
        const std::string next = PlayState::storyPlaylist[1];
        Switch switched = game.measure(
            next, "previous song",
            [&] {
                const Ref<vudizi::system::VzSound> music = VzG::sound->music;
                music->set_time(std::max(0.0, music->get_length() - 200));
                const auto start = Clock::now();
                while (!switchAsked() && !game.switchedTo && msSince(start) < 60000) {
                    if (game.play() && game.play()->endingSong && game.play()->inCutscene)
                        game.press(SDL_SCANCODE_RETURN);
                    game.frame();
                }
            },
            true);
        out.push_back(switched);
        waitForTheSong(game);
    }
    return out;
}

void printTable(const std::vector<Switch>& switches) {
    std::printf(
        "\n| song | way in | key to play (ms) | creation to play (ms) | longest frame (ms) | images (n, ms) "
        "| uploads | sounds (n, ms) | atlases (n, ms) | chart (ms) | script (ms) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Switch& s : switches)
        std::printf(
            "| %s | %s | %.0f | %.0f | %.0f | %d, %.0f | %llu | %d, %.0f | %d, %.0f | %.1f | %.1f |\n",
            s.song.c_str(), s.way.c_str(), s.keyToPlayMs, s.createToPlayMs, s.longestFrameMs,
            s.loads.images.count, s.loads.images.ms, static_cast<unsigned long long>(s.loads.uploads),
            s.loads.sounds.count, s.loads.sounds.ms, s.loads.atlases.count, s.loads.atlases.ms,
            s.loads.chart.ms, s.loads.script.ms);
    std::fflush(stdout);
}

fs::path g_pack;

void BM_SwitchIntoEverySong(benchmark::State& state) {
    for (auto _ : state) {
        try {
            Game game(g_pack);
            game.until("the title", [&] { return game.state() != nullptr; });
            game.run(0.5);
            VzG::autoPause = false;
            game::SaveData::setField("botplay", vudizi::Dynamic(true));
            std::vector<Switch> all = songsOfFreeplay(game, freeplayTitles(game));
            for (Switch& s : storyWeek(game)) all.push_back(std::move(s));
            printTable(all);
            double longest = 0, createToPlay = 0, keyToPlay = 0;
            for (const Switch& s : all) {
                longest = std::max(longest, s.longestFrameMs);
                createToPlay = std::max(createToPlay, s.createToPlayMs);
                keyToPlay = std::max(keyToPlay, s.keyToPlayMs);
            }
            state.counters["switches"] = static_cast<double>(all.size());
            state.counters["longest_frame_ms"] = longest;
            state.counters["creation_to_play_ms_max"] = createToPlay;
            state.counters["key_to_play_ms_max"] = keyToPlay;
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
}
BENCHMARK(BM_SwitchIntoEverySong)->Iterations(1)->Unit(benchmark::kSecond);

void quiet(std::string_view, const vudizi::SourceLocation&) {}

} // namespace

int main(int argc, char** argv) {
    g_pack = VZ_ASSET_PACK_DIR;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--pack") g_pack = argv[i + 1];
    const fs::path data = fs::temp_directory_path() / ("bench-song-switch-" + std::to_string(getpid()));
    fs::create_directories(data);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("HOME", data.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!std::getenv("ALSOFT_DRIVERS")) setenv("ALSOFT_DRIVERS", "null", 1);
    vudizi::setTraceFunction(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(data, ec);
    return 0;
}
