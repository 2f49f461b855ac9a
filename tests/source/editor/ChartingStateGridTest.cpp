/*
 * Drives the chart editor's grid, note editing, section handling and audio transport on small
 * charts built in memory, and compares the outcome with worked numbers. A test usually builds
 * sections, hands them to the fixture's open, which sets song and section and rebuilds the grid,
 * then calls editor methods and reads back sprites, stored entries, selection, save data or sound
 * times. Rendered notes are matched to chart entries by index, so that index has to be read from
 * the current grid. Conductor, VzG and the trace function are global state that outlives one
 * editor, which is why tests seed it before use or put it back afterwards.
 */
#include "source/editor/ChartingState.h"

#include "engine/addons/display/VzTiledSprite.h"
#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzMouse.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/render/GLRenderer.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Section.h"
#include "source/rhythm/Song.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/support/CameraRendering.h"
#include "tests/support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: a unity batch puts this file beside other tests' chart helpers.
namespace charting_grid_test {

using game::ChartingState;
using game::Conductor;
using game::Note;
using game::NoteEntry;
using game::Section;
using game::Song;
using gametest::PlayStateHarness;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;

// The defaults give an empty section without a tempo change. A bpm passed without changeBPM is
// stored all the same, so a case that wants a change in force has to set both.
Ref<Section> section(int32_t length, std::vector<NoteEntry> notes = {}, bool changeBPM = false,
                     double bpm = 0) {
    auto made = make<Section>(length);
    made->sectionNotes = std::move(notes);
    made->changeBPM = changeBPM;
    made->bpm = bpm;
    return made;
}

// The chart is titled "Tune", the same name the audio tests pass to loadSong. The sections are
// held by Ref, so a test that keeps its own Ref can still reach the objects the song was given.
Ref<Song> chart(double bpm, std::vector<Ref<Section>> sections) {
    return make<Song>(std::optional<std::string>("Tune"), std::move(sections), bpm);
}

// The editor's chart members over a game of their own, as the screen's creation leaves them:
// the note and sustain groups on the screen, the cursor cell, a song "Tune" of one second.
class ChartingStateGridTest : public testing::Test {
protected:
    // The traced lines live in static storage and would carry over from the previous test, so they
    // are emptied before the callback is installed. Notes are added before sustains, which fixes
    // the order of the two groups among the editor's members. The cursor sprite is one 40 by 40
    // cell and is not added to the editor.
    void SetUp() override {
        traced().clear();
        vudizi::setTraceFunction(
            [](std::string_view line, const vudizi::SourceLocation&) { traced().emplace_back(line); });
        editor = make<ChartingState>();
        editor->curRenderedNotes = make<vudizi::group::VzTypedGroup<Note>>();
        editor->curRenderedSustains = make<vudizi::group::VzTypedGroup<VzSprite>>();
        editor->add(editor->curRenderedNotes);
        editor->add(editor->curRenderedSustains);
        editor->dummyArrow = make<VzSprite>(0, 0);
        editor->dummyArrow->makeGraphic(40, 40);
    }
    // Notes from madeNote are not added to the editor's groups by the fixture, so they are
    // destroyed here one by one. The trace function goes last, so lines traced while the editor is
    // destroyed are still caught.
    void TearDown() override {
        for (const Ref<Note>& note : made) note->destroy();
        editor->destroy();
        editor = nullptr;
        vudizi::setTraceFunction(nullptr);
    }

    // The section index is set before updateGrid because the rebuild draws the section it points
    // to. A test may call this many times on one editor; the function itself does not touch the
    // selection, so a test that depends on one sets it after opening.
    void open(const Ref<Song>& song, int32_t shown = 0) {
        editor->_song = song;
        editor->curSection = shown;
        editor->updateGrid();
    }
    // Dereferences without a check, so curSection must name a section of the song. Take the
    // reference again after an edit that replaces sections, as shiftNotes does.
    Section& shown() { return *editor->currentSection(); }
    // Where the object sits in the list of members, -1 when it is none.
    template <class T, class U> static int slotOf(const std::vector<Ref<T>>& members, const U* object) {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].get() == object) return static_cast<int>(i);
        return -1;
    }
    // The pointers are borrowed from the group and are good until the next rebuild, which replaces
    // the sprites. Call it again after each edit.
    std::vector<Note*> notes() const {
        std::vector<Note*> out;
        for (const Ref<Note>& note : editor->curRenderedNotes->members) out.push_back(note.get());
        return out;
    }
    // The rendered note of the shown section's entry at that place.
    Ref<Note> rendered(std::size_t index) const { return editor->curRenderedNotes->members.at(index); }
    // Makes a note that knows its time and direction but was not rendered from a chart entry. It
    // is kept in made so that TearDown can destroy it.
    Ref<Note> madeNote(double time, int32_t direction) {
        made.push_back(make<Note>(time, direction));
        return made.back();
    }
    // Static because the trace callback captures nothing and so has no fixture to write to. The
    // list is shared by all tests of this fixture, hence the clear in SetUp.
    static std::vector<std::string>& traced() {
        static std::vector<std::string> lines;
        return lines;
    }

    // Declared first so that it is constructed before the editor and, since members are destroyed
    // in reverse order, outlives it.
    PlayStateHarness harness{[](PlayStateHarness& h) { h.writeSong("tune", 1.0); }};
    Ref<ChartingState> editor;
    std::vector<Ref<Note>> made;
};

