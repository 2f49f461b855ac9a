#include "source/ChartingState.h"

#include "engine/addons/ui/VzUIButton.h"
#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzMouse.h"
#include "engine/addons/effects/chainable/IVzEffect.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Trace.h"
#include "platform/app/Application.h"
#include "platform/display/BitmapData.h"
#include "source/Conductor.h"
#include "source/PlayState.h"
#include "source/Section.h"
#include "source/Song.h"
#include "tests/game/PlayStateHarness.h"
#include "tests/support/SdlKeyEvent.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using game::ChartingState;
using game::Conductor;
using game::NoteEntry;
using game::PlayState;
using game::Section;
using gametest::PlayStateHarness;
using vudizi::Dynamic;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::addons::ui::VzUIButton;
using vudizi::addons::ui::VzUINumericStepper;

// A chart "Lanes" of four 16-step sections (the first given its notes and length) at the tempo.
std::string editorChart(double bpm, const std::string& firstNotes = "", int32_t firstLength = 16) {
    std::string sections = R"({"lengthInSteps": )" + std::to_string(firstLength) +
                           R"(, "mustHitSection": true, "sectionNotes": [)" + firstNotes + "]}";
    for (int i = 0; i < 3; ++i) sections += R"(, {"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": []})";
    return R"({"song": {"song": "Lanes", "bpm": )" + std::to_string(bpm) +
           R"(, "needsVoices": true, "speed": 1, "player1": "bf", "player2": "dad", "notes": [)" + sections + "]}}";
}

void writeEditorFixtures(PlayStateHarness& h) {
    h.writeSong("lanes", 12);
    h.writeOgg("assets/sounds/SNAP.ogg", 0.05);
    h.assets.write("assets/data/characterList.txt", "bf\ndad\ngf\n");
    h.assets.write("assets/data/gfVersionList.txt", "gf\n");
    h.assets.write("assets/data/stageList.txt", "stage\n");
    // No note style list: its drop-down stays empty.
}

// The play screen and the editor on an application's stage: keys, the pointer and the wheel go
// in as SDL events through the application's event handling, as the window kit delivers them.
class ChartingStateEditorTest : public testing::Test {
protected:
    void SetUp() override {
        platform::ApplicationConfig config;
        config.window.title = "editor";
        config.window.width = 1280;
        config.window.height = 720;
        app = vudizi::make<platform::Application>(config);
        harness.emplace(writeEditorFixtures, app->get_root());
        VzG::sound->volumeUpKeys.clear();
        VzG::sound->volumeDownKeys.clear();
        VzG::sound->muteKeys.clear();
    }
    void TearDown() override {
        harness.reset();
        app = nullptr;
        ChartingState::staticInit();
    }

    uint32_t window() const { return app->get_window()->id(); }
    void key(SDL_Scancode sc, bool down, uint16_t mod = KMOD_NONE) {
        app->handleEvent(vztest::sdlKeyEvent(window(), sc, mod, down));
    }
    // Down, a step, up, a step: a press the editor sees as just pressed once.
    void press(SDL_Scancode sc, uint16_t mod = KMOD_NONE) {
        key(sc, true, mod);
        harness->step();
        key(sc, false, mod);
        harness->step();
    }
    ChartingState* editor() const { return dynamic_cast<ChartingState*>(harness->current()); }

    // Plays the chart, then Seven; the editor's first frame has run.
    ChartingState& open(const std::string& text) {
        harness->enter(game::Song::parseJSONshit(text));
        harness->steps(2);
        press(SDL_SCANCODE_7);
        EXPECT_TRUE(harness->stepUntil([&] { return editor() != nullptr; }, 10));
        harness->steps(2);
        return *editor();
    }

