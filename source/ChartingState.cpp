#include "source/ChartingState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/AsciiCase.h"
#include "kit/Error.h"
#include "kit/Trace.h"
#include "platform/display/Event.h"
#include "platform/display/SharedObject.h"
#include "source/ChartError.h"
#include "source/CoolUtil.h"
#include "source/LoadingState.h"
#include "source/PlayState.h"

namespace game {

using platform::Event;
using platform::EventListener;
using platform::FileReference;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

int32_t ChartingState::lastSection = 0;

void ChartingState::staticInit() { lastSection = 0; }

void ChartingState::construct(const Ref<vudizi::addons::transition::TransitionData>& transIn,
                              const Ref<vudizi::addons::transition::TransitionData>& transOut) {
    MusicBeatState::construct(transIn, transOut);
    player2 = make<Character>(0, 0, "dad");
    player1 = make<Boyfriend>(0, 0, "bf");
}

std::filesystem::path ChartingState::fallbackChartFolder() {
    try {
        return platform::SharedObject::getLocal("thrummet", "vexlin")->filePath().parent_path() / "charts";
    } catch (const vudizi::Error& e) {
        vudizi::trace(std::string("No folder for charts: ") + e.what());
        return {};
    }
}

void ChartingState::saveLevel() {
    if (!_song) return;
    const std::string data = _song->toChartText();
    if (data.empty()) return;
    // A second Save while the dialog is open would stack a second dialog over the first.
    if (_file) return;
    _file = make<FileReference>();
    _file->fallbackFolder = fallbackChartFolder();
    _file->addEventListener(Event::COMPLETE, EventListener(this, &ChartingState::onSaveComplete));
    _file->addEventListener(FileReference::CANCEL, EventListener(this, &ChartingState::onSaveCancel));
    _file->addEventListener(FileReference::IO_ERROR, EventListener(this, &ChartingState::onSaveError));
    const std::string title = _song->song ? vudizi::asciiLower(*_song->song) : "";
    _file->save(std::string(CoolUtil::trim(data)), title + ".json");
}

void ChartingState::endSave() {
    if (!_file) return;
    // The editor may be gone by the time the dialog ends; the reference must not call it again.
    const Ref<FileReference> file = _file;
    file->removeEventListener(Event::COMPLETE, EventListener(this, &ChartingState::onSaveComplete));
    file->removeEventListener(FileReference::CANCEL, EventListener(this, &ChartingState::onSaveCancel));
    file->removeEventListener(FileReference::IO_ERROR, EventListener(this, &ChartingState::onSaveError));
    if (!file->savedPath().empty()) vudizi::trace("Saved the chart to " + file->savedPath().string());
    _file = nullptr;
}

void ChartingState::onSaveComplete(Event&) { endSave(); }
void ChartingState::onSaveCancel(Event&) { endSave(); }
void ChartingState::onSaveError(Event&) { endSave(); }

void ChartingState::autosaveSong() {
    if (!_song || !VzG::save) return;
    if (vudizi::DynamicRecord* data = VzG::save->data.getRecord())
        data->set("autosave", _song->toChartText());
    (void)VzG::save->flush();
}

void ChartingState::reenter() { VzG::switchState(LoadingState::getNextState(make<ChartingState>(), false)); }

void ChartingState::loadAutosave() {
    const vudizi::Dynamic& stored = VzG::save ? VzG::save->data["autosave"] : vudizi::Dynamic();
    if (!stored.isString()) {
        vudizi::trace("No autosaved chart to load");
        return;
    }
    try {
        Ref<Song> chart = Song::parseJSONshit(stored.asString(), "autosave");
        Song::requirePlayable(*chart, "autosave");
        PlayState::SONG = chart;
    } catch (const ChartError& e) {
        vudizi::trace(e.what());
        return;
    }
    reenter();
}

void ChartingState::loadJson(std::string_view song) {
    const std::string title = vudizi::asciiLower(song);
    try {
        PlayState::SONG = Song::loadFromJson(title, std::string_view(title));
    } catch (const ChartError& e) {
        vudizi::trace(e.what());
        return;
    }
    reenter();
}

} // namespace game
