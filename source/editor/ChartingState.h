#pragma once

#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUIInputText.h"
#include "engine/addons/ui/VzUINumericStepper.h"
#include "engine/addons/ui/VzUITabMenu.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/text/VzText.h"
#include "engine/system/VzSound.h"
#include "kit/Ref.h"
#include "platform/display/FileReference.h"
#include "source/play/Boyfriend.h"
#include "source/play/Character.h"
#include "source/play/HealthIcon.h"
#include "source/play/Note.h"
#include "source/rhythm/MusicBeatState.h"
#include "source/rhythm/Song.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Event;
}
namespace vudizi::addons::ui {
class VzUIDropDownMenu;
}

namespace game {

// The chart editor: the chart of the song being played (PlayState::SONG, edited in place),
// shown a section at a time on an eight-lane grid, played against the song and saved as a chart
// file, to a file the user names or to the save slot's "autosave" entry.
class ChartingState : public MusicBeatState {
public:
    // The section shown when the editor was last left with Enter; where the next visit starts.
    static int32_t lastSection;
    static void staticInit();

    // A shift of the chart's notes never makes the chart longer than this many sections (nor
    // than it already is): a note of a stranger's chart far out in time would otherwise ask for
    // one section per four beats up to it.
    static constexpr std::size_t MAX_SHIFTED_SECTIONS = 65536;

    // Where the selected note entry stands: its section and its place in the section's list.
    // Held by place, since an entry list moves its entries when it grows; the operations that
    // remove or move entries move the place along.
    struct NoteSelection {
        std::size_t section = 0;
        std::size_t entry = 0;
        bool operator==(const NoteSelection&) const = default;
    };

    // The save dialog under way, or null.
    vudizi::Ref<platform::FileReference> _file;
    bool playClaps = false;
    int32_t snap = 1;
    vudizi::Ref<vudizi::addons::ui::VzUITabMenu> UI_box;
    int32_t curSection = 0;
    vudizi::Ref<vudizi::text::VzText> bpmTxt;
    vudizi::Ref<vudizi::VzSprite> strumLine;
    int32_t GRID_SIZE = 40;
    vudizi::Ref<vudizi::VzSprite> dummyArrow;
    vudizi::Ref<vudizi::group::VzTypedGroup<Note>> curRenderedNotes;
    vudizi::Ref<vudizi::group::VzTypedGroup<vudizi::VzSprite>> curRenderedSustains;
    vudizi::Ref<vudizi::VzSprite> gridBG;
    vudizi::Ref<Song> _song;
    // The song-name field of the Song tab.
    vudizi::Ref<vudizi::addons::ui::VzUIInputText> typingShit;
    // None, or the selected entry (see selectedEntry).
    std::optional<NoteSelection> curSelectedNote;
    double tempBpm = 0;
    vudizi::Ref<vudizi::VzSprite> gridBlackLine;
    vudizi::Ref<vudizi::system::VzSound> vocals;
    vudizi::Ref<Character> player2;
    vudizi::Ref<Boyfriend> player1;
    vudizi::Ref<HealthIcon> leftIcon;
    vudizi::Ref<HealthIcon> rightIcon;
    vudizi::Ref<Note> lastNote;
    std::vector<vudizi::Ref<Note>> claps;
    vudizi::Ref<vudizi::text::VzText> snapText;
    vudizi::Ref<vudizi::addons::ui::VzUINumericStepper> stepperLength;
    vudizi::Ref<vudizi::addons::ui::VzUICheckBox> check_mustHitSection;
    vudizi::Ref<vudizi::addons::ui::VzUICheckBox> check_changeBPM;
    vudizi::Ref<vudizi::addons::ui::VzUINumericStepper> stepperSectionBPM;
    vudizi::Ref<vudizi::addons::ui::VzUICheckBox> check_altAnim;
    vudizi::Ref<vudizi::addons::ui::VzUINumericStepper> stepperSusLength;
    vudizi::Ref<vudizi::addons::ui::VzUI> tab_group_note;
    // Whether the mouse wheel moves the song by snapped steps, a step over snap (Control toggles it).
    bool doSnapShit = true;
    // Where the last save went or why it failed, shown under the tabs for a few seconds.
    vudizi::Ref<vudizi::text::VzText> saveStatus;
    double saveStatusSeconds = 0;
    static constexpr double SAVE_STATUS_SECONDS = 6;
    // The chart record changed since the autosave was last written.
    bool autosaveDue = false;

    ChartingState() = default;
    ~ChartingState() override = default;

    void construct(const vudizi::Ref<vudizi::addons::transition::TransitionData>& transIn = nullptr,
                   const vudizi::Ref<vudizi::addons::transition::TransitionData>& transOut = nullptr);

