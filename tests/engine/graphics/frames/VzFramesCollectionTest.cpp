/*
 * Checks how a graphic's frames are clamped, added, looked up, cached and torn down. The tests
 * start from a 100 x 100 graphic and one user collection registered on it under "test". Most of
 * them drive that collection directly, adding frames and then reading them back by name or index.
 * The image-frame tests go through static factories instead, which hand back a matching collection
 * from the graphic where there is one. Padded copies also pass through the bitmap cache, where a
 * key derived from the source's key finds the finished pixels again.
 */
#include "engine/graphics/frames/VzFramesCollection.h"

#include "engine/graphics/frames/VzImageFrame.h"
#include "kit/Error.h"
#include "tests/engine/graphics/GraphicsFixture.h"

#include <gtest/gtest.h>

using namespace vudizi;
using graphics::VzGraphic;
using graphics::frames::VzFrame;
using graphics::frames::VzFrameCollectionType;
using graphics::frames::VzFramesCollection;
using graphics::frames::VzFrameType;
using graphics::frames::VzImageFrame;
using math::VzPoint;
using math::VzRect;

class VzFramesCollectionTest : public vztest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        g = VzGraphic::fromBitmapData(bitmap(100, 100), false, "sheet");
        // Construction alone registers the collection on g: no test adds it by hand, yet
        // getFramesCollections finds it under this type.
        c = make<VzFramesCollection>(g.get(), VzFrameCollectionType::USER("test"));
    }
    Ref<VzGraphic> g;
    Ref<VzFramesCollection> c;
};

TEST_F(VzFramesCollectionTest, CheckFrameClampsToTheBitmap) {
    // Both edges are clamped and the size follows from them: x runs from 90 to 120, cut to 100, so
    // the width is 10; y runs from -10 to 20, cut at 0, so the height is 20.
    EXPECT_TRUE(c->checkFrame(VzRect::get(90, -10, 30, 30))->equals(VzRect::weak(90, 0, 10, 20)));
    EXPECT_TRUE(c->checkFrame(VzRect::get(150, 150, 10, 10))->equals(VzRect::weak(100, 100, 0, 0)));
    // The span -50 to -30 collapses to 0 on both edges. Moving x alone to 0 and keeping the width
    // would wrongly leave 20 pixels.
    EXPECT_TRUE(c->checkFrame(VzRect::get(-50, 10, 20, 10))->equals(VzRect::weak(0, 10, 0, 10)));
}

TEST_F(VzFramesCollectionTest, NamedFramesAreKeptOnceUnnamedAlwaysAdded) {
    const Ref<VzFrame> first =
        c->addAtlasFrame(VzRect::get(0, 0, 10, 10), VzPoint::get(10, 10), VzPoint::get(0, 0), "walk0000");
    const Ref<VzRect> spare = VzRect::get(5, 5, 1, 1);
    // The name decides, not the geometry: a different rectangle and size under a known name still
    // give back the first frame, and the count stays at 1.
    const Ref<VzFrame> again =
        c->addAtlasFrame(spare, VzPoint::get(1, 1), VzPoint::get(0, 0), std::string("walk0000"));
    EXPECT_EQ(again, first);
    EXPECT_EQ(c->get_numFrames(), 1);
    EXPECT_EQ(c->getByName("walk0000"), first);
    c->addSpriteSheetFrame(VzRect::get(0, 0, 5, 5));
    c->addSpriteSheetFrame(VzRect::get(0, 0, 5, 5));
    EXPECT_EQ(c->get_numFrames(), 3);
    // No name means the first unnamed frame. Index 0 is taken by "walk0000", so the answer is 1.
    EXPECT_EQ(c->getIndexByName(std::nullopt), 1);
    EXPECT_EQ(c->getIndexByName(std::string("walk0000")), 0);
    EXPECT_EQ(c->getIndexByName(std::string("nope")), -1);
    EXPECT_EQ(c->getFrameIndex(c->frames[2].get()), 2);
    EXPECT_EQ(c->getByIndex(-1), nullptr);
    EXPECT_EQ(c->getByIndex(c->get_numFrames()), nullptr);
}

