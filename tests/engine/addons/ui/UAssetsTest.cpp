/*
 * Checks the helpers that find layouts, JSON, images and fonts in an asset folder, and the scaled
 * images they keep in the graphics cache. Each test gets a temporary folder filled with small
 * files, which is set as the assets' root before the default library is loaded. Image tests follow
 * a picture from its file through scaling to a cache entry, then ask again to see that the same
 * bitmap comes back undrawn. The asset library, the table of font names and the file writer's
 * failure hook are shared beyond one test, so the fixture resets them.
 */
#include "engine/addons/ui/U.h"

#include "engine/addons/ui/FontFixer.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/sprites/VzSprite.h"
#include "kit/Error.h"
#include "platform/display/Assets.h"
#include "platform/display/AtomicFileWriter.h"
#include "platform/display/BitmapData.h"
#include "tests/common/TempDir.h"
#include "tests/engine/graphics/GraphicsFixture.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using platform::Assets;
using platform::BitmapData;
using vudizi::make;
using vudizi::Ref;
using vudizi::addons::ui::FontFixer;
using vudizi::addons::ui::U;
using vudizi::addons::ui::XmlAccess;
namespace fs = std::filesystem;

// Pixels are written as alpha, red, green, blue from the top byte down, so both colours are
// opaque. The tests pick single channels out of this order with masks and shifts.
constexpr uint32_t U_TEST_RED = 0xFFFF0000u;
constexpr uint32_t U_TEST_BLUE = 0xFF0000FFu;

