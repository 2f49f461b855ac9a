/*
 * Gives the front-end tests a program root that runs over generated art, with its own asset and
 * save folders. SetUp redirects the save folder, resets the static state and writes the assets,
 * but leaves the program unstarted; a test calls start and then moves time forward with step, run
 * or tap. Keys go in as events on the stage, and traced messages collect in a static list that
 * tests can count. TearDown ends the program before it removes the assets and restores the
 * environment.
 */
#pragma once

#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/input/VzKeyboard.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "kit/Trace.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/SharedObject.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "source/menus/UpdateCheck.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Highscore.h"
#include "source/rhythm/PlayerSettings.h"
#include "tests/common/TempDir.h"
#include "tests/source/play/StageArtFixture.h"
#include "tests/source/rhythm/AssetFolder.h"
#include "tests/source/rhythm/MainHarness.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gametest {

// The art the title screen, the main menu and sprite-letter text load, written as small atlases
// into an asset folder of the test's own, with a save folder of its own; the program root is
// started over them, so the title screen is the current state.
class FrontEndTest : public testing::Test {
protected:
    // Two lines of two and three parts, so that line and part boundaries can be told apart.
    static constexpr const char* kIntroText = "first--line\nsecond--part--three\n";

    void SetUp() override {
        // Comes first, so that saves opened from here on land in the temporary folder. The shared
        // objects are then discarded because those held in memory from an earlier test would still
        // carry its data.
        environment.set("XDG_DATA_HOME", dataHome.path().string());
        platform::SharedObject::discardAll();
        resetFrontEnd();
        traced().clear();
        // The lambda captures nothing, so the lines it stores have to live in static storage,
        // which traced provides.
        vudizi::setTraceFunction(
            [](std::string_view message, const vudizi::SourceLocation&) { traced().emplace_back(message); });
        assets = std::make_unique<AssetFolder>();
        writeArt(*assets);
        assets->write("assets/data/introText.txt", kIntroText);
        // Called after the art and the text have been written, so both libraries are set up over a
        // filled folder.
        for (const char* name : {"default", "shared"}) assets->library(name);
    }
    void TearDown() override {
        // The program ends first, while its assets and the trace hook are still there. The statics
        // are reset after that, so that no running screen can fill them again, and the environment
        // is restored last.
        stop();
        vudizi::setTraceFunction(nullptr);
        assets.reset();
        resetFrontEnd();
        platform::SharedObject::discardAll();
        environment.restore();
    }

    // Statics last for the whole test process. A screen added to these tests that keeps static
    // state needs its reset here too, or one test's result will depend on another's.
    static void resetFrontEnd() {
        vudizi::addons::transition::VzTransitionableState::staticInit();
        vudizi::addons::ui::VzUIState::staticInit();
        game::TitleState::staticInit();
        game::MainMenuState::staticInit();
        game::StoryMenuState::staticInit();
        game::UpdateCheck::staticInit();
        game::PlayState::staticInit();
        game::PlayerSettings::staticInit();
        game::Highscore::staticInit();
    }

    // Ends the program root. Running fades and timers hold their managers; they end first.
    void stop() {
        // The managers may be null when a test never started the program, or when stop has already
        // run before TearDown calls it again.
        if (vudizi::tweens::VzTween::globalManager) vudizi::tweens::VzTween::globalManager->clear();
        if (vudizi::util::VzTimer::globalManager) vudizi::util::VzTimer::globalManager->clear();
        harness.reset();
    }
    // Starts the program root; its first state is the title screen.
    void start() { harness = std::make_unique<MainHarness>(1280, 720); }

