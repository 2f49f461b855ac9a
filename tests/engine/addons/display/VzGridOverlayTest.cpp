/*
 * Checks the grid painter through the pixels it leaves. The first test reduces whole bitmaps to
 * rows of letters and compares patterns; the others probe single pixels at cell borders, the
 * refused sizes, and the blending of a grid over an existing sprite. The expected colours are the
 * default light and grey, except where a test passes its own.
 */
#include "engine/addons/display/VzGridOverlay.h"

#include "engine/core/VzG.h"
#include "engine/sprites/VzSprite.h"
#include "tests/engine/sprites/SpriteFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vudizi;
using vudizi::addons::display::VzGridOverlay;

namespace {

constexpr uint32_t kLight = 0xffe7e6e6u, kGrey = 0xffd9d5d5u;

using GridOverlayTest = vztest::SpriteTest;

// The colour of every cell, row by row, read at the cell's top-left pixel: "L" light, "G" grey.
std::vector<std::string> cells(const platform::BitmapData& b, int cellWidth, int cellHeight) {
    std::vector<std::string> rows;
    // Stepping by whole cells still visits a cut last cell: a width of 35 with cells of 10 reads x
    // 0, 10, 20 and 30, giving four letters.
    for (int y = 0; y < b.height(); y += cellHeight) {
        std::string row;
        for (int x = 0; x < b.width(); x += cellWidth) {
            const uint32_t p = b.getPixel32(x, y);
            // Any other colour becomes "?", so a blended or unpainted pixel fails the comparison
            // and shows where it lies.
            row += p == kLight ? 'L' : p == kGrey ? 'G' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST_F(GridOverlayTest, CreatePaintsTheCells) {
    struct Case {
        const char* name;
        int width, height;
        bool alternate;
        std::vector<std::string> cells;
    } cases[] = {
        {"checkerboard", 40, 40, true, {"LGLG", "GLGL", "LGLG", "GLGL"}},
        {"stripes", 40, 40, false, {"LGLG", "LGLG", "LGLG", "LGLG"}},
        // An odd count of cells per row: the row after still starts opposite.
        {"cut checkerboard", 35, 30, true, {"LGLG", "GLGL", "LGLG"}},
        {"cut stripes", 35, 20, false, {"LGLG", "LGLG"}},
        {"odd columns", 30, 30, true, {"LGL", "GLG", "LGL"}},
    };
    for (const auto& c : cases) {
        auto sprite = VzGridOverlay::create(10, 10, c.width, c.height, c.alternate);
        // The name is printed on failure, since all cases share these lines. A null sprite has to
        // stop the test before its pixels are read.
        ASSERT_TRUE(sprite) << c.name;
        auto pixels = sprite->get_pixels();
        ASSERT_EQ(pixels->width(), c.width) << c.name;
        ASSERT_EQ(pixels->height(), c.height) << c.name;
        EXPECT_EQ(cells(*pixels, 10, 10), c.cells) << c.name;
        EXPECT_TRUE(sprite->dirty);
        EXPECT_EQ(sprite->x, 0);
    }
}

TEST_F(GridOverlayTest, LastCellIsCutAtTheEdge) {
    auto grid = VzGridOverlay::createGrid(10, 10, 35, 10, true, kLight, kGrey);
    // Column 3 covers x 30 to 39 but the bitmap ends at 34, so x 30 and 34 are its first and last
    // pixels, and x 29 still belongs to the light column 2.
    EXPECT_EQ(grid->getPixel32(30, 5), kGrey);
    EXPECT_EQ(grid->getPixel32(34, 5), kGrey) << "the fourth cell keeps its 5 pixels";
    EXPECT_EQ(grid->getPixel32(35, 5), 0u) << "outside the bitmap";
    EXPECT_EQ(grid->getPixel32(29, 9), kLight);
}

TEST_F(GridOverlayTest, SizesAndColours) {
    // Refused sizes give a null sprite: here 50 exceeds 40 both ways, below only the cell's height
    // does.
    EXPECT_FALSE(VzGridOverlay::create(50, 50, 40, 40)) << "cells larger than the grid";
    EXPECT_FALSE(VzGridOverlay::create(10, 50, 40, 40));
    EXPECT_FALSE(VzGridOverlay::create(0, 10, 40, 40)) << "a cell of no width would never advance";

    auto whole = VzGridOverlay::create(20, 30);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->get_pixels()->width(), VzG::width) << "-1 stands for the game size";
    EXPECT_EQ(whole->get_pixels()->height(), VzG::height);

    // With both colours equal the cells cannot be told apart, so a gap between them would be the
    // only deviation. Steps of 3 are shorter than a cell of 5, so each cell is sampled.
    auto plain = VzGridOverlay::createGrid(5, 5, 20, 20, true, 0xff102030, 0xff102030);
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 20; x += 3) EXPECT_EQ(plain->getPixel32(x, y), 0xff102030u);
}

TEST_F(GridOverlayTest, OverlayBlendsOverTheSprite) {
    auto sprite = make<VzSprite>(0, 0, bitmap(20, 20, 0xFF000000u));
    // Cleared first, so that the check after the call can tell whether overlay set it.
    sprite->dirty = false;
    auto result = VzGridOverlay::overlay(sprite, 10, 10, 20, 20);
    ASSERT_EQ(result, sprite);
    EXPECT_FALSE(sprite->dirty) << "overlay leaves the dirty flag alone";
    // (2, 2) lies in the first, light cell and (12, 2) in the grey one to its right.
    const uint32_t first = sprite->get_pixels()->getPixel32(2, 2);
    const uint32_t second = sprite->get_pixels()->getPixel32(12, 2);
    EXPECT_EQ(first >> 24, 0xFFu) << "blended over an opaque sprite";
    // 0x88 of light grey over black: about 0x7B in each channel.
    EXPECT_NEAR(double(first >> 16 & 0xFF), 0xe7 * 0x88 / 255.0, 2);
    // Grey works out the same way: 217 * 136 / 255 is about 116, and the tolerance of 2 allows for
    // rounding in the blend.
    EXPECT_NEAR(double(second >> 16 & 0xFF), 0xd9 * 0x88 / 255.0, 2);
    // One cell right and one down the colours have swapped twice, so the first colour returns.
    EXPECT_EQ(sprite->get_pixels()->getPixel32(12, 12), first) << "checkerboard";

    // A cell of 30 does not fit an area of 20, and overlay then returns null instead of the
    // sprite.
    EXPECT_FALSE(VzGridOverlay::overlay(sprite, 30, 30, 20, 20));
}
