#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "kit/Error.h"
#include "platform/display/Assets.h"
#include "tests/common/TempDir.h"
#include "tests/engine/graphics/GraphicsFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace vudizi;
using graphics::VzGraphic;
using graphics::frames::VzAtlasFrames;
using platform::Assets;

class VzGraphicAssetsTest : public vztest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Assets::reset();
        Assets::setRoot(dir.path());
        writePng("assets/images/bf.png", 0xFF112233u);
        write("assets/images/bf.xml", R"(<TextureAtlas imagePath="bf.png">
            <SubTexture name="idle0000" x="0" y="0" width="8" height="8"/>
            <SubTexture name="idle0001" x="8" y="0" width="8" height="8"/></TextureAtlas>)");
        write("assets/images/broken.xml", R"(<TextureAtlas><SubTexture name="a" x="0")");
        write("assets/images/arrows.txt", "left = 0 0 4 4\nright = 4 0 4 4\n");
        write("manifest/default.json", R"({"name": "default", "rootPath": "assets"})");
        Assets::loadLibrary("default");
    }
    void TearDown() override {
        GraphicsTest::TearDown();
        Assets::reset();
    }

    void write(const std::string& relative, const std::string& text) {
        const auto path = dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Pictures a, b and c, as a fresh library serves them.
    static std::string id(const char* name) { return std::string("assets/images/") + name + ".png"; }
    void writeBluePictures() {
        for (const char* name : {"a", "b", "c"}) writePng(id(name), 0xFF0000FFu);
        Assets::reset();
        Assets::setRoot(dir.path());
        Assets::loadLibrary("default");
    }
    void writePng(const std::string& relative, uint32_t color) {
        const auto bytes = bitmap(16, 16, color)->encodePNG();
        write(relative, std::string(bytes.begin(), bytes.end()));
    }

    vztest::TempDir dir;
};

TEST_F(VzGraphicAssetsTest, AssetGraphicsAreSharedByIdAndReloadable) {
    EXPECT_EQ(VzGraphic::fromAssetKey("assets/images/missing.png"), nullptr);
    EXPECT_TRUE(cache()._cache.empty());

    const Ref<VzGraphic> g = VzGraphic::fromAssetKey("assets/images/bf.png");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->key, "assets/images/bf.png");
    EXPECT_EQ(g->assetsKey, "assets/images/bf.png");
    EXPECT_EQ(g->width, 16);
    EXPECT_EQ(cache().add("assets/images/bf.png"), g);

    const Ref<VzGraphic> loose = VzGraphic::fromAssetKey("assets/images/bf.png", false, std::nullopt, false);
    ASSERT_TRUE(loose);
    EXPECT_NE(loose, g);
    EXPECT_FALSE(loose->key);
    EXPECT_FALSE(loose->assetsKey);
    EXPECT_NE(VzGraphic::fromAssetKey("assets/images/bf.png", false, std::nullopt, false), loose);

    writePng("assets/images/bf.png", 0xFF00FF00u);
    cache().onAssetsReload();
    EXPECT_EQ(g->get_bitmap()->getPixel32(0, 0), 0xFF00FF00u);
}

TEST_F(VzGraphicAssetsTest, AtlasesFromAssetIds) {
    const Ref<VzAtlasFrames> atlas =
        VzAtlasFrames::fromSparrow("assets/images/bf.png", "assets/images/bf.xml");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->get_numFrames(), 2);
    EXPECT_EQ(VzAtlasFrames::fromSparrow("assets/images/bf.png", "assets/images/other.xml"), atlas);
    EXPECT_EQ(VzAtlasFrames::fromSparrow("assets/images/missing.png", "assets/images/bf.xml"), nullptr);

    const Ref<VzAtlasFrames> packer =
        VzAtlasFrames::fromSpriteSheetPacker(bitmap(8, 4), "assets/images/arrows.txt");
    ASSERT_TRUE(packer);
    EXPECT_TRUE(packer->getByName("right"));
}

TEST_F(VzGraphicAssetsTest, ABrokenDescriptionNamesItsFileAndLeavesNothingBehind) {
    const Ref<platform::BitmapData> sheet = bitmap(16, 16);
    try {
        (void)VzAtlasFrames::fromSparrow(sheet, "assets/images/broken.xml");
        ADD_FAILURE() << "a broken description was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("assets/images/broken.xml: ", 0), 0u) << e.what();
    }
    EXPECT_FALSE(cache().add(sheet)->get_atlasFrames());
}

