/*
 * Writes the current screen's state as lines of text for a program that follows the game from
 * outside. On an enter-frame event describe builds a line of name=value fields: the class names of
 * the state and its substates, then the fields that describeScreen picks by the state's type.
 * onEnterFrame compares that line with the last one written to decide whether to write. It adds
 * the clock, frame number and song times only afterwards, since these would make nearly every line
 * look new. The report owns its file from construct until destroy closes it.
 */
#include "app/StateReport.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/game/VzState.h"
#include "engine/game/VzSubState.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzMouse.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/LineWriter.h"
#include "platform/display/Stage.h"
#include "source/editor/ChartingState.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/GameplayCustomizeState.h"
#include "source/menus/KeyBindMenu.h"
#include "source/menus/LoadReplayState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/OptionsMenu.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"

#include <cxxabi.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace {

// Often enough that a driver waiting for the game to draw a few frames waits a tenth of a
// second at most beyond them.
constexpr uint64_t HEARTBEAT_FRAMES = 12;

// The C++ class name without its namespaces: not every screen has a class record of its own,
// and a substate's record may be its base's. Worked out once per class.
const char* className(const vudizi::RefCounted* object) {
    // The returned text stays valid as long as the map does: entries are never erased, and an
    // unordered_map does not move its elements when it grows.
    if (!object) return "-";
    static std::unordered_map<std::type_index, std::string> names;
    const std::type_index type(typeid(*object));
    auto it = names.find(type);
    if (it == names.end()) {
        int status = 0;
        // The demangler allocates its result with malloc, so it is copied into a string and then
        // freed; on failure it is null, which free accepts, and the raw type name is used.
        char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        std::string name = status == 0 && demangled ? demangled : type.name();
        std::free(demangled);
        // game::PlayState becomes PlayState; a name with no "::" is kept whole.
        if (const std::size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
        it = names.emplace(type, std::move(name)).first;
    }
    return it->second.c_str();
}

using vudizi::LineWriter;

void describeTitle(LineWriter& line, const game::TitleState& title) {
    line.add(" scene=%d skipped=%d", title.logoBl ? 1 : 0, title.skippedIntro ? 1 : 0);
}

void describeFreeplay(LineWriter& line, const game::FreeplayState& freeplay) {
    line.add(" sel=%d diff=%d shown=%d best=%d", freeplay.curSelected, freeplay.curDifficulty,
             freeplay.lerpScore, freeplay.intendedScore);
}

void describePlay(LineWriter& line, const game::PlayState& play) {
    const std::string song = game::PlayState::songTitle();
    line.add(" story=%d replay=%d starting=%d ending=%d paused=%d cutscene=%d "
             "score=%d misses=%d shits=%d acc=%.2f hp=%.3f song=\"%s\"",
             game::PlayState::isStoryMode ? 1 : 0, game::PlayState::loadRep ? 1 : 0,
             play.startingSong ? 1 : 0, play.endingSong ? 1 : 0, play.paused ? 1 : 0, play.inCutscene ? 1 : 0,
             play.songScore, game::PlayState::misses, game::PlayState::shits, play.accuracy, play.health,
             song.c_str());
}

// The shown section's note count, and the chart's in all, tell an added note apart.
void describeChart(LineWriter& line, const game::ChartingState& editor) {
    std::size_t shown = 0, all = 0;
    // With no song loaded the count is 0, so the loop below never reaches through the null song.
    const std::size_t sections = editor._song ? editor._song->notes.size() : 0;
    if (const game::Section* section = editor.currentSection()) shown = section->sectionNotes.size();
    for (std::size_t i = 0; i < sections; ++i)
        if (const auto& section = editor._song->notes[i]) all += section->sectionNotes.size();
    line.add(" section=%d sections=%zu shown=%zu notes=%zu song=\"%s\"", editor.curSection, sections, shown,
             all, editor._song ? editor._song->song.value_or("").c_str() : "");
}

// Where a pointer finds the grid's corner, where the pointer is, and the cursor cell: it follows
// the pointer only in the editor's own update, over the grid, and a click adds the note there.
void describeEditorPointer(LineWriter& line, const game::ChartingState& editor) {
    using vudizi::VzG;
    const auto* camera = VzG::camera.get();
    if (editor.gridBG && camera)
        line.add(" gridx=%.0f gridy=%.0f", editor.gridBG->x - camera->scroll->x,
                 editor.gridBG->y - camera->scroll->y);
    if (VzG::mouse)
        line.add(" mousex=%d mousey=%d button=%d", VzG::mouse->x, VzG::mouse->y,
                 VzG::mouse->get_pressed() ? 1 : 0);
    // floor rather than truncation keeps cells left of or above the origin apart from cell 0: half
    // a cell to the left gives -1.
    if (editor.dummyArrow)
        line.add(" cell=%.0f,%.0f", std::floor(editor.dummyArrow->x / editor.GRID_SIZE),
                 std::floor(editor.dummyArrow->y / editor.GRID_SIZE));
}

// The name is a prefix for both fields, so "save" gives savex and savey; a sprite at x 100 that is
// 80 wide reports 140. A null sprite adds neither field, so the reader must allow for their
// absence.
void addCentre(LineWriter& line, const char* name, const vudizi::VzSprite* sprite) {
    if (sprite)
        line.add(" %sx=%.0f %sy=%.0f", name, sprite->x + sprite->width / 2, name,
                 sprite->y + sprite->height / 2);
}

// The Song tab's Save and Reload JSON buttons, and the tab shown (the Save button takes clicks
// only on its own).
void describeEditorTabs(LineWriter& line, const game::ChartingState& editor) {
    if (!editor.UI_box) return;
    line.add(" tab=%s", editor.UI_box->get_selected_tab_id().c_str());
    addCentre(line, "songtab", editor.UI_box->getTab(std::string("Song")).get());
    const auto songTab = editor.UI_box->getTabGroup(std::string("Song"));
    if (!songTab) return;
    for (const auto& member : songTab->get_members()) {
        const auto* button = dynamic_cast<const vudizi::addons::ui::VzUIButton*>(member.get());
        if (!button || !button->label) continue;
        // Buttons are found by their label text, so a reworded label drops its fields from the
        // report.
        if (button->label->text == "Save") addCentre(line, "save", button);
        if (button->label->text == "Reload JSON") addCentre(line, "reload", button);
    }
}

// Inside a category the selected option's row text, which a toggle changes.
void describeOptions(LineWriter& line, const game::OptionsMenu& options) {
    const std::string* row = nullptr;
    if (options.isCat && options.currentSelectedCat) {
        const auto& list = options.currentSelectedCat->getOptions();
        // The index is tested for below zero before the cast, which would turn -1 into a huge
        // number, and then against the list's size. Outside a category, or with the index out of
        // range, row stays null and prints as empty quotes.
        if (options.curSelected >= 0 && static_cast<std::size_t>(options.curSelected) < list.size())
            row = &list[static_cast<std::size_t>(options.curSelected)]->getDisplay();
    }
    line.add(" cat=%d sel=%d row=\"%s\"", options.isCat ? 1 : 0, options.curSelected,
             row ? row->c_str() : "");
}

void describeLayout(LineWriter& line, const game::GameplayCustomizeState& layout) {
    if (const vudizi::VzSprite* sick = layout.sick.get())
        line.add(" hitx=%.1f hity=%.1f hitw=%.1f hith=%.1f drag=%d", sick->x, sick->y, sick->width,
                 sick->height, layout.dragging ? 1 : 0);
}

// The fields of the screens the drivers tell apart by more than their class.
void describeScreen(LineWriter& line, const vudizi::VzState* state) {
    // The first matching type wins and ends the chain. A null state fails each cast, so it and
    // screens of other types add nothing beyond their class names.
    if (const auto* title = dynamic_cast<const game::TitleState*>(state)) return describeTitle(line, *title);
    if (const auto* menu = dynamic_cast<const game::MainMenuState*>(state))
        return line.add(" sel=%d", menu->curSelected);
    if (const auto* freeplay = dynamic_cast<const game::FreeplayState*>(state))
        return describeFreeplay(line, *freeplay);
    if (const auto* story = dynamic_cast<const game::StoryMenuState*>(state))
        return line.add(" week=%d diff=%d", story->curWeek, story->curDifficulty);
    if (const auto* play = dynamic_cast<const game::PlayState*>(state)) return describePlay(line, *play);
    if (const auto* editor = dynamic_cast<const game::ChartingState*>(state)) {
        describeChart(line, *editor);
        describeEditorPointer(line, *editor);
        return describeEditorTabs(line, *editor);
    }
    if (const auto* options = dynamic_cast<const game::OptionsMenu*>(state))
        return describeOptions(line, *options);
    if (const auto* layout = dynamic_cast<const game::GameplayCustomizeState*>(state))
        return describeLayout(line, *layout);
    if (const auto* replays = dynamic_cast<const game::LoadReplayState*>(state))
        line.add(" sel=%d rows=%zu replays=%zu", replays->curSelected, replays->controlsStrings.size(),
                 replays->actualNames.size());
}

void describeKeyBinds(LineWriter& line, const game::KeyBindMenu& binds) {
    // A negative index wraps to a huge unsigned value, so the one upper bound test covers both
    // ends; it then prints "-", as a null key does.
    const auto selected = static_cast<std::size_t>(binds.curSelected);
    const char* key =
        selected < binds.keys.size() && binds.keys[selected] ? binds.keys[selected]->c_str() : "-";
    line.add(" bind=%s bindsel=%d key=%s", binds.state.c_str(), binds.curSelected, key);
}

} // namespace

