// The chart editor's screen: what create builds, the tabs and their widget events, and the
// frame loop of keys, clicks, the wheel and playback.

#include "source/ChartingState.h"

#include "engine/addons/display/VzGridOverlay.h"
#include "engine/addons/display/VzTiledSprite.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIDropDownHeader.h"
#include "engine/addons/ui/VzUIDropDownMenu.h"
#include "engine/core/VzG.h"
#include "engine/core/VzMath.h"
#include "engine/core/VzSave.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/input/VzMouse.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/AsciiCase.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/LoadingState.h"
#include "source/Paths.h"
#include "source/PlayState.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace game {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::addons::ui::StrNameLabel;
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

// Borrowed pointer, null when there is no sound front end or no music. update looks it up afresh
// several times in a frame instead of keeping one pointer throughout.
VzSound* editorMusic() { return VzG::sound ? VzG::sound->music.get() : nullptr; }

// With no keyboard the answer is false, so callers need no test of their own. The two helpers
// below differ in state: just pressed is for single actions, pressed is for keys held down.
bool editorKey(int32_t code, VzInputState state) { return VzG::keys && VzG::keys->checkStatus(code, state); }
bool editorKeyJust(int32_t code) { return editorKey(code, VzInputState::JUST_PRESSED); }
bool editorKeyHeld(int32_t code) { return editorKey(code, VzInputState::PRESSED); }

// An item id is the item's index in decimal; anything else stands for the first item.
std::size_t indexOfId(const std::string& id) {
    // The whole text must be a number: "12" gives 12, while "3a", "-1" and "" give 0. The result
    // is not checked against any list, so the caller must still compare it with the list's size.
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), index);
    return error == std::errc() && end == id.data() + id.size() ? index : 0;
}

// A list's lines, trimmed; a list the pack lacks is an empty drop-down, not the end of the editor.
std::vector<std::string> listLines(std::string_view name) {
    std::vector<std::string> lines = CoolUtil::coolTextFile(Paths::txt(std::string(name)));
    // Trimming matters to the drop-downs built from these lines: they are compared exactly with
    // the chart's values and written into the chart as they stand.
    for (std::string& line : lines) line = std::string(CoolUtil::trim(line));
    return lines;
}

// The result can be null, so getEvent tests it before reading the widget.
template <class T> Ref<T> senderAs(const Dynamic& sender) {
    return Ref<T>(sender.getObjectAs<T>());
}

Ref<VzText> tabLabel(double x, double y, const std::string& text, double width = 0) {
    return make<VzText>(x, y, width, text);
}

// The width of the text on one line in the font and size of `like`, as the kit measures it.
double lineWidth(const std::string& text, const VzText& like) {
    // The probe is made with width 0 and given the font of `like` before it is measured; its size
    // alone would not do, since the fonts differ in width. It is never added to the screen, so it
    // is destroyed here.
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
    // A range of -999 to 999 without decimals gives "-888"; 1 to 5000 with one decimal gives
    // "8888.8". Magnitudes below 1 count as one digit, which also keeps log10 away from 0. Both
    // digit counts stop at 16 so that a huge range cannot make an endless string.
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
    // Each member is tried as a stepper, then a check box, then a button; other widgets, such as
    // labels and drop-downs, match none of these and stay as they are. A null member fails every
    // cast and is passed over.
    for (const auto& member : tab.get_members()) {
        if (auto* stepper = dynamic_cast<VzUINumericStepper*>(member.get()); stepper && stepper->text_field) {
            VzText& field = *stepper->text_field;
            const double needed = std::ceil(lineWidth(widestNumber(*stepper), field) + TEXT_GUTTERS);
            if (needed > field.get_fieldWidth()) {
                field.set_fieldWidth(needed);
                // The stack value does not change. The call is made for what its setter does, and
                // has to come after the field has its new width.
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
                // A throwaway text without a width limit gives the height of a single line. The
                // button keeps its surplus over the label: a 110 wide button with a 100 wide label
                // that needs 130 becomes 140 wide. The button is resized before the label's own
                // width is set, because the surplus is taken from the old widths.
                const auto line = make<VzText>(0, 0, 0, label.text, label.get_size());
                line->set_font(label.get_font());
                box->button->resize(needed + extra, line->get_height());
                line->destroy();
                label.set_fieldWidth(needed);
                box->checkbox_dirty = true;
            }
        } else if (auto* button = dynamic_cast<VzUIButton*>(member.get()); button && button->label) {
            // A button gets twice the gutters, 8 pixels: a text 80.3 wide needs 88.3, rounded up
            // to 89. The height stays as it was.
            const double needed =
                std::ceil(lineWidth(button->label->text, *button->label) + 2 * TEXT_GUTTERS);
            if (needed > button->get_width()) button->resize(needed, button->get_height());
        }
    }
}

} // namespace

// The screen

