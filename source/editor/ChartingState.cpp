// The chart editor: the chart record's editing (sections, notes, the grid and its geometry, saving
// and loading), then the screen (what create builds, the tabs and their widget events, and the frame
// loop of keys, clicks, the wheel and playback).

#include "source/editor/ChartingState.h"

#include "engine/addons/display/VzGridOverlay.h"
#include "engine/addons/display/VzTiledSprite.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIDropDownHeader.h"
#include "engine/addons/ui/VzUIDropDownMenu.h"
#include "engine/core/VzBaseGroup.h"
#include "engine/core/VzG.h"
#include "engine/core/VzMath.h"
#include "engine/core/VzSave.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/input/VzMouse.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/AsciiCase.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/Event.h"
#include "platform/display/FileReader.h"
#include "platform/display/SharedObject.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/LoadingState.h"
#include "source/play/PlayState.h"
#include "source/rhythm/BPMChangeEvent.h"
#include "source/rhythm/ChartError.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/CoolUtil.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/SaveData.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace game {

using platform::Event;
using platform::EventListener;
using platform::FileReference;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::addons::ui::StrNameLabel;
using vudizi::addons::ui::VzInputText;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUICheckBox;
using vudizi::addons::ui::VzUIDropDownMenu;
using vudizi::addons::ui::VzUIInputText;
using vudizi::addons::ui::VzUINumericStepper;
using vudizi::addons::ui::VzUITabMenu;
using vudizi::input::VzInputState;
using vudizi::input::VzKey;
using vudizi::math::VzMath;
using vudizi::system::VzSound;
using vudizi::text::VzText;

namespace {

Section* sectionAt(const Song& song, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= song.notes.size()) return nullptr;
    return song.notes[static_cast<std::size_t>(index)].get();
}

// The instrumental: the music of the sound front end, or null when there is none.
VzSound* editorMusic() { return VzG::sound ? VzG::sound->music.get() : nullptr; }

// Whether the entry holds a sustain of its own: a note the file gave only a time and a lane
// has none to lengthen.
bool hasSustain(const NoteEntry& entry) {
    if (!entry.playable()) return false;
    if (!entry.tail) return true;
    const vudizi::Dynamic& original = entry.tail->original;
    return original.isArray() && original.getArray() && original.getArray()->size() > 2 &&
           original.at(2).isNumber();
}

// The editor's rendered note stands for the entries at its time in its own lane; a note made
// elsewhere (the frame loop's keys) knows only its direction, which either half may hold.
bool matches(const NoteEntry& entry, const Note& note) {
    if (!entry.playable() || entry.strumTime != note.strumTime) return false;
    if (note.chartLane >= 0) return entry.noteData == note.chartLane;
    return entry.noteData % 4 == note.noteData;
}

// A solid block of w by h pixels at (x, y): one pixel row of the colour, stretched, so that no
// height is too tall for a texture and every block of a colour shares one graphic.
Ref<VzSprite> solidBlock(double x, double y, int32_t w, double h, vudizi::util::VzColor color) {
    auto block = make<VzSprite>(x, y);
    block->makeGraphic(w, 1, color);
    block->scale->set(1, h);
    block->updateHitbox();
    return block;
}

} // namespace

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

std::filesystem::path ChartingState::chartFolder(std::string_view title) {
    const std::filesystem::path charts = fallbackChartFolder();
    if (charts.empty()) return {};
    return charts / FileReference::safeFileName(Paths::songKey(title));
}

void ChartingState::saveLevel() {
    if (!_song) return;
    const std::string data = _song->toChartText();
    if (data.empty()) return;
    // A second Save while the dialog is open would stack a second dialog over the first.
    if (_file) return;
    _file = make<FileReference>();
    const std::string title = _song->song.value_or("");
    _file->fallbackFolder = chartFolder(title);
    _file->fallbackName = FileReference::safeFileName(Paths::songKey(title)) + ".json";
    _file->addEventListener(Event::COMPLETE, EventListener(this, &ChartingState::onSaveComplete));
    _file->addEventListener(FileReference::CANCEL, EventListener(this, &ChartingState::onSaveCancel));
    _file->addEventListener(FileReference::IO_ERROR, EventListener(this, &ChartingState::onSaveError));
    _file->save(std::string(CoolUtil::trim(data)), vudizi::asciiLower(title) + ".json");
}

Ref<FileReference> ChartingState::endSave() {
    if (!_file) return nullptr;
    // The editor may be gone by the time the dialog ends; the reference must not call it again.
    const Ref<FileReference> file = _file;
    file->removeEventListener(Event::COMPLETE, EventListener(this, &ChartingState::onSaveComplete));
    file->removeEventListener(FileReference::CANCEL, EventListener(this, &ChartingState::onSaveCancel));
    file->removeEventListener(FileReference::IO_ERROR, EventListener(this, &ChartingState::onSaveError));
    if (!file->savedPath().empty()) vudizi::trace("Saved the chart to " + file->savedPath().string());
    _file = nullptr;
    return file;
}

void ChartingState::onSaveComplete(Event&) {
    if (const Ref<FileReference> file = endSave()) showStatus("Chart saved to " + file->savedPath().string());
}
void ChartingState::onSaveCancel(Event&) { endSave(); }
void ChartingState::onSaveError(Event&) {
    const Ref<FileReference> file = endSave();
    if (!file) return;
    const std::string why = file->failure().empty() ? "the file could not be written" : file->failure();
    vudizi::trace("The chart was not saved: " + why);
    showStatus("The chart was NOT saved: " + why + ".\nIt is still here in the editor.");
}

void ChartingState::showStatus(const std::string& text) {
    if (!saveStatus || !saveStatus->exists) return;
    saveStatus->set_text(text);
    saveStatus->set_visible(true);
    saveStatusSeconds = SAVE_STATUS_SECONDS;
}

void ChartingState::autosaveSong() {
    if (!_song || !VzG::save) return;
    std::string text = _song->toChartText();
    // No larger than a chart file the game reads: a larger autosave would only crowd the
    // settings and scores beside it in the slot towards the slot's own limit.
    constexpr std::size_t budget = platform::FileReader::TEXT_LIMIT;
    if (text.size() > budget) {
        const std::string why = "The chart was not autosaved: it takes " + std::to_string(text.size()) +
                                " bytes, more than the " + std::to_string(budget >> 20) +
                                " MB a chart may hold; the last autosave is kept.";
        vudizi::trace(why);
        showStatus(why);
        return;
    }
    SaveData::setField("autosave", std::move(text));
    if (!VzG::save->flush()) {
        const std::string why = "The chart was not autosaved: the save slot was not written.";
        vudizi::trace(why);
        showStatus(why);
    }
}

void ChartingState::autosaveIfChanged() {
    if (!autosaveDue) return;
    autosaveDue = false;
    autosaveSong();
}

void ChartingState::reenter() { VzG::switchState(LoadingState::getNextState(make<ChartingState>(), false)); }

void ChartingState::loadAutosave() {
    const vudizi::Dynamic& stored = SaveData::field("autosave");
    if (!stored.isString()) {
        vudizi::trace("No autosaved chart to load");
        showStatus("There is no autosaved chart to load.");
        return;
    }
    try {
        Ref<Song> chart = Song::parseJSONshit(stored.asString(), "autosave");
        Song::requirePlayable(*chart, "autosave");
        PlayState::SONG = chart;
    } catch (const ChartError& e) {
        vudizi::trace(e.what());
        showStatus(e.what());
        return;
    }
    reenter();
}

void ChartingState::loadJson(std::string_view song) {
    // Named as free play names it: "Opening Act" is data/opening-act/opening-act.json.
    try {
        PlayState::SONG = FreeplayState::loadChart(song, 1);
    } catch (const ChartError& e) {
        vudizi::trace(e.what());
        showStatus(e.what());
        return;
    }
    reenter();
}

// The song's audio