// An asset folder of the test's own with a few layouts, images and a font, and an empty
// graphics cache.
class UAssetsTest : public vztest::GraphicsTest {
protected:
    // The root is set and the files are written before loadLibrary(), so that they are all there
    // when the library is read. A file added later needs another load, as the matte case in
    // UniformlyScaledImages does.
    void SetUp() override {
        GraphicsTest::SetUp();
        Assets::reset();
        Assets::setRoot(dir.path());
        write("assets/xml/menu.xml", "<?xml version=\"1.0\"?><!-- a menu --><data><sprite id=\"a\"/></data>");
        write("assets/xml/broken.xml", "<data><sprite");
        write("assets/xml/comment.xml", "<!-- nothing -->");
        write("assets/xml/ui/panel.xml", "<panel/>");
        write("assets/data/menu.xml", "<raw/>");
        write("assets/data/menu.lay", "<other/>");
        write("assets/json/config.json", R"({"volume": 5})");
        write("assets/json/empty.json", "");
        writePng("assets/gfx/box.png", make<BitmapData>(10, 20, true, U_TEST_RED));
        // Two 4 by 4 tiles side by side, red then blue.
        auto sheet = make<BitmapData>(8, 4, true, U_TEST_RED);
        sheet->fillRect(platform::Rectangle(4, 0, 4, 4), U_TEST_BLUE);
        writePng("assets/gfx/sheet.png", sheet);
        // A system font that may be absent. The copy goes under an .otf name whatever its real
        // format, so that the search for a second extension has something to find; without it the
        // font test skips itself.
        const fs::path dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        fs::create_directories(dir.path() / "assets/fonts");
        if (fs::exists(dejaVu)) fs::copy_file(dejaVu, dir.path() / "assets/fonts/vcrb.otf");
        write("manifest/default.json", R"({"name": "default", "rootPath": "assets"})");
        Assets::loadLibrary("default");
        // The table is static, so names registered by an earlier test would otherwise still
        // resolve here.
        FontFixer::name2File.reset();
    }
    void TearDown() override {
        // JsonAndFilesOnDisk sets this hook and leaves it set, so clearing it here is what keeps
        // later writes from failing.
        platform::AtomicFileWriter::setFailureHook({});
        FontFixer::name2File.reset();
        Assets::reset();
        GraphicsTest::TearDown();
    }
    // Binary mode keeps the bytes as they are, which writePng() relies on. The stream is a
    // temporary and closes at the end of its statement, so the file is complete when this returns.
    void write(const std::string& relative, const std::string& text) {
        const fs::path path = dir.path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void writePng(const std::string& relative, const Ref<BitmapData>& bitmap) {
        const std::vector<uint8_t> bytes = bitmap->encodePNG();
        // Built from a pair of iterators, so zero bytes inside the PNG data do not cut the string
        // short.
        write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // Returns the bytes unchanged, line ends included, so tests can compare whole files. A file
    // that cannot be opened reads as an empty string.
    [[nodiscard]] std::string read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    vztest::TempDir dir;
};

TEST_F(UAssetsTest, LayoutFilesByIdExtensionAndFolder) {
    // A plain id gets the default folder and extension around it: "menu" becomes
    // assets/xml/menu.xml.
    const XmlAccess menu = U::xml("menu");
    ASSERT_TRUE(menu);
    EXPECT_STREQ(menu.node.name(), "data") << "declarations and comments before the element are passed";
    EXPECT_STREQ(U::xml("menu", "xml", false).node.name(), "data") << "the same element without access";
    // The raw: prefix, in either case, takes the id as a path from the root and adds only the
    // extension. The element names differ from file to file, so each name proves which file was
    // read.
    EXPECT_STREQ(U::xml("raw:assets/data/menu").node.name(), "raw");
    EXPECT_STREQ(U::xml("RAW:assets/data/menu", "lay").node.name(), "other");
    // The folder is put straight in front of the id, so it carries its own slash; with an empty
    // folder, as in the next check, the id holds the whole path.
    EXPECT_STREQ(U::xml("menu", "lay", true, "assets/data/").node.name(), "other");
    EXPECT_STREQ(U::xml("assets/xml/menu", "xml", true, "").node.name(), "data");
    // Both forms reach assets/xml/ui/panel.xml, with the folder given apart or as part of the id.
    EXPECT_STREQ(U::xmlInFolder("panel", "ui").node.name(), "panel");
    EXPECT_STREQ(U::xmlInFolder("ui/panel").node.name(), "panel");

    // A file that is not there gives an empty result and no error, unlike one that is there but
    // cannot be parsed.
    EXPECT_FALSE(U::xml("missing"));
    // Malformed text, and a document without any element, is an error that names the file.
    for (const char* bad : {"broken", "comment"})
        EXPECT_NE(vztest::errorOf([&] { (void)U::xml(bad); }).find("assets/xml/" + std::string(bad) + ".xml"),
                  std::string::npos)
            << bad;
    // Ids that would climb out of the asset folder read as missing, never as an error.
    for (const char* refused : {"raw:../outside", "raw:/etc/passwd", "raw:assets\\xml\\menu", "../xml/menu"})
        EXPECT_NO_THROW(EXPECT_FALSE(U::xml(refused)) << refused);
    EXPECT_STREQ(U::getXML("menu").node.name(), "data") << "the first form keeps its own arguments";
}

TEST_F(UAssetsTest, JsonAndFilesOnDisk) {
    const vudizi::Dynamic config = U::json("config");
    EXPECT_EQ(config["volume"], vudizi::Dynamic(5));
    // An empty file and a missing one both read as null, so a caller cannot tell them apart by the
    // result.
    EXPECT_TRUE(U::json("empty").isNull());
    EXPECT_TRUE(U::json("missing").isNull());

    const fs::path file = dir.path() / "saved.xml";
    EXPECT_FALSE(U::readXml(file.string()));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<layout><item id=\"x\"/></layout>"));
    // By default the node is wrapped in a <data> element under an XML declaration. That is why
    // reading the file back gives data as the first element, with layout one level below it.
    U::writeXml(document.first_child(), file.string());
    EXPECT_EQ(
        read(file),
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<data>\n<layout><item id=\"x\"/></layout></data>");
    const XmlAccess back = U::readXml(file.string());
    ASSERT_TRUE(back);
    EXPECT_STREQ(back.node.name(), "data");
    EXPECT_STREQ(U::readAccess(file.string()).node.child("layout").child("item").attribute("id").value(),
                 "x");

    // The two flags turn off the wrapper and the declaration, leaving the bare node. This content
    // also serves as the old file that the failed write below must not touch.
    U::writeXml(document.first_child(), file.string(), false, false);
    EXPECT_EQ(read(file), "<layout><item id=\"x\"/></layout>");