    // Window pixels of a world point seen by the editor's camera.
    static std::pair<int32_t, int32_t> onScreen(double x, double y) {
        return {static_cast<int32_t>(std::floor(x - VzG::camera->scroll->x)),
                static_cast<int32_t>(std::floor(y - VzG::camera->scroll->y))};
    }
    void pointAt(std::pair<int32_t, int32_t> at) {
        app->handleEvent(vztest::sdlMouseMotion(window(), at.first, at.second));
        harness->step();
    }
    void click(std::pair<int32_t, int32_t> at, bool control = false) {
        pointAt(at);
        if (control) key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
        app->handleEvent(vztest::sdlLeftButton(window(), true, at.first, at.second));
        harness->step();
        app->handleEvent(vztest::sdlLeftButton(window(), false, at.first, at.second));
        harness->step();
        if (control) key(SDL_SCANCODE_LCTRL, false);
        harness->step();
    }
    // The middle of a grid cell.
    void clickCell(ChartingState& e, int32_t lane, int32_t row, bool control = false) {
        click(onScreen(lane * e.GRID_SIZE + e.GRID_SIZE / 2.0, row * e.GRID_SIZE + e.GRID_SIZE / 2.0), control);
    }
    // The middle of a widget as drawn.
    void clickWidget(vudizi::VzObject& widget) {
        const Ref<vudizi::math::VzPoint> at = widget.getScreenPosition(nullptr, VzG::camera.get());
        click({static_cast<int32_t>(at->x + widget.width / 2), static_cast<int32_t>(at->y + widget.height / 2)});
    }
    void showTab(ChartingState& e, const std::string& name) {
        clickWidget(*e.UI_box->getTab(name));
        ASSERT_EQ(e.UI_box->get_selected_tab_id(), name);
    }
    template <class T> static Ref<T> widget(ChartingState& e, const std::string& tab, const std::string& text) {
        for (const auto& member : e.UI_box->getTabGroup(tab)->get_members())
            if (auto* typed = dynamic_cast<T*>(member.get())) {
                if constexpr (std::is_same_v<T, vudizi::addons::ui::VzUICheckBox>) {
                    if (typed->get_text() == text) return Ref<T>(typed);
                } else if (typed->label && typed->label->text == text) {
                    return Ref<T>(typed);
                }
            }
        return nullptr;
    }
    static std::vector<NoteEntry> notesOf(const ChartingState& e, std::size_t section) {
        return e._song->notes.at(section)->sectionNotes;
    }
    static vudizi::system::VzSound& instrumental() { return *VzG::sound->music; }

    Ref<platform::Application> app;
    std::optional<PlayStateHarness> harness;
};

bool holdsNote(const std::vector<NoteEntry>& list, double time, int32_t lane) {
    return std::any_of(list.begin(), list.end(),
                       [&](const NoteEntry& n) { return n.strumTime == time && n.noteData == lane; });
}

TEST_F(ChartingStateEditorTest, SevenOpensTheEditorWhereClicksAddSelectAndDeleteAndEnterPlaysTheEdit) {
    ChartingState& e = open(editorChart(120));
    const Ref<game::Song> played = PlayState::SONG;
    EXPECT_EQ(e._song, played) << "the chart is edited in place";
    EXPECT_EQ(e._song->notes.size(), 5u) << "each entry appends a section";
    EXPECT_EQ(e.curSection, 0);
    EXPECT_EQ(e.bpmTxt->text, "0 / 12\nSection: 0\nCurStep: 0");

    // A click adds at the cell the cursor stood on: lane 2, row 3 is 3 steps of 125 ms in.
    clickCell(e, 2, 3);
    EXPECT_EQ(notesOf(e, 0), (std::vector<NoteEntry>{{375, 2, 0}}));
    clickCell(e, 6, 3);
    ASSERT_EQ(notesOf(e, 0).size(), 2u);
    EXPECT_TRUE(holdsNote(notesOf(e, 0), 375, 6));

    // Control selects; a plain click deletes only the note of its own lane.
    clickCell(e, 2, 3, true);
    ASSERT_NE(e.selectedEntry(), nullptr);
    EXPECT_EQ(e.selectedEntry()->noteData, 2);
    clickCell(e, 2, 3);
    EXPECT_EQ(notesOf(e, 0), (std::vector<NoteEntry>{{375, 6, 0}}));

    // A move to the next section, then Enter: the section is remembered and the edit is played.
    press(SDL_SCANCODE_D);
    EXPECT_EQ(e.curSection, 1);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(ChartingState::lastSection, 1);
    ASSERT_TRUE(harness->stepUntil([&] { return harness->play() != nullptr; }, 10));
    EXPECT_EQ(PlayState::SONG, played);
    harness->steps(2);
    // Made into a note of the play screen: waiting, or already on its way.
    const PlayState& play = *harness->play();
    const auto at375 = [](const Ref<game::Note>& n) { return n && n->strumTime == 375; };
    EXPECT_TRUE(std::any_of(play.unspawnNotes.begin(), play.unspawnNotes.end(), at375) ||
                std::any_of(play.notes->members.begin(), play.notes->members.end(), at375))
        << "the note added in the editor is played";

    // Back in the editor, it opens on the remembered section.
    press(SDL_SCANCODE_7);
    ASSERT_TRUE(harness->stepUntil([&] { return editor() != nullptr; }, 10));
    harness->step();
    EXPECT_EQ(editor()->curSection, 1);
    EXPECT_EQ(editor()->_song->notes.size(), 6u);
}

