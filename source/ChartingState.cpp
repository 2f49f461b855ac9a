/*
 * Edits a song's chart one section at a time, plays its audio beside it, and saves, autosaves and
 * reloads it. The entries in the song's sections are the truth: edits change them first, and
 * updateGrid() then rebuilds the sprites for the current section from them. A clicked sprite is
 * traced back to its entry by time and lane. The selection is a pair of indices, so code that
 * removes or moves entries has to adjust it too. Loading a chart puts it in PlayState::SONG and
 * switches to a fresh editor state.
 */
#include "source/ChartingState.h"

#include "engine/addons/display/VzGridOverlay.h"
#include "engine/addons/display/VzTiledSprite.h"
#include "engine/core/VzBaseGroup.h"
#include "engine/core/VzG.h"
#include "engine/core/VzMath.h"
#include "engine/core/VzSave.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/input/VzMouse.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/AsciiCase.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/Event.h"
#include "platform/display/FileReader.h"
#include "platform/display/SharedObject.h"
#include "source/BPMChangeEvent.h"
#include "source/ChartError.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/FreeplayState.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/Paths.h"
#include "source/PlayState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {

using platform::Event;
using platform::EventListener;
using platform::FileReference;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::math::VzMath;
using vudizi::system::VzSound;

namespace {

// Null stands both for an index outside the chart and for an empty slot inside it, so callers need
// one test. The sign is checked before the cast, which would turn -1 into a huge unsigned number.
Section* sectionAt(const Song& song, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= song.notes.size()) return nullptr;
    return song.notes[static_cast<std::size_t>(index)].get();
}

// Looked up afresh on each call and not owned by the caller; null while there is no sound front
// end or no music.
VzSound* music() { return VzG::sound ? VzG::sound->music.get() : nullptr; }

// Whether the entry holds a sustain of its own: a note the file gave only a time and a lane
// has none to lengthen.
bool hasSustain(const NoteEntry& entry) {
    // An entry without a tail counts as having a sustain. With one, the original array decides:
    // [1000, 2] has no third element and gives false, while [1000, 2, 0] gives true although its
    // sustain is zero.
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
    // Direction 1 without a chart lane matches entries in lanes 1 and 5; with chart lane 5 the
    // line above accepts lane 5 alone.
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

// The charts folder sits beside the file of the shared object. An empty path means there is none,
// and chartFolder() hands that on to its caller.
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
    // Joining a name to an empty path would give a relative path, and so a folder under whatever
    // the working directory happens to be.
    if (charts.empty()) return {};
    return charts / FileReference::safeFileName(Paths::songKey(title));
}

// Starts a save that ends later in one of the three handlers. The text is taken now, so edits made
// while the dialog is open are not in the saved file. A set _file marks a save in progress until
// endSave() clears it.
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

// Ends the save in progress and returns its reference, or null when none is running. The handlers
// use the result to read the path or the failure after _file has been cleared, which also lets the
// next saveLevel() through.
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
    // A message can arrive when the text is not made yet or has already been destroyed; it is then
    // dropped.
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
        // The shift by 20 bits turns bytes into whole megabytes: 4194304 >> 20 is 4.
        const std::string why = "The chart was not autosaved: it takes " + std::to_string(text.size()) +
                                " bytes, more than the " + std::to_string(budget >> 20) +
                                " MB a chart may hold; the last autosave is kept.";
        vudizi::trace(why);
        showStatus(why);
        return;
    }
    // The text is moved into the record, so its size has to be read before this point.
    if (vudizi::DynamicRecord* data = VzG::save->data.getRecord()) data->set("autosave", std::move(text));
    if (!VzG::save->flush()) vudizi::trace("The chart was not autosaved: the save slot was not written");
}

void ChartingState::autosaveIfChanged() {
    if (!autosaveDue) return;
    // Cleared before the attempt, so an autosave that is refused for its size or fails to flush is
    // not tried again until the flag is next set.
    autosaveDue = false;
    autosaveSong();
}

// Both callers store the new chart in PlayState::SONG before they come here, and return without
// calling it when the chart failed to load.
void ChartingState::reenter() { VzG::switchState(LoadingState::getNextState(make<ChartingState>(), false)); }