void ChartingState::create() {
    // The remembered section may lie past the end of this chart; it is held to the chart's range
    // further down, once the chart is known to have sections.
    curSection = lastSection;

    if (PlayState::SONG) {
        _song = PlayState::SONG;
    } else {
        // With no song chosen, the editor works on a fresh chart without sections at tempo 150. It
        // is not put into PlayState::SONG here; leaving with Enter does that in update.
        _song = make<Song>(std::optional<std::string>("Test"), std::vector<Ref<Section>>{}, 150.0);
        _song->needsVoices = true;
        _song->player1 = "bf";
        _song->player2 = "dad";
        _song->gfVersion = "gf";
        _song->noteStyle = "normal";
        _song->stage = "stage";
        _song->speed = 1;
        _song->validScore = false;
    }

    // Eight lanes by sixteen rows of 40 pixel cells make a grid of 320 by 640.
    gridBG = vudizi::addons::display::VzGridOverlay::createTiled(GRID_SIZE, GRID_SIZE, GRID_SIZE * 8,
                                                                 GRID_SIZE * 16);
    add(gridBG);

    // The box and snapText are made here but added near the end of create, after the grid, the
    // tabs and the notes. Their scroll factor of 0 keeps them in place while the camera follows
    // the strum line.
    auto helpBox = make<VzSprite>(60, 10);
    helpBox->makeGraphic(120, 100, static_cast<int32_t>(0xFF000000u));
    helpBox->scrollFactor->set(0, 0);
    helpBox->set_alpha(0.3);

    snapText = make<VzText>(60, 10, 0,
                            "Snap: 1/" + vudizi::num::toText(snap) +
                                " (Press Control to unsnap the cursor)\nAdd Notes: 1-8 (or click)\n",
                            14);
    snapText->scrollFactor->set(0, 0);

    // The line stands at the grid's middle, 160 pixels in, and parts the eight lanes four and
    // four.
    gridBlackLine = make<VzSprite>(gridBG->x + gridBG->width / 2, 0);
    gridBlackLine->makeGraphic(2, vudizi::num::truncInt(gridBG->height), static_cast<int32_t>(0xFF000000u));
    add(gridBlackLine);

    curRenderedNotes = make<vudizi::group::VzTypedGroup<Note>>();
    curRenderedSustains = make<vudizi::group::VzTypedGroup<VzSprite>>();

    if (VzG::mouse) VzG::mouse->set_visible(true);
    if (VzG::save) (void)VzG::save->bind("thrummet", "vexlin");

    // Must be taken from the chart before the first update: update writes tempBpm into _song->bpm
    // whenever the two differ, so another starting value would overwrite the chart's tempo.
    tempBpm = _song->bpm;

    // The clamp below takes the section count less one as its upper bound, so the chart must hold
    // at least one section after this call; std::clamp is undefined when the upper bound is below
    // the lower. With 4 sections and a remembered section 9, section 3 opens.
    addSection();
    // A chart shorter than the remembered section opens on its last one: the grid must show a
    // section the chart has.
    curSection = std::clamp<int32_t>(curSection, 0,
                                     static_cast<int32_t>(std::min<std::size_t>(_song->notes.size(), INT32_MAX)) - 1);
    updateGrid();

    loadSong(_song->song.value_or(""));
    // The tempo has to be set before the tabs are built: the tempo steppers start from
    // Conductor::bpm, and the sustain stepper takes its step and range from
    // Conductor::stepCrochet.
    Conductor::changeBPM(_song->bpm);
    Conductor::mapBPMChanges(*_song);

    // These names only decide how the heads start. updateHeads chooses which character each side
    // shows, by the "Camera Points to P1?" box.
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

    bpmTxt = make<VzText>(1000, 50, 0, "", 16);
    bpmTxt->scrollFactor->set(0, 0);
    add(bpmTxt);

    // Must exist before addSongUI, which makes the camera follow it. update moves it down the grid
    // with the song, and so the view scrolls.
    strumLine = make<VzSprite>(0, 50);
    strumLine->makeGraphic(vudizi::num::truncInt(VzG::width / 2.0), 4, static_cast<int32_t>(0xFFFFFFFFu));
    add(strumLine);

    // One cell in size, it marks the place under the mouse; update moves it while the pointer is
    // inside the grid.
    dummyArrow = make<VzSprite>(0, 0);
    dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE, static_cast<int32_t>(0xFFFFFFFFu));
    add(dummyArrow);

    // The first string of each pair is the tab's id, and the groups built below carry the same ids
    // as their names.
    UI_box = make<VzUITabMenu>(nullptr, std::nullopt,
                               std::vector<StrNameLabel>{StrNameLabel("Song", "Song Data"),
                                                         StrNameLabel("Section", "Section Data"),
                                                         StrNameLabel("Note", "Note Data"),
                                                         StrNameLabel("Assets", "Assets")},
                               nullptr, true);
    UI_box->resize(300, 400);
    UI_box->set_x(VzG::width / 2.0);
    UI_box->set_y(20);
    add(UI_box);

    // These three fill the tabs before the loop below fits their widgets; a widget added later
    // would keep its first width. addSectionUI also makes the box that updateHeads reads.
    addSongUI();
    addSectionUI();
    addNoteUI();
    for (const Ref<vudizi::addons::ui::VzUIGroup>& tab : UI_box->getTabGroups())
        if (auto* group = dynamic_cast<VzUI*>(tab.get())) fitToText(*group);

    add(curRenderedNotes);
    add(curRenderedSustains);
    add(helpBox);
    add(snapText);

    // The heads are the shown section's from the first frame, fade-in or not.
    updateHeads();

    // Under the tabs, to the screen's right edge: room for a chart's path on one line.
    saveStatus =
        make<VzText>(UI_box->x, UI_box->y + UI_box->get_height() + 10, VzG::width - UI_box->x - 10, "", 10);
    saveStatus->setBorderStyle(vudizi::text::VzTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000u));
    saveStatus->scrollFactor->set(0, 0);
    // Hidden until there is something to say. While it is visible, update counts saveStatusSeconds
    // down and hides it again.
    saveStatus->set_visible(false);
    add(saveStatus);

    MusicBeatState::create();
}

