/*
 * Checks pixel storage, copying, drawing and PNG coding of bitmaps by building tiny pictures,
 * running one operation and comparing exact colours. Colours go in and come out straight, as
 * 0xAARRGGBB, while the bitmap keeps them premultiplied, so many expected values depend on how the
 * conversion rounds. The PNG tests damage a well-formed file in memory and look for parts of the
 * error text. Tables of cases build new bitmaps per case, so the cases share no pixels.
 */
#include "platform/display/BitmapData.h"

#include "kit/Error.h"
#include "platform/display/BitmapDataChannel.h"
#include "platform/display/Pixel.h"
#include "platform/display/PngCodec.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <cstring>

using platform::BitmapData;
using platform::ColorTransform;
using platform::Matrix;
using platform::Point;
using platform::Rectangle;
using vudizi::make;
using vudizi::Ref;
using vztest::errorOf;

namespace {

// Transparent black unless told otherwise. With transparent false, the alpha given in fill is
// replaced by 0xFF.
Ref<BitmapData> bitmap(int w, int h, uint32_t fill = 0, bool transparent = true) {
    return make<BitmapData>(w, h, transparent, fill);
}

} // namespace

TEST(BitmapData, ConstructionFillsAndKeepsOpaqueBitmapsOpaque) {
    auto t = bitmap(3, 2, 0x80FF0000);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->rect(), Rectangle(0, 0, 3, 2));
    EXPECT_EQ(t->getPixel32(2, 1), 0x80FF0000u);
    // Stored premultiplied: red 255 at alpha 128 is kept as 128.
    EXPECT_EQ(t->at(0, 0), 0x80800000u);
    auto o = bitmap(2, 2, 0x80FF0000, false);
    EXPECT_EQ(o->getPixel32(0, 0), 0xFFFF0000u);
    // An opaque bitmap takes the colour of a write but not its alpha: 0x00123456 is kept as
    // 0xFF123456 and does not become a clear pixel.
    o->setPixel32(1, 1, 0x00123456);
    EXPECT_EQ(o->getPixel32(1, 1), 0xFF123456u);
}

TEST(BitmapData, PixelsOutsideReadZeroAndWritesAreIgnored) {
    auto b = bitmap(4, 4, 0xFFFFFFFF);
    // One step past each edge, a point far off, and the smallest int. That last one is written as
    // a subtraction because 2147483648 does not fit an int literal.
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1},    {4, 0},
                                           {0, 4},  {100, 100}, {-2147483647 - 1, 0}};
    for (auto [x, y] : outside) {
        EXPECT_EQ(b->getPixel32(x, y), 0u) << x << "," << y;
        EXPECT_EQ(b->getPixel(x, y), 0u);
        b->setPixel32(x, y, 0xFF000000);
    }
    // Read the whole picture after the writes. An unchecked write at (4, 0) would land at index 4
    // of a row-major buffer, which is pixel (0, 1), and shows up here.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(b->getPixel32(x, y), 0xFFFFFFFFu);
}

TEST(BitmapData, SetPixelKeepsAlphaAndTransparentPixelsLoseColour) {
    auto b = bitmap(2, 1, 0x40000000);
    // Green 0x80 at alpha 64 is stored as 128 * 64 / 255 = 32, and read back as 32 * 255 / 64 =
    // 127.5. The read has to round that up to give 0x80 again.
    b->setPixel(0, 0, 0xFF8000);
    EXPECT_EQ(b->getPixel32(0, 0) >> 24, 0x40u);
    EXPECT_EQ(b->getPixel(0, 0), 0xFF8000u);
    // With alpha 0 each premultiplied channel is 0, so the white cannot be recovered and the pixel
    // reads as 0.
    b->setPixel32(1, 0, 0x00FFFFFF);
    EXPECT_EQ(b->getPixel32(1, 0), 0u);
    // Every alpha round-trips exactly for the full channel values.
    for (uint32_t a = 1; a < 256; ++a) {
        b->setPixel32(0, 0, a << 24 | 0xFF00FF);
        EXPECT_EQ(b->getPixel32(0, 0), a << 24 | 0xFF00FF) << a;
    }
}

