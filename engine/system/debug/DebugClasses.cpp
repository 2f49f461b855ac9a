/*
 * Registers the debugger overlay's classes and gives its statics their start values. Each
 * staticClass keeps its record in a local static, so the first call defines it and later calls
 * return the same reference. staticInit makes those first calls at a known moment, then resets the
 * window counter, the tooltips and the console helper.
 */
#include "engine/system/debug/DebugClasses.h"

#include "engine/system/debug/Tooltip.h"
#include "engine/system/debug/VzDebugger.h"
#include "engine/system/debug/Window.h"
#include "engine/system/debug/completion/CompletionList.h"
#include "engine/system/debug/completion/CompletionListEntry.h"
#include "engine/system/debug/completion/CompletionListScrollBar.h"
#include "engine/system/debug/console/ConsoleUtil.h"
#include "engine/system/debug/interaction/Interaction.h"
#include "engine/system/debug/watch/Tracker.h"
#include "engine/system/debug/watch/TrackerProfile.h"
#include "engine/system/debug/watch/Watch.h"
#include "platform/display/Stage.h"

namespace vudizi::system::debug {

// The records of the debugger's parts that nothing in the game builds yet, kept beside their
// registration. A list or bar made without its size would be a half-built sprite, so those two
// are found by name but made only with their arguments.

const ClassInfo& watch::TrackerProfile::staticClass() {
    // The language runs this initialiser once, even if two threads arrive together, so the name is
    // defined a single time.
    static const ClassInfo& info =
        ClassInfo::define<TrackerProfile>("vudizi.system.debug.watch.TrackerProfile", nullptr).done();
    return info;
}

const ClassInfo& completion::CompletionList::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<CompletionList>("vudizi.system.debug.completion.CompletionList", nullptr)
            .factory(nullptr)
            .done();
    return info;
}

const ClassInfo& completion::CompletionListEntry::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<CompletionListEntry>("vudizi.system.debug.completion.CompletionListEntry", nullptr)
            .done();
    return info;
}

const ClassInfo& completion::CompletionListScrollBar::staticClass() {
    static const ClassInfo& info = ClassInfo::define<CompletionListScrollBar>(
                                       "vudizi.system.debug.completion.CompletionListScrollBar", nullptr)
                                       .factory(nullptr)
                                       .done();
    return info;
}

const ClassInfo& console::ConsoleUtil::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<ConsoleUtil>("vudizi.system.debug.console.ConsoleUtil", nullptr).done();
    return info;
}

// The returned records are dropped because only the defining matters. A second run leaves them
// alone but still resets the statics, so it belongs before any debugger window or tooltip exists.
void DebugClasses::staticInit() {
    (void)VzDebugger::staticClass();
    (void)Window::staticClass();
    (void)interaction::Interaction::staticClass();
    (void)watch::Watch::staticClass();
    (void)watch::Tracker::staticClass();
    (void)watch::TrackerProfile::staticClass();
    (void)completion::CompletionList::staticClass();
    (void)completion::CompletionListEntry::staticClass();
    (void)completion::CompletionListScrollBar::staticClass();
    (void)console::ConsoleUtil::staticClass();
    // Window numbers index the saved window settings, so the first window built must get 0 to find
    // its own entry again.
    Window::WINDOW_AMOUNT = 0;
    // This also lets go of the tooltip container, so Tooltip::init has to come later than this
    // call.
    Tooltip::reset();
    console::ConsoleUtil::reset();
}

} // namespace vudizi::system::debug
