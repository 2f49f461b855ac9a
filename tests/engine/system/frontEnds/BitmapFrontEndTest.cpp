/*
 * Tests the cache that maps string keys to shared graphics: how keys are made, how entries are
 * found and which clean-up call removes what. Graphics enter through create, which builds a key
 * from size and colour, or through add, which takes a bitmap, a graphic or a path. The clean-up
 * calls differ in strength: clearUnused heeds destroyOnNoUse, clearCache looks at use and
 * persistence, and reset empties everything. The last test asks for the texture limit, which
 * depends on a live renderer and not on the cache.
 */
#include "engine/system/frontEnds/BitmapFrontEnd.h"

#include "platform/display/BitmapData.h"
#include "platform/render/GLRenderer.h"
#include "tests/engine/graphics/GraphicsFixture.h"
#include "tests/support/GLTestContext.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace vudizi;
using graphics::VzGraphic;

class BitmapFrontEndTest : public vztest::GraphicsTest {};

TEST_F(BitmapFrontEndTest, UniqueKeysShareOneCounter) {
    // A base that is still free is returned bare and the counter stays at 0. Asking for a key does
    // not reserve it; that takes an add.
    EXPECT_EQ(cache().getUniqueKey(), "pixels");
    EXPECT_EQ(cache()._lastUniqueKeyIndex, 0);
    cache().add(bitmap(1, 1), false, std::string("pixels"));
    cache().add(bitmap(1, 1), false, std::string("pixels1"));
    // Both "pixels" and "pixels1" are taken, so the counter moves to 2.
    EXPECT_EQ(cache().getUniqueKey(), "pixels2");
    EXPECT_EQ(cache()._lastUniqueKeyIndex, 2);
    cache().add(bitmap(1, 1), false, std::string("tiles"));
    // The counter is not kept per base, so "tiles" continues at 3 rather than starting at 1.
    EXPECT_EQ(cache().getUniqueKey(std::string("tiles")), "tiles3");
    EXPECT_EQ(cache().getUniqueKey(std::nullopt), "pixels4");
    EXPECT_EQ(cache().generateKey(std::string("a"), std::nullopt), "a");
    // An explicit second key wins over the first. The flag in the next call forces a unique key
    // even where the first would do as it stands.
    EXPECT_EQ(cache().generateKey(std::string("a"), std::string("b")), "b");
    EXPECT_EQ(cache().generateKey(std::string("tiles"), std::nullopt, true), "tiles5");
    EXPECT_EQ(cache().generateKey(std::nullopt, std::nullopt), "pixels6");
}

TEST_F(BitmapFrontEndTest, KeysOfPaddedCopies) {
    EXPECT_EQ(cache().getKeyWithSpacesAndBorders("tiles", math::VzPoint::get(16, 16),
                                                 math::VzPoint::get(2, 2), math::VzPoint::get(1, 1)),
              "tiles_FrameSize:16_16_Spaces:2_2_Border:1_1");
    // Parts passed as null are left out of the key. The region is the last argument but is written
    // before the border, and fractions are kept: 0.5 stays 0.5.
    EXPECT_EQ(cache().getKeyWithSpacesAndBorders("t", nullptr, nullptr, math::VzPoint::get(0.5, 1),
                                                 math::VzRect::get(1, 2, 3, 4)),
              "t_Region:1_2_3_4_Border:0.5_1");
}