// A cell is 40 pixels, so x is lane times 40. At 100 ms a step, a note 400 ms into a 16-step
// section stands at 400 / 1600 * 640 = 160. Its bar begins one cell lower at 200, half a cell to
// the right at 60, and a hold of 250 ms is 2.5 steps, thus 100 pixels high.
TEST_F(ChartingStateGridTest, NotesAndHoldsStandWhereTheirTimesAre) {
    struct Placed {
        double x, y;
        int32_t direction;
    };
    struct Bar {
        double x, y, height;
    };
    struct Case {
        const char* name;
        std::vector<Ref<Section>> sections;
        int32_t shown;
        double gridHeight;
        std::vector<Placed> notes;
        std::vector<Bar> bars;
    };
    // 150 BPM: a step of 100 ms; the grid's height always stands for 16 steps.
    const std::vector<Case> cases = {
        {"a note 400 ms in, held 250 ms",
         {section(16, {{400, 1, 250}})},
         0,
         640,
         {{40, 160, 1}},
         {{60, 200, 100}}},
        {"lane 6 is column 6, direction 2",
         {section(16, {{0, 6, 0}, {1500, 3, 0}})},
         0,
         640,
         {{240, 0, 2}, {120, 600, 3}},
         {}},
        {"20 steps into a 32-step section",
         {section(16), section(32, {{1600 + 2000, 0, 300}})},
         1,
         1280,
         {{0, 1600, 0}},
         {{20, 1640, 120}}},
        {"before the section's start: above the grid",
         {section(16), section(16, {{1600 - 50, 4, 0}})},
         1,
         640,
         {{160, -20, 0}},
         {}},
        {"a whole section after the start wraps to the top",
         {section(16), section(16, {{3200, 7, 0}})},
         1,
         640,
         {{280, 0, 3}},
         {}},
        {"a lane below 0 keeps its sign", {section(16, {{100, -3, 0}})}, 0, 640, {{-120, 40, -3}}, {}},
    };
    for (const Case& c : cases) {
        // Opening is also what sets the clock: 60000 / 150 / 4 = 100 ms a step, checked first
        // because the positions below rest on it.
        open(chart(150, c.sections), c.shown);
        EXPECT_EQ(Conductor::stepCrochet, 100) << c.name;
        // Eight lanes of 40 pixels make 320, and the line at 160 parts the first four from the
        // last four.
        EXPECT_EQ(editor->gridBG->width, 320) << c.name;
        EXPECT_EQ(editor->gridBG->height, c.gridHeight) << c.name;
        EXPECT_EQ(editor->gridBlackLine->x, 160) << c.name;
        EXPECT_EQ(editor->gridBlackLine->width, 2) << c.name;
        EXPECT_EQ(editor->gridBlackLine->height, c.gridHeight) << c.name;
        const std::vector<Note*> shownNotes = notes();
        // An assertion, not an expectation: the loop indexes both lists by the expected count and
        // would read past the end of a shorter one.
        ASSERT_EQ(shownNotes.size(), c.notes.size()) << c.name;
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            EXPECT_EQ(shownNotes[i]->x, c.notes[i].x) << c.name;
            EXPECT_EQ(shownNotes[i]->y, c.notes[i].y) << c.name;
            EXPECT_EQ(shownNotes[i]->noteData, c.notes[i].direction) << c.name;
            EXPECT_EQ(shownNotes[i]->width, 40) << c.name;
            EXPECT_EQ(shownNotes[i]->height, 40) << c.name;
        }
        // Entries with a hold of 0 have no bar, so this count can be lower than the number of
        // notes and the bars are compared on their own.
        ASSERT_EQ(editor->curRenderedSustains->members.size(), c.bars.size()) << c.name;
        for (std::size_t i = 0; i < c.bars.size(); ++i) {
            const VzSprite& bar = *editor->curRenderedSustains->members[i];
            EXPECT_EQ(bar.x, c.bars[i].x) << c.name;
            EXPECT_EQ(bar.y, c.bars[i].y) << c.name;
            EXPECT_EQ(bar.width, 8) << c.name;
            EXPECT_EQ(bar.height, c.bars[i].height) << c.name;
        }
    }
}

// Each earlier section counts as four beats at the tempo in force there. With 100 BPM and then 200
// BPM that is 2400 + 1200 = 3600 ms for the start of section 2. The shown section's own change
// sets the clock but not its own start, as the case of 2400 ms with a clock of 300 shows.
TEST_F(ChartingStateGridTest, SectionStartsAndTheGridsTempo) {
    struct Case {
        const char* name;
        double chartBpm;
        std::vector<Ref<Section>> sections;
        int32_t shown;
        double start;
        double clockBpm;
    };
    const std::vector<Case> cases = {
        {"section 2 after a change to 200",
         100,
         {section(16), section(16, {}, true, 200), section(8)},
         2,
         3600,
         200},
        {"lengths play no part", 120, {section(4), section(64), section(16)}, 2, 4000, 120},
        {"the section's own tempo", 100, {section(16), section(16, {}, true, 300)}, 1, 2400, 300},
        {"its tempo 0: the last earlier change",
         100,
         {section(16, {}, true, 140), section(16), section(16, {}, true, 0)},
         2,
         60000 * 4 / 140.0 * 2,
         140},
        {"its tempo 0 and no earlier change: the chart's",
         90,
         {section(16), section(16, {}, true, 0)},
         1,
         60000 * 4 / 90.0,
         90},
        // A tempo no clock runs at is skipped, for the start times as for the clock.
        {"an earlier change to 0", 100, {section(16, {}, true, 0), section(16)}, 1, 2400, 100},
        {"section 0", 100, {section(16, {}, true, 200)}, 0, 0, 200},
    };
    for (const Case& c : cases) {
        // No case expects 77, so a clock the grid failed to set would be noticed instead of
        // passing on the previous case's value.
        Conductor::changeBPM(77);
        open(chart(c.chartBpm, c.sections), c.shown);
        // Some starts, such as 60000 * 4 / 140 * 2, have no exact binary form, so they are
        // compared within rounding. The clock's tempo is taken over unchanged and can be compared
        // exactly.
        EXPECT_DOUBLE_EQ(editor->sectionStartTime(), c.start) << c.name;
        EXPECT_EQ(Conductor::bpm, c.clockBpm) << c.name;
    }
}

