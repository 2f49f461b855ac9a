/*
 * Runs a two-level options screen: a list of categories, then the rows of the chosen one. isCat
 * tells the levels apart and curSelected indexes whichever list is showing, so each change of
 * level rebuilds the rows and sets the index back to 0. Each update handles back, movement, value
 * or offset steps, the footer, reset and accept in that order, and then writes the save if a field
 * changed. The footer test and the write compare against the same snapshot of the save, which ties
 * their order together.
 */
#include "source/menus/OptionsMenu.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzEase.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/Numbers.h"
#include "source/menus/MainMenuState.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/HelperFunctions.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/SaveData.h"

#include <cmath>

namespace game {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::tweens::VzEase;
using vudizi::tweens::VzTween;
using vudizi::util::argb;

// A borrowed pointer to the live menu: create sets it and destroy clears it. Options use it to
// open screens on top of the menu.
OptionsMenu* OptionsMenu::instance = nullptr;
Ref<vudizi::text::VzText> OptionsMenu::versionShit;

const vudizi::ClassInfo& OptionsMenu::staticClass() {
    // The function-local static makes the class definition run once, on the first call; later
    // calls return the same record.
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<OptionsMenu>("OptionsMenu", &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<OptionsMenu>()); })
            .done();
    return info;
}

void OptionsMenu::staticInit() {
    instance = nullptr;
    versionShit = nullptr;
}

namespace {

constexpr const char* kDescriptionSeparator = " - Description - ";

// NaN never equals itself; a stored NaN would otherwise count as a change on every frame.
bool sameValue(const Dynamic& a, const Dynamic& b) {
    if (a == b) return true;
    return a.isFloat() && b.isFloat() && std::isnan(a.asFloat()) && std::isnan(b.asFloat());
}

// Compares position by position, so the same fields in another order count as a change. That costs
// one extra write and loses nothing.
bool sameFields(const std::vector<std::pair<std::string, Dynamic>>& a,
                const std::vector<std::pair<std::string, Dynamic>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || !sameValue(a[i].second, b[i].second)) return false;
    return true;
}

} // namespace

// Both footer parts start 40 below the screen's bottom edge and end 18 above it. With a height of
// 720 that is a move from 760 to 702.
void OptionsMenu::slideUp(const Ref<VzSprite>& sprite) {
    vudizi::tweens::TweenOptions options;
    options.ease = vudizi::tweens::EaseFunction(&VzEase::elasticInOut);
    VzTween::tween(sprite, vudizi::tweens::endValues({{"y", static_cast<double>(VzG::height) - 18}}), 2,
                   options);
}

// Builds the categories and their options once, before create shows them. Their order here is the
// order on screen, and accept uses the row index directly as the index into these lists.
void OptionsMenu::construct(const Ref<vudizi::addons::transition::TransitionData>& transIn_,
                            const Ref<vudizi::addons::transition::TransitionData>& transOut_) {
    MusicBeatState::construct(transIn_, transOut_);
    Controls* controls = PlayerSettings::player1Controls();
    options = {
        make<OptionCategory>(
            "Gameplay",
            std::vector<Ref<Option>>{
                make<DFJKOption>(Ref<Controls>(controls)),
                make<DownscrollOption>("Change the layout of the strumline."),
                make<GhostTapOption>(
                    "Ghost Tapping is when you tap a direction and it doesn't give you a miss."),
                make<Judgement>("Customize your Hit Timings (LEFT or RIGHT)"),
                make<FPSCapOption>("Cap your FPS"),
                make<ScrollSpeedOption>("Change your scroll speed (1 = Chart dependent)"),
                make<AccuracyDOption>(
                    "Change how accuracy is calculated. (Accurate = Simple, Complex = Milisecond Based)"),
                make<ResetButtonOption>("Toggle pressing R to gameover."),
                make<CustomizeGameplay>("Drag'n'Drop Gameplay Modules around to your preference"),
            }),
        make<OptionCategory>("Appearance",
                             std::vector<Ref<Option>>{
                                 make<DistractionsAndEffectsOption>(
                                     "Toggle stage distractions that can hinder your gameplay."),
                                 make<RainbowFPSOption>("Make the FPS Counter Rainbow"),
                                 make<AccuracyOption>("Display accuracy information."),
                                 make<NPSDisplayOption>("Shows your current Notes Per Second."),
                                 make<SongPositionOption>("Show the songs current position (as a bar)"),
                                 make<CpuStrums>("CPU's strumline lights up when a note hits it."),
                             }),
        make<OptionCategory>("Misc",
                             std::vector<Ref<Option>>{
                                 make<FPSOption>("Toggle the FPS Counter"),
                                 make<ReplayOption>("View replays"),
                                 make<FlashingLightsOption>(
                                     "Toggle flashing lights that can cause epileptic seizures and strain."),
                                 make<WatermarkOption>("Enable and disable all watermarks from the engine."),
                                 make<BotPlay>("Showcase your charts and mods with autoplay."),
                             }),
    };
}