TEST_F(BitmapFrontEndTest, ClearingByUseAndPersistence) {
    const Ref<VzGraphic> used = cache().create(1, 1, 1u);
    used->set_useCount(1);
    const Ref<VzGraphic> kept = cache().create(1, 1, 2u);
    kept->persist = true;
    const Ref<VzGraphic> unused = cache().create(1, 1, 3u);
    const Ref<VzGraphic> negative = cache().create(1, 1, 4u);
    // This one survives removeIfNoUse but not clearCache, which spares graphics with a positive
    // use count or the persist flag and does not heed destroyOnNoUse.
    negative->set_destroyOnNoUse(false);
    negative->set_useCount(-1);
    cache().removeIfNoUse(negative);
    EXPECT_TRUE(cache().checkCache("1x1:4"));
    cache().clearCache();
    EXPECT_TRUE(cache().checkCache("1x1:1"));
    EXPECT_TRUE(cache().checkCache("1x1:2"));
    EXPECT_FALSE(cache().checkCache("1x1:3"));
    EXPECT_FALSE(cache().checkCache("1x1:4"));
    // The local reference keeps the graphic reachable after it has left the cache, so its bitmap
    // can still be asked.
    EXPECT_TRUE(unused->get_bitmap()->disposed());
    // Takes the used and the persistent graphics too, which clearCache had left in place.
    cache().reset();
    EXPECT_TRUE(cache()._cache.empty());
    EXPECT_TRUE(kept->get_bitmap()->disposed());
}

TEST_F(BitmapFrontEndTest, ClearUnusedHonoursDestroyOnNoUse) {
    const Ref<VzGraphic> a = cache().create(1, 1, 1u);
    const Ref<VzGraphic> b = cache().create(1, 1, 2u);
    b->set_destroyOnNoUse(false);
    cache().clearUnused();
    EXPECT_FALSE(cache().checkCache("1x1:1"));
    EXPECT_TRUE(cache().checkCache("1x1:2"));
    // Removal by key ignores the destroyOnNoUse flag that protected this graphic a moment ago.
    cache().removeByKey(std::string("1x1:2"));
    EXPECT_FALSE(cache().checkCache("1x1:2"));
    EXPECT_TRUE(b->get_bitmap()->disposed());
}

TEST_F(BitmapFrontEndTest, WhitePixelIsPersistentAndRemadeAfterReset) {
    const Ref<graphics::frames::VzFrame> white = cache().get_whitePixel();
    ASSERT_TRUE(white);
    EXPECT_EQ(white->parent->key, "whitePixels");
    EXPECT_TRUE(white->parent->persist);
    EXPECT_EQ(white->sourceSize->x, 10);
    EXPECT_EQ(cache().get_whitePixel(), white);
    cache().clearCache();
    EXPECT_EQ(cache().get_whitePixel(), white);
    cache().reset();
    // The old frame is still held here, so a different pointer proves that a new one was built.
    EXPECT_NE(cache().get_whitePixel(), white);
}

TEST_F(BitmapFrontEndTest, FindKeyForBitmapAndAdd) {
    const Ref<platform::BitmapData> pixels = bitmap(2, 2);
    EXPECT_FALSE(cache().findKeyForBitmap(pixels));
    const Ref<VzGraphic> g = cache().add(pixels, false, std::string("k"));
    EXPECT_EQ(cache().findKeyForBitmap(pixels), "k");
    EXPECT_EQ(cache().add(g), g);
    // A bitmap that is already cached is recognised without its key and gives back the same
    // graphic, which keeps one bitmap from being stored twice.
    EXPECT_EQ(cache().add(pixels), g);
    // Neither a null nor a path that cannot be loaded leaves an entry behind, as the size of 1
    // below confirms.
    EXPECT_EQ(cache().add(nullptr), nullptr);
    EXPECT_EQ(cache().add("images/missing.png"), nullptr);
    EXPECT_TRUE(cache()._cache.size() == 1);
}

