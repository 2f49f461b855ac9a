#pragma once

#include "engine/core/VzG.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/Trace.h"
#include "platform/display/BitmapData.h"
#include "source/play/CharacterTable.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Paths.h"
#include "tests/engine/sprites/SpriteFixture.h"
#include "tests/source/rhythm/AssetFolder.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace gametest {

// Atlases written from the character table itself, so a sprite built from an entry finds a frame
// for every animation the entry names. Each frame is a cell of FRAME by FRAME pixels; names are
// prefix + four-digit number, three numbered frames for a prefix animation and one per index for
// an index animation.
class StageArtAtlas {
public:
    static constexpr int FRAME = 8;
    static constexpr int COLUMNS = 16;
    static constexpr int PREFIX_FRAMES = 3;

    void addAnimations(std::span<const game::table::AnimationEntry> animations) {
        for (const auto& a : animations) {
            auto& numbers = _numbers[std::string(a.prefix)];
            if (!a.byIndices)
                for (int i = 0; i < PREFIX_FRAMES; ++i) numbers.insert(i);
            for (const int32_t index : a.indices) numbers.insert(index);
        }
    }

    // count frames numbered from 0 under prefix.
    void addNumbered(const std::string& prefix, int count) {
        auto& numbers = _numbers[prefix];
        for (int i = 0; i < count; ++i) numbers.insert(i);
    }

    // Writes "images/<key>.png" and its description under the asset folder of the library
    // ("default" for none) and returns the frame names in document order.
    std::vector<std::string> write(const AssetFolder& folder, std::string_view key, std::string_view library,
                                   game::table::AtlasKind kind) const {
        std::vector<std::string> names;
        for (const auto& [prefix, numbers] : _numbers)
            for (const int n : numbers) {
                char digits[16];
                std::snprintf(digits, sizeof digits, "%04d", n);
                names.push_back(prefix + digits);
            }
        const int count = static_cast<int>(names.size());
        const int rows = (count + COLUMNS - 1) / COLUMNS;
        auto sheet =
            vudizi::make<platform::BitmapData>(COLUMNS * FRAME, std::max(rows, 1) * FRAME, true, 0xFF808080u);
        std::string description =
            kind == game::table::AtlasKind::SPARROW ? "<TextureAtlas imagePath=\"x\">\n" : "";
        for (int i = 0; i < count; ++i) {
            const int x = (i % COLUMNS) * FRAME, y = (i / COLUMNS) * FRAME;
            sheet->fillRect(platform::Rectangle(x, y, FRAME, FRAME),
                            0xFF000000u | uint32_t(i * 2654435761u >> 8));
            const std::string at = std::to_string(x) + " " + std::to_string(y);
            if (kind == game::table::AtlasKind::SPARROW)
                description += "  <SubTexture name=\"" + names[std::size_t(i)] + "\" x=\"" +
                               std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                               std::to_string(FRAME) + "\" height=\"" + std::to_string(FRAME) + "\"/>\n";
            else
                description += names[std::size_t(i)] + " = " + at + " " + std::to_string(FRAME) + " " +
                               std::to_string(FRAME) + "\n";
        }
        if (kind == game::table::AtlasKind::SPARROW) description += "</TextureAtlas>\n";
        const std::string base = folderOf(library) + "/images/" + std::string(key);
        folder.write(base + (kind == game::table::AtlasKind::SPARROW ? ".xml" : ".txt"), description);
        const auto png = folder.dir.path() / (base + ".png");
        std::filesystem::create_directories(png.parent_path());
        sheet->savePNG(png);
        return names;
    }

    static std::string folderOf(std::string_view library) {
        return library.empty() ? std::string("assets") : "assets/" + std::string(library);
    }

private:
    std::map<std::string, std::set<int>> _numbers;
};

// A fresh engine and song clock over an asset folder of the test's own.
class StageArtTest : public vztest::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        game::Paths::staticInit();
        game::Conductor::staticInit();
        assets = std::make_unique<AssetFolder>();
        traced().clear();
        vudizi::setTraceFunction(&keepTrace);
    }
    void TearDown() override {
        vudizi::setTraceFunction(nullptr);
        assets.reset();
        game::Conductor::staticInit();
        game::Paths::staticInit();
        SpriteTest::TearDown();
    }

    // Trace lines of the test, kept instead of printed.
    static std::vector<std::string>& traced() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void keepTrace(std::string_view message, const vudizi::SourceLocation&) {
        traced().emplace_back(message);
    }

    // Writes the atlas of every character of the table, then registers the libraries.
    void writeEveryCharacter() {
        for (const auto& entry : game::table::kCharacters) writeCharacter(entry, false);
        registerLibraries();
    }
    void writeCharacter(const game::table::CharacterEntry& entry, bool registerNow = true) {
        StageArtAtlas atlas;
        // Ids sharing one atlas key get the frames of both.
        for (const auto& other : game::table::kCharacters)
            if (other.atlas == entry.atlas) atlas.addAnimations(other.animations);
        atlas.write(*assets, entry.atlas, entry.library, entry.kind);
        if (registerNow) registerLibraries();
    }
    void registerLibraries() const {
        for (const char* name : {"default", "shared", "week4", "week6"}) assets->library(name);
    }

    static std::string currentName(const vudizi::VzSprite& sprite) {
        const auto& current = sprite.animation->get_curAnim();
        return current && current->name ? *current->name : std::string();
    }

    std::unique_ptr<AssetFolder> assets;
};

} // namespace gametest
