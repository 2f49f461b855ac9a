/*
 * Plays a short timed sequence at start-up and then hands control to another state. create() saves
 * three engine-wide settings, overrides them and starts one timer per logo part; each timer runs
 * timerCallback(), which goes by _curPart to pick the drawing function and the colour. The fifth
 * call starts two fades, and the end of the sprite's fade runs onComplete(), which puts the
 * settings back, clears the stage and switches state. The sprite and the text are children of the
 * stage and not members of the state, so they are placed and removed by hand.
 */
#include "engine/game/VzSplash.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzTimer.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/VzAssets.h"
#include "engine/system/VzSound.h"
#include "engine/system/VzVersion.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzEase.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/NumTween.h"
#include "platform/display/Stage.h"
#include "platform/display/TextFormat.h"

#include <initializer_list>
#include <utility>

namespace vudizi::system {

namespace {

using Shape = std::initializer_list<std::pair<double, double>>;

// The list must hold at least one point, since the first is read before the loop. The shapes below
// repeat their first point at the end to close the outline.
void fill(platform::Graphics& gfx, uint32_t color, Shape points) {
    gfx.beginFill(color, 1);
    auto it = points.begin();
    gfx.moveTo(it->first, it->second);
    for (++it; it != points.end(); ++it) gfx.lineTo(it->first, it->second);
    gfx.endFill();
}

} // namespace

const ClassInfo& VzSplash::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzSplash>("vudizi.system.VzSplash", &VzState::staticClass()).done();
    return info;
}

void VzSplash::construct() {
    VzState::construct();
    _curPart = 0;
}

void VzSplash::create() {
    // With no camera front end black stands in for the saved colour.
    _cachedBgColor = VzG::cameras ? VzG::cameras->get_bgColor() : util::VzColor::BLACK;
    if (VzG::cameras) VzG::cameras->set_bgColor(util::VzColor::BLACK);
    // Both flags are global, so they are read before being cleared; onComplete() writes them back.
    _cachedTimestep = VzG::fixedTimestep;
    VzG::fixedTimestep = false;
    _cachedAutoPause = VzG::autoPause;
    VzG::autoPause = false;
    if (VzG::keys) VzG::keys->enabled = false;

    // The three lists run in parallel: entry i has the delay, the text colour and the drawing
    // function of part i. Keep them equally long and the times ascending, since timerCallback()
    // counts its calls and does not ask which timer fired.
    _times = {0.041, 0.184, 0.334, 0.495, 0.636};
    _colors = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    _functions = {&VzSplash::drawGreen, &VzSplash::drawYellow, &VzSplash::drawRed, &VzSplash::drawBlue,
                  &VzSplash::drawLightBlue};
    for (const double time : _times)
        make<util::VzTimer>()->start(
            time, [this](util::VzTimer& t) { timerCallback(t); }, 1);

    platform::Stage* stage = VzG::get_stage();
    const int32_t width = stage ? stage->get_stageWidth() : VzG::width;
    const int32_t height = stage ? stage->get_stageHeight() : VzG::height;
    _sprite = make<platform::Sprite>();
    if (stage) stage->addChild(_sprite);
    _gfx = _sprite->graphics;

    _text = make<platform::TextField>();
    _text->selectable = false;
    _text->embedFonts = true;
    _text->set_defaultTextFormat(make<platform::TextFormat>(
        VzAssets::FONT_DEFAULT, 16.0, 0xFFFFFFu, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, platform::TextFormatAlign::CENTER));
    _text->set_text(VzVersion::ENGINE_NAME);
    if (stage) stage->addChild(_text);

    // Called only now, because onResize() returns early while the sprite or the text is missing.
    onResize(width, height);

    // muted drops the jingle alone. A sound that is not found or not loaded also leaves the splash
    // running, just silent.
    if (!muted && VzG::sound) {
        if (const Ref<platform::Sound> jingle = VzAssets::librarySound("vudizi/sounds/vudizi.ogg")) {
            if (const Ref<VzSound> sound = VzG::sound->load(jingle)) sound->play();
        }
    }
}

