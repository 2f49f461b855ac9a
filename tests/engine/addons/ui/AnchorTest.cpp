/*
 * Checks how an anchor places one object against another, treating each axis by itself: the side
 * picks a line of the destination, the flush picks the line of the thing that is laid on it, and
 * the offset is added last. Further tests mirror an anchor into a new object, into a given store
 * and into itself, then cover copying and destroying. No game is needed, as the anchors work on
 * plain objects.
 */
#include "engine/addons/ui/Anchor.h"
#include "engine/core/VzObject.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzObject;
using vudizi::addons::ui::Anchor;

// A 40 by 20 thing placed against a 100 by 60 destination at (10, 30).
TEST(AnchorTest, PlacesTheThingBySideFlushAndOffset) {
    // In the first row the right side is 10 + 100 = 110, the thing's left edge goes there and the
    // offset of 5 gives 115. In the third, the left side is 10 and the thing's right edge meets
    // it, so x is 10 - 40 = -30. In the last row the words belong to the other axis and so count
    // as unknown, giving 10 and 30.
    struct Case {
        double xOffset, yOffset;
        std::string xSide, ySide, xFlush, yFlush;
        double x, y;
    };
    const Case cases[] = {
        {5, 0, "right", "top", "left", "top", 115, 30},
        {0, 0, "center", "center", "center", "center", 40, 50},
        {0, 0, "left", "bottom", "right", "bottom", -30, 70},
        {-2, 3, "right", "bottom", "right", "top", 68, 93},
        {0, 0, "center", "top", "left", "center", 60, 20},
        // Unknown or empty words act as left and top.
        {0, 0, "", "", "", "", 10, 30},
        {1, 1, "unknown", "middle", "up", "down", 11, 31},
        {0, 0, "top", "left", "bottom", "right", 10, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xSide + "/" + c.ySide + " " + c.xFlush + "/" + c.yFlush);
        const auto destination = make<VzObject>(10, 30, 100, 60);
        const auto thing = make<VzObject>(0, 0, 40, 20);
        const auto anchor = make<Anchor>(c.xOffset, c.yOffset, c.xSide, c.ySide, c.xFlush, c.yFlush);
        anchor->anchorThing(*thing, *destination);
        EXPECT_DOUBLE_EQ(thing->x, c.x);
        EXPECT_DOUBLE_EQ(thing->y, c.y);
    }
}

TEST(AnchorTest, FlipsTheChosenAxes) {
    struct Case {
        bool flipX, flipY;
        double xOffset, yOffset;
        // Grouped by axis here, unlike the constructor, which takes both sides first and then both
        // flushes.
        std::string xSide, xFlush, ySide, yFlush;
    };
    const Case cases[] = {
        {true, false, -4, 7, "right", "left", "top", "center"},
        {false, true, 4, -7, "left", "right", "bottom", "center"},
        {true, true, -4, -7, "right", "left", "bottom", "center"},
        {false, false, 4, 7, "left", "right", "top", "center"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flipX) + std::to_string(c.flipY));
        const auto anchor = make<Anchor>(4, 7, "left", "top", "right", "center");
        const Ref<Anchor> flipped = anchor->getFlipped(c.flipX, c.flipY);
        // A new object comes back even when neither axis is flipped, so changing the result cannot
        // touch the source.
        ASSERT_NE(flipped.get(), anchor.get());
        EXPECT_EQ(flipped->x.offset, c.xOffset);
        EXPECT_EQ(flipped->x.side, c.xSide);
        EXPECT_EQ(flipped->x.flush, c.xFlush);
        EXPECT_EQ(flipped->y.offset, c.yOffset);
        EXPECT_EQ(flipped->y.side, c.ySide);
        EXPECT_EQ(flipped->y.flush, c.yFlush);
        EXPECT_EQ(anchor->x.side, "left") << "the original stays";
        EXPECT_EQ(anchor->x.offset, 4);
    }
}

TEST(AnchorTest, FlipsIntoAStore) {
    const auto anchor = make<Anchor>(4, 7, "left", "top", "right", "bottom");
    // Every word starts as "center" and both offsets as zero, so a field that the flip failed to
    // write would show.
    const auto store = make<Anchor>(0, 0, "center", "center", "center", "center");
    EXPECT_EQ(anchor->getFlipped(true, true, store).get(), store.get());
    EXPECT_EQ(store->x.side, "right");
    EXPECT_EQ(store->x.flush, "left");
    EXPECT_EQ(store->x.offset, -4);
    EXPECT_EQ(store->y.side, "bottom");
    EXPECT_EQ(store->y.flush, "top");
    EXPECT_EQ(store->y.offset, -7);
    // Flipped into itself, it reads its old values before writing.
    EXPECT_EQ(anchor->getFlipped(true, false, anchor).get(), anchor.get());
    // The side was "left" and the flush "right", so the two have swapped; y was not flipped and
    // keeps its "top".
    EXPECT_EQ(anchor->x.side, "right");
    EXPECT_EQ(anchor->x.flush, "left");
    EXPECT_EQ(anchor->y.side, "top");
}

TEST(AnchorTest, FlipSideCloneAndDestroy) {
    EXPECT_EQ(Anchor::flipAnchorSide("left"), "right");
    EXPECT_EQ(Anchor::flipAnchorSide("right"), "left");
    EXPECT_EQ(Anchor::flipAnchorSide("top"), "bottom");
    EXPECT_EQ(Anchor::flipAnchorSide("bottom"), "top");
    EXPECT_EQ(Anchor::flipAnchorSide("center"), "center");
    // Matching is exact, including case; a word that is not recognised comes back unchanged rather
    // than as a default.
    EXPECT_EQ(Anchor::flipAnchorSide("Left"), "Left");
    EXPECT_EQ(Anchor::flipAnchorSide(""), "");

    // All six values differ, so a copy that mixed up two fields would fail.
    const auto anchor = make<Anchor>(1, 2, "right", "bottom", "center", "top");
    const auto copy = anchor->clone();
    ASSERT_NE(copy.get(), anchor.get());
    EXPECT_EQ(copy->x.offset, 1);
    EXPECT_EQ(copy->y.offset, 2);
    EXPECT_EQ(copy->x.side, "right");
    EXPECT_EQ(copy->y.side, "bottom");
    EXPECT_EQ(copy->x.flush, "center");
    EXPECT_EQ(copy->y.flush, "top");
    anchor->destroy();
    anchor->destroy();
    EXPECT_EQ(anchor->x.side, "");
    // The copy has its own strings, which destroying the source does not clear.
    EXPECT_EQ(copy->x.side, "right");
}

} // namespace
