/*
 * Renders linear gradients as bitmaps, colour lists and sprites. createGradientMatrix works out
 * the geometry, stop positions and opacities; createGradientBitmapData feeds them to an off-screen
 * vector shape and rasterises it, and the remaining methods build on that bitmap. A chunk size
 * above 1 renders a shorter band and stretches it vertically, which gives blocky steps. The
 * overlay methods first limit the requested size to that of the target, then render a temporary,
 * put it on the target and release it.
 */
#include "engine/sprites/util/VzGradient.h"

#include "engine/sprites/VzSprite.h"
#include "kit/Numbers.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsEnums.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <algorithm>

namespace vudizi::util {

using platform::BitmapData;

namespace {
constexpr double GRADIENT_PI = 3.141592653589793;
}

// rotation comes in degrees and is converted to radians, so 90 becomes about 1.571. chunkSize must
// already be non-zero here, because it divides the height.
VzGradientMatrix VzGradient::createGradientMatrix(int32_t width, int32_t height,
                                                  std::span<const VzColor> colors, uint32_t chunkSize,
                                                  int32_t rotation) {
    VzGradientMatrix out;
    // The box is as tall as the unstretched band: height 100 with chunkSize 10 gives a box 10
    // high.
    out.matrix.createGradientBox(width, height / static_cast<double>(chunkSize), rotation * GRADIENT_PI / 180,
                                 0, 0);
    out.alpha.reserve(colors.size());
    for (VzColor c : colors) out.alpha.push_back(c.get_alpha() / 255.0);
    // Fewer than two colours still get both end stops; the renderer decides what that fill shows.
    if (colors.size() <= 2) {
        out.ratio = {0, 255};
        return out;
    }
    const auto count = static_cast<int32_t>(colors.size());
    // Integer spacing, with the last stop pinned to 255 so that it absorbs the remainder: five
    // colours give 255 / 4 = 63 and the stops 0, 63, 126, 189, 255.
    const int32_t spread = 255 / (count - 1);
    out.ratio.push_back(0);
    for (int32_t i = 1; i <= count - 2; ++i) out.ratio.push_back(spread * i);
    out.ratio.push_back(255);
    return out;
}

Ref<BitmapData> VzGradient::createGradientBitmapData(uint32_t width, uint32_t height,
                                                     std::span<const VzColor> colors, uint32_t chunkSize,
                                                     int32_t rotation, bool interpolate) {
    // Zeros are raised to 1 so that the bitmap has at least one pixel and the divisions by
    // chunkSize are defined.
    if (width == 0) width = 1;
    if (height == 0) height = 1;
    if (chunkSize == 0) chunkSize = 1;
    const auto w = static_cast<int32_t>(width);
    const auto h = static_cast<int32_t>(height);
    const VzGradientMatrix g = createGradientMatrix(w, h, colors, chunkSize, rotation);

    std::vector<uint32_t> rgb;
    rgb.reserve(colors.size());
    for (VzColor c : colors) rgb.push_back(static_cast<uint32_t>(static_cast<int32_t>(c)));
    std::vector<double> ratios(g.ratio.begin(), g.ratio.end());
    // The renderer pairs colours, alphas and ratios by position; never hand it lists of
    // different lengths.
    const std::size_t stops = std::min({rgb.size(), g.alpha.size(), ratios.size()});
    auto shape = make<platform::Graphics>();
    shape->beginGradientFill(
        platform::GradientType::LINEAR, std::span(rgb).first(stops), std::span(g.alpha).first(stops),
        std::span(ratios).first(stops), g.matrix, platform::SpreadMethod::PAD,
        interpolate ? platform::InterpolationMethod::RGB : platform::InterpolationMethod::LINEAR_RGB, 0);
    const double bandHeight = h / static_cast<double>(chunkSize);
    shape->drawRect(0, 0, w, bandHeight);
    shape->endFill();

    auto data = make<BitmapData>(w, h, true, 0u);
    if (chunkSize == 1) {
        data->draw(*shape);
        return data;
    }
    // Truncated to whole rows. A chunk taller than the bitmap, such as 8 over a height of 4, gives
    // 0.5 and so no rows, and the still transparent bitmap is returned.
    const auto rows = static_cast<int32_t>(bandHeight);
    if (rows <= 0) return data;
    auto band = make<BitmapData>(w, rows, true, 0u);
    band->draw(*shape);
    platform::Matrix stretch;
    // Only y is scaled: 10 rows with chunkSize 10 cover 100 rows.
    stretch.scale(1, chunkSize);
    data->draw(*band, stretch);
    return data;
}

std::vector<VzColor> VzGradient::createGradientArray(uint32_t width, uint32_t height,
                                                     std::span<const VzColor> colors, uint32_t chunkSize,
                                                     int32_t rotation, bool interpolate) {
    auto data = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    std::vector<VzColor> out;
    out.reserve(static_cast<std::size_t>(data->height()));
    // Samples the leftmost column from top to bottom, one colour per row, so colour changes along
    // x do not show in the result.
    for (int y = 0; y < data->height(); ++y) out.emplace_back(static_cast<int32_t>(data->getPixel32(0, y)));
    return out;
}

Ref<BitmapData> VzGradient::overlayGradientOnBitmapData(const Ref<BitmapData>& dest, uint32_t width,
                                                        uint32_t height, std::span<const VzColor> colors,
                                                        int32_t destX, int32_t destY, uint32_t chunkSize,
                                                        int32_t rotation, bool interpolate) {
    if (!dest) return dest;
    // The limit ignores destX and destY: a 300 wide request on a 100 wide target renders 100
    // columns, wherever they are then placed.
    width = std::min(width, static_cast<uint32_t>(dest->width()));
    height = std::min(height, static_cast<uint32_t>(dest->height()));
    auto source = createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate);
    dest->copyPixels(*source, platform::Rectangle(0, 0, source->width(), source->height()),
                     platform::Point(destX, destY), nullptr, std::nullopt, true);
    // The temporary has been copied by now, so its pixels can go.
    source->dispose();
    return dest;
}

Ref<VzSprite> VzGradient::createGradientVzSprite(uint32_t width, uint32_t height,
                                                 std::span<const VzColor> colors, uint32_t chunkSize,
                                                 int32_t rotation, bool interpolate) {
    auto sprite = make<VzSprite>();
    sprite->set_pixels(createGradientBitmapData(width, height, colors, chunkSize, rotation, interpolate));
    return sprite;
}

VzSprite* VzGradient::overlayGradientOnVzSprite(VzSprite* dest, uint32_t width, uint32_t height,
                                                std::span<const VzColor> colors, int32_t destX, int32_t destY,
                                                uint32_t chunkSize, int32_t rotation, bool interpolate) {
    if (!dest) return dest;
    // Negative sizes are raised to 0 before the unsigned cast, which would otherwise turn them
    // into huge limits.
    width = std::min(width, static_cast<uint32_t>(std::max(0, num::truncInt(dest->get_width()))));
    height = std::min(height, static_cast<uint32_t>(std::max(0, num::truncInt(dest->get_height()))));
    auto source = createGradientVzSprite(width, height, colors, chunkSize, rotation, interpolate);
    dest->stamp(source.get(), destX, destY);
    // Must follow stamp, which reads from this temporary sprite.
    source->destroy();
    return dest;
}

} // namespace vudizi::util
