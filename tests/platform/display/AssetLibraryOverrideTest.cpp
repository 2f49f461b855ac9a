/*
 * Checks how typed reads through the static Assets calls reach a library, and what a folder
 * library makes of real files. A recording library is registered as "default"; a read such as
 * getText goes from Assets to that library's exists, isLocal and getAsset, and the base getAsset
 * comes back to the overridden getter for the type. The library notes those three calls in order
 * for the tests to compare. Assets keeps state between tests, so the fixture resets it before and
 * after. The last test asks a library made by fromFolder directly.
 */
#include "kit/Error.h"
#include "platform/display/AssetLibrary.h"
#include "platform/display/Assets.h"
#include "tests/common/TempDir.h"
#include "tests/support/OggTone.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using platform::AssetLibrary;
using platform::Assets;
using platform::AssetType;

// Answers every id with made-up assets and records what Assets asked, so a library registered in
// another's place is seen to serve every read.
class RecordingLibrary : public AssetLibrary {
public:
    RecordingLibrary() : AssetLibrary("default", ".") {}

    // Denies the id "missing" alone, so that a test can follow a read that ends at this question.
    bool exists(std::string_view id, std::optional<AssetType> type) const override {
        calls.push_back("exists " + std::string(id) + typeName(type));
        return id != "missing";
    }
    bool isLocal(std::string_view id, std::optional<AssetType> type) const override {
        calls.push_back("isLocal " + std::string(id) + typeName(type));
        return true;
    }
    // Notes the call, then leaves the choice of getter to the base class: for TEXT it ends in
    // getText below, so "a.txt" comes back as "text of a.txt".
    Asset getAsset(std::string_view id, AssetType type) override {
        calls.push_back("getAsset " + std::string(id) + typeName(type));
        return AssetLibrary::getAsset(id, type);
    }
    std::optional<std::vector<uint8_t>> getBytes(std::string_view) override {
        return std::vector<uint8_t>{1, 2};
    }
    std::optional<std::string> getText(std::string_view id) override { return "text of " + std::string(id); }
    vudizi::Ref<platform::BitmapData> getImage(std::string_view) override {
        return vudizi::make<platform::BitmapData>(2, 3);
    }
    vudizi::Ref<platform::Sound> getAudioBuffer(std::string_view) override {
        return platform::Sound::fromBytes(vztest::OggTone{.seconds = 0.1}.encode());
    }

    // Mutable because exists and isLocal are const and still note their calls.
    mutable std::vector<std::string> calls;

private:
    // The suffix brings its own leading space: "exists a.txt" becomes "exists a.txt TEXT", and
    // without a type nothing is added. The table is indexed by the enum's value, so its order must
    // follow AssetType.
    static std::string typeName(std::optional<AssetType> type) {
        if (!type) return "";
        static const char* names[] = {" BINARY", " FONT", " IMAGE", " MUSIC", " SOUND", " TEXT"};
        return names[static_cast<int>(*type)];
    }
};

class AssetLibraryOverride : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::reset();
        library = vudizi::make<RecordingLibrary>();
        Assets::registerLibrary("default", library);
    }
    void TearDown() override { Assets::reset(); }
    vudizi::Ref<RecordingLibrary> library;
};

TEST_F(AssetLibraryOverride, TypedReadsAskExistsThenIsLocalThenGetAsset) {
    EXPECT_EQ(Assets::getText("a.txt"), "text of a.txt");
    EXPECT_EQ(library->calls,
              (std::vector<std::string>{"exists a.txt TEXT", "isLocal a.txt TEXT", "getAsset a.txt TEXT"}));
    library->calls.clear();
    EXPECT_EQ(Assets::getBytes("b"), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(library->calls,
              (std::vector<std::string>{"exists b BINARY", "isLocal b BINARY", "getAsset b BINARY"}));
    library->calls.clear();
    const auto bitmap = Assets::getBitmapData("c.png", false);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width(), 2);
    EXPECT_EQ(library->calls.back(), "getAsset c.png IMAGE");
    library->calls.clear();
    EXPECT_TRUE(Assets::getSound("d.ogg"));
    EXPECT_EQ(library->calls.back(), "getAsset d.ogg SOUND");
    library->calls.clear();
    // A no from exists ends the read: isLocal and getAsset are not asked, and the result is empty
    // rather than an error.
    EXPECT_FALSE(Assets::getText("missing"));
    EXPECT_EQ(library->calls, std::vector<std::string>{"exists missing TEXT"});
    EXPECT_THROW((void)Assets::getText("../escape"), vudizi::Error);
}

// The folder library reads through the capped reader and decodes by type.
TEST(AssetLibraryReads, AFolderLibraryAnswersEachTypeFromItsFiles) {
    vztest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "assets");
    std::ofstream(dir.path() / "assets/a.txt") << "hello";
    const auto tone = vztest::OggTone{.seconds = 0.1}.encode();
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the library reads it.
    std::ofstream(dir.path() / "assets/s.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(tone.data()), std::streamsize(tone.size()));
    // Ids start at the root, not at the folder, so they keep the "assets/" in front.
    const auto library = AssetLibrary::fromFolder("default", dir.path(), "assets");
    EXPECT_EQ(std::get<std::string>(library->getAsset("assets/a.txt", AssetType::TEXT)), "hello");
    EXPECT_TRUE(std::get<vudizi::Ref<platform::Sound>>(library->getAsset("assets/s.ogg", AssetType::SOUND)));
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(library->getAsset("assets/none.png", AssetType::IMAGE)));
    // Text is not an image: the decoder's refusal gives none.
    EXPECT_FALSE(library->getImage("assets/a.txt"));
    EXPECT_TRUE(library->isLocal("assets/a.txt"));
    EXPECT_FALSE(library->isLocal("assets/none.txt"));
}

} // namespace
