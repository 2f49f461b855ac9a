/*
 * Runs the static Assets calls against real files in a temporary root: libraries loaded from
 * manifests, the bitmap cache, the budget of decoded pixels, embedded resources, and the ids,
 * manifests and files that must be refused. The fixture resets Assets, points it at the root and
 * writes the files; a test then adds its own files and calls loadLibrary before it reads by id.
 * Two kinds of failure are kept apart: an absent, damaged, oversized or irregular asset gives an
 * empty result, while an id or link that leads out of the root, or a bad manifest, throws
 * vudizi::Error.
 */
#include "platform/display/Assets.h"

#include "kit/Error.h"
#include "tests/common/TempDir.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace platform;
using vudizi::make;

namespace {

class AssetsTest : public testing::Test {
protected:
    void SetUp() override {
        Assets::reset();
        Assets::setRoot(dir.path());
        write("assets/images/dot.png", pngBytes());
        // The eight bytes of the PNG signature and ten of plain words, 18 in all: the file starts
        // like a PNG but has no chunks to decode.
        write("assets/images/broken.png", std::string("\x89PNG\r\n\x1a\nnot really", 18));
        write("assets/data/intro.txt", "hello--there");
        write("assets/fonts/f.ttf", "font bytes");
        write("assets/shared/images/shared.png", pngBytes());
        write("secret.txt", "outside the assets");
        // This manifest gives a folder and no list, while shared.json below lists its one asset by
        // hand, so both ways of filling a library are used.
        write("manifest/default.json", R"({"name": "default", "rootPath": "assets"})");
        write(
            "manifest/shared.json",
            R"({"name": "shared", "assets": [{"path": "assets/shared/images/shared.png", "type": "IMAGE"}]})");
    }
    void TearDown() override { Assets::reset(); }

    // Makes the parent folders as well, so a test can name a path in a new folder. The string is
    // written by its length, zero bytes included, which the PNG data needs.
    void write(const std::string& relative, const std::string& text) {
        const auto path = dir.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // An opaque 2x2 picture in one colour, so the tests can tell a true decode by its width of 2
    // and by 0xFF112233 at (1, 1), the last pixel.
    static std::string pngBytes() {
        auto b = make<BitmapData>(2, 2, true, 0xFF112233);
        const auto bytes = b->encodePNG();
        return std::string(bytes.begin(), bytes.end());
    }

    vztest::TempDir dir;
};

} // namespace

TEST_F(AssetsTest, LibrariesFromManifestsServeIdsUnderTheRoot) {
    int changes = 0;
    // Counts the CHANGE events: one for each of the two loads, then a third for the unload.
    auto listener = EventListener::lambda([&](Event& e) { changes += e.type == Event::CHANGE; });
    Assets::addEventListener(Event::CHANGE, listener);
    Assets::loadLibrary("default");
    Assets::loadLibrary("shared");
    EXPECT_EQ(changes, 2);

    EXPECT_TRUE(Assets::exists("assets/images/dot.png"));
    EXPECT_TRUE(Assets::exists("assets/images/dot.png", AssetType::IMAGE));
    // The type has to fit as well as the path: the picture exists as an IMAGE, not as a SOUND.
    EXPECT_FALSE(Assets::exists("assets/images/dot.png", AssetType::SOUND));
    EXPECT_TRUE(Assets::exists("shared:assets/shared/images/shared.png", AssetType::IMAGE));
    // The file is there under the root, but the shared library serves only what its manifest
    // lists. An unknown library name, as on the next line, is likewise a plain no and not an
    // error.
    EXPECT_FALSE(Assets::exists("shared:assets/images/dot.png"));
    EXPECT_FALSE(Assets::exists("nosuch:assets/images/dot.png"));
    EXPECT_EQ(Assets::getText("assets/data/intro.txt"), "hello--there");
    EXPECT_FALSE(Assets::getText("assets/data/missing.txt"));
    // Not a font: none, and no error.
    EXPECT_FALSE(Assets::getFont("assets/fonts/f.ttf"));

    // Ids from a named library are listed with its prefix, those of the default library without
    // one, so they can be passed back to Assets as they are.
    const auto ids = Assets::list(AssetType::IMAGE);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "shared:assets/shared/images/shared.png"), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), "assets/images/dot.png"), ids.end());

    Assets::unloadLibrary("shared");
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(Assets::exists("shared:assets/shared/images/shared.png"));
}