void ChartingState::destroy() {
    // The state may be left while the title field has the focus. The lists of volume keys are then
    // held in this object and would be lost with it, leaving the sound front end without its keys.
    holdVolumeKeys(false);
    MusicBeatState::destroy();
}

// Takes the mute and volume keys away from the sound front end while a title is typed, so that
// typing does not change the volume. heldVolumeKeys is both the store and the flag: it has a value
// exactly while the keys are held. update calls this in every frame, and the second test lets only
// a change through; taking the keys twice would store the emptied lists over the real ones.
void ChartingState::holdVolumeKeys(bool typing) {
    if (!VzG::sound || typing == heldVolumeKeys.has_value()) return;
    auto& sound = *VzG::sound;
    if (typing) {
        // The order mute, down, up is the order in which the branch below gives the lists back by
        // index; change both together.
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

// Runs every frame, so a character picked in the Assets tab or a change of section shows without
// any call from there. With the box ticked, player1 is on the left and player2 on the right;
// otherwise, or before the box exists, they are the other way round. A name for which the icon has
// no animation leaves the head as it was.
void ChartingState::updateHeads() {
    if (!_song || !leftIcon || !rightIcon) return;
    const bool p1Left = check_mustHitSection && check_mustHitSection->checked;
    const std::string left = (p1Left ? _song->player1 : _song->player2).value_or("");
    const std::string right = (p1Left ? _song->player2 : _song->player1).value_or("");
    for (const auto& [icon, name] : {std::pair{leftIcon.get(), &left}, std::pair{rightIcon.get(), &right}})
        if (icon->animation && icon->animation->getByName(*name)) icon->animation->play(*name);
}

// The tabs

void ChartingState::addSongUI() {
    const auto songTab = make<VzUI>(vudizi::addons::ui::XmlAccess{}, UI_box.get());
    songTab->name = "Song";

    // Starts with the chart's title because update copies this text into _song->song whenever they
    // differ; an empty field would wipe the title in the first frame.
    typingShit = make<VzUIInputText>(10, 10, 70, _song->song.value_or(""), 8);

    const auto reset = make<VzUIButton>(10, 140, "Reset Chart",
                                        VzUIButton::Callback(this, &ChartingState::resetChart));

    const auto voices = make<VzUICheckBox>(10, 25, nullptr, nullptr, "Has voice track", 100);
    voices->set_checked(_song->needsVoices);
    // The box is captured by bare pointer because the callback belongs to the box: a Ref here
    // would have the box hold itself. The other callbacks on this tab follow the same rule.
    voices->callback = VzUICheckBox::Callback::lambda([this, box = voices.get()] {
        _song->needsVoices = box->checked;
        chartChanged();
        vudizi::trace("CHECKED!");
    });

    const auto mute = make<VzUICheckBox>(10, 200, nullptr, nullptr, "Mute Instrumental (in editor)", 100);
    mute->set_checked(false);
    // The music is looked up at the click, not captured, since reloading the audio may put another
    // sound in its place. Unticking sets the volume to 1, whatever it was before.
    mute->callback = VzUICheckBox::Callback::lambda([box = mute.get()] {
        if (VzSound* instrumental = editorMusic()) instrumental->set_volume(box->checked ? 0 : 1);
    });

    const auto save = make<VzUIButton>(110, 8, "Save", VzUIButton::Callback(this, &ChartingState::saveLevel));
    // Loads by the title in the chart at the time of the click, which update keeps equal to the
    // title field.
    const auto reloadSong = make<VzUIButton>(save->x + save->width + 10, save->y, "Reload Audio",
                                             VzUIButton::Callback::lambda([this] {
                                                 loadSong(_song->song.value_or(""));
                                             }));
    const auto reloadSongJson =
        make<VzUIButton>(reloadSong->x, save->y + 30, "Reload JSON",
                         VzUIButton::Callback::lambda([this] { loadJson(_song->song.value_or("")); }));
    const auto loadAutosaveBtn = make<VzUIButton>(reloadSongJson->x, reloadSongJson->y + 30, "load autosave",
                                                  VzUIButton::Callback(this, &ChartingState::loadAutosave));

    const auto stepperBPM = make<VzUINumericStepper>(10, 65, 0.1, 1, 1.0, 5000.0, 1);
    stepperBPM->set_value(Conductor::bpm);
    // The name is the key by which getEvent picks its branch. Renaming a stepper here without
    // changing getEvent would make its changes go unnoticed, with no error.
    stepperBPM->name = "song_bpm";

    const auto stepperSpeed = make<VzUINumericStepper>(10, 80, 0.1, 1, 0.1, 10, 1);
    stepperSpeed->set_value(_song->speed);
    stepperSpeed->name = "song_speed";

    const auto stepperVocalVol = make<VzUINumericStepper>(10, 95, 0.1, 1, 0.1, 10, 1);
    // Starts from the volume in force, or 1 when there are no vocals; the instrumental's stepper
    // below does the same.
    stepperVocalVol->set_value(vocals ? vocals->get_volume() : 1);
    stepperVocalVol->name = "song_vocalvol";

    const auto stepperSongVol = make<VzUINumericStepper>(10, 110, 0.1, 1, 0.1, 10, 1);
    stepperSongVol->set_value(editorMusic() ? editorMusic()->get_volume() : 1);
    stepperSongVol->name = "song_instvol";

    // getEvent has no branch for the three shift steppers, so changing them does nothing by
    // itself. Their numbers are read through the captured pointers when Shift is pressed, and that
    // is why two of them can share a name.
    const auto shiftSections = make<VzUINumericStepper>(10, 260, 1, 0, -1000, 1000, 0);
    shiftSections->name = "song_shiftnote";
    const auto shiftSteps = make<VzUINumericStepper>(10, 290, 1, 0, -1000, 1000, 0);
    shiftSteps->name = "song_shiftnotems";
    const auto shiftMs = make<VzUINumericStepper>(10, 320, 1, 0, -1000, 1000, 2);
    shiftMs->name = "song_shiftnotems";
    const auto shift = make<VzUIButton>(
        10, 335, "Shift",
        VzUIButton::Callback::lambda([this, sections = shiftSections.get(), steps = shiftSteps.get(),
                                      ms = shiftMs.get()] {
            shiftNotes(vudizi::num::truncInt(sections->value), vudizi::num::truncInt(steps->value),
                       vudizi::num::truncInt(ms->value));
        }));

    const auto hitsounds =
        make<VzUICheckBox>(10, stepperSongVol->y + 60, nullptr, nullptr, "Play hitsounds", 100);
    hitsounds->set_checked(false);
    hitsounds->callback = VzUICheckBox::Callback::lambda([this, box = hitsounds.get()] { playClaps = box->checked; });

    songTab->add(typingShit);
    songTab->add(reset);
    songTab->add(voices);
    songTab->add(mute);
    songTab->add(save);
    songTab->add(reloadSong);
    songTab->add(reloadSongJson);
    songTab->add(loadAutosaveBtn);
    songTab->add(stepperBPM);
    songTab->add(tabLabel(74, 65, "BPM"));
    songTab->add(stepperSpeed);
    songTab->add(tabLabel(74, 80, "Scroll Speed"));
    songTab->add(stepperVocalVol);
    songTab->add(tabLabel(74, 95, "Vocal Volume"));
    songTab->add(stepperSongVol);
    songTab->add(tabLabel(74, 110, "Instrumental Volume"));
    songTab->add(tabLabel(10, 245, "Shift Note FWD by (Section)"));
    songTab->add(shiftSections);
    songTab->add(tabLabel(10, 275, "Shift Note FWD by (Step)"));
    songTab->add(shiftSteps);
    songTab->add(tabLabel(10, 305, "Shift Note FWD by (ms)"));
    songTab->add(shiftMs);
    songTab->add(shift);
    songTab->add(hitsounds);

    // Each drop-down writes the line at the chosen index into the chart member.
    const auto choice = [this](std::string_view list, std::optional<std::string> Song::*member, double x,
                               double y) {
        // The menu's callback outlives this call, so it captures its own copy of the lines and of
        // the member pointer. The ids are indexes into that same copy, so an id and its line
        // cannot drift apart, even if the file is changed later.
        const std::vector<std::string> lines = listLines(list);
        const auto menu = make<VzUIDropDownMenu>(
            x, y, VzUIDropDownMenu::makeStrIdLabelArray(lines, true),
            [this, lines, member](const std::string& id) {
                const std::size_t index = indexOfId(id);
                // For an empty list indexOfId still gives 0, and this test is what keeps the
                // chart's value from being read out of nothing.
                if (index >= lines.size()) return;
                (*_song).*member = lines[index];
                chartChanged();
            });
        // A value that the list lacks is not selected, and it stays in the chart untouched until
        // the user picks another line.
        if (const std::optional<std::string>& value = (*_song).*member;
            value && std::find(lines.begin(), lines.end(), *value) != lines.end())
            menu->set_selectedLabel(value);
        return menu;
    };
    const auto assetsTab = make<VzUI>(vudizi::addons::ui::XmlAccess{}, UI_box.get());
    assetsTab->name = "Assets";
    // The rows go in from the lowest up: y 300, then 200, then 100. A list that opens downwards
    // from an upper row can cover the rows below it only if it is drawn after them, so keep this
    // order when adding rows.
    assetsTab->add(choice("noteStyleList", &Song::noteStyle, 10, 300));
    assetsTab->add(tabLabel(10, 280, "Note Skin", 64));
    assetsTab->add(choice("gfVersionList", &Song::gfVersion, 10, 200));
    assetsTab->add(tabLabel(10, 180, "Girlfriend", 64));
    assetsTab->add(choice("stageList", &Song::stage, 140, 200));
    assetsTab->add(tabLabel(140, 180, "Stage", 64));
    assetsTab->add(choice("characterList", &Song::player1, 10, 100));
    assetsTab->add(choice("characterList", &Song::player2, 140, 100));
    assetsTab->add(tabLabel(10, 80, "Player 1", 64));
    assetsTab->add(tabLabel(140, 80, "Player 2", 64));

    // The tabs ignore the camera's scrolling, which the last line of this method ties to the strum
    // line.
    UI_box->scrollFactor->set(0, 0);
    UI_box->addGroup(songTab);
    UI_box->addGroup(assetsTab);
    if (VzG::camera) VzG::camera->follow(strumLine);
}

void ChartingState::addSectionUI() {
    const auto tab = make<VzUI>(vudizi::addons::ui::XmlAccess{}, UI_box.get());
    tab->name = "Section";
    const Section* section = currentSection();

    // The range begins at 0, but getEvent raises a value of 4 or less to 4 before it reaches the
    // section.
    stepperLength = make<VzUINumericStepper>(10, 10, 4, 0, 0, 999, 0);
    stepperLength->set_value(section ? section->lengthInSteps : 0);
    stepperLength->name = "section_length";

    stepperSectionBPM = make<VzUINumericStepper>(10, 80, 1, Conductor::bpm, 0, 999, 0);
    stepperSectionBPM->set_value(Conductor::bpm);
    stepperSectionBPM->name = "section_bpm";

    // Has no name, so getEvent passes its changes by; the number is read only when "Copy last
    // section" is pressed.
    const auto stepperCopy = make<VzUINumericStepper>(110, 132, 1, 1, -999, 999, 0);

    // For check boxes getEvent compares the label's text, not the name. Rewording one of these
    // three labels means changing the same text in getEvent, or the box stops editing the section.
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
    const auto clear = make<VzUIButton>(10, 150, "Clear Section",
                                        VzUIButton::Callback(this, &ChartingState::clearSection));
    const auto swap = make<VzUIButton>(10, 170, "Swap Section",
                                       VzUIButton::Callback(this, &ChartingState::swapSection));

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
    // Sustains are in milliseconds. If a step lasts 125 ms, one click adds 62.5 ms, and a section
    // of 16 steps allows up to 125 * 16 * 4 = 8000 ms. Without a section the upper bound is 0. The
    // step and the bound are worked out here from the tempo and section at hand.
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
    // Only the notes go: the sections stay, with their lengths, tempos and flags. The selection is
    // dropped because it refers to an entry that no longer exists.
    for (const Ref<Section>& section : _song->notes)
        if (section) section->sectionNotes = {};
    chartChanged();
    curSelectedNote.reset();
    resetSection(true);
}

void ChartingState::swapSection() {
    if (Section* section = currentSection()) {
        // Each playable note moves to the same place in the other half: lane 1 becomes 5, and lane
        // 6 becomes (6 + 4) % 8 = 2, so a second swap restores the lanes. Times and sustains lose
        // their fractions on the way: 1234.56 becomes 1234. Entries that are not playable stay as
        // they are, and a section with no playable ones does not count as a change.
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
        // Only a selection in this section is dropped; one in another section still points at an
        // entry that was not replaced.
        if (curSelectedNote && curSelectedNote->section == static_cast<std::size_t>(curSection))
            curSelectedNote.reset();
    }
    updateGrid();
}

// Carries widget changes into the chart; updateSectionUI and updateNoteUI go the other way. Check
// boxes are told apart by label and steppers by name. A stepper's branch first corrects the
// widget's value and then reads it back for the chart. Other events and unknown names are ignored.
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
        // Reached only for the three section boxes. The boxes of the Song tab return above, since
        // their own callbacks do the work.
        chartChanged();
        return;
    }
    if (id != VzUINumericStepper::CHANGE_EVENT) return;
    const Ref<VzUINumericStepper> stepper = senderAs<VzUINumericStepper>(sender);
    if (!stepper || !stepper->name) return;
    const std::string& name = *stepper->name;
    if (name == "section_length") {
        // A length of 4 or less becomes 4, in the stepper as well as in the section. The grid is
        // then rebuilt to the new length.
        if (stepper->value <= 4) stepper->set_value(4);
        if (section) section->lengthInSteps = vudizi::num::truncInt(stepper->value);
        chartChanged();
        updateGrid();
    } else if (name == "song_speed") {
        if (stepper->value <= 0) stepper->set_value(0);
        _song->speed = stepper->value;
        chartChanged();
    } else if (name == "song_bpm") {
        // Sets tempBpm and the running clock but not the chart: update notices that _song->bpm
        // differs, copies the tempo over and marks the chart as changed.
        if (stepper->value <= 0) stepper->set_value(1);
        // A whole tempo below 1 would be 0, which runs no clock.
        tempBpm = std::max(1.0, std::trunc(stepper->value));
        Conductor::mapBPMChanges(*_song);
        Conductor::changeBPM(tempBpm);
    } else if (name == "note_susLength") {
        NoteEntry* entry = selectedEntry();
        // With no note selected the stepper changes nothing in the chart.
        if (!entry) return;
        if (stepper->value <= 0) stepper->set_value(0);
        entry->sustainLength = stepper->value;
        chartChanged();
        updateGrid();
    } else if (name == "section_bpm") {
        // The section gets a whole tempo of at least 1: 145.9 becomes 145, and 0.5 would be cut to
        // 0 and so becomes 1.
        if (stepper->value <= 0.1) stepper->set_value(0.1);
        // A whole tempo of 0 would give the song clock no step at all.
        if (section) section->bpm = std::max(1.0, std::trunc(stepper->value));
        chartChanged();
        updateGrid();
    } else if (name == "song_vocalvol") {
        // The volumes belong to the sounds being played, not to the chart, so neither volume
        // branch marks a change.
        if (stepper->value <= 0.1) stepper->set_value(0.1);
        if (vocals) vocals->set_volume(stepper->value);
    } else if (name == "song_instvol") {
        if (stepper->value <= 0.1) stepper->set_value(0.1);
        if (VzSound* instrumental = editorMusic()) instrumental->set_volume(stepper->value);
    }
}

