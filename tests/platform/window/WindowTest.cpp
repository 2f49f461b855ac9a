/*
 * Opens real windows through SDL's x11 driver and checks what Application makes of its
 * configuration, its frames and the events that come back from the server. The fixture forces the
 * video driver before a test builds its Application and drops that Application before the
 * environment is restored. Listeners and the recording renderer write to one shared log, so a test
 * can compare the order of events and draws as a list of strings. Focus and size changes arrive
 * from the server some time after they are asked for, so those tests pump events until a condition
 * holds.
 */
#include "platform/app/Application.h"
#include "platform/app/StageRenderer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DecodeWorkers.h"
#include "platform/display/Lib.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TraceCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using platform::Application;
using platform::ApplicationConfig;
using platform::Event;
using platform::EventListener;
using platform::Lib;
using platform::Sprite;
using platform::Stage;
using vudizi::make;

namespace {

// The tests below compare against these numbers: the render lines in the log, the stage size and
// the window size all expect 1280 by 720 unless a test changes them.
ApplicationConfig gameConfig() {
    ApplicationConfig config;
    config.name = "Thrummet";
    config.company = "tests";
    config.window.title = "Thrummet: V.S. Vexlin";
    config.window.width = 1280;
    config.window.height = 720;
    config.window.frameRate = 120;
    return config;
}

// Draws nothing and writes each call to the caller's log. It keeps a reference to that vector, so
// the log has to outlive the renderer.
class RecordingRenderer : public platform::StageRenderer {
public:
    explicit RecordingRenderer(std::vector<std::string>& log) : _log(log) {}
    void render(Stage&, int32_t w, int32_t h) override {
        _log.push_back("render " + std::to_string(w) + "x" + std::to_string(h));
    }
    // A picture still decoding is only noted (this renderer makes no storage ahead); two calls a
    // decoded picture, as a picture of two strips takes.
    bool prepareTexture(platform::BitmapData& bitmap, int rows) override {
        const std::string size = std::to_string(bitmap.width()) + "x" + std::to_string(bitmap.height());
        if (bitmap.decoding()) {
            _log.push_back("storage " + size);
            return false;
        }
        _log.push_back("texture " + size + " rows " + std::to_string(rows));
        // Odd calls return false, meaning more strips remain, and even calls finish the picture:
        // call 1 gives false, call 2 asks for the texture and gives true. Calls for a picture
        // still decoding return earlier and are not counted.
        if (++_strips % 2) return false;
        (void)bitmap.texture();
        return true;
    }

private:
    std::vector<std::string>& _log;
    int _strips = 0;
};

// Mesa unloads its driver when a test's display closes; the driver's own allocations then show
// up as leaks of an unknown module. Keeping it loaded lets the leak checker name (and skip) it.
void pinGLDriver() {
    // The local static runs dlopen once per process, however many tests come here. The result is
    // not checked, so where this path does not exist the tests still run, just without the pin.
    static void* const pinned =
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    (void)pinned;
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its video part starts, so it has to be set before the test
        // makes its Application.
        environment.set("SDL_VIDEODRIVER", "x11");
        pinGLDriver();
    }
    void TearDown() override {
        // The application goes first: its window closes while the driver variable is still set,
        // and its listeners and renderer, which point into this fixture's log, are let go while
        // the log still exists.
        app = nullptr;
        environment.restore();
    }

    // Handles the window's events until the condition holds; false after two seconds.
    bool pumpUntil(const std::function<bool()>& done) {
        // 400 rounds of 5 ms make the two seconds. Events are handled before the condition is
        // tested, so at least one round of them is taken even if it already holds.
        for (int i = 0; i < 400; ++i) {
            app->processEvents();
            if (done()) return true;
            SDL_Delay(5);
        }
        return false;
    }
    EventListener recorder(const std::string& line) {
        // The line is captured by value because the argument is often a temporary; the log is
        // reached through the fixture.
        return EventListener::lambda([this, line](Event&) { log.push_back(line); });
    }

    vztest::ScopedEnvironment environment;
    vudizi::Ref<Application> app;
    std::vector<std::string> log;
};

} // namespace