TEST_F(ChartingStateEditorTest, NumberKeysAddAtTheSongPositionUnlessTheyDeleteFirst) {
    ChartingState& e = open(editorChart(120));
    key(SDL_SCANCODE_1, true);
    key(SDL_SCANCODE_5, true);
    harness->step();
    key(SDL_SCANCODE_1, false);
    key(SDL_SCANCODE_5, false);
    harness->step();
    EXPECT_EQ(notesOf(e, 0), (std::vector<NoteEntry>{{0, 0, 0}, {0, 4, 0}}));

    // Both sit on the strum line and show direction 0: key 1 deletes them both, adds nothing.
    press(SDL_SCANCODE_1);
    EXPECT_TRUE(notesOf(e, 0).empty());
    // Key 5 never deletes: it adds.
    press(SDL_SCANCODE_5);
    press(SDL_SCANCODE_5);
    EXPECT_EQ(notesOf(e, 0).size(), 2u);
}

TEST_F(ChartingStateEditorTest, ADigitTypedIntoTheTitleAlsoAddsANote) {
    ChartingState& e = open(editorChart(120));
    showTab(e, "Song");
    clickWidget(*e.typingShit);
    ASSERT_TRUE(e.typingShit->hasFocus);
    press(SDL_SCANCODE_1);
    EXPECT_NE(e.typingShit->text.find('1'), std::string::npos);
    EXPECT_EQ(*e._song->song, e.typingShit->text);
    EXPECT_EQ(notesOf(e, 0), (std::vector<NoteEntry>{{0, 0, 0}}));
    // Typing holds the section keys back.
    press(SDL_SCANCODE_D);
    EXPECT_EQ(e.curSection, 0);
}

