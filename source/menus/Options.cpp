/*
 * Implements the rows of the options menu and the settings behind them. Most rows read and write
 * the save slot by field name through the helpers at the top, while the watermark row and the hit
 * window keep their live value in a static and copy it to the save. A toggle's press changes the
 * setting, rebuilds display from it and returns true, which makes the menu replace the row. Value
 * rows change in left and right instead and show their state through getValue. Nothing here writes
 * the save to disk.
 */
#include "source/menus/Options.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/Dynamic.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "source/menus/GameplayCustomizeState.h"
#include "source/menus/KeyBindMenu.h"
#include "source/menus/LoadReplayState.h"
#include "source/menus/LoadingState.h"
#include "source/menus/OptionsMenu.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/HelperFunctions.h"
#include "source/rhythm/Highscore.h"
#include "source/rhythm/Main.h"
#include "source/rhythm/Song.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace game {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

namespace {

// Without a save slot a shared empty value answers, so the rows can read a setting without testing
// for the slot. It is static because the function returns a reference.
const Dynamic& field(std::string_view name) {
    static const Dynamic none;
    return VzG::save ? VzG::save->data[name] : none;
}

// The value is dropped silently when there is no save slot or its data is not a record. Only the
// data in memory changes here.
void setField(std::string_view name, Dynamic value) {
    if (!VzG::save) return;
    if (vudizi::DynamicRecord* data = VzG::save->data.getRecord()) data->set(name, std::move(value));
}

// A missing or non-boolean field reads as false, so the first flip stores true.
bool flip(std::string_view name) {
    const bool value = !field(name).asBool();
    setField(name, value);
    return value;
}

std::string onOff(std::string_view prefix, bool on) { return std::string(prefix) + (on ? "on" : "off"); }

// Whole numbers stay integers in the save, as the defaults store them.
Dynamic number(double value) {
    // 120.0 is stored as the integer 120, while 120.5 stays a double. The range test comes before
    // the cast because converting a double outside int32_t is undefined; infinity passes the floor
    // test and is stopped by the range. NaN fails the first comparison and stays a double.
    if (value == std::floor(value) && value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max())
        return Dynamic(static_cast<int32_t>(value));
    return Dynamic(value);
}

std::string rounded(double value) { return vudizi::num::toText(HelperFunctions::truncateFloat(value, 0)); }

} // namespace

// These throw instead of returning a default, so a row that lacks an override shows up at its
// first use. For updateDisplay that is already during construct.
std::string Option::getValue() { throw vudizi::Error("stub!"); }
bool Option::press() { throw vudizi::Error("stub!"); }
std::string Option::updateDisplay() { throw vudizi::Error("stub!"); }
bool Option::left() { throw vudizi::Error("stub!"); }
bool Option::right() { throw vudizi::Error("stub!"); }

// Subclasses call this first and set their own fields afterwards. It clears description and
// acceptValues, so the reverse order would wipe what the subclass had set.
void Option::construct() {
    acceptValues = false;
    description.clear();
    // This runs before the subclass has stored its arguments, so an updateDisplay override may
    // rely only on the save, on statics or on constants.
    display = updateDisplay();
}

void OptionCategory::construct(std::string name, std::vector<Ref<Option>> options) {
    _name = std::move(name);
    _options = std::move(options);
}

void OptionCategory::addOption(const Ref<Option>& option) { _options.push_back(option); }

// Removes the first entry equal to the option; an option that is not in the list leaves it
// unchanged.
void OptionCategory::removeOption(const Ref<Option>& option) {
    const auto found = std::find(_options.begin(), _options.end(), option);
    if (found != _options.end()) _options.erase(found);
}

// Takes no help text, so description stays empty as the base left it.
void DFJKOption::construct(const Ref<Controls>& controls_) {
    Option::construct();
    controls = controls_;
}

// The key binding screen opens as a substate on top of the live menu, which is reached through its
// static instance. With no menu alive, Enter does nothing.
bool DFJKOption::press() {
    if (OptionsMenu::instance) OptionsMenu::instance->openSubState(make<KeyBindMenu>());
    return false;
}

std::string DFJKOption::updateDisplay() { return "Key Bindings"; }

void CustomizeGameplay::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool CustomizeGameplay::press() {
    vudizi::trace("switch");
    VzG::switchState(make<GameplayCustomizeState>());
    return false;
}

std::string CustomizeGameplay::updateDisplay() { return "Customize Gameplay"; }

void ReplayOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool ReplayOption::press() {
    vudizi::trace("switch");
    VzG::switchState(make<LoadReplayState>());
    return false;
}

std::string ReplayOption::updateDisplay() { return "Load replays"; }

void OffsetMenu::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool OffsetMenu::press() {
    vudizi::trace("switch");
    // The song and the play mode travel in PlayState's statics, not in arguments, so all of them
    // are set before the state is made and switched to.
    PlayState::SONG = Song::loadFromJson(Highscore::formatSong("Tutorial", 1), std::string_view("Tutorial"));
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = 0;
    PlayState::storyWeek = 0;
    PlayState::offsetTesting = true;
    vudizi::trace("CUR WEEK" + vudizi::num::toText(PlayState::storyWeek));
    VzG::switchState(LoadingState::getNextState(make<PlayState>(), false));
    return false;
}

