/*
 * Works on bitmaps pixel by pixel or strip by strip on the CPU. Blending and comparing split each
 * ARGB value into channels, compute on those and pack them again, while the sheet builders lay out
 * a grid of cells and copy or draw into it. Padding a sheet runs in two stages: frames are first
 * spread apart, then their edge pixels are repeated into the borders. Some calls change their
 * arguments in place and others return a new bitmap, so check which before reusing an input. The
 * rotation builder also overwrites a shared static matrix.
 */
#include "engine/sprites/util/VzBitmapDataUtil.h"

#include "kit/Error.h"
#include "kit/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vudizi::util {

// Scratch for generateRotations, which resets it for each cell; a value stored here does not
// survive that call.
math::VzMatrix VzBitmapDataUtil::matrix;

namespace {

// A shift of 24 picks alpha, 16 red, 8 green and 0 blue: 0xFF336699 with 16 gives 0x33.
int32_t channelOf(uint32_t argb, int shift) { return static_cast<int32_t>((argb >> shift) & 0xFFu); }

// Clamping comes before the shifts, since a value above 255 or below 0 would spill into the
// neighbouring channels.
uint32_t fromChannels(int32_t a, int32_t r, int32_t g, int32_t b) {
    auto clamp = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(a) << 24 | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// Reads outside the bitmap give transparent black, so merge can sample past an edge left over from
// rounding.
uint32_t pixelAt(const platform::BitmapData& b, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= b.width() || y >= b.height()) return 0;
    return b.getPixel32(x, y);
}

} // namespace

// Weights add up to 256, so 256 gives the source and 0 the destination. Source 200, dest 100 and
// multiplier 64 give (12800 + 19200) / 256 = 125. The sum is 64-bit so that large multipliers do
// not overflow before the division.
int32_t VzBitmapDataUtil::mergeColorComponent(int32_t source, int32_t dest, int32_t multiplier) {
    const int64_t sum = int64_t(multiplier) * source + int64_t(256 - multiplier) * dest;
    return static_cast<int32_t>(sum / 256);
}

// The difference wraps modulo 256 and is not an absolute distance: 10 against 20 gives 246, 20
// against 10 gives 10. Channel inputs of 0 to 255 therefore stay in that range.
int32_t VzBitmapDataUtil::getDiff(int32_t value1, int32_t value2) {
    const int32_t diff = num::wrapSub(value1, value2);
    return diff < 0 ? diff + 256 : diff;
}

// Counts four bytes per pixel, so 1024x1024 gives 4194304. Multiplying as double keeps large sizes
// from overflowing an int.
double VzBitmapDataUtil::getMemorySize(const platform::BitmapData& bitmap) {
    return double(bitmap.width()) * bitmap.height() * 4;
}