    // The screen, back to front: grid, divider, heads, information text, strum line, cursor
    // cell, tab box, notes, sustain bars and the help text on its dark box.
    void create() override;
    // Keys, clicks, the wheel, playback against the grid and the turn to the next section.
    // While a text field of the tabs (the title, a stepper's number box) has the focus, a key
    // that types into it does nothing else: only Enter, Tab, Control and the mouse keep their
    // meaning.
    void update(double elapsed) override;
    // Whether a text field of the tab box has the focus: the title or a stepper's number box.
    [[nodiscard]] bool typingInField() const;
    // Gives the volume keys back to the sound front end, should a text field still hold them.
    void destroy() override;
    // Every widget of the tabs reports here, by event id and then by label or name.
    void getEvent(const std::string& name, const vudizi::Dynamic& sender, const vudizi::Dynamic& data,
                  const vudizi::Dynamic& params) override;
    void beatHit() override;

    // The heads follow the camera flag: player 1 on the left while the camera points to it.
    void updateHeads();
    // The Song and Assets tabs; the Section tab; the Note tab.
    void addSongUI();
    void addSectionUI();
    void addNoteUI();
    // Every section's notes gone, back at the song's start.
    void resetChart();
    // The shown section's notes into the other half, each element truncated to a whole number.
    void swapSection();

    // Offers the chart as a file named after its song, lower-cased, + ".json". Without a dialog
    // it goes to chartFolder(title)/<song folder>.json, the form the game's data folders use. One
    // dialog at a time: a save while one is open does nothing. Where it went, or why it failed,
    // shows on the screen; a failed save leaves the chart as it is.
    void saveLevel();
    // The dialog's three ends: each takes the listeners away and the reference with them;
    // complete then shows where the chart went, error why it was not saved, cancel nothing.
    void onSaveComplete(platform::Event& event);
    void onSaveCancel(platform::Event& event);
    void onSaveError(platform::Event& event);
    // The chart text into the save slot's "autosave" entry, flushed.
    void autosaveSong();
    // An edit of the chart record: the autosave is written once at the end of the step, so
    // that "load autosave" gives the chart as last shown. Opening the editor and the sections
    // that playback appends are no edit: they alone never replace an earlier autosave.
    void chartChanged() { autosaveDue = true; }
    // The autosave, when an edit is due for it; the frame loop's last act.
    void autosaveIfChanged();
    // The autosaved chart, or the chart file of the title, becomes the current chart and the
    // editor opens anew on it. A missing or unreadable one is traced and shown, and the editor
    // stays. The title's file is the one free play opens for it at the normal difficulty.
    void loadAutosave();
    void loadJson(std::string_view song);

    // Stops the music and loads the song's instrumental (volume 0.6, looping) and voice track
    // (silent when the song has none), both paused at their start; at the instrumental's end
    // both go back to 0 on section 0. The voice track loaded before is stopped and let go.
    void loadSong(std::string_view song);

    // The grid: eight lanes of GRID_SIZE pixels by one row per step of the shown section, whose
    // height always stands for 16 steps of time, whatever the section's length.
    // A time from the shown section's start to a height on the grid, and back; not clamped.
    [[nodiscard]] double getYfromStrum(double strumTime) const;
    [[nodiscard]] double getStrumTime(double y) const;
    // When the shown section starts, in ms: four beats a section, each at the tempo in force.
    [[nodiscard]] double sectionStartTime() const;
    // curStep (and curBeat) from the instrumental's time and the tempo map; returns curStep.
    int32_t recalculateSteps();
    // Builds the grid, its divider, note sprites and sustain bars of the shown section anew,
    // and sets the song clock to the section's tempo.
    void updateGrid();

    // Section and note operations on the chart, in place.
    // A note at the cursor cell, or the given note's time, lane and sustain again; selected,
    // and the chart marked for the autosave at the end of the step.
    void addNote(const vudizi::Ref<Note>& note = nullptr);
    // Removes (selects the last of) the shown section's entries at the note's time and lane.
    void deleteNote(const vudizi::Ref<Note>& note);
    void selectNote(const vudizi::Ref<Note>& note);
    // Lengthens (shortens, not below 0) the selected entry's sustain, when it has one.
    void changeNoteSustain(double value);
    void clearSection();
    // The notes of the section count sections back, moved count sections on, added to the
    // shown section (to section count when the shown one lies nearer the start).
    void copySection(int32_t count = 1);
    void addSection(int32_t lengthInSteps = 16);
    [[nodiscard]] vudizi::Ref<Section> newSection(int32_t lengthInSteps = 16, bool mustHitSection = false,
                                                  bool altAnim = true) const;
    // Shows the section at index when there is one; with moveMusic, both tracks pause at its start.
    void changeSection(int32_t index = 0, bool moveMusic = true);
    // Both tracks paused at the shown section's start, or at the song's start on section 0.
    void resetSection(bool toSongStart = false);
    // Moves every note of the chart by that much, into fresh 16-step sections at the chart's
    // tempo; the section flags move along by whole sections.
    void shiftNotes(int32_t sections = 0, int32_t steps = 0, int32_t ms = 0);