void ChartingState::loadSong(std::string_view song) {
    if (!VzG::sound) return;
    auto& sound = *VzG::sound;
    if (sound.music) sound.music->stop();
    sound.playMusic(Paths::inst(song), 0.6, true);
    // The voice track of an earlier load would play on where nothing can pause or move it.
    if (vocals) {
        vocals->stop();
        if (sound.list) sound.list->remove(vocals, true);
        vocals->destroy();
    }
    vocals = make<VzSound>();
    vocals->loadEmbedded(Paths::voices(song));
    if (sound.list) sound.list->add(vocals);
    if (sound.music) sound.music->pause();
    vocals->pause();
    // The music outlives the editor: the handler holds it and does nothing once it is gone.
    if (sound.music)
        sound.music->onComplete = [self = Ref<ChartingState>(this)] {
            if (!self->exists) return;
            if (self->vocals) {
                self->vocals->pause();
                self->vocals->set_time(0);
            }
            if (VzSound* instrumental = editorMusic()) {
                instrumental->pause();
                instrumental->set_time(0);
            }
            self->changeSection();
        };
}

VzSound* ChartingState::pausePlayback() {
    VzSound* instrumental = editorMusic();
    if (instrumental) instrumental->pause();
    if (vocals) vocals->pause();
    return instrumental;
}

void ChartingState::seek(const Seek& move) {
    VzSound* instrumental = pausePlayback();
    if (move.forgetClaps) claps.clear();
    if (!instrumental) return;
    instrumental->set_time(move.relative ? instrumental->get_time() + move.to : move.to);
    if (vocals) vocals->set_time(instrumental->get_time());
}

// Grid and time geometry

Section* ChartingState::currentSection() const { return _song ? sectionAt(*_song, curSection) : nullptr; }

NoteEntry* ChartingState::selectedEntry() const {
    if (!_song || !curSelectedNote || curSelectedNote->section >= _song->notes.size()) return nullptr;
    Section* section = _song->notes[curSelectedNote->section].get();
    if (!section || curSelectedNote->entry >= section->sectionNotes.size()) return nullptr;
    return &section->sectionNotes[curSelectedNote->entry];
}

int32_t ChartingState::gridRows() const {
    // A chart file may hold a length below one step; the grid still shows one row of it.
    const Section* section = currentSection();
    return section ? std::max(1, section->lengthInSteps) : 16;
}

double ChartingState::getYfromStrum(double strumTime) const {
    const double top = gridBG ? gridBG->y : 0;
    const double height = gridBG ? gridBG->height : GRID_SIZE * 16.0;
    return VzMath::remapToRange(strumTime, 0, 16 * Conductor::stepCrochet, top, top + height);
}

double ChartingState::getStrumTime(double y) const {
    const double top = gridBG ? gridBG->y : 0;
    const double height = gridBG ? gridBG->height : GRID_SIZE * 16.0;
    return VzMath::remapToRange(y, top, top + height, 0, 16 * Conductor::stepCrochet);
}

double ChartingState::sectionStartTime() const {
    if (!_song) return 0;
    double tempo = _song->bpm;
    double time = 0;
    const int64_t end = std::min<int64_t>(curSection, static_cast<int64_t>(_song->notes.size()));
    for (int64_t i = 0; i < end; ++i) {
        // A section tempo no clock runs at is no change.
        const Section* section = _song->notes[static_cast<std::size_t>(i)].get();
        if (section && section->changeBPM && Song::playableTempo(section->bpm)) tempo = section->bpm;
        time += 4 * 60000 / tempo;
    }
    return time;
}

int32_t ChartingState::recalculateSteps() {
    BPMChangeEvent lastChange{0, 0, 0};
    const VzSound* instrumental = editorMusic();
    const double time = instrumental ? instrumental->get_time() : 0;
    for (const BPMChangeEvent& change : Conductor::bpmChangeMap)
        if (change.songTime < time) lastChange = change;
    curStep = vudizi::num::wrapAdd(
        lastChange.stepTime, vudizi::num::floorInt((time - lastChange.songTime) / Conductor::stepCrochet));
    updateBeat();
    return curStep;
}

namespace {

// The graphics of the sprites a rebuild retires, held until it ends: the last note to let go of
// the note sheet would drop it from the graphics cache, to be read from its file again.
struct HeldGraphics {
    std::vector<Ref<vudizi::graphics::VzGraphic>> held;
    void hold(const Ref<vudizi::graphics::VzGraphic>& graphic) {
        if (!graphic || std::find(held.begin(), held.end(), graphic) != held.end()) return;
        graphic->set_useCount(graphic->get_useCount() + 1);
        held.push_back(graphic);
    }
    ~HeldGraphics() {
        for (const auto& graphic : held) graphic->set_useCount(graphic->get_useCount() - 1);
    }
};

// The notes and bars a rebuild takes out of the groups. Each old note or bar is destroyed just
// before a new one takes its place: the points, frames and blocks it gives back, still in cache,
// are the very ones the new sprite takes (the pools hand out the last returned first). Those left
// over go at the end.
struct Retired {
    HeldGraphics& graphics;
    std::vector<Ref<Note>> notes;
    std::vector<Ref<VzSprite>> bars;
    std::size_t nextNote = 0;
    std::size_t nextBar = 0;
    void note() {
        vudizi::group::VzBaseGroup::prefetchRetiring(notes, nextNote);
        while (nextNote < notes.size())
            if (retire(std::move(notes[nextNote++]))) return;
    }
    void bar() {
        vudizi::group::VzBaseGroup::prefetchRetiring(bars, nextBar);
        while (nextBar < bars.size())
            if (retire(std::move(bars[nextBar++]))) return;
    }
    bool retire(Ref<VzSprite> sprite) {
        if (!sprite) return false;
        graphics.hold(sprite->graphic);
        sprite->destroy();
        return true;
    }
    ~Retired() {
        while (nextNote < notes.size()) note();
        while (nextBar < bars.size()) bar();
    }
};

} // namespace

void ChartingState::updateGrid() {
    if (!_song) return;
    if (!curRenderedNotes) curRenderedNotes = make<vudizi::group::VzTypedGroup<Note>>();
    if (!curRenderedSustains) curRenderedSustains = make<vudizi::group::VzTypedGroup<VzSprite>>();
    const Section* section = currentSection();
    const int32_t rows = gridRows();
    replaceGrid(rows);

    // Out of the groups now; retired one by one as the new sprites come (see Retired).
    HeldGraphics heldGraphics;
    Retired retired{heldGraphics, curRenderedNotes->members, curRenderedSustains->members};
    curRenderedNotes->clear();
    curRenderedSustains->clear();
    // Until the loop ends the two groups hold only the new sprites made below, added at the end.

    setSectionTempo(section);

    if (!section) return;
    const double start = sectionStartTime();
    const double span = Conductor::stepCrochet * rows;
    const double gridHeight = gridBG ? gridBG->height : GRID_SIZE * double(rows);
    const NoteEntry* selected = selectedEntry();
    for (const NoteEntry& entry : section->sectionNotes) {
        if (!entry.playable()) continue;
        const int32_t lane = entry.noteData;
        const double sustain = entry.sustainLength;
        retired.note();
        auto note = make<Note>(entry.strumTime, lane % 4);
        note->sustainLength = sustain;
        note->chartLane = lane;
        note->setGraphicSize(GRID_SIZE, GRID_SIZE);
        note->updateHitbox();
        note->set_x(std::floor(static_cast<double>(lane) * GRID_SIZE));
        note->set_y(std::floor(getYfromStrum(std::fmod(entry.strumTime - start, span))));
        if (selected && selected->strumTime == note->strumTime) lastNote = note;
        curRenderedNotes->addNew(note);
        if (sustain > 0) {
            const double height = std::floor(VzMath::remapToRange(sustain, 0, span, 0, gridHeight));
            retired.bar();
            curRenderedSustains->addNew(solidBlock(note->x + GRID_SIZE * 0.5, note->y + GRID_SIZE, 8, height,
                                                   static_cast<int32_t>(0xFFFFFFFFu)));
        }
    }
}

void ChartingState::replaceGrid(int32_t rows) {
    // The new grid and divider take the old ones' slots, so they keep their place in the drawing
    // order; made before the old go, they find the old ones' graphics still cached.
    const Ref<VzSprite> oldGrid = gridBG;
    const Ref<VzSprite> oldLine = gridBlackLine;
    if (oldGrid) remove(oldGrid);
    gridBG = vudizi::addons::display::VzGridOverlay::createTiled(GRID_SIZE, GRID_SIZE, GRID_SIZE * 8,
                                                                 int64_t{GRID_SIZE} * rows);
    add(gridBG);
    if (oldLine) remove(oldLine);
    gridBlackLine = solidBlock(gridBG ? gridBG->x + gridBG->width * 0.5 : 0, 0, 2,
                               gridBG ? std::trunc(gridBG->height) : 0, static_cast<int32_t>(0xFF000000u));
    add(gridBlackLine);
    if (oldGrid) oldGrid->destroy();
    if (oldLine) oldLine->destroy();
}