TEST(BitmapData, FillRectClipsToTheBitmap) {
    struct Case {
        Rectangle rect;
        int inside; // pixels expected to change
    };
    // A rectangle from -2 with size 4 ends at 2 and covers 2x2 pixels. The fractional one spans
    // 1.7 to 3.6 by 1.2 to 2.2 and must fill two columns of one row; cutting its width 1.9 down to
    // 1 would fill a single pixel. A negative width fills nothing. The edges at 1e12 do not fit an
    // int, so they have to be clipped before they are converted.
    const Case cases[] = {
        {{0, 0, 4, 4}, 16}, {{-2, -2, 4, 4}, 4}, {{3, 3, 10, 10}, 1},       {{4, 0, 2, 2}, 0},
        {{0, 0, 0, 3}, 0},  {{1, 1, -2, 2}, 0},  {{1.7, 1.2, 1.9, 1.0}, 2}, {{-1e12, -1e12, 2e12, 2e12}, 16},
    };
    for (const Case& c : cases) {
        auto b = bitmap(4, 4, 0);
        b->fillRect(c.rect, 0xFF00FF00);
        int changed = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) changed += b->getPixel32(x, y) == 0xFF00FF00u;
        EXPECT_EQ(changed, c.inside) << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x"
                                     << c.rect.height;
    }
}

TEST(BitmapData, CopyPixelsWithAndWithoutMergeAlpha) {
    struct Case {
        uint32_t src, dst;
        bool merge;
        uint32_t expected;
    };
    // Merging adds the source to the destination scaled by 255 minus the source alpha. For half
    // red over blue, red is 128 and blue is 255 * 127 / 255 = 127, giving 0xFF80007F. In the last
    // case alpha and stored red both come to 128 + 64 = 192, so the straight red is still 0xFF.
    const Case cases[] = {
        {0x80FF0000, 0xFF0000FF, false, 0x80FF0000}, // replaces, alpha included
        {0x80FF0000, 0xFF0000FF, true, 0xFF80007F},  // half red over opaque blue
        {0x00FF0000, 0xFF0000FF, true, 0xFF0000FF},  // transparent source leaves the destination
        {0xFF00FF00, 0x800000FF, true, 0xFF00FF00},  // opaque source covers
        {0x80FFFFFF, 0x00000000, true, 0x80FFFFFF},  // over nothing keeps the source
        {0x80FF0000, 0x80FF0000, true, 0xC0FF0000},  // alphas combine: 128 + 128 * 127/255
    };
    for (const Case& c : cases) {
        auto src = bitmap(2, 2, c.src);
        auto dst = bitmap(3, 3, c.dst);
        // Landing at (1, 1) leaves row 0 and column 0 of the larger target untouched, which the
        // check of (0, 0) relies on.
        dst->copyPixels(*src, {0, 0, 2, 2}, {1, 1}, nullptr, {}, c.merge);
        EXPECT_EQ(dst->getPixel32(1, 1), c.expected)
            << std::hex << c.src << " on " << c.dst << " merge " << c.merge;
        EXPECT_EQ(dst->getPixel32(0, 0), c.dst) << "outside the copied area";
    }
}

TEST(BitmapData, CopyPixelsClipsAndHandlesOverlapWithinOneBitmap) {
    auto b = bitmap(4, 1, 0);
    for (int x = 0; x < 4; ++x) b->setPixel32(x, 0, 0xFF000000u | uint32_t(x + 1));
    // The pixels hold 1, 2, 3, 4 and must become 1, 1, 2, 3. A plain left-to-right copy would read
    // pixels it had just written and give 1, 1, 1, 1, so the last pixel tells the two apart.
    b->copyPixels(*b, {0, 0, 3, 1}, {1, 0});
    EXPECT_EQ(b->getPixel32(1, 0), 0xFF000001u);
    EXPECT_EQ(b->getPixel32(3, 0), 0xFF000003u);
    auto d = bitmap(2, 2, 0);
    d->copyPixels(*b, {-1, 0, 3, 1}, {0, 0}); // source left of 0: destination moves right by 1
    EXPECT_EQ(d->getPixel32(0, 0), 0u);
    EXPECT_EQ(d->getPixel32(1, 0), 0xFF000001u);
}