void ChartingState::loadAutosave() {
    // The conditional yields a temporary, and binding it to a const reference keeps it alive to
    // the end of the method.
    const vudizi::Dynamic& stored = VzG::save ? VzG::save->data["autosave"] : vudizi::Dynamic();
    if (!stored.isString()) {
        vudizi::trace("No autosaved chart to load");
        showStatus("There is no autosaved chart to load.");
        return;
    }
    try {
        // Parsed and checked in a local first: if either call throws, PlayState::SONG still holds
        // the chart being edited.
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
        // A throw leaves before the assignment happens, so the chart being edited stays in place
        // when the file cannot be loaded.
        PlayState::SONG = Song::loadFromJson(Highscore::formatSong(FreeplayState::scoreKey(song), 1),
                                             FreeplayState::songFolder(song), song);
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
            // Asked for again and not captured, because the front end may hold another music
            // object, or none, by the time this runs.
            if (VzSound* instrumental = music()) {
                instrumental->pause();
                instrumental->set_time(0);
            }
            self->changeSection();
        };
}

// Grid and time geometry

Section* ChartingState::currentSection() const { return _song ? sectionAt(*_song, curSection) : nullptr; }

// Null when nothing is selected or the indices no longer fit the chart. The pointer goes into the
// section's vector, so it must not be kept across anything that adds or removes entries.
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

// Maps a time in milliseconds from the section's start to a height on the grid: 0 is the top edge
// and 16 steps the bottom edge, so 8 steps lie halfway. Before the grid exists, a top of 0 and 16
// rows stand in for it.
double ChartingState::getYfromStrum(double strumTime) const {
    const double top = gridBG ? gridBG->y : 0;
    const double height = gridBG ? gridBG->height : GRID_SIZE * 16.0;
    return VzMath::remapToRange(strumTime, 0, 16 * Conductor::stepCrochet, top, top + height);
}

// The inverse of getYfromStrum(): with a step of 125 ms, halfway down the grid is 1000 ms. The
// result counts from the section's start, so cursorEntry() adds sectionStartTime().
double ChartingState::getStrumTime(double y) const {
    const double top = gridBG ? gridBG->y : 0;
    const double height = gridBG ? gridBG->height : GRID_SIZE * 16.0;
    return VzMath::remapToRange(y, top, top + height, 0, 16 * Conductor::stepCrochet);
}

// Adds up the sections before the current one, each as four beats at the tempo in force there.
// With a song tempo of 120 and a change to 240 in section 1, section 2 starts at 2000 + 1000 =
// 3000 ms.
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

// Finds the last tempo change before the music's position and counts steps on from it; the loop
// relies on the map being in order of time. A change at 2000 ms and step 16, with steps of 125 ms,
// makes 2500 ms step 16 + 4 = 20. Before the first change the count runs from step 0 at time 0.
int32_t ChartingState::recalculateSteps() {
    BPMChangeEvent lastChange{0, 0, 0};
    const VzSound* instrumental = music();
    const double time = instrumental ? instrumental->get_time() : 0;
    for (const BPMChangeEvent& change : Conductor::bpmChangeMap)
        if (change.songTime < time) lastChange = change;
    curStep = vudizi::num::wrapAdd(
        lastChange.stepTime, vudizi::num::floorInt((time - lastChange.songTime) / Conductor::stepCrochet));
    updateBeat();
    return curStep;
}