void ChartingState::setSectionTempo(const Section* section) {
    // The section's own tempo, else the one in force where it starts; a tempo no clock runs at
    // (a section tempo set to 0) never reaches the clock.
    if (section && section->changeBPM && Song::playableTempo(section->bpm)) {
        Conductor::changeBPM(section->bpm);
        return;
    }
    double tempo = _song->bpm;
    const int64_t end = std::min<int64_t>(curSection, static_cast<int64_t>(_song->notes.size()));
    for (int64_t i = 0; i < end; ++i) {
        const Section* earlier = _song->notes[static_cast<std::size_t>(i)].get();
        if (earlier && earlier->changeBPM && Song::playableTempo(earlier->bpm)) tempo = earlier->bpm;
    }
    if (Song::playableTempo(tempo)) Conductor::changeBPM(tempo);
}

// Section and note operations

NoteEntry ChartingState::cursorEntry() const {
    const double time = getStrumTime(dummyArrow ? dummyArrow->y : 0) + sectionStartTime();
    const int32_t mouseX = VzG::mouse ? VzG::mouse->x : 0;
    return {time, vudizi::num::floorInt(static_cast<double>(mouseX) / GRID_SIZE), 0};
}

void ChartingState::addNote(const Ref<Note>& note) {
    Section* section = currentSection();
    if (!section) return;
    if (note)
        section->sectionNotes.emplace_back(
            note->strumTime, note->chartLane >= 0 ? note->chartLane : note->noteData, note->sustainLength);
    else
        section->sectionNotes.push_back(cursorEntry());
    curSelectedNote = NoteSelection{static_cast<std::size_t>(curSection), section->sectionNotes.size() - 1};
    updateGrid();
    updateNoteUI();
    chartChanged();
}

void ChartingState::removeMatching(const Note& note) {
    Section* section = currentSection();
    if (!section) return;
    std::vector<NoteEntry>& list = section->sectionNotes;
    const bool selectedHere = curSelectedNote &&
                              curSelectedNote->section == static_cast<std::size_t>(curSection) &&
                              curSelectedNote->entry < list.size();
    std::size_t kept = 0;
    bool selectionRemoved = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool selected = selectedHere && curSelectedNote->entry == i;
        if (matches(list[i], note)) {
            selectionRemoved = selectionRemoved || selected;
            continue;
        }
        if (selected) curSelectedNote->entry = kept;
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
    }
    if (kept != list.size()) chartChanged();
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
    // Nothing is left to select at that place: the entry is gone from the chart.
    if (selectionRemoved) curSelectedNote.reset();
}

void ChartingState::deleteNote(const Ref<Note>& note) {
    if (!note) return;
    lastNote = note;
    removeMatching(*note);
    updateGrid();
}

void ChartingState::selectNote(const Ref<Note>& note) {
    if (!note) return;
    if (const Section* section = currentSection()) {
        for (std::size_t i = 0; i < section->sectionNotes.size(); ++i)
            if (matches(section->sectionNotes[i], *note))
                curSelectedNote = NoteSelection{static_cast<std::size_t>(curSection), i};
    }
    updateGrid();
    updateNoteUI();
}

void ChartingState::changeNoteSustain(double value) {
    if (NoteEntry* entry = selectedEntry(); entry && hasSustain(*entry)) {
        const double sustain = std::max(entry->sustainLength + value, 0.0);
        if (sustain != entry->sustainLength) chartChanged();
        entry->sustainLength = sustain;
    }
    updateNoteUI();
    updateGrid();
}

void ChartingState::clearSection() {
    if (Section* section = currentSection()) {
        if (!section->sectionNotes.empty()) chartChanged();
        section->sectionNotes = {};
        if (curSelectedNote && curSelectedNote->section == static_cast<std::size_t>(curSection))
            curSelectedNote.reset();
    }
    updateGrid();
}

void ChartingState::copySection(int32_t count) {
    if (_song) {
        const int64_t target = std::max<int64_t>(curSection, count);
        Section* to = sectionAt(*_song, target);
        const Section* from = sectionAt(*_song, target - count);
        if (to && from) {
            const double offset = Conductor::stepCrochet * (static_cast<double>(to->lengthInSteps) * count);
            // Up to the notes the source held when the copy began: with a count of 0 it is the
            // very list that grows.
            const std::size_t held = from->sectionNotes.size();
            for (std::size_t i = 0; i < held; ++i) {
                const NoteEntry entry = from->sectionNotes[i];
                if (!entry.playable()) continue;
                to->sectionNotes.emplace_back(entry.strumTime + offset, entry.noteData, entry.sustainLength);
                chartChanged();
            }
        }
    }
    updateGrid();
}

Ref<Section> ChartingState::newSection(int32_t lengthInSteps, bool mustHitSection, bool altAnim) const {
    auto section = make<Section>(lengthInSteps);
    section->bpm = _song ? _song->bpm : 0;
    section->changeBPM = false;
    section->mustHitSection = mustHitSection;
    section->typeOfSection = 0;
    section->altAnim = altAnim;
    return section;
}

void ChartingState::addSection(int32_t lengthInSteps) {
    if (_song) _song->notes.push_back(newSection(lengthInSteps, true, false));
}

void ChartingState::changeSection(int32_t index, bool moveMusic) {
    vudizi::trace("changing section " + vudizi::num::toText(index));
    if (!_song || !sectionAt(*_song, index)) {
        vudizi::trace("bro wtf I AM NULL");
        return;
    }
    vudizi::trace("naw im not null");
    curSection = index;
    updateGrid();
    if (moveMusic) {
        seek({.to = sectionStartTime()});
        updateCurStep();
    }
    updateGrid();
    updateSectionUI();
}

void ChartingState::resetSection(bool toSongStart) {
    updateGrid();
    seek({.to = toSongStart ? 0 : sectionStartTime()});
    if (toSongStart) curSection = 0;
    updateCurStep();
    updateGrid();
    updateSectionUI();
}

void ChartingState::shiftNotes(int32_t sections, int32_t steps, int32_t ms) {
    if (!_song) return;
    // 60000 / 0 would place every note at an infinite time.
    if (!Song::playableTempo(_song->bpm)) {
        vudizi::trace("No notes shifted: the chart's tempo " + vudizi::num::toText(_song->bpm) +
                      " runs no clock");
        return;
    }
    const double beat = 60000 / _song->bpm;
    const double shift = (sections * 4.0 + steps * 0.25) * beat + ms;
    const double whole = std::trunc(shift / beat * 0.25);
    vudizi::trace(vudizi::num::toText(shift) + ", " + vudizi::num::toText(whole));

    const std::vector<Ref<Section>>& old = _song->notes;
    const double front = shift > 0 ? whole : 0;
    const auto target = [&](const NoteEntry& entry) {
        const double time = std::max(entry.strumTime + shift, 0.0);
        return std::pair<double, double>(time, std::floor(time * 0.25 / beat));
    };
    double needed = front + static_cast<double>(old.size());
    for (const Ref<Section>& section : old) {
        if (!section) continue;
        for (const NoteEntry& entry : section->sectionNotes)
            if (entry.playable()) needed = std::max(needed, target(entry).second + 1);
    }
    const double limit = static_cast<double>(std::max(MAX_SHIFTED_SECTIONS, old.size()));
    if (!(needed <= limit)) {
        vudizi::trace("No notes shifted: the chart would need " + vudizi::num::toText(needed) +
                      " sections, more than " + vudizi::num::toText(limit));
        return;
    }

    const auto count = static_cast<int64_t>(whole);
    std::vector<Ref<Section>> shifted;
    shifted.reserve(static_cast<std::size_t>(needed));
    for (int64_t i = 0; i < static_cast<int64_t>(front); ++i) shifted.push_back(newSection());
    for (const Ref<Section>& section : old)
        shifted.push_back(section ? newSection(16, section->mustHitSection, section->altAnim) : newSection());

    std::optional<NoteSelection> selection;
    for (std::size_t k = 0; k < old.size(); ++k) {
        Section* section = old[k].get();
        if (!section) continue;
        const auto a = static_cast<std::size_t>(std::max<int64_t>(static_cast<int64_t>(k) + count, 0));
        shifted[a]->mustHitSection = section->mustHitSection;
        shifted[a]->altAnim = section->altAnim;
        for (std::size_t j = 0; j < section->sectionNotes.size(); ++j) {
            NoteEntry& entry = section->sectionNotes[j];
            // What is no note has no time to move by: it stays with its section's flags.
            std::size_t into = a;
            if (entry.playable()) {
                const auto [time, index] = target(entry);
                into = static_cast<std::size_t>(index);
                while (shifted.size() <= into) shifted.push_back(newSection());
                entry.strumTime = time;
            }
            std::vector<NoteEntry>& list = shifted[into]->sectionNotes;
            if (curSelectedNote && *curSelectedNote == NoteSelection{k, j})
                selection = NoteSelection{into, list.size()};
            list.push_back(std::move(entry));
        }
    }
    _song->notes = std::move(shifted);
    chartChanged();
    curSelectedNote = selection;
    updateGrid();
    updateSectionUI();
    updateNoteUI();
}