// A key given in pieces finds what the pieces joined would, whatever the cut, and nothing where
// the joined key is only near a cached one: one of its prefixes, one it is a prefix of, or one
// past it in a byte above 0x7F (ordered as the cache's own strings order it).
TEST_F(BitmapFrontEndTest, PiecesFindWhatTheirJoinedKeyFinds) {
    // The empty key is cached on purpose, so that no pieces at all have something to find.
    // "arrows" and "arrows.png" test a key that is a prefix of another.
    for (const char* key :
         {"", "assets/images/arrows", "assets/images/arrows.png", "week1:assets/week1/images/arrows.png",
          "assets/images/\xc3\xa9t\xc3\xa9.png", "z"})
        cache().add(bitmap(1, 1), false, std::string(key));
    // Order matters to the search: "arrows.p" falls between "arrows" and "arrows.png" and must
    // match neither. Bytes compare as unsigned, so \xc3 sorts after every ASCII letter; compared
    // as signed it would sort before them and the accented key would be missed.
    const struct {
        const char* what;
        std::vector<std::string_view> pieces;
        const char* found;
    } cases[] = {
        {"one piece", {"assets/images/arrows.png"}, "assets/images/arrows.png"},
        {"an id's pieces", {"assets/", "images/", "arrows", ".png"}, "assets/images/arrows.png"},
        {"cut elsewhere", {"a", "ssets/images/arr", "ows.p", "ng"}, "assets/images/arrows.png"},
        {"empty pieces among them", {"", "assets/images/", "", "arrows.png", ""}, "assets/images/arrows.png"},
        {"a library's id",
         {"week1", ":assets/", "week1", "/", "images/", "arrows", ".png"},
         "week1:assets/week1/images/arrows.png"},
        {"the shorter of two keys, one the other's prefix",
         {"assets/images/", "arrows"},
         "assets/images/arrows"},
        {"bytes above 0x7F",
         {"assets/images/\xc3", "\xa9t\xc3\xa9", ".png"},
         "assets/images/\xc3\xa9t\xc3\xa9.png"},
        {"no pieces", {}, ""},
        {"only empty pieces", {"", ""}, ""},
        {"the last key", {"z"}, "z"},
        {"a miss", {"assets/images/", "notes", ".png"}, nullptr},
        {"a prefix of a cached key", {"assets/images/", "arrows.p"}, nullptr},
        {"a cached key and more", {"assets/images/arrows.png", "x"}, nullptr},
        {"a cached key and more, in one piece", {"assets/images/arrows.png.png"}, nullptr},
        {"shorter than every key but the empty", {"a"}, nullptr},
        {"past the last key", {"z", "z"}, nullptr},
        {"before the first byte above 0x7F", {"assets/images/\xc3"}, nullptr},
    };
    for (const auto& c : cases) {
        const Ref<VzGraphic> graphic = cache().getJoined(c.pieces);
        // Tests the pointer and not the text, because an empty string is a valid key here and only
        // null means a miss.
        if (!c.found) {
            EXPECT_EQ(graphic, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(graphic, nullptr) << c.what;
        EXPECT_EQ(graphic->key, c.found) << c.what;
        EXPECT_EQ(graphic, cache().get(std::string(c.found))) << c.what;
    }
    cache().reset();
    EXPECT_EQ(cache().getJoined(std::vector<std::string_view>{}), nullptr) << "an empty cache";
}

TEST_F(BitmapFrontEndTest, MaxTextureSizeIsTheGLContextsWhileARendererHasOne) {
    EXPECT_EQ(cache().get_maxTextureSize(), 0) << "no renderer, no context to ask";
    (void)vztest::GLTestContext::shared();
    // The renderer limits every bitmap's side to what it read; the limit is put back after.
    const int bitmapLimit = platform::BitmapData::maxSize();
    {
        // The block bounds the renderer's life, so the query after it runs with no renderer left.
        const Ref<platform::GLRenderer> renderer = make<platform::GLRenderer>();
        EXPECT_GT(cache().get_maxTextureSize(), 0);
        EXPECT_EQ(cache().get_maxTextureSize(), renderer->maxTextureSize());
    }
    EXPECT_EQ(cache().get_maxTextureSize(), 0) << "no renderer holds the context any more";
    platform::BitmapData::setMaxSize(bitmapLimit);
}
