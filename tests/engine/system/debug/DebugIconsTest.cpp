/*
 * Checks the debugger's icon classes through a table of dotted names and picture sizes. The first
 * test looks each entry up by name, builds it and decodes its embedded resource. The second pins a
 * few resource names letter by letter and checks that the table's names give distinct ones. The
 * third constructs icons directly and compares their pixels. iconResourceName restates the naming
 * rule in the test, so the lookup by class and the lookup by resource are checked independently of
 * each other.
 */
#include "engine/system/debug/DebugIcons.h"
#include "engine/system/EmbeddedResources.h"
#include "engine/system/debug/GraphicCloseButton.h"
#include "engine/system/debug/GraphicVudizi.h"
#include "engine/system/debug/GraphicWindowHandle.h"
#include "engine/system/debug/interaction/tools/GraphicTransformTool.h"
#include "engine/system/debug/stats/GraphicMaximizeButton.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vudizi::system::debug {
namespace {

// One size serves for both width and height, so the table can describe square pictures only.
struct IconCase {
    const char* name;
    int size;
};

// Every icon class by its full dotted name, with the size of its picture.
constexpr IconCase ICONS[] = {
    {"vudizi.system.debug._Window.GraphicWindowHandle", 10},
    {"vudizi.system.debug.GraphicCloseButton", 8},
    {"vudizi.system.debug.GraphicInteractive", 11},
    {"vudizi.system.debug.interaction.tools.GraphicCursorCross", 11},
    {"vudizi.system.debug.interaction.tools._Mover.GraphicMoverTool", 11},
    {"vudizi.system.debug.interaction.tools._Eraser.GraphicEraserTool", 11},
    {"vudizi.system.debug.interaction.tools._Transform.GraphicTransformTool", 11},
    {"vudizi.system.debug.interaction.tools._Transform.GraphicTransformCursorDefault", 11},
    {"vudizi.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate", 10},
    {"vudizi.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleX", 10},
    {"vudizi.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleY", 10},
    {"vudizi.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY", 10},
    {"vudizi.system.debug._VzDebugger.GraphicVudizi", 12},
    {"vudizi.system.debug._VzDebugger.GraphicDrawDebug", 11},
    {"vudizi.system.debug.GraphicLog", 11},
    {"vudizi.system.debug.GraphicWatch", 11},
    {"vudizi.system.debug.GraphicStats", 11},
    {"vudizi.system.debug.GraphicConsole", 11},
    {"vudizi.system.debug.GraphicBitmapLog", 11},
    {"vudizi.system.debug.GraphicArrowLeft", 11},
    {"vudizi.system.debug.GraphicArrowRight", 11},
    {"vudizi.system.debug.stats._Stats.GraphicMinimizeButton", 10},
    {"vudizi.system.debug.stats._Stats.GraphicMaximizeButton", 10},
};

// The argument is taken by value because it is rewritten in place. An underscore already in the
// name stays, so "debug._Window" becomes "debug__Window": the dot and the module's own underscore
// give two in a row.
std::string iconResourceName(std::string dotted) {
    for (char& c : dotted)
        if (c == '.') c = '_';
    return "__ASSET__:bitmap_" + dotted;
}

// The top byte of a 32-bit pixel is its alpha. A partly transparent pixel counts too, since
// anything above zero passes.
int opaquePixels(const platform::BitmapData& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.getPixel32(x, y) >> 24) != 0) ++count;
    return count;
}

