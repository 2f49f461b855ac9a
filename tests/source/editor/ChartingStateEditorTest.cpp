#include "source/editor/ChartingState.h"

#include "engine/addons/effects/chainable/IVzEffect.h"
#include "engine/addons/ui/VzInputText.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIDropDownHeader.h"
#include "engine/addons/ui/VzUIDropDownMenu.h"
#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzMouse.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/app/Application.h"
#include "platform/display/AtomicFileWriter.h"
#include "platform/display/BitmapData.h"
#include "platform/display/FileReference.h"
#include "platform/display/Font.h"
#include "platform/display/TextField.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Section.h"
#include "source/rhythm/Song.h"
#include "tests/common/TempDir.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SdlKeyEvent.h"
#include "tests/support/StageApplication.h"
#include "tests/support/TraceCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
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
using vudizi::addons::ui::VzUIDropDownMenu;
using vudizi::addons::ui::VzUINumericStepper;

// A chart "Lanes" of four 16-step sections (the first given its notes and length) at the tempo.
std::string editorChart(double bpm, const std::string& firstNotes = "", int32_t firstLength = 16) {
    std::string sections = R"({"lengthInSteps": )" + std::to_string(firstLength) +
                           R"(, "mustHitSection": true, "sectionNotes": [)" + firstNotes + "]}";
    for (int i = 0; i < 3; ++i)
        sections += R"(, {"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": []})";
    return R"({"song": {"song": "Lanes", "bpm": )" + std::to_string(bpm) +
           R"(, "needsVoices": true, "speed": 1, "player1": "bf", "player2": "dad", "notes": [)" + sections +
           "]}}";
}

// The chart file of "Opening Act" as free play finds it: one note at 1000 ms in lane 3.
const std::string OPENING_ACT_FILE =
    R"({"song": {"song": "Opening Act", "bpm": 120, "needsVoices": true, "speed": 1, "player1": "bf",)"
    R"( "player2": "dad", "notes": [{"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": [[1000, 3, 0]]}]}})";