// Redraws the current section from the chart and sets the clock to its tempo. The sprites it
// replaces are destroyed, so a note taken from the groups earlier is no longer on the grid
// afterwards. The chart itself is not altered.
void ChartingState::updateGrid() {
    if (!_song) return;
    if (!curRenderedNotes) curRenderedNotes = make<vudizi::group::VzTypedGroup<Note>>();
    if (!curRenderedSustains) curRenderedSustains = make<vudizi::group::VzTypedGroup<VzSprite>>();
    const Section* section = currentSection();
    const int32_t rows = gridRows();

    // The new grid and divider take the old ones' slots, so they keep their place in the drawing
    // order; made before the old go, they find the old ones' graphics still cached.
    const Ref<VzSprite> oldGrid = gridBG;
    const Ref<VzSprite> oldLine = gridBlackLine;
    if (oldGrid) remove(oldGrid);
    // The height is widened to 64 bits before the multiplication, since a chart may give a section
    // length whose product with the cell size does not fit in 32 bits.
    gridBG = vudizi::addons::display::VzGridOverlay::createTiled(GRID_SIZE, GRID_SIZE, GRID_SIZE * 8,
                                                                 int64_t{GRID_SIZE} * rows);
    add(gridBG);
    if (oldLine) remove(oldLine);
    // Half the width of eight columns puts the divider between lanes 3 and 4, where the two halves
    // meet.
    gridBlackLine = solidBlock(gridBG ? gridBG->x + gridBG->width * 0.5 : 0, 0, 2,
                               gridBG ? std::trunc(gridBG->height) : 0, static_cast<int32_t>(0xFF000000u));
    add(gridBlackLine);
    if (oldGrid) oldGrid->destroy();
    if (oldLine) oldLine->destroy();

    // Out of the groups now. Each old note or bar is destroyed just before a new one takes its
    // place: the points, frames and blocks it gives back, still in cache, are the very ones the
    // new sprite takes (the pools hand out the last returned first). Those left over go at the
    // end. The graphics they show are held meanwhile: the last note to let go of the note sheet
    // would drop it from the graphics cache, to be read from its file again.
    struct HeldGraphics {
        std::vector<Ref<vudizi::graphics::VzGraphic>> held;
        // Raises a graphic's use count once, however many sprites share it, so that the destructor
        // can lower it exactly once.
        void hold(const Ref<vudizi::graphics::VzGraphic>& graphic) {
            if (!graphic || std::find(held.begin(), held.end(), graphic) != held.end()) return;
            graphic->set_useCount(graphic->get_useCount() + 1);
            held.push_back(graphic);
        }
        ~HeldGraphics() {
            for (const auto& graphic : held) graphic->set_useCount(graphic->get_useCount() - 1);
        }
    } heldGraphics;
    // Declared after heldGraphics and therefore destroyed before it: the leftover sprites go while
    // their graphics are still held. The destructors also do this on the early return for a
    // missing section.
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
        // Returns false for an empty slot, so that note() and bar() go on until one real sprite
        // has been destroyed or the list ends. The graphic is held first, because destroying the
        // sprite may release its last use.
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
    } retired{heldGraphics, curRenderedNotes->members, curRenderedSustains->members};
    // The members were copied into retired just above; clearing the groups first would leave
    // nothing to retire.
    curRenderedNotes->clear();
    curRenderedSustains->clear();
    // Until the loop ends the two groups hold only the new sprites made below, added at the end.

    // The section's own tempo, else the one in force where it starts; a tempo no clock runs at
    // (a section tempo set to 0) never reaches the clock.
    if (section && section->changeBPM && Song::playableTempo(section->bpm)) {
        Conductor::changeBPM(section->bpm);
    } else {
        double tempo = _song->bpm;
        const int64_t end = std::min<int64_t>(curSection, static_cast<int64_t>(_song->notes.size()));
        for (int64_t i = 0; i < end; ++i) {
            const Section* earlier = _song->notes[static_cast<std::size_t>(i)].get();
            if (earlier && earlier->changeBPM && Song::playableTempo(earlier->bpm)) tempo = earlier->bpm;
        }
        if (Song::playableTempo(tempo)) Conductor::changeBPM(tempo);
    }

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
        // The sprite takes the direction and chartLane keeps the full lane, so lane 6 is drawn as
        // direction 2 but still matches its own entry when clicked.
        auto note = make<Note>(entry.strumTime, lane % 4);
        note->sustainLength = sustain;
        note->chartLane = lane;
        note->setGraphicSize(GRID_SIZE, GRID_SIZE);
        note->updateHitbox();
        note->set_x(std::floor(static_cast<double>(lane) * GRID_SIZE));
        // The remainder folds a time past the section's end back onto the grid. With a start of
        // 4000 ms and a span of 2000 ms, a note at 4500 ms lies 500 ms down and one at 6500 ms
        // lands on the same row.
        note->set_y(std::floor(getYfromStrum(std::fmod(entry.strumTime - start, span))));
        if (selected && selected->strumTime == note->strumTime) lastNote = note;
        curRenderedNotes->addNew(note);
        if (sustain > 0) {
            // The bar's length is the sustain's share of the section: a sustain of a quarter of
            // the span is a quarter of the grid's height.
            const double height = std::floor(VzMath::remapToRange(sustain, 0, span, 0, gridHeight));
            retired.bar();
            curRenderedSustains->addNew(solidBlock(note->x + GRID_SIZE * 0.5, note->y + GRID_SIZE, 8, height,
                                                   static_cast<int32_t>(0xFFFFFFFFu)));
        }
    }
}