namespace {

bool editorKey(int32_t code, VzInputState state) { return VzG::keys && VzG::keys->checkStatus(code, state); }
bool editorKeyJust(int32_t code) { return editorKey(code, VzInputState::JUST_PRESSED); }
bool editorKeyHeld(int32_t code) { return editorKey(code, VzInputState::PRESSED); }

// An item id is the item's index in decimal; anything else stands for the first item.
std::size_t indexOfId(const std::string& id) {
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), index);
    return error == std::errc() && end == id.data() + id.size() ? index : 0;
}

// A list's lines, trimmed; a list the pack lacks is an empty drop-down, not the end of the editor.
std::vector<std::string> listLines(std::string_view name) {
    std::vector<std::string> lines = CoolUtil::coolTextFile(Paths::txt(std::string(name)));
    for (std::string& line : lines) line = std::string(CoolUtil::trim(line));
    return lines;
}

template <class T> Ref<T> senderAs(const Dynamic& sender) { return Ref<T>(sender.getObjectAs<T>()); }

Ref<VzText> tabLabel(double x, double y, const std::string& text, double width = 0) {
    return make<VzText>(x, y, width, text);
}

// The width of the text on one line in the font and size of `like`, as the kit measures it.
double lineWidth(const std::string& text, const VzText& like) {
    const auto probe = make<VzText>(0, 0, 0, text, like.get_size());
    probe->set_font(like.get_font());
    const double width = probe->textField ? probe->textField->get_textWidth() : 0;
    probe->destroy();
    return width;
}

// What a text field needs beyond its text's width: the gutter of two pixels on either side.
constexpr double TEXT_GUTTERS = 4;

// The widest number a stepper can show: as many digits as its largest magnitude, its sign and
// its decimals, all of the widest figure.
std::string widestNumber(const VzUINumericStepper& stepper) {
    const double magnitude = std::max(std::abs(stepper.min), std::abs(stepper.max));
    const int32_t digits = magnitude >= 1 ? static_cast<int32_t>(std::floor(std::log10(magnitude))) + 1 : 1;
    std::string text = stepper.min < 0 ? "-" : "";
    text.append(static_cast<std::size_t>(std::clamp(digits, 1, 16)), '8');
    if (stepper.decimals > 0)
        text += "." + std::string(static_cast<std::size_t>(std::min(stepper.decimals, 16)), '8');
    return text;
}

// The font the kit falls back on varies with the fonts loaded before (after a song, the
// pack's monospaced one, wider than the first): each widget is made wide enough for its text
// in the font it got, so that no label wraps inside a one-line button or box and no stepper
// cuts its number. Only widths grow; places stay.
void fitToText(VzUI& tab) {
    for (const auto& member : tab.get_members()) {
        if (auto* stepper = dynamic_cast<VzUINumericStepper*>(member.get()); stepper && stepper->text_field) {
            VzText& field = *stepper->text_field;
            const double needed = std::ceil(lineWidth(widestNumber(*stepper), field) + TEXT_GUTTERS);
            if (needed > field.get_fieldWidth()) {
                field.set_fieldWidth(needed);
                stepper->set_stack(stepper->stack);
            }
        } else if (auto* box = dynamic_cast<VzUICheckBox*>(member.get());
                   box && box->button && box->button->label) {
            VzText& label = *box->button->label;
            const double needed = std::ceil(lineWidth(label.text, label) + TEXT_GUTTERS);
            if (needed > label.get_fieldWidth()) {
                // The button that carries the label was made for its lines as they first were,
                // and the box centres the label by the button's height.
                const double extra = box->button->get_width() - label.get_fieldWidth();
                const auto line = make<VzText>(0, 0, 0, label.text, label.get_size());
                line->set_font(label.get_font());
                box->button->resize(needed + extra, line->get_height());
                line->destroy();
                label.set_fieldWidth(needed);
                box->checkbox_dirty = true;
            }
        } else if (auto* button = dynamic_cast<VzUIButton*>(member.get()); button && button->label) {
            const double needed =
                std::ceil(lineWidth(button->label->text, *button->label) + 2 * TEXT_GUTTERS);
            if (needed > button->get_width()) button->resize(needed, button->get_height());
        }
    }
}

} // namespace

// The screen

namespace {

// The chart the editor opens on when the game has none: "Test" at 150 BPM, no sections yet.
Ref<Song> editorTestChart() {
    auto chart = make<Song>(std::optional<std::string>("Test"), std::vector<Ref<Section>>{}, 150.0);
    chart->needsVoices = true;
    chart->player1 = "bf";
    chart->player2 = "dad";
    chart->gfVersion = "gf";
    chart->noteStyle = "normal";
    chart->stage = "stage";
    chart->speed = 1;
    chart->validScore = false;
    return chart;
}

} // namespace

void ChartingState::create() {
    curSection = lastSection;

    _song = PlayState::SONG ? PlayState::SONG : editorTestChart();

    gridBG = vudizi::addons::display::VzGridOverlay::createTiled(GRID_SIZE, GRID_SIZE, GRID_SIZE * 8,
                                                                 GRID_SIZE * 16);
    add(gridBG);

    const Ref<VzSprite> helpBox = makeHelp();

    gridBlackLine = make<VzSprite>(gridBG->x + gridBG->width / 2, 0);
    gridBlackLine->makeGraphic(2, vudizi::num::truncInt(gridBG->height), static_cast<int32_t>(0xFF000000u));
    add(gridBlackLine);

    curRenderedNotes = make<vudizi::group::VzTypedGroup<Note>>();
    curRenderedSustains = make<vudizi::group::VzTypedGroup<VzSprite>>();

    if (VzG::mouse) VzG::mouse->set_visible(true);
    if (VzG::save) (void)VzG::save->bind("thrummet", "vexlin");

    tempBpm = _song->bpm;

    addSection();
    // A chart shorter than the remembered section opens on its last one: the grid must show a
    // section the chart has.
    curSection = std::clamp<int32_t>(
        curSection, 0, static_cast<int32_t>(std::min<std::size_t>(_song->notes.size(), INT32_MAX)) - 1);
    updateGrid();

    loadSong(_song->song.value_or(""));
    Conductor::changeBPM(_song->bpm);
    Conductor::mapBPMChanges(*_song);

    addHeads();

    bpmTxt = make<VzText>(1000, 50, 0, "", 16);
    bpmTxt->scrollFactor->set(0, 0);
    add(bpmTxt);

    strumLine = make<VzSprite>(0, 50);
    strumLine->makeGraphic(vudizi::num::truncInt(VzG::width / 2.0), 4, static_cast<int32_t>(0xFFFFFFFFu));
    add(strumLine);

    dummyArrow = make<VzSprite>(0, 0);
    dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE, static_cast<int32_t>(0xFFFFFFFFu));
    add(dummyArrow);

    addTabBox();

    add(curRenderedNotes);
    add(curRenderedSustains);
    add(helpBox);
    add(snapText);

    // The heads are the shown section's from the first frame, fade-in or not.
    updateHeads();

    addSaveStatus();

    MusicBeatState::create();
}

