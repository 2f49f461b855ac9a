/*
 * Loads atlas descriptions in several formats into frame collections tied to a cached graphic. A
 * load looks for a collection already registered on the graphic, and otherwise reads the text,
 * builds the frames and registers the result once all of them succeeded. The tests pin down what
 * follows from that order: repeated loads return the first collection, failed ones leave nothing
 * behind, and frames are clipped to the sheet or refused.
 */
#include "engine/graphics/frames/VzAtlasFrames.h"

#include "kit/DynamicJson.h"
#include "kit/Error.h"
#include "kit/Trace.h"
#include "tests/engine/graphics/GraphicsFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vudizi;
using graphics::VzGraphic;
using graphics::frames::VzAtlasFrames;
using graphics::frames::VzFrame;
using graphics::frames::VzFrameAngle;
using graphics::frames::VzFrameCollectionType;
using math::VzPoint;
using math::VzRect;

namespace {

// Four entries that give three frames on a 128 x 100 sheet: the second "idle0000" adds nothing,
// and "outside" overhangs the right and bottom edges.
const char* const sparrow = R"(<TextureAtlas imagePath="bf.png">
    <SubTexture name="idle0000" x="0" y="0" width="30" height="40" frameX="-2" frameY="-3" frameWidth="34" frameHeight="46"/>
    <SubTexture name="idle0001" x="30" y="0" width="20" height="10" rotated="true"/>
    <SubTexture name="idle0000" x="60" y="0" width="1" height="1"/>
    <SubTexture name="outside" x="120" y="90" width="30" height="30" flipX="true"/>
</TextureAtlas>)";

} // namespace

// The fixture makes a new bitmap for each test. Within one test, adding it to the cache again
// returns the same graphic, which is how the tests reach the registered collections.
class VzAtlasFramesTest : public vztest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        sheet = bitmap(128, 100);
    }
    Ref<platform::BitmapData> sheet;
};

// A negative frameX of -2 becomes an offset of +2. The turned entry is stored as 20 x 10, so its
// source size is 10 x 20. "outside" starts at (120, 90) and keeps what lies on the sheet: 128 -
// 120 = 8 wide and 100 - 90 = 10 high.
TEST_F(VzAtlasFramesTest, SparrowFramesInDocumentOrder) {
    const Ref<VzAtlasFrames> atlas = VzAtlasFrames::fromSparrow(sheet, std::string(sparrow));
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->get_numFrames(), 3);
    const Ref<VzFrame> idle = atlas->getByName("idle0000");
    EXPECT_EQ(atlas->getByIndex(0), idle);
    EXPECT_TRUE(idle->get_frame()->equals(VzRect::weak(0, 0, 30, 40)));
    EXPECT_EQ(idle->offset->x, 2);
    EXPECT_EQ(idle->offset->y, 3);
    EXPECT_EQ(idle->sourceSize->x, 34);
    const Ref<VzFrame> turned = atlas->getByIndex(1);
    EXPECT_EQ(turned->angle, VzFrameAngle::ANGLE_NEG_90);
    EXPECT_EQ(turned->sourceSize->x, 10);
    EXPECT_EQ(turned->sourceSize->y, 20);
    const Ref<VzFrame> outside = atlas->getByName("outside");
    EXPECT_TRUE(outside->flipX);
    EXPECT_TRUE(outside->get_frame()->equals(VzRect::weak(120, 90, 8, 10)));
    EXPECT_EQ(atlas->type, VzFrameCollectionType::ATLAS);
}