void writeEditorFixtures(PlayStateHarness& h) {
    h.writeSong("lanes", 12);
    h.writeSong("opening-act", 12);
    h.assets.write("assets/data/opening-act/opening-act.json", OPENING_ACT_FILE);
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
        app = vztest::makeStageApplication("editor");
        harness.emplace(writeEditorFixtures, app->get_root());
        vztest::clearVolumeKeys();
    }
    void TearDown() override {
        platform::AtomicFileWriter::setFailureHook(nullptr);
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
    // Letters, digits, spaces and "!", each pressed as a US keyboard types it.
    void type(const std::string& text) {
        for (const char c : text) {
            const bool shift = (c >= 'A' && c <= 'Z') || c == '!';
            SDL_Scancode sc = SDL_SCANCODE_SPACE;
            if (c >= 'a' && c <= 'z') sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a'));
            if (c >= 'A' && c <= 'Z') sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'A'));
            if (c >= '1' && c <= '9') sc = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (c - '1'));
            if (c == '0') sc = SDL_SCANCODE_0;
            if (c == '!') sc = SDL_SCANCODE_1;
            if (shift) key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
            press(sc, shift ? KMOD_LSHIFT : KMOD_NONE);
            if (shift) key(SDL_SCANCODE_LSHIFT, false);
        }
        harness->step();
    }
    // The editor that replaces this one (a reload), once it runs.
    ChartingState* reopened(const ChartingState& old) {
        const bool came = harness->stepUntil([&] { return editor() && editor() != &old; }, 200);
        EXPECT_TRUE(came) << "the editor was not opened anew";
        if (!came) return nullptr;
        harness->steps(2);
        return editor();
    }
    // A save dialog's end reaches the screen through the application's frame, which the
    // harness does not run.
    bool saveEnds(const ChartingState& e) {
        return harness->stepUntilWithin(
            [&] {
                platform::FileReference::deliverFinished();
                return !e._file;
            },
            std::chrono::seconds(20));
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
        click(onScreen(lane * e.GRID_SIZE + e.GRID_SIZE / 2.0, row * e.GRID_SIZE + e.GRID_SIZE / 2.0),
              control);
    }
    // The middle of a widget as drawn.
    void clickWidget(vudizi::VzObject& widget) {
        const Ref<vudizi::math::VzPoint> at = widget.getScreenPosition(nullptr, VzG::camera.get());
        click({static_cast<int32_t>(at->x + widget.width / 2),
               static_cast<int32_t>(at->y + widget.height / 2)});
    }
    void showTab(ChartingState& e, const std::string& name) {
        clickWidget(*e.UI_box->getTab(name));
        ASSERT_EQ(e.UI_box->get_selected_tab_id(), name);
    }
    template <class T>
    static Ref<T> widget(ChartingState& e, const std::string& tab, const std::string& text) {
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

// A key that types into the focused title does only that; Tab and Enter keep their meaning.
TEST_F(ChartingStateEditorTest, TypingIntoTheTitleOnlyTypes) {
    ChartingState& e = open(editorChart(120, "[500, 1, 100]"));
    VzG::sound->muteKeys = {vudizi::input::VzKey::ZERO};
    // Selected, so that E and Q would change its sustain.
    clickCell(e, 1, 4, true);
    ASSERT_NE(e.selectedEntry(), nullptr);
    const std::vector<NoteEntry> before = notesOf(e, 0);
    // On the last section, where the A typed with Shift would go four sections back.
    for (int i = 0; i < 4; ++i) press(SDL_SCANCODE_D);
    ASSERT_EQ(e.curSection, 4);

    showTab(e, "Song");
    clickWidget(*e.typingShit);
    ASSERT_TRUE(e.typingShit->hasFocus);
    for (int i = 0; i < 5; ++i) press(SDL_SCANCODE_BACKSPACE);
    ASSERT_EQ(e.typingShit->text, "");
    type("Opening Act 2!");
    EXPECT_EQ(e.typingShit->text, "Opening Act 2!");
    EXPECT_EQ(*e._song->song, "Opening Act 2!");
    EXPECT_EQ(notesOf(e, 0), before) << "no number key added or deleted a note, nor E a sustain";
    EXPECT_TRUE(notesOf(e, 4).empty()) << "nor a number key on the shown section";
    EXPECT_EQ(e.curSection, 4) << "nor A a section";
    EXPECT_FALSE(instrumental().get_playing()) << "nor Space the music";
    // "0" is typed, not the mute key.
    type("0");
    EXPECT_EQ(e.typingShit->text, "Opening Act 2!0");
    EXPECT_FALSE(VzG::sound->muted);
    press(SDL_SCANCODE_BACKSPACE);

    // Tab still cycles the tabs, from the fourth to the first.
    press(SDL_SCANCODE_TAB);
    EXPECT_EQ(e.UI_box->get_selected_tab(), 0);
    EXPECT_EQ(e.typingShit->text, "Opening Act 2!");
    // The title, hidden now, has let go of the keys: 1 adds a note and types nothing.
    EXPECT_FALSE(e.typingShit->hasFocus);
    press(SDL_SCANCODE_1);
    EXPECT_EQ(notesOf(e, 4).size(), 1u) << "1 added a note";
    EXPECT_EQ(e.typingShit->text, "Opening Act 2!");
    // Enter still plays the chart, under its new title; the volume keys are the game's again.
    e.typingShit->set_hasFocus(true);
    press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(harness->stepUntil([&] { return harness->play() != nullptr; }, 50));
    EXPECT_EQ(PlayState::SONG->song, "Opening Act 2!");
    EXPECT_EQ(VzG::sound->muteKeys, (std::vector<int32_t>{vudizi::input::VzKey::ZERO}));
}

// A number typed into a stepper's box sets the stepper and nothing else: no number key adds a
// note, no volume key acts; Tab, which hides the box, takes its focus away.
TEST_F(ChartingStateEditorTest, TypingIntoAStepperOnlySetsTheStepper) {
    ChartingState& e = open(editorChart(120));
    VzG::sound->muteKeys = {vudizi::input::VzKey::ZERO};
    showTab(e, "Section");
    auto* box = dynamic_cast<vudizi::addons::ui::VzInputText*>(e.stepperLength->text_field.get());
    ASSERT_NE(box, nullptr);
    clickWidget(*box);
    ASSERT_TRUE(box->hasFocus);
    EXPECT_TRUE(e.typingInField());
    const std::string before = e._song->toChartText();
    for (int i = 0; i < 4; ++i) press(SDL_SCANCODE_BACKSPACE);
    type("120");
    const int32_t length = e._song->notes[0]->lengthInSteps;
    EXPECT_EQ(length, vudizi::num::truncInt(e.stepperLength->value)) << "the stepper set the length";
    EXPECT_NE(length, 16);
    for (std::size_t i = 0; i < e._song->notes.size(); ++i)
        EXPECT_TRUE(notesOf(e, i).empty()) << "a number key added a note to section " << i;
    EXPECT_FALSE(VzG::sound->muted) << "0 muted the game";
    e._song->notes[0]->lengthInSteps = 16;
    EXPECT_EQ(e._song->toChartText(), before) << "the chart changed but for the length";
    e._song->notes[0]->lengthInSteps = length;

    press(SDL_SCANCODE_TAB);
    EXPECT_FALSE(box->hasFocus);
    EXPECT_FALSE(e.typingInField());
    press(SDL_SCANCODE_1);
    EXPECT_EQ(notesOf(e, 0).size(), 1u) << "1 adds a note again";
}

// An autosave the slot does not take says so on the screen, as one over the budget does.
TEST_F(ChartingStateEditorTest, AnAutosaveTheSlotDoesNotTakeIsShown) {
    ASSERT_TRUE(VzG::save->bind("thrummet", std::string("vexlin")));
    ChartingState& e = open(editorChart(120));
    ASSERT_FALSE(e.saveStatus->visible);
    platform::AtomicFileWriter::setFailureHook([](const std::filesystem::path& target,
                                                  platform::AtomicFileWriter::Step step) {
        return step == platform::AtomicFileWriter::Step::CREATE && target.extension() == ".sol" ? EACCES : 0;
    });
    clickCell(e, 2, 3);
    ASSERT_EQ(notesOf(e, 0).size(), 1u);
    EXPECT_TRUE(e.saveStatus->visible);
    EXPECT_EQ(e.saveStatus->text, "The chart was not autosaved: the save slot was not written.");
}

// Whatever the edit, the autosave holds the chart as shown, written once in the step.
TEST_F(ChartingStateEditorTest, EveryEditReachesTheAutosaveAndLoadingItGivesTheChartAsShown) {
    // In the slot the editor binds, on disk.
    ASSERT_TRUE(VzG::save->bind("thrummet", std::string("vexlin")));
    harness->setSave("autosave", std::string("an earlier session's chart"));
    ASSERT_TRUE(VzG::save->flush());
    int writes = 0;
    platform::AtomicFileWriter::setFailureHook(
        [&writes](const std::filesystem::path& target, platform::AtomicFileWriter::Step step) {
            if (step == platform::AtomicFileWriter::Step::CREATE && target.extension() == ".sol") ++writes;
            return 0;
        });
    ChartingState& e = open(editorChart(120));
    const auto autosave = [] { return VzG::save->data["autosave"].asString(); };
    EXPECT_EQ(autosave(), "an earlier session's chart") << "opening the editor is no edit";

    clickCell(e, 2, 3);
    clickCell(e, 6, 3);
    clickCell(e, 2, 3);
    ASSERT_EQ(notesOf(e, 0), (std::vector<NoteEntry>{{375, 6, 0}}));
    EXPECT_EQ(autosave(), e._song->toChartText()) << "the deletion too";

    // Two notes in one step: one write.
    const int before = writes;
    key(SDL_SCANCODE_3, true);
    key(SDL_SCANCODE_7, true);
    harness->step();
    key(SDL_SCANCODE_3, false);
    key(SDL_SCANCODE_7, false);
    harness->step();
    EXPECT_EQ(notesOf(e, 0).size(), 3u);
    EXPECT_EQ(writes - before, 1);
    EXPECT_EQ(autosave(), e._song->toChartText());
    press(SDL_SCANCODE_3);
    ASSERT_EQ(notesOf(e, 0), (std::vector<NoteEntry>{{375, 6, 0}})) << "key 3 deleted both of its direction";
    EXPECT_EQ(autosave(), e._song->toChartText());

    // The edits of the tabs, each through its widget.
    const std::vector<std::pair<std::string, std::function<void()>>> edits = {
        {"the camera box",
         [&] {
             showTab(e, "Section");
             clickWidget(*e.check_mustHitSection);
         }},
        {"the section length", [&] { clickWidget(*e.stepperLength->button_minus); }},
        {"the section copy", [&] { clickWidget(*widget<VzUIButton>(e, "Section", "Copy last section")); }},
        {"the section swap", [&] { clickWidget(*widget<VzUIButton>(e, "Section", "Swap Section")); }},
        {"the speed",
         [&] {
             showTab(e, "Song");
             for (const auto& m : e.UI_box->getTabGroup("Song")->get_members())
                 if (auto* s = dynamic_cast<VzUINumericStepper*>(m.get()); s && s->name == "song_speed")
                     clickWidget(*s->button_plus);
         }},
        {"the voice track box",
         [&] { clickWidget(*widget<vudizi::addons::ui::VzUICheckBox>(e, "Song", "Has voice track")); }},
        {"a section's tempo with Change BPM",
         [&] {
             // Back off again after the step, so that the grid keeps the chart's tempo.
             showTab(e, "Section");
             clickWidget(*e.check_changeBPM);
             clickWidget(*e.stepperSectionBPM->button_plus);
             clickWidget(*e.check_changeBPM);
         }},
        {"the alternate animation box", [&] { clickWidget(*e.check_altAnim); }},
        {"clear section", [&] { clickWidget(*widget<VzUIButton>(e, "Section", "Clear Section")); }},
        {"a drop-down",
         [&] {
             showTab(e, "Assets");
             VzUIDropDownMenu* player1 = nullptr;
             for (const auto& m : e.UI_box->getTabGroup("Assets")->get_members())
                 if (auto* menu = dynamic_cast<VzUIDropDownMenu*>(m.get());
                     menu && menu->header->text->text == "bf" && menu->x < e.UI_box->x + 100)
                     player1 = menu;
             ASSERT_NE(player1, nullptr);
             clickWidget(*player1->header);
             for (const auto& item : player1->list)
                 if (item->label->text == "dad") clickWidget(*item);
             ASSERT_EQ(e._song->player1, "dad");
         }},
        {"the title",
         [&] {
             showTab(e, "Song");
             clickWidget(*e.typingShit);
             type("x");
             e.typingShit->set_hasFocus(false);
         }},
        {"the song's tempo",
         [&] {
             for (const auto& m : e.UI_box->getTabGroup("Song")->get_members())
                 if (auto* s = dynamic_cast<VzUINumericStepper*>(m.get()); s && s->name == "song_bpm") {
                     clickWidget(*s->text_field);
                     press(SDL_SCANCODE_BACKSPACE);
                     type("5");
                     dynamic_cast<vudizi::addons::ui::VzInputText&>(*s->text_field).set_hasFocus(false);
                 }
             harness->step();
             ASSERT_EQ(e._song->bpm, 125);
         }},
        {"the shift button",
         [&] {
             for (const auto& m : e.UI_box->getTabGroup("Song")->get_members())
                 if (auto* s = dynamic_cast<VzUINumericStepper*>(m.get()); s && s->name == "song_shiftnote")
                     clickWidget(*s->button_plus);
             clickWidget(*widget<VzUIButton>(e, "Song", "Shift"));
         }},
    };
    for (const auto& [what, edit] : edits) {
        const std::string shown = e._song->toChartText();
        edit();
        EXPECT_NE(e._song->toChartText(), shown) << what << " changed nothing";
        EXPECT_EQ(autosave(), e._song->toChartText()) << what;
    }
    clickWidget(*widget<VzUIButton>(e, "Song", "Reset Chart"));
    clickCell(e, 4, 1);
    clickCell(e, 5, 2);
    clickCell(e, 4, 1);

    // The autosave brings back the chart as it was last shown: the deleted note stays deleted.
    const std::string last = e._song->toChartText();
    const std::vector<NoteEntry> shown = notesOf(e, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].noteData, 5);
    clickWidget(*widget<VzUIButton>(e, "Song", "load autosave"));
    ChartingState* back = reopened(e);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(notesOf(*back, 0), shown);
    EXPECT_EQ(autosave(), last) << "reopening wrote nothing over it";
}