    // The Section tab's widgets from the shown section, silently; the sustain stepper from the
    // selected note, when there is one.
    void updateSectionUI();
    void updateNoteUI();

    // The shown section, or null when the chart has none at curSection.
    [[nodiscard]] Section* currentSection() const;
    // The selected entry, or null when nothing is selected or its place holds no entry.
    [[nodiscard]] NoteEntry* selectedEntry() const;

    // Where charts go when the desktop has no save dialog: "charts" beside the save slot.
    [[nodiscard]] static std::filesystem::path fallbackChartFolder();
    // The folder a chart of that title goes to there, named as its song's data folder
    // ("charts/opening-act"), so that it can be copied into a mod's data folder as it is; empty
    // when there is no folder for charts.
    [[nodiscard]] static std::filesystem::path chartFolder(std::string_view title);
    // The text under the tabs, shown for SAVE_STATUS_SECONDS.
    void showStatus(const std::string& text);

private:
    // The reference whose dialog ended, its listeners gone.
    vudizi::Ref<platform::FileReference> endSave();
    // While a text field of the tabs has the focus, the sound front end's volume keys are held
    // here: a "0" typed into the title would mute the game.
    std::optional<std::vector<std::vector<int32_t>>> heldVolumeKeys;
    void holdVolumeKeys(bool typing);
    void reenter();
    // The shown section's rows: its length, at least one.
    [[nodiscard]] int32_t gridRows() const;
    // The cursor cell's entry: its time in the song and its lane.
    [[nodiscard]] NoteEntry cursorEntry() const;
    // The shown note sprites that pass the test, taken before any of them is acted on.
    [[nodiscard]] std::vector<vudizi::Ref<Note>> overlapping(const std::function<bool(Note&)>& test) const;
    // Removes the shown section's entries that match, keeping the selection on its entry.
    void removeMatching(const Note& note);

    // A move of the playback position: both tracks pause, then the voice track stands where
    // the instrumental is put.
    struct Seek {
        // Where the instrumental goes, in ms: from the song's start, or from where it paused
        // when relative.
        double to = 0;
        bool relative = false;
        // The notes already clapped clap again when the line next passes them.
        bool forgetClaps = false;
    };
    void seek(const Seek& move);
    // Both tracks paused; the instrumental, or null when there is none.
    vudizi::system::VzSound* pausePlayback();

    // The grid and its divider of that many rows in the old ones' places; the song clock at the
    // shown section's tempo. Both for updateGrid.
    void replaceGrid(int32_t rows);
    void setSectionTempo(const Section* section);

    // Parts of the screen that create builds: the dark box behind the help text (returned, for
    // create to add later) and the help text; the heads; the tab box with its tabs; the save
    // status line.
    [[nodiscard]] vudizi::Ref<vudizi::VzSprite> makeHelp();
    void addHeads();
    void addTabBox();
    void addSaveStatus();

    // The Song tab and the Assets tab, each a group for the tab box; the Song tab's file
    // buttons and its note-shift steppers with their button; a drop-down that writes the
    // chosen line of the list into that member of the chart.
    [[nodiscard]] vudizi::Ref<vudizi::addons::ui::VzUI> makeSongTab();
    [[nodiscard]] vudizi::Ref<vudizi::addons::ui::VzUI> makeAssetsTab();
    void addFileButtons(vudizi::addons::ui::VzUI& tab);
    void addShiftRow(vudizi::addons::ui::VzUI& tab);
    [[nodiscard]] vudizi::Ref<vudizi::addons::ui::VzUIDropDownMenu>
    makeChoice(std::string_view list, std::optional<std::string> Song::*member, double x, double y);

    // The frame loop's steps, in the order it takes them.
    void toggleNotesAtStrumLine(bool typing);
    void placeStrumLine();
    void clapPassedNotes();
    void turnSectionWithPlayback();
    [[nodiscard]] bool mouseInsideGrid() const;
    void clickGrid(bool control);
    void moveCursorCell(bool shift);
    // The keys of the editor's key map, from Enter to R.
    void runKeys(bool typing, bool shift, bool control);
    void leaveForPlay();
    // Turns the tab and takes the focus from every text field of the tab box, which a hidden
    // field would otherwise keep.
    void turnTab(bool back);
    // Each text field of the tab box's tabs, the steppers' number boxes among them.
    void forEachTextField(const std::function<void(vudizi::addons::ui::VzInputText&)>& act) const;
    void undoLastNote();
    void togglePlayback();
    void keepTimeInSong();
    void scrollWithWheel();
    void scrollWithKeys(bool shift);
    void showPlaybackInfo();
};

} // namespace game