std::string OptionsMenu::offsetLine() const {
    return "Offset (Left, Right, Shift for slow): " +
           vudizi::num::toText(HelperFunctions::truncateFloat(SaveData::field("offset").asFloat(), 2)) +
           kDescriptionSeparator + currentDescription;
}

// Call this only when the selected option accepts values: getValue throws in the base class. With
// nothing selected the value part is empty.
std::string OptionsMenu::valueLine() const {
    Option* option = selectedOption();
    return (option ? option->getValue() : std::string()) + kDescriptionSeparator + currentDescription;
}

// Returns a borrowed pointer that the category keeps alive, or null at the category level. The
// negative test matters as well as the upper one, since moving up in an empty list leaves
// curSelected at -1.
Option* OptionsMenu::selectedOption() const {
    if (!isCat || !currentSelectedCat) return nullptr;
    auto& list = currentSelectedCat->getOptions();
    if (curSelected < 0 || static_cast<std::size_t>(curSelected) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(curSelected)].get();
}

void OptionsMenu::showRows(const std::vector<std::string>& texts) {
    // The rows are destroyed while the group still lists them; after clear there would be nothing
    // left to walk. Null slots are skipped.
    for (const Ref<Alphabet>& row : grpControls->members)
        if (row) row->destroy();
    grpControls->clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Rows start 70 apart from 30 down: 30, 100, 170. Their targetY values assume that row 0
        // is selected, so callers set curSelected to 0 as well.
        auto row = make<Alphabet>(0, 70.0 * static_cast<double>(i) + 30, texts[i], true, false);
        row->isMenuItem = true;
        row->targetY = static_cast<double>(i);
        grpControls->add(row);
    }
}

void OptionsMenu::create() {
    instance = this;

    // The background is added first and the footer text last, after its dark backing, so that each
    // is drawn over what it has to cover.
    auto menuBG = make<VzSprite>(0, 0, Paths::image("menuDesat"));
    menuBG->set_color(argb(0xFFEA71FD));
    menuBG->setGraphicSize(static_cast<int32_t>(menuBG->width * 1.1));
    menuBG->updateHitbox();
    menuBG->screenCenter();
    menuBG->set_antialiasing(true);
    add(menuBG);

    grpControls = make<vudizi::group::VzTypedGroup<Alphabet>>();
    add(grpControls);
    std::vector<std::string> names;
    for (const Ref<OptionCategory>& category : options) names.push_back(category->getName());
    showRows(names);

    // Set before the footer is made, because offsetLine puts the description into its text.
    currentDescription = "none";

    versionShit = make<vudizi::text::VzText>(5, VzG::height + 40, 0, offsetLine(), 12);
    versionShit->scrollFactor->set(0, 0);
    versionShit->setFormat(std::string("VCR OSD Mono"), 16, argb(0xFFFFFFFF), vudizi::text::VzTextAlign::LEFT,
                           vudizi::text::VzTextBorderStyle::OUTLINE, argb(0xFF000000));

    blackBorder = make<VzSprite>(-30, VzG::height + 40);
    // The backing is sized from the text's measured width and height, so it has to be made after
    // the text has received its font and size.
    blackBorder->makeGraphic(vudizi::num::truncInt(versionShit->get_width() + 900),
                             vudizi::num::truncInt(versionShit->get_height() + 600), argb(0xFF000000));
    blackBorder->set_alpha(0.5);
    add(blackBorder);
    add(versionShit);

    slideUp(versionShit);
    slideUp(blackBorder);

    MusicBeatState::create();
}