// Once a graphic has its collection, the description is no longer looked at: another document, a
// null one and even another format all return the first result.
TEST_F(VzAtlasFramesTest, SecondLoadReturnsTheFirstCollectionWhateverTheDescription) {
    const Ref<VzAtlasFrames> first = VzAtlasFrames::fromSparrow(sheet, std::string(sparrow));
    EXPECT_EQ(VzAtlasFrames::fromSparrow(sheet, std::string("<other/>")), first);
    EXPECT_EQ(VzAtlasFrames::fromSparrow(sheet, std::nullopt), first);
    EXPECT_EQ(VzAtlasFrames::fromSpriteSheetPacker(sheet, std::string("a = 1 2 3 4")), first);
    const Ref<VzGraphic> graphic = cache().add(sheet);
    EXPECT_EQ(graphic->get_atlasFrames(), first);
    EXPECT_EQ(graphic->getFramesCollections(VzFrameCollectionType::ATLAS).size(), 1u);
}

// Null means there was nothing to read, in contrast to a broken description, which throws. A known
// sheet with a null description must not gain a collection either, or later loads would find it.
TEST_F(VzAtlasFramesTest, NullSourceOrDescriptionGivesNull) {
    EXPECT_EQ(VzAtlasFrames::fromSparrow(nullptr, std::string(sparrow)), nullptr);
    EXPECT_EQ(VzAtlasFrames::fromSparrow("images/missing.png", std::string(sparrow)), nullptr);
    EXPECT_EQ(VzAtlasFrames::fromSparrow(sheet, std::nullopt), nullptr);
    EXPECT_EQ(VzAtlasFrames::fromTexturePackerJson(sheet, Dynamic()), nullptr);
    EXPECT_TRUE(cache().add(sheet)->getFramesCollections(VzFrameCollectionType::ATLAS).empty());
}

// The first entry is valid and the second lacks its height, so the throw comes after reading has
// begun. Were the collection registered before the frames were complete, the last load would
// return a partial one.
TEST_F(VzAtlasFramesTest, AFailedReadRegistersNothingSoTheNextLoadReadsAgain) {
    const std::string broken = R"(<TextureAtlas><SubTexture name="a" x="0" y="0" width="1" height="1"/>
        <SubTexture name="b" x="0" y="0" width="1"/></TextureAtlas>)";
    EXPECT_THROW((void)VzAtlasFrames::fromSparrow(sheet, broken), Error);
    const Ref<VzGraphic> graphic = cache().add(sheet);
    EXPECT_TRUE(graphic->getFramesCollections(VzFrameCollectionType::ATLAS).empty());
    EXPECT_THROW((void)VzAtlasFrames::fromSparrow(sheet, std::string("<a><b></a>")), Error);
    const Ref<VzAtlasFrames> good = VzAtlasFrames::fromSparrow(sheet, std::string(sparrow));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->get_numFrames(), 3);
}

// A root without entries is valid, and its empty collection is registered like any other. Later
// loads of this sheet therefore return it.
TEST_F(VzAtlasFramesTest, EmptyDescriptionIsAnEmptyRegisteredCollection) {
    const Ref<VzAtlasFrames> atlas = VzAtlasFrames::fromSparrow(sheet, std::string("<TextureAtlas/>"));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->get_numFrames(), 0);
    EXPECT_EQ(cache().add(sheet)->get_atlasFrames(), atlas);
}

// A border of zero returns the collection itself. Any other border makes a second collection on
// the same graphic, found again by its border value, and takes its width off both sides: 34 - 2 *
// 1 = 32.
TEST_F(VzAtlasFramesTest, AddBorderMakesAndFindsASecondCollection) {
    const Ref<VzAtlasFrames> atlas = VzAtlasFrames::fromSparrow(sheet, std::string(sparrow));
    EXPECT_EQ(atlas->addBorder(VzPoint::weak(0, 0)), atlas);
    const Ref<graphics::frames::VzFramesCollection> bordered = atlas->addBorder(VzPoint::weak(1, 1));
    EXPECT_NE(bordered, atlas);
    EXPECT_EQ(atlas->addBorder(VzPoint::weak(1, 1)), bordered);
    EXPECT_EQ(bordered->border->x, 1);
    // The caller passed a weak point, but the collection must hold one that is not in the pool,
    // since a pooled point could be handed out again and changed.
    EXPECT_FALSE(bordered->border->_inPool);
    ASSERT_EQ(bordered->get_numFrames(), 3);
    EXPECT_EQ(bordered->frames[0]->name, "idle0000");
    EXPECT_EQ(bordered->frames[0]->sourceSize->x, 32);
    EXPECT_EQ(VzAtlasFrames::findFrame(cache().add(sheet), VzPoint::get(1, 1)), bordered);
    EXPECT_EQ(cache().add(sheet)->getFramesCollections(VzFrameCollectionType::ATLAS).size(), 2u);
}

