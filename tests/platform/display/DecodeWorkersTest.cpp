/*
 * Checks that pictures and sounds decoded on worker threads end up the same as those decoded on
 * the spot, and that pixel counts and queues come out even whatever happens to a picture. A
 * request first checks the file and returns an object that knows its size or length; the samples
 * follow from a worker, or from the first access that needs them. Pausing the workers holds
 * requests in the waiting state, so the tests can look at it without races. The workers, the pixel
 * budget and the texture list belong to the whole process, so the fixture starts the workers and
 * clears up after each test.
 */
#include "platform/display/DecodeWorkers.h"

#include "kit/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Pixel.h"
#include "platform/display/PngCodec.h"
#include "platform/display/Sound.h"
#include "tests/support/ErrorMessage.h"
#include "tests/support/OggTone.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using platform::BitmapData;
using platform::DecodeWorkers;
using platform::PngCodec;
using platform::Sound;
using vudizi::Ref;
using vztest::errorOf;

namespace {

// A picture of w by h whose every pixel differs, with alphas from 0 to 255 among them.
Ref<BitmapData> pattern(int w, int h, int seed = 0) {
    auto b = vudizi::make<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The seed shifts red, green and alpha, so pictures of one size but different seeds do
            // not match and a mix-up between them is noticed.
            const uint32_t v = uint32_t(x * 37 + y * 91 + seed * 13);
            b->setPixel32(x, y,
                          platform::pixel::pack((v * 7) & 0xFF, v & 0xFF, (v >> 3) & 0xFF, (x ^ y) & 0xFF));
        }
    return b;
}

std::vector<uint8_t> encodedPng(const Ref<BitmapData>& b) { return b->encodePNG(); }