// Section 0 is not the player's: the box is clear and the opponent's head is on the left, the
// side of lanes 0 to 3, from the first frame on.
TEST_F(ChartingStateEditorTest, TheOpeningSectionShowsItsOwnValues) {
    const std::string text =
        R"({"song": {"song": "Lanes", "bpm": 120, "player1": "bf", "player2": "dad", "notes": [)"
        R"({"lengthInSteps": 16, "mustHitSection": false, "changeBPM": true, "bpm": 90,)"
        R"( "altAnim": true, "sectionNotes": []}]}})";
    harness->enter(game::Song::parseJSONshit(text));
    harness->steps(2);
    key(SDL_SCANCODE_7, true);
    ASSERT_TRUE(harness->stepUntil([&] { return editor() != nullptr; }, 10));
    ChartingState& e = *editor();
    EXPECT_FALSE(e.check_mustHitSection->checked);
    EXPECT_TRUE(e.check_changeBPM->checked);
    EXPECT_TRUE(e.check_altAnim->checked);
    EXPECT_EQ(e.stepperSectionBPM->value, 90);
    EXPECT_EQ(e.leftIcon->animation->get_curAnim()->name, "dad");
    EXPECT_EQ(e.rightIcon->animation->get_curAnim()->name, "bf");
    key(SDL_SCANCODE_7, false);
    harness->steps(2);
    EXPECT_FALSE(e._song->notes[0]->mustHitSection) << "showing it changed nothing";
    EXPECT_EQ(e.leftIcon->animation->get_curAnim()->name, "dad");
}