// Each format gets a bitmap of its own. On a shared one, the second load would return the first
// collection and its text would not be read.
TEST_F(VzAtlasFramesTest, OtherFormats) {
    const Ref<VzAtlasFrames> packer = VzAtlasFrames::fromSpriteSheetPacker(
        bitmap(64, 64), std::string("left = 0 0 10 20\r\nright = 10 0 10 20\r\n"));
    ASSERT_EQ(packer->get_numFrames(), 2);
    EXPECT_TRUE(packer->getByName("right")->get_frame()->equals(VzRect::weak(10, 0, 10, 20)));

    const Dynamic parsed = json::parse(
        R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 10, "h": 20}, "rotated": true,
            "sourceSize": {"w": 10, "h": 20}, "spriteSourceSize": {"x": 0, "y": 0}}}})",
        "t");
    // With "rotated" set, the 10 x 20 of the frame is the upright size, so the stored rectangle is
    // 20 x 10.
    const Ref<VzAtlasFrames> fromJson = VzAtlasFrames::fromTexturePackerJson(bitmap(64, 64), parsed);
    ASSERT_EQ(fromJson->get_numFrames(), 1);
    EXPECT_TRUE(fromJson->getByName("a")->get_frame()->equals(VzRect::weak(0, 0, 20, 10)));
    EXPECT_EQ(fromJson->getByName("a")->angle, VzFrameAngle::ANGLE_NEG_90);

    const Ref<VzAtlasFrames> xml = VzAtlasFrames::fromTexturePackerXml(
        bitmap(64, 64), std::string(R"(<a><s n="x" x="1" y="1" w="5" h="5" oX="1"/></a>)"));
    EXPECT_EQ(xml->getByName("x")->offset->x, 1);

    const Ref<VzAtlasFrames> gdx = VzAtlasFrames::fromLibGdx(
        bitmap(64, 64),
        std::string("p\ns\nf\nrepeat: none\nw\nrotate: true\nxy: 1, 2\nsize: 3, 4\norig: 4, 3\n"
                    "offset: 0, 0\nindex: 2"));
    // The index 2 is appended to the name "w". The vertical offset is counted from the other edge:
    // 3 - 0 - 4 = -1.
    const Ref<VzFrame> w = gdx->getByName("w_2");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->angle, VzFrameAngle::ANGLE_90);
    EXPECT_EQ(w->offset->y, -1);

    // The helper adds one frame to a collection the caller owns, without a lookup on the graphic.
    const Ref<VzAtlasFrames> helped = make<VzAtlasFrames>(cache().add(bitmap(8, 8)).get());
    VzAtlasFrames::texturePackerHelper(
        std::string("h"),
        json::parse(R"({"frame": {"x": 1, "y": 1, "w": 2, "h": 2}, "sourceSize": {"w": 2, "h": 2},
                        "spriteSourceSize": {"x": 0, "y": 0}})",
                    "t"),
        *helped);
    EXPECT_TRUE(helped->getByName("h"));
}