    // A write that fails keeps the file that was there, where deleting it first would lose it.
    platform::AtomicFileWriter::setFailureHook([](const fs::path&, platform::AtomicFileWriter::Step step) {
        // Only the write step fails, with the error for a full disk; 0 lets the other steps go on
        // as usual.
        return step == platform::AtomicFileWriter::Step::WRITE ? ENOSPC : 0;
    });
    const std::string why = vztest::errorOf([&] { U::writeXml(document.first_child(), file.string()); });
    // The message names the temporary file, which shows that the new text was going there and not
    // into saved.xml itself.
    EXPECT_NE(why.find("saved.xml.tmp."), std::string::npos) << why;
    EXPECT_NE(why.find(" cannot be written (No space left on device)"), std::string::npos) << why;
    EXPECT_EQ(read(file), "<layout><item id=\"x\"/></layout>");
    // Counts the direct entries of the folder and does not go into subfolders.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3)
        << "assets, manifest and the kept file: no temporary file stays";
}

TEST_F(UAssetsTest, BitmapsByKeyGraphicOrPixels) {
    const Ref<BitmapData> fromLibrary = U::getBmp(std::string("assets/gfx/box.png"));
    ASSERT_TRUE(fromLibrary);
    EXPECT_EQ(fromLibrary->width(), 10);
    EXPECT_EQ(fromLibrary->getPixel32(0, 0), U_TEST_RED);
    EXPECT_FALSE(U::getBmp(std::string("assets/gfx/missing.png")));
    EXPECT_FALSE(U::getBmp(nullptr));

    const Ref<BitmapData> pixels = make<BitmapData>(3, 3, true, U_TEST_BLUE);
    // A bitmap passed in comes back as the same object and not as a copy, so drawing on the result
    // draws on the original.
    EXPECT_EQ(U::getBmp(pixels), pixels);
    const Ref<vudizi::graphics::VzGraphic> graphic = cache().add(pixels, false, std::string("cached-key"));
    // No asset has this name, so the bitmap can only come from the cache entry made above.
    EXPECT_EQ(U::getBmp(std::string("cached-key")), pixels) << "the graphics cache first";
    EXPECT_EQ(U::getBmp(graphic), pixels);

    const Ref<vudizi::VzSprite> sprite = U::fs(std::string("cached-key"));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->get_width(), 3);
    // The sprite was not added to any state, so the test has to destroy it itself.
    sprite->destroy();
}

TEST_F(UAssetsTest, ScaledImagesAreMadeOnceAndKeptUnderTheirKeys) {
    EXPECT_EQ(U::loadScaledImage("box", 10, 20), "assets/gfx/box.png") << "its own size: the plain path";
    // The negative width stands for the image's own 10, and 20.005 counts as its height of 20, so
    // again nothing needs scaling.
    EXPECT_EQ(U::loadScaledImage("box", -1, 20.005), "assets/gfx/box.png");
    EXPECT_TRUE(cache()._cache.empty()) << "nothing scaled, nothing cached";
    EXPECT_EQ(U::loadScaledImage("missing", 5, 5), std::nullopt);

    // The height is cut to a whole number, 40.7 to 40 and not rounded to 41, and the key is made
    // from the cut sizes.
    const auto key = U::loadScaledImage("box", -1, 40.7);
    ASSERT_EQ(key, "assets/gfx/box.png_10x40") << "a negative side keeps the image's";
    ASSERT_EQ(cache()._cache.size(), 1u);
    const Ref<BitmapData> scaled = cache().get(key)->get_bitmap();
    EXPECT_EQ(scaled->width(), 10);
    EXPECT_EQ(scaled->height(), 40);
    EXPECT_EQ(scaled->getPixel32(5, 39), U_TEST_RED);

    // The second request finds the first result: no new entry, and the kept pixels are not drawn
    // over (the mark set on them stays).
    scaled->setPixel32(0, 0, U_TEST_BLUE);
    // Read after the mark is set, so the comparison below covers only what the second request
    // does.
    const uint64_t version = scaled->version();
    // 40.2 is cut to 40 as well, so another fraction leads to the same key and the same entry.
    EXPECT_EQ(U::loadScaledImage("box", 10, 40.2), key);
    EXPECT_EQ(cache()._cache.size(), 1u);
    EXPECT_EQ(cache().get(key)->get_bitmap(), scaled);
    EXPECT_EQ(scaled->version(), version);
    EXPECT_EQ(scaled->getPixel32(0, 0), U_TEST_BLUE);
}