// Section and note operations

NoteEntry ChartingState::cursorEntry() const {
    const double time = getStrumTime(dummyArrow ? dummyArrow->y : 0) + sectionStartTime();
    const int32_t mouseX = VzG::mouse ? VzG::mouse->x : 0;
    // Rounding down rather than towards zero keeps a position just left of the grid out of lane 0:
    // it gives lane -1.
    return {time, vudizi::num::floorInt(static_cast<double>(mouseX) / GRID_SIZE), 0};
}

// Appends a copy of the given note, or an entry at the cursor when note is null, and selects it.
// Entries are not kept in order of time; the new one is simply last, which is why its index is the
// size less one.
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

// Removes every matching entry of the current section by closing the gaps in place, and keeps the
// selection on the same entry. With entries A, B and C, B matching and C selected, C moves from
// index 2 to 1 and the selection follows it. It does not redraw; the caller does.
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
        // kept never exceeds i, so the adjusted index cannot be met again later in the loop.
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

// The loop does not stop at the first match, so of several equal entries the last is selected.
// When nothing matches, the earlier selection stays.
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
        // Clamped at zero: a sustain of 100 changed by -150 becomes 0. Lowering a sustain that is
        // already 0 changes nothing, so the chart is not marked as changed.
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
        // A selection in another section still points at an existing entry and is kept.
        if (curSelectedNote && curSelectedNote->section == static_cast<std::size_t>(curSection))
            curSelectedNote.reset();
    }
    updateGrid();
}