// Called by libpng with each piece of output. The io pointer is the vector handed to
// png_set_write_fn, and the pieces are appended in order.
void writeChunk(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A PNG of the given colour type and depth through libpng itself, from 8-bit samples (16-bit ones
// repeat each byte), so the decoder's transforms for each kind of file are checked.
std::vector<uint8_t> encodeAs(int colorType, int depth, int w, int h, const std::vector<uint8_t>& samples,
                              const std::vector<png_color>& palette = {},
                              const std::vector<uint8_t>& paletteAlpha = {}) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point. The empty result stands for failure,
    // and the test using it asserts that the bytes are not empty.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, writeChunk, nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!paletteAlpha.empty())
        png_set_tRNS(png, info, paletteAlpha.data(), int(paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    // Counts samples, not pixels: 7x5 in rgb has 105 samples, so 21 in a row. The sample count
    // must be a multiple of h.
    const std::size_t perRow = samples.size() / std::size_t(h);
    std::vector<uint8_t> row;
    for (int y = 0; y < h; ++y) {
        row.clear();
        for (std::size_t i = 0; i < perRow; ++i) {
            const uint8_t s = samples[std::size_t(y) * perRow + i];
            row.push_back(s);
            // Repeating the byte turns 0xAB into 0xABAB, which is 0xAB * 257, so bringing it back
            // to 8 bits gives exactly 0xAB. The 16-bit files can then be compared with the same
            // samples as the 8-bit ones.
            if (depth == 16) row.push_back(s);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Rewrites one chunk's checksum after its data was changed, so that only the data is wrong.
void fixChecksum(std::vector<uint8_t>& png, std::size_t chunk) {
    const uint32_t length = uint32_t(png[chunk]) << 24 | uint32_t(png[chunk + 1]) << 16 |
                            uint32_t(png[chunk + 2]) << 8 | uint32_t(png[chunk + 3]);
    // The position given is that of the chunk's length field. The checksum covers the four type
    // bytes and the data, which start 4 bytes later, but not the length itself, and it is stored
    // big-endian after the data.
    const uint32_t crc = uint32_t(crc32(0, &png[chunk + 4], length + 4));
    for (int i = 0; i < 4; ++i) png[chunk + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
}

// Gives the position of the chunk's length field, or npos when there is none. The walk starts past
// the 8-byte signature and steps over length, type, data and checksum: a header chunk of 13 data
// bytes at 8 is followed by a chunk at 8 + 12 + 13 = 33.
std::size_t findChunk(const std::vector<uint8_t>& png, const char* type) {
    for (std::size_t pos = 8; pos + 8 <= png.size();) {
        if (std::memcmp(&png[pos + 4], type, 4) == 0) return pos;
        const uint32_t length = uint32_t(png[pos]) << 24 | uint32_t(png[pos + 1]) << 16 |
                                uint32_t(png[pos + 2]) << 8 | uint32_t(png[pos + 3]);
        pos += 12 + length;
    }
    return std::string::npos;
}

// The stored premultiplied words. Asking for data() waits for a picture that is still being
// decoded, so a test that looks at decoding() has to do so before calling this.
std::vector<uint32_t> wordsOf(const BitmapData& b) { return {b.data().begin(), b.data().end()}; }

// Polls until the condition holds and gives up after 20 seconds, so that a worker that does not
// finish fails the test and does not hang it.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// The Ogg pages of a file, each as its bytes.
std::vector<std::vector<uint8_t>> oggPages(const std::vector<uint8_t>& file) {
    std::vector<std::vector<uint8_t>> pages;
    for (std::size_t at = 0; at + 27 <= file.size();) {
        // An Ogg page header has 27 bytes, the last of them the number of segments. A table with
        // one length byte for each segment follows, then the segments. With two segments of 255
        // and 10 bytes the page is 27 + 2 + 265 = 294 bytes long.
        const std::size_t segments = file[at + 26];
        std::size_t size = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) size += file[at + 27 + i];
        pages.emplace_back(file.begin() + long(at), file.begin() + long(at + size));
        at += size;
    }
    return pages;
}

// The workers on for one test (paused when asked), stopped after it with the budget as it was.
class DecodeWorkersTest : public testing::Test {
protected:
    void SetUp() override {
        // Workers left running by another test would make the thread count and the pause
        // unreliable, so the test stops here.
        ASSERT_FALSE(DecodeWorkers::running());
        DecodeWorkers::start(4);
        // The count of decoded pixels covers the whole process, so tests compare against its value
        // at the start and not against 0.
        baseline = BitmapData::decodedPixels();
    }
    void TearDown() override {
        DecodeWorkers::setPaused(false);
        DecodeWorkers::stop();
        BitmapData::setDecodedPixelBudget(0);
        // Empties the list of pictures waiting for a texture, since tests expect exact lengths of
        // it.
        while (BitmapData::takeDecoded()) {
        }
    }
    uint64_t baseline = 0;
};

} // namespace

TEST_F(DecodeWorkersTest, EveryKindOfFileDecodesToTheSamePixelsAsWithoutWorkers) {
    const int w = 7, h = 5;
    std::vector<uint8_t> gray, grayAlpha, rgb, rgba, indexed;
    for (int i = 0; i < w * h; ++i) {
        // Both values wrap at 256, and the steps 41 and 67 spread them over the range. The first
        // pixel has alpha 0, so a fully clear pixel is among those compared.
        const uint8_t v = uint8_t(i * 41), a = uint8_t(i * 67);
        gray.push_back(v);
        grayAlpha.insert(grayAlpha.end(), {v, a});
        rgb.insert(rgb.end(), {v, uint8_t(v ^ 0x5A), uint8_t(255 - v)});
        rgba.insert(rgba.end(), {v, uint8_t(v ^ 0x5A), uint8_t(255 - v), a});
        indexed.push_back(uint8_t(i % 4));
    }
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The first, second and third palette entries get the alphas 255, 128 and 0; the fourth has
    // none in the file and counts as opaque. Two checks below pick the rgb and rgba files by their
    // position, so a new case belongs after those.
    const Case cases[] = {
        {"gray", encodeAs(PNG_COLOR_TYPE_GRAY, 8, w, h, gray)},
        {"gray and alpha", encodeAs(PNG_COLOR_TYPE_GRAY_ALPHA, 8, w, h, grayAlpha)},
        {"rgb", encodeAs(PNG_COLOR_TYPE_RGB, 8, w, h, rgb)},
        {"rgb 16-bit", encodeAs(PNG_COLOR_TYPE_RGB, 16, w, h, rgb)},
        {"rgba", encodeAs(PNG_COLOR_TYPE_RGB_ALPHA, 8, w, h, rgba)},
        {"rgba 16-bit", encodeAs(PNG_COLOR_TYPE_RGB_ALPHA, 16, w, h, rgba)},
        {"palette with alpha", encodeAs(PNG_COLOR_TYPE_PALETTE, 8, w, h, indexed, palette, {255, 128, 0})},
        {"generated pattern", encodedPng(pattern(33, 17))},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        // Decoded on this thread without the workers, as the reference for the picture that goes
        // through them.
        const PngCodec::Image direct = PngCodec::decode(c.bytes, c.name, BitmapData::maxSize());
        const Ref<BitmapData> deferred = BitmapData::fromPNG(c.bytes, c.name);
        EXPECT_EQ(deferred->width(), direct.width) << c.name;
        EXPECT_EQ(deferred->height(), direct.height) << c.name;
        EXPECT_EQ(wordsOf(*deferred),
                  std::vector<uint32_t>(direct.pixels.data(), direct.pixels.data() + direct.pixels.size()))
            << c.name;
    }
    // Straight samples as the file holds them, premultiplied: the opaque rgb file and the rgba one.
    const Ref<BitmapData> opaque = BitmapData::fromPNG(cases[2].bytes);
    const Ref<BitmapData> translucent = BitmapData::fromPNG(cases[4].bytes);
    for (int i = 0; i < w * h; ++i) {
        const int x = i % w, y = i / w;
        // The expected words come from the samples that went into the files, so a mistake that
        // both ways of decoding share is noticed too. The rgb and rgba samples have the same
        // colours, and just the alpha is taken from the latter.
        const uint32_t r = rgb[i * 3], g = rgb[i * 3 + 1], b = rgb[i * 3 + 2], a = rgba[i * 4 + 3];
        EXPECT_EQ(opaque->at(x, y), platform::pixel::pack(255, r, g, b)) << i;
        EXPECT_EQ(translucent->at(x, y), platform::pixel::premultiply(platform::pixel::pack(a, r, g, b)))
            << i;
    }
}

// Each way of reading or writing the pixels finds them decoded: with the workers paused the
// picture is still waiting when the access comes, and the access decodes it.
TEST_F(DecodeWorkersTest, EveryPixelAccessWaitsForThePicture) {
    const Ref<BitmapData> source = pattern(12, 9);
    const std::vector<uint8_t> bytes = encodedPng(source);
    const std::vector<uint32_t> expected = wordsOf(*source);
    using Access = std::function<void(BitmapData&)>;
    struct Case {
        const char* name;
        Access access;
        // Whether the access leaves the pixels as decoded (the others change them).
        bool readOnly;
    };
    // A clear picture of the same size, to copy or draw from and into.
    const auto other = [] { return vudizi::make<BitmapData>(12, 9, true, 0); };
    // Accesses that write may change the first pixel at most: they touch one pixel, or draw a
    // clear picture that leaves no mark. The comparison below depends on this, so a new case has
    // to keep to it.
    const Case cases[] = {
        {"data", [](BitmapData& b) { (void)b.data(); }, true},
        {"at", [](BitmapData& b) { (void)b.at(3, 4); }, true},
        {"getPixel32", [](BitmapData& b) { (void)b.getPixel32(3, 4); }, true},
        {"getPixels", [](BitmapData& b) { (void)b.getPixels(b.rect()); }, true},
        {"encodePNG", [](BitmapData& b) { (void)b.encodePNG(); }, true},
        {"clone", [](BitmapData& b) { EXPECT_EQ(wordsOf(*b.clone()), wordsOf(b)); }, true},
        {"copy from it",
         [&](BitmapData& b) {
             other()->copyPixels(b, b.rect(), {0, 0});
         },
         true},
        {"draw from it", [&](BitmapData& b) { other()->draw(b); }, true},
        {"copy into it",
         [&](BitmapData& b) {
             b.copyPixels(*other(), {0, 0, 1, 1}, {0, 0});
         },
         false},
        {"draw into it", [&](BitmapData& b) { b.draw(*other()); }, false},
        {"setPixel32", [](BitmapData& b) { b.setPixel32(0, 0, 0); }, false},
        {"fillRect",
         [](BitmapData& b) {
             b.fillRect({0, 0, 1, 1}, 0);
         },
         false},
        {"colorTransform",
         [](BitmapData& b) {
             b.colorTransform({0, 0, 1, 1}, {});
         },
         false},
    };
    // No worker takes a queued picture while paused, so decoding() is certain to be true before
    // the access, and the access has to decode on this thread.
    DecodeWorkers::setPaused(true);
    for (const Case& c : cases) {
        const Ref<BitmapData> picture = BitmapData::fromPNG(bytes, c.name);
        ASSERT_TRUE(picture->decoding()) << c.name;
        // Size comes from the file's header and is there before the pixels; the check on
        // decoding() after the access would not show whether asking for it had waited.
        EXPECT_EQ(picture->width(), 12) << c.name;
        EXPECT_EQ(picture->height(), 9) << c.name;
        c.access(*picture);
        // Checked before the words are read, because reading them would decode the picture and
        // hide an access that did not.
        EXPECT_FALSE(picture->decoding()) << c.name;
        // All but the first pixel, which the writing accesses change.
        const std::vector<uint32_t> words = wordsOf(*picture);
        ASSERT_EQ(words.size(), expected.size()) << c.name;
        EXPECT_TRUE(std::equal(words.begin() + 1, words.end(), expected.begin() + 1)) << c.name;
        if (c.readOnly) {
            EXPECT_EQ(words, expected) << c.name;
        }
    }
}

TEST_F(DecodeWorkersTest, ThePicturesBudgetIsTakenWhenAskedAndGivenBackWhateverTheEnd) {
    const std::vector<uint8_t> bytes = encodedPng(pattern(40, 25));
    DecodeWorkers::setPaused(true);
    Ref<BitmapData> disposed = BitmapData::fromPNG(bytes);
    // The 40 * 25 = 1000 pixels are charged at the request, although the paused workers have
    // decoded nothing.
    EXPECT_EQ(BitmapData::decodedPixels(), baseline + 1000);
    Ref<BitmapData> destroyed = BitmapData::fromPNG(bytes);
    EXPECT_EQ(BitmapData::decodedPixels(), baseline + 2000);
    // Past the budget before anything is decoded.
    BitmapData::setDecodedPixelBudget(baseline + 2500);
    // With 2000 taken, 500 are left under the limit and the third picture needs 1000. The refusal
    // must charge nothing and leave the two waiting pictures as they are.
    EXPECT_NE(errorOf([&] {
                  (void)BitmapData::fromPNG(bytes, "third.png");
              }).find("Cannot decode PNG \"third.png\": its 40x25 pixels would take the decoded images past"),
              std::string::npos);
    EXPECT_EQ(BitmapData::decodedPixels(), baseline + 2000);
    EXPECT_EQ(BitmapData::awaitingTexture(), 2u);
    // Neither is ever decoded: the pool forgets them, and a later start finds nothing queued.
    disposed->dispose();
    EXPECT_EQ(disposed->width(), 0);
    EXPECT_TRUE(disposed->data().empty());
    // Dropping the last reference has to give back the same 1000 pixels as dispose() did, and take
    // the picture off the texture list.
    destroyed = nullptr;
    EXPECT_EQ(BitmapData::decodedPixels(), baseline);
    EXPECT_EQ(BitmapData::awaitingTexture(), 0u);
    DecodeWorkers::setPaused(false);
    // Given up while the workers run, at any point of their decoding.
    for (int i = 0; i < 50; ++i) {
        Ref<BitmapData> picture = BitmapData::fromPNG(bytes);
        if (i % 3 == 0) std::this_thread::yield();
        if (i % 2) picture->dispose();
    }
    // Read without waiting: the pixels have to be given back by the time dispose() or the
    // destructor returns, even if a worker had begun.
    EXPECT_EQ(BitmapData::decodedPixels(), baseline);
    EXPECT_EQ(BitmapData::awaitingTexture(), 0u);
}

TEST_F(DecodeWorkersTest, DecodedPicturesAreHandedOverForTheirTexturesOnce) {
    const std::vector<uint8_t> bytes = encodedPng(pattern(6, 6));
    DecodeWorkers::setPaused(true);
    const Ref<BitmapData> first = BitmapData::fromPNG(bytes);
    const Ref<BitmapData> second = BitmapData::fromPNG(bytes);
    const Ref<BitmapData> drawn = BitmapData::fromPNG(bytes);
    EXPECT_EQ(BitmapData::awaitingTexture(), 3u);
    // Three pictures are waiting but none is decoded, so there is nothing to hand over yet, and
    // the call returns null at once.
    EXPECT_EQ(BitmapData::takeDecoded(), nullptr);
    // The renderer drawing one takes it off the list.
    (void)drawn->texture();
    EXPECT_EQ(BitmapData::awaitingTexture(), 2u);
    DecodeWorkers::setPaused(false);
    // Plain pointers are enough here because first and second hold the pictures until the test
    // ends.
    std::vector<BitmapData*> taken;
    // Each poll takes whatever is ready. A picture handed over twice within a poll would push the
    // count past 2, and the wait would then fail.
    ASSERT_TRUE(eventually([&] {
        while (BitmapData* b = BitmapData::takeDecoded()) taken.push_back(b);
        return taken.size() == 2;
    }));
    EXPECT_EQ(BitmapData::awaitingTexture(), 0u);
    EXPECT_FALSE(first->decoding());
    EXPECT_FALSE(second->decoding());
    EXPECT_EQ(wordsOf(*first), wordsOf(*pattern(6, 6)));
}

// A fault the checks made when the picture is asked for cannot see (in the compressed data,
// with its chunk's checksum right) ends as a transparent picture of its size, traced.
TEST_F(DecodeWorkersTest, ADamagedFileFoundLateEndsTransparentWithATrace) {
    std::vector<uint8_t> bytes = encodedPng(pattern(30, 20));
    const std::size_t data = findChunk(bytes, "IDAT");
    ASSERT_NE(data, std::string::npos);
    // The lower two bytes of the big-endian length are enough: the 30x20 picture has 2400 bytes of
    // pixels at four bytes each, far below 65536.
    const uint32_t length = uint32_t(bytes[data + 2]) << 8 | bytes[data + 3];
    // The first two data bytes are the zlib header and stay intact, so the stream looks well
    // formed until it is inflated.
    for (std::size_t i = data + 8 + 2; i < data + 8 + length; ++i) bytes[i] ^= 0xA5;
    fixChecksum(bytes, data);
    // Without workers the same file is refused.
    EXPECT_NO_THROW((void)PngCodec::check(bytes, "late.png", BitmapData::maxSize()));
    EXPECT_THROW((void)PngCodec::decode(bytes, "late.png", BitmapData::maxSize()), vudizi::Error);
    // In place before the request, since a worker may find the damage at any moment after it. The
    // lines are examined after wordsOf() has waited for the decoding to end.
    vztest::TraceCapture trace;
    const Ref<BitmapData> picture = BitmapData::fromPNG(bytes, "images/late.png");
    EXPECT_EQ(picture->width(), 30);
    EXPECT_EQ(wordsOf(*picture), std::vector<uint32_t>(600, 0));
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_TRUE(trace.lines[0].starts_with("Cannot decode PNG \"images/late.png\": ")) << trace.lines[0];
    EXPECT_TRUE(trace.lines[0].ends_with("; it shows as transparent pixels")) << trace.lines[0];
    EXPECT_EQ(BitmapData::decodedPixels(), baseline + 600);
}

// The faults a stranger's file commonly has are refused when the picture is asked for, as
// without the workers, and nothing of them is queued.
TEST_F(DecodeWorkersTest, BadFilesAreRefusedWhenAsked) {
    const std::vector<uint8_t> good = encodedPng(pattern(4, 4));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> corrupt = good;
    for (std::size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;
    // The end chunk has no data, so it is exactly 12 bytes: length, type and checksum.
    std::vector<uint8_t> noEnd(good.begin(), good.end() - 12);
    std::vector<uint8_t> noData = good;
    const std::size_t data = findChunk(noData, "IDAT");
    // An ancillary chunk, which the decoder passes over.
    std::memcpy(&noData[data + 4], "iDAT", 4);
    // The type is part of what the checksum covers, so renaming a chunk calls for a new one.
    // Without it the file would be refused for the checksum and not for its lack of image data.
    fixChecksum(noData, data);
    std::vector<uint8_t> unknownCritical = noData;
    // A capital first letter marks a chunk as critical, and a decoder that does not know such a
    // chunk has to refuse the file. The small letter in iDAT above marks one that may be skipped.
    std::memcpy(&unknownCritical[data + 4], "IDAX", 4);
    fixChecksum(unknownCritical, data);
    std::vector<uint8_t> oversized;
    {
        std::vector<uint32_t> row(size_t(BitmapData::maxSize()) + 1, 0xFF000000);
        oversized = PngCodec::encode(row, int(row.size()), 1);
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"truncated", truncated},
        {"corrupt", corrupt},
        {"no end chunk", noEnd},
        {"no image data", noData},
        {"unknown critical chunk", unknownCritical},
        {"oversized", oversized},
    };
    for (const Case& c : cases) {
        const std::string message = errorOf([&] { (void)BitmapData::fromPNG(c.bytes, "images/x.png"); });
        EXPECT_TRUE(message.starts_with("Cannot decode PNG \"images/x.png\": ")) << c.name << ": " << message;
        // The full decoder has to refuse the same files, so the early check is shown not to be
        // stricter than the decoding it stands in front of.
        const std::string direct =
            errorOf([&] { (void)PngCodec::decode(c.bytes, "images/x.png", BitmapData::maxSize()); });
        EXPECT_FALSE(direct.empty()) << c.name << ": the decoder takes it";
    }
    EXPECT_EQ(BitmapData::decodedPixels(), baseline);
    EXPECT_EQ(BitmapData::awaitingTexture(), 0u);
}

TEST_F(DecodeWorkersTest, ManyPicturesDecodeAtOnceEachToItsOwnPixels) {
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::vector<uint32_t>> expected;
    for (int i = 0; i < 24; ++i) {
        // Sizes grow from 20x10 to 89x33 and each picture has its own seed, so pixels that reach
        // the wrong picture differ in number or in value.
        const Ref<BitmapData> source = pattern(20 + i * 3, 10 + i, i);
        files.push_back(encodedPng(source));
        expected.push_back(wordsOf(*source));
    }
    std::vector<Ref<BitmapData>> pictures;
    for (int round = 0; round < 4; ++round)
        for (const auto& file : files) pictures.push_back(BitmapData::fromPNG(file));
    // Some read at once, some later, some let go undecoded.
    for (std::size_t i = 0; i < pictures.size(); i += 5) pictures[i] = nullptr;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (!pictures[i]) continue;
        // The files were requested in the same order in each of the four rounds, so picture 30
        // comes from file 30 % 24 = 6.
        EXPECT_EQ(wordsOf(*pictures[i]), expected[i % files.size()]) << i;
    }
    // With the last pictures gone the count has to be back where it began, for those decoded and
    // those dropped early alike.
    pictures.clear();
    EXPECT_EQ(BitmapData::decodedPixels(), baseline);
}

// Outside the fixture on purpose, because it needs a process without workers at first and starts
// its own later.
TEST(DecodeWorkers, WithoutWorkersPicturesDecodeWhereAsked) {
    ASSERT_FALSE(DecodeWorkers::running());
    const Ref<BitmapData> picture = BitmapData::fromPNG(encodedPng(pattern(5, 5)));
    EXPECT_FALSE(picture->decoding());
    EXPECT_EQ(BitmapData::awaitingTexture(), 0u);
    // One hardware thread is left for the caller, within 1 to 8: 4 threads give 3 workers and 16
    // give 8. When the number is unknown, hardware_concurrency() is 0 and the result is 1.
    EXPECT_EQ(DecodeWorkers::defaultThreads(),
              std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 8));
    // A loader thread's pictures decode there, workers or not.
    DecodeWorkers::start(2);
    Ref<BitmapData> loaded;
    // join() returns after the loader thread has stored its picture, so reading it afterwards is
    // no race. That it is decoded already shows that the thread did not queue it.
    std::thread([&] { loaded = BitmapData::fromPNG(encodedPng(pattern(5, 5))); }).join();
    EXPECT_FALSE(loaded->decoding());
    EXPECT_EQ(BitmapData::awaitingTexture(), 0u);
    DecodeWorkers::stop();
    EXPECT_FALSE(DecodeWorkers::running());
}

// A sound asked for while the workers run comes back at once with its format, length and names;
// whatever needs its samples waits for them, the same samples as decoded where asked.
TEST_F(DecodeWorkersTest, SoundsComeBackAtOnceAndDecodeToTheSameSamples) {
    const std::vector<uint8_t> file =
        vztest::OggTone{.seconds = 0.5, .channels = 2, .title = "Tone", .artist = "Tests"}.encode();
    DecodeWorkers::setPaused(true);
    const Ref<Sound> sound = Sound::fromBytes(file, "sounds/tone.ogg");
    EXPECT_TRUE(sound->decoding());
    EXPECT_EQ(sound->channels(), 2);
    EXPECT_EQ(sound->sampleRate(), 44100);
    // Length is in milliseconds, so half a second is 500. It is known before any sample has been
    // decoded.
    EXPECT_DOUBLE_EQ(sound->get_length(), 500.0);
    EXPECT_EQ(sound->get_id3().songName, "Tone");
    EXPECT_EQ(sound->get_id3().artist, "Tests");
    EXPECT_TRUE(sound->decoding()) << "none of these waits";
    // Stops the workers with the sound still queued. The sound has to remain usable, and the call
    // to frames() below decodes it on this thread: 0.5 * 44100 = 22050 frames.
    DecodeWorkers::stop();
    const Ref<Sound> direct = Sound::fromBytes(file);
    EXPECT_FALSE(direct->decoding());
    EXPECT_EQ(sound->frames(), 22050u) << "waited for: decoded here, as no worker took it";
    EXPECT_FALSE(sound->decoding());
    EXPECT_TRUE(std::ranges::equal(sound->samples(), direct->samples()));

    DecodeWorkers::start(2);
    const Ref<Sound> decoded = Sound::fromBytes(file);
    // Polls decoding() and does not ask for samples, which could decode the sound here and hide a
    // worker that did nothing.
    ASSERT_TRUE(eventually([&] { return !decoded->decoding(); }));
    EXPECT_TRUE(std::ranges::equal(decoded->samples(), direct->samples()));
    // A sound let go while it decodes, and one closed, leave nothing behind.
    DecodeWorkers::setPaused(true);
    (void)Sound::fromBytes(file);
    const Ref<Sound> closed = Sound::fromBytes(file);
    // Closed while still queued: it stops counting as decoding and has length 0 from then on.
    closed->close();
    EXPECT_FALSE(closed->decoding());
    EXPECT_EQ(closed->get_length(), 0.0);
}

// Bad sounds are refused when asked, as without workers; audio the check cannot see (a page
// missing from the middle, every page whole) plays as silence of the claimed length, traced.
TEST_F(DecodeWorkersTest, SoundsRefusedWhenAskedOrSilentWhenFoundDamagedLater) {
    // Eight seconds make the file long enough for several audio pages, so that one can be taken
    // out between the headers and the last page.
    const std::vector<uint8_t> good = vztest::OggTone{.seconds = 8.0}.encode();
    const std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
    EXPECT_EQ(errorOf([&] { (void)Sound::fromBytes(cut, "sounds/cut.ogg"); }), "Sound data is truncated");
    EXPECT_EQ(
        errorOf([&] { (void)Sound::fromBytes(vztest::OggTone{.seconds = 0.1, .channels = 3}.encode()); }),
        "Sound has 3 channels; only mono and stereo play");

    const std::vector<std::vector<uint8_t>> pages = oggPages(good);
    ASSERT_GE(pages.size(), 5u) << "two of headers, audio, the last";
    std::vector<uint8_t> holed;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (i != pages.size() - 2) holed.insert(holed.end(), pages[i].begin(), pages[i].end());
    // Without workers the decoding happens inside the request, so the fault is thrown there. They
    // are started again to see the same file accepted first and found damaged later.
    DecodeWorkers::stop();
    EXPECT_EQ(errorOf([&] { (void)Sound::fromBytes(holed); }), "Sound data is corrupt (undecodable audio)")
        << "without workers the same file is refused";
    DecodeWorkers::start(2);
    vztest::TraceCapture trace;
    const Ref<Sound> late = Sound::fromBytes(holed, "sounds/holed.ogg");
    EXPECT_DOUBLE_EQ(late->get_length(), 8000.0);
    // frames() waits for the decoding, so the silence and the trace line are there for the checks
    // that follow. The count is that of the claimed length, 8 * 44100 = 352800.
    EXPECT_EQ(late->frames(), 8u * 44100u);
    EXPECT_TRUE(std::ranges::all_of(late->samples(), [](int16_t v) { return v == 0; }));
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{
                  "Sound data is corrupt (undecodable audio): sounds/holed.ogg; it plays as silence"}));
}