// Clips the rectangle against the source and the point against the top left of dest, then blends
// pixel by pixel. The caller's rectangle and point keep the clipped values, so pass copies if the
// originals are needed again.
void VzBitmapDataUtil::merge(const platform::BitmapData& source, platform::Rectangle& r,
                             platform::BitmapData& dest, platform::Point& p, int32_t redMultiplier,
                             int32_t greenMultiplier, int32_t blueMultiplier, int32_t alphaMultiplier) {
    const double sw = source.width(), sh = source.height(), dw = dest.width(), dh = dest.height();
    if (p.x >= dw || p.y >= dh || r.x >= sw || r.y >= sh || r.x + r.width <= 0 || r.y + r.height <= 0) return;
    // Each pass settles at least one edge; the bound only matters for values that are not finite.
    for (int pass = 0;
         pass < 8 && (r.x + r.width > sw || r.y + r.height > sh || r.x < 0 || r.y < 0 || p.x < 0 || p.y < 0);
         ++pass) {
        if (r.x + r.width > sw) r.width = sw - r.x;
        if (r.y + r.height > sh) r.height = sh - r.y;
        // Cutting off the left part must move the target by the same amount, or the image would
        // shift. With r.x = -5, width 20 and p.x = 10, the result is r.x = 0, width 15 and p.x =
        // 15.
        if (r.x < 0) {
            p.x -= r.x;
            r.width += r.x;
            r.x = 0;
        }
        if (r.y < 0) {
            p.y -= r.y;
            r.height += r.y;
            r.y = 0;
        }
        // Checked again because the shifts above may have pushed the point past the right or
        // bottom edge of dest.
        if (p.x >= dw || p.y >= dh) return;
        // The reverse case: columns left of dest are skipped in the source too. With p.x = -4 the
        // source start moves 4 to the right and the width shrinks by 4.
        if (p.x < 0) {
            r.x -= p.x;
            r.width += p.x;
            p.x = 0;
        }
        if (p.y < 0) {
            r.y -= p.y;
            r.height += p.y;
            p.y = 0;
        }
    }
    // Written as a negated test so that a NaN size returns here as well.
    if (!(r.width > 0) || !(r.height > 0)) return;
    const int32_t sx = num::roundInt(r.x), sy = num::roundInt(r.y);
    const int32_t w = std::min(num::roundInt(r.width), source.width());
    const int32_t h = std::min(num::roundInt(r.height), source.height());
    const int32_t dx = num::roundInt(p.x), dy = num::roundInt(p.y);
    for (int32_t i = 0; i < w; ++i) {
        for (int32_t j = 0; j < h; ++j) {
            const int32_t x = dx + i, y = dy + j;
            // The rectangle is not clipped against the right and bottom of dest, so a block
            // hanging over those edges is cut here, pixel by pixel.
            if (x < 0 || y < 0 || x >= dest.width() || y >= dest.height()) continue;
            const uint32_t s = pixelAt(source, sx + i, sy + j), d = dest.getPixel32(x, y);
            dest.setPixel32(
                x, y,
                fromChannels(mergeColorComponent(channelOf(s, 24), channelOf(d, 24), alphaMultiplier),
                             mergeColorComponent(channelOf(s, 16), channelOf(d, 16), redMultiplier),
                             mergeColorComponent(channelOf(s, 8), channelOf(d, 8), greenMultiplier),
                             mergeColorComponent(channelOf(s, 0), channelOf(d, 0), blueMultiplier)));
        }
    }
}

// Both bitmaps must be non-null unless they are the same reference. The difference bitmap is
// allocated up front and returned only if some pixel differs; equal pixels stay transparent black
// in it.
Dynamic VzBitmapDataUtil::compare(const Ref<platform::BitmapData>& a, const Ref<platform::BitmapData>& b) {
    if (a == b) return Dynamic(0);
    if (a->width() != b->width()) return Dynamic(-3);
    if (a->height() != b->height()) return Dynamic(-4);
    const Ref<platform::BitmapData> diff = make<platform::BitmapData>(a->width(), a->height(), true, 0u);
    bool any = false;
    for (int32_t y = 0; y < a->height(); ++y) {
        for (int32_t x = 0; x < a->width(); ++x) {
            const uint32_t p1 = a->getPixel32(x, y), p2 = b->getPixel32(x, y);
            if (p1 == p2) continue;
            any = true;
            // A colour difference is stored as an opaque pixel and hides any alpha difference:
            // 0xFF102030 against 0xFF102020 gives 0xFF000010. If alpha alone differs, the pixel is
            // white with that difference as its alpha: 0xFF against 0x80 gives 0x7FFFFFFF.
            const bool rgbDiffers = (p1 & 0xFFFFFFu) != (p2 & 0xFFFFFFu);
            if (rgbDiffers)
                diff->setPixel32(x, y,
                                 fromChannels(255, getDiff(channelOf(p1, 16), channelOf(p2, 16)),
                                              getDiff(channelOf(p1, 8), channelOf(p2, 8)),
                                              getDiff(channelOf(p1, 0), channelOf(p2, 0))));
            else
                diff->setPixel32(x, y,
                                 fromChannels(getDiff(channelOf(p1, 24), channelOf(p2, 24)), 255, 255, 255));
        }
    }
    return any ? Dynamic(diff) : Dynamic(0);
}

