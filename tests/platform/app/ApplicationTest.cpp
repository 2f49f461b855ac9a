/*
 * Drives an Application with synthetic SDL events and checks what reaches the stage, the root clip
 * and a display object. The fixture holds one Application per test. Its helpers fill in an SDL
 * event, and push() queues it and runs processEvents() at once, so the listeners have finished
 * when the helper returns. recorder() makes listeners that write what they received to log, which
 * is then compared in order. Loop tests call exec() instead and need something to quit, while the
 * command line and web address tests use no Application.
 */
#include "platform/app/Application.h"
#include "kit/Error.h"
#include "platform/app/Window.h"
#include "platform/display/Lib.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TouchEvent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Application;
using platform::ApplicationConfig;
using platform::Event;
using platform::EventListener;
using platform::Lib;
using platform::MouseEvent;
using platform::Rectangle;
using platform::Sprite;
using platform::TouchEvent;
using vudizi::make;

namespace {

// A sprite that draws nothing and answers hit tests from a plain rectangle in its own coordinates,
// so a pointer test does not depend on rendering.
class Box : public Sprite {
public:
    void construct(double w, double h) { size = Rectangle(0, 0, w, h); }
    [[nodiscard]] bool hitTestContent(double x, double y) const override { return size.contains(x, y); }
    Rectangle size;
};

// Other tests count on these numbers: touch positions are scaled by 400 by 300, and at 120 frames
// per second the twelve frames of the loop test take about a tenth of a second.
ApplicationConfig smallConfig() {
    ApplicationConfig config;
    config.name = "test";
    config.window.title = "Thrummet: V.S. Vexlin";
    config.window.width = 400;
    config.window.height = 300;
    config.window.frameRate = 120;
    return config;
}

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override { app = make<Application>(smallConfig()); }
    // The Application has to be gone before the next SetUp, because making a second one while the
    // first lives throws. Releasing it here also comes before log is destroyed, so no recorder can
    // write to a dead vector.
    void TearDown() override { app = nullptr; }

    // SDL copies the event, so passing the address of the local parameter is fine. SDL_PushEvent
    // returns 1 when the event was queued and 0 when a filter dropped it. The assertion leaves
    // only this helper, not the calling test, so the test goes on after such a failure.
    void push(SDL_Event e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        app->processEvents();
    }
    void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // The event carries the id of the window under test, as a real one from SDL would.
        e.window.windowID = app->get_window()->id();
        e.window.event = static_cast<Uint8>(id);
        push(e);
    }
    void motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = app->get_window()->id();
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    void button(bool down, uint8_t which, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = app->get_window()->id();
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    // Records "<listener>:<type>@x,y" for pointer events.
    EventListener recorder(const std::string& who) {
        // The lambda outlives this call, so who is captured by value; log is reached through the
        // fixture.
        return EventListener::lambda([this, who](Event& e) {
            std::string line = who + ":" + e.type;
            // Events that are no MouseEvent are logged by type alone, which is why the activate
            // and mouseLeave lines have no coordinates.
            if (auto* m = dynamic_cast<MouseEvent*>(&e))
                line += "@" + std::to_string(static_cast<int>(m->stageX)) + "," +
                        std::to_string(static_cast<int>(m->stageY));
            // A delta of zero is left out, so ordinary pointer lines stay short and only wheel
            // events show one.
            if (auto* m = dynamic_cast<MouseEvent*>(&e); m && m->delta != 0)
                line += " delta " + std::to_string(m->delta);
            log.push_back(line);
        });
    }

    vudizi::Ref<Application> app;
    std::vector<std::string> log;
};

} // namespace

