/*
 * Checks the built-in widget images: their sizes, frames, slices and colours, and that an image
 * file with the same id takes precedence. VzAssets::getBitmapData() is the general lookup, where a
 * loaded library comes first, while DefaultUIImages::draw() makes the built-in image directly. The
 * table test needs the built-in images, so the test that installs a library of its own must reset
 * the assets before it ends.
 */
#include "engine/system/DefaultUIImages.h"

#include "engine/system/VzAssets.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::BitmapData;
using vudizi::make;
using vudizi::Ref;
using vudizi::system::DefaultUIImages;
using vudizi::system::VzAssets;
using Slice = std::optional<std::array<int32_t, 4>>;

struct ExpectedImage {
    const char* id;
    int32_t width;
    int32_t height;
    int32_t frames;
    // The x and y where the stretched middle starts, then where it ends, the end not included. {4,
    // 4, 7, 7} keeps a 4 by 4 corner at the top left and stretches pixels 4 to 6.
    Slice slice9;
};

// Compares two w by h areas of one image, with top-left corners at (ax, ay) and (bx, by), and
// stops at the first difference. The callers keep both areas inside the image.
bool defaultUIImagesSameFrame(const BitmapData& image, int32_t ax, int32_t ay, int32_t bx, int32_t by,
                              int32_t w, int32_t h) {
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (image.getPixel32(ax + x, ay + y) != image.getPixel32(bx + x, by + y)) return false;
    return true;
}

// The widgets of the kit count on these sizes, frame layouts and slices.
TEST(DefaultUIImages, EveryImageLoadsWithItsFramesAndSlicesWithoutAnAssetPack) {
    constexpr std::array<int32_t, 4> button{6, 6, 11, 11};
    constexpr std::array<int32_t, 4> chrome{4, 4, 7, 7};
    const std::vector<ExpectedImage> expected = {
        {"button", 18, 54, 3, button},
        {"button_toggle", 18, 108, 6, button},
        {"button_thin", 18, 54, 3, std::array<int32_t, 4>{2, 2, 15, 15}},
        {"button_arrow_up", 18, 54, 3, button},
        {"button_arrow_down", 18, 54, 3, button},
        {"button_arrow_left", 18, 54, 3, button},
        {"button_arrow_right", 18, 54, 3, button},
        {"check_box", 48, 16, 3, std::nullopt},
        {"check_mark", 16, 16, 1, std::nullopt},
        {"radio", 48, 16, 3, std::nullopt},
        {"radio_dot", 16, 16, 1, std::nullopt},
        {"chrome", 12, 12, 1, chrome},
        {"chrome_flat", 12, 12, 1, chrome},
        {"chrome_light", 12, 12, 1, chrome},
        {"chrome_inset", 12, 12, 1, chrome},
        {"tab", 18, 18, 1, button},
        {"tab_back", 18, 18, 1, button},
        {"box", 16, 16, 1, std::array<int32_t, 4>{1, 1, 14, 14}},
        {"invis", 4, 4, 1, std::array<int32_t, 4>{1, 1, 3, 3}},
        {"hilight", 4, 4, 1, std::array<int32_t, 4>{1, 1, 3, 3}},
        {"dropdown_mark", 9, 5, 1, std::nullopt},
        {"plus_mark", 7, 7, 1, std::nullopt},
        {"minus_mark", 7, 7, 1, std::nullopt},
        {"tooltip_arrow", 32, 8, 4, std::nullopt},
        {"finger_big", 32, 32, 1, std::nullopt},
        {"finger_small", 16, 16, 1, std::nullopt},
        {"swatch", 16, 16, 1, std::nullopt},
    };
    // Together with the lookups below, equal counts mean that an image added to the set without a
    // row here fails the test.
    ASSERT_EQ(DefaultUIImages::all().size(), expected.size());
    for (const ExpectedImage& e : expected) {
        SCOPED_TRACE(e.id);
        const DefaultUIImages::Image* entry = DefaultUIImages::find(e.id);
        ASSERT_NE(entry, nullptr);
        // The real bitmap and the entry that describes it are checked separately, so neither can
        // drift away from the other unnoticed.
        const Ref<BitmapData> image =
            VzAssets::getBitmapData(std::string(DefaultUIImages::FOLDER) + e.id + ".png");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), e.width);
        EXPECT_EQ(image->height(), e.height);
        EXPECT_EQ(entry->width, e.width);
        EXPECT_EQ(entry->height, e.height);
        // Frames across times frames down: with 18 by 18 frames, an 18 by 54 image gives 1 * 3 =
        // 3. The divisions drop remainders, so a leftover strip too small for a frame would not
        // show here.
        EXPECT_EQ((e.width / entry->frameWidth) * (e.height / entry->frameHeight), e.frames);
        EXPECT_EQ(entry->slice9, e.slice9);

        // Every frame is a look of its own, and only the clear image is clear.
        const bool across = entry->frameWidth < e.width;
        // Frames lie side by side when a frame is narrower than the image, and one below the other
        // otherwise, so only one coordinate moves with f. Each frame is compared with the one
        // before it, so two frames further apart could still be alike. An image with one frame
        // skips the loop.
        for (int32_t f = 1; f < e.frames; ++f)
            EXPECT_FALSE(defaultUIImagesSameFrame(
                *image, across ? (f - 1) * entry->frameWidth : 0, across ? 0 : (f - 1) * entry->frameHeight,
                across ? f * entry->frameWidth : 0, across ? 0 : f * entry->frameHeight, entry->frameWidth,
                entry->frameHeight))
                << "frame " << f;
        bool anyPixel = false;
        for (int32_t y = 0; y < e.height; ++y)
            for (int32_t x = 0; x < e.width; ++x) anyPixel = anyPixel || (image->getPixel32(x, y) >> 24) != 0;
        EXPECT_EQ(anyPixel, std::string(e.id) != "invis");
    }
    EXPECT_EQ(VzAssets::getBitmapData("vudizi/vudizi-ui/img/nothing.png"), nullptr);
    EXPECT_EQ(DefaultUIImages::draw("vudizi/vudizi-ui/img/chrome"), nullptr) << "the id names the file";
}

