/*
 * Exercises how graphics are keyed, shared through the cache, counted by their users and
 * destroyed. The tests build graphics through the static factories, then compare object identity,
 * keys and cache contents to tell a shared graphic from a new one. Lifetime is driven through use
 * counts, persistence flags or direct destruction, and the test's own references keep a destroyed
 * graphic inspectable. The last tests contrast a graphic whose pixels cannot be recreated with one
 * that has a source to rebuild them from.
 */
#include "engine/graphics/VzGraphic.h"

#include "engine/graphics/frames/VzFramesCollection.h"
#include "engine/graphics/frames/VzImageFrame.h"
#include "tests/engine/graphics/GraphicsFixture.h"

#include <gtest/gtest.h>

using namespace vudizi;
using graphics::VzGraphic;
using graphics::frames::VzFrameCollectionType;
using graphics::frames::VzFramesCollection;

namespace {

// What a sprite's graphic setter does: count the new one up before the old one down.
struct User {
    Ref<VzGraphic> graphic;
    void set(const Ref<VzGraphic>& value) {
        // Setting the graphic already held changes no count, and null only releases, so a user
        // never counts twice for one graphic.
        if (value && value != graphic) value->set_useCount(value->get_useCount() + 1);
        if (graphic && graphic != value) graphic->set_useCount(graphic->get_useCount() - 1);
        graphic = value;
    }
};

} // namespace

class VzGraphicTest : public vztest::GraphicsTest {};

TEST_F(VzGraphicTest, KeysOfTheFactories) {
    const Ref<VzGraphic> white = VzGraphic::fromRectangle(16, 16, 0xFFFFFFFFu);
    // The colour enters the key as a signed 32-bit number: 0xFFFFFFFF reads as -1, and 0x80000000
    // below as -2147483648.
    EXPECT_EQ(white->key, "16x16:-1");
    EXPECT_EQ(VzGraphic::fromRectangle(16, 16, 0xFFFFFFFFu), white);
    const Ref<VzGraphic> third = VzGraphic::fromRectangle(16, 16, 0xFFFFFFFFu, true);
    EXPECT_NE(third, white);
    // The suffix is appended without a separator: "16x16:-1" plus "1" gives "16x16:-11", which is
    // not another colour.
    EXPECT_EQ(third->key, "16x16:-11");
    EXPECT_FALSE(third->unique);
    EXPECT_EQ(VzGraphic::fromRectangle(2, 3, 0x80000000u)->key, "2x3:-2147483648");

    const Ref<platform::BitmapData> pixels = bitmap(4, 4);
    const Ref<VzGraphic> first = VzGraphic::fromBitmapData(pixels);
    EXPECT_EQ(first->key, "pixels");
    EXPECT_EQ(VzGraphic::fromBitmapData(pixels), first);
    EXPECT_EQ(VzGraphic::fromBitmapData(bitmap(4, 4))->key, "pixels2");
    first->assetsKey = "images/a.png";
    // An explicit key yields a second graphic over the same bitmap, and the source key set by hand
    // on the first is carried over.
    const Ref<VzGraphic> second = VzGraphic::fromBitmapData(pixels, false, "mine");
    EXPECT_NE(second, first);
    EXPECT_EQ(second->get_bitmap(), pixels);
    EXPECT_EQ(second->assetsKey, "images/a.png");

    EXPECT_EQ(VzGraphic::fromGraphic(first), first);
    const Ref<VzGraphic> copy = VzGraphic::fromGraphic(first, true);
    EXPECT_EQ(copy->key, "pixels3");
    EXPECT_TRUE(copy->unique);
    // A unique copy has its own bitmap, so drawing on it leaves the original's pixels alone, yet
    // it is still cached under a numbered key.
    EXPECT_NE(copy->get_bitmap(), pixels);
    EXPECT_EQ(copy->assetsKey, "images/a.png");
    EXPECT_EQ(cache().get(std::string("pixels3")), copy);

    const Ref<VzFramesCollection> frames = first->get_imageFrame();
    EXPECT_EQ(VzGraphic::fromFrames(frames), first);

    const Ref<VzGraphic> uncached = VzGraphic::fromBitmapData(bitmap(2, 2), false, std::nullopt, false);
    EXPECT_FALSE(uncached->key);
    // The seven are white, its unique twin, the 2x3 block, "pixels", "pixels2", "mine" and
    // "pixels3"; repeated lookups and the uncached graphic add nothing.
    EXPECT_EQ(cache()._cache.size(), 7u);
}