TEST(ApplicationConfig, CommandLineOverridesWindowAttributes) {
    ApplicationConfig config = smallConfig();
    // The bad width and height come after the good ones, so a refused value must leave 800 and 600
    // standing instead of resetting them.
    const char* args[] = {"thrummet",
                          "--window-width=800",
                          "--window-height=600",
                          "--window-fullscreen=true",
                          "--window-resizable=0",
                          "--window-title=Other title",
                          "--window-background=0x336699",
                          "--window-frameRate=60",
                          "--window-width=wide",
                          "--window-height=-5",
                          "--window-colour=red",
                          "--window-vsync",
                          "-verbose",
                          "song.json"};
    const auto warnings = config.applyCommandLine(args);
    EXPECT_EQ(config.window.width, 800);
    EXPECT_EQ(config.window.height, 600);
    EXPECT_TRUE(config.window.fullscreen);
    EXPECT_FALSE(config.window.resizable);
    EXPECT_EQ(config.window.title, "Other title");
    EXPECT_EQ(config.window.background, 0x336699u);
    EXPECT_DOUBLE_EQ(config.window.frameRate, 60);
    EXPECT_FALSE(config.window.vsync);
    EXPECT_TRUE(config.verbose);
    // Four of the thirteen arguments after the program name are complained about. Warnings do not
    // stop the parsing, since -verbose near the end still takes effect.
    EXPECT_EQ(warnings.size(), 4u);

    ApplicationConfig quiet;
    // There is no program name in front here, so the first entry is read like any other and not
    // skipped by position.
    const char* shortFlag[] = {"-v"};
    EXPECT_TRUE(quiet.applyCommandLine(shortFlag).empty());
    EXPECT_TRUE(quiet.verbose);
}

TEST(ApplicationConfig, BackgroundTakesHexDigitsInEitherCaseOrADecimalNumber) {
    // Hexadecimal digits may follow # or 0x in either case. Eight digits are accepted but only the
    // low 24 bits are kept, so 0x12345678 becomes 0x345678; nine digits are refused. A bad digit
    // spoils the whole argument: 0x12g4 does not count as 0x12.
    const struct {
        const char* arg;
        bool accepted;
        uint32_t background;
    } cases[] = {
        {"--window-background=#aBcDeF", true, 0xABCDEFu},    {"--window-background=0XfF", true, 0xFFu},
        {"--window-background=0x12345678", true, 0x345678u}, {"--window-background=255", true, 255u},
        {"--window-background=#", false, 0x123456u},         {"--window-background=0x12g4", false, 0x123456u},
        {"--window-background=#123456789", false, 0x123456u}};
    for (const auto& c : cases) {
        ApplicationConfig config;
        // A starting colour that none of the accepted arguments produce, so a refused argument can
        // be seen to have left it alone.
        config.window.background = 0x123456u;
        const char* args[] = {"thrummet", c.arg};
        EXPECT_EQ(config.applyCommandLine(args).empty(), c.accepted) << c.arg;
        EXPECT_EQ(config.window.background, c.background) << c.arg;
    }
}

TEST_F(ApplicationTest, StartsWithTheStageAndTheRootClip) {
    const auto& stage = app->get_stage();
    EXPECT_EQ(stage->get_stageWidth(), 400);
    EXPECT_EQ(stage->get_stageHeight(), 300);
    EXPECT_DOUBLE_EQ(stage->get_frameRate(), 120);
    EXPECT_EQ(stage->get_color(), 0x000000u);
    ASSERT_EQ(stage->get_numChildren(), 1);
    // The stage's only child is the clip that Lib hands out as current, so whatever a test adds to
    // that clip is on the stage.
    EXPECT_EQ(stage->getChildAt(0), Lib::get_current());
    EXPECT_EQ(Lib::get_current()->get_stage(), stage.get());
    EXPECT_EQ(Application::get_current(), app.get());
    // The dummy driver has no GL; a rendering test of the same process may have brought the
    // video up on the offscreen driver, which has.
    const std::string driver = SDL_GetCurrentVideoDriver();
    EXPECT_EQ(app->get_window()->get_renderContextType(), driver == "dummy" ? "software" : "opengl")
        << driver;
    // The first Application is still alive here, so a second one must be refused with an error.
    EXPECT_THROW((void)make<Application>(smallConfig()), vudizi::Error);
}

