/*
 * Covers or uncovers the screen with one sprite, either by changing its alpha or by sliding it in
 * or out behind a soft edge. The direction decides both the picture made at construction and the
 * properties tweened by start. When the tween completes, finishTween hands over to the base class,
 * which waits and then reports the end.
 */
#include "engine/addons/transition/TransitionFade.h"

#include "engine/addons/transition/GraphicDiagonalGradient.h"
#include "engine/addons/transition/TransitionData.h"
#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/sprites/util/VzGradient.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/Dynamic.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BitmapDataChannel.h"
#include "platform/display/Matrix.h"

#include <array>

namespace vudizi::addons::transition {

namespace {
// Whole means truncated towards zero.
int32_t whole(double value) { return static_cast<int32_t>(value); }
} // namespace

TransitionFade::TransitionFade() = default;
TransitionFade::~TransitionFade() = default;

void TransitionFade::construct(const Ref<TransitionData>& data) {
    tweenValStart = tweenValStart2 = tweenValEnd = tweenValEnd2 = 0;
    tweenStr.clear();
    tweenStr2.clear();
    // Has to precede makeSprite, which reads the colour from the _data stored here.
    TransitionEffect::construct(data);
    back = makeSprite(data->direction->x, data->direction->y, *data->region);
    back->scrollFactor->set(0, 0);
    add(back);
}

// Picks the picture by direction: a plain rectangle for none, a strip of twice the region's length
// for a straight slide, and a large diagonal picture when both parts are non-zero.
Ref<VzSprite> TransitionFade::makeSprite(double dx, double dy, const math::VzRect& region) {
    const auto sprite = make<VzSprite>(region.x, region.y);
    const util::VzColor color = _data->color;
    const std::array<util::VzColor, 2> colors{color, util::VzColor::TRANSPARENT};
    if (dx == 0 && dy == 0) {
        sprite->makeGraphic(whole(region.width), whole(region.height), color);
    } else if (dx == 0) {
        // Unique: the edge is painted into the bitmap, which a cached plain rectangle of the same
        // size and colour (another fade's, running the other way) must not share.
        sprite->makeGraphic(1, whole(region.height * 2), color, true);
        // Half the strip stays solid and half becomes the soft leading edge. For a region 480 high
        // the strip is 960 long, with the gradient at 480 to 959 when moving down and at 0 to 479
        // when moving up.
        const Ref<platform::BitmapData> pixels = sprite->get_pixels();
        const Ref<platform::BitmapData> gradient = util::VzGradient::createGradientBitmapData(
            1, static_cast<uint32_t>(whole(region.height)), colors, 1, dy > 0 ? 90 : 270);
        if (pixels && gradient)
            pixels->copyPixels(*gradient, gradient->rect(), platform::Point(0, dy > 0 ? region.height : 0));
        sprite->set_pixels(pixels);
        // The colour varies only along y, so a single column stretched to the region's width is
        // enough.
        sprite->scale->set(region.width, 1);
        sprite->updateHitbox();
    } else if (dy == 0) {
        // The same strip laid on its side: a region 640 wide gives 1280 pixels, with the gradient
        // in the right half when moving right and in the left half when moving left.
        sprite->makeGraphic(whole(region.width * 2), 1, color, true);
        const Ref<platform::BitmapData> pixels = sprite->get_pixels();
        const Ref<platform::BitmapData> gradient = util::VzGradient::createGradientBitmapData(
            static_cast<uint32_t>(whole(region.width)), 1, colors, 1, dx > 0 ? 0 : 180);
        if (pixels && gradient)
            pixels->copyPixels(*gradient, gradient->rect(), platform::Point(dx > 0 ? region.width : 0, 0));
        sprite->set_pixels(pixels);
        sprite->scale->set(1, region.height);
        sprite->updateHitbox();
    } else {
        // The picture has its clear corner at the lower right, the leading corner for a move right
        // and down; flipping it serves the other three diagonals.
        sprite->loadGraphic(getGradient());
        sprite->set_flipX(dx < 0);
        sprite->set_flipY(dy < 0);
    }
    return sprite;
}

// Builds the diagonal picture at three times the game size. For a 640 by 480 game the grey square
// is stretched to 1280 by 960 and used as the alpha of a 1920 by 1440 picture from (640, 480) on,
// leaving the first third each way in the plain colour.
Ref<platform::BitmapData> TransitionFade::getGradient() {
    const int32_t w = VzG::width;
    const int32_t h = VzG::height;
    const auto raw =
        make<GraphicDiagonalGradient>(GraphicDiagonalGradient::SIZE, GraphicDiagonalGradient::SIZE);
    const auto g2 = make<platform::BitmapData>(2 * w, 2 * h, true);
    platform::Matrix matrix;
    matrix.scale(static_cast<double>(g2->width()) / raw->width(),
                 static_cast<double>(g2->height()) / raw->height());
    g2->draw(*raw, matrix, {}, {}, {}, true);
    const auto g3 = make<platform::BitmapData>(3 * w, 3 * h, true,
                                               static_cast<uint32_t>(static_cast<int32_t>(_data->color)));
    // White in the grey picture becomes opaque and black becomes clear, while the colour itself is
    // kept.
    g3->copyChannel(*g2, g2->rect(), platform::Point(3 * w - 2 * w, 3 * h - 2 * h),
                    platform::BitmapDataChannel::RED, platform::BitmapDataChannel::ALPHA);
    g2->dispose();
    raw->dispose();
    return g3;
}

void TransitionFade::setTweenValues(int32_t status, double dx, double dy) {
    const bool covering = status == EffectStatus::IN;
    const double bw = back->width;
    const double bh = back->height;
    const double gameWidth = VzG::width;
    const double gameHeight = VzG::height;
    // One axis: from off the near edge to 0 for a positive direction, from the far edge to
    // factor times the size for a negative one; uncovering runs the same pair backwards.
    auto axis = [covering](double d, double size, double far, double factor, double& from, double& to) {
        // With a game 640 wide, a strip of 1280 runs from -1280 to 0 moving right, or from 640 to
        // -640 moving left. The diagonal picture of 1920 runs from -1920 to 0, or from 640 to
        // -1280. Either way its solid part ends over the screen.
        const double offStart = d > 0 ? -size : far;
        const double onEnd = d > 0 ? 0 : factor * size;
        from = covering ? offStart : onEnd;
        to = covering ? onEnd : offStart;
    };
    // An empty second name tells start that there is one property to tween, so a name left from an
    // earlier diagonal run must go.
    tweenStr2.clear();
    tweenValStart2 = tweenValEnd2 = 0;
    if (dx == 0 && dy == 0) {
        tweenStr = "alpha";
        tweenValStart = covering ? 0 : 1;
        tweenValEnd = covering ? 1 : 0;
    } else if (dy == 0) {
        tweenStr = "x";
        axis(dx, bw, gameWidth, -0.5, tweenValStart, tweenValEnd);
    } else if (dx == 0) {
        tweenStr = "y";
        axis(dy, bh, gameHeight, -0.5, tweenValStart, tweenValEnd);
    } else {
        tweenStr = "x";
        tweenStr2 = "y";
        axis(dx, bw, gameWidth, -2.0 / 3.0, tweenValStart, tweenValEnd);
        axis(dy, bh, gameHeight, -2.0 / 3.0, tweenValStart2, tweenValEnd2);
    }
}

// An unknown or empty name changes nothing, which lets start pass tweenStr2 without a check.
void TransitionFade::setBackValue(const std::string& name, double value) {
    if (name == "alpha")
        back->set_alpha(value);
    else if (name == "x")
        back->set_x(value);
    else if (name == "y")
        back->set_y(value);
}

void TransitionFade::start(int32_t status) {
    TransitionEffect::start(status);
    setTweenValues(status, _data->direction->x, _data->direction->y);
    // The tween is given only end values, so the sprite must be at its starting values before the
    // tween is created.
    setBackValue(tweenStr, tweenValStart);
    setBackValue(tweenStr2, tweenValStart2);
    const Dynamic values = Dynamic::record();
    values.getRecord()->set(tweenStr, Dynamic(tweenValEnd));
    if (!tweenStr2.empty()) values.getRecord()->set(tweenStr2, Dynamic(tweenValEnd2));
    _data->tweenOptions->onComplete = tweens::TweenCallback(this, &TransitionFade::finishTween);
    tweens::VzTween::tween(Dynamic(back), values, _data->duration, _data->tweenOptions.get());
}

void TransitionFade::finishTween(tweens::VzTween&) { delayThenFinish(); }

// The comparison leaves onComplete alone when another fade sharing the options has since written
// its own.
void TransitionFade::destroy() {
    // The shared options would otherwise keep this fade, and it its description, alive.
    if (_data && _data->tweenOptions &&
        _data->tweenOptions->onComplete == tweens::TweenCallback(this, &TransitionFade::finishTween))
        _data->tweenOptions->onComplete = nullptr;
    TransitionEffect::destroy();
    back = nullptr;
}

} // namespace vudizi::addons::transition