TEST_F(ChartingStateEditorTest, TheWheelAndWAndSMoveTheSongByTheirFigures) {
    ChartingState& e = open(editorChart(150)); // 100 ms a step
    ASSERT_DOUBLE_EQ(Conductor::stepCrochet, 100);
    const auto wheel = [&](int32_t amount) {
        app->handleEvent(vztest::sdlMouseWheel(window(), amount));
        harness->step();
        harness->step();
    };
    struct Case {
        double from;
        int32_t amount;
        double to;
    };
    for (const Case& c : {Case{1200, 1, 1100}, Case{1200, -2, 1400}}) {
        instrumental().set_time(c.from);
        harness->step();
        ASSERT_EQ(e.curStep, 12);
        wheel(c.amount);
        EXPECT_DOUBLE_EQ(instrumental().get_time(), c.to) << c.amount;
        EXPECT_DOUBLE_EQ(e.vocals->get_time(), c.to);
    }
    press(SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    ASSERT_FALSE(e.doSnapShit);
    instrumental().set_time(1234);
    harness->step();
    wheel(1);
    EXPECT_DOUBLE_EQ(instrumental().get_time(), 1194);

    // S held for 128 steps of 1/128 s: 700 ms on; Shift with S: exactly two steps a press.
    instrumental().set_time(1000);
    key(SDL_SCANCODE_S, true);
    harness->steps(128);
    key(SDL_SCANCODE_S, false);
    harness->step();
    EXPECT_DOUBLE_EQ(instrumental().get_time(), 1700);
    key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
    harness->step();
    press(SDL_SCANCODE_S, KMOD_LSHIFT);
    key(SDL_SCANCODE_LSHIFT, false);
    harness->step();
    EXPECT_DOUBLE_EQ(instrumental().get_time(), 1900);
    EXPECT_FALSE(instrumental().get_playing());
}

TEST_F(ChartingStateEditorTest, WidgetsWriteTheChartThroughTheirEvents) {
    ChartingState& e = open(editorChart(120, "[1234.75, 1, 99.5], [500, 6, 0]"));
    const std::string before = e._song->toChartText();

    // "Apply Data" does nothing.
    showTab(e, "Note");
    clickWidget(*widget<VzUIButton>(e, "Note", "Apply Data"));
    EXPECT_EQ(e._song->toChartText(), before);

    // Swap: whole numbers, the other half.
    showTab(e, "Section");
    clickWidget(*widget<VzUIButton>(e, "Section", "Swap Section"));
    EXPECT_EQ(notesOf(e, 0), (std::vector<NoteEntry>{{1234, 5, 99}, {500, 2, 0}}));

    // The length stepped down from 16 never goes below 4.
    for (int i = 0; i < 5; ++i) clickWidget(*e.stepperLength->button_minus);
    EXPECT_EQ(e.stepperLength->value, 4);
    EXPECT_EQ(e._song->notes[0]->lengthInSteps, 4);

    // The camera box writes the shown section.
    clickWidget(*e.check_mustHitSection);
    EXPECT_FALSE(e._song->notes[0]->mustHitSection);
    harness->step();
    EXPECT_EQ(e.leftIcon->animation->get_curAnim()->name, "dad") << "the heads change sides";

    // Reset Chart empties every section and goes back to the start.
    press(SDL_SCANCODE_D);
    showTab(e, "Song");
    clickWidget(*widget<VzUIButton>(e, "Song", "Reset Chart"));
    EXPECT_EQ(e.curSection, 0);
    for (const auto& section : e._song->notes) EXPECT_TRUE(section->sectionNotes.empty());
}

// The song's title fills the editor's title field, which wraps it while it is made: a title of
// many lines (of either break) and lines far wider than a bitmap is cut to the bitmap limit
// there, and the editor opens and takes typing.
TEST_F(ChartingStateEditorTest, ATitleLargerThanABitmapOpensTheEditor) {
    std::string title;
    for (int i = 0; i < 1000; ++i) title += i % 2 ? "Lanes\\n" : "Lanes\\r";
    title += std::string(3000, 'W');
    std::string text = editorChart(120);
    const std::string named = R"("song": "Lanes")";
    text.replace(text.find(named), named.size(), "\"song\": \"" + title + "\"");
    ChartingState& e = open(text);
    ASSERT_TRUE(e.typingShit && e.typingShit->graphic);
    const int32_t limit = platform::BitmapData::maxSize();
    EXPECT_LE(e.typingShit->graphic->width, limit);
    EXPECT_LE(e.typingShit->graphic->height, limit);
    showTab(e, "Song");
    // Near its top left corner: its middle may lie far off the window.
    const Ref<vudizi::math::VzPoint> at = e.typingShit->getScreenPosition(nullptr, VzG::camera.get());
    click({static_cast<int32_t>(at->x + 5), static_cast<int32_t>(at->y + 4)});
    ASSERT_TRUE(e.typingShit->hasFocus);
    press(SDL_SCANCODE_X);
    harness->step();
    EXPECT_NE(e._song->song->find('x'), std::string::npos);
}

// Swap Section moves each note to the other side's lane; a lane the chart carries at the edge of
// the integers moves as any other, without overflowing on the way.
TEST_F(ChartingStateEditorTest, SwapSectionTakesAnyLaneTheChartCarries) {
    ChartingState& e = open(editorChart(120, "[0, 2147483647, 0], [10, -2147483648, 0], [20, 1, 0]"));
    showTab(e, "Section");
    clickWidget(*widget<VzUIButton>(e, "Section", "Swap Section"));
    EXPECT_EQ(notesOf(e, 0), (std::vector<NoteEntry>{{0, 3, 0}, {10, -4, 0}, {20, 5, 0}}));
}

// A section tempo too slow to keep time, turned on with Change BPM, is passed by as a tempo of 0
// is, and the editor says why: a note clicked in then lands at a finite time, and the autosave
// writes it as numbers rather than null.
TEST_F(ChartingStateEditorTest, ATempoTooSlowToKeepTimeIsPassedByAndSaidSo) {
    static std::vector<std::string> lines;
    struct Traces {
        vudizi::TraceFunction previous = vudizi::getTraceFunction();
        Traces() {
            lines.clear();
            vudizi::setTraceFunction(
                [](std::string_view line, const vudizi::SourceLocation&) { lines.emplace_back(line); });
        }
        ~Traces() { vudizi::setTraceFunction(previous); }
    } traces;
    std::string text = editorChart(120);
    const std::string first = R"({"lengthInSteps": 16,)";
    text.replace(text.find(first), first.size(), R"({"bpm": 1e-305, "lengthInSteps": 16,)");
    ChartingState& e = open(text);
    showTab(e, "Section");
    clickWidget(*widget<vudizi::addons::ui::VzUICheckBox>(e, "Section", "Change BPM"));
    ASSERT_TRUE(e._song->notes[0]->changeBPM);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("cannot be played: its tempo is too slow to keep time.") != std::string::npos &&
               line.find("at least 0.001 beats a minute") != std::string::npos;
    }));
    clickCell(e, 2, 3);
    EXPECT_EQ(notesOf(e, 0), (std::vector<NoteEntry>{{375, 2, 0}})) << "at the chart's own tempo";
    e.autosaveSong();
    const std::string stored = VzG::save->data["autosave"].asString();
    EXPECT_NE(stored.find("[375,2,0]"), std::string::npos) << stored.substr(0, 300);
    const Ref<game::Song> back = game::Song::parseJSONshit(stored, "autosave");
    ASSERT_FALSE(back->notes.empty());
    ASSERT_EQ(back->notes[0]->sectionNotes.size(), 1u);
    EXPECT_TRUE(back->notes[0]->sectionNotes[0].playable());
}