TEST_F(ApplicationTest, FocusAndFramesReachTheListeners) {
    auto root = Lib::get_current();
    for (auto type : {Event::ACTIVATE, Event::DEACTIVATE, Event::ENTER_FRAME})
        root->addEventListener(type, recorder("root"));
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); // no second activate without a loss between
    // Runs one frame without the loop, so exactly one enterFrame is expected between the focus
    // events.
    app->frame();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(log, (std::vector<std::string>{"root:activate", "root:enterFrame", "root:deactivate",
                                             "root:activate"}));
}

TEST_F(ApplicationTest, PointerEventsCarryStageCoordinatesAndFindTheirTarget) {
    const auto& stage = app->get_stage();
    // The box covers 100 to 150 in both directions on the stage. Positions near 120,130 hit it and
    // 10,20 misses it.
    auto box = make<Box>(50, 50);
    box->set_x(100);
    box->set_y(100);
    Lib::get_current()->addChild(box);
    for (auto type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK,
                      MouseEvent::RIGHT_MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_UP, MouseEvent::MOUSE_WHEEL,
                      MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT})
        stage->addEventListener(type, recorder("stage"));
    // The box listens for clicks only, so the expected log shows one click twice, first at the box
    // and then at the stage as the event bubbles up.
    box->addEventListener(MouseEvent::CLICK, recorder("box"));
    stage->addEventListener(Event::MOUSE_LEAVE, recorder("stage"));

    // The move comes first because it produces the mouseOver. The box's own mouse position is the
    // stage position less its origin: 120 - 100 = 20 and 130 - 100 = 30.
    motion(120, 130);
    EXPECT_DOUBLE_EQ(box->get_mouseX(), 20);
    EXPECT_DOUBLE_EQ(box->get_mouseY(), 30);
    button(true, SDL_BUTTON_LEFT, 120, 130);
    // Released one pixel from where it was pressed, but still on the box, so it counts as a click.
    // The click comes after the mouseUp and carries the release position.
    button(false, SDL_BUTTON_LEFT, 121, 131);
    button(true, SDL_BUTTON_RIGHT, 10, 20);
    button(false, SDL_BUTTON_MIDDLE, 10, 20);
    // No position is set on the wheel event, yet 10,20 is expected: the last known pointer
    // position is used, here the one from the middle button.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = app->get_window()->id();
    wheel.wheel.y = -2;
    push(wheel);
    windowEvent(SDL_WINDOWEVENT_LEAVE);
    // A mouseOut listener is registered but no such line is expected, although the buttons at
    // 10,20 are outside the box. Only the motion event changed what the pointer is over.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "stage:mouseOver@120,130", "stage:mouseDown@120,130", "stage:mouseUp@121,131",
                       "box:click@121,131", "stage:click@121,131", "stage:rightMouseDown@10,20",
                       "stage:middleMouseUp@10,20", "stage:mouseWheel@10,20 delta -2", "stage:mouseLeave"}));
}

TEST_F(ApplicationTest, TouchesBecomeTouchEvents) {
    std::vector<std::string> seen;
    auto listener = EventListener::lambda([&](Event& e) {
        // The cast needs no check because the listener is added for touch types only.
        auto& t = static_cast<TouchEvent&>(e);
        seen.push_back(e.type + " " + std::to_string(t.touchPointID) + " " +
                       std::to_string(static_cast<int>(t.stageX)) + "," +
                       std::to_string(static_cast<int>(t.stageY)));
    });
    for (auto type : {TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_MOVE, TouchEvent::TOUCH_END})
        app->get_stage()->addEventListener(type, listener);
    // SDL gives finger positions as fractions of the window, so 0.5, 0.5 means 200,150 on this 400
    // by 300 stage.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    };
    // SDL's finger ids can be any number, while touch points are numbered from 0 in order of
    // arrival: 9001 becomes 0 and 77 becomes 1. The later move and end of 9001 must keep its 0.
    finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 77, 0.25f, 0.0f);
    finger(SDL_FINGERMOTION, 9001, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 9001, 0.75f, 0.5f);
    finger(SDL_FINGERMOTION, 9001, 0.1f, 0.1f); // ended: ignored
    EXPECT_EQ(seen, (std::vector<std::string>{"touchBegin 0 200,150", "touchBegin 1 100,0",
                                              "touchMove 0 300,150", "touchEnd 0 300,150"}));
}