Ref<VzSprite> ChartingState::makeHelp() {
    auto helpBox = make<VzSprite>(60, 10);
    helpBox->makeGraphic(120, 100, static_cast<int32_t>(0xFF000000u));
    helpBox->scrollFactor->set(0, 0);
    helpBox->set_alpha(0.3);

    snapText = make<VzText>(60, 10, 0,
                            "Snap: 1/" + vudizi::num::toText(snap) +
                                " (Press Control to unsnap the cursor)\nAdd Notes: 1-8 (or click)\n",
                            14);
    snapText->scrollFactor->set(0, 0);
    return helpBox;
}

void ChartingState::addHeads() {
    leftIcon = make<HealthIcon>(_song->player1.value_or("bf"));
    rightIcon = make<HealthIcon>(_song->player2.value_or("dad"));
    for (const Ref<HealthIcon>& icon : {leftIcon, rightIcon}) {
        icon->scrollFactor->set(1, 1);
        icon->setGraphicSize(0, 45);
        icon->updateHitbox();
        add(icon);
    }
    leftIcon->setPosition(0, -100);
    rightIcon->setPosition(gridBG->width / 2, -100);
}

void ChartingState::addTabBox() {
    UI_box = make<VzUITabMenu>(
        nullptr, std::nullopt,
        std::vector<StrNameLabel>{StrNameLabel("Song", "Song Data"), StrNameLabel("Section", "Section Data"),
                                  StrNameLabel("Note", "Note Data"), StrNameLabel("Assets", "Assets")},
        nullptr, true);
    UI_box->resize(300, 400);
    UI_box->set_x(VzG::width / 2.0);
    UI_box->set_y(20);
    add(UI_box);

    addSongUI();
    addSectionUI();
    addNoteUI();
    for (const Ref<vudizi::addons::ui::VzUIGroup>& tab : UI_box->getTabGroups())
        if (auto* group = dynamic_cast<VzUI*>(tab.get())) fitToText(*group);
}

void ChartingState::addSaveStatus() {
    // Under the tabs, to the screen's right edge: room for a chart's path on one line.
    saveStatus =
        make<VzText>(UI_box->x, UI_box->y + UI_box->get_height() + 10, VzG::width - UI_box->x - 10, "", 10);
    saveStatus->setBorderStyle(vudizi::text::VzTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000u));
    saveStatus->scrollFactor->set(0, 0);
    saveStatus->set_visible(false);
    add(saveStatus);
}

void ChartingState::destroy() {
    holdVolumeKeys(false);
    MusicBeatState::destroy();
}

void ChartingState::holdVolumeKeys(bool typing) {
    if (!VzG::sound || typing == heldVolumeKeys.has_value()) return;
    auto& sound = *VzG::sound;
    if (typing) {
        heldVolumeKeys = std::vector<std::vector<int32_t>>{std::exchange(sound.muteKeys, {}),
                                                           std::exchange(sound.volumeDownKeys, {}),
                                                           std::exchange(sound.volumeUpKeys, {})};
    } else {
        sound.muteKeys = std::move((*heldVolumeKeys)[0]);
        sound.volumeDownKeys = std::move((*heldVolumeKeys)[1]);
        sound.volumeUpKeys = std::move((*heldVolumeKeys)[2]);
        heldVolumeKeys.reset();
    }
}

void ChartingState::updateHeads() {
    if (!_song || !leftIcon || !rightIcon) return;
    const bool p1Left = check_mustHitSection && check_mustHitSection->checked;
    const std::string left = (p1Left ? _song->player1 : _song->player2).value_or("");
    const std::string right = (p1Left ? _song->player2 : _song->player1).value_or("");
    for (const auto& [icon, name] : {std::pair{leftIcon.get(), &left}, std::pair{rightIcon.get(), &right}})
        if (icon->animation && icon->animation->getByName(*name)) icon->animation->play(*name);
}

// The tabs

namespace {

// A stepper of the Song tab's settings: step 0.1, one decimal, its label to its right.
struct SongSetting {
    const char* name;
    const char* label;
    double y;
    double min;
    double max;
    double (*start)(const ChartingState& editor);
};

constexpr SongSetting SONG_SETTINGS[] = {
    {"song_bpm", "BPM", 65, 1, 5000, [](const ChartingState&) { return Conductor::bpm; }},
    {"song_speed", "Scroll Speed", 80, 0.1, 10, [](const ChartingState& e) { return e._song->speed; }},
    {"song_vocalvol", "Vocal Volume", 95, 0.1, 10,
     [](const ChartingState& e) { return e.vocals ? e.vocals->get_volume() : 1; }},
    {"song_instvol", "Instrumental Volume", 110, 0.1, 10,
     [](const ChartingState&) { return editorMusic() ? editorMusic()->get_volume() : 1; }},
};

// A stepper the Shift button reads, whole numbers from -1000 to 1000, its label above it.
struct ShiftAmount {
    const char* name;
    const char* label;
    double y;
    int32_t decimals;
};

// The step and the millisecond steppers share a name: no handler reads either.
constexpr ShiftAmount SHIFT_AMOUNTS[] = {
    {"song_shiftnote", "Shift Note FWD by (Section)", 260, 0},
    {"song_shiftnotems", "Shift Note FWD by (Step)", 290, 0},
    {"song_shiftnotems", "Shift Note FWD by (ms)", 320, 2},
};

} // namespace

void ChartingState::addSongUI() {
    const Ref<VzUI> songTab = makeSongTab();
    const Ref<VzUI> assetsTab = makeAssetsTab();
    UI_box->scrollFactor->set(0, 0);
    UI_box->addGroup(songTab);
    UI_box->addGroup(assetsTab);
    if (VzG::camera) VzG::camera->follow(strumLine);
}

Ref<VzUI> ChartingState::makeSongTab() {
    const auto songTab = make<VzUI>(vudizi::addons::ui::XmlAccess{}, UI_box.get());
    songTab->name = "Song";

    typingShit = make<VzUIInputText>(10, 10, 70, _song->song.value_or(""), 8);
    songTab->add(typingShit);
    songTab->add(
        make<VzUIButton>(10, 140, "Reset Chart", VzUIButton::Callback(this, &ChartingState::resetChart)));

    const auto voices = make<VzUICheckBox>(10, 25, nullptr, nullptr, "Has voice track", 100);
    voices->set_checked(_song->needsVoices);
    voices->callback = VzUICheckBox::Callback::lambda([this, box = voices.get()] {
        _song->needsVoices = box->checked;
        chartChanged();
        vudizi::trace("CHECKED!");
    });
    songTab->add(voices);

    const auto mute = make<VzUICheckBox>(10, 200, nullptr, nullptr, "Mute Instrumental (in editor)", 100);
    mute->set_checked(false);
    mute->callback = VzUICheckBox::Callback::lambda([box = mute.get()] {
        if (VzSound* instrumental = editorMusic()) instrumental->set_volume(box->checked ? 0 : 1);
    });
    songTab->add(mute);

    addFileButtons(*songTab);

    for (const SongSetting& setting : SONG_SETTINGS) {
        const auto stepper = make<VzUINumericStepper>(10, setting.y, 0.1, 1, setting.min, setting.max, 1);
        stepper->set_value(setting.start(*this));
        stepper->name = setting.name;
        songTab->add(stepper);
        songTab->add(tabLabel(74, setting.y, setting.label));
    }

    addShiftRow(*songTab);

    // 60 below the last setting's stepper.
    const auto hitsounds =
        make<VzUICheckBox>(10, std::end(SONG_SETTINGS)[-1].y + 60, nullptr, nullptr, "Play hitsounds", 100);
    hitsounds->set_checked(false);
    hitsounds->callback =
        VzUICheckBox::Callback::lambda([this, box = hitsounds.get()] { playClaps = box->checked; });
    songTab->add(hitsounds);
    return songTab;
}