vudizi::Ref<StateReport> StateReport::fromEnvironment(platform::Stage& stage) {
    const char* path = std::getenv(VARIABLE);
    if (!path || !*path) return nullptr;
    // Append mode keeps the lines of earlier runs. The open file passes to the new report, which
    // closes it.
    std::FILE* file = std::fopen(path, "a");
    if (!file) {
        std::fprintf(stderr, "%s: cannot open %s for the state report\n", VARIABLE, path);
        return nullptr;
    }
    return vudizi::make<StateReport>(file, stage);
}

StateReport::~StateReport() { destroy(); }

void StateReport::construct(std::FILE* file, platform::Stage& stage) {
    _file = file;
    _stage = &stage;
    _listener = platform::EventListener::lambda([this](platform::Event& event) { onEnterFrame(event); });
    stage.addEventListener(platform::Event::ENTER_FRAME, _listener);
}

void StateReport::destroy() {
    // The listener goes before the file, so no frame event finds a closed file. Each pointer is
    // cleared as it is released, so the destructor's call after an explicit destroy writes no
    // second exit line.
    if (_stage) {
        platform::Stage* stage = _stage;
        _stage = nullptr;
        stage->removeEventListener(platform::Event::ENTER_FRAME, _listener);
        _listener = nullptr;
    }
    if (_file) {
        std::fputs("exit\n", _file);
        std::fclose(_file);
        _file = nullptr;
    }
}