TEST_F(UAssetsTest, UniformlyScaledImages) {
    EXPECT_EQ(vztest::errorOf([] { (void)U::loadMonoScaledImage("box", 0); }),
              "Error! Scale must be positive & > 0! (Scale was = 0)");
    EXPECT_EQ(vztest::errorOf([] { (void)U::loadMonoScaledImage("box", -0.5); }),
              "Error! Scale must be positive & > 0! (Scale was = -0.5)");
    EXPECT_TRUE(cache()._cache.empty()) << "a refused scale touches no cache";
    EXPECT_EQ(U::loadMonoScaledImage("missing", 2), std::nullopt);
    // With the fourth argument true, the source image is looked up in the graphics cache only.
    // Nothing is there yet, so the result is empty although the file exists.
    EXPECT_EQ(U::loadMonoScaledImage("box", 2, true, true), std::nullopt) << "from the cache: not there yet";

    // 1.0005 is near enough to 1 to count as unscaled. Unlike loadScaledImage(), this puts the
    // plain image into the cache, where the cache-only request for 0.5 below finds its source.
    EXPECT_EQ(U::loadMonoScaledImage("box", 1.0005), "assets/gfx/box.png");
    EXPECT_EQ(cache()._cache.size(), 1u) << "the plain image is cached under its path";

    const auto half = U::loadMonoScaledImage("box", 0.5, true, true);
    ASSERT_EQ(half, "assets/gfx/box.png_ScaleX0.5");
    const Ref<BitmapData> small = cache().get(half)->get_bitmap();
    EXPECT_EQ(small->width(), 5);
    EXPECT_EQ(small->height(), 10);
    const uint64_t version = small->version();
    EXPECT_EQ(U::loadMonoScaledImage("box", 0.5), half);
    // The two entries are the plain image and the half-sized one; asking for the half again adds
    // none.
    EXPECT_EQ(cache()._cache.size(), 2u);
    EXPECT_EQ(small->version(), version);

    // The scale is worked out from the height: 40 / 20 = 2, so the width becomes 10 * 2 = 20 and
    // the key is the one for a scale of 2.
    const auto twice = U::loadImageScaleToHeight("box", 40);
    EXPECT_EQ(twice, "assets/gfx/box.png_ScaleX2");
    EXPECT_EQ(cache().get(twice)->get_bitmap()->width(), 20);

    // A matte puts the image over opaque black and keeps the image's own alpha.
    auto faint = make<BitmapData>(2, 2, true, 0x80FFFFFFu);
    writePng("assets/gfx/faint.png", faint);
    // The file was written after SetUp() loaded the library, so it is loaded again to make the new
    // image known.
    Assets::loadLibrary("default");
    const auto matted = U::loadMonoScaledImage("faint", 2, false, false, true);
    ASSERT_TRUE(matted);
    const uint32_t pixel = cache().get(matted)->get_bitmap()->getPixel32(1, 1);
    // The top byte is the alpha. Over opaque black alone it would come out as 0xFF, so 0x80 shows
    // that the image's own alpha was put back.
    EXPECT_EQ(pixel >> 24, 0x80u);
}