// Moves the selection with wrap-around at both ends. In a list of 9 rows, up from 0 gives -1 and
// lands on 8, and down from 8 gives 9 and lands on 0.
void OptionsMenu::changeSelection(int32_t change) {
    VzG::sound->play(Paths::sound("scrollMenu"), 0.4);

    const int32_t count = grpControls ? grpControls->length : 0;
    curSelected = vudizi::num::wrapAdd(curSelected, change);
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    Option* option = selectedOption();
    currentDescription = option ? option->getDescription() : std::string("Please select a category");
    // Rows that accept values show their value; all others, and the category list, show the
    // offset.
    setFooter(option && option->getAccept() ? valueLine() : offsetLine());

    if (!grpControls) return;
    int32_t k = 0;
    for (const Ref<Alphabet>& row : grpControls->members) {
        if (!row) continue;
        // targetY is the row's distance from the selection: with row 2 selected the rows get -2,
        // -1, 0, 1 and so on. The selected row is the one at 0 and is the only one drawn at full
        // opacity.
        row->targetY = k - curSelected;
        row->set_alpha(row->targetY == 0 ? 1 : 0.6);
        ++k;
    }
}

void OptionsMenu::setFooter(const std::string& line) {
    // Unchanged text is not set again, which spares the text object needless work on frames where
    // the footer is merely checked.
    if (versionShit && versionShit->text != line) versionShit->set_text(line);
}

// Without slow, a held arrow moves the offset by 0.1 on every update; with slow, each press moves
// it by 0.1 once. Right wins when both arrows are down.
void OptionsMenu::stepOffset(bool slow) {
    const auto& keys = VzG::keys;
    const auto& held = keys->pressed;
    const auto& just = keys->justPressed;
    double step = 0;
    if (slow) {
        if (just->get_RIGHT())
            step = 0.1;
        else if (just->get_LEFT())
            step = -0.1;
    } else if (held->get_RIGHT()) {
        step = 0.1;
    } else if (held->get_LEFT()) {
        step = -0.1;
    }
    // Leaves before touching the record when no arrow applies, so an idle frame does not write the
    // field.
    if (step == 0 || !VzG::save) return;
    if (vudizi::DynamicRecord* data = VzG::save->data.getRecord())
        data->set("offset", SaveData::field("offset").asFloat() + step);
}