// Matches the whole 32-bit value, alpha included. With fetchPositions the result always holds a
// list, empty if nothing matched. Without it, an empty list means that something changed and no
// value means that nothing did.
std::optional<std::vector<Ref<math::VzPoint>>> VzBitmapDataUtil::replaceColor(platform::BitmapData& bitmap,
                                                                              VzColor color, VzColor newColor,
                                                                              bool fetchPositions,
                                                                              const Ref<math::VzRect>& rect) {
    std::optional<std::vector<Ref<math::VzPoint>>> positions;
    if (fetchPositions) positions.emplace();
    const int32_t startX = rect ? num::truncInt(rect->x) : 0;
    const int32_t startY = rect ? num::truncInt(rect->y) : 0;
    // Limits the loop to the bitmap's size for an oversized rect; a rect that starts off the
    // bitmap is handled by the bounds check inside the loop.
    const int32_t columns = std::min(rect ? num::truncInt(rect->width) : bitmap.width(), bitmap.width());
    const int32_t rows = std::min(rect ? num::truncInt(rect->height) : bitmap.height(), bitmap.height());
    const auto wanted = static_cast<uint32_t>(static_cast<int32_t>(color));
    const auto replacement = static_cast<uint32_t>(static_cast<int32_t>(newColor));
    bool changed = false;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            const int32_t x = startX + column, y = startY + row;
            if (x < 0 || y < 0 || x >= bitmap.width() || y >= bitmap.height()) continue;
            if (bitmap.getPixel32(x, y) != wanted) continue;
            bitmap.setPixel32(x, y, replacement);
            changed = true;
            // Positions are in bitmap coordinates, not relative to rect.
            if (fetchPositions) positions->push_back(math::VzPoint::get(x, y));
        }
    }
    if (changed && !positions) positions.emplace();
    return positions;
}

// Copies each frame of the region into a larger transparent sheet, then lets copyBorderPixels fill
// the borders. The input bitmap is left as it was. Missing spacing or border counts as 0, and a
// missing frame size makes the whole region one frame.
Ref<platform::BitmapData> VzBitmapDataUtil::addSpacesAndBorders(const Ref<platform::BitmapData>& bitmap,
                                                                const Ref<math::VzPoint>& frameSize,
                                                                const Ref<math::VzPoint>& spacing,
                                                                const Ref<math::VzPoint>& border,
                                                                Ref<math::VzRect> region) {
    if (!region) region = math::VzRect::get(0, 0, bitmap->width(), bitmap->height());
    const int32_t frameWidth = num::truncInt(frameSize ? frameSize->x : region->width);
    const int32_t frameHeight = num::truncInt(frameSize ? frameSize->y : region->height);
    // Must come before the divisions below, which use the frame size as divisor.
    if (frameWidth < 1 || frameHeight < 1)
        throw Error("A frame of " + std::to_string(frameWidth) + "x" + std::to_string(frameHeight) +
                    " pixels cannot be padded");
    // Whole frames only: a region 70 wide with frames of 32 gives 2, and the remaining 6 columns
    // are not copied.
    const int32_t horizontal = num::truncInt(region->width / frameWidth);
    const int32_t vertical = num::truncInt(region->height / frameHeight);
    const int32_t spaceX = spacing ? num::truncInt(spacing->x) : 0,
                  spaceY = spacing ? num::truncInt(spacing->y) : 0;
    const int32_t borderX = border ? num::truncInt(border->x) : 0,
                  borderY = border ? num::truncInt(border->y) : 0;
    // Spaces lie between frames, borders on both sides of each one. Two 32-pixel frames with
    // spacing 2 and border 1 need 64 + 2 + 4 = 70.
    const int32_t width =
        num::truncInt(region->width + (horizontal - 1.0) * spaceX + 2.0 * horizontal * borderX);
    const int32_t height =
        num::truncInt(region->height + (vertical - 1.0) * spaceY + 2.0 * vertical * borderY);
    const Ref<platform::BitmapData> result = make<platform::BitmapData>(width, height, true, 0u);
    platform::Rectangle block(0, 0, frameWidth, frameHeight);
    platform::Point at;
    for (int32_t i = 0; i < horizontal; ++i) {
        for (int32_t j = 0; j < vertical; ++j) {
            block.x = region->x + double(i) * frameWidth;
            block.y = region->y + double(j) * frameHeight;
            // With the same numbers the second frame lands at 1 * (32 + 2 + 2) + 1 = 37, leaving
            // column 36 for its left border.
            at.setTo(double(i) * (frameWidth + spaceX + 2 * borderX) + borderX,
                     double(j) * (frameHeight + spaceY + 2 * borderY) + borderY);
            result->copyPixels(*bitmap, block, at);
        }
    }
    return copyBorderPixels(result, frameWidth, frameHeight, spaceX, spaceY, borderX, borderY, horizontal,
                            vertical);
}