TEST_F(VzFramesCollectionTest, EmptyFramesAreNotNamedNorCached) {
    // An empty frame takes its place in the list and is counted, but leaves the name hash alone.
    // The rectangle serves for its size, and the blit matrix keeps its default value.
    const Ref<VzFrame> empty = c->addEmptyFrame(VzRect::weak(0, 0, 12, 14));
    EXPECT_EQ(empty->type, VzFrameType::EMPTY);
    EXPECT_EQ(empty->sourceSize->x, 12);
    EXPECT_EQ(*empty->blitMatrix, (VzFrame::Matrix6{}));
    EXPECT_TRUE(c->framesHash.empty());
    EXPECT_EQ(c->get_numFrames(), 1);
}

TEST_F(VzFramesCollectionTest, RegistrationByTypeAndBaseAddBorder) {
    (void)make<VzFramesCollection>(g.get(), VzFrameCollectionType::USER("other"));
    (void)make<VzFramesCollection>(g.get());
    EXPECT_EQ(g->getFramesCollections(VzFrameCollectionType::USER("test")).size(), 1u);
    EXPECT_EQ(g->getFramesCollections(VzFrameCollectionType::USER("other")).size(), 1u);
    // Two types, from three collections: the one made without a type adds no entry here.
    EXPECT_EQ(g->frameCollectionTypes.size(), 2u);
    // EXPECT_THROW checks just the exception's type, so the inner catch compares the message and
    // rethrows for the outer check. The spelling in the string is part of what is compared.
    EXPECT_THROW(
        {
            try {
                c->addBorder(VzPoint::weak(1, 1));
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), "To be overriden in subclasses");
                throw;
            }
        },
        Error);
}

TEST_F(VzFramesCollectionTest, DestroyReleasesFrames) {
    // Holding f keeps the frame object alive past destroy, which shows that its rectangle is let
    // go and not merely the collection's list of frames.
    const Ref<VzFrame> f = c->addSpriteSheetFrame(VzRect::get(0, 0, 5, 5));
    c->destroy();
    EXPECT_TRUE(c->frames.empty());
    EXPECT_FALSE(c->border);
    EXPECT_FALSE(f->get_frame());
    EXPECT_EQ(c->parent, nullptr);
}

TEST_F(VzFramesCollectionTest, ImageFramesAreSharedPerRectangleAndBorder) {
    const Ref<VzImageFrame> whole = VzImageFrame::fromGraphic(g);
    EXPECT_EQ(VzImageFrame::fromGraphic(g), whole);
    EXPECT_EQ(g->get_imageFrame(), whole);
    // Regions of zero size are not shared: two equal calls give two collections, just as findFrame
    // below finds nothing for a zero rectangle.
    EXPECT_NE(VzImageFrame::fromGraphic(g, VzRect::get(10, 10, 0, 0)),
              VzImageFrame::fromGraphic(g, VzRect::get(10, 10, 0, 0)));
    const Ref<VzImageFrame> region = VzImageFrame::fromGraphic(g, VzRect::get(10, 20, 0, 0));
    // A zero width or height reaches to the bitmap's edge: 100 - 10 = 90 and 100 - 20 = 80.
    EXPECT_TRUE(region->get_frame()->get_frame()->equals(VzRect::weak(10, 20, 90, 80)));

    EXPECT_EQ(whole->addBorder(VzPoint::weak(0, 0)), whole);
    const Ref<VzFramesCollection> bordered = whole->addBorder(VzPoint::weak(1, 1));
    EXPECT_NE(bordered, whole);
    // The border comes off both sides: 100 - 2 * 1 = 98.
    EXPECT_EQ(bordered->frames[0]->sourceSize->x, 98);

    const Ref<VzImageFrame> empty = VzImageFrame::fromEmptyFrame(g, VzRect::get(0, 0, 8, 8));
    EXPECT_EQ(VzImageFrame::fromEmptyFrame(g, VzRect::get(0, 0, 8, 8)), empty);
    EXPECT_EQ(VzImageFrame::findFrame(g, VzRect::get(0, 0, 0, 0)), nullptr);
    // The whole-image frame has this very rectangle but holds pixels, so it must not pass for an
    // empty one.
    EXPECT_EQ(VzImageFrame::findEmptyFrame(g, VzRect::get(0, 0, 100, 100)), nullptr);
    EXPECT_EQ(VzImageFrame::fromEmptyFrame(nullptr, VzRect::get()), nullptr);
    EXPECT_EQ(VzImageFrame::fromGraphic(nullptr), nullptr);
}