void ChartingState::addFileButtons(VzUI& tab) {
    // Each button is placed from the one before as it stands, before the tab moves any of them.
    const auto save = make<VzUIButton>(110, 8, "Save", VzUIButton::Callback(this, &ChartingState::saveLevel));
    const auto reloadSong =
        make<VzUIButton>(save->x + save->width + 10, save->y, "Reload Audio",
                         VzUIButton::Callback::lambda([this] { loadSong(_song->song.value_or("")); }));
    const auto reloadSongJson =
        make<VzUIButton>(reloadSong->x, save->y + 30, "Reload JSON",
                         VzUIButton::Callback::lambda([this] { loadJson(_song->song.value_or("")); }));
    const auto loadAutosaveBtn = make<VzUIButton>(reloadSongJson->x, reloadSongJson->y + 30, "load autosave",
                                                  VzUIButton::Callback(this, &ChartingState::loadAutosave));
    tab.add(save);
    tab.add(reloadSong);
    tab.add(reloadSongJson);
    tab.add(loadAutosaveBtn);
}

void ChartingState::addShiftRow(VzUI& tab) {
    std::array<VzUINumericStepper*, std::size(SHIFT_AMOUNTS)> amounts{};
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        const ShiftAmount& amount = SHIFT_AMOUNTS[i];
        const auto stepper = make<VzUINumericStepper>(10, amount.y, 1, 0, -1000, 1000, amount.decimals);
        stepper->name = amount.name;
        tab.add(tabLabel(10, amount.y - 15, amount.label));
        tab.add(stepper);
        amounts[i] = stepper.get();
    }
    tab.add(make<VzUIButton>(10, 335, "Shift", VzUIButton::Callback::lambda([this, amounts] {
                                 shiftNotes(vudizi::num::truncInt(amounts[0]->value),
                                            vudizi::num::truncInt(amounts[1]->value),
                                            vudizi::num::truncInt(amounts[2]->value));
                             })));
}

Ref<VzUI> ChartingState::makeAssetsTab() {
    const auto assetsTab = make<VzUI>(vudizi::addons::ui::XmlAccess{}, UI_box.get());
    assetsTab->name = "Assets";
    assetsTab->add(makeChoice("noteStyleList", &Song::noteStyle, 10, 300));
    assetsTab->add(tabLabel(10, 280, "Note Skin", 64));
    assetsTab->add(makeChoice("gfVersionList", &Song::gfVersion, 10, 200));
    assetsTab->add(tabLabel(10, 180, "Girlfriend", 64));
    assetsTab->add(makeChoice("stageList", &Song::stage, 140, 200));
    assetsTab->add(tabLabel(140, 180, "Stage", 64));
    assetsTab->add(makeChoice("characterList", &Song::player1, 10, 100));
    assetsTab->add(makeChoice("characterList", &Song::player2, 140, 100));
    assetsTab->add(tabLabel(10, 80, "Player 1", 64));
    assetsTab->add(tabLabel(140, 80, "Player 2", 64));
    return assetsTab;
}

Ref<VzUIDropDownMenu> ChartingState::makeChoice(std::string_view list,
                                                std::optional<std::string> Song::*member, double x,
                                                double y) {
    const std::vector<std::string> lines = listLines(list);
    const auto menu = make<VzUIDropDownMenu>(x, y, VzUIDropDownMenu::makeStrIdLabelArray(lines, true),
                                             [this, lines, member](const std::string& id) {
                                                 const std::size_t index = indexOfId(id);
                                                 if (index >= lines.size()) return;
                                                 (*_song).*member = lines[index];
                                                 chartChanged();
                                             });
    if (const std::optional<std::string>& value = (*_song).*member;
        value && std::find(lines.begin(), lines.end(), *value) != lines.end())
        menu->set_selectedLabel(value);
    return menu;
}

void ChartingState::addSectionUI() {
    const auto tab = make<VzUI>(vudizi::addons::ui::XmlAccess{}, UI_box.get());
    tab->name = "Section";
    const Section* section = currentSection();

    stepperLength = make<VzUINumericStepper>(10, 10, 4, 0, 0, 999, 0);
    stepperLength->set_value(section ? section->lengthInSteps : 0);
    stepperLength->name = "section_length";

    stepperSectionBPM = make<VzUINumericStepper>(10, 80, 1, Conductor::bpm, 0, 999, 0);
    stepperSectionBPM->set_value(Conductor::bpm);
    stepperSectionBPM->name = "section_bpm";

    const auto stepperCopy = make<VzUINumericStepper>(110, 132, 1, 1, -999, 999, 0);

    check_mustHitSection = make<VzUICheckBox>(10, 30, nullptr, nullptr, "Camera Points to P1?", 100);
    check_mustHitSection->name = "check_mustHit";
    check_altAnim = make<VzUICheckBox>(10, 400, nullptr, nullptr, "Alternate Animation", 100);
    check_altAnim->name = "check_altAnim";
    check_changeBPM = make<VzUICheckBox>(10, 60, nullptr, nullptr, "Change BPM", 100);
    check_changeBPM->name = "check_changeBPM";

    const auto copyButton = make<VzUIButton>(10, 130, "Copy last section",
                                             VzUIButton::Callback::lambda([this, copy = stepperCopy.get()] {
                                                 copySection(vudizi::num::truncInt(copy->value));
                                             }));
    const auto clear =
        make<VzUIButton>(10, 150, "Clear Section", VzUIButton::Callback(this, &ChartingState::clearSection));
    const auto swap =
        make<VzUIButton>(10, 170, "Swap Section", VzUIButton::Callback(this, &ChartingState::swapSection));

    tab->add(stepperLength);
    tab->add(tabLabel(74, 10, "Section Length (in steps)"));
    tab->add(stepperSectionBPM);
    tab->add(stepperCopy);
    tab->add(tabLabel(174, 132, "sections back"));
    tab->add(check_mustHitSection);
    tab->add(check_altAnim);
    tab->add(check_changeBPM);
    tab->add(copyButton);
    tab->add(clear);
    tab->add(swap);
    UI_box->addGroup(tab);
    // The boxes and steppers show the shown section from the first frame: a box ticked for a
    // section that is not the player's would send the notes placed for the player to the
    // opponent.
    updateSectionUI();
}

void ChartingState::addNoteUI() {
    tab_group_note = make<VzUI>(vudizi::addons::ui::XmlAccess{}, UI_box.get());
    tab_group_note->name = "Note";
    const Section* section = currentSection();
    const double length = section ? section->lengthInSteps : 0;
    stepperSusLength = make<VzUINumericStepper>(10, 10, Conductor::stepCrochet / 2, 0, 0,
                                                Conductor::stepCrochet * length * 4);
    stepperSusLength->set_value(0);
    stepperSusLength->name = "note_susLength";
    const auto apply = make<VzUIButton>(10, 100, "Apply Data");

    tab_group_note->add(stepperSusLength);
    tab_group_note->add(tabLabel(74, 10, "Note Sustain Length"));
    tab_group_note->add(apply);
    UI_box->addGroup(tab_group_note);
}

void ChartingState::resetChart() {
    if (!_song) return;
    for (const Ref<Section>& section : _song->notes)
        if (section) section->sectionNotes = {};
    chartChanged();
    curSelectedNote.reset();
    resetSection(true);
}

void ChartingState::swapSection() {
    if (Section* section = currentSection()) {
        for (NoteEntry& entry : section->sectionNotes) {
            if (!entry.playable()) continue;
            // A new entry: the one a selection points at is no longer in the chart. Elements past
            // the third stay with it as the file had them.
            // A chart may carry any lane: the sum is taken wide, where the largest cannot overflow.
            const auto lane = static_cast<int32_t>((int64_t{entry.noteData} + 4) % 8);
            NoteEntry swapped(std::trunc(entry.strumTime), lane, std::trunc(entry.sustainLength));
            swapped.tail = entry.tail;
            entry = std::move(swapped);
            chartChanged();
        }
        if (curSelectedNote && curSelectedNote->section == static_cast<std::size_t>(curSection))
            curSelectedNote.reset();
    }
    updateGrid();
}