TEST_F(VzGraphicTest, FromFrameKeysByNameOrRectangleAndPaints) {
    const Ref<VzGraphic> sheet = VzGraphic::fromBitmapData(bitmap(8, 8), false, "sheet");
    const Ref<VzFramesCollection> c = make<VzFramesCollection>(sheet.get(), VzFrameCollectionType::ATLAS);
    const auto named = c->addAtlasFrame(math::VzRect::get(0, 0, 4, 4), math::VzPoint::get(6, 6),
                                        math::VzPoint::get(1, 1), "idle0000");
    const Ref<VzGraphic> fromNamed = VzGraphic::fromFrame(named);
    EXPECT_EQ(fromNamed->key, "sheet:idle0000");
    // The width comes from the 6x6 source size, not from the 4x4 area cut out of the sheet.
    EXPECT_EQ(fromNamed->width, 6);
    EXPECT_EQ(fromNamed->get_imageFrame()->get_frame()->name, "idle0000");
    EXPECT_EQ(VzGraphic::fromFrame(named), fromNamed);
    const auto unnamed = c->addSpriteSheetFrame(math::VzRect::get(0, 0, 64, 64));
    // The requested 64x64 area is clipped to the 8x8 sheet before the key is formed from it.
    EXPECT_EQ(VzGraphic::fromFrame(unnamed)->key, "sheet:(x: 0 | y: 0 | w: 8 | h: 8)");
}

TEST_F(VzGraphicTest, UseCountsAcrossTwoUsersAndPersistence) {
    const Ref<VzGraphic> g = VzGraphic::fromRectangle(4, 4, 0xFF0000FFu);
    User a, b;
    a.set(g);
    b.set(g);
    a.set(g);
    EXPECT_EQ(g->get_useCount(), 2);
    a.set(nullptr);
    EXPECT_EQ(g->get_useCount(), 1);
    EXPECT_EQ(cache().get(g->key), g);
    b.set(nullptr);
    // The last release removes the graphic from the cache and disposes its bitmap; g still holds
    // the object, so its state can be read.
    EXPECT_EQ(g->get_useCount(), 0);
    EXPECT_FALSE(g->key);
    EXPECT_TRUE(g->get_bitmap()->disposed());
    EXPECT_TRUE(cache()._cache.empty());

    const Ref<VzGraphic> kept = VzGraphic::fromRectangle(4, 4, 0xFF00FF00u);
    kept->persist = true;
    a.set(kept);
    a.set(nullptr);
    // Persistence outlasts both a count of zero and clearing the cache. In the key, 0xFF00FF00 is
    // 4278255360 - 4294967296 = -16711936.
    EXPECT_EQ(cache().get(std::string("4x4:-16711936")), kept);
    cache().clearCache();
    EXPECT_EQ(cache().get(std::string("4x4:-16711936")), kept);
}

TEST_F(VzGraphicTest, DestroyOnNoUseAndUncachedGraphics) {
    const Ref<VzGraphic> loose = make<VzGraphic>(std::nullopt, bitmap(2, 2));
    loose->set_useCount(1);
    loose->set_destroyOnNoUse(false);
    loose->set_useCount(0);
    loose->set_destroyOnNoUse(true);
    // For a graphic outside the cache, turning the flag back on at zero uses destroys nothing; the
    // next write of the count does, even when it is zero again.
    EXPECT_FALSE(loose->get_bitmap()->disposed());
    loose->set_useCount(0);
    EXPECT_TRUE(loose->get_bitmap()->disposed());
    EXPECT_EQ(loose->get_useCount(), 0);

    const Ref<VzGraphic> keyed = VzGraphic::fromRectangle(3, 3, 0u);
    keyed->set_destroyOnNoUse(false);
    keyed->set_useCount(0);
    EXPECT_TRUE(cache().checkCache("3x3:0"));
    keyed->set_destroyOnNoUse(true);
    // For a cached graphic, turning the flag on while the count is zero is enough to remove it at
    // once.
    EXPECT_FALSE(cache().checkCache("3x3:0"));
}