TEST_F(WindowTest, OpensWithTheConfiguredTitleSizeAndContext) {
    app = make<Application>(gameConfig());
    const auto& window = app->get_window();
    EXPECT_EQ(window->get_title(), "Thrummet: V.S. Vexlin");
    EXPECT_EQ(window->get_width(), 1280);
    EXPECT_EQ(window->get_height(), 720);
    EXPECT_FALSE(window->get_fullscreen());
    EXPECT_TRUE((SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_RESIZABLE) != 0);
    EXPECT_EQ(window->get_renderContextType(), "opengl");
    int depth = 0, stencil = 0;
    // SDL answers from the current GL context, so these are the sizes the driver really gave,
    // which may be larger than those asked for; hence the lower bounds.
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
    EXPECT_EQ(app->get_stage()->get_stageWidth(), 1280);
    EXPECT_EQ(app->get_stage()->get_stageHeight(), 720);
}

TEST_F(WindowTest, CommandLineChangesTheWindow) {
    ApplicationConfig config = gameConfig();
    // The first entry takes the place of the program name. No option names the height, which must
    // keep its configured 720.
    const char* args[] = {"thrummet", "--window-width=800", "--window-title=Other"};
    EXPECT_TRUE(config.applyCommandLine(args).empty());
    app = make<Application>(config);
    EXPECT_EQ(app->get_window()->get_width(), 800);
    EXPECT_EQ(app->get_window()->get_height(), 720);
    EXPECT_EQ(app->get_window()->get_title(), "Other");
    EXPECT_EQ(app->get_stage()->get_stageWidth(), 800);
}

// The option takes up to 16 samples, more than an X server without multisampled visuals (Xvfb)
// can give: the window is made all the same, without them, and the trace says so.
TEST_F(WindowTest, MultisamplingTheServerCannotGiveIsDroppedForTheWindow) {
    ApplicationConfig config = gameConfig();
    const char* args[] = {"thrummet", "--window-antialiasing=16"};
    EXPECT_TRUE(config.applyCommandLine(args).empty());
    vztest::TraceCapture trace;
    ASSERT_NO_THROW(app = make<Application>(config));
    ASSERT_TRUE(app->get_window());
    EXPECT_EQ(app->get_window()->get_renderContextType(), "opengl");
    EXPECT_EQ(app->get_window()->get_width(), 1280);
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    // Only the start and end of the message are compared; the text between the parentheses is left
    // open.
    const bool dropped = std::any_of(trace.lines.begin(), trace.lines.end(), [](const std::string& line) {
        return line.starts_with("The window cannot have 16x multisampling (") &&
               line.ends_with("): it is made without");
    });
    // A server that does have 16 samples gives no such message, so either outcome passes.
    EXPECT_TRUE(dropped || samples == 16) << "samples " << samples;
}

TEST_F(WindowTest, EventOrderAtStartAndInEveryFrame) {
    app = make<Application>(gameConfig());
    app->setRenderer(make<RecordingRenderer>(log));
    auto main = make<Sprite>();
    main->addEventListener(Event::ADDED_TO_STAGE, recorder("addedToStage"));
    main->addEventListener(Event::ENTER_FRAME, recorder("enterFrame"));
    Lib::get_current()->addChild(main);
    int frames = 0;
    app->get_stage()->addEventListener(Event::ENTER_FRAME, EventListener::lambda([&](Event&) {
                                           // quit() is called inside the third frame, and that
                                           // frame still finishes: the expected log ends with its
                                           // render.
                                           if (++frames == 3) app->quit();
                                       }));
    app->exec();
    // Focus may arrive at any moment on a server without a window manager; leave it out here.
    std::erase_if(log, [](const std::string& l) { return l == "activate" || l == "deactivate"; });
    EXPECT_EQ(log, (std::vector<std::string>{"addedToStage", "enterFrame", "render 1280x720", "enterFrame",
                                             "render 1280x720", "enterFrame", "render 1280x720"}));
}