TEST_F(ApplicationTest, TheLoopRunsFramesUntilQuit) {
    int frames = 0;
    app->get_stage()->addEventListener(Event::ENTER_FRAME, EventListener::lambda([&](Event&) {
                                           // The quit code must come back from exec(), and the
                                           // count must stay at 12, so no further frame may start
                                           // after the request.
                                           if (++frames == 12) app->quit(3);
                                       }));
    EXPECT_EQ(app->exec(), 3);
    EXPECT_EQ(frames, 12);
}

TEST_F(ApplicationTest, QuitEventEndsTheLoop) {
    // The event is queued directly because push() would process it before the loop is running.
    // exec() must then find it by itself and return 0.
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_EQ(app->exec(), 0);
}

TEST_F(ApplicationTest, TheWindowReadsItsDisplayModeAndEveryDisplay) {
    // SDL's dummy and offscreen video drivers have one display of 1024 by 768.
    const platform::Window::DisplayMode mode = app->get_window()->get_displayMode();
    EXPECT_EQ(mode.width, 1024);
    EXPECT_EQ(mode.height, 768);
    // The refresh rate is compared with SDL's own answer, while the size is fixed by the drivers
    // the tests run on.
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &desktop), 0);
    EXPECT_EQ(mode.refreshRate, desktop.refresh_rate);
    const std::vector<platform::Window::DisplayBounds> displays = platform::Window::displayBounds();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].x, 0);
    EXPECT_EQ(displays[0].y, 0);
    EXPECT_EQ(displays[0].width, 1024);
    EXPECT_EQ(displays[0].height, 768);
}

TEST(Lib, OnlyWebAddressesAreOpened) {
    EXPECT_TRUE(Lib::isOpenableURL("https://example.org/page?x=1"));
    // The scheme is matched without regard to case. The refused addresses below include other
    // schemes, a web scheme with nothing after it, and a line break that could smuggle in a second
    // argument.
    EXPECT_TRUE(Lib::isOpenableURL("HTTP://example.org"));
    EXPECT_FALSE(Lib::isOpenableURL("file:///etc/passwd"));
    EXPECT_FALSE(Lib::isOpenableURL("javascript:alert(1)"));
    EXPECT_FALSE(Lib::isOpenableURL("--help"));
    EXPECT_FALSE(Lib::isOpenableURL("http://"));
    EXPECT_FALSE(Lib::isOpenableURL("http://x\n--flag"));
    // getURL applies the same rule itself and returns false, so callers need not ask isOpenableURL
    // first.
    EXPECT_FALSE(Lib::getURL("ftp://example.org"));
}

TEST_F(ApplicationTest, AVeryLowFrameRateKeepsHandlingEvents) {
    int frames = 0;
    app->get_stage()->addEventListener(Event::ENTER_FRAME, EventListener::lambda([&](Event&) {
                                           // The first frame drops the rate to almost nothing; the quit event
                                           // must still be seen long before the next frame would be due.
                                           if (++frames == 1) {
                                               // A rate of zero would make the wait for the next
                                               // frame practically endless if the loop slept
                                               // through it. The quit event is queued from within
                                               // the frame, so it can only be seen by polling
                                               // during that wait.
                                               app->get_stage()->set_frameRate(0);
                                               SDL_Event e{};
                                               e.type = SDL_QUIT;
                                               SDL_PushEvent(&e);
                                           }
                                       }));
    EXPECT_EQ(app->exec(), 0);
    // The loop must end while waiting, without running a second frame.
    EXPECT_EQ(frames, 1);
}