// The asset and solid-colour factories find their graphic under a key they form themselves: each
// call must see what the cache holds at that moment, not what it held when the key was last formed.
TEST_F(VzGraphicAssetsTest, FactoriesFollowTheCacheAsItIsNow) {
    const struct {
        const char* what;
        std::function<Ref<VzGraphic>()> make;
        const char* key;
    } cases[] = {
        {"asset", [] { return VzGraphic::fromAssetKey("assets/images/bf.png"); }, "assets/images/bf.png"},
        {"block", [] { return VzGraphic::fromRectangle(8, 1, 0xFFFFFFFFu); }, "8x1:-1"},
        {"transparent block", [] { return VzGraphic::fromRectangle(3, 12, 0u); }, "3x12:0"},
    };
    for (const auto& c : cases) {
        const Ref<VzGraphic> first = c.make();
        ASSERT_TRUE(first) << c.what;
        EXPECT_EQ(first->key, c.key) << c.what;
        EXPECT_EQ(c.make(), first) << c.what << ": shared while cached";

        const Ref<VzGraphic> other = VzGraphic::fromBitmapData(bitmap(2, 2), false, std::nullopt, false);
        cache()._cache[c.key] = other;
        EXPECT_EQ(c.make(), other) << c.what << ": what the cache holds under the key now";

        cache().removeByKey(std::string(c.key));
        const Ref<VzGraphic> again = c.make();
        ASSERT_TRUE(again) << c.what;
        EXPECT_NE(again, first) << c.what << ": made anew once the key is gone";
        EXPECT_EQ(cache().get(std::string(c.key)), again) << c.what;

        cache().clearCache();
        EXPECT_NE(c.make(), again) << c.what << ": made anew after the cache was cleared";

        cache().reset();
    }

    // The longest keys a solid block can have, found as written (the graphics placed beforehand,
    // so no bitmap of such a size is ever asked for).
    const struct {
        int32_t width, height;
        uint32_t color;
        const char* key;
    } extremes[] = {
        {2147483647, -2147483647 - 1, 0x80000000u, "2147483647x-2147483648:-2147483648"},
        {-3, 0, 0x7FFFFFFFu, "-3x0:2147483647"},
        {0, 0, 0xFF000000u, "0x0:-16777216"},
    };
    for (const auto& e : extremes) {
        const Ref<VzGraphic> placed = VzGraphic::fromBitmapData(bitmap(1, 1), false, std::string(e.key));
        EXPECT_EQ(VzGraphic::fromRectangle(e.width, e.height, e.color), placed) << e.key;
    }
    cache().reset();

    // A key of the caller's or a unique copy still goes through the front end's key rules.
    EXPECT_EQ(VzGraphic::fromRectangle(8, 1, 0xFFFFFFFFu, false, std::string("bar"))->key, "bar");
    EXPECT_EQ(VzGraphic::fromRectangle(8, 1, 0xFFFFFFFFu)->key, "8x1:-1");
    EXPECT_EQ(VzGraphic::fromRectangle(8, 1, 0xFFFFFFFFu, true)->key, "8x1:-11");
    EXPECT_EQ(VzGraphic::fromAssetKey("assets/images/bf.png", true)->key, "assets/images/bf.png");
    EXPECT_EQ(VzGraphic::fromAssetKey("assets/images/bf.png", true)->key, "assets/images/bf.png2");
}