TEST_F(VzGraphicTest, DestroyKeepsTheDisposedBitmapAndStopsTheSecondTime) {
    const Ref<VzGraphic> g = VzGraphic::fromBitmapData(bitmap(5, 6), false, "g");
    const Ref<VzFramesCollection> image = g->get_imageFrame();
    g->destroy();
    EXPECT_TRUE(g->get_bitmap()->disposed());
    EXPECT_EQ(g->width, 5);
    EXPECT_EQ(g->height, 6);
    EXPECT_FALSE(g->key);
    // Destruction also empties collections that callers still hold, so a kept reference has no
    // frames left.
    EXPECT_TRUE(image->frames.empty());
    EXPECT_TRUE(g->frameCollectionTypes.empty());
    g->destroy();
    g->set_bitmap(nullptr);
    // The size survives a second destroy and a null bitmap.
    EXPECT_EQ(g->width, 5);
}

TEST_F(VzGraphicTest, UserCollectionTypesAreSeparateLists) {
    const Ref<VzGraphic> g = VzGraphic::fromRectangle(4, 4, 0u);
    (void)make<VzFramesCollection>(g.get(), VzFrameCollectionType::USER("a"));
    (void)make<VzFramesCollection>(g.get(), VzFrameCollectionType::USER("b"));
    (void)make<VzFramesCollection>(g.get(), VzFrameCollectionType::USER("a"));
    // User types compare by name, so three collections give two types, listed in order of first
    // use.
    ASSERT_EQ(g->frameCollectionTypes.size(), 2u);
    EXPECT_EQ(g->frameCollectionTypes[0], VzFrameCollectionType::USER("a"));
    EXPECT_EQ(g->getFramesCollections(VzFrameCollectionType::USER("a")).size(), 2u);
    EXPECT_EQ(g->getFramesCollections(VzFrameCollectionType::USER("b")).size(), 1u);
}

TEST_F(VzGraphicTest, ReloadKeepsPixelsWithoutASource) {
    const Ref<VzGraphic> g = VzGraphic::fromRectangle(4, 4, 0u);
    const Ref<platform::BitmapData> before = g->get_bitmap();
    EXPECT_FALSE(g->get_canBeDumped());
    g->dump();
    g->undump();
    g->onAssetsReload();
    // A solid block has no asset or class to reload from, so dumping and reloading must leave the
    // very same bitmap in place.
    EXPECT_EQ(g->get_bitmap(), before);
    EXPECT_FALSE(g->isDumped);
}

TEST_F(VzGraphicTest, ClassGraphicsAreKeyedByTheirName) {
    // The graphic keeps this object's address, so it is static to outlive the test body.
    static const graphics::VzBitmapClass gradient{
        "game.images.Gradient",
        [](int32_t, int32_t) { return make<platform::BitmapData>(3, 1, true, 0xFF00FFFFu); }};
    const Ref<VzGraphic> g = VzGraphic::fromClass(gradient);
    EXPECT_EQ(g->key, "game.images.Gradient");
    EXPECT_EQ(g->assetsClass, &gradient);
    EXPECT_EQ(VzGraphic::fromClass(gradient), g);
    EXPECT_TRUE(g->get_canBeDumped());
    const Ref<platform::BitmapData> before = g->get_bitmap();
    g->onAssetsReload();
    // Reloading calls the factory function again, giving a new bitmap object of the same size.
    EXPECT_NE(g->get_bitmap(), before);
    EXPECT_EQ(g->width, 3);
}