TEST(DebugIconsTest, EveryClassByNameTakesItsPictureSizeWhateverItIsAsked) {
    // The loop below shows that each table entry is registered. Equal counts add the other
    // direction: a class registered but not listed here fails at once.
    ASSERT_EQ(DebugIcons::all().size(), std::size(ICONS));
    for (const IconCase& c : ICONS) {
        const graphics::VzBitmapClass* cls = DebugIcons::byName(c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        EXPECT_EQ(cls->name, c.name);
        // Neither 0 nor 100 is the size of a listed picture, so an image that followed the
        // requested size would fail the width and height checks.
        for (const int asked : {0, 100}) {
            const auto image = cls->create(asked, asked);
            ASSERT_TRUE(image) << c.name;
            EXPECT_EQ(image->width(), c.size) << c.name << " asked " << asked;
            EXPECT_EQ(image->height(), c.size) << c.name << " asked " << asked;
            EXPECT_TRUE(image->transparent()) << c.name;
            EXPECT_GT(opaquePixels(*image), 0) << c.name << " is drawn";
            // Together with the check above this bounds the count on both sides: an 8 by 8 icon
            // must have from 1 to 63 visible pixels.
            EXPECT_LT(opaquePixels(*image), c.size * c.size) << c.name << " keeps a clear background";
        }
        // The resource the class decodes is there under the name derived from the class.
        const auto bytes = EmbeddedResources::getBytes(iconResourceName(c.name));
        // This has to be an ASSERT, because the next line dereferences the bytes.
        ASSERT_TRUE(bytes) << c.name;
        EXPECT_EQ(platform::BitmapData::fromPNG(*bytes)->width(), c.size) << c.name;
    }
    EXPECT_EQ(DebugIcons::byName("vudizi.system.debug.GraphicNothing"), nullptr);
    EXPECT_EQ(DebugIcons::byName("GraphicCloseButton"), nullptr) << "by the full name only";
}

TEST(DebugIconsTest, ResourceNamesKeepTheModuleSegment) {
    EXPECT_STREQ(stats::GraphicMaximizeButton::resourceName,
                 "__ASSET__:bitmap_vudizi_system_debug_stats__Stats_GraphicMaximizeButton");
    EXPECT_STREQ(interaction::tools::GraphicTransformTool::resourceName,
                 "__ASSET__:bitmap_vudizi_system_debug_interaction_tools__Transform_GraphicTransformTool");
    EXPECT_STREQ(GraphicWindowHandle::resourceName,
                 "__ASSET__:bitmap_vudizi_system_debug__Window_GraphicWindowHandle");
    EXPECT_STREQ(GraphicCloseButton::resourceName, "__ASSET__:bitmap_vudizi_system_debug_GraphicCloseButton");
    // Dots and underscores both end up as underscores, so two different dotted names could meet:
    // "a._b" and "a_.b" both give "a__b". A set as large as the table shows that no two icons
    // share a resource, and also that no name is listed twice.
    std::set<std::string> distinct;
    for (const IconCase& c : ICONS) distinct.insert(iconResourceName(c.name));
    EXPECT_EQ(distinct.size(), std::size(ICONS));
}

TEST(DebugIconsTest, DirectConstructionsAreIndependentBitmapsWithEqualPixels) {
    const auto first = make<GraphicCloseButton>(0, 0);
    const auto second = make<GraphicCloseButton>(100, 100);
    ASSERT_EQ(first->width(), 8);
    ASSERT_EQ(second->width(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(first->getPixel32(x, y), second->getPixel32(x, y)) << x << "," << y;
    EXPECT_EQ(first->getPixel32(0, 0), 0xFFFFFFFFu) << "the cross reaches the corners";
    EXPECT_EQ(first->getPixel32(1, 0) >> 24, 0u);
    // Pixel (1, 0) was clear in both bitmaps until this write. The second bitmap shows whether the
    // two share storage; the third, made after the write, shows whether a construction picks up a
    // picture that was changed earlier.
    first->setPixel32(1, 0, 0xFF00FF00);
    EXPECT_EQ(second->getPixel32(1, 0) >> 24, 0u) << "no pixels are shared";
    EXPECT_EQ(make<GraphicCloseButton>(0, 0)->getPixel32(1, 0) >> 24, 0u) << "each construction decodes anew";

    // The small logo is not the engine's big one, and keeps the logo's colours.
    const auto logo = make<GraphicVudizi>(100, 100);
    EXPECT_EQ(logo->width(), 12);
    EXPECT_EQ(logo->getPixel32(0, 0), 0xFFFFC132u);
    EXPECT_EQ(logo->getPixel32(6, 6), 0xFF00B922u);
    EXPECT_EQ(logo->getPixel32(11, 11), 0xFF04CDFBu);

    // The grip fills the lower right only.
    const auto handle = make<GraphicWindowHandle>(0, 0);
    EXPECT_EQ(handle->getPixel32(0, 0) >> 24, 0u);
    // The very last pixel is clear as well, so the grip's grey is sampled one row above it.
    EXPECT_EQ(handle->getPixel32(9, 9) >> 24, 0u);
    EXPECT_EQ(handle->getPixel32(9, 8), 0xFFBFBFBFu);
}

} // namespace
} // namespace vudizi::system::debug