TEST_F(AssetsTest, BitmapsWithAndWithoutTheCache) {
    Assets::loadLibrary("default");
    auto a = Assets::getBitmapData("assets/images/dot.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getPixel32(1, 1), 0xFF112233u);
    // The same object comes back, not an equal copy, so a change made to a cached bitmap is seen
    // by whoever else holds it.
    EXPECT_EQ(Assets::getBitmapData("assets/images/dot.png"), a);
    EXPECT_TRUE(Assets::cache.hasBitmapData("assets/images/dot.png"));
    auto b = Assets::getBitmapData("assets/images/dot.png", false);
    EXPECT_NE(b, a);
    Assets::cache.removeBitmapData("assets/images/dot.png");
    // Once its entry is removed the picture is decoded again. The test still holds a, so the new
    // bitmap cannot sit at the old address and pass for it.
    EXPECT_NE(Assets::getBitmapData("assets/images/dot.png"), a);
    // A damaged image is no bitmap, and nothing is cached for it.
    EXPECT_FALSE(Assets::getBitmapData("assets/images/broken.png"));
    EXPECT_FALSE(Assets::cache.hasBitmapData("assets/images/broken.png"));
    EXPECT_FALSE(Assets::getBitmapData("assets/images/none.png"));
}

// Pictures are held to one budget of decoded pixels, checked before a picture's pixels are made:
// four files of a megabyte each can claim gigabytes. One past it is no bitmap, the trace says why,
// and what a picture held is given back once it goes.
TEST_F(AssetsTest, PicturesPastTheDecodedBudgetAreRefusedUntilOthersGo) {
    const auto picture = [](int side) {
        const auto bytes = make<BitmapData>(side, side, true, 0xFF336699)->encodePNG();
        return std::string(bytes.begin(), bytes.end());
    };
    for (const char* name : {"a", "b", "c", "d"})
        write(std::string("assets/images/big/") + name + ".png", picture(64));
    // The signature and the header chunk fill the first 33 bytes of a PNG, so 60 bytes still state
    // 64x64 but cut the pixel data short: the size can be claimed before the decode fails.
    write("assets/images/big/broken.png", picture(64).substr(0, 60));
    Assets::loadLibrary("default");
    // Measured rather than taken as zero, since other bitmaps may be alive. The budget then leaves
    // room for three pictures of 64 * 64 = 4096 pixels, 12288 in all, and the fourth has to be
    // refused.
    const uint64_t before = BitmapData::decodedPixels();
    BitmapData::setDecodedPixelBudget(before + 3 * 64 * 64);
    // Held in an optional so that the capture can be ended by hand before the checks start.
    std::optional<vztest::TraceCapture> trace(std::in_place);

    std::vector<vudizi::Ref<BitmapData>> held;
    for (const char* name : {"a", "b", "c"})
        held.push_back(Assets::getBitmapData(std::string("assets/images/big/") + name + ".png"));
    const vudizi::Ref<BitmapData> refused = Assets::getBitmapData("assets/images/big/d.png");
    // A broken file gives back what it claimed.
    held.pop_back();
    // The cache holds the picture as well as the vector, so both have to let go before its 4096
    // pixels are free.
    Assets::cache.removeBitmapData("assets/images/big/c.png");
    EXPECT_FALSE(Assets::getBitmapData("assets/images/big/broken.png"));
    // Should be two pictures' worth, 8192 over the start: a and b remain, c has gone, and the
    // broken file must have returned its claim.
    const uint64_t afterBroken = BitmapData::decodedPixels();
    const vudizi::Ref<BitmapData> later = Assets::getBitmapData("assets/images/big/d.png");
    const uint64_t withLater = BitmapData::decodedPixels();
    // Pixels are given back by dispose itself, though the vector still holds the bitmap. That
    // leaves b and d, again 8192 over the start.
    held.front()->dispose();

    // The lines are copied out first because the reset destroys the capture that owns them.
    const std::vector<std::string> traced = trace->lines;
    trace.reset();
    // Zero brings back the default budget. This comes before the checks, since a failed ASSERT
    // leaves the test at once and would hand the small budget on to the tests after it.
    BitmapData::setDecodedPixelBudget(0);
    EXPECT_EQ(BitmapData::decodedPixelBudget(), BitmapData::DECODED_PIXEL_BUDGET);
    for (const auto& bitmap : held) EXPECT_TRUE(bitmap);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(Assets::cache.hasBitmapData("assets/images/big/d.png") && !later);
    EXPECT_EQ(afterBroken, before + 2 * 64 * 64);
    ASSERT_TRUE(later) << "room again once a picture went";
    EXPECT_EQ(later->width(), 64);
    EXPECT_EQ(withLater, before + 3 * 64 * 64);
    EXPECT_EQ(BitmapData::decodedPixels(), before + 2 * 64 * 64)
        << "a disposed picture gives its pixels back";
    EXPECT_NE(
        std::find_if(traced.begin(), traced.end(),
                     [](const std::string& line) {
                         return line.starts_with(
                             "Cannot decode PNG \"assets/images/big/d.png\": its 64x64 pixels would take "
                             "the decoded images past their budget of ");
                     }),
        traced.end());
}

TEST_F(AssetsTest, IdsThatEscapeTheRootAreRefused) {
    Assets::loadLibrary("default");
    // These try parent steps, absolute paths, drive letters, backslashes and a library prefix. The
    // explicit length of 23 keeps a zero byte inside one id: 21 characters name a real file, so
    // code that stopped at the zero would read intro.txt.
    const std::string bad[] = {
        "assets/../secret.txt",
        "../secret.txt",
        "/etc/passwd",
        "C:/Windows/win.ini",
        "c:secret.txt",
        "assets\\..\\secret.txt",
        std::string("assets/data/intro.txt\0x", 23),
        "shared:../secret.txt",
        "assets/data/..",
        "",
    };
    for (const std::string& id : bad) {
        // Asking whether a refused id exists is answered with no; only reading it throws.
        EXPECT_FALSE(Assets::exists(id)) << id;
        try {
            (void)Assets::getText(id);
            ADD_FAILURE() << "no error for " << id;
        } catch (const vudizi::Error& e) {
            EXPECT_NE(std::string(e.what()).find("Refused the asset id"), std::string::npos) << e.what();
        }
        EXPECT_THROW((void)Assets::getBitmapData(id), vudizi::Error) << id;
    }
}

TEST_F(AssetsTest, BadManifestsAreClearErrors) {
    write("manifest/escape.json", R"({"name": "escape", "assets": [{"path": "../secret.txt"}]})");
    write("manifest/broken.json", "{not json");
    write("manifest/escapeRoot.json", R"({"rootPath": "/etc"})");
    // Arrays nested 100000 deep: the loader has to stop at a depth limit with an error of its own,
    // because a parser that calls itself for each level could use up the stack.
    write("manifest/deep.json", "{\"assets\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
    // Pairs a library name with words its error must contain. No file is written for "missing",
    // and "../default" has to fail on the name itself, since the name becomes part of the
    // manifest's path.
    const std::pair<const char*, const char*> cases[] = {
        {"escape", "refused \"../secret.txt\""},
        {"broken", "not a JSON object"},
        {"escapeRoot", "absolute path"},
        {"deep", "nested too deeply"},
        {"missing", "Cannot read the asset manifest"},
        {"../default", "Refused the asset library name"},
    };
    for (const auto& [name, text] : cases) {
        try {
            Assets::loadLibrary(name);
            ADD_FAILURE() << "no error for " << name;
        } catch (const vudizi::Error& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << name << ": " << e.what();
        }
    }
}

namespace {

// A bitmap class that carries its own image, as the engine's logo does.
class Logo : public BitmapData {
public:
    // Ignores the size it is given: it starts as an empty 0x0 bitmap and takes its size from the
    // embedded PNG. With nothing registered it stays 0x0, and bytes that are no PNG make loadPNG
    // throw out of make.
    void construct(int, int) {
        BitmapData::construct(0, 0);
        if (const auto* bytes = Assets::getEmbedded("__ASSET__:bitmap_logo"))
            loadPNG(*bytes, "__ASSET__:bitmap_logo");
    }
};

} // namespace

TEST_F(AssetsTest, EmbeddedResourcesByName) {
    EXPECT_EQ(Assets::getEmbedded("__ASSET__:bitmap_logo"), nullptr);
    EXPECT_EQ(make<Logo>(0, 0)->width(), 0);
    const std::string png = pngBytes();
    Assets::registerEmbedded("__ASSET__:bitmap_logo", std::vector<uint8_t>(png.begin(), png.end()));
    auto logo = make<Logo>(0, 0);
    EXPECT_EQ(logo->width(), 2);
    EXPECT_EQ(logo->getPixel32(1, 1), 0xFF112233u);
    // Registering under a name already in use replaces the bytes, so the next Logo meets three
    // bytes that are no PNG.
    Assets::registerEmbedded("__ASSET__:bitmap_logo", {1, 2, 3});
    EXPECT_THROW((void)make<Logo>(0, 0), vudizi::Error);
}

TEST_F(AssetsTest, FilesThatAreNotRegularAreRefusedAtOnce) {
    // The folders are there already, because SetUp wrote files into them.
    ASSERT_EQ(mkfifo((dir.path() / "assets/data/pipe.txt").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((dir.path() / "assets/images/pipe.png").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((dir.path() / "manifest/fifo.json").c_str(), 0644), 0);
    // The same FIFO is listed twice, once under its path and once as "sound.ogg", so it is reached
    // both as text and under a sound's name.
    write("manifest/pipes.json", R"({"assets": [{"path": "assets/data/pipe.txt"},
        {"path": "assets/images/pipe.png"}, {"path": "assets/data/pipe.txt", "id": "sound.ogg"}]})");
    Assets::loadLibrary("pipes");
    // Each of these waits for a writer for ever when the file is opened for a blocking read.
    EXPECT_FALSE(Assets::getText("pipes:assets/data/pipe.txt"));
    EXPECT_FALSE(Assets::getBytes("pipes:sound.ogg"));
    EXPECT_FALSE(Assets::getBitmapData("pipes:assets/images/pipe.png"));
    EXPECT_FALSE(Assets::getFont("pipes:assets/data/pipe.txt"));
    try {
        // For a manifest the refusal is an error and not an empty result, as there is no library
        // to go on with.
        Assets::loadLibrary("fifo");
        ADD_FAILURE() << "a FIFO manifest was read";
    } catch (const vudizi::Error& e) {
        EXPECT_NE(std::string(e.what()).find("is not a regular file"), std::string::npos) << e.what();
    }
}

TEST_F(AssetsTest, FilesOverTheCapOfTheirKindAreRefusedUnread) {
    // Sparse files: their size costs no disk and, refused on their size, no read.
    const auto sparse = [&](const std::string& relative, std::uintmax_t size) {
        write(relative, "");
        std::filesystem::resize_file(dir.path() / relative, size);
    };
    // Each file is one byte over its limit: 16 MiB for text and manifests, 64 MiB for images, 256
    // MiB for sounds. For text that is 16777216 + 1 bytes.
    sparse("assets/data/big.txt", (std::uintmax_t(16) << 20) + 1);
    sparse("assets/images/big.png", (std::uintmax_t(64) << 20) + 1);
    sparse("assets/sounds/big.ogg", (std::uintmax_t(256) << 20) + 1);
    sparse("manifest/big.json", (std::uintmax_t(16) << 20) + 1);
    Assets::loadLibrary("default");
    EXPECT_FALSE(Assets::getText("assets/data/big.txt"));
    EXPECT_FALSE(Assets::getBytes("assets/data/big.txt"));
    EXPECT_FALSE(Assets::getBitmapData("assets/images/big.png"));
    EXPECT_FALSE(Assets::getBytes("assets/sounds/big.ogg"));
    EXPECT_THROW(Assets::loadLibrary("big"), vudizi::Error);
    // Text is capped as text whatever kind the entry has.
    EXPECT_FALSE(Assets::getText("assets/sounds/big.ogg"));
}

TEST_F(AssetsTest, LinksThatLeadOutOfTheRootAreRefused) {
    const vztest::TempDir outside;
    std::ofstream(outside.path() / "secret.txt") << "not an asset";
    std::filesystem::create_directory_symlink(outside.path(), dir.path() / "assets/elsewhere");
    std::filesystem::create_symlink(outside.path() / "secret.txt", dir.path() / "assets/data/leak.txt");
    // A relative link is resolved from the folder it lies in, so this one leads to
    // assets/data/intro.txt.
    std::filesystem::create_symlink("intro.txt", dir.path() / "assets/data/alias.txt");
    write("manifest/links.json", R"({"assets": [{"path": "assets/elsewhere/secret.txt"},
        {"path": "assets/data/leak.txt"}, {"path": "assets/data/alias.txt"}]})");
    // Loading accepts the links; the refusal comes when an asset is read. Nothing in these ids
    // looks like an escape, so checking their text is not enough: the path has to be resolved
    // first.
    Assets::loadLibrary("links");
    for (const char* id : {"links:assets/elsewhere/secret.txt", "links:assets/data/leak.txt"}) {
        try {
            (void)Assets::getText(id);
            ADD_FAILURE() << "read " << id;
        } catch (const vudizi::Error& e) {
            EXPECT_NE(std::string(e.what()).find("outside the asset folder"), std::string::npos) << e.what();
        }
    }
    // A link that stays inside the root is followed.
    EXPECT_EQ(Assets::getText("links:assets/data/alias.txt"), "hello--there");
}