void ChartingState::getEvent(const std::string& id, const Dynamic& sender, const Dynamic&, const Dynamic&) {
    Section* section = currentSection();
    if (id == VzUICheckBox::CLICK_EVENT) {
        const Ref<VzUICheckBox> box = senderAs<VzUICheckBox>(sender);
        if (!box || !section) return;
        const std::string text = box->get_text();
        if (text == "Camera Points to P1?")
            section->mustHitSection = box->checked;
        else if (text == "Change BPM") {
            section->changeBPM = box->checked;
            // The grid and the clock pass such a tempo by; the editor says why nothing changed.
            if (const std::string fault = Song::tempoFault(section->bpm); box->checked && !fault.empty())
                vudizi::trace("The section's tempo " + vudizi::num::toText(section->bpm) +
                              " cannot be played: " + fault + " A tempo must be at least " +
                              vudizi::num::toText(Song::MIN_TEMPO) +
                              " beats a minute; the tempo before the section stays in force.");
        } else if (text == "Alternate Animation")
            section->altAnim = box->checked;
        else
            return;
        chartChanged();
        return;
    }
    if (id != VzUINumericStepper::CHANGE_EVENT) return;
    const Ref<VzUINumericStepper> stepper = senderAs<VzUINumericStepper>(sender);
    if (!stepper || !stepper->name) return;
    const std::string& name = *stepper->name;
    if (name == "section_length") {
        if (stepper->value <= 4) stepper->set_value(4);
        if (section) section->lengthInSteps = vudizi::num::truncInt(stepper->value);
        chartChanged();
        updateGrid();
    } else if (name == "song_speed") {
        if (stepper->value <= 0) stepper->set_value(0);
        _song->speed = stepper->value;
        chartChanged();
    } else if (name == "song_bpm") {
        if (stepper->value <= 0) stepper->set_value(1);
        // A whole tempo below 1 would be 0, which runs no clock.
        tempBpm = std::max(1.0, std::trunc(stepper->value));
        Conductor::mapBPMChanges(*_song);
        Conductor::changeBPM(tempBpm);
    } else if (name == "note_susLength") {
        NoteEntry* entry = selectedEntry();
        if (!entry) return;
        if (stepper->value <= 0) stepper->set_value(0);
        entry->sustainLength = stepper->value;
        chartChanged();
        updateGrid();
    } else if (name == "section_bpm") {
        if (stepper->value <= 0.1) stepper->set_value(0.1);
        // A whole tempo of 0 would give the song clock no step at all.
        if (section) section->bpm = std::max(1.0, std::trunc(stepper->value));
        chartChanged();
        updateGrid();
    } else if (name == "song_vocalvol") {
        if (stepper->value <= 0.1) stepper->set_value(0.1);
        if (vocals) vocals->set_volume(stepper->value);
    } else if (name == "song_instvol") {
        if (stepper->value <= 0.1) stepper->set_value(0.1);
        if (VzSound* instrumental = editorMusic()) instrumental->set_volume(stepper->value);
    }
}

void ChartingState::updateSectionUI() {
    const Section* section = currentSection();
    if (!section || !stepperLength) return;
    stepperLength->set_value(section->lengthInSteps);
    check_mustHitSection->set_checked(section->mustHitSection);
    check_altAnim->set_checked(section->altAnim);
    check_changeBPM->set_checked(section->changeBPM);
    stepperSectionBPM->set_value(section->bpm);
}

void ChartingState::updateNoteUI() {
    const NoteEntry* entry = selectedEntry();
    if (!entry || !stepperSusLength) return;
    stepperSusLength->set_value(entry->sustainLength);
}

// The frame loop

std::vector<Ref<Note>> ChartingState::overlapping(const std::function<bool(Note&)>& test) const {
    std::vector<Ref<Note>> found;
    for (const Ref<Note>& note : curRenderedNotes->members)
        if (note && note->exists && test(*note)) found.push_back(note);
    return found;
}

void ChartingState::update(double elapsed) {
    updateHeads();
    // A focused text field types what these keys type; they act only when none has the focus.
    const bool typing = typingInField();
    holdVolumeKeys(typing);
    if (saveStatus && saveStatus->visible && (saveStatusSeconds -= elapsed) <= 0)
        saveStatus->set_visible(false);

    snapText->set_text("Snap: 1/" + vudizi::num::toText(snap) + " (" +
                       (doSnapShit ? "Control to disable" : "Snap Disabled, Control to renable") +
                       ")\nAdd Notes: 1-8 (or click)\n");

    curStep = recalculateSteps();

    if (editorKeyJust(VzKey::CONTROL)) doSnapShit = !doSnapShit;

    VzSound* instrumental = editorMusic();
    Conductor::songPosition = instrumental ? instrumental->get_time() : 0;
    if (typingShit && _song->song.value_or("") != typingShit->text) {
        _song->song = typingShit->text;
        chartChanged();
    }

    toggleNotesAtStrumLine(typing);
    placeStrumLine();
    clapPassedNotes();
    turnSectionWithPlayback();

    const bool shift = editorKeyHeld(VzKey::SHIFT);
    const bool control = editorKeyHeld(VzKey::CONTROL);
    clickGrid(control);
    moveCursorCell(shift);
    runKeys(typing, shift, control);
    if (!typing) {
        keepTimeInSong();
        scrollWithWheel();
        scrollWithKeys(shift);
    }

    if (_song->bpm != tempBpm) {
        _song->bpm = tempBpm;
        chartChanged();
    }

    showPlaybackInfo();

    MusicBeatState::update(elapsed);
    // After the widgets' update, whose events and callbacks edit the chart too.
    autosaveIfChanged();
}

void ChartingState::toggleNotesAtStrumLine(bool typing) {
    static constexpr int32_t numberKeys[8] = {VzKey::ONE,  VzKey::TWO, VzKey::THREE, VzKey::FOUR,
                                              VzKey::FIVE, VzKey::SIX, VzKey::SEVEN, VzKey::EIGHT};
    bool pressed[8];
    for (int i = 0; i < 8; ++i) pressed[i] = !typing && editorKeyJust(numberKeys[i]);
    bool deleted = false;
    // A deletion rebuilds the group and destroys its sprites: the notes under the line are
    // found first, then deleted.
    for (const Ref<Note>& note : overlapping([this](Note& note) { return strumLine->overlaps(&note); })) {
        const double lane = std::floor(std::abs(static_cast<double>(note->noteData)));
        if (lane < 8 && pressed[static_cast<int>(lane)]) {
            deleteNote(note);
            deleted = true;
            vudizi::trace("deelte note");
        }
    }
    if (deleted) return;
    for (int32_t p = 0; p < 8; ++p)
        if (pressed[p]) {
            // A note sprite only carries the entry; it would hold itself as its previous note.
            const Ref<Note> note = make<Note>(Conductor::songPosition, p);
            addNote(note);
            note->destroy();
        }
}

void ChartingState::placeStrumLine() {
    const Section* section = currentSection();
    if (!section) return;
    const double span = Conductor::stepCrochet * section->lengthInSteps;
    strumLine->set_y(getYfromStrum(std::fmod(Conductor::songPosition - sectionStartTime(), span)));
}

void ChartingState::clapPassedNotes() {
    VzSound* instrumental = editorMusic();
    if (!playClaps || !instrumental) return;
    for (const Ref<Note>& note : std::vector<Ref<Note>>(curRenderedNotes->members)) {
        if (!note || !instrumental->get_playing()) continue;
        VzG::overlap(strumLine.get(), note.get(), [this, &note](VzBasic*, VzBasic*) {
            if (std::find(claps.begin(), claps.end(), note) != claps.end()) return;
            claps.push_back(note);
            if (VzG::sound) VzG::sound->play(Paths::sound("SNAP"));
        });
    }
}

void ChartingState::turnSectionWithPlayback() {
    if (curBeat % 4 != 0 || curStep < 16 * (int64_t{curSection} + 1)) return;
    vudizi::trace(vudizi::num::toText(curStep));
    const Section* section = currentSection();
    vudizi::trace(
        vudizi::num::toText(static_cast<double>(section ? section->lengthInSteps : 0) * (curSection + 1.0)));
    vudizi::trace("DUMBSHIT");
    if (static_cast<std::size_t>(curSection) + 1 >= _song->notes.size()) addSection();
    changeSection(curSection + 1, false);
}

bool ChartingState::mouseInsideGrid() const {
    if (!VzG::mouse) return false;
    const auto& mouse = *VzG::mouse;
    const Section* section = currentSection();
    const double rows = section ? section->lengthInSteps : 16;
    return mouse.x > gridBG->x && mouse.x < gridBG->x + gridBG->width && mouse.y > gridBG->y &&
           mouse.y < gridBG->y + GRID_SIZE * rows;
}