// The stepper values the handler takes in, and what they leave in the chart and the clock.
TEST_F(ChartingStateEditorTest, SteppersClampAndStoreAsTheHandlerSays) {
    ChartingState& e = open(editorChart(120));
    const auto change = [&](const std::string& name, double value) {
        auto stepper = vudizi::make<VzUINumericStepper>(0, 0, 1, 0, -10000, 10000, 2);
        stepper->name = name;
        stepper->set_value(value);
        e.getEvent(std::string(VzUINumericStepper::CHANGE_EVENT), Dynamic(stepper), Dynamic(value), nullptr);
        const double left = stepper->value;
        stepper->destroy();
        return left;
    };
    EXPECT_EQ(change("song_speed", -1), 0);
    EXPECT_EQ(e._song->speed, 0);
    EXPECT_EQ(change("song_bpm", 180.7), 180.7);
    EXPECT_EQ(Conductor::bpm, 180);
    EXPECT_EQ(e._song->bpm, 120) << "the chart takes the tempo on the next frame";
    harness->step();
    EXPECT_EQ(e._song->bpm, 180);
    EXPECT_EQ(change("song_bpm", -3), 1);
    EXPECT_EQ(change("section_bpm", 0), 0.1);
    EXPECT_EQ(e._song->notes[0]->bpm, 1) << "a stored section tempo always runs a clock";
    EXPECT_EQ(change("section_bpm", 133.9), 133.9);
    EXPECT_EQ(e._song->notes[0]->bpm, 133);
    EXPECT_EQ(change("song_vocalvol", 0), 0.1);
    EXPECT_DOUBLE_EQ(e.vocals->get_volume(), 0.1);
    change("song_instvol", 5);
    EXPECT_DOUBLE_EQ(instrumental().get_volume(), 1) << "a volume is capped at full";
    // No selection: the sustain stepper is ignored.
    EXPECT_EQ(change("note_susLength", -5), -5);
    EXPECT_EQ(change("song_shiftnotems", 3), 3);
}

