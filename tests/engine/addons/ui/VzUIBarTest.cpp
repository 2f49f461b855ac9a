/*
 * Checks a bar that builds its filled and empty looks from a style, by reading pixels of the
 * bitmaps it keeps. A bar is made with a size and perhaps a range, is given a style, which
 * rebuilds the looks, and is then resized or cloned. The value has to survive these rebuilds.
 * Reading the bitmaps depends on the global render flags that the fixture switches over for the
 * length of a test.
 */
#include "engine/addons/ui/VzUIBar.h"
#include "tests/engine/addons/ui/ElementLoadersFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vztest {
namespace {

using vudizi::Ref;
using vudizi::addons::ui::VzUIBar;
using vudizi::util::argb;
using BarStyle = VzUIBar::Style;

// The asset folder of the loader tests holds "skin", a red 20 by 20 image. The bars keep their
// looks as bitmaps, drawn by blitting, so that the tests can read them.
class UIBarTest : public ElementLoadersTest {
protected:
    // The render flags are static and shared by the whole engine, so the old values are kept here
    // and put back in TearDown. Without that, later tests would run with blitting too.
    void SetUp() override {
        ElementLoadersTest::SetUp();
        _blit = vudizi::VzG::renderBlit;
        _tile = vudizi::VzG::renderTile;
        vudizi::VzG::renderBlit = true;
        vudizi::VzG::renderTile = false;
    }
    // The base cleans up first, while the flags still have the values the bars were made under.
    void TearDown() override {
        ElementLoadersTest::TearDown();
        vudizi::VzG::renderBlit = _blit;
        vudizi::VzG::renderTile = _tile;
    }

private:
    bool _blit = false;
    bool _tile = false;
};

constexpr uint32_t BAR_CONSTRUCTED_FILL = 0xFF00F400u; // the engine bar's own first look
constexpr uint32_t BAR_BLACK = 0xFF000000u;

TEST_F(UIBarTest, StylesDrawTheLaterLooksOverTheEarlier) {
    // The inside is read at (4, 4), away from the border, and the corner at (0, 0), where a border
    // shows first.
    struct Case {
        const char* what;
        BarStyle style;
        uint32_t filledInside, filledCorner, emptyInside;
    };
    BarStyle border;
    border.filledColor = argb(0xFF0000FFu);
    border.borderColor = argb(0xFFFFFF00u);
    BarStyle gradientOnly;
    // A gradient of a single colour gives a flat bar, so one pixel is enough to recognise it.
    gradientOnly.filledColors = std::vector<vudizi::util::VzColor>{argb(0xFF00FFFFu)};
    BarStyle both = gradientOnly;
    both.filledColor = argb(0xFF0000FFu);
    BarStyle emptyImage;
    emptyImage.filledImgSrc = "";
    // This style holds a plain colour, a gradient and an image at once, and the red of the image
    // must cover the other two.
    BarStyle image = both;
    image.filledImgSrc = "assets/gfx/skin.png";
    const Case cases[] = {
        {"plain bars with a border", border, 0xFF0000FFu, 0xFFFFFF00u, BAR_BLACK},
        {"a gradient alone, default empty colours", gradientOnly, 0xFF00FFFFu, 0xFF00FFFFu, BAR_BLACK},
        {"the gradient over the plain bar", both, 0xFF00FFFFu, 0xFF00FFFFu, BAR_BLACK},
        {"an empty image name draws no image bar", emptyImage, BAR_CONSTRUCTED_FILL, BAR_CONSTRUCTED_FILL,
         0xFF005100u},
        {"the image over both", image, 0xFFFF0000u, 0xFFFF0000u, 0xFF000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ref<VzUIBar> bar = vudizi::make<VzUIBar>(0, 0, std::nullopt, 40, 8);
        made.push_back(bar);
        // The bar takes a shared pointer to a constant style, so the case's style is copied into
        // one.
        bar->set_style(std::make_shared<const BarStyle>(c.style));
        ASSERT_TRUE(bar->_filledBar);
        EXPECT_EQ(bar->_filledBar->getPixel32(4, 4), c.filledInside);
        EXPECT_EQ(bar->_filledBar->getPixel32(0, 0), c.filledCorner);
        EXPECT_EQ(bar->_emptyBar->getPixel32(4, 4), c.emptyInside);
        EXPECT_EQ(bar->value, 0) << "the value survives the rebuild";
    }
}

TEST_F(UIBarTest, AResizeRebuildsAtWholeSizesAndKeepsTheValue) {
    // The range is 0 to 10, so the value 4 set below is inside it.
    const Ref<VzUIBar> bar = vudizi::make<VzUIBar>(0, 0, std::nullopt, 100, 10, nullptr, "", 0, 10);
    made.push_back(bar);
    BarStyle style;
    style.filledColor = argb(0xFFFF0000u);
    bar->set_style(std::make_shared<const BarStyle>(style));
    bar->set_value(4);
    // Fractions are cut off, not rounded: 150.7 gives 150, where rounding would give 151.
    bar->resize(150.7, 12.2);
    EXPECT_EQ(bar->barWidth, 150);
    EXPECT_EQ(bar->barHeight, 12);
    EXPECT_EQ(bar->_filledBar->width(), 150);
    EXPECT_EQ(bar->value, 4);
}

TEST_F(UIBarTest, NoStyleDrawsNothing) {
    const Ref<VzUIBar> bar = vudizi::make<VzUIBar>(0, 0, std::nullopt, 30, 6);
    made.push_back(bar);
    // Holding this reference keeps the first bitmap alive, so a rebuilt one could not turn up in
    // its place and pass for it.
    const Ref<platform::BitmapData> before = bar->_filledBar;
    bar->resize(60, 6);
    EXPECT_EQ(bar->barWidth, 60);
    EXPECT_EQ(bar->_filledBar, before);
}

TEST_F(UIBarTest, ACloneSharesTheStyleAndABorderedOneIsAskedTwoSmaller) {
    for (const bool withBorder : {false, true}) {
        SCOPED_TRACE(withBorder);
        const Ref<VzUIBar> bar = vudizi::make<VzUIBar>(5, 6, vudizi::ui::VzBarFillDirection::RIGHT_TO_LEFT,
                                                       100, 10, nullptr, "", 0, 50, withBorder);
        made.push_back(bar);
        BarStyle style;
        style.filledColor = argb(0xFFFF0000u);
        if (withBorder) style.borderColor = argb(0xFFFFFFFFu);
        bar->set_style(std::make_shared<const BarStyle>(style));
        bar->set_value(20);
        // The object returned by clone() lives until the end of this statement, so the new
        // reference takes its share before the temporary lets go. A clone of another type would
        // give null and stop at the check below.
        const Ref<VzUIBar> copy(dynamic_cast<VzUIBar*>(bar->clone().get()));
        ASSERT_TRUE(copy);
        made.push_back(copy);
        // The pointers are compared: the clone must hold the same style object, not an equal copy.
        EXPECT_EQ(copy->style, bar->style);
        // With a border the clone gets 100 - 2 = 98 by 10 - 2 = 8, and without one the full size.
        EXPECT_EQ(copy->barWidth, withBorder ? 98 : 100);
        EXPECT_EQ(copy->barHeight, withBorder ? 8 : 10);
        EXPECT_EQ(copy->x, 5);
        EXPECT_EQ(copy->fillDirection, vudizi::ui::VzBarFillDirection::RIGHT_TO_LEFT);
        EXPECT_EQ(copy->max, 50);
        EXPECT_EQ(copy->value, 20);
    }
}

} // namespace
} // namespace vztest