void ChartingState::clickGrid(bool control) {
    if (!VzG::mouse || !VzG::mouse->get_justPressed()) return;
    auto& mouse = *VzG::mouse;
    if (!mouse.overlaps(curRenderedNotes.get())) {
        if (mouseInsideGrid()) addNote();
        return;
    }
    for (const Ref<Note>& note : overlapping([&mouse](Note& note) { return mouse.overlaps(&note); })) {
        if (control)
            selectNote(note);
        else
            deleteNote(note);
    }
}

void ChartingState::moveCursorCell(bool shift) {
    if (!mouseInsideGrid()) return;
    const auto& mouse = *VzG::mouse;
    dummyArrow->set_x(std::floor(mouse.x / static_cast<double>(GRID_SIZE)) * GRID_SIZE);
    dummyArrow->set_y(shift ? static_cast<double>(mouse.y)
                            : std::floor(mouse.y / static_cast<double>(GRID_SIZE)) * GRID_SIZE);
}

namespace {

// What a key of the editor's map asks of Control, besides being just pressed.
enum class ControlKey : uint8_t { Either, Held, Up };

// A key of the editor's map and what it does.
struct EditorKey {
    int32_t key;
    // A second key for the same action: one action when both go down together.
    int32_t orKey;
    // Acts also while a text field of the tabs has the focus.
    bool whileTyping;
    ControlKey control;
    void (*act)(ChartingState& editor, bool shift);
};

} // namespace

void ChartingState::runKeys(bool typing, bool shift, bool control) {
    // In the order they act: a key acts on the chart or section its predecessors left.
    static constexpr EditorKey keys[] = {
        {VzKey::ENTER, VzKey::NONE, true, ControlKey::Either,
         [](ChartingState& e, bool) { e.leaveForPlay(); }},
        {VzKey::E, VzKey::NONE, false, ControlKey::Either,
         [](ChartingState& e, bool) { e.changeNoteSustain(Conductor::stepCrochet); }},
        {VzKey::Q, VzKey::NONE, false, ControlKey::Either,
         [](ChartingState& e, bool) { e.changeNoteSustain(-Conductor::stepCrochet); }},
        {VzKey::TAB, VzKey::NONE, true, ControlKey::Either,
         [](ChartingState& e, bool shift) { e.turnTab(shift); }},
        {VzKey::Z, VzKey::NONE, false, ControlKey::Held, [](ChartingState& e, bool) { e.undoLastNote(); }},
        {VzKey::RIGHT, VzKey::D, false, ControlKey::Up,
         [](ChartingState& e, bool shift) { e.changeSection(e.curSection + (shift ? 4 : 1)); }},
        {VzKey::LEFT, VzKey::A, false, ControlKey::Up,
         [](ChartingState& e, bool shift) { e.changeSection(e.curSection - (shift ? 4 : 1)); }},
        {VzKey::SPACE, VzKey::NONE, false, ControlKey::Either,
         [](ChartingState& e, bool) { e.togglePlayback(); }},
        {VzKey::R, VzKey::NONE, false, ControlKey::Either,
         [](ChartingState& e, bool shift) { e.resetSection(shift); }},
    };
    for (const EditorKey& key : keys) {
        if (typing && !key.whileTyping) continue;
        if ((key.control == ControlKey::Held && !control) || (key.control == ControlKey::Up && control))
            continue;
        if (editorKeyJust(key.key) || (key.orKey != VzKey::NONE && editorKeyJust(key.orKey)))
            key.act(*this, shift);
    }
}

void ChartingState::forEachTextField(const std::function<void(VzInputText&)>& act) const {
    if (!UI_box) return;
    // A stepper is a group too: its number box is one of its members.
    const std::function<void(const vudizi::group::VzSpriteGroup&)> walk =
        [&](const vudizi::group::VzSpriteGroup& group) {
            for (const Ref<VzSprite>& member : group.get_members()) {
                if (auto* field = dynamic_cast<VzInputText*>(member.get()))
                    act(*field);
                else if (const auto* inner = dynamic_cast<const vudizi::group::VzSpriteGroup*>(member.get()))
                    walk(*inner);
            }
        };
    for (const Ref<vudizi::addons::ui::VzUIGroup>& tab : UI_box->getTabGroups())
        if (tab) walk(*tab);
}

bool ChartingState::typingInField() const {
    bool focused = false;
    forEachTextField([&focused](VzInputText& field) { focused = focused || field.hasFocus; });
    return focused;
}

void ChartingState::leaveForPlay() {
    lastSection = curSection;
    PlayState::SONG = _song;
    if (VzSound* instrumental = editorMusic()) instrumental->stop();
    if (vocals) vocals->stop();
    VzG::switchState(LoadingState::getNextState(make<PlayState>(), false));
}

void ChartingState::turnTab(bool back) {
    if (!UI_box) return;
    // A hidden field that kept the focus would go on taking every key.
    forEachTextField([](VzInputText& field) { field.set_hasFocus(false); });
    const int32_t tab = UI_box->get_selected_tab() + (back ? -1 : 1);
    if (back)
        UI_box->set_selected_tab(tab < 0 ? 2 : tab);
    else
        UI_box->set_selected_tab(tab >= 3 ? 0 : tab);
}

void ChartingState::undoLastNote() {
    if (!lastNote) return;
    const auto& shown = curRenderedNotes->members;
    const bool member = std::find(shown.begin(), shown.end(), lastNote) != shown.end();
    vudizi::trace(member ? "delete note" : "add note");
    const Ref<Note> note = lastNote;
    if (member)
        deleteNote(note);
    else
        addNote(note);
}

void ChartingState::togglePlayback() {
    VzSound* instrumental = editorMusic();
    if (!instrumental) return;
    if (instrumental->get_playing()) {
        pausePlayback();
        claps.clear();
        return;
    }
    if (vocals) vocals->play();
    instrumental->play();
}

void ChartingState::keepTimeInSong() {
    VzSound* instrumental = editorMusic();
    if (instrumental && (instrumental->get_time() < 0 || curStep < 0)) instrumental->set_time(0);
}

void ChartingState::scrollWithWheel() {
    const int32_t wheel = VzG::mouse ? VzG::mouse->wheel : 0;
    const VzSound* instrumental = editorMusic();
    if (wheel == 0 || !instrumental) return;
    const double stepStart = curStep * Conductor::stepCrochet;
    const double unit = Conductor::stepCrochet / snap;
    vudizi::trace(vudizi::num::toText(unit));
    if (doSnapShit)
        seek({.to = stepStart - wheel * unit, .forgetClaps = true});
    else
        seek({.to = -(wheel * Conductor::stepCrochet * 0.4), .relative = true, .forgetClaps = true});
    vudizi::trace(vudizi::num::toText(stepStart) + " + " + vudizi::num::toText(unit) + " -> " +
                  vudizi::num::toText(instrumental->get_time()));
}

void ChartingState::scrollWithKeys(bool shift) {
    if (!editorMusic()) return;
    // Held without Shift, the song runs back or on at 700 ms a second; with Shift each press
    // jumps two steps, and the notes passed keep their claps.
    if (!shift) {
        const bool w = editorKeyHeld(VzKey::W), s = editorKeyHeld(VzKey::S);
        const double d = 700 * VzG::elapsed;
        if (w || s) seek({.to = w ? -d : d, .relative = true, .forgetClaps = true});
        return;
    }
    const bool wJust = editorKeyJust(VzKey::W), sJust = editorKeyJust(VzKey::S);
    const double d = 2 * Conductor::stepCrochet;
    if (wJust || sJust) seek({.to = wJust ? -d : d, .relative = true});
}

void ChartingState::showPlaybackInfo() {
    const VzSound* instrumental = editorMusic();
    bpmTxt->set_text(
        vudizi::num::toText(VzMath::roundDecimal(Conductor::songPosition / 1000, 2)) + " / " +
        vudizi::num::toText(VzMath::roundDecimal((instrumental ? instrumental->get_length() : 0) / 1000, 2)) +
        "\nSection: " + vudizi::num::toText(curSection) + "\nCurStep: " + vudizi::num::toText(curStep));
}

void ChartingState::beatHit() {
    vudizi::trace("beat");
    MusicBeatState::beatHit();
    if (player2 && player2->animation) {
        const auto& current = player2->animation->get_curAnim();
        const std::string name = current ? current->name.value_or("") : "";
        if (!name.starts_with("sing")) player2->playAnim("idle");
    }
    if (player1) player1->dance();
}

} // namespace game