TEST(BitmapData, CopyPixelsWithAnAlphaBitmap) {
    auto src = bitmap(2, 1, 0xFFFF0000);
    auto mask = bitmap(2, 1, 0);
    mask->setPixel32(1, 0, 0xFF000000);
    mask->setPixel32(0, 0, 0x80000000);
    auto dst = bitmap(2, 1, 0xFF0000FF);
    // The mask scales the source by its alpha, and its black colour plays no part. Red at mask
    // alpha 0x80 merges like a half-transparent red, giving 0xFF80007F over blue; at mask alpha
    // 0xFF it covers the blue.
    dst->copyPixels(*src, src->rect(), {0, 0}, mask.get(), Point(0, 0), true);
    EXPECT_EQ(dst->getPixel32(1, 0), 0xFFFF0000u);
    EXPECT_EQ(dst->getPixel32(0, 0), 0xFF80007Fu);
}

TEST(BitmapData, CopyChannelMovesStraightValues) {
    auto src = bitmap(1, 1, 0x80204060);
    auto dst = bitmap(1, 1, 0xFF102030);
    dst->copyChannel(*src, src->rect(), {0, 0}, platform::BitmapDataChannel::ALPHA,
                     platform::BitmapDataChannel::ALPHA);
    EXPECT_EQ(dst->getPixel32(0, 0) >> 24, 0x80u);
    // The target's alpha is 0x80 by now, so red 0x80 has to be stored as 64 to read back as 0x80.
    // Writing 0x80 straight into the stored word would read back as 255.
    dst->copyChannel(*src, src->rect(), {0, 0}, platform::BitmapDataChannel::ALPHA,
                     platform::BitmapDataChannel::RED);
    EXPECT_EQ((dst->getPixel32(0, 0) >> 16) & 0xFF, 0x80u);
    auto opaque = bitmap(1, 1, 0xFF000000, false);
    // An opaque target ignores a copy into its alpha; taking the source's red 0x20 there would
    // make it translucent.
    opaque->copyChannel(*src, src->rect(), {0, 0}, platform::BitmapDataChannel::RED,
                        platform::BitmapDataChannel::ALPHA);
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF000000u);
}

TEST(BitmapData, ColorTransformAndGetPixels) {
    auto b = bitmap(2, 1, 0xFF804020);
    // The four multipliers come first, then the four offsets. Red is 128 * 0.5 + 10 = 74 (0x4A),
    // green stays 0x40, blue is 32 * 2 = 64 (0x40) and alpha is 255 - 127 = 128 (0x80). The
    // rectangle leaves the second pixel alone.
    b->colorTransform({0, 0, 1, 1}, ColorTransform(0.5, 1, 2, 1, 10, 0, 0, -127));
    EXPECT_EQ(b->getPixel32(0, 0), 0x804A4040u);
    EXPECT_EQ(b->getPixel32(1, 0), 0xFF804020u);
    // The 5x5 request is clipped to the one pixel left of it, so four bytes come back, in the
    // order alpha, red, green, blue.
    const std::vector<uint8_t> bytes = b->getPixels({1, 0, 5, 5});
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xFF, 0x80, 0x40, 0x20}));
}