    static void writeArt(const AssetFolder& folder) {
        using game::table::AtlasKind;
        StageArtAtlas alphabet;
        // Each letter gets three looks of two frames; for 'a' the prefixes are "A bold", "a
        // lowercase" and "A capital". Bold and capital use the upper-case letter, so the whole
        // alphabet comes to 26 * 3 * 2 = 156 frames.
        for (char c = 'a'; c <= 'z'; ++c) {
            const char upper = static_cast<char>(c - 'a' + 'A');
            alphabet.addNumbered(std::string(1, upper) + " bold", 2);
            alphabet.addNumbered(std::string(1, c) + " lowercase", 2);
            alphabet.addNumbered(std::string(1, upper) + " capital", 2);
        }
        for (const char* prefix : {"0",
                                   "1",
                                   "2",
                                   "3",
                                   "4",
                                   "5",
                                   "6",
                                   "7",
                                   "8",
                                   "9",
                                   "space",
                                   "exclamation point",
                                   "apostraphie",
                                   "period",
                                   "question mark",
                                   "_",
                                   "#",
                                   "$",
                                   "%",
                                   "(",
                                   ")",
                                   "+",
                                   "-",
                                   "@",
                                   "^"})
            alphabet.addNumbered(prefix, 2);
        alphabet.write(folder, "alphabet", "", AtlasKind::SPARROW);

        // Writes one atlas that holds all the given prefixes, each with the same number of frames.
        const auto atlas = [&folder](const char* key, std::vector<std::string> prefixes, int frames) {
            StageArtAtlas a;
            for (const auto& p : prefixes) a.addNumbered(p, frames);
            a.write(folder, key, "", AtlasKind::SPARROW);
        };
        atlas("VexlinBG", {"TitleBG"}, 2);
        atlas("logoBumpin", {"logo bumpin"}, 2);
        atlas("VornEngineLogoBumpin", {"logo bumpin"}, 2);
        atlas("Vexlin", {"vexlinvibe"}, 31);
        atlas("titleEnter", {"Press Enter to Begin", "ENTER PRESSED"}, 2);
        atlas("QTW_main_menu_assets",
              {"story mode basic", "story mode white", "freeplay basic", "freeplay white", "donate basic",
               "donate white", "options basic", "options white"},
              2);
        for (const char* image :
             {"assets/images/menuBG.png", "assets/images/menuDesat.png",
              "assets/shared/images/vexlin/trophy.png", "assets/shared/images/vexlin/loading.png"}) {
            auto bitmap = vudizi::make<platform::BitmapData>(16, 8, true, 0xFF336699u);
            const auto path = folder.dir.path() / image;
            // The images lie several folders deep, and saving needs the parent folder to exist.
            std::filesystem::create_directories(path.parent_path());
            bitmap->savePNG(path);
        }
    }

    vudizi::Ref<vudizi::VzState> state() const { return vudizi::VzG::get_state(); }
    // Null when another screen is current, so it also serves to test which screen is showing. The
    // pointer owns nothing and should be fetched again after a step that may switch screens.
    game::TitleState* title() const { return dynamic_cast<game::TitleState*>(state().get()); }
    game::MainMenuState* menu() const { return dynamic_cast<game::MainMenuState*>(state().get()); }

    void step(int count = 1) {
        // Input actions answer once per tick, so every step gets a tick of its own.
        for (int i = 0; i < count; ++i) {
            // The tick is moved on by hand before the step, 8 at a time, instead of waiting for
            // real time to pass.
            harness->main->game->ticks += 8;
            harness->main->game->step();
        }
    }
    // Seconds of steps at the update rate.
    void run(double seconds) { step(static_cast<int>(seconds * vudizi::VzG::updateFramerate + 0.5)); }
    // A key pressed for one step, released in the next.
    void tap(int32_t keyCode) {
        key(keyCode, true);
        step();
        // The release gets a step of its own, so that a following tap of the same key counts as a
        // new press.
        key(keyCode, false);
        step();
    }
    void key(int32_t keyCode, bool down) {
        platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP,
                                  true, false, 0, keyCode);
        // Sent through the stage, so the key takes the normal input path; it shows its effect only
        // in the next step.
        harness->stage->dispatchEvent(e);
    }

    // Shared by all tests in the process, which is why SetUp empties it.
    static std::vector<std::string>& traced() {
        static std::vector<std::string> lines;
        return lines;
    }
    static int countTraced(const std::string& text) {
        int n = 0;
        for (const auto& line : traced()) n += line == text;
        return n;
    }

    // Members are destroyed in reverse order, so the program goes before its assets and the
    // environment before the folder it points to.
    vztest::TempDir dataHome;
    vztest::ScopedEnvironment environment;
    std::unique_ptr<AssetFolder> assets;
    std::unique_ptr<MainHarness> harness;
};

} // namespace gametest
