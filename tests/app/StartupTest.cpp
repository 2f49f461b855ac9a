#include "app/Startup.h"

#include "engine/system/debug/Window.h"
#include "engine/system/debug/watch/TrackerProfile.h"
#include "kit/ClassInfo.h"

#include <gtest/gtest.h>

namespace {

using vudizi::ClassInfo;

// The start-up main runs puts every class of the debugger overlay into the registry, although no
// screen opens the overlay, and the overlay counts its windows from 0.
TEST(StartupTest, TheDebuggerClassesAreRegisteredByTheProgramsStartUp) {
    Startup::resetStatics();
    for (const char* name : {"vudizi.system.debug.VzDebugger", "vudizi.system.debug.Window",
                             "vudizi.system.debug.interaction.Interaction", "vudizi.system.debug.watch.Watch",
                             "vudizi.system.debug.watch.Tracker", "vudizi.system.debug.watch.TrackerProfile",
                             "vudizi.system.debug.completion.CompletionList",
                             "vudizi.system.debug.completion.CompletionListEntry",
                             "vudizi.system.debug.completion.CompletionListScrollBar",
                             "vudizi.system.debug.console.ConsoleUtil"})
        EXPECT_NE(ClassInfo::byName(name), nullptr) << name;
    const ClassInfo* profile = ClassInfo::byName("vudizi.system.debug.watch.TrackerProfile");
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(dynamic_cast<vudizi::system::debug::watch::TrackerProfile*>(profile->create().get()));
    EXPECT_EQ(vudizi::system::debug::Window::WINDOW_AMOUNT, 0);
}

} // namespace