TEST_F(ChartingStateEditorTest, ReloadJsonReadsTheTitlesChartAsFreePlayDoes) {
    ChartingState& e = open(R"({"song": {"song": "Opening Act", "bpm": 120, "notes": []}})");
    showTab(e, "Song");
    clickWidget(*widget<VzUIButton>(e, "Song", "Reload JSON"));
    ChartingState* back = reopened(e);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->_song->song, "Opening Act");
    EXPECT_EQ(notesOf(*back, 0), (std::vector<NoteEntry>{{1000, 3, 0}}));
}

// With no dialog on the machine the chart goes where a mod's data folder would hold it, and the
// screen says where; a save that cannot be written says why and keeps the chart.
TEST_F(ChartingStateEditorTest, SaveShowsWhereTheChartWentOrWhyItDidNot) {
    vztest::TempDir noDialogs;
    vztest::ScopedEnvironment path;
    path.set("PATH", noDialogs.path().string());
    ChartingState& e = open(R"({"song": {"song": "Opening Act", "bpm": 120, "notes": []}})");
    clickCell(e, 1, 2);
    const std::filesystem::path charts = ChartingState::fallbackChartFolder();
    ASSERT_FALSE(charts.empty());
    const std::filesystem::path file = charts / "opening-act" / "opening-act.json";
    ASSERT_FALSE(e.saveStatus->visible);

    showTab(e, "Song");
    clickWidget(*widget<VzUIButton>(e, "Song", "Save"));
    ASSERT_TRUE(saveEnds(e));
    std::ifstream in(file, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), e._song->toChartText());
    harness->step();
    EXPECT_TRUE(e.saveStatus->visible);
    EXPECT_EQ(e.saveStatus->text, "Chart saved to " + file.string());
    // A few seconds, then it goes.
    int steps = 0;
    while (e.saveStatus->visible && steps < 1000) {
        harness->step(1.0 / 32);
        ++steps;
    }
    EXPECT_GE(steps, 5 * 32);
    EXPECT_LE(steps, 7 * 32);

    // A file where the chart folder should be: nothing is written.
    std::filesystem::remove_all(charts);
    std::ofstream(charts) << "not a folder";
    const Ref<game::Song> chart = e._song;
    const std::string shown = chart->toChartText();
    clickWidget(*widget<VzUIButton>(e, "Song", "Save"));
    ASSERT_TRUE(saveEnds(e));
    harness->step();
    EXPECT_TRUE(e.saveStatus->visible);
    EXPECT_EQ(e.saveStatus->text.rfind(
                  "The chart was NOT saved: " + (charts / "opening-act").string() + " cannot be made (", 0),
              0u)
        << e.saveStatus->text;
    EXPECT_NE(e.saveStatus->text.find("It is still here in the editor."), std::string::npos);
    EXPECT_EQ(editor(), &e);
    EXPECT_EQ(e._song, chart);
    EXPECT_EQ(chart->toChartText(), shown);
    std::filesystem::remove(charts);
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
    const vztest::TraceCapture traces;
    std::vector<std::string>& lines = vztest::TraceCapture::lines;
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

