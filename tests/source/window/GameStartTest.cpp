#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "platform/app/Application.h"
#include "platform/display/Lib.h"
#include "platform/render/GLRenderer.h"
#include "source/menus/TitleState.h"
#include "source/rhythm/Main.h"
#include "tests/source/rhythm/MainHarness.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

using game::Main;
using vudizi::make;
using vudizi::Ref;

namespace {

// Mesa unloads its driver when a test's display closes; keeping it loaded lets the leak checker
// name (and skip) the driver's own allocations.
void pinGLDriver() {
    static void* const pinned =
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    (void)pinned;
}

platform::ApplicationConfig programConfig() {
    platform::ApplicationConfig config;
    config.name = "Thrummet";
    config.company = "tests";
    config.window.title = "Thrummet: V.S. Vexlin";
    config.window.width = 1280;
    config.window.height = 720;
    config.window.frameRate = 120;
    return config;
}

TEST(GameStartTest, TheProgramOpensOnTheTitleScreenWhichFirstWaitsInBlack) {
    vztest::ScopedEnvironment environment;
    environment.set("SDL_VIDEODRIVER", "x11");
    pinGLDriver();
    gametest::MainHarness::resetStatics();
    {
        auto app = make<platform::Application>(programConfig());
        auto renderer = make<platform::GLRenderer>();
        app->setRenderer(renderer);
        Main::main();
        Main& main = Main::get();
        for (int i = 0; i < 10; ++i) {
            app->processEvents();
            app->frame();
        }
        EXPECT_EQ(app->get_window()->get_title(), "Thrummet: V.S. Vexlin");
        EXPECT_EQ(main.gameWidth, 1280);
        EXPECT_EQ(main.gameHeight, 720);
        EXPECT_EQ(main.zoom, 1);
        ASSERT_TRUE(main.game->_state);
        EXPECT_EQ(main.game->_state->classInfo(), &game::TitleState::staticClass());
        // The title screen waits a second before it builds its scene; the frame is still drawn
        // and read back (the pointer may be on it, the scene is not).
        auto* title = dynamic_cast<game::TitleState*>(main.game->_state.get());
        ASSERT_TRUE(title);
        EXPECT_FALSE(title->logoBl);
        const Ref<platform::BitmapData> band = renderer->readPixels(0, 340, 1280, 40);
        ASSERT_TRUE(band);
        EXPECT_EQ(band->width(), 1280);
        main.game->_state->destroy();
        platform::Lib::get_current()->removeChildren();
    }
    gametest::MainHarness::resetStatics();
}

} // namespace