TEST_F(VzFramesCollectionTest, ImageFrameFromARotatedFrameKeepsTheStoredRectangleUpright) {
    // The sheet stores 20 x 40 pixels for a picture that is 40 x 20 once turned.
    const Ref<VzFrame> turned =
        c->addAtlasFrame(VzRect::get(10, 0, 20, 40), VzPoint::get(40, 20), VzPoint::get(0, 0), "t",
                         graphics::frames::VzFrameAngle::ANGLE_NEG_90);
    const Ref<VzImageFrame> image = VzImageFrame::fromFrame(turned);
    const Ref<VzFrame> f = image->get_frame();
    EXPECT_EQ(f->angle, graphics::frames::VzFrameAngle::ANGLE_0);
    EXPECT_TRUE(f->get_frame()->equals(VzRect::weak(10, 0, 20, 40)));
    EXPECT_EQ(f->sourceSize->x, 20);
    EXPECT_FALSE(f->name);
    EXPECT_EQ(VzImageFrame::fromFrame(turned), image);
    image->destroy();
    EXPECT_TRUE(image->frames.empty());
}

TEST_F(VzFramesCollectionTest, PaddedCopiesAreCachedUnderTheirDerivedKey) {
    const Ref<platform::BitmapData> pixels = bitmap(10, 10, 0xFFFF0000u);
    (void)cache().add(pixels, false, std::string("img"));
    const Ref<VzImageFrame> framed = VzImageFrame::fromBitmapAddSpacesAndBorders(pixels, VzPoint::get(1, 1));
    ASSERT_TRUE(framed);
    // The factory was given bare pixels, yet the key begins with "img", the name they were cached
    // under just before.
    const Ref<VzGraphic> padded = cache().get(std::string("img_Border:1_1"));
    ASSERT_TRUE(padded);
    EXPECT_EQ(framed->parent, padded.get());
    EXPECT_EQ(padded->width, 12);
    // This corner lies in the added border, so the image's edge colour must have been copied
    // outwards.
    EXPECT_EQ(padded->get_bitmap()->getPixel32(0, 0), 0xFFFF0000u);
    const Ref<VzFrame> f = framed->get_frame();
    EXPECT_TRUE(f->get_frame()->equals(VzRect::weak(1, 1, 10, 10)));
    EXPECT_EQ(f->sourceSize->x, 10);
    EXPECT_EQ(framed->border->x, 1);
    const Ref<VzImageFrame> again = VzImageFrame::fromBitmapAddSpacesAndBorders(pixels, VzPoint::get(1, 1));
    EXPECT_EQ(again->parent, padded.get());
    // The three entries are "sheet" from SetUp, "img" and its padded copy; the repeated call adds
    // none.
    EXPECT_EQ(cache()._cache.size(), 3u);

    const Ref<VzFrame> part = c->addSpriteSheetFrame(VzRect::get(0, 0, 4, 4));
    const Ref<VzImageFrame> fromFrame = VzImageFrame::fromFrameAddSpacesAndBorders(part, VzPoint::get(2, 2));
    ASSERT_TRUE(fromFrame);
    // 4 pixels plus a border of 2 on both sides gives 8.
    EXPECT_EQ(fromFrame->parent->width, 8);
}

// A prefix's frames come in the order of their numbers, each at its place in the sheet, whatever
// order the sheet lists them in and whatever other frames stand between them; equal numbers keep
// the sheet's order.
TEST_F(VzFramesCollectionTest, FramesByPrefixGivesEachFramesPlaceInNumberOrder) {
    for (const char* name : {"walk0003", "idle0000", "walk0001", "walk0010", "walk02", "idle0001", "walk2"})
        c->addAtlasFrame(VzRect::get(0, 0, 10, 10), VzPoint::get(10, 10), VzPoint::get(0, 0), name);
    c->addSpriteSheetFrame(VzRect::get(0, 0, 5, 5));
    // By number: walk0001 at 2, walk02 at 4, walk2 at 6, walk0003 at 0, walk0010 at 3. Plain text
    // order would put walk0010 ahead of walk02.
    EXPECT_EQ(c->framesByPrefix("walk")->positions, (std::vector<int32_t>{2, 4, 6, 0, 3}));
    EXPECT_EQ(c->framesByPrefix("idle")->positions, (std::vector<int32_t>{1, 5}));
    EXPECT_TRUE(c->framesByPrefix("run")->positions.empty());
}