TEST_F(UAssetsTest, TileSheetsAreScaledTileByTileWithoutBleeding) {
    EXPECT_FALSE(U::scaleTileBmp("assets/gfx/missing.png", 2, 4, 4));
    EXPECT_FALSE(U::scaleTileBmp("assets/gfx/sheet.png", 2, 0, 4)) << "a tile size of 0 cuts nothing";

    // A scale of 1 still gives a bitmap, with the sheet's own width.
    const Ref<BitmapData> same = U::scaleTileBmp("assets/gfx/sheet.png", 1, 4, 4);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->width(), 8);

    // Each 4 by 4 tile becomes 16 by 16, so two side by side make 32 by 16 with the seam at x 16.
    const Ref<BitmapData> scaled = U::scaleTileBmp("assets/gfx/sheet.png", 4, 4, 4);
    ASSERT_TRUE(scaled);
    ASSERT_EQ(scaled->width(), 32);
    ASSERT_EQ(scaled->height(), 16);
    // Smoothed, yet no pixel of the left tile holds any blue and none of the right tile any red:
    // drawn as one sheet, the pixels beside the seam would mix the two.
    int mixed = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t pixel = scaled->getPixel32(x, y);
            // Left of the seam the blue byte must be zero, right of it the red byte. Any other
            // value means the neighbouring tile bled in.
            if (x < 16 ? (pixel & 0xFFu) != 0 : (pixel & 0xFF0000u) != 0) ++mixed;
        }
    EXPECT_EQ(mixed, 0);
    // These are the middles of the two scaled tiles, which shows that the tiles kept their order
    // as well as their colours.
    EXPECT_EQ(scaled->getPixel32(8, 8), U_TEST_RED);
    EXPECT_EQ(scaled->getPixel32(24, 8), U_TEST_BLUE);

    const Ref<BitmapData> rounded = U::scaleTileBmp("assets/gfx/sheet.png", 1.6, 4, 4);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->width(), 12) << "tiles of int(1.6 * 4) = 6 pixels";

    // The key is the path with the scale added. The count of one entry also shows that the
    // scaleTileBmp() calls above put nothing into the cache.
    const std::string key = U::scaleAndStoreTileset("assets/gfx/sheet.png", 2, 4, 4);
    EXPECT_EQ(key, "assets/gfx/sheet.png_x2");
    ASSERT_EQ(cache()._cache.size(), 1u);
    const Ref<BitmapData> stored = cache().get(key)->get_bitmap();
    EXPECT_EQ(stored->width(), 16);
    const uint64_t version = stored->version();
    EXPECT_EQ(U::scaleAndStoreTileset("assets/gfx/sheet.png", 2, 4, 4), key);
    EXPECT_EQ(cache()._cache.size(), 1u);
    EXPECT_EQ(cache().get(key)->get_bitmap(), stored);
    EXPECT_EQ(stored->version(), version);
    // The key comes back even when the sheet cannot be read, so a returned key does not prove that
    // an entry exists.
    EXPECT_EQ(U::scaleAndStoreTileset("assets/gfx/missing.png", 2, 4, 4), "assets/gfx/missing.png_x2");
    EXPECT_EQ(cache()._cache.size(), 1u) << "nothing stored for a sheet that cannot be read";
}

TEST_F(UAssetsTest, FontFilesAndFamilyNames) {
    if (!fs::exists(dir.path() / "assets/fonts/vcrb.otf")) GTEST_SKIP() << "no DejaVu font on this system";
    // The style adds a b to the name. There is no vcrb.ttf, so the .otf path is taken.
    EXPECT_EQ(U::font("vcr", "BOLD"), "assets/fonts/vcrb.otf") << "only the .otf font exists";
    EXPECT_EQ(U::font("vcr"), "assets/fonts/vcr.ttf") << "neither exists: the first path";
    EXPECT_EQ(U::font("vcr", "", ".woff"), "assets/fonts/vcr.woff");

    // No name is given, so the family name is read from the font file itself; the path comes back
    // unchanged.
    EXPECT_EQ(FontFixer::add("assets/fonts/vcrb.otf"), "assets/fonts/vcrb.otf");
    ASSERT_TRUE(FontFixer::name2File);
    EXPECT_EQ(FontFixer::fix("DejaVu Sans"), "assets/fonts/vcrb.otf") << "registered under its family name";
    // A name that already ends in a font extension is taken for a file and passed through, even
    // though the family without it is registered.
    EXPECT_EQ(FontFixer::fix("DejaVu Sans.ttf"), "DejaVu Sans.ttf");
    EXPECT_EQ(FontFixer::fix("unknown"), "unknown");
    // A font that cannot be found still gives back the path it was asked for, and no error.
    EXPECT_EQ(FontFixer::add("assets/fonts/missing.ttf", "Other"), "assets/fonts/missing.ttf");
    // The name is already taken, so the path registered first is returned in place of the new one.
    EXPECT_EQ(FontFixer::add("assets/fonts/anything.ttf", "DejaVu Sans"), "assets/fonts/vcrb.otf");
}

} // namespace