TEST_F(ChartingStateEditorTest, PlaybackSoundsEachNoteOnceAndTurnsALongSectionAfterSixteenSteps) {
    ChartingState& e = open(editorChart(150, "[300, 1, 0], [800, 5, 0]", 32));
    showTab(e, "Song");
    clickWidget(*widget<vudizi::addons::ui::VzUICheckBox>(e, "Song", "Play hitsounds"));
    ASSERT_TRUE(e.playClaps);
    harness->clock->position = [](double songPosition) { return songPosition + 1000.0 / 128; };
    press(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(instrumental().get_playing());
    ASSERT_TRUE(harness->stepUntil([&] { return Conductor::songPosition >= 1000; }));
    ASSERT_EQ(e.claps.size(), 2u);
    EXPECT_NE(e.claps[0], e.claps[1]);
    EXPECT_EQ(e.curSection, 0);
    // 16 steps of 100 ms: the turn, although the section holds 32.
    ASSERT_TRUE(harness->stepUntil([&] { return e.curSection == 1; }));
    EXPECT_GE(Conductor::songPosition, 1600);
    EXPECT_LT(Conductor::songPosition, 1600 + 2 * 1000.0 / 128);
}

TEST_F(ChartingStateEditorTest, WithoutAChartTheTestChartIsEditedAndOnlyEnterStoresIt) {
    PlayState::SONG = nullptr;
    VzG::switchState(vudizi::make<ChartingState>());
    harness->steps(2);
    ASSERT_NE(editor(), nullptr);
    ChartingState& e = *editor();
    EXPECT_EQ(e.typingShit->text, "Test");
    EXPECT_EQ(e._song->notes.size(), 1u);
    EXPECT_EQ(Conductor::bpm, 150);
    EXPECT_FALSE(PlayState::SONG) << "the default chart is stored only on leaving";
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(PlayState::SONG, e._song);
}

TEST_F(ChartingStateEditorTest, ARememberedSectionPastTheChartsEndOpensItsLastSection) {
    ChartingState::lastSection = 9;
    ChartingState& e = open(editorChart(120));
    ASSERT_EQ(e._song->notes.size(), 5u);
    EXPECT_EQ(e.curSection, 4);
    EXPECT_EQ(e.stepperLength->value, 16);
}

TEST_F(ChartingStateEditorTest, TabCyclesTheFirstThreeTabsAndControlZTakesBackAndRestores) {
    ChartingState& e = open(editorChart(120));
    e.UI_box->set_selected_tab(2);
    press(SDL_SCANCODE_TAB);
    EXPECT_EQ(e.UI_box->get_selected_tab(), 0);
    key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
    press(SDL_SCANCODE_TAB, KMOD_LSHIFT);
    key(SDL_SCANCODE_LSHIFT, false);
    harness->step();
    EXPECT_EQ(e.UI_box->get_selected_tab(), 2);

    // A note of the right half: Control+Z removes it, and again brings it back in its own lane.
    clickCell(e, 5, 2);
    ASSERT_EQ(notesOf(e, 0), (std::vector<NoteEntry>{{250, 5, 0}}));
    const auto controlZ = [&] {
        key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
        press(SDL_SCANCODE_Z, KMOD_LCTRL);
        key(SDL_SCANCODE_LCTRL, false);
        harness->step();
    };
    controlZ();
    EXPECT_TRUE(notesOf(e, 0).empty());
    controlZ();
    EXPECT_EQ(notesOf(e, 0), (std::vector<NoteEntry>{{250, 5, 0}}));
}

} // namespace