// The step is that of the last change strictly before the music's time, plus the whole steps since
// then. At 300 BPM a step is 50 ms, so 1700 ms with a change at 1600 gives 16 + 100 / 50 = 18.
// Without a change, 1234 ms at 100 ms a step is cut down to 12.
TEST_F(ChartingStateGridTest, TheStepComesFromTheInstrumental) {
    open(chart(150, {section(16)}));
    editor->loadSong("Tune");
    // Bound after loadSong, since it dereferences the global music that the load sets up.
    vudizi::system::VzSound& music = *VzG::sound->music;
    struct Case {
        const char* name;
        std::vector<game::BPMChangeEvent> map;
        double time;
        int32_t step;
    };
    const std::vector<Case> cases = {
        {"no changes", {}, 1234, 12},
        {"after a change", {{16, 1600, 300}}, 1700, 16 + 2},
        // Not yet in force: the steps count from 0 at the step length now set.
        {"a change exactly at the time", {{16, 1600, 300}}, 1600, 32},
        {"the last change before the time wins",
         {{16, 1600, 300}, {32, 1800, 300}, {64, 5000, 300}},
         1900,
         32 + 2},
    };
    for (const Case& c : cases) {
        Conductor::bpmChangeMap = c.map;
        // The step length comes from the clock, which the map alone does not move, so it is set to
        // the tempo each case assumes. For a change exactly at 1600 that gives 1600 / 50 = 32.
        Conductor::changeBPM(c.map.empty() ? 150 : 300);
        music.set_time(c.time);
        EXPECT_EQ(editor->recalculateSteps(), c.step) << c.name;
        EXPECT_EQ(editor->curStep, c.step) << c.name;
        EXPECT_EQ(editor->curBeat, c.step / 4) << c.name;
    }
    // The map is static and would otherwise still hold the last case's changes when the next test
    // runs.
    Conductor::bpmChangeMap.clear();
}

// Members are drawn in list order, so a new grid or line has to take the slot of the old one;
// appended at the end, it would cover the notes.
TEST_F(ChartingStateGridTest, ARebuildKeepsTheDrawingOrderAndLetsTheOldSpritesGo) {
    open(chart(150, {section(16, {{100, 0, 0}, {200, 5, 300}, {200, 2, 0}})}));
    const std::size_t members = editor->members.size();
    const int gridSlot = slotOf(editor->members, editor->gridBG.get());
    const int lineSlot = slotOf(editor->members, editor->gridBlackLine.get());
    // slotOf gives -1 for an object it does not find, and two such results would compare equal
    // below, so both slots are first shown to be real.
    ASSERT_GE(gridSlot, 0);
    ASSERT_GE(lineSlot, 0);
    // Holding Refs keeps the old objects in memory. Their exists flags can then be read after the
    // rebuild, and a new grid cannot turn up at the old one's address.
    const Ref<VzSprite> oldGrid = editor->gridBG;
    const Ref<Note> oldNote = rendered(0);
    // Section 0, entry 1: the note at 200 ms in lane 5. Entry 2 has the same time, so the rebuild
    // leaves lastNote on entry 2, lane 2, and not on the selected entry itself.
    editor->curSelectedNote = ChartingState::NoteSelection{0, 1};

    editor->updateGrid();
    EXPECT_EQ(editor->members.size(), members);
    EXPECT_EQ(slotOf(editor->members, editor->gridBG.get()), gridSlot);
    EXPECT_EQ(slotOf(editor->members, editor->gridBlackLine.get()), lineSlot);
    EXPECT_NE(editor->gridBG, oldGrid);
    EXPECT_FALSE(oldGrid->exists);
    EXPECT_FALSE(oldNote->exists) << "spliced out and destroyed";
    EXPECT_EQ(editor->curRenderedNotes->members.size(), 3u);
    EXPECT_EQ(editor->lastNote, rendered(2)) << "the last note at the selection's time";
    EXPECT_EQ(editor->lastNote->chartLane, 2);

    // A length below one step from a chart file: one row, and the chart keeps its value.
    shown().lengthInSteps = 0;
    editor->updateGrid();
    EXPECT_EQ(editor->gridBG->height, 40);
    EXPECT_EQ(shown().lengthInSteps, 0);
    // A length of 0 used as a divisor or modulus would show here as an infinite or undefined
    // position.
    for (Note* note : notes()) EXPECT_TRUE(std::isfinite(note->y));
}