namespace {

// The trace hook captures nothing, so it collects its messages here. The text outlives a test and
// must be cleared before use.
std::string& traced() {
    static std::string text;
    return text;
}

// Other exception types pass through and fail the test. The text for "no error" contains none of
// the expected fragments, so a missing error fails the comparison too.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

// Each description parses as text but holds numbers that cannot become a frame. The message must
// name the frame, since a sheet can hold hundreds of them.
TEST_F(VzAtlasFramesTest, DescriptionsThatCannotBecomeFramesAreErrorsNamingTheFrame) {
    struct Case {
        const char* what;
        std::function<Ref<VzAtlasFrames>()> read;
        const char* message;
    };
    // The lambdas capture the fixture by reference and run in the loop below, not while the table
    // is built. In the "outside the sheet" case, "kept" is a good frame ahead of the bad one, so
    // it shows that no partial collection survives. "up" covers y from -20 to -10 and misses the
    // sheet completely.
    const Case cases[] = {
        // 150 bytes whose frame would paint into a 1 GiB bitmap: each side is within the limit.
        {"huge frame",
         [&] {
             return VzAtlasFrames::fromSparrow(
                 sheet, std::string(R"(<TextureAtlas><SubTexture name="huge" x="0" y="0" width="16384"
                    height="16384"/></TextureAtlas>)"));
         },
         "frame \"huge\""},
        {"huge source size",
         [&] {
             return VzAtlasFrames::fromSparrow(sheet, std::string(R"(<TextureAtlas><SubTexture name="trim"
                    x="0" y="0" width="8" height="8" frameX="0" frameY="0" frameWidth="16384"
                    frameHeight="16384"/></TextureAtlas>)"));
         },
         "frame \"trim\""},
        {"NaN width",
         [&] {
             return VzAtlasFrames::fromTexturePackerXml(
                 sheet,
                 std::string(R"(<TextureAtlas><sprite n="a" x="0" y="0" w="NaN" h="4"/></TextureAtlas>)"));
         },
         "entry \"a\" has a width that is not a number"},
        {"outside the sheet",
         [&] {
             return VzAtlasFrames::fromSpriteSheetPacker(sheet,
                                                         std::string("kept = 0 0 4 4\ngone = 500 0 10 10"));
         },
         "frame \"gone\""},
        {"above the sheet",
         [&] { return VzAtlasFrames::fromSpriteSheetPacker(sheet, std::string("up = 0 -20 10 10")); },
         "frame \"up\""},
    };
    for (const Case& c : cases) {
        const std::string message = errorOf([&] { (void)c.read(); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        // Nothing is registered, so a mended description is read on the next request.
        EXPECT_EQ(VzAtlasFrames::findFrame(cache().add(sheet)), nullptr) << c.what;
    }
    // Touching the sheet's edge from outside is outside; overlapping it by a pixel is not.
    EXPECT_NE(errorOf([&] {
                  (void)VzAtlasFrames::fromSpriteSheetPacker(sheet, std::string("e = 128 0 4 4"));
              }).find("frame \"e\""),
              std::string::npos);
    // The 4 x 4 frame starts on the sheet's last pixel, (127, 99), and is clipped to 1 x 1.
    const Ref<VzAtlasFrames> edge =
        VzAtlasFrames::fromSpriteSheetPacker(sheet, std::string("e = 127 99 4 4"));
    ASSERT_TRUE(edge);
    EXPECT_TRUE(edge->getByName("e")->get_frame()->equals(VzRect::weak(127, 99, 1, 1)));
}

// The trace must contain the full path in quotes, because the null result alone does not tell
// which image was missing.
TEST_F(VzAtlasFramesTest, AMissingImageTracesTheIdItLookedFor) {
    // The hook is shared by the whole program, so the previous one is kept and put back before the
    // expectations run.
    const TraceFunction previous = getTraceFunction();
    traced().clear();
    setTraceFunction(
        [](std::string_view message, const SourceLocation&) { traced() += std::string(message); });
    const Ref<VzAtlasFrames> atlas =
        VzAtlasFrames::fromSparrow("images/characters/missing.png", std::string(sparrow));
    setTraceFunction(previous);
    EXPECT_EQ(atlas, nullptr);
    EXPECT_NE(traced().find("\"images/characters/missing.png\""), std::string::npos) << traced();
}