void ChartingState::updateSectionUI() {
    const Section* section = currentSection();
    // stepperLength stands for all the section widgets: addSectionUI makes it first and calls this
    // method only after making the rest. Before then there is nothing to fill in.
    if (!section || !stepperLength) return;
    stepperLength->set_value(section->lengthInSteps);
    check_mustHitSection->set_checked(section->mustHitSection);
    check_altAnim->set_checked(section->altAnim);
    check_changeBPM->set_checked(section->changeBPM);
    stepperSectionBPM->set_value(section->bpm);
}

void ChartingState::updateNoteUI() {
    const NoteEntry* entry = selectedEntry();
    // With no selection the stepper keeps the number it last showed.
    if (!entry || !stepperSusLength) return;
    stepperSusLength->set_value(entry->sustainLength);
}

// The frame loop

std::vector<Ref<Note>> ChartingState::overlapping(const std::function<bool(Note&)>& test) const {
    // Returns a list of its own, holding a Ref to each note, so that the caller can delete notes
    // while walking it. Walking the group itself would break when a deletion rebuilds it.
    std::vector<Ref<Note>> found;
    for (const Ref<Note>& note : curRenderedNotes->members)
        if (note && note->exists && test(*note)) found.push_back(note);
    return found;
}

void ChartingState::update(double elapsed) {
    updateHeads();
    // The title field types what these keys type; they act only when it has no focus.
    const bool typing = typingShit && typingShit->hasFocus;
    holdVolumeKeys(typing);
    // The seconds run down only while the message is visible, because the subtraction stands
    // behind that test; a hidden message costs nothing.
    if (saveStatus && saveStatus->visible && (saveStatusSeconds -= elapsed) <= 0)
        saveStatus->set_visible(false);

    snapText->set_text("Snap: 1/" + vudizi::num::toText(snap) + " (" +
                       (doSnapShit ? "Control to disable" : "Snap Disabled, Control to renable") +
                       ")\nAdd Notes: 1-8 (or click)\n");

    curStep = recalculateSteps();

    if (editorKeyJust(VzKey::CONTROL)) doSnapShit = !doSnapShit;

    VzSound* instrumental = editorMusic();
    // The music is the clock: the position is read from it in every frame and is 0 without music.
    // The strum line and the notes placed by number keys both depend on it, so it must be read
    // before them.
    Conductor::songPosition = instrumental ? instrumental->get_time() : 0;
    // The field is compared each frame instead of reporting its edits; only a real difference
    // marks the chart as changed.
    if (typingShit && _song->song.value_or("") != typingShit->text) {
        _song->song = typingShit->text;
        chartChanged();
    }

    const int32_t numberKeys[8] = {VzKey::ONE,  VzKey::TWO, VzKey::THREE, VzKey::FOUR,
                                   VzKey::FIVE, VzKey::SIX, VzKey::SEVEN, VzKey::EIGHT};
    bool pressed[8];
    // The presses are collected once because two steps use them: the deletion first, then the
    // placing of new notes.
    for (int i = 0; i < 8; ++i) pressed[i] = !typing && editorKeyJust(numberKeys[i]);
    bool deleted = false;
    // A deletion rebuilds the group and destroys its sprites: the notes under the line are
    // found first, then deleted.
    for (const Ref<Note>& note : overlapping([this](Note& note) { return strumLine->overlaps(&note); })) {
        // The number keys work as toggles at the strum line. Key 3 is index 2: if a note of lane 2
        // lies under the line it is deleted, otherwise a new one is placed there at the song's
        // position. The test for lanes below 8 guards the array.
        const double lane = std::floor(std::abs(static_cast<double>(note->noteData)));
        if (lane < 8 && pressed[static_cast<int>(lane)]) {
            deleteNote(note);
            deleted = true;
            vudizi::trace("deelte note");
        }
    }
    // One deletion stops all placing in this frame; without that, the same press would put the
    // note straight back.
    if (!deleted) {
        for (int32_t p = 0; p < 8; ++p)
            if (pressed[p]) {
                // A note sprite only carries the entry; it would hold itself as its previous note.
                const Ref<Note> note = make<Note>(Conductor::songPosition, p);
                addNote(note);
                note->destroy();
            }
    }

    if (const Section* section = currentSection()) {
        // The section's length in milliseconds: 16 steps of 125 ms make 2000. With the song at
        // 9250 and the section starting at 8000, the line stands 1250 ms into the section, and
        // fmod brings a position past its end back to the top.
        const double span = Conductor::stepCrochet * section->lengthInSteps;
        strumLine->set_y(getYfromStrum(std::fmod(Conductor::songPosition - sectionStartTime(), span)));
    }

    if (playClaps && instrumental) {
        // Each note clicks once as the line crosses it, although they overlap for many frames:
        // claps remembers the sprites that have sounded. Pausing, the wheel and holding W or S
        // empty the list, so the notes can sound again.
        for (const Ref<Note>& note : std::vector<Ref<Note>>(curRenderedNotes->members)) {
            if (!note || !instrumental->get_playing()) continue;
            VzG::overlap(strumLine.get(), note.get(), [this, &note](VzBasic*, VzBasic*) {
                if (std::find(claps.begin(), claps.end(), note) != claps.end()) return;
                claps.push_back(note);
                if (VzG::sound) VzG::sound->play(Paths::sound("SNAP"));
            });
        }
    }

    // Playback moves on to the next section on a beat divisible by 4, counting 16 steps to a
    // section: section 2 is left at step 48. The sum is taken in 64 bits so that it cannot
    // overflow.
    if (curBeat % 4 == 0 && curStep >= 16 * (int64_t{curSection} + 1)) {
        vudizi::trace(vudizi::num::toText(curStep));
        const Section* section = currentSection();
        vudizi::trace(vudizi::num::toText(static_cast<double>(section ? section->lengthInSteps : 0) *
                                          (curSection + 1.0)));
        vudizi::trace("DUMBSHIT");
        // On the last section a new one is appended first, so the next index exists: with 4
        // sections, section 3 gives 3 + 1 >= 4.
        if (static_cast<std::size_t>(curSection) + 1 >= _song->notes.size()) addSection();
        changeSection(curSection + 1, false);
    }

    const bool shift = editorKeyHeld(VzKey::SHIFT);
    const bool control = editorKeyHeld(VzKey::CONTROL);
    if (VzG::mouse) {
        auto& mouse = *VzG::mouse;
        const Section* section = currentSection();
        // The area that takes clicks is as tall as the section, not the drawn background: 8 steps
        // give 320 pixels. Points exactly on the border count as outside.
        const double rows = section ? section->lengthInSteps : 16;
        const auto insideGrid = [&] {
            return mouse.x > gridBG->x && mouse.x < gridBG->x + gridBG->width && mouse.y > gridBG->y &&
                   mouse.y < gridBG->y + GRID_SIZE * rows;
        };
        if (mouse.get_justPressed()) {
            // A click on a note never places another: plain it deletes, with Control it selects.
            // Only a click on an empty part of the grid adds a note.
            if (mouse.overlaps(curRenderedNotes.get())) {
                for (const Ref<Note>& note : overlapping([&mouse](Note& note) { return mouse.overlaps(&note); })) {
                    if (control)
                        selectNote(note);
                    else
                        deleteNote(note);
                }
            } else if (insideGrid()) {
                addNote();
            }
        }
        if (insideGrid()) {
            // Rounds down to the cell's corner: x 130 gives floor(3.25) * 40 = 120. With Shift the
            // marker keeps its lane but follows the mouse freely up and down.
            dummyArrow->set_x(std::floor(mouse.x / static_cast<double>(GRID_SIZE)) * GRID_SIZE);
            dummyArrow->set_y(shift ? static_cast<double>(mouse.y)
                                    : std::floor(mouse.y / static_cast<double>(GRID_SIZE)) * GRID_SIZE);
        }
    }

    if (editorKeyJust(VzKey::ENTER)) {
        // Remembered for create, which opens the next visit on this section. Handing over _song
        // matters when the editor made the chart itself, as PlayState::SONG was empty then.
        lastSection = curSection;
        PlayState::SONG = _song;
        if (instrumental) instrumental->stop();
        if (vocals) vocals->stop();
        VzG::switchState(LoadingState::getNextState(make<PlayState>(), false));
    }

    // E lengthens and Q shortens the note's sustain by one step.
    if (!typing && editorKeyJust(VzKey::E)) changeNoteSustain(Conductor::stepCrochet);
    if (!typing && editorKeyJust(VzKey::Q)) changeNoteSustain(-Conductor::stepCrochet);

    if (editorKeyJust(VzKey::TAB) && UI_box) {
        if (shift) {
            const int32_t tab = UI_box->get_selected_tab() - 1;
            UI_box->set_selected_tab(tab < 0 ? 2 : tab);
        } else {
            const int32_t tab = UI_box->get_selected_tab() + 1;
            UI_box->set_selected_tab(tab >= 3 ? 0 : tab);
        }
    }

    if (!typing) {
        // Control+Z works on a single note, lastNote, as a toggle: shown in the grid it is
        // deleted, otherwise it is added again. The local Ref keeps the sprite alive through the
        // call, whatever happens to lastNote meanwhile.
        if (control && editorKeyJust(VzKey::Z) && lastNote) {
            const auto& shown = curRenderedNotes->members;
            const bool member = std::find(shown.begin(), shown.end(), lastNote) != shown.end();
            vudizi::trace(member ? "delete note" : "add note");
            const Ref<Note> note = lastNote;
            if (member)
                deleteNote(note);
            else
                addNote(note);
        }

        // Without this test, a letter pressed together with Control would also change the section.
        // Shift moves four sections at a time.
        if (!control) {
            const int32_t step = shift ? 4 : 1;
            if (editorKeyJust(VzKey::RIGHT) || editorKeyJust(VzKey::D)) changeSection(curSection + step);
            if (editorKeyJust(VzKey::LEFT) || editorKeyJust(VzKey::A)) changeSection(curSection - step);
        }

        instrumental = editorMusic();
        if (editorKeyJust(VzKey::SPACE) && instrumental) {
            if (instrumental->get_playing()) {
                instrumental->pause();
                if (vocals) vocals->pause();
                // Emptied on a pause, so notes under the line can click again when playback
                // resumes.
                claps.clear();
            } else {
                if (vocals) vocals->play();
                instrumental->play();
            }
        }

        if (editorKeyJust(VzKey::R)) resetSection(shift);

        // The wheel and W or S below can put the music before its start; the next pass through
        // here brings it back to 0.
        if (instrumental && (instrumental->get_time() < 0 || curStep < 0)) instrumental->set_time(0);

        const int32_t wheel = VzG::mouse ? VzG::mouse->wheel : 0;
        if (wheel != 0 && instrumental) {
            instrumental->pause();
            if (vocals) vocals->pause();
            claps.clear();
            // Snapped, the wheel counts from the start of the current step: at step 20 of 125 ms,
            // one notch up goes from 2500 to 2375, or to 2437.5 with snap 2. Unsnapped, it moves
            // 0.4 of a step, 50 ms, from the exact position. snap is a divisor and must not be 0.
            const double stepStart = curStep * Conductor::stepCrochet;
            const double unit = Conductor::stepCrochet / snap;
            vudizi::trace(vudizi::num::toText(unit));
            if (doSnapShit)
                instrumental->set_time(stepStart - wheel * unit);
            else
                instrumental->set_time(instrumental->get_time() - wheel * Conductor::stepCrochet * 0.4);
            vudizi::trace(vudizi::num::toText(stepStart) + " + " + vudizi::num::toText(unit) + " -> " +
                          vudizi::num::toText(instrumental->get_time()));
            // The vocals take the time read back from the instrumental, not the computed one, so
            // the two tracks stay together.
            if (vocals) vocals->set_time(instrumental->get_time());
        }

        const bool w = editorKeyHeld(VzKey::W), s = editorKeyHeld(VzKey::S);
        if (!shift) {
            if ((w || s) && instrumental) {
                instrumental->pause();
                if (vocals) vocals->pause();
                claps.clear();
                // Held keys wind through 700 ms of song for each second, about 11.7 ms in a frame
                // of 1/60 s, so the speed does not depend on the frame rate. If both are held, W
                // wins and the song goes back.
                const double d = 700 * VzG::elapsed;
                instrumental->set_time(instrumental->get_time() + (w ? -d : d));
                if (vocals) vocals->set_time(instrumental->get_time());
            }
        } else {
            // With Shift each press is one jump of two steps, 250 ms at 125 ms a step, and holding
            // the key does not repeat it.
            const bool wJust = editorKeyJust(VzKey::W), sJust = editorKeyJust(VzKey::S);
            if ((wJust || sJust) && instrumental) {
                instrumental->pause();
                if (vocals) vocals->pause();
                const double d = 2 * Conductor::stepCrochet;
                instrumental->set_time(instrumental->get_time() + (wJust ? -d : d));
                if (vocals) vocals->set_time(instrumental->get_time());
            }
        }
    }

    // Here the tempo set by the song_bpm stepper reaches the chart. The comparison keeps an
    // unchanged tempo from marking the chart in every frame.
    if (_song->bpm != tempBpm) {
        _song->bpm = tempBpm;
        chartChanged();
    }

    instrumental = editorMusic();
    // Milliseconds are shown as seconds with two decimals: 83456 becomes 83.46. Without music the
    // length reads 0.
    bpmTxt->set_text(vudizi::num::toText(VzMath::roundDecimal(Conductor::songPosition / 1000, 2)) + " / " +
                     vudizi::num::toText(VzMath::roundDecimal((instrumental ? instrumental->get_length() : 0) / 1000, 2)) +
                     "\nSection: " + vudizi::num::toText(curSection) + "\nCurStep: " + vudizi::num::toText(curStep));

    // The widgets run in here, so a tempo changed by its stepper is copied into the chart by the
    // comparison above in the next frame.
    MusicBeatState::update(elapsed);
    // After the widgets' update, whose events and callbacks edit the chart too.
    autosaveIfChanged();
}

void ChartingState::beatHit() {
    vudizi::trace("beat");
    MusicBeatState::beatHit();
    // The opponent goes back to "idle" on each beat unless an animation whose name starts with
    // "sing" is current, which is left to go on. With no current animation the name is empty and
    // idle plays. Both characters may be null.
    if (player2 && player2->animation) {
        const auto& current = player2->animation->get_curAnim();
        const std::string name = current ? current->name.value_or("") : "";
        if (!name.starts_with("sing")) player2->playAnim("idle");
    }
    if (player1) player1->dance();
}

} // namespace game