// A panel's corners stay put while its edges stretch: they must not look alike.
TEST(DefaultUIImages, ChromeCornersAndEdgesDiffer) {
    for (const char* id : {"chrome", "chrome_flat", "chrome_light", "chrome_inset"}) {
        SCOPED_TRACE(id);
        const Ref<BitmapData> image =
            DefaultUIImages::draw(std::string(DefaultUIImages::FOLDER) + id + ".png");
        ASSERT_TRUE(image);
        // Top-left corner 4 by 4 against the top edge (x 4..6) and the left edge (y 4..6).
        EXPECT_NE(image->getPixel32(0, 0), image->getPixel32(5, 0));
        EXPECT_NE(image->getPixel32(0, 0), image->getPixel32(0, 5));
        EXPECT_NE(image->getPixel32(5, 0), image->getPixel32(5, 5)) << "edge and middle";
    }
}

// Labels are white unless a layout says otherwise: on the flat panel behind tab groups (the
// chart editor's tabs) they must stay readable at the kit's 8 px size.
TEST(DefaultUIImages, WhiteLabelsReadOnTheFlatPanel) {
    const Ref<BitmapData> image =
        DefaultUIImages::draw(std::string(DefaultUIImages::FOLDER) + "chrome_flat.png");
    ASSERT_TRUE(image);
    // Relative luminance of an sRGB colour: each channel is scaled to 0..1, made linear and
    // weighted, with green counting most. The shifts 16, 8 and 0 pick red, green and blue; alpha
    // is ignored.
    const auto luminance = [](uint32_t argb) {
        double sum = 0;
        constexpr double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int c = 0; c < 3; ++c) {
            const double v = double((argb >> (16 - 8 * c)) & 0xFFu) / 255.0;
            sum += weights[c] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    // White has luminance 1, so a contrast of 7 allows the panel at most 1.05 / 7 - 0.05 = 0.1.
    // Pixel (6, 6) belongs to the stretched middle, the part that grows with the panel and lies
    // behind the labels.
    const double contrast = (1.0 + 0.05) / (luminance(image->getPixel32(6, 6)) + 0.05);
    EXPECT_GE(contrast, 7.0) << std::hex << image->getPixel32(6, 6);
}

// A pack that carries an image under the same id is used instead of the drawn one.
TEST(DefaultUIImages, AnImageInALibraryTakesTheirPlace) {
    vztest::TempDir dir;
    // The root and the loaded libraries are shared by the whole process, so the test first clears
    // what earlier ones may have left.
    platform::Assets::reset();
    platform::Assets::setRoot(dir.path());
    // Creates the folders first, since opening a file does not. Binary mode keeps the PNG bytes
    // unchanged on platforms that translate line ends. The stream is a temporary, so the file is
    // closed when the statement ends and complete before the library is loaded.
    const auto write = [&](const std::string& relative, const std::string& text) {
        const std::filesystem::path path = dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    };
    // The built-in box is 16 by 16, so a width of 5 proves that the file was used.
    const std::vector<uint8_t> png = make<BitmapData>(5, 3, true, 0xFFFF00FFu)->encodePNG();
    write("vudizi/vudizi-ui/img/box.png", std::string(png.begin(), png.end()));
    write("manifest/default.json", R"({"name": "default", "rootPath": "vudizi"})");
    platform::Assets::loadLibrary("default");
    const Ref<BitmapData> image = VzAssets::getBitmapData("vudizi/vudizi-ui/img/box.png");
    // Reset before the assertions: a failed ASSERT_TRUE leaves the test at once and would keep
    // this library installed for the tests after it.
    platform::Assets::reset();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 5);
    EXPECT_EQ(image->getPixel32(0, 0), 0xFFFF00FFu);
}

} // namespace