TEST_F(ChartingStateGridTest, RebuildsOfFewerAndMoreNotesLetEveryOldSpriteGoAndKeepTheSheet) {
    // Each old sprite is destroyed as a new one takes its place, the rest after: whatever the
    // counts, none is left alive, and the graphics' use counts stay those of the sprites shown.
    struct Step {
        std::vector<NoteEntry> notes;
        std::size_t bars;
    };
    // The counts go down, up, to zero and up again, 3, 1, 5, 0, 2 notes with 2, 0, 3, 0, 1 bars,
    // so a rebuild meets both leftover old sprites and new ones without an old slot.
    const std::vector<Step> steps = {
        {{{100, 0, 0}, {200, 5, 300}, {300, 2, 100}}, 2},
        {{{400, 7, 0}}, 0},
        {{{0, 0, 100}, {100, 1, 0}, {200, 2, 100}, {300, 3, 0}, {400, 4, 100}}, 3},
        {{}, 0},
        {{{500, 6, 200}, {600, 3, 0}}, 1},
    };
    open(chart(150, {section(16)}));
    Ref<vudizi::graphics::VzGraphic> sheet;
    std::size_t cached = 0;
    // Refs to the sprites of the previous step, so they can still be asked whether they exist once
    // the group has dropped them.
    std::vector<Ref<VzSprite>> before;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        shown().sectionNotes = steps[i].notes;
        editor->updateGrid();
        for (const Ref<VzSprite>& old : before) EXPECT_FALSE(old->exists);
        ASSERT_EQ(editor->curRenderedNotes->members.size(), steps[i].notes.size());
        ASSERT_EQ(editor->curRenderedSustains->members.size(), steps[i].bars);
        before.clear();
        for (const Ref<Note>& note : editor->curRenderedNotes->members) {
            EXPECT_TRUE(note->exists);
            // Taken from the first note of step 0 and again after the empty step; in between, all
            // notes must share this same graphic.
            if (!sheet) sheet = note->graphic;
            EXPECT_EQ(note->graphic, sheet) << "the sheet stayed cached, never read again";
            before.push_back(note);
        }
        for (const Ref<VzSprite>& bar : editor->curRenderedSustains->members) {
            // The bars share one graphic, so its use count equals the number of bars shown. A
            // higher count would mean that a replaced bar had not released it.
            EXPECT_EQ(bar->graphic->get_useCount(), static_cast<int32_t>(steps[i].bars));
            before.push_back(bar);
        }
        if (steps[i].notes.empty()) {
            // Nothing shows the sheet: it leaves the cache as it always did.
            if (sheet) {
                EXPECT_EQ(sheet->get_useCount(), 0);
            }
            // The next step with notes may be given a newly read sheet, so the reference is
            // dropped and taken afresh there.
            sheet = nullptr;
            continue;
        }
        EXPECT_EQ(sheet->get_useCount(), static_cast<int32_t>(steps[i].notes.size()));
        // Steps 0 and 2 both show notes and bars, so the cache should hold the same kinds of
        // graphic at both points and their sizes can be compared.
        if (i == 0) cached = VzG::bitmap->_cache.size();
        if (i == 2) {
            EXPECT_EQ(VzG::bitmap->_cache.size(), cached) << "no graphic piled up";
        }
    }
}

// 999 rows of 40 pixels are 39960 high, far more than the 64 by 64 camera shows, so the camera is
// scrolled to the bottom edge and single pixels are read there.
TEST_F(ChartingStateGridTest, AThousandStepSectionDrawsToItsLastRow) {
    (void)vztest::GLTestContext::shared();
    // The render flags are global. They are set before open, so the grid is both built and drawn
    // under them, and turned back at the end for the tests that follow.
    VzG::renderBlit = false;
    VzG::renderTile = true;
    open(chart(150, {section(999, {{99800, 1, 0}})}));
    EXPECT_EQ(editor->gridBG->height, 39960);

    auto renderer = make<platform::GLRenderer>();
    auto cam = make<vudizi::VzCamera>(0, 0, 64, 64, 1);
    // Opaque blue, which neither grid colour matches, so a pixel the grid did not cover can be
    // told apart.
    cam->bgColor = static_cast<int32_t>(0xFF0000FFu);
    editor->gridBG->set_cameras(std::make_shared<vudizi::VzCameraList>(vudizi::VzCameraList{cam}));
    // The view's top is at 39912. Row 998 starts at 39920, which is y 8 on the screen, and ends at
    // y 48; above it the last 8 pixels of row 997 are seen, and below it the background.
    cam->scroll->set(0, 39960 - 48);
    const auto pixels = vztest::renderCameraFrame(*renderer, *cam, [&] { editor->gridBG->draw(); });
    EXPECT_EQ(pixels->getPixel32(10, 2), 0xffd9d5d5u) << "row 997 starts grey";
    EXPECT_EQ(pixels->getPixel32(10, 30), 0xffe7e6e6u) << "row 998, the last, starts light";
    // One column to the right in the same row: the two colours alternate across as well as down.
    EXPECT_EQ(pixels->getPixel32(50, 30), 0xffd9d5d5u);
    EXPECT_EQ(pixels->getPixel32(10, 56), 0xFF0000FFu) << "nothing below the grid";
    VzG::renderBlit = true;
    VzG::renderTile = false;
}