// The sprite's origin goes to the middle, raised by 20 scaled pixels, and the text 80 scaled
// pixels below it. On an 800 by 600 stage at scale 2 the sprite is at x 400, y 300 - 40 = 260, and
// the text at y 260 + 160 = 420.
void VzSplash::onResize(int32_t width, int32_t height) {
    VzState::onResize(width, height);
    if (!_sprite || !_text) return;
    const double scaleX = VzG::game ? VzG::game->get_scaleX() : 1.0;
    const double scaleY = VzG::game ? VzG::game->get_scaleY() : 1.0;
    _sprite->set_x(width / 2.0);
    _sprite->set_y(height / 2.0 - 20 * scaleY);
    // Divided by the scale, so that the scaled field spans the whole stage: 800 / 2 = 400, shown
    // at scale 2 as 800.
    _text->set_width(width / scaleX);
    _text->set_x(0);
    _text->set_y(_sprite->get_y() + 80 * scaleY);
    _text->set_scaleX(scaleX);
    _sprite->set_scaleX(scaleX);
    _text->set_scaleY(scaleY);
    _sprite->set_scaleY(scaleY);
}

// The test also covers a timer that fires after destroy(), which has nulled _text and emptied
// _functions.
void VzSplash::timerCallback(util::VzTimer&) {
    if (!_text || _curPart >= static_cast<int32_t>(_functions.size())) return;
    (this->*_functions[_curPart])();
    auto format = _text->get_defaultTextFormat();
    format->color = _colors[_curPart];
    _text->set_defaultTextFormat(format);
    // A default format applies to text set after it, so the same words are set again to take the
    // new colour.
    _text->set_text(VzVersion::ENGINE_NAME);
    _curPart++;
    if (_curPart != 5) return;
    platform::Sprite* sprite = _sprite.get();
    platform::TextField* text = _text.get();
    tweens::TweenOptions spriteOptions;
    spriteOptions.ease = tweens::EaseFunction(&tweens::VzEase::quadOut);
    // Only this fade carries the callback, so onComplete() runs once although two fades of equal
    // length are running.
    spriteOptions.onComplete = tweens::TweenCallback(this, &VzSplash::onComplete);
    tweens::VzTween::num(1, 0, 3.0, spriteOptions,
                         Delegate<void(double)>::lambda([sprite](double a) { sprite->set_alpha(a); }));
    tweens::TweenOptions textOptions;
    textOptions.ease = tweens::EaseFunction(&tweens::VzEase::quadOut);
    tweens::VzTween::num(1, 0, 3.0, textOptions,
                         Delegate<void(double)>::lambda([text](double a) { text->set_alpha(a); }));
}

// The settings are restored before the switch, so the next state does not start with the splash's
// values.
void VzSplash::onComplete(tweens::VzTween&) {
    if (VzG::cameras) VzG::cameras->set_bgColor(_cachedBgColor);
    VzG::fixedTimestep = _cachedTimestep;
    VzG::autoPause = _cachedAutoPause;
    if (VzG::keys) VzG::keys->enabled = true;
    if (platform::Stage* stage = VzG::get_stage()) {
        if (_sprite && _sprite->get_parent()) stage->removeChild(_sprite);
        if (_text && _text->get_parent()) stage->removeChild(_text);
    }
    // Without a nextState the splash ends and no switch is made.
    if (nextState) VzG::switchState(refCast<VzState>(nextState->create()));
    if (VzG::game) VzG::game->_gameJustStarted = true;
}

void VzSplash::destroy() {
    _sprite = nullptr;
    _gfx = nullptr;
    _text = nullptr;
    _times.clear();
    _colors.clear();
    _functions.clear();
    VzState::destroy();
}

// The centre piece, in coordinates around the sprite's origin. The four corner pieces share its
// slanted edges, so a point moved here must move there too: the yellow one, for example, runs
// along the edge from (0, -37) to (-37, 0).
void VzSplash::drawGreen() {
    fill(*_gfx, 0x00B922,
         {{0, -37}, {1, -37}, {37, 0}, {37, 1}, {1, 37}, {0, 37}, {-37, 1}, {-37, 0}, {0, -37}});
}
void VzSplash::drawYellow() {
    fill(*_gfx, 0xFFC132, {{-50, -50}, {-25, -50}, {0, -37}, {-37, 0}, {-50, -25}, {-50, -50}});
}
void VzSplash::drawRed() {
    fill(*_gfx, 0xF5274E, {{50, -50}, {25, -50}, {1, -37}, {37, 0}, {50, -25}, {50, -50}});
}
void VzSplash::drawBlue() {
    fill(*_gfx, 0x3641FF, {{-50, 50}, {-25, 50}, {0, 37}, {-37, 1}, {-50, 25}, {-50, 50}});
}
void VzSplash::drawLightBlue() {
    fill(*_gfx, 0x04CDFB, {{50, 50}, {25, 50}, {1, 37}, {37, 1}, {50, 25}, {50, 50}});
}

} // namespace vudizi::system
