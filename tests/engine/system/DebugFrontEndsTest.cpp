/*
 * Checks the log, console, watch, bitmap log, debugger and replay front ends, whose calls here
 * change flags and settings but show nothing. Most tests reach them through VzG's globals, while
 * the replay test makes its own object. Those globals are shared by the whole program, so the
 * fixture runs VzG::staticInit() both before and after each test.
 */
#include "engine/core/VzG.h"
#include "engine/system/frontEnds/BitmapLogFrontEnd.h"
#include "engine/system/frontEnds/ConsoleFrontEnd.h"
#include "engine/system/frontEnds/DebuggerFrontEnd.h"
#include "engine/system/frontEnds/LogFrontEnd.h"
#include "engine/system/frontEnds/LogStyle.h"
#include "engine/system/frontEnds/VCRFrontEnd.h"
#include "engine/system/frontEnds/WatchFrontEnd.h"
#include "kit/Trace.h"

#include <gtest/gtest.h>

#include <string>

using vudizi::Dynamic;
using vudizi::make;
using vudizi::VzG;
using vudizi::system::debug::log::LogStyle;

namespace {

class DebugFrontEndsTest : public ::testing::Test {
protected:
    void SetUp() override { VzG::staticInit(); }
    void TearDown() override {
        // The trace function is a process-wide hook that redirecting may have replaced; cleared
        // here, it cannot swallow the traces of later tests.
        vudizi::setTraceFunction(nullptr);
        VzG::staticInit();
    }
};

TEST_F(DebugFrontEndsTest, PredefinedStyles) {
    struct Row {
        const LogStyle* style;
        std::string prefix;
        std::string color;
        // Stands for two things that go together in these styles: an error sound and opening the
        // console.
        bool beeps;
    };
    const Row rows[] = {{LogStyle::NORMAL.get(), "", "FFFFFF", false},
                        {LogStyle::WARNING.get(), "[WARNING] ", "D9F85C", true},
                        {LogStyle::ERROR.get(), "[ERROR] ", "FF8888", true},
                        {LogStyle::NOTICE.get(), "[NOTICE] ", "5CF878", false},
                        {LogStyle::CONSOLE.get(), "> ", "5A96FA", false}};
    for (const Row& row : rows) {
        ASSERT_NE(row.style, nullptr);
        EXPECT_EQ(row.style->prefix, row.prefix);
        EXPECT_EQ(row.style->color, row.color);
        EXPECT_EQ(row.style->size, 12);
        EXPECT_FALSE(row.style->bold || row.style->italic || row.style->underlined);
        EXPECT_EQ(row.style->errorSound.has_value(), row.beeps);
        EXPECT_EQ(row.style->openConsole, row.beeps);
        if (row.beeps) {
            EXPECT_EQ(*row.style->errorSound, "vudizi/sounds/beep");
        }
    }
    // Leaving out both prefix and colour must give the values of the normal style, not an empty
    // colour.
    auto nulls = make<LogStyle>(std::nullopt, std::nullopt);
    EXPECT_EQ(nulls->prefix, "");
    EXPECT_EQ(nulls->color, "FFFFFF");
}

TEST_F(DebugFrontEndsTest, LogEntriesAreDroppedAndTracesCanBeRedirected) {
    // One capture spans all the calls, so neither an error nor an empty value may print anything.
    testing::internal::CaptureStdout();
    VzG::log->warn(Dynamic(std::string("careful")));
    VzG::log->error(Dynamic(std::string("broken")));
    VzG::log->add(Dynamic(1));
    VzG::log->notice(Dynamic());
    VzG::log->clear();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    EXPECT_TRUE(VzG::log->set_redirectTraces(true));
    testing::internal::CaptureStdout();
    vudizi::trace("hidden");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a redirected trace prints nothing";
    EXPECT_FALSE(VzG::log->set_redirectTraces(false));
    // A second capture, separate from the silent one, shows that switching redirection off brings
    // back the printed form: file, line, then text.
    testing::internal::CaptureStdout();
    vudizi::trace("shown", {"File.cpp", 7});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File.cpp:7: shown\n");
}

TEST_F(DebugFrontEndsTest, DebuggerFlagsDispatchNothing) {
    auto& debugger = *VzG::debugger;
    EXPECT_EQ(debugger.precision, 3);
    EXPECT_EQ(debugger.toggleKeys, (std::vector<int32_t>{113, 192, 220}));
    int dispatched = 0;
    // Both signals get a counting listener. The count must still be 0 after drawDebug and visible
    // have really changed, so code that needs to follow these flags cannot wait for the signals.
    debugger.drawDebugChanged->add(vudizi::Delegate<void()>::lambda([&] { ++dispatched; }));
    debugger.visibilityChanged->add(vudizi::Delegate<void()>::lambda([&] { ++dispatched; }));
    EXPECT_FALSE(debugger.set_drawDebug(false));
    EXPECT_TRUE(debugger.set_drawDebug(true));
    EXPECT_TRUE(debugger.drawDebug);
    EXPECT_TRUE(debugger.set_visible(true));
    EXPECT_TRUE(debugger.visible);
    EXPECT_EQ(dispatched, 0);
    // These calls have no result to check: they pass by returning, even with an empty value or a
    // null bitmap.
    debugger.track(Dynamic(1), "title");
    VzG::watch->addQuick("fps", Dynamic(60));
    VzG::console->registerObject("game", Dynamic());
    VzG::bitmapLog->add(nullptr, "none");
    EXPECT_TRUE(VzG::console->autoPause);
    EXPECT_TRUE(VzG::console->stepAfterCommand);
}

TEST_F(DebugFrontEndsTest, ReplayPauseAndResume) {
    auto vcr = make<vudizi::system::frontEnds::VCRFrontEnd>();
    vcr->resume();
    EXPECT_FALSE(vcr->paused) << "resume while running does nothing";
    vcr->pause();
    // Pauses do not add up: after two of them a single resume runs the replay again.
    vcr->pause();
    EXPECT_TRUE(vcr->paused);
    vcr->resume();
    EXPECT_FALSE(vcr->paused);
    EXPECT_FALSE(vcr->stepRequested);
}

} // namespace