// Lines are compared as text, so an unchanged screen must give the same fields in the same order.
// A substate opened inside another follows it after a slash, as in sub=Outer/Inner.
int StateReport::describe(char* out, std::size_t size) const {
    using vudizi::VzG;
    const vudizi::VzState* state = VzG::game ? VzG::game->_state.get() : nullptr;
    const vudizi::VzSubState* sub = state ? state->subState.get() : nullptr;
    const vudizi::VzSubState* inner = sub ? sub->subState.get() : nullptr;
    LineWriter line(out, size);
    line.add("state=%s sub=%s", className(state), className(sub));
    if (inner) line.add("/%s", className(inner));
    describeScreen(line, state);
    if (const auto* binds = dynamic_cast<const game::KeyBindMenu*>(sub)) describeKeyBinds(line, *binds);
    return line.length();
}

void StateReport::onEnterFrame(platform::Event&) {
    if (!_file) return;
    // A screen held while its pictures decode is not on the window yet: the window still shows
    // the one before, which is gone.
    if (vudizi::VzG::game && vudizi::VzG::game->_holding) return;
    // Counted after the hold test, so held frames leave gaps in time but not in the frame numbers.
    ++_frame;
    const int n = describe(_line, sizeof _line);
    if (n <= 0) return;
    // _previous starts empty, so the first line counts as changed.
    const bool changed = std::strcmp(_line, _previous) != 0;
    // The 16 characters include the space after the class name, so a longer name that begins with
    // PlayState does not match.
    const bool playing = std::strncmp(_line, "state=PlayState ", 16) == 0;
    // After a line at frame 100, an unchanged one outside a song is dropped for frames 101 to 111
    // and written at 112.
    if (!changed && !playing && _frame - _lastWritten < HEARTBEAT_FRAMES) return;
    std::memcpy(_previous, _line, sizeof _line);
    _lastWritten = _frame;

    using vudizi::VzG;
    const auto& music = VzG::sound ? VzG::sound->music : nullptr;
    // -1 marks music that is absent or stopped, which a time of 0 would not tell from music just
    // starting.
    const double musicTime = music && music->get_playing() ? music->get_time() : -1;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    std::fprintf(_file, "ms=%.1f frame=%llu pos=%.1f music=%.1f %s\n", ms,
                 static_cast<unsigned long long>(_frame), game::Conductor::songPosition, musicTime, _line);
    // Flushed at each line, so that a reader outside sees it at once instead of when the buffer
    // fills.
    std::fflush(_file);
}