// Adds to the target section the notes of the one count sections before it, keeping what the
// target already holds. In section 5 a count of 2 copies from section 3. Nothing is copied when
// either section does not exist.
void ChartingState::copySection(int32_t count) {
    if (_song) {
        const int64_t target = std::max<int64_t>(curSection, count);
        Section* to = sectionAt(*_song, target);
        const Section* from = sectionAt(*_song, target - count);
        if (to && from) {
            // The distance in time at the current tempo and the target's length: steps of 125 ms,
            // 16 steps and a count of 2 give 4000 ms.
            const double offset = Conductor::stepCrochet * (static_cast<double>(to->lengthInSteps) * count);
            // Up to the notes the source held when the copy began: with a count of 0 it is the
            // very list that grows.
            const std::size_t held = from->sectionNotes.size();
            for (std::size_t i = 0; i < held; ++i) {
                // Taken by value: when source and target are the same list, growing it may move
                // its storage and leave a reference dangling.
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

// An index with no section leaves everything as it was. Without moveMusic the view changes but the
// audio keeps its position.
void ChartingState::changeSection(int32_t index, bool moveMusic) {
    vudizi::trace("changing section " + vudizi::num::toText(index));
    if (!_song || !sectionAt(*_song, index)) {
        vudizi::trace("bro wtf I AM NULL");
        return;
    }
    vudizi::trace("naw im not null");
    // Set before the redraw, since updateGrid() and sectionStartTime() both work from curSection.
    curSection = index;
    updateGrid();
    if (moveMusic) {
        VzSound* instrumental = music();
        if (instrumental) instrumental->pause();
        if (vocals) vocals->pause();
        if (instrumental) instrumental->set_time(sectionStartTime());
        // Read back from the instrumental rather than computed again, so both tracks get the same
        // position.
        if (vocals && instrumental) vocals->set_time(instrumental->get_time());
        updateCurStep();
    }
    updateGrid();
    updateSectionUI();
}

// Rewinds the paused audio to the start of the current section, or to the start of the song and
// section 0.
void ChartingState::resetSection(bool toSongStart) {
    updateGrid();
    VzSound* instrumental = music();
    if (instrumental) instrumental->pause();
    if (vocals) vocals->pause();
    if (instrumental) instrumental->set_time(sectionStartTime());
    if (toSongStart) {
        if (instrumental) instrumental->set_time(0);
        curSection = 0;
    }
    // Placed after the choice above, so the voices follow the instrumental in both cases.
    if (vocals && instrumental) vocals->set_time(instrumental->get_time());
    updateCurStep();
    updateGrid();
    updateSectionUI();
}

// Moves every playable note by the given sections, steps and milliseconds, and files each under
// the section its new time falls in, at four beats of the song's tempo a section. A new section
// list is built beside the old and swapped in at the end.
void ChartingState::shiftNotes(int32_t sections, int32_t steps, int32_t ms) {
    if (!_song) return;
    // 60000 / 0 would place every note at an infinite time.
    if (!Song::playableTempo(_song->bpm)) {
        vudizi::trace("No notes shifted: the chart's tempo " + vudizi::num::toText(_song->bpm) +
                      " runs no clock");
        return;
    }
    const double beat = 60000 / _song->bpm;
    // At 120 a beat is 500 ms, so 1 section and 2 steps give (4 + 0.5) * 500 = 2250 ms. That is
    // 1.125 sections, and the whole part is 1; the same shift backwards gives -1.
    const double shift = (sections * 4.0 + steps * 0.25) * beat + ms;
    const double whole = std::trunc(shift / beat * 0.25);
    vudizi::trace(vudizi::num::toText(shift) + ", " + vudizi::num::toText(whole));

    const std::vector<Ref<Section>>& old = _song->notes;
    const double front = shift > 0 ? whole : 0;
    const auto target = [&](const NoteEntry& entry) {
        // A note moved before the song's start is held at time 0, and so in section 0.
        const double time = std::max(entry.strumTime + shift, 0.0);
        return std::pair<double, double>(time, std::floor(time * 0.25 / beat));
    };
    // The size is worked out before any entry is touched, so a refusal below leaves the chart
    // intact.
    double needed = front + static_cast<double>(old.size());
    for (const Ref<Section>& section : old) {
        if (!section) continue;
        for (const NoteEntry& entry : section->sectionNotes)
            if (entry.playable()) needed = std::max(needed, target(entry).second + 1);
    }
    // A chart already longer than the cap may still be shifted, as long as it does not grow.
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
        // With a whole part of -1, old sections 0 and 1 both land on index 0, and the flags of the
        // later one stand.
        const auto a = static_cast<std::size_t>(std::max<int64_t>(static_cast<int64_t>(k) + count, 0));
        shifted[a]->mustHitSection = section->mustHitSection;
        shifted[a]->altAnim = section->altAnim;
        for (std::size_t j = 0; j < section->sectionNotes.size(); ++j) {
            NoteEntry& entry = section->sectionNotes[j];
            // What is no note has no time to move by: it stays with its section's flags.
            std::size_t into = a;
            if (entry.playable()) {
                // A note may leave its section's new place: at 120, a shift of 250 ms has a whole
                // part of 0, yet a note at 1900 ms moves to 2150 ms and into section 1. The new
                // time is computed before strumTime is overwritten.
                const auto [time, index] = target(entry);
                into = static_cast<std::size_t>(index);
                while (shifted.size() <= into) shifted.push_back(newSection());
                entry.strumTime = time;
            }
            std::vector<NoteEntry>& list = shifted[into]->sectionNotes;
            // Compared with the old indices and stored apart, so that a new position cannot be
            // mistaken for an old one later in the loop. The list's size before the push is the
            // index the entry gets.
            if (curSelectedNote && *curSelectedNote == NoteSelection{k, j})
                selection = NoteSelection{into, list.size()};
            list.push_back(std::move(entry));
        }
    }
    // old refers to this very vector, so it is replaced once both loops are done with it.
    _song->notes = std::move(shifted);
    chartChanged();
    curSelectedNote = selection;
    updateGrid();
    updateSectionUI();
    updateNoteUI();
}

} // namespace game
