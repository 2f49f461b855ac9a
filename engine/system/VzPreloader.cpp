/*
 * Builds the loading screen, animates it by percentage and takes it down. create stacks the layers
 * in _buffer from back to front: background, light, bar, text, logo, glow, corners and scan lines.
 * The base class then calls update each frame, which reads the members create stored, and finally
 * destroy, which drops them. Layout uses half the stage's size because _buffer is shown at double
 * scale.
 */
#include "engine/system/VzPreloader.h"

#include "engine/core/VzG.h"
#include "engine/system/GraphicLogoCorners.h"
#include "engine/system/GraphicLogoLight.h"
#include "engine/system/VzAssets.h"
#include "engine/system/VzVersion.h"
#include "kit/Numbers.h"
#include "platform/display/Stage.h"
#include "platform/display/TextFormat.h"

#include <cmath>
#include <random>

namespace vudizi::system {

namespace {

// Wraps make<T> in a function of width and height, the form createBitmap takes, so an image class
// can be passed as a value.
template <class T> VzBasePreloader::BitmapClass bitmapClass() {
    return [](int width, int height) -> Ref<platform::BitmapData> { return make<T>(width, height); };
}

Ref<platform::Sprite> drawnLogo(double scale, int32_t width, int32_t height) {
    auto logo = make<platform::Sprite>();
    VzAssets::drawLogo(*logo->graphics);
    logo->set_scaleX(scale);
    logo->set_scaleY(scale);
    // The scale must be set before this point, because get_width and get_height include it and the
    // centring depends on the scaled size.
    logo->set_x((width - logo->get_width()) / 2);
    logo->set_y((height - logo->get_height()) / 2);
    return logo;
}

// The generator is seeded once and kept, so successive frames draw successive numbers from 0 up to
// 1.
double flicker() {
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

} // namespace

void VzPreloader::create() {
    const platform::Stage* stage = get_stage();
    const int32_t stageWidth = stage ? stage->get_stageWidth() : 0;
    const int32_t stageHeight = stage ? stage->get_stageHeight() : 0;
    _buffer = make<platform::Sprite>();
    _buffer->set_scaleX(2);
    _buffer->set_scaleY(2);
    addChild(_buffer);
    // An 800 by 600 stage gives a 400 by 300 layout, which the scale of 2 brings back to full
    // size. The positions below are in these halved units.
    _width = stageWidth / 2;
    _height = stageHeight / 2;

    _buffer->addChild(make<platform::Bitmap>(make<platform::BitmapData>(_width, _height, false, 0x00345E)));

    auto light = createBitmap(bitmapClass<GraphicLogoLight>(), [this](platform::Bitmap& bitmap) {
        bitmap.set_width(_height);
        bitmap.set_height(_height);
        bitmap.set_x((_width - bitmap.get_width()) / 2);
    });
    light->smoothing = true;
    _buffer->addChild(light);

    // The bar is one pixel wide, so its horizontal scale in update is its width in pixels.
    _bmpBar = make<platform::Bitmap>(make<platform::BitmapData>(1, 7, false, 0x5F6AFF));
    _bmpBar->set_x(4);
    _bmpBar->set_y(_height - 11);
    _buffer->addChild(_bmpBar);

    _text = make<platform::TextField>();
    _text->set_defaultTextFormat(make<platform::TextFormat>(VzAssets::FONT_DEFAULT, 8.0, 0x5F6AFFu));
    _text->embedFonts = true;
    _text->selectable = false;
    _text->multiline = false;
    _text->set_x(2);
    _text->set_y(_bmpBar->get_y() - 11);
    _text->set_width(200);
    _buffer->addChild(_text);

    // The scale follows the height: at 300 it is 300 / 8 * 0.04 = 1.5, which makes the 100-pixel
    // logo 150 wide.
    const double logoScale = _height / 8.0 * 0.04;
    _logo = drawnLogo(logoScale, _width, _height);
    _buffer->addChild(_logo);
    _logoGlow = drawnLogo(logoScale, _width, _height);
    _logoGlow->blendMode = platform::BlendMode::SCREEN;
    _buffer->addChild(_logoGlow);

    auto corners = createBitmap(bitmapClass<GraphicLogoCorners>(), [this](platform::Bitmap& bitmap) {
        bitmap.set_width(_width);
        bitmap.set_height(_height);
    });
    corners->smoothing = true;
    _buffer->addChild(corners);

    auto scanLines = make<platform::BitmapData>(_width, _height, false, 0xFFFFFF);
    // Even rows become black and odd rows stay white, so the overlay darkens and lightens
    // alternate lines, softened by the alpha of 0.25.
    for (int32_t row = 0; row < _height; row += 2)
        for (int32_t column = 0; column < _width; ++column) scanLines->setPixel(column, row, 0x000000);
    auto lines = make<platform::Bitmap>(scanLines);
    lines->blendMode = platform::BlendMode::OVERLAY;
    lines->set_alpha(0.25);
    _buffer->addChild(lines);

    VzBasePreloader::create();
}

void VzPreloader::destroy() {
    // Removing _buffer takes every layer off the screen with it. The cleared pointer also makes a
    // later update return at once.
    if (_buffer) removeChild(_buffer);
    _buffer = nullptr;
    _bmpBar = nullptr;
    _text = nullptr;
    _logo = nullptr;
    _logoGlow = nullptr;
    VzBasePreloader::destroy();
}

void VzPreloader::update(double percent) {
    if (!_buffer) return;
    // The 8 leaves a margin of 4 on both sides: with a width of 400, half progress gives 392 * 0.5
    // = 196.
    _bmpBar->set_scaleX((_width - 8) * percent);
    const std::string version =
        VzG::VERSION ? VzG::VERSION->toString() : make<VzVersion>(4, 9, 0)->toString();
    // The percentage is cut, not rounded, so 0.567 shows as 56%.
    _text->set_text(version + " " + num::toText(num::truncInt(percent * 100)) + "%");
    // The glow flickers from 0.1 to 0.15 and the logo from 0.2 to 0.25, with both dark in between.
    // From 0.7 to 0.8 no branch applies, so the alphas set last remain.
    if (percent < 0.1) {
        _logoGlow->set_alpha(0);
        _logo->set_alpha(0);
    } else if (percent < 0.15) {
        _logoGlow->set_alpha(flicker());
        _logo->set_alpha(0);
    } else if (percent < 0.2) {
        _logoGlow->set_alpha(0);
        _logo->set_alpha(0);
    } else if (percent < 0.25) {
        _logoGlow->set_alpha(0);
        _logo->set_alpha(flicker());
    } else if (percent < 0.7) {
        _logoGlow->set_alpha((percent - 0.45) / 0.45);
        _logo->set_alpha(1);
    } else if (percent > 0.8 && percent < 0.9) {
        _logoGlow->set_alpha(1 - (percent - 0.8) / 0.1);
        _logo->set_alpha(0);
    } else if (percent > 0.9) {
        _buffer->set_alpha(1 - (percent - 0.9) / 0.1);
    }
}

} // namespace vudizi::system
