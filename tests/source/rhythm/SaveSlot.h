/*
 * Gives a test its own save data by pointing the data folder at a temporary one, binding the
 * game's save there and resetting the static state of the rhythm code. The constructor sets this
 * up and the destructor undoes it, so one instance as a fixture member is enough. The save and the
 * statics are global, so two instances must not be alive at once.
 */
#pragma once

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/Trace.h"
#include "platform/display/SharedObject.h"
#include "source/menus/HWZio.h"
#include "source/play/Note.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Highscore.h"
#include "source/rhythm/PlayerSettings.h"
#include "tests/common/TempDir.h"
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace gametest {

// The game's save slot in a data folder of the test's own, the rhythm core's statics fresh, and
// the trace output collected.
class SaveSlot {
public:
    SaveSlot() {
        // Comes before bind, which has to find the temporary folder and not the user's own.
        environment.set("XDG_DATA_HOME", dataHome.path().string());
        platform::SharedObject::discardAll();
        resetStatics();
        if (!vudizi::VzG::save) vudizi::VzG::save = vudizi::make<vudizi::util::VzSave>();
        vudizi::VzG::save->bind("thrummet", std::string("vexlin"));
        lines().clear();
        vudizi::setTraceFunction(
            [](std::string_view message, const vudizi::SourceLocation&) { lines().emplace_back(message); });
    }
    ~SaveSlot() {
        vudizi::setTraceFunction(nullptr);
        resetStatics();
        // Runs while XDG_DATA_HOME still names the temporary folder; the environment is restored
        // last.
        if (vudizi::VzG::save) vudizi::VzG::save->destroy();
        platform::SharedObject::discardAll();
        environment.restore();
    }
    SaveSlot(const SaveSlot&) = delete;
    SaveSlot& operator=(const SaveSlot&) = delete;

    static void resetStatics() {
        game::Conductor::staticInit();
        game::PlayState::staticInit();
        game::Highscore::staticInit();
        game::HWZio::staticInit();
        game::Note::staticInit();
        game::PlayerSettings::staticInit();
    }

    // Dereferences without a check, so the save must exist and be bound.
    static vudizi::DynamicRecord& data() { return *vudizi::VzG::save->data.getRecord(); }
    static void set(std::string_view field, vudizi::Dynamic value) { data().set(field, std::move(value)); }
    // One list for the whole program, which lets the trace callback do without captures. It
    // outlives each instance, so the constructor empties it.
    static std::vector<std::string>& lines() {
        static std::vector<std::string> collected;
        return collected;
    }
    // Reads the slot's stored file again, as the next run would.
    static vudizi::Dynamic reread() {
        platform::SharedObject::discardAll();
        auto fresh = vudizi::make<vudizi::util::VzSave>();
        fresh->bind("thrummet", std::string("vexlin"));
        return fresh->data;
    }

    // Declared before the environment, so the folder is removed only after the environment object
    // is gone.
    vztest::TempDir dataHome;
    vztest::ScopedEnvironment environment;
};

} // namespace gametest