// Lanes 1 and 5 share direction 1, so time and direction cannot tell their notes apart. A note
// rendered from the chart also carries its lane, and selecting, deleting and adding go by that.
TEST_F(ChartingStateGridTest, ANoteIsFoundByItsTimeAndItsOwnLane) {
    open(chart(120, {section(16, {{500, 1, 0}, {500, 5, 0}, {500, 5, 0}, {750, 1, 0}})}));
    ASSERT_EQ(rendered(1)->noteData, 1) << "both halves show direction 1";

    editor->selectNote(rendered(1));
    // Entries 1 and 2 are equal, both 500 ms in lane 5, so the search settles on index 2 although
    // the note of entry 1 was passed in.
    EXPECT_EQ(editor->curSelectedNote, (ChartingState::NoteSelection{0, 2})) << "the last entry that matches";

    // Both duplicates in lane 5 go, not just one, while the entry at the same time in lane 1
    // remains.
    editor->deleteNote(rendered(1));
    EXPECT_EQ(shown().sectionNotes, (std::vector<NoteEntry>{{500, 1, 0}, {750, 1, 0}})) << "lane 1 stays";
    EXPECT_FALSE(editor->curSelectedNote) << "the selected entry went with them";
    ASSERT_TRUE(editor->lastNote);
    // The sprite is destroyed, yet its time and lane are still readable, which the addition just
    // below relies on.
    EXPECT_FALSE(editor->lastNote->exists);

    // Added back from the note last handled: in its own lane, not its direction's.
    editor->addNote(editor->lastNote);
    EXPECT_EQ(shown().sectionNotes.back(), (NoteEntry{500, 5, 0}));
    EXPECT_EQ(editor->curSelectedNote, (ChartingState::NoteSelection{0, 2}));

    // A note that knows only its direction (the number keys make such) adds in that lane and
    // matches either half, as it always did.
    const Ref<Note> keyed = madeNote(900, 6);
    editor->addNote(keyed);
    EXPECT_EQ(shown().sectionNotes.back(), (NoteEntry{900, 6, 0}));
    // Having no lane of its own, this note matches by direction and removes both 500 ms entries,
    // lane 1 and lane 5.
    editor->deleteNote(madeNote(500, 1));
    EXPECT_EQ(shown().sectionNotes, (std::vector<NoteEntry>{{750, 1, 0}, {900, 6, 0}}));
}

// The selection is a section and an entry index, so it has to follow when entries before it are
// removed.
TEST_F(ChartingStateGridTest, TheSelectionStaysOnItsEntry) {
    open(chart(150, {section(16, {{100, 0, 100}, {200, 1, 100}, {300, 2, 100}})}));
    editor->selectNote(rendered(2));
    // A hundred additions make the vector move its storage. An index survives that, where a
    // pointer or reference to the entry would be left dangling.
    for (int i = 0; i < 100; ++i) shown().sectionNotes.emplace_back(1000 + i, 3, 100);
    editor->changeNoteSustain(50);
    EXPECT_EQ(shown().sectionNotes[2].sustainLength, 150);

    // Removing entry 0 moves the selected entry from index 2 to 1. Its hold then goes from 150 to
    // 200, which shows that the edit reached the same note and not its neighbour.
    editor->deleteNote(rendered(0));
    EXPECT_EQ(editor->curSelectedNote, (ChartingState::NoteSelection{0, 1}));
    editor->changeNoteSustain(50);
    EXPECT_EQ(shown().sectionNotes[1], (NoteEntry{300, 2, 200})) << "still the note at 300 ms";
    EXPECT_EQ(shown().sectionNotes[0], (NoteEntry{200, 1, 100}));
}

TEST_F(ChartingStateGridTest, AClickAddsAtTheCursorCellSelectsAndEveryEditAutosaves) {
    // 120 BPM: 125 ms a step; section 2 starts at 4000 ms; the fourth row is y 120.
    open(chart(120, {section(16), section(16), section(16)}), 2);
    editor->dummyArrow->set_y(120);
    // Lane 5 begins at 200, and 17 pixels into the cell still count as lane 5. The time comes from
    // the cursor's row: 4000 + 120 / 40 * 125 = 4375.
    VzG::mouse->x = 5 * 40 + 17;
    editor->addNote();
    EXPECT_EQ(shown().sectionNotes, (std::vector<NoteEntry>{{4375, 5, 0}}));
    EXPECT_EQ(editor->curSelectedNote, (ChartingState::NoteSelection{2, 0}));
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes()[0]->x, 200);
    EXPECT_EQ(notes()[0]->y, 120);
    // Written at the end of the step, as the frame loop does.
    editor->autosaveIfChanged();
    const vudizi::Dynamic& saved = VzG::save->data["autosave"];
    ASSERT_TRUE(saved.isString());
    EXPECT_NE(saved.asString().find("[4375,5,0]"), std::string::npos);

    // Selecting changes nothing to save; a sustain change and a deletion do.
    const auto autosaved = [&](const std::function<void()>& act) {
        VzG::save->data.getRecord()->set("autosave", std::string("before"));
        act();
        editor->autosaveIfChanged();
        return VzG::save->data["autosave"].asString();
    };
    EXPECT_EQ(autosaved([&] { editor->selectNote(rendered(0)); }), "before");
    EXPECT_NE(autosaved([&] { editor->changeNoteSustain(125); }).find("[4375,5,125]"), std::string::npos);
    // Deleted first, then compared: the two sides of one comparison may be worked out in either order.
    const std::string afterDeletion = autosaved([&] { editor->deleteNote(rendered(0)); });
    EXPECT_EQ(afterDeletion, editor->_song->toChartText());
    // The chart is empty by now. A note at this time with direction 1 would have matched lane 5
    // earlier, so the marker staying shows that a deletion without a match does not count as a
    // change.
    EXPECT_EQ(autosaved([&] { editor->deleteNote(madeNote(4375, 1)); }), "before") << "nothing was there";
}