// A frame the stage holds is neither rendered nor swapped; what it does is hand the pictures
// that finished decoding to the renderer, which makes their textures before their first draw.
TEST_F(WindowTest, AHeldFrameIsNotDrawnAndMakesTheTexturesOfDecodedPictures) {
    app = make<Application>(gameConfig());
    app->setRenderer(make<RecordingRenderer>(log));
    platform::DecodeWorkers::start(2);
    // Paused before the picture is made, so the first frame is certain to find it still decoding.
    platform::DecodeWorkers::setPaused(true);
    const auto picture =
        platform::BitmapData::fromPNG(make<platform::BitmapData>(8, 4, true, 0xFF102030)->encodePNG());
    int frames = 0;
    app->get_stage()->addEventListener(Event::ENTER_FRAME, EventListener::lambda([&](Event&) {
                                           log.push_back("enterFrame");
                                           // Frames 1 and 2 are held; frame 3 is not, and is the
                                           // one that renders.
                                           if (++frames < 3) app->get_stage()->holdFrame();
                                       }));
    app->frame();
    platform::DecodeWorkers::setPaused(false);
    // The limit keeps a decode that never ends from hanging the run; the log comparison below then
    // reports it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (picture->decoding() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    app->frame();
    app->frame();
    // The workers are started by the test and not by the fixture, so TearDown would not stop them.
    platform::DecodeWorkers::stop();
    // Frame 1 notes the storage, frame 2 calls twice because the first strip returns false, and
    // frame 3 has no picture left to prepare and draws.
    EXPECT_EQ(log,
              (std::vector<std::string>{"enterFrame", "storage 8x4", "enterFrame", "texture 8x4 rows 131072",
                                        "texture 8x4 rows 131072", "enterFrame", "render 1280x720"}));
    EXPECT_EQ(platform::BitmapData::awaitingTexture(), 0u);
}

TEST_F(WindowTest, LosingAndRegainingFocusDeactivatesAndActivates) {
    app = make<Application>(gameConfig());
    auto main = make<Sprite>();
    Lib::get_current()->addChild(main);
    main->addEventListener(Event::ACTIVATE, recorder("activate"));
    main->addEventListener(Event::DEACTIVATE, recorder("deactivate"));
    SDL_Window* ours = app->get_window()->sdlWindow();
    SDL_RaiseWindow(ours);
    SDL_SetWindowInputFocus(ours);
    ASSERT_TRUE(pumpUntil([&] { return app->get_window()->get_focused(); }));
    // Gaining the focus above may already have logged an activate.
    log.clear();

    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 100, 100, SDL_WINDOW_SHOWN);
    ASSERT_NE(other, nullptr);
    // X refuses the input focus to a window that is not yet viewable, so the new one gets time to
    // appear.
    SDL_Delay(50);
    SDL_SetWindowInputFocus(other);
    // The loss has to arrive before the focus is given back. This and the next check are EXPECT so
    // that a failure still reaches SDL_DestroyWindow.
    EXPECT_TRUE(pumpUntil([&] { return !log.empty(); }));
    SDL_SetWindowInputFocus(ours);
    EXPECT_TRUE(pumpUntil([&] { return log.size() >= 2; }));
    SDL_DestroyWindow(other);
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST_F(WindowTest, ResizingGivesResizeWithTheNewStageSize) {
    app = make<Application>(gameConfig());
    std::vector<std::pair<int, int>> sizes;
    app->get_stage()->addEventListener(Event::RESIZE, EventListener::lambda([&](Event&) {
                                           // The size is read inside the listener, which shows
                                           // that the stage already has its new size when RESIZE
                                           // is sent.
                                           sizes.emplace_back(app->get_stage()->get_stageWidth(),
                                                              app->get_stage()->get_stageHeight());
                                       }));
    app->processEvents();
    // Drops any resize that opening the window caused, so the wait below ends only on the one
    // asked for.
    sizes.clear();
    app->get_window()->resize(1000, 600);
    ASSERT_TRUE(pumpUntil([&] { return !sizes.empty(); }));
    EXPECT_EQ(sizes.back(), std::make_pair(1000, 600));
    EXPECT_EQ(app->get_window()->get_width(), 1000);
}
