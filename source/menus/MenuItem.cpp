#include "source/menus/MenuItem.h"

#include "kit/Numbers.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/VornEngineData.h"

#include <cmath>

namespace game {

namespace {

// The engine's fixed step is 1/120 s; a flash cycle lasts a tenth of a second's steps. Taken from
// the fixed rate rather than the step that happens to build the item, which may be a variable
// frame's time or none at all.
constexpr double STEPS_PER_SECOND = 120;

} // namespace

double MenuItem::glideFraction(double fpsCap) {
    const double cap = std::isfinite(fpsCap) && fpsCap > 0 ? fpsCap : 60;
    return 60 / cap * 0.17;
}

void MenuItem::construct(double x, double y, std::optional<int32_t> weekNum) {
    VzTypedSpriteGroup::construct(x, y);
    fakeFramerate = vudizi::num::roundInt(STEPS_PER_SECOND / 10);
    flashingInt = 0;
    isFlashing = false;
    week = vudizi::make<vudizi::VzSprite>();
    week->loadGraphic(Paths::image("storymenu/week" + vudizi::num::toText(weekNum.value_or(0))));
    add(week);
}

void MenuItem::update(double elapsed) {
    VzTypedSpriteGroup::update(elapsed);
    set_y(y + (targetY * 120 + 480 - y) * glideFraction(VornEngineData::getFloat("fpsCap")));
    if (isFlashing) flashingInt = vudizi::num::wrapAdd(flashingInt, 1);
    if (flashingInt % fakeFramerate >= vudizi::num::floorInt(fakeFramerate * 0.5))
        week->set_color(vudizi::util::VzColor(static_cast<int32_t>(0xFF33FFFFu)));
    else if (VornEngineData::getBool("flashing"))
        week->set_color(vudizi::util::VzColor(static_cast<int32_t>(0xFFFFFFFFu)));
}

void MenuItem::destroy() {
    VzTypedSpriteGroup::destroy();
    week = nullptr;
}

} // namespace game