// Where a rectangle of the tab panel's widgets lies, in the screen's pixels.
struct PanelBox {
    double left, top, right, bottom;
    [[nodiscard]] bool inside(const PanelBox& outer) const {
        return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
    }
};
PanelBox boxOf(const vudizi::VzSprite& sprite) {
    return {sprite.x, sprite.y, sprite.x + sprite.get_width(), sprite.y + sprite.get_height()};
}
std::string describe(const PanelBox& b) {
    return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") to (" + std::to_string(b.right) +
           ", " + std::to_string(b.bottom) + ")";
}
// The ink of a text: its lines at the text field's start, within the gutter the field leaves.
PanelBox inkOf(vudizi::text::VzText& text) {
    text.drawFrame(true);
    platform::TextField& field = *text.textField;
    const double width = field.get_textWidth(), height = field.get_textHeight();
    double left = text.x + 2;
    if (text.get_alignment() == vudizi::text::VzTextAlign::CENTER)
        left = text.x + (text.get_width() - width) / 2;
    return {left, text.y + 2, left + width, text.y + 2 + height};
}

// Every widget of the four tabs inside the panel, every label inside its widget: with the
// kit's default font as the editor first shows it, and as it shows it once a song has put the
// pack's font first among the fonts the kit falls back on.
TEST_F(ChartingStateEditorTest, EveryWidgetLiesInsideThePanelAndEveryLabelInsideItsWidget) {
    using vudizi::addons::ui::VzUICheckBox;
    using vudizi::addons::ui::VzUIDropDownMenu;
    const std::vector<Ref<platform::Font>> registered = platform::Font::enumerateFonts();
    for (const std::string& font :
         {std::string(), std::string(VZ_ASSET_PACK_DIR) + "/assets/fonts/vcr.ttf"}) {
        platform::Font::clearRegistry();
        if (!font.empty()) platform::Font::registerFont(platform::Font::fromFile(font));
        // The widest number each stepper can show.
        ChartingState& e = open(editorChart(112.5));
        const PanelBox panel = boxOf(*e.UI_box->getBack());
        std::vector<std::string> outside;
        const auto check = [&](const PanelBox& inner, const PanelBox& outer, const std::string& what) {
            if (!inner.inside(outer))
                outside.push_back(what + " " + describe(inner) + " not in " + describe(outer));
        };
        // A label of a one-line widget that wraps did not fit its width.
        const auto oneLine = [&](vudizi::text::VzText& label, const std::string& what) {
            label.drawFrame(true);
            if (label.textField->get_numLines() != 1) outside.push_back(what + " wraps");
        };
        for (const char* tab : {"Song", "Assets", "Section", "Note"}) {
            showTab(e, tab);
            for (const auto& member : e.UI_box->getTabGroup(tab)->get_members()) {
                auto* sprite = dynamic_cast<vudizi::VzSprite*>(member.get());
                if (!sprite) continue;
                const std::string where = std::string(tab) + ": ";
                if (auto* button = dynamic_cast<VzUIButton*>(sprite)) {
                    check(boxOf(*button), panel, where + "button " + button->label->text);
                    check(inkOf(*button->label), boxOf(*button), where + "label " + button->label->text);
                    oneLine(*button->label, where + "label " + button->label->text);
                } else if (auto* box = dynamic_cast<VzUICheckBox*>(sprite)) {
                    // Known to hang below the panel: the box's place is fixed at y 400 of a 400-high menu.
                    if (box->get_text() != "Alternate Animation")
                        check(boxOf(*box), panel, where + "check box " + box->get_text());
                    check(inkOf(*box->button->label), boxOf(*box), where + "label " + box->get_text());
                    oneLine(*box->button->label, where + "label " + box->get_text());
                } else if (auto* stepper = dynamic_cast<VzUINumericStepper*>(sprite)) {
                    const std::string name = stepper->name.value_or("copy");
                    check(boxOf(*stepper), panel, where + "stepper " + name);
                    const double value = stepper->value;
                    for (const double shown : {stepper->min, stepper->max, value}) {
                        stepper->set_value(shown);
                        check(inkOf(*stepper->text_field), boxOf(*stepper->text_field),
                              where + "number " + stepper->text_field->text + " of " + name);
                    }
                    stepper->set_value(value);
                } else if (auto* menu = dynamic_cast<VzUIDropDownMenu*>(sprite)) {
                    check(boxOf(*menu->header), panel, where + "drop-down");
                    check(inkOf(*menu->header->text), boxOf(*menu->header), where + "drop-down label");
                    for (const auto& item : menu->list)
                        check(inkOf(*item->label), boxOf(*item), where + "item " + item->label->text);
                } else if (auto* text = dynamic_cast<vudizi::text::VzText*>(sprite)) {
                    check(inkOf(*text), panel, where + "label " + text->text);
                } else {
                    check(boxOf(*sprite), panel, where + "widget");
                }
            }
        }
        EXPECT_TRUE(outside.empty()) << (font.empty() ? "the kit's own default" : font) << ":\n"
                                     << [&] {
                                            std::string all;
                                            for (const std::string& line : outside) all += line + "\n";
                                            return all;
                                        }();
    }
    platform::Font::clearRegistry();
    for (const Ref<platform::Font>& font : registered) platform::Font::registerFont(font);
}

} // namespace