std::string OffsetMenu::updateDisplay() { return "Time your offset"; }

void AccuracyOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

// The flip comes before updateDisplay because the text is read back from the save; in the other
// order the row would show the old setting. The other toggles follow the same order.
bool AccuracyOption::press() {
    flip("accuracyDisplay");
    display = updateDisplay();
    return true;
}

std::string AccuracyOption::updateDisplay() { return onOff("Accuracy ", field("accuracyDisplay").asBool()); }

void FPSOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool FPSOption::press() {
    // The counter gets the very value that flip stored, so the display on screen and the save
    // agree.
    Main::get().toggleFPS(flip("fps"));
    display = updateDisplay();
    return true;
}

std::string FPSOption::updateDisplay() { return onOff("FPS Counter ", field("fps").asBool()); }

void GhostTapOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool GhostTapOption::press() {
    flip("ghost");
    display = updateDisplay();
    return true;
}

std::string GhostTapOption::updateDisplay() {
    return field("ghost").asBool() ? "Ghost Tapping" : "No Ghost Tapping";
}

void CpuStrums::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool CpuStrums::press() {
    flip("cpuStrums");
    display = updateDisplay();
    return true;
}

std::string CpuStrums::updateDisplay() {
    return field("cpuStrums").asBool() ? "Light CPU Strums" : "CPU Strums stay static";
}

void DistractionsAndEffectsOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool DistractionsAndEffectsOption::press() {
    flip("distractions");
    display = updateDisplay();
    return true;
}

std::string DistractionsAndEffectsOption::updateDisplay() {
    return onOff("Distractions ", field("distractions").asBool());
}

void DownscrollOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool DownscrollOption::press() {
    flip("downscroll");
    display = updateDisplay();
    return true;
}

std::string DownscrollOption::updateDisplay() {
    return field("downscroll").asBool() ? "Downscroll" : "Upscroll";
}

void FlashingLightsOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool FlashingLightsOption::press() {
    flip("flashing");
    display = updateDisplay();
    return true;
}

std::string FlashingLightsOption::updateDisplay() {
    return onOff("Flashing Lights ", field("flashing").asBool());
}

void SongPositionOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool SongPositionOption::press() {
    flip("songPosition");
    display = updateDisplay();
    return true;
}

std::string SongPositionOption::updateDisplay() {
    return onOff("Song Position ", field("songPosition").asBool());
}

void NPSDisplayOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool NPSDisplayOption::press() {
    flip("npsDisplay");
    display = updateDisplay();
    return true;
}

std::string NPSDisplayOption::updateDisplay() { return onOff("NPS Display ", field("npsDisplay").asBool()); }

void ResetButtonOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool ResetButtonOption::press() {
    flip("resetButton");
    display = updateDisplay();
    return true;
}

std::string ResetButtonOption::updateDisplay() {
    return onOff("Reset Button ", field("resetButton").asBool());
}

void RainbowFPSOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool RainbowFPSOption::press() {
    flip("fpsRain");
    // The counter's colour is set to the same fixed value whichever way the setting went.
    Main::get().changeFPSColor(0xFFFFFFFFu);
    display = updateDisplay();
    return true;
}

std::string RainbowFPSOption::updateDisplay() { return onOff("FPS Rainbow ", field("fpsRain").asBool()); }

void BotPlay::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool BotPlay::press() {
    const bool on = flip("botplay");
    vudizi::trace(std::string("BotPlay : ") + (on ? "true" : "false"));
    display = updateDisplay();
    return true;
}

std::string BotPlay::updateDisplay() { return onOff("BotPlay ", field("botplay").asBool()); }

void WatermarkOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool WatermarkOption::press() {
    // The static flag is the source here and the save only receives a copy, so the row still
    // toggles when there is no save slot.
    Main::watermarks = !Main::watermarks;
    setField("watermark", Main::watermarks);
    display = updateDisplay();
    return true;
}

std::string WatermarkOption::updateDisplay() { return onOff("Watermarks ", Main::watermarks); }

void AccuracyDOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
}

bool AccuracyDOption::press() {
    // Only a stored 1 turns into 0; everything else turns into 1. Repeated presses therefore
    // alternate 1, 0, 1.
    setField("accuracyMod", field("accuracyMod") == Dynamic(int32_t(1)) ? int32_t(0) : int32_t(1));
    display = updateDisplay();
    return true;
}

std::string AccuracyDOption::updateDisplay() {
    return std::string("Accuracy Mode: ") +
           (field("accuracyMod") == Dynamic(int32_t(0)) ? "Accurate" : "Complex");
}

void ScrollSpeedOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
    // Set after the base construct, which resets it to false. The menu calls getValue, left and
    // right only on rows where this is true.
    acceptValues = true;
}

std::string ScrollSpeedOption::getValue() {
    return "Current Scroll Speed: " +
           vudizi::num::toText(HelperFunctions::truncateFloat(field("scrollSpeed").asFloat(), 1));
}