void OptionsMenu::update(double elapsed) {
    MusicBeatState::update(elapsed);

    Controls* controls = PlayerSettings::player1Controls();
    if (acceptInput && controls && VzG::keys) {
        // Back leaves the screen from the category list, but inside a category it only returns to
        // that list. The rest of the frame still runs in both cases.
        if (controls->get_BACK()) {
            if (!isCat) {
                VzG::switchState(make<MainMenuState>());
            } else {
                isCat = false;
                std::vector<std::string> names;
                for (const Ref<OptionCategory>& category : options) names.push_back(category->getName());
                showRows(names);
                curSelected = 0;
            }
        }

        if (controls->get_UP_P()) changeSelection(-1);
        if (controls->get_DOWN_P()) changeSelection(1);

        const bool shift = VzG::keys->pressed->get_SHIFT();
        // Looked up after back and movement have been handled, so that the arrow keys act on the
        // row that is selected now.
        Option* option = selectedOption();
        if (option && option->getAccept()) {
            // Value options take the reverse rule: one step per press, held with Shift.
            const auto& keys = shift ? VzG::keys->pressed : VzG::keys->justPressed;
            if (keys->get_RIGHT()) option->right();
            if (keys->get_LEFT()) option->left();
        } else {
            stepOffset(shift);
        }
        // The footer follows the settings on every frame. Its text only changes with them (or
        // with a new list), so it is built only then: steady frames build no text.
        if (isCat && (_footerStale || saveChanged())) {
            // Reached only inside a category. In the category list the footer changes through
            // changeSelection alone.
            setFooter(option && option->getAccept() ? valueLine() : offsetLine());
            _footerStale = false;
        }

        // These write after the footer was built; the next frame builds it again.
        if (controls->get_RESET()) {
            if (VzG::save)
                if (vudizi::DynamicRecord* data = VzG::save->data.getRecord())
                    data->set("offset", int32_t(0));
            // The flush at the end of this frame takes the new offset into the snapshot, so
            // saveChanged would no longer report it on the next frame. The flag carries the change
            // over.
            _footerStale = true;
        }
        if (controls->get_ACCEPT()) {
            accept();
            _footerStale = true;
        }
    }

    // Must stay after the footer check: flushing first would make the save equal to its snapshot
    // and hide the change from the footer. It is outside the input test, so changes are also
    // written while input is off.
    flushWhenChanged();
}

// In the category list this opens the selected category. Inside one it presses the selected
// option, and only a true result replaces its row.
void OptionsMenu::accept() {
    if (!isCat) {
        if (curSelected < 0 || static_cast<std::size_t>(curSelected) >= options.size()) return;
        currentSelectedCat = options[static_cast<std::size_t>(curSelected)];
        isCat = true;
        std::vector<std::string> texts;
        for (const Ref<Option>& option : currentSelectedCat->getOptions())
            texts.push_back(option->getDisplay());
        showRows(texts);
        curSelected = 0;
        return;
    }
    Option* option = selectedOption();
    if (!option || !option->press()) return;
    // The old row's slot stays empty, so the new row fills it and keeps its place in the list.
    const auto slot = static_cast<std::size_t>(curSelected);
    if (slot < grpControls->members.size() && grpControls->members[slot]) {
        // This reference keeps the row alive after the group has let go of it, so that destroy
        // still has a valid object.
        const Ref<Alphabet> old = grpControls->members[slot];
        grpControls->remove(old);
        old->destroy();
    }
    auto row = make<Alphabet>(0, 70.0 * curSelected + 30, option->getDisplay(), true, false);
    row->isMenuItem = true;
    grpControls->add(row);
}

// An empty list stands in when there is no save slot or its data is not a record, so that
// comparisons need no special case.
const std::vector<std::pair<std::string, Dynamic>>& OptionsMenu::saveFields() {
    static const std::vector<std::pair<std::string, Dynamic>> none;
    const vudizi::DynamicRecord* data = VzG::save ? VzG::save->data.getRecord() : nullptr;
    return data ? data->entries() : none;
}

bool OptionsMenu::saveChanged() const { return !_flushedOnce || !sameFields(saveFields(), _flushedFields); }

// Writing the slot on every frame rewrites the file 120 times a second; a frame writes it only
// when a field differs from what was written last. The first frame writes it too, and leaving.
void OptionsMenu::flushWhenChanged() {
    if (!VzG::save || !saveChanged()) return;
    VzG::save->flush();
    _flushedOnce = true;
    // The snapshot is taken right after the write, so later frames compare with what was last
    // flushed.
    _flushedFields = saveFields();
}

void OptionsMenu::destroy() {
    // The flag limits the leaving write to the first call if destroy runs more than once.
    if (!_left) {
        _left = true;
        if (VzG::save) VzG::save->flush();
    }
    // If another menu has already taken over the statics in its create, they belong to that one
    // and must not be cleared here.
    if (instance == this) {
        instance = nullptr;
        versionShit = nullptr;
    }
    MusicBeatState::destroy();
    grpControls = nullptr;
    blackBorder = nullptr;
    currentSelectedCat = nullptr;
    _flushedFields.clear();
}

} // namespace game