TEST(BitmapData, DrawWithMatrixAndColorTransform) {
    // A 2x2 source with four distinct opaque colours.
    auto src = bitmap(2, 2, 0);
    const uint32_t colors[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // Row by row: red and green above, blue and white below.
    for (int i = 0; i < 4; ++i) src->setPixel32(i % 2, i / 2, colors[i]);
    struct Case {
        const char* name;
        Matrix matrix;
        std::optional<ColorTransform> transform;
        std::vector<std::tuple<int, int, uint32_t>> expected;
    };
    // A point maps to (a*x + c*y + tx, b*x + d*y + ty), taken at pixel centres. For the quarter
    // turn the red pixel's centre (0.5, 0.5) goes to (1.5, 0.5), which is pixel (1, 0). In the
    // tint, alpha 255 * 0.5 = 127.5 is cut to 0x7F, not rounded up to 0x80.
    const Case cases[] = {
        {"translate", Matrix(1, 0, 0, 1, 1, 2), {}, {{1, 2, colors[0]}, {2, 3, colors[3]}, {0, 0, 0}}},
        {"scale 2", Matrix(2, 0, 0, 2, 0, 0), {}, {{1, 1, colors[0]}, {2, 1, colors[1]}, {3, 3, colors[3]}}},
        {"mirror x", Matrix(-1, 0, 0, 1, 2, 0), {}, {{0, 0, colors[1]}, {1, 0, colors[0]}}},
        // Quarter turn clockwise: source (x, y) lands at (-y, x) + (2, 0).
        {"rotate 90",
         Matrix(0, 1, -1, 0, 2, 0),
         {},
         {{1, 0, colors[0]}, {0, 0, colors[2]}, {1, 1, colors[1]}}},
        {"tint",
         Matrix(),
         ColorTransform(0, 1, 1, 0.5, 0, 0, 0, 0),
         {{0, 0, 0x7F000000}, {1, 0, 0x7F00FF00}}},
        {"offset", Matrix(), ColorTransform(1, 1, 1, 1, 0, 0, 255, 0), {{0, 0, 0xFFFF00FF}}},
    };
    for (const Case& c : cases) {
        auto dst = bitmap(5, 5, 0);
        dst->draw(*src, c.matrix, c.transform);
        for (auto [x, y, color] : c.expected)
            EXPECT_EQ(dst->getPixel32(x, y), color) << c.name << " at " << x << "," << y;
    }
}

TEST(BitmapData, DrawHonoursClipBlendAndSmoothing) {
    auto src = bitmap(4, 4, 0xFFFFFFFF);
    auto dst = bitmap(4, 4, 0);
    // The clip covers columns and rows 1 and 2, so (0, 0) and (3, 3) lie just outside it on either
    // side.
    dst->draw(*src, {}, {}, {}, Rectangle(1, 1, 2, 2));
    EXPECT_EQ(dst->getPixel32(0, 0), 0u);
    EXPECT_EQ(dst->getPixel32(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(dst->getPixel32(3, 3), 0u);

    auto base = bitmap(1, 1, 0xFF404040);
    auto add = bitmap(1, 1, 0xFF202020);
    base->draw(*add, {}, {}, platform::BlendMode::ADD);
    EXPECT_EQ(base->getPixel32(0, 0), 0xFF606060u);
    // This works on the result of the ADD above: 0x60 * 0x20 / 255 is 96 * 32 / 255 = 12, or 0x0C.
    // The two draws cannot be swapped without changing both expected values.
    base->draw(*add, {}, {}, platform::BlendMode::MULTIPLY);
    EXPECT_EQ(base->getPixel32(0, 0), 0xFF0C0C0Cu);

    // Smoothing blends neighbours when a 2-pixel ramp is stretched to 4 pixels.
    auto ramp = bitmap(2, 1, 0);
    ramp->setPixel32(0, 0, 0xFF000000);
    ramp->setPixel32(1, 0, 0xFFFFFFFF);
    auto nearest = bitmap(4, 1, 0), smooth = bitmap(4, 1, 0);
    nearest->draw(*ramp, Matrix(2, 0, 0, 1, 0, 0));
    smooth->draw(*ramp, Matrix(2, 0, 0, 1, 0, 0), {}, {}, {}, true);
    // The centre of target pixel 1 falls at 1.5 / 2 = 0.75 in the ramp. That is inside the black
    // pixel, so the nearest one gives 0. Smoothing mixes the centres at 0.5 and 1.5 and takes a
    // quarter of the white, about 0x40; the bounds leave room for the filter's precision.
    EXPECT_EQ(nearest->getPixel(1, 0), 0u);
    EXPECT_GT(smooth->getPixel(1, 0) & 0xFF, 0x20u);
    EXPECT_LT(smooth->getPixel(1, 0) & 0xFF, 0x80u);
}

// A whole-pixel move takes a shortcut past the general fill; a shear too small to move any point
// sends the same draw down the general path, which is the reference.
TEST(BitmapData, AWholePixelMoveDrawsWhatTheGeneralPathDraws) {
    // Alphas are spread over the range, starting with 0 at (0, 0), so blending runs with clear and
    // translucent pixels as well as dense ones.
    auto src = bitmap(7, 5, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            src->setPixel32(x, y,
                            uint32_t((x * 37 + y * 91) % 256) << 24 | uint32_t(x * 40) << 16 |
                                uint32_t(y * 50) << 8 | 0x33u);
    struct Case {
        double tx, ty;
        std::optional<ColorTransform> transform;
        std::optional<platform::BlendMode> blend;
        std::optional<Rectangle> clip;
        bool smooth, transparent;
    };
    // The blue offset drives values below zero: 0x33 is 51, and 51 * 0.25 - 20 is negative. Both
    // paths have to clamp it alike.
    const ColorTransform tint(0.5, 1, 0.25, 0.75, 10, 0, -20, 0);
    const Case cases[] = {
        {2, 1, {}, {}, {}, false, true},
        {-3, -2, {}, {}, {}, true, true}, // partly off the top left
        {6, 4, {}, {}, {}, false, false}, // partly off the bottom right, opaque target
        {1, 1, tint, {}, {}, false, true},
        {0, 0, {}, platform::BlendMode::ADD, {}, false, true},
        {1, 2, {}, {}, Rectangle(2.4, 1.6, 4, 3), false, true},
        {20, 20, {}, {}, {}, false, true}, // wholly outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tx << "," << c.ty);
        // A translucent background makes a difference in blending visible, where a clear one would
        // hide it.
        auto fast = bitmap(9, 7, 0x80204060, c.transparent);
        auto reference = bitmap(9, 7, 0x80204060, c.transparent);
        fast->draw(*src, Matrix(1, 0, 0, 1, c.tx, c.ty), c.transform, c.blend, c.clip, c.smooth);
        // Over seven columns the shear moves a point by less than 1e-299 of a pixel, yet the
        // matrix is no longer exactly a move.
        reference->draw(*src, Matrix(1, 1e-300, 0, 1, c.tx, c.ty), c.transform, c.blend, c.clip, c.smooth);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(fast->getPixel32(x, y), reference->getPixel32(x, y)) << x << "," << y;
    }
}

TEST(BitmapData, CloneDisposeAndLock) {
    auto b = bitmap(2, 2, 0xFF112233);
    auto c = b->clone();
    c->setPixel32(0, 0, 0);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF112233u);
    // Renewed by a write even while the bitmap is locked. The test asks for a different value, not
    // for a step of one.
    const uint64_t before = b->version();
    b->lock();
    b->setPixel32(0, 0, 0);
    EXPECT_TRUE(b->locked());
    EXPECT_NE(b->version(), before);
    b->unlock();
    EXPECT_FALSE(b->locked());
    b->dispose();
    EXPECT_TRUE(b->disposed());
    EXPECT_EQ(b->width(), 0);
    EXPECT_EQ(b->getPixel32(0, 0), 0u);
    // After dispose() the bitmap has no pixels, and filling it, reading from it or drawing into it
    // must do nothing. The last draw below has no expectation of its own; it passes by returning.
    b->fillRect({0, 0, 2, 2}, 0xFFFFFFFF);
    auto target = bitmap(2, 2, 0);
    target->draw(*b);
    target->copyPixels(*b, {0, 0, 2, 2}, {0, 0});
    EXPECT_EQ(target->getPixel32(0, 0), 0u);
    b->draw(*target);
}

TEST(BitmapData, SizesBeyondTheLimitAreClearErrors) {
    EXPECT_NE(errorOf([] { (void)bitmap(-1, 4); }).find("Invalid BitmapData size -1x4"), std::string::npos);
    const int limit = BitmapData::maxSize();
    // One past the limit is refused with the limit in the message, while a size of 0x0 further
    // down is valid.
    EXPECT_NE(errorOf([&] { (void)bitmap(limit + 1, 1); }).find(std::to_string(limit)), std::string::npos);
    EXPECT_EQ(bitmap(0, 0)->width(), 0);
}

namespace {

std::vector<uint8_t> pngOf(const Ref<BitmapData>& b) { return b->encodePNG(); }

// The CRC-32 that PNG uses, one bit at a time: start from all ones, shift right, complement at the
// end. The term 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the
// polynomial is applied without a branch.
uint32_t crc32Of(const uint8_t* data, std::size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Rewrites the IHDR size and its checksum, so only the size is wrong.
std::vector<uint8_t> withSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
    // Signature (8), length (4), "IHDR" (4), then width and height.
    for (int i = 0; i < 4; ++i) png[16 + i] = uint8_t(width >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) png[20 + i] = uint8_t(height >> (24 - 8 * i));
    // The checksum covers the chunk's type and its 13 data bytes, 17 from offset 12, and is stored
    // right after them at 12 + 17 = 29. With the old checksum the file would be refused for that
    // and not for its size.
    const uint32_t crc = crc32Of(png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

} // namespace

TEST(BitmapDataPng, RoundTripsStraightColours) {
    auto b = bitmap(3, 2, 0);
    b->setPixel32(0, 0, 0xFFFF0000);
    b->setPixel32(1, 0, 0x8000FF00);
    // At alpha 1 the blue is stored as 1, and must still be written to the file as 0xFF.
    b->setPixel32(2, 1, 0x010000FF);
    auto back = BitmapData::fromPNG(pngOf(b));
    ASSERT_EQ(back->width(), 3);
    ASSERT_EQ(back->height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(back->getPixel32(x, y), b->getPixel32(x, y)) << x << "," << y;
}

// The decoder's row loop gives what the pixel rule gives, for every channel value at every alpha.
TEST(BitmapDataPng, PremultiplyingDecodedRowsMatchesThePixelRule) {
    std::vector<uint32_t> words;
    std::vector<uint32_t> expected;
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t v = 0; v < 256; ++v) {
            // Each formula runs through all 256 values as v does, and they differ from one
            // another, so swapped channels show up as wrong words.
            const uint32_t r = v, g = 255 - v, b = v ^ 0x5A;
            // The bytes R, G, B, A in memory order, as the decoder leaves them.
            const uint8_t bytes[4] = {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
            uint32_t word = 0;
            std::memcpy(&word, bytes, 4);
            words.push_back(word);
            expected.push_back(platform::pixel::premultiply(platform::pixel::pack(a, r, g, b)));
        }
    platform::PngCodec::premultiplyRgba(words);
    EXPECT_EQ(words, expected);
}

TEST(BitmapDataPng, BadFilesGiveClearErrors) {
    const std::vector<uint8_t> good = pngOf(bitmap(4, 4, 0xFF336699));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> corrupt = good;
    // The first 40 bytes, with the signature and the header chunk, and the 12 bytes of the end
    // chunk stay whole. The damage is confined to what lies between them.
    for (std::size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;
    const std::vector<uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    std::vector<uint8_t> oversized;
    {
        // Encoded straight from words, because a BitmapData one pixel wider than the limit cannot
        // be made.
        std::vector<uint32_t> row(size_t(BitmapData::maxSize()) + 1, 0xFF000000);
        oversized = platform::PngCodec::encode(row, int(row.size()), 1);
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a png", notPng},
        {"truncated", truncated},
        {"corrupt", corrupt},
        {"zero width", withSize(good, 0, 4)},
        {"oversized", oversized},
        // Both sides allowed, but too many pixels for a file this small to claim.
        {"too many pixels", withSize(good, 12000, 12000)},
    };
    for (const Case& c : cases) {
        // The cases share the start of the message, with the file's name in it; what follows
        // depends on the fault.
        const std::string message = errorOf([&] { (void)BitmapData::fromPNG(c.bytes, "images/x.png"); });
        EXPECT_NE(message.find("Cannot decode PNG \"images/x.png\": "), std::string::npos)
            << c.name << ": " << message;
    }
}

TEST(BitmapDataPng, ASizeTheDataCannotHoldIsRefusedBeforeThePixelsAreMade) {
    // Deflate expands by about 1032 to 1 at most, so some 80 bytes can yield about 80 KiB. Even
    // 4x16384 pixels need 256 KiB at four bytes each, so the claim can be refused from the sizes
    // alone.
    const std::vector<uint8_t> good = pngOf(bitmap(4, 4, 0xFF336699));
    // Within the pixel cap, so only the data's size gives it away: 256 MiB from 80 bytes.
    for (const auto& size : {std::pair{8192u, 8192u}, std::pair{16384u, 16u}, std::pair{4u, 16384u}}) {
        const auto w = size.first, h = size.second;
        const std::string message =
            errorOf([&] { (void)BitmapData::fromPNG(withSize(good, w, h), "x.png"); });
        EXPECT_NE(message.find("the file is too short for the size it claims"), std::string::npos)
            << w << "x" << h << ": " << message;
    }
    // This file is too short as well, but the pixel cap answers first: 16384 * 16384 is about 268
    // million pixels.
    const std::string tooMany =
        errorOf([&] { (void)BitmapData::fromPNG(withSize(good, 16384, 16384), "x.png"); });
    EXPECT_NE(tooMany.find("the image is too large"), std::string::npos) << tooMany;
}