// With a budget, a picture read from a file that nothing uses any more leaves the cache but is
// kept, undestroyed, for the next screen that names the same file; the least recently let go
// are destroyed once the kept pixels pass the budget. A file changed since, a bitmap drawn on
// or a reload of the libraries is never served from what was kept.
TEST_F(VzGraphicAssetsTest, PicturesLetGoAreKeptWithinTheBudgetWhileTheirFilesStand) {
    constexpr std::size_t PICTURE = 16 * 16 * 4;
    struct Budget {
        explicit Budget(std::size_t bytes) { cache().keptBudget = bytes; }
        ~Budget() { cache().keptBudget = 0; }
        Budget(const Budget&) = delete;
        Budget& operator=(const Budget&) = delete;
    } budget(2 * PICTURE);
    writeBluePictures();
    const auto letGo = [](const Ref<VzGraphic>& graphic) {
        graphic->set_useCount(graphic->get_useCount() + 1);
        graphic->set_useCount(graphic->get_useCount() - 1);
    };

    const Ref<VzGraphic> a = VzGraphic::fromAssetKey(id("a"));
    ASSERT_TRUE(a);
    letGo(a);
    EXPECT_FALSE(cache().get(id("a"))) << "out of the cache once unused";
    EXPECT_FALSE(a->get_bitmap()->disposed()) << "but kept";
    EXPECT_EQ(cache().keptBytes(), PICTURE);
    EXPECT_EQ(VzGraphic::fromAssetKey(id("a")), a) << "taken back for the next use";
    EXPECT_EQ(cache().get(id("a")), a);
    EXPECT_EQ(cache().keptCount(), 0u);

    // A state switch lets go of everything unused; past the budget the oldest kept goes first.
    const Ref<VzGraphic> b = VzGraphic::fromAssetKey(id("b"));
    const Ref<VzGraphic> c = VzGraphic::fromAssetKey(id("c"));
    cache().clearCache();
    EXPECT_TRUE(cache()._cache.empty());
    EXPECT_EQ(cache().keptCount(), 2u);
    EXPECT_LE(cache().keptBytes(), cache().keptBudget);
    EXPECT_TRUE(a->get_bitmap()->disposed()) << "the least recently kept is destroyed";
    EXPECT_EQ(VzGraphic::fromAssetKey(id("b")), b);

    // A file replaced since it was read is read again.
    writePng(id("c"), 0xFF00FF00u);
    std::filesystem::last_write_time(dir.path() / id("c"),
                                     std::filesystem::last_write_time(dir.path() / id("c")) +
                                         std::chrono::seconds(2));
    const Ref<VzGraphic> c2 = VzGraphic::fromAssetKey(id("c"));
    ASSERT_TRUE(c2);
    EXPECT_NE(c2, c);
    EXPECT_TRUE(c->get_bitmap()->disposed());
    EXPECT_EQ(c2->get_bitmap()->getPixel32(0, 0), 0xFF00FF00u);

    // A bitmap drawn on is not kept: another screen would find the drawing on it.
    c2->get_bitmap()->setPixel32(0, 0, 0xFFFFFFFFu);
    cache().clearCache();
    EXPECT_TRUE(c2->get_bitmap()->disposed());
    EXPECT_EQ(cache().keptCount(), 1u) << "b";

    // Libraries reloaded or replaced may serve other pictures under the same ids.
    cache().onAssetsReload();
    EXPECT_EQ(cache().keptCount(), 0u);
    EXPECT_EQ(cache().keptBytes(), 0u);
    EXPECT_TRUE(b->get_bitmap()->disposed());

    // Unique copies, a key of the caller's and graphics without a budget are destroyed as before.
    const Ref<VzGraphic> copy = VzGraphic::fromAssetKey(id("a"), true);
    const Ref<VzGraphic> named = VzGraphic::fromAssetKey(id("b"), false, std::string("named"));
    cache().keptBudget = 0;
    const Ref<VzGraphic> plain = VzGraphic::fromAssetKey(id("c"));
    cache().keptBudget = 2 * PICTURE;
    cache().clearCache();
    for (const Ref<VzGraphic>& graphic : {copy, named, plain}) EXPECT_TRUE(graphic->get_bitmap()->disposed());
    EXPECT_EQ(cache().keptCount(), 0u);
}

// Kept pictures count against the decoded images' budget, but a picture a screen asks for now
// comes first: a decode that would pass the budget has the oldest kept ones destroyed instead of
// being refused.
TEST_F(VzGraphicAssetsTest, KeptPicturesMakeRoomForAPictureDecodedNow) {
    constexpr uint64_t PIXELS = 16 * 16;
    struct Budgets {
        Budgets() { cache().keptBudget = 4 * PIXELS * 4; }
        ~Budgets() {
            cache().keptBudget = 0;
            platform::BitmapData::setDecodedPixelBudget(0);
        }
        Budgets(const Budgets&) = delete;
        Budgets& operator=(const Budgets&) = delete;
    } budgets;
    writeBluePictures();

    const Ref<VzGraphic> a = VzGraphic::fromAssetKey(id("a"));
    const Ref<VzGraphic> b = VzGraphic::fromAssetKey(id("b"));
    ASSERT_TRUE(a && b);
    cache().clearCache();
    ASSERT_EQ(cache().keptCount(), 2u);
    // Room for one more picture only once one of the two kept ones goes.
    platform::BitmapData::setDecodedPixelBudget(platform::BitmapData::decodedPixels() + PIXELS - 1);

    const Ref<VzGraphic> c = VzGraphic::fromAssetKey(id("c"));
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->get_bitmap()->disposed());
    EXPECT_TRUE(a->get_bitmap()->disposed()) << "the oldest kept made room";
    EXPECT_FALSE(b->get_bitmap()->disposed()) << "and only as much as was needed";
    EXPECT_EQ(cache().keptCount(), 1u);
    EXPECT_EQ(VzGraphic::fromAssetKey(id("b")), b);

    // With nothing kept any more, a picture past the budget is refused as before.
    platform::BitmapData::setDecodedPixelBudget(platform::BitmapData::decodedPixels() + PIXELS - 1);
    writePng(id("a"), 0xFF00FF00u);
    EXPECT_FALSE(VzGraphic::fromAssetKey(id("a"), true));
}