TEST_F(ChartingStateGridTest, SustainsGrowAndStopAtZero) {
    open(chart(150, {section(16, {{0, 0, 0}, {400, 1, 0}})}));
    editor->changeNoteSustain(100);
    EXPECT_EQ(shown().sectionNotes[0].sustainLength, 0) << "nothing selected";

    editor->selectNote(rendered(1));
    // Each call adds one step of 100 ms, so three make 300. The four steps back would reach -100
    // and are held at 0, where the bar disappears as well.
    for (int i = 0; i < 3; ++i) editor->changeNoteSustain(Conductor::stepCrochet);
    EXPECT_EQ(shown().sectionNotes[1].sustainLength, 300);
    EXPECT_EQ(editor->curRenderedSustains->members.size(), 1u);
    for (int i = 0; i < 4; ++i) editor->changeNoteSustain(-Conductor::stepCrochet);
    EXPECT_EQ(shown().sectionNotes[1].sustainLength, 0) << "not -100";
    EXPECT_TRUE(editor->curRenderedSustains->members.empty());

    // A note the file gave no sustain has none to change, and keeps its file form.
    const Ref<Song> song =
        Song::parseJSONshit(R"({"song":{"bpm":150,"notes":[{"sectionNotes":[[400,2]]}]}})");
    open(song);
    editor->selectNote(rendered(0));
    editor->changeNoteSustain(100);
    EXPECT_EQ(shown().sectionNotes[0].sustainLength, 0);
    EXPECT_NE(song->toChartText().find("[400,2]"), std::string::npos);
}

// Sections come from two places with different defaults: addSection appends one with
// mustHitSection set and altAnim clear, while newSection returns a detached one with the two flags
// the other way round. Both the flags and the chart's size are checked to keep them apart.
TEST_F(ChartingStateGridTest, SectionsMadeHere) {
    open(chart(133, {section(16)}));
    editor->addSection();
    editor->addSection(8);
    ASSERT_EQ(editor->_song->notes.size(), 3u);
    // Starts at 1 because section 0 is the one the chart was opened with.
    for (std::size_t i : {1u, 2u}) {
        const Section& added = *editor->_song->notes[i];
        EXPECT_TRUE(added.mustHitSection);
        EXPECT_FALSE(added.altAnim);
        EXPECT_FALSE(added.changeBPM);
        EXPECT_EQ(added.bpm, 133);
        EXPECT_EQ(added.typeOfSection, 0);
        EXPECT_TRUE(added.sectionNotes.empty());
    }
    EXPECT_EQ(editor->_song->notes[2]->lengthInSteps, 8);
    const Ref<Section> fresh = editor->newSection();
    EXPECT_FALSE(fresh->mustHitSection);
    EXPECT_TRUE(fresh->altAnim);
    EXPECT_EQ(fresh->lengthInSteps, 16);
    EXPECT_EQ(editor->_song->notes.size(), 3u) << "newSection leaves the chart alone";
    EXPECT_NE(editor->_song->toChartText().find(R"("mustHitSection":true)"), std::string::npos);

    // Clearing a section that is already empty is tried first. The entry is then put in by hand
    // and drawn, so that the second clear has both an entry and a sprite to remove.
    editor->clearSection();
    shown().sectionNotes = {{1, 1, 0}};
    editor->updateGrid();
    editor->clearSection();
    EXPECT_TRUE(shown().sectionNotes.empty());
    EXPECT_TRUE(editor->curRenderedNotes->members.empty());
}