// Enter has no effect on this row, and false keeps the menu from rebuilding it.
bool ScrollSpeedOption::press() { return false; }

std::string ScrollSpeedOption::updateDisplay() { return "Scroll Speed"; }

// The raw sum is stored (1.2000000000000002 and the like); only the footer rounds.
bool ScrollSpeedOption::left() {
    // The clamp holds the result within 1 to 4: from 1.0 the step gives 0.9, which is stored as
    // 1.0 again. A stored value outside the range is pulled back by the first press.
    const double speed = field("scrollSpeed").asFloat() - 0.1;
    setField("scrollSpeed", std::clamp(speed, 1.0, 4.0));
    return true;
}

bool ScrollSpeedOption::right() {
    const double speed = field("scrollSpeed").asFloat() + 0.1;
    setField("scrollSpeed", std::clamp(speed, 1.0, 4.0));
    return true;
}

std::function<int32_t()> FPSCapOption::refreshRateSource;

void FPSCapOption::staticInit() { refreshRateSource = nullptr; }

// A source that is set replaces the window query entirely. If it returns 0, the window is not
// asked and the result is 60.
int32_t FPSCapOption::refreshRate() {
    int32_t rate = 0;
    if (refreshRateSource) {
        rate = refreshRateSource();
    } else if (platform::Application* application = platform::Application::get_current()) {
        if (application->get_window()) rate = application->get_window()->get_displayMode().refreshRate;
    }
    return rate > 0 ? rate : 60;
}

void FPSCapOption::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
    acceptValues = true;
}

std::string FPSCapOption::getValue() {
    const Dynamic& cap = field("fpsCap");
    // The unit appears only when the cap equals the display's rate: on a 144 Hz display a cap of
    // 144 reads "144Hz (Refresh Rate)", and 140 reads "140". The isNumber test keeps a missing or
    // non-numeric setting out of the comparison.
    return "Current FPS Cap: " + cap.toString() +
           (cap.isNumber() && cap.asFloat() == refreshRate() ? "Hz (Refresh Rate)" : "");
}

bool FPSCapOption::press() { return false; }

std::string FPSCapOption::updateDisplay() { return "FPS Cap"; }

// Inside 60 to 290 a press takes off 10, so 60 becomes 50. From below 60 the next press jumps to
// the display's refresh rate, which lets the player reach a rate such as 144 that is no multiple
// of ten. Values above 290 come down to 290 first.
bool FPSCapOption::left() {
    double cap = field("fpsCap").asFloat();
    if (cap > 290)
        cap = 290;
    else if (cap < 60)
        cap = refreshRate();
    else
        cap -= 10;
    // The save keeps the setting for later and setFPSCap applies it to the running program; both
    // get the same number.
    setField("fpsCap", number(cap));
    Main::get().setFPSCap(cap);
    return true;
}

// Steps up by 10 until the cap is at 290 or more, where it settles on 290. Starting from 144 the
// steps run through 284 and 294 and then back to 290.
bool FPSCapOption::right() {
    double cap = field("fpsCap").asFloat();
    if (cap >= 290) {
        cap = 290;
        Main::get().setFPSCap(290);
    } else {
        cap += 10;
    }
    setField("fpsCap", number(cap));
    Main::get().setFPSCap(cap);
    return true;
}

void Judgement::construct(std::string description_) {
    Option::construct();
    description = std::move(description_);
    acceptValues = true;
}

// The four judgement windows are base widths in milliseconds multiplied by the song clock's time
// scale: at scale 1 they read 45, 90, 135 and 155, at scale 2 they read 90, 180, 270 and 310. The
// total is read from the clock itself and not summed from them.
std::string Judgement::getValue() {
    const double scale = Conductor::timeScale;
    return "Safe Frames: " + vudizi::num::toText(Conductor::safeFrames) + " - SIK: " + rounded(45 * scale) +
           "ms GD: " + rounded(90 * scale) + "ms BD: " + rounded(135 * scale) +
           "ms SHT: " + rounded(155 * scale) + "ms TOTAL: " + rounded(Conductor::safeZoneOffset) + "ms";
}

// Enter changes no setting here; returning true makes the menu replace the row with one of the
// same text.
bool Judgement::press() { return true; }

std::string Judgement::updateDisplay() { return "Safe Frames"; }

// The bounds also hold for a window stored outside them by an edited save.
bool Judgement::left() {
    // Only the bound in the direction of travel is tested. A stored 30 can still be lowered to 29,
    // while right refuses to raise it.
    if (Conductor::safeFrames <= 1) return false;
    Conductor::safeFrames -= 1;
    setField("frames", Conductor::safeFrames);
    // Runs after safeFrames has its new value, so that the timings are worked out from the new
    // window and not from the previous one.
    Conductor::recalculateTimings();
    return true;
}

bool Judgement::right() {
    if (Conductor::safeFrames >= 20) return false;
    Conductor::safeFrames += 1;
    setField("frames", Conductor::safeFrames);
    Conductor::recalculateTimings();
    return true;
}

} // namespace game
