/*
 * Builds a volume tray from bitmaps, drops it in on show and slides it out again over later
 * updates. show refills _timer and lights the bars; update first runs that timer down, then moves
 * the tray up, and finally hides it and saves the sound preferences. Calling show during the slide
 * starts the cycle again from the top position.
 */
#include "engine/system/ui/VzSoundTray.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/system/VzAssets.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <cmath>

namespace vudizi::system::ui {

namespace {
constexpr int32_t BAR_COUNT = 10;
constexpr double TRAY_HEIGHT = 30;
} // namespace

const ClassInfo& VzSoundTray::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzSoundTray>("vudizi.system.ui.VzSoundTray", nullptr).done();
    return info;
}

VzSoundTray::VzSoundTray() = default;
VzSoundTray::~VzSoundTray() = default;

void VzSoundTray::construct() {
    _defaultScale = 2.0;
    _width = 80;
    set_visible(false);
    set_scaleX(_defaultScale);
    set_scaleY(_defaultScale);

    auto background =
        make<platform::Bitmap>(make<platform::BitmapData>(_width, TRAY_HEIGHT, true, 0x7F000000));
    // Works before any child exists, because the centring uses _width and not the measured width.
    screenCenter();
    addChild(background);

    auto text = make<platform::TextField>();
    text->set_width(background->get_width());
    text->set_height(background->get_height());
    text->multiline = true;
    text->set_wordWrap(true);
    text->selectable = false;
    text->set_defaultTextFormat(make<platform::TextFormat>(
        VzAssets::FONT_DEFAULT, 10.0, 0xFFFFFFu, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, platform::TextFormatAlign::CENTER));
    addChild(text);
    text->set_text("VOLUME");
    text->set_y(16);

    _bars.clear();
    for (int32_t i = 0; i < BAR_COUNT; ++i) {
        auto bar = make<platform::Bitmap>(make<platform::BitmapData>(4, i + 1, false, 0xFFFFFFFF));
        bar->set_x(10 + 6 * i);
        // Bar i is i + 1 high and starts at 14 - i, so all bars stand on the same base line at 15.
        bar->set_y(14 - i);
        addChild(bar);
        _bars.push_back(bar);
    }

    set_y(-get_height());
    set_visible(false);
}

void VzSoundTray::update(double elapsedMS) {
    if (_timer > 0) {
        _timer -= elapsedMS / 1000.0;
        return;
    }
    if (get_y() > -get_height()) {
        // The speed is two game heights a second: at a height of 480, a 16 ms step moves the tray
        // 15.36 up.
        set_y(get_y() - elapsedMS / 1000.0 * VzG::height * 2);
        return;
    }
    set_visible(false);
    active = false;
    // Reached once the tray is fully above the edge; with active cleared, the save happens once
    // per showing.
    if (VzG::sound) VzG::sound->savePrefs();
}

void VzSoundTray::show(bool silent) {
    if (!silent && VzG::sound) {
        if (const Ref<platform::Sound> beep = VzAssets::librarySound("vudizi/sounds/beep.ogg")) {
            if (const Ref<VzSound> sound = VzG::sound->load(beep)) sound->play();
        }
    }
    _timer = 1;
    set_y(0);
    set_visible(true);
    active = true;
    const bool muted = VzG::sound && VzG::sound->muted;
    const double volume = VzG::sound ? VzG::sound->volume : 1.0;
    // Rounds to the nearest tenth: a volume of 0.46 lights five bars and 0.04 none.
    const int32_t lit = muted ? 0 : static_cast<int32_t>(std::floor(volume * 10 + 0.5));
    for (int32_t i = 0; i < static_cast<int32_t>(_bars.size()); ++i) _bars[i]->set_alpha(i < lit ? 1.0 : 0.5);
}

void VzSoundTray::screenCenter() {
    set_scaleX(_defaultScale);
    set_scaleY(_defaultScale);
    const platform::Stage* stage = VzG::get_stage();
    const double stageWidth = stage ? stage->get_stageWidth() : VzG::width;
    const double gameX = VzG::game ? VzG::game->get_x() : 0.0;
    // Takes off the game's own x: for a stage of 800, a tray 160 wide and a game at 50, x is 320 -
    // 50 = 270.
    set_x((stageWidth - _width * _defaultScale) * 0.5 - gameX);
}

} // namespace vudizi::system::ui
