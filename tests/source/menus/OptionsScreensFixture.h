#pragma once

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "engine/game/VzState.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/DynamicJson.h"
#include "platform/app/Application.h"
#include "platform/display/SharedObject.h"
#include "source/play/CharacterTable.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/PlayerSettings.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/source/play/StageArtFixture.h"
#include "tests/support/SdlKeyEvent.h"
#include "tests/support/StageApplication.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace gametest {

constexpr int32_t SICK_WIDTH = 40;
constexpr int32_t SICK_HEIGHT = 20;

// The pictures, atlases and sounds the options screens load, small and of the test's own.
inline void writeOptionsScreensArt(PlayStateHarness& h) {
    StageArtAtlas alphabet;
    for (char c = 'A'; c <= 'Z'; ++c) alphabet.addNumbered(std::string(1, c) + " bold", 2);
    for (const char* prefix : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-", "period", "space"})
        alphabet.addNumbered(prefix, 2);
    (void)alphabet.write(h.assets, "alphabet", "", game::table::AtlasKind::SPARROW);
    h.writePng("assets/images/menuDesat.png", 64, 36);
    h.writePng("assets/shared/images/sick.png", SICK_WIDTH, SICK_HEIGHT);
    for (const char* name : {"stageback", "stagefront", "stagecurtains"})
        h.writePng(std::string("assets/shared/images/") + name + ".png", 32, 16);
    // The arrows of the shared library are the harness's own atlas.
    for (const char* ext : {".png", ".xml"}) {
        std::ifstream in(h.assets.dir.path() / ("assets/images/NOTE_assets" + std::string(ext)),
                         std::ios::binary);
        h.assets.write("assets/shared/images/NOTE_assets" + std::string(ext),
                       std::string(std::istreambuf_iterator<char>(in), {}));
    }
    for (const char* name : {"scrollMenu", "confirmMenu", "cancelMenu"})
        h.writeOgg(std::string("assets/sounds/") + name + ".ogg", 0.05);
}

// An options screen in a game on an application's stage: keys and the pointer go in as SDL
// events through the application's event handling, as the window kit delivers them.
class OptionsScreensTest : public testing::Test {
protected:
    void SetUp() override {
        app = vztest::makeStageApplication("options");
        harness.emplace(writeOptionsScreensArt, app->get_root());
        // The slot's own record again, so that a flush writes what the screens set.
        const auto& save = vudizi::VzG::save;
        ASSERT_TRUE(save->bind(*save->name, save->path));
        data().clear();
        game::PlayerSettings::init();
        vztest::clearVolumeKeys();
    }
    void TearDown() override {
        gametest::resetPlayerSettings();
        harness.reset();
        app = nullptr;
    }

    // Switches to the state and runs the step that builds it.
    template <class T> T& enter(const vudizi::Ref<T>& state) {
        vudizi::VzG::switchState(state);
        harness->step();
        EXPECT_EQ(harness->current(), state.get());
        return *state;
    }

    void key(SDL_Scancode scancode, bool down, uint16_t mod = KMOD_NONE) {
        app->handleEvent(vztest::sdlKeyEvent(app->get_window()->id(), scancode, mod, down));
    }
    // A key pressed for one step and let go in the next.
    void tap(SDL_Scancode scancode, uint16_t mod = KMOD_NONE) {
        key(scancode, true, mod);
        harness->step();
        key(scancode, false, mod);
        harness->step();
    }

    void pointer(int32_t x, int32_t y) {
        app->handleEvent(vztest::sdlMouseMotion(app->get_window()->id(), x, y));
    }
    void button(bool down, int32_t x, int32_t y) {
        app->handleEvent(vztest::sdlLeftButton(app->get_window()->id(), down, x, y));
    }

    static vudizi::DynamicRecord& data() { return *vudizi::VzG::save->data.getRecord(); }
    static void setSave(std::string_view field, vudizi::Dynamic value) {
        data().set(field, std::move(value));
    }
    // The save slot's file as the last flush left it.
    static std::string storedText() {
        const auto& save = vudizi::VzG::save;
        const auto object = save->path
                                ? platform::SharedObject::getLocal(*save->name, std::string_view(*save->path))
                                : platform::SharedObject::getLocal(*save->name);
        std::ifstream in(object->filePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A field of the save slot's file.
    static vudizi::Dynamic stored(std::string_view field) {
        const std::string text = storedText();
        if (text.empty()) return {};
        return vudizi::json::parse(text, "save", {1u << 20, 32})[field];
    }

    vudizi::Ref<platform::Application> app;
    std::optional<PlayStateHarness> harness;
};

} // namespace gametest