// Repeats the outermost pixels of each frame outwards, in place. The layout arguments must match
// those that built the sheet, or the strips are taken from the wrong columns and rows. The
// returned reference is the argument itself, so it must not outlive it.
const Ref<platform::BitmapData>&
VzBitmapDataUtil::copyBorderPixels(const Ref<platform::BitmapData>& bitmap, int32_t frameWidth,
                                   int32_t frameHeight, int32_t spaceX, int32_t spaceY, int32_t borderX,
                                   int32_t borderY, int32_t horizontalFrames, int32_t verticalFrames) {
    platform::Rectangle strip(0, 0, 1, bitmap->height());
    platform::Point at;
    for (int32_t i = 0; i < horizontalFrames; ++i) {
        // First and last pixel column of the frame: 37 and 68 for the second 32-pixel frame with
        // border 1 and spacing 2, copied to 36 and 69.
        const double first = double(i) * (frameWidth + 2 * borderX + spaceX) + borderX;
        const double last = first + frameWidth - 1;
        for (int32_t k = 1; k <= borderX; ++k) {
            strip.x = first;
            at.setTo(first - k, 0);
            bitmap->copyPixels(*bitmap, strip, at);
            strip.x = last;
            at.setTo(last + k, 0);
            bitmap->copyPixels(*bitmap, strip, at);
        }
    }
    // Rows come after columns and span the full width, so they also carry the side borders just
    // written; this is what fills the corners.
    strip.setTo(0, 0, bitmap->width(), 1);
    for (int32_t i = 0; i < verticalFrames; ++i) {
        const double first = double(i) * (frameHeight + 2 * borderY + spaceY) + borderY;
        const double last = first + frameHeight - 1;
        for (int32_t k = 1; k <= borderY; ++k) {
            strip.y = first;
            at.setTo(0, first - k);
            bitmap->copyPixels(*bitmap, strip, at);
            strip.y = last;
            at.setTo(0, last + k);
            bitmap->copyPixels(*bitmap, strip, at);
        }
    }
    return bitmap;
}

// Bakes the brush into a grid of square cells, turning it by 360 / frames degrees from one cell to
// the next, row by row.
Ref<platform::BitmapData> VzBitmapDataUtil::generateRotations(const Ref<platform::BitmapData>& brush,
                                                              int32_t frames, bool antiAliasing,
                                                              bool autoBuffer) {
    if (frames < 1) throw Error("Rotations need at least one frame, not " + std::to_string(frames));
    int32_t max = std::max(brush->width(), brush->height());
    // A square turned by 45 degrees is about 1.41 times as wide, so half as much again keeps its
    // corners inside the cell: a 20-pixel brush needs 28.3 and gets 30.
    if (autoBuffer) max = num::truncInt(max * 1.5);
    // The grid is as near to square as whole rows allow. For 16 frames it is 4x4; for 10 it is 3
    // rows of 4, and the two extra cells repeat the first two angles.
    const int32_t rows = num::truncInt(std::sqrt(double(frames)));
    const int32_t columns = num::ceilInt(double(frames) / rows);
    const double step = 360.0 / frames;
    const Ref<platform::BitmapData> result = make<platform::BitmapData>(max * columns, max * rows, true, 0u);
    const int32_t halfWidth = brush->width() / 2, halfHeight = brush->height() / 2;
    const int32_t midX = max / 2;
    int32_t midY = max / 2;
    double angle = 0;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            matrix.identity();
            // Order matters: the brush centre goes to the origin, so that the rotation turns it
            // about its middle, and only then to the centre of the cell.
            matrix.translate(-halfWidth, -halfHeight);
            matrix.rotate(angle * std::numbers::pi / 180);
            matrix.translate(double(max) * column + midX, midY);
            angle += step;
            result->draw(*brush, matrix, std::nullopt, std::nullopt, std::nullopt, antiAliasing);
        }
        midY += max;
    }
    return result;
}

} // namespace vudizi::util