// The results fit a target of max(shown, count) and a source of target minus count, with each
// copied time moved by count sections. Shown 0 with count 1 copies section 0 into section 1; shown
// 3 with count 10 aims at section 10, which does not exist, and nothing is copied.
TEST_F(ChartingStateGridTest, CopiesComeFromCountSectionsBack) {
    // 120 BPM: 125 ms a step.
    const auto notesOf = [](std::initializer_list<double> times) {
        std::vector<NoteEntry> out;
        for (double t : times) out.emplace_back(t, 2, 10);
        return out;
    };
    struct Case {
        const char* name;
        int32_t shown;
        int32_t count;
        std::vector<std::vector<double>> after;
    };
    // In the case of count 0 source and target are the same list, so the copy must stop at the
    // entries present at the start and not run on into those it adds.
    const std::vector<Case> cases = {
        {"the last section into the shown one", 3, 1, {{0}, {2000}, {4000}, {6000, 4000 + 2000}}},
        {"from section 0 the copy goes to section 1", 0, 1, {{0}, {2000, 2000}, {4000}, {6000}}},
        {"two back", 3, 2, {{0}, {2000}, {4000}, {6000, 2000 + 4000}}},
        {"0: the section onto itself, once", 2, 0, {{0}, {2000}, {4000, 4000}, {6000}}},
        {"a later section, moved earlier", 1, -2, {{0}, {2000, 6000 - 4000}, {4000}, {6000}}},
        {"nothing that far back", 3, 10, {{0}, {2000}, {4000}, {6000}}},
        {"nothing that far on", 1, -5, {{0}, {2000}, {4000}, {6000}}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because copySection writes into the sections themselves.
        open(chart(120, {section(16, notesOf({0})), section(16, notesOf({2000})),
                         section(16, notesOf({4000})), section(16, notesOf({6000}))}),
             c.shown);
        editor->copySection(c.count);
        // Goes through all four sections, so a copy that landed in the wrong one is noticed too.
        for (std::size_t s = 0; s < c.after.size(); ++s) {
            std::vector<double> times;
            for (const NoteEntry& e : editor->_song->notes[s]->sectionNotes) times.push_back(e.strumTime);
            EXPECT_EQ(times, c.after[s]) << c.name << ", section " << s;
        }
    }
    // The target's own length sets the offset.
    open(chart(120, {section(16, notesOf({0})), section(8)}), 1);
    // Section 1 has 8 steps of 125 ms, so the note from 0 lands at 1000 and not at the 2000 its
    // 16-step source would give.
    editor->copySection(1);
    EXPECT_EQ(editor->_song->notes[1]->sectionNotes, (std::vector<NoteEntry>{{1000, 2, 10}}));
}

// The shift is the sum of whole sections, steps and milliseconds, and the notes are then dealt out
// by their new time, 2000 ms to a section. Two steps are 250 ms, so 1900 becomes 2150 and moves to
// section 1. A time pushed below zero stops there: 100 - 500 gives 0.
TEST_F(ChartingStateGridTest, ShiftingMovesNotesIntoFreshSections) {
    struct Case {
        const char* name;
        int32_t sections, steps, ms;
        // Per resulting section: its note times, and its mustHitSection flag.
        std::vector<std::pair<std::vector<double>, bool>> after;
    };
    // 120 BPM: a beat of 500 ms, a section of 2000 ms.
    const std::vector<Case> cases = {
        {"one section on", 1, 0, 0, {{{}, false}, {{100 + 2000, 1900 + 2000}, true}, {{3900 + 2000}, false}}},
        // 3900 + 250 lies in section 2, which the chart did not have.
        {"two steps on, one past the end",
         0,
         2,
         0,
         {{{100 + 250}, true}, {{1900 + 250}, false}, {{4150}, false}}},
        {"half a second back", 0, 0, -500, {{{0, 1900 - 500}, true}, {{3900 - 500}, false}}},
    };
    for (const Case& c : cases) {
        // Lengths of 32 and 8 and a tempo change to 300 are there to be dropped: the sections that
        // come out have 16 steps, no change and the chart's 120 BPM.
        auto first = section(32, {{100, 0, 0}, {1900, 1, 50}});
        first->mustHitSection = true;
        auto second = section(8, {{3900, 4, 0}}, true, 300);
        second->mustHitSection = false;
        second->altAnim = true;
        open(chart(120, {first, second}));
        // Entry 1 is the note at 1900 ms. Its lane 1 and hold of 50 occur once in the chart, so
        // they identify it after the shift even when its section and index have changed.
        editor->curSelectedNote = ChartingState::NoteSelection{0, 1};
        editor->shiftNotes(c.sections, c.steps, c.ms);
        const auto& result = editor->_song->notes;
        ASSERT_EQ(result.size(), c.after.size()) << c.name;
        for (std::size_t s = 0; s < result.size(); ++s) {
            std::vector<double> times;
            for (const NoteEntry& e : result[s]->sectionNotes) times.push_back(e.strumTime);
            EXPECT_EQ(times, c.after[s].first) << c.name << ", section " << s;
            EXPECT_EQ(result[s]->mustHitSection, c.after[s].second) << c.name << ", section " << s;
            EXPECT_EQ(result[s]->lengthInSteps, 16) << c.name;
            EXPECT_FALSE(result[s]->changeBPM) << c.name;
            EXPECT_EQ(result[s]->bpm, 120) << c.name;
        }
        const NoteEntry* selected = editor->selectedEntry();
        // selectedEntry returns a pointer, and a lost selection would leave nothing to read in the
        // two checks after this.
        ASSERT_TRUE(selected) << c.name;
        EXPECT_EQ(selected->noteData, 1) << c.name << ": the selection moved with its entry";
        EXPECT_EQ(selected->sustainLength, 50) << c.name;
    }
    // The flags of the sections after the shift: "one section on" moves them one section on.
    open(chart(120, {section(16), section(16)}));
    editor->_song->notes[1]->altAnim = true;
    editor->shiftNotes(1, 0, 0);
    EXPECT_TRUE(editor->_song->notes[2]->altAnim);
    EXPECT_TRUE(editor->_song->notes[0]->altAnim) << "the new front section takes newSection's default";
    // One section at 120 BPM is 2000 ms, traced together with the count of 1. The whole list is
    // searched because other lines may be traced before or after it.
    const auto traceAt = std::find(traced().begin(), traced().end(), "2000, 1");
    EXPECT_NE(traceAt, traced().end()) << "the shift and its whole sections";
}

// Refusal has to come before any section is replaced, so the chart's full text is compared before
// and after.
TEST_F(ChartingStateGridTest, AShiftThatCannotBeMadeChangesNothing) {
    const std::string before = [&] {
        open(chart(0, {section(16, {{100, 0, 0}})}));
        return editor->_song->toChartText();
    }();
    // Four beats at 0 BPM have no finite length, so there is no section a shifted note could be
    // assigned to.
    editor->shiftNotes(1, 0, 0);
    EXPECT_EQ(editor->_song->toChartText(), before) << "a chart tempo of 0 only traces";
    EXPECT_NE(traced().back().find("No notes shifted"), std::string::npos) << traced().back();

    // A note of a stranger's chart a year in: a section per two seconds up to it is refused.
    open(chart(120, {section(16, {{3.15e10, 0, 0}, {100, 1, 0}})}));
    const std::string far = editor->_song->toChartText();
    // 3.15e10 ms at 2000 ms a section would need 15.75 million sections for a single far note.
    editor->shiftNotes(0, 1, 0);
    EXPECT_EQ(editor->_song->toChartText(), far);
    EXPECT_NE(traced().back().find("No notes shifted"), std::string::npos) << traced().back();
    // The same limit reached from the other side: here the requested distance alone asks for a
    // million sections.
    editor->shiftNotes(1000000, 0, 0);
    EXPECT_EQ(editor->_song->toChartText(), far);
}

TEST_F(ChartingStateGridTest, ChangingAndResettingSections) {
    open(chart(120, {section(16), section(16), section(16)}));
    editor->loadSong("Tune");
    vudizi::system::VzSound& music = *VzG::sound->music;
    // Both tracks are started so that the stop made by changeSection can be seen and is not just
    // the state loadSong left.
    music.play();
    editor->vocals->play();

    editor->changeSection(2);
    EXPECT_EQ(editor->curSection, 2);
    EXPECT_FALSE(music.get_playing());
    EXPECT_FALSE(editor->vocals->get_playing());
    EXPECT_EQ(music.get_time(), 4000);
    EXPECT_EQ(editor->vocals->get_time(), 4000);

    for (int32_t missing : {3, -1}) {
        // Emptied on each turn so that the exact comparison covers this one call. The chart has
        // sections 0 to 2, so 3 and -1 are the nearest indexes outside it on either side.
        traced().clear();
        editor->changeSection(missing);
        EXPECT_EQ(editor->curSection, 2);
        EXPECT_EQ(traced(), (std::vector<std::string>{"changing section " + std::to_string(missing),
                                                      "bro wtf I AM NULL"}));
    }

    // 321 is no section's start, so a music time that was moved to one could not go unnoticed.
    music.set_time(321);
    editor->changeSection(1, false);
    EXPECT_EQ(editor->curSection, 1);
    EXPECT_EQ(music.get_time(), 321) << "the automatic turn leaves the music alone";

    // Without the argument the section stays and the music returns to its start, 2000 ms for
    // section 1. With true, both go back to the beginning of the song.
    editor->resetSection();
    EXPECT_EQ(music.get_time(), 2000);
    EXPECT_EQ(editor->curSection, 1);
    music.set_time(500);
    music.play();
    editor->resetSection(true);
    EXPECT_FALSE(music.get_playing());
    EXPECT_EQ(music.get_time(), 0);
    EXPECT_EQ(editor->vocals->get_time(), 0);
    EXPECT_EQ(editor->curSection, 0);
}

TEST_F(ChartingStateGridTest, ReloadingTheAudioLeavesOneVoiceTrack) {
    open(chart(120, {section(16), section(16)}));
    // Counts the living sounds in the global list and skips empty slots. The instrumental does not
    // add to it, so one load raises the count by exactly one, for the voices.
    const auto voices = [] {
        int count = 0;
        for (const auto& sound : VzG::sound->list->members)
            if (sound && sound->exists) ++count;
        return count;
    };
    const int before = voices();
    editor->loadSong("Tune");
    vudizi::system::VzSound& music = *VzG::sound->music;
    EXPECT_DOUBLE_EQ(music.get_volume(), 0.6);
    EXPECT_TRUE(music.looped);
    EXPECT_FALSE(music.get_playing());
    // Started, then paused once the voices are read: it holds however long that took (a few
    // milliseconds on a loaded machine), not its start.
    EXPECT_GE(music.get_time(), 0);
    EXPECT_LT(music.get_time(), music.get_length());
    EXPECT_GT(editor->vocals->get_length(), 0);

    for (int reload = 0; reload < 2; ++reload) {
        music.play();
        editor->vocals->play();
        // The Ref keeps the replaced track in memory, so its playing state and its absence from
        // the list can be checked after the reload.
        const Ref<vudizi::system::VzSound> earlier = editor->vocals;
        editor->loadSong("Tune");
        EXPECT_FALSE(earlier->get_playing()) << "the old voice track is stopped";
        EXPECT_EQ(slotOf(VzG::sound->list->members, earlier.get()), -1) << "and out of the sound list";
        EXPECT_EQ(voices(), before + 1);
        EXPECT_FALSE(editor->vocals->get_playing());
        EXPECT_FALSE(VzG::sound->music->get_playing());
    }

    // At the instrumental's end both go back to 0 on section 0.
    editor->changeSection(1);
    // Calling an empty callback would throw, so its presence is asserted before it is run by hand
    // in place of a real playback to the end.
    ASSERT_TRUE(VzG::sound->music->onComplete);
    VzG::sound->music->onComplete();
    EXPECT_EQ(editor->curSection, 0);
    EXPECT_EQ(VzG::sound->music->get_time(), 0);
    EXPECT_EQ(editor->vocals->get_time(), 0);

    // A song without a voice file: a silent voice track.
    editor->loadSong("No Voices");
    EXPECT_EQ(editor->vocals->get_length(), 0);
    // The silent track still counts as one sound and takes the previous one's place, so the total
    // is the same as with real voices.
    EXPECT_EQ(voices(), before + 1);
}

} // namespace charting_grid_test
