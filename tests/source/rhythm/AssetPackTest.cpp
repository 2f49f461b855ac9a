#include "engine/core/VzRect.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/Error.h"
#include "platform/display/AssetType.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/Sound.h"
#include "tests/engine/sprites/SpriteFixture.h"
#include "tests/source/cutscenes/VideoClock.h"
#include "tools/packgen/GameTables.h"
#include "tools/packgen/PackGenerator.h"
#include "tools/packgen/VideoMaker.h"

#include "source/menus/FreeplayState.h"
#include "source/play/CharacterTable.h"
#include "source/rhythm/CoolUtil.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/Song.h"
#include "video/WebmIoFile.h"
#include "video/WebmPlayer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Walks the generated default pack through the game's own loaders: the asset registry, the
// atlas readers, the animation controller, the sound decoder and the video player.
namespace {

using gametest::fakeMs;
using gametest::fakeTimer;

using Json = nlohmann::json;
using platform::Assets;
using vudizi::Ref;
using vudizi::VzSprite;
using vudizi::graphics::frames::VzAtlasFrames;
namespace fs = std::filesystem;

Json description(const std::string& name) {
    std::ifstream in(fs::path(VZ_PACK_SOURCES) / "pack" / name);
    return Json::parse(in);
}

// The ids Paths builds: "assets/images/<key>.png", or "<lib>:assets/<lib>/images/<key>.png".
std::string assetId(const std::string& lib, const std::string& file) {
    return lib.empty() ? "assets/" + file : lib + ":assets/" + lib + "/" + file;
}

std::vector<int32_t> indices(const Json& list) {
    std::vector<int32_t> out;
    for (const Json& item : list) {
        if (item.is_array())
            for (int i = item.at(0).get<int>(); i <= item.at(1).get<int>(); ++i) out.push_back(i);
        else
            out.push_back(item.get<int>());
    }
    return out;
}

class AssetPackTest : public vztest::SpriteTest {
protected:
    // The pack's clip opened by the game's player, on the tests' clock from one second.
    static vudizi::Ref<video::WebmPlayer> openClip(const std::string& base) {
        const auto file = Assets::getPath(base + ".webm");
        if (!file) return nullptr;
        video::WebmPlayer::timer = &fakeTimer;
        fakeMs = 1000;
        auto player = vudizi::make<video::WebmPlayer>();
        player->fuck(vudizi::make<video::WebmIoFile>(file->string()), false);
        return player;
    }
    void SetUp() override {
        SpriteTest::SetUp();
        Assets::reset();
        Assets::setRoot(VZ_ASSET_PACK_DIR);
        for (const auto& entry : fs::directory_iterator(fs::path(VZ_ASSET_PACK_DIR) / "manifest"))
            (void)Assets::loadLibrary(entry.path().stem().string());
        // The walks keep every picture of the pack decoded at once, far more than one screen
        // holds: the budget is the pack's whole.
        platform::BitmapData::setDecodedPixelBudget(platform::BitmapData::DECODED_PIXEL_BUDGET * 4);
    }
    void TearDown() override {
        platform::BitmapData::setDecodedPixelBudget(0);
        video::WebmPlayer::staticInit();
        Assets::reset();
        SpriteTest::TearDown();
    }

    // A sprite with the frames of a sparrow (or packer) atlas, as Paths' atlas getters read it.
    static Ref<VzSprite> atlasSprite(const std::string& key, const std::string& lib, bool packer) {
        const std::string image = assetId(lib, "images/" + key + ".png");
        const auto text = Assets::getText(assetId(lib, "images/" + key + (packer ? ".txt" : ".xml")));
        EXPECT_TRUE(text) << key;
        if (!text) return nullptr;
        const Ref<VzAtlasFrames> frames = packer ? VzAtlasFrames::fromSpriteSheetPacker(image, *text)
                                                 : VzAtlasFrames::fromSparrow(image, *text);
        EXPECT_TRUE(frames) << key;
        if (!frames) return nullptr;
        auto sprite = vudizi::make<VzSprite>();
        sprite->set_frames(frames);
        return sprite;
    }

    // The picture an atlas sprite's frames cut up, as the game decoded it for the sprite.
    static Ref<platform::BitmapData> sheetOf(const VzSprite& sprite) {
        return sprite.graphic ? sprite.graphic->get_bitmap() : nullptr;
    }

    static std::size_t framesOf(const Ref<VzSprite>& sprite, const std::string& anim) {
        const auto a = sprite->animation->getByName(anim);
        return a ? a->frames->size() : 0;
    }

    static double soundLength(const std::string& id) {
        const auto path = Assets::getPath(id);
        if (!path) return -1;
        return platform::Sound::fromFile(*path)->get_length();
    }
};

TEST_F(AssetPackTest, EveryImageDecodesAtItsSize) {
    const Json list = packgen::GameTables::images(VZ_PACK_SOURCES);
    for (const Json& image : list.at("images")) {
        const std::string id =
            assetId(image.value("lib", ""), "images/" + image.at("id").get<std::string>() + ".png");
        const auto bitmap = Assets::getBitmapData(id, false);
        ASSERT_TRUE(bitmap) << id;
        if (image.value("type", "image") == "image") {
            EXPECT_EQ(bitmap->width(), image.at("size").at(0).get<int>()) << id;
            EXPECT_EQ(bitmap->height(), image.at("size").at(1).get<int>()) << id;
        }
    }
}

TEST_F(AssetPackTest, GridsCutIntoTheCellsTheGameCounts) {
    struct Grid {
        std::string id;
        int w, h, cells;
    };
    // The icon grid needs 27 icons; pixel strums use cells up to 19, pixel holds up to 7.
    const Grid grids[] = {{"assets/images/iconGrid.png", 150, 150, 27},
                          {"week6:assets/week6/images/weeb/pixelUI/arrows-pixels.png", 17, 17, 20},
                          {"week6:assets/week6/images/weeb/pixelUI/arrowEnds.png", 7, 6, 8}};
    for (const Grid& g : grids) {
        auto sprite = vudizi::make<VzSprite>();
        sprite->loadGraphic(g.id, true, g.w, g.h);
        EXPECT_GE(sprite->numFrames, g.cells) << g.id;
        EXPECT_EQ(sprite->frameWidth, g.w) << g.id;
        EXPECT_EQ(sprite->frameHeight, g.h) << g.id;
    }
}

TEST_F(AssetPackTest, EveryAtlasPrefixAndIndexRunFindsItsFrames) {
    const Json list = packgen::GameTables::images(VZ_PACK_SOURCES);
    for (const Json& atlas : list.at("images")) {
        const std::string type = atlas.value("type", "image");
        if (type != "sparrow" && type != "packer") continue;
        const std::string key = atlas.at("id").get<std::string>();
        const auto sprite = atlasSprite(key, atlas.value("lib", ""), type == "packer");
        ASSERT_TRUE(sprite) << key;
        for (const Json& a : atlas.at("anims")) {
            const std::string prefix = a.at("prefix").get<std::string>();
            sprite->animation->addByPrefix("p", prefix, 24, false);
            EXPECT_EQ(framesOf(sprite, "p"), a.value("count", 3u)) << key << " / " << prefix;
            for (const Json& run : a.value("indices", Json::array())) {
                const std::vector<int32_t> list = indices(run);
                sprite->animation->addByIndices("i", prefix, list, "", 24, false);
                EXPECT_EQ(framesOf(sprite, "i"), list.size()) << key << " / " << prefix;
            }
        }
        if (atlas.contains("frameNumbers")) {
            EXPECT_GE(sprite->numFrames, indices(atlas["frameNumbers"]).back() + 1) << key;
        }
    }
}

TEST_F(AssetPackTest, EveryCharacterAnimationResolves) {
    const Json table = packgen::GameTables::characters();
    std::set<std::string> ids;
    for (const Json& ch : table.at("characters")) {
        const std::string id = ch.at("id").get<std::string>();
        ids.insert(id);
        const auto sprite =
            atlasSprite(ch.at("atlas").get<std::string>(), ch.value("lib", ""), ch.value("packer", false));
        ASSERT_TRUE(sprite) << id;
        std::vector<Json> anims;
        for (const Json& a : ch.at("anims")) {
            if (a.is_string())
                for (const Json& s : table.at("sets").at(a.get<std::string>().substr(1))) anims.push_back(s);
            else
                anims.push_back(a);
        }
        for (const Json& a : anims) {
            const std::string name = a.at(0).get<std::string>(), prefix = a.at(1).get<std::string>();
            if (a.size() > 2) {
                const std::vector<int32_t> list = indices(a.at(2));
                sprite->animation->addByIndices(name, prefix, list, "", 24, false);
                EXPECT_EQ(framesOf(sprite, name), list.size()) << id << " " << name;
            } else {
                sprite->animation->addByPrefix(name, prefix, 24, false);
                // Two drawings at least, so a playing pose visibly moves.
                EXPECT_GE(framesOf(sprite, name), 2u) << id << " " << name;
            }
        }
        sprite->animation->play(anims.front().at(0).get<std::string>());
        EXPECT_TRUE(sprite->animation->get_curAnim()) << id;
    }
    EXPECT_EQ(ids.size(), 29u);
}

// Where a frame's pixels are opaque, as a box inside the frame; empty when none are.
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    [[nodiscard]] bool empty() const { return right <= left || bottom <= top; }
};

// The walks read every pixel of the pack's sheets: the scans below step a plain pointer along each
// row, as the test programs are built unoptimised and a span's accessor cost a call per pixel.
InkBox inkOf(const platform::BitmapData& sheet, const vudizi::math::VzRect& r) {
    const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    InkBox box{w, h, 0, 0};
    const auto stride = static_cast<std::size_t>(sheet.width());
    const uint32_t* const first =
        sheet.data().data() + static_cast<std::size_t>(r.y) * stride + static_cast<std::size_t>(r.x);
    for (int y = 0; y < h; ++y) {
        const uint32_t* const row = first + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) > 128) {
                if (x < box.left) box.left = x;
                if (y < box.top) box.top = y;
                if (x + 1 > box.right) box.right = x + 1;
                if (y + 1 > box.bottom) box.bottom = y + 1;
            }
    }
    return box;
}

// The size a figure must have where the stages put it. The plain stage, every stage's fallback,
// sets the opponent at (100, 100), the girlfriend at (400, 130) and the player at (770, 450),
// with the front of its floor at y 600 and its camera at zoom 0.9 (720 / 0.9 = 800 world units
// tall). The game draws a frame at its position less the animation's offset, scaled by the id's
// closing scale and mirrored when the id is flipped. So, for every frame of every animation
// played in a song:
//   - the figure's lowest opaque row reaches the floor: y - offset + bottom * scale >= 600, the
//     figure at least as tall as the drop from its position to the floor;
//   - its opaque height fits the camera's view: (bottom - top) * scale <= 800;
//   - it stands on the spot of its resting pose: the feet within a tenth of the figure's height
//     of the resting frame's, so no pose jumps off the floor.
// The pixel-art ids stand on the school stages at six times their size; they keep the last rule.
TEST_F(AssetPackTest, EveryCharacterFrameIsAsLargeAsItsStagePositionExpects) {
    const Json table = packgen::GameTables::characters();
    for (const Json& ch : table.at("characters")) {
        const std::string id = ch.at("id").get<std::string>();
        SCOPED_TRACE(id);
        const std::string key = ch.at("atlas").get<std::string>(), lib = ch.value("lib", "");
        const bool packer = ch.value("packer", false), pixel = ch.value("pixel", false);
        const double scale = ch.value("scale", 1.0);
        const bool player = id.starts_with("bf"), girlfriend = id.starts_with("gf");
        const bool mirrored = ch.value("flipX", false) != player;
        const double px = player ? 770 : girlfriend ? 400 : 100, py = player ? 450 : girlfriend ? 130 : 100;
        const auto sprite = atlasSprite(key, lib, packer);
        ASSERT_TRUE(sprite);
        // The sheet the sprite draws, decoded once for its frames and its pixels alike.
        const auto sheet = sheetOf(*sprite);
        ASSERT_TRUE(sheet);
        std::vector<Json> anims;
        for (const Json& a : ch.at("anims")) anims.push_back(a);
        const Json& offsets = ch.at("offsets");
        // The resting pose first: the dancers rest on "danceRight", the others on "idle".
        std::stable_sort(anims.begin(), anims.end(), [](const Json& a, const Json& b) {
            const auto rest = [](const Json& x) { return x.at(0) == "idle" || x.at(0) == "danceRight"; };
            return rest(a) && !rest(b);
        });
        std::optional<double> restFeet, restCentre;
        // Frames showing one drawing share its rectangle: each is read once.
        std::map<std::tuple<double, double, double, double>, InkBox> inks;
        for (const Json& a : anims) {
            const std::string name = a.at(0).get<std::string>(), prefix = a.at(1).get<std::string>();
            bool inSong = false;
            for (const char* start : {"idle", "sing", "dance", "hey", "scared", "cheer", "sad", "hair"})
                inSong = inSong || name.starts_with(start);
            if (!inSong) continue;
            if (a.size() > 2)
                sprite->animation->addByIndices(name, prefix, indices(a.at(2)), "", 24, false);
            else
                sprite->animation->addByPrefix(name, prefix, 24, false);
            const auto anim = sprite->animation->getByName(name);
            ASSERT_TRUE(anim && anim->frames) << name;
            double ox = 0, oy = 0;
            for (const std::string& from : {std::string("danceRight"), std::string("idle"), name})
                if (offsets.contains(from)) {
                    ox = offsets[from].at(0).get<double>();
                    oy = offsets[from].at(1).get<double>();
                }
            for (const int32_t index : *anim->frames) {
                const auto& rect = sprite->frames->frames.at(static_cast<std::size_t>(index))->get_frame();
                const auto key = std::make_tuple(rect->x, rect->y, rect->width, rect->height);
                auto found = inks.find(key);
                if (found == inks.end()) found = inks.emplace(key, inkOf(*sheet, *rect)).first;
                const InkBox ink = found->second;
                ASSERT_FALSE(ink.empty()) << name << " frame " << index;
                const double feet = py - oy + ink.bottom * scale;
                const double height = (ink.bottom - ink.top) * scale;
                const double left = mirrored ? rect->width - ink.right : ink.left;
                const double centre = px - ox + (left + (ink.right - ink.left) / 2.0) * scale;
                if (!pixel) {
                    EXPECT_GE(feet, 600) << name << ": the feet reach the floor";
                    EXPECT_LE(height, 800) << name << ": the whole figure fits the view";
                }
                if (!restFeet) {
                    restFeet = feet;
                    restCentre = centre;
                }
                EXPECT_NEAR(feet, *restFeet, height / 10) << name << ": stands where the resting pose stands";
                EXPECT_NEAR(centre, *restCentre, height / 4) << name << ": stays on the resting pose's spot";
            }
        }
    }
}

// Where a frame's border rows and columns hold opaque pixels: the drawing runs into the frame's
// edge there and is cut off by it.
std::string cutEdges(const platform::BitmapData& sheet, const vudizi::math::VzRect& r) {
    const auto stride = static_cast<std::size_t>(sheet.width());
    const uint32_t* const first =
        sheet.data().data() + static_cast<std::size_t>(r.y) * stride + static_cast<std::size_t>(r.x);
    const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    std::string cut;
    const auto row = [&](int y) {
        const uint32_t* const words = first + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < w; ++x)
            if ((words[x] >> 24) > 128) return true;
        return false;
    };
    const auto column = [&](int x) {
        const uint32_t* words = first + x;
        for (int y = 0; y < h; ++y, words += stride)
            if ((*words >> 24) > 128) return true;
        return false;
    };
    if (row(0)) cut += " top";
    if (row(h - 1)) cut += " bottom";
    if (column(0)) cut += " left";
    if (column(w - 1)) cut += " right";
    return cut;
}

// Every frame of a person's picture holds the whole drawing: the figures of the characters, the
// menus' and the stages' people, the dialogue portraits and the health icons. A hand, a
// microphone, a speaker's corner or a pair of horns reaching past the frame would end on a
// straight line there, so no border row or column of a frame may hold an opaque pixel.
TEST_F(AssetPackTest, EveryPersonsFrameHoldsItsWholeDrawing) {
    struct Sheet {
        std::string key, lib;
        bool packer;
    };
    std::vector<Sheet> sheets;
    const Json table = packgen::GameTables::characters();
    for (const Json& ch : table.at("characters"))
        sheets.push_back({ch.at("atlas").get<std::string>(), ch.value("lib", ""), ch.value("packer", false)});
    const Json list = packgen::GameTables::images(VZ_PACK_SOURCES);
    for (const Json& atlas : list.at("images")) {
        const std::string type = atlas.value("type", "image");
        if (type != "sparrow" && type != "packer") continue;
        bool person = atlas.value("art", "") == "figure" || atlas.value("shape", "") == "figure";
        for (const Json& a : atlas.at("anims")) person = person || a.value("art", "") == "figure";
        if (person)
            sheets.push_back({atlas.at("id").get<std::string>(), atlas.value("lib", ""), type == "packer"});
    }
    std::set<std::string> seen;
    int frames = 0;
    for (const Sheet& sheet : sheets) {
        if (!seen.insert(sheet.lib + ":" + sheet.key).second) continue;
        SCOPED_TRACE(sheet.key);
        const auto sprite = atlasSprite(sheet.key, sheet.lib, sheet.packer);
        ASSERT_TRUE(sprite);
        const auto bitmap = sheetOf(*sprite);
        ASSERT_TRUE(bitmap);
        std::set<std::tuple<double, double, double, double>> checked;
        for (const auto& frame : sprite->frames->frames) {
            const auto& rect = frame->get_frame();
            if (!checked.insert({rect->x, rect->y, rect->width, rect->height}).second) continue;
            ++frames;
            EXPECT_EQ(cutEdges(*bitmap, *rect), "") << (frame->name ? *frame->name : "?");
        }
    }
    EXPECT_GT(frames, 100) << "every character's drawings were looked at";

    const auto icons = Assets::getBitmapData("assets/images/iconGrid.png", false);
    ASSERT_TRUE(icons);
    const int cell = game::table::kIconCellSize;
    for (int y = 0; y + cell <= icons->height(); y += cell)
        for (int x = 0; x + cell <= icons->width(); x += cell) {
            const auto rect = vudizi::math::VzRect::get(x, y, cell, cell);
            EXPECT_EQ(cutEdges(*icons, *rect), "") << "icon at column " << x / cell << ", row " << y / cell;
            rect->put();
        }
}

// A straight hard edge of a flat see-through patch: along a row (or a column) of a picture, a run
// of at least kRun neighbouring pixel pairs across which the alpha steps by 24 or more, neither
// side opaque, each side flat (one colour to within 2 levels a channel) for kDeep pixels away
// from the edge. The picture's outside counts as transparent. On a stage such a patch shows as
// a flat box laid over the scene; drawn shapes end in ink or fade out instead, and a line of ink
// is thinner than kDeep. The run is looked for at every eighth pixel along the edge.
struct FlatEdge {
    bool vertical = false;
    int at = 0, from = 0, length = 0; // the edge lies before row (column) `at`
};

std::optional<FlatEdge> flatTranslucentEdge(const platform::BitmapData& bitmap) {
    constexpr int kRun = 64, kDeep = 32, kEvery = 8;
    const uint32_t* words = bitmap.data().data();
    const int w = bitmap.width(), h = bitmap.height();
    const auto same = [](uint32_t a, uint32_t b) {
        if ((a >> 24) == 0 && (b >> 24) == 0) return true;
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
                return false;
        return true;
    };
    for (const bool vertical : {false, true}) {
        // Along the edge runs `u`; across it `v`, the edge lying between v - 1 and v.
        const int along = vertical ? h : w, across = vertical ? w : h;
        const auto pixel = [&](int u, int v) -> uint32_t {
            if (v < 0 || v >= across) return 0;
            return words[vertical ? u * w + v : v * w + u];
        };
        for (int v = 0; v <= across; ++v) {
            int run = 0;
            for (int u = 0; u < along; u += kEvery) {
                const uint32_t before = pixel(u, v - 1), after = pixel(u, v);
                const int a = static_cast<int>(before >> 24), b = static_cast<int>(after >> 24);
                bool flat = std::abs(a - b) >= 24 && std::max(a, b) < 250;
                for (int k = 1; flat && k < kDeep; ++k)
                    flat = same(pixel(u, v - 1 - k), before) && same(pixel(u, v + k), after);
                run = flat ? run + kEvery : 0;
                if (run >= kRun) return FlatEdge{vertical, v, u - run + kEvery, run};
            }
        }
    }
    return std::nullopt;
}

// Every see-through picture of a stage's scenery (its colour has an alpha) is drawn art over the
// scene behind it: no flat patch in it ends on a hard straight edge.
TEST_F(AssetPackTest, NoStagePictureLaysAFlatSeeThroughBoxOverTheScene) {
    const Json list = packgen::GameTables::images(VZ_PACK_SOURCES);
    int looked = 0;
    for (const Json& image : list.at("images")) {
        if (image.value("art", "") != "scene" || image.value("color", "").size() != 8) continue;
        const std::string id =
            assetId(image.value("lib", ""), "images/" + image.at("id").get<std::string>() + ".png");
        const auto bitmap = Assets::getBitmapData(id, false);
        ASSERT_TRUE(bitmap) << id;
        ++looked;
        const auto edge = flatTranslucentEdge(*bitmap);
        EXPECT_FALSE(edge) << id << ": a flat see-through patch ends on a straight "
                           << (edge && edge->vertical ? "column" : "row") << " edge before "
                           << (edge && edge->vertical ? "x " : "y ") << (edge ? edge->at : 0) << ", "
                           << (edge ? edge->length : 0) << " pixels from " << (edge ? edge->from : 0);
    }
    EXPECT_GT(looked, 20);
}

// The generator can write each frame's name and number over its picture for developers; the
// default pack has none. Those labels were drawn in opaque black, which the art never uses (its
// ink is 0x18121E, its shadows translucent): a label leaves fully black pixels, so no image the
// play screen shows may hold one.
TEST_F(AssetPackTest, NoPlayScreenPictureCarriesALabel) {
    std::vector<std::string> images = {"assets/images/NOTE_assets.png",
                                       "week6:assets/week6/images/weeb/pixelUI/arrows-pixels.png",
                                       "week6:assets/week6/images/weeb/pixelUI/arrowEnds.png",
                                       "assets/images/iconGrid.png",
                                       "assets/images/healthBar.png",
                                       "assets/images/ready.png",
                                       "assets/images/set.png",
                                       "assets/images/go.png"};
    for (const char* rating : {"sick", "good", "bad", "shit", "combo"})
        images.push_back(std::string("assets/images/") + rating + ".png");
    for (int d = 0; d < 10; ++d) images.push_back("assets/images/num" + std::to_string(d) + ".png");
    std::set<std::string> sheets;
    const Json table = packgen::GameTables::characters();
    for (const Json& ch : table.at("characters")) {
        const std::string lib = ch.value("lib", "");
        sheets.insert(assetId(lib, "images/" + ch.at("atlas").get<std::string>() + ".png"));
    }
    images.insert(images.end(), sheets.begin(), sheets.end());
    for (const std::string& id : images) {
        const auto bitmap = Assets::getBitmapData(id, false);
        ASSERT_TRUE(bitmap) << id;
        const auto words = bitmap->data();
        std::size_t black = 0;
        for (const uint32_t *word = words.data(), *end = word + words.size(); word != end; ++word)
            black += *word == 0xFF000000u;
        EXPECT_EQ(black, 0u) << id << ": label-black pixels";
    }
}

TEST_F(AssetPackTest, EverySoundDecodesWithItsLength) {
    const Json list = description("sounds.json");
    for (const Json& sound : list.at("sounds")) {
        const std::string lib = sound.value("lib", "");
        const std::string folder = sound.value("kind", "sound") == "music" ? "music/" : "sounds/";
        const std::string id = assetId(lib, folder + sound.at("name").get<std::string>() + ".ogg");
        EXPECT_GE(soundLength(id), sound.at("seconds").get<double>() * 1000 - 30) << id;
    }
    // The train leaves its station only after 4.7 s of its sound.
    EXPECT_GT(soundLength("week3:assets/week3/sounds/train_passes.ogg"), 4700);
}

// Every song's title reads as the others do, each word capitalised, and is the one name the game
// knows the song by: its charts' song name, which the play screen keeps the best score under, and
// the free-play row that lists it (the bonus song's among them), which reads that score back.
TEST_F(AssetPackTest, EverySongTitleReadsAsATitleUnderOneName) {
    std::map<std::string, std::string> folderOf;
    const Json songs = description("songs.json");
    for (const Json& song : songs.at("songs")) {
        const std::string title = song.at("title").get<std::string>();
        const std::string folder = song.at("folder").get<std::string>();
        folderOf[title] = folder;
        // The bonus song is named by the free-play menu's own row, which the chart's name must
        // equal for its best score to be found; the menu draws it in capitals like the rest.
        const bool bonus = title == game::FreeplayState::BONUS_SONG;
        for (std::size_t at = 0; !bonus && at < title.size(); at = title.find(' ', at) + 1) {
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(title[at]))) << title;
            if (title.find(' ', at) == std::string::npos) break;
        }
        for (const char* suffix : {"-easy", "", "-hard"}) {
            const auto chart = Assets::getText("assets/data/" + folder + "/" + folder + suffix + ".json");
            ASSERT_TRUE(chart) << folder << suffix;
            EXPECT_EQ(Json::parse(*chart).at("song").at("song").get<std::string>(), title)
                << folder << suffix;
        }
    }
    std::vector<std::string> rows = {std::string(game::FreeplayState::BONUS_SONG)};
    for (const std::string& line : game::CoolUtil::coolTextFile("assets/data/freeplaySonglist.txt"))
        rows.push_back(line.substr(0, line.find(':')));
    for (const std::string& row : rows) {
        ASSERT_TRUE(folderOf.contains(row)) << "the free-play row " << row << " is a song's title";
        EXPECT_EQ(game::FreeplayState::songFolder(row), folderOf[row]);
        std::string saved = row;
        std::replace(saved.begin(), saved.end(), ' ', '-');
        EXPECT_EQ(game::FreeplayState::scoreKey(row), saved) << "the best score is read where it is kept";
    }
}

TEST_F(AssetPackTest, EverySongHasThreeChartsWhoseNotesLieInsideItsAudio) {
    static const char* const suffixes[] = {"-easy", "", "-hard"};
    bool anyTempoChange = false;
    const Json list = description("songs.json");
    for (const Json& song : list.at("songs")) {
        const std::string folder = song.at("folder").get<std::string>();
        const double inst = soundLength("songs:assets/songs/" + folder + "/Inst.ogg");
        const double voices = soundLength("songs:assets/songs/" + folder + "/Voices.ogg");
        EXPECT_GE(inst, song.at("seconds").get<double>() * 1000 - 30) << folder;
        EXPECT_GE(voices, inst - 30) << folder;
        std::size_t previous = 0;
        for (int d = 0; d < 3; ++d) {
            const std::string id = "assets/data/" + folder + "/" + folder + suffixes[d] + ".json";
            const auto text = Assets::getText(id);
            ASSERT_TRUE(text) << id;
            const Json chart = Json::parse(*text).at("song");
            EXPECT_EQ(chart.at("song"), song.at("title")) << id;
            EXPECT_EQ(chart.at("bpm"), song.at("bpm")) << id;
            std::size_t count = 0;
            std::set<bool> sides;
            for (const Json& section : chart.at("notes")) {
                anyTempoChange = anyTempoChange || section.value("changeBPM", false);
                for (const Json& note : section.at("sectionNotes")) {
                    ASSERT_EQ(note.size(), 3u) << id;
                    const double time = note[0], data = note[1], hold = note[2];
                    EXPECT_GE(time, 0) << id;
                    EXPECT_LT(time + hold, inst) << id;
                    EXPECT_GE(hold, 0) << id;
                    EXPECT_TRUE(data >= 0 && data <= 7) << id;
                    sides.insert((data > 3) != section.at("mustHitSection").get<bool>());
                    ++count;
                }
            }
            EXPECT_EQ(sides.size(), 2u) << id << ": both sides sing";
            // The game's own reader, with the chart name its menus form (blanks as "-").
            std::string name = song.at("title").get<std::string>() + suffixes[d];
            std::replace(name.begin(), name.end(), ' ', '-');
            game::Paths::staticInit();
            const auto read = game::Song::loadFromJson(name, song.at("title").get<std::string>());
            std::size_t readCount = 0;
            for (const auto& section : read->notes)
                for (const auto& note : section->sectionNotes) {
                    EXPECT_LT(note.strumTime + note.sustainLength, inst) << id;
                    ++readCount;
                }
            EXPECT_EQ(readCount, count) << id;
            EXPECT_GT(count, previous) << id << ": denser than the easier chart";
            previous = count;
        }
    }
    EXPECT_TRUE(anyTempoChange);
}

// The loudest sample between two times, from 0 to 1.
double peak(const platform::Sound& sound, double fromMs, double toMs) {
    const auto pcm = sound.samples();
    const auto at = [&](double ms) {
        return std::min(pcm.size(),
                        static_cast<std::size_t>(ms / 1000 * sound.sampleRate()) * sound.channels());
    };
    int most = 0;
    for (std::size_t i = at(fromMs); i < at(toMs); ++i)
        most = std::max(most, std::abs(static_cast<int>(pcm[i])));
    return most / 32768.0;
}

TEST_F(AssetPackTest, SongAudioClicksOnEveryBeatAndSoundsEveryNoteOfItsChart) {
    const Json list = description("songs.json");
    for (const Json& song : list.at("songs")) {
        const std::string folder = song.at("folder").get<std::string>();
        const auto inst =
            platform::Sound::fromFile(*Assets::getPath("songs:assets/songs/" + folder + "/Inst.ogg"));
        const auto voices =
            platform::Sound::fromFile(*Assets::getPath("songs:assets/songs/" + folder + "/Voices.ogg"));
        // One voice track serves the three charts: every note of each has its tone.
        for (const char* suffix : {"-easy", "", "-hard"}) {
            const std::string id = folder + suffix;
            const Json chart =
                Json::parse(*Assets::getText("assets/data/" + folder + "/" + id + ".json")).at("song");
            double start = 0, bpm = chart.at("bpm").get<double>();
            for (const Json& section : chart.at("notes")) {
                if (section.value("changeBPM", false)) bpm = section.at("bpm").get<double>();
                const double beat = 60000.0 / bpm;
                for (int k = 0; k < section.at("lengthInSteps").get<int>() / 4; ++k) {
                    const double t = start + k * beat;
                    EXPECT_GT(peak(*inst, t, t + 25), 0.2) << id << ": a click at " << t << " ms";
                    EXPECT_LT(peak(*inst, t + beat / 2 - 20, t + beat / 2 + 20), 0.05)
                        << id << ": quiet off the beat";
                }
                for (const Json& note : section.at("sectionNotes"))
                    EXPECT_GT(peak(*voices, note[0].get<double>(), note[0].get<double>() + 40), 0.05)
                        << id << ": a tone at " << note[0].get<double>() << " ms";
                start += beat / 4 * section.at("lengthInSteps").get<int>();
            }
        }
    }
}

// Distinct colours in a picture: a flat or empty frame has one.
std::size_t colours(platform::BitmapData& bitmap) {
    const auto words = bitmap.data();
    return std::set<uint32_t>(words.begin(), words.end()).size();
}

// The share of a picture that its commonest colour covers, colours taken to 32 levels a channel.
double largestColourShare(platform::BitmapData& bitmap) {
    std::map<uint32_t, int> buckets;
    int most = 0;
    const auto words = bitmap.data();
    for (const uint32_t p : words) most = std::max(most, ++buckets[(p >> 3) & 0x1F1F1F]);
    return words.empty() ? 1 : static_cast<double>(most) / static_cast<double>(words.size());
}

TEST_F(AssetPackTest, EveryVideoPlaysToItsEndThroughThePlayerWithItsSoundAndFrameCount) {
    const Json list = description("videos.json");
    ASSERT_FALSE(list.at("videos").empty());
    for (const Json& clip : list.at("videos")) {
        const std::string base = "assets/" + clip.at("path").get<std::string>();
        SCOPED_TRACE(base);
        const double seconds = clip.at("seconds").get<double>();
        const double fps = clip.value("fps", 24.0);
        const int frames = static_cast<int>(std::lround(seconds * fps));
        const auto count = Assets::getText(base + ".txt");
        ASSERT_TRUE(count);
        EXPECT_EQ(*count, std::to_string(frames));
        EXPECT_TRUE(Assets::exists(base + ".ogg", platform::AssetType::SOUND));
        EXPECT_GE(soundLength(base + ".ogg"), seconds * 1000 - 30);

        const vudizi::Ref<video::WebmPlayer> player = openClip(base);
        ASSERT_TRUE(player && player->bitmapData);
        EXPECT_EQ(player->bitmapData->width(), clip.contains("size") ? clip["size"][0].get<int>() : 320);
        EXPECT_EQ(player->bitmapData->height(), clip.contains("size") ? clip["size"][1].get<int>() : 180);
        EXPECT_NEAR(player->frameRate, fps, 0.01);
        EXPECT_NEAR(player->duration, seconds, 0.05);

        bool completed = false;
        player->addEventListener(
            "complete", platform::EventListener::lambda([&](platform::Event&) { completed = true; }));
        player->play();
        std::vector<uint32_t> early;
        int32_t previous = 0;
        for (int i = 0; i < frames * 3 && player->playing; ++i) {
            fakeMs += static_cast<int32_t>(1000 / fps) + 1;
            platform::Event e(platform::Event::ENTER_FRAME);
            player->dispatchEvent(e);
            if (!player->playing) break;
            EXPECT_GT(player->renderedCount, previous) << "each step past a frame's time shows a new one";
            previous = player->renderedCount;
            // A drawn scene, not a flat card; it keeps moving to its end: each quarter of the
            // clip shows another picture than the quarter before.
            if (player->renderedCount == 2) {
                EXPECT_GT(colours(*player->bitmapData), 64u) << "a drawn scene";
                EXPECT_LT(largestColourShare(*player->bitmapData), 0.3) << "no card of one colour";
            }
            if (frames >= 8 && player->renderedCount % (frames / 4) == 0) {
                const auto words = player->bitmapData->data();
                if (!early.empty()) {
                    EXPECT_FALSE(std::equal(early.begin(), early.end(), words.begin()))
                        << "the picture moves by frame " << player->renderedCount;
                }
                early.assign(words.begin(), words.end());
            }
        }
        EXPECT_TRUE(completed);
        EXPECT_FALSE(player->playing);
        EXPECT_EQ(player->renderedCount, frames) << "the frame count beside the video is the file's";
        player->dispose();
    }
}

// Every frame of every cut-scene, as the player decodes and shows it, is close to the picture the
// generator drew for it: the peak signal-to-noise ratio of its red, green and blue against the
// drawing's is at least 33 dB. A clip starved of bits smears the drawn lines and leaves blotches
// of false colour round small bright shapes (27 to 28 dB); sampling the colour at half the size,
// as every clip does, costs drawn ink about 36.
TEST_F(AssetPackTest, EveryCutSceneFrameIsCloseToItsDrawing) {
    constexpr double kLeastPsnr = 33;
    const Json list = description("videos.json");
    const Json images = packgen::GameTables::images(VZ_PACK_SOURCES);
    double worst = 1e9;
    std::string worstAt;
    for (const Json& clip : list.at("videos")) {
        const std::string base = "assets/" + clip.at("path").get<std::string>();
        SCOPED_TRACE(base);
        const packgen::VideoMaker::Spec spec = packgen::PackGenerator::videoSpec(clip, images);
        const int frames = packgen::VideoMaker::frameCount(spec);
        const vudizi::Ref<video::WebmPlayer> player = openClip(base);
        ASSERT_TRUE(player && player->bitmapData);
        int compared = 0;
        // A frame is looked at once shown; the last one as the clip completes, before the player
        // lets its picture go.
        const auto look = [&] {
            if (player->renderedCount == compared || !player->bitmapData) return;
            compared = player->renderedCount;
            const packgen::Canvas drawn = packgen::VideoMaker::drawFrame(spec, compared - 1);
            const platform::BitmapData& shown = *player->bitmapData;
            ASSERT_EQ(shown.width(), drawn.width());
            ASSERT_EQ(shown.height(), drawn.height());
            const auto words = shown.data();
            double squares = 0;
            for (std::size_t p = 0; p < words.size(); ++p)
                for (int shift = 0; shift < 24; shift += 8) {
                    const double d = static_cast<double>((words[p] >> shift) & 0xFF) -
                                     static_cast<double>((drawn.data()[p] >> shift) & 0xFF);
                    squares += d * d;
                }
            const double mse = squares / (3.0 * static_cast<double>(words.size()));
            const double psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
            EXPECT_GE(psnr, kLeastPsnr) << "frame " << compared - 1;
            if (psnr < worst) worst = psnr, worstAt = base + " frame " + std::to_string(compared - 1);
        };
        player->addEventListener("complete",
                                 platform::EventListener::lambda([&](platform::Event&) { look(); }));
        player->play();
        for (int i = 0; i < frames * 3 && player->playing; ++i) {
            fakeMs += static_cast<int32_t>(1000 / spec.framesPerSecond) + 1;
            platform::Event e(platform::Event::ENTER_FRAME);
            player->dispatchEvent(e);
            look();
        }
        EXPECT_EQ(compared, frames) << "every frame was shown and compared";
        player->dispose();
    }
    RecordProperty("worstPsnr", std::to_string(worst) + " dB at " + worstAt);
}

TEST_F(AssetPackTest, EveryDialogueLineFindsItsVoice) {
    std::size_t lines = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VZ_ASSET_PACK_DIR) / "assets/data")) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with("ialogue.txt")) continue;
        const std::string id =
            "assets/" + fs::relative(entry.path(), fs::path(VZ_ASSET_PACK_DIR) / "assets").generic_string();
        for (const std::string& line : game::CoolUtil::coolTextFile(id)) {
            const std::size_t first = line.find(':'), second = line.find(':', first + 1);
            ASSERT_NE(second, std::string::npos) << id << ": " << line;
            const std::string voice = line.substr(first + 1, second - first - 1);
            EXPECT_GT(soundLength(game::Paths::sound("dialogue/" + voice)), 100) << id << ": " << voice;
            ++lines;
        }
    }
    EXPECT_GE(lines, 10u);
    EXPECT_GT(soundLength(game::Paths::music("CUTSCENE_1", "shared")), 5000);
}

// The layout editor takes its stage, its pop-up and its arrows from the shared library, and the
// options screens their backdrop and sounds from the default one.
TEST_F(AssetPackTest, TheOptionsScreensFindWhatTheyLoad) {
    for (const char* key : {"sick", "stageback", "stagefront", "stagecurtains", "NOTE_assets"})
        EXPECT_TRUE(Assets::exists(assetId("shared", std::string("images/") + key + ".png"),
                                   platform::AssetType::IMAGE))
            << key;
    const auto arrows = atlasSprite("NOTE_assets", "shared", false);
    ASSERT_TRUE(arrows);
    for (const char* prefix : {"arrowLEFT", "left press", "right confirm"}) {
        arrows->animation->addByPrefix("p", prefix, 24, false);
        EXPECT_GE(framesOf(arrows, "p"), 1u) << prefix;
    }
    EXPECT_TRUE(Assets::exists("assets/images/menuDesat.png", platform::AssetType::IMAGE));
    for (const char* name : {"scrollMenu", "confirmMenu", "cancelMenu"})
        EXPECT_GT(soundLength(std::string("assets/sounds/") + name + ".ogg"), 0) << name;
}

// The chart editor's four choice lists and its hitsound, found as the editor looks them up;
// the lists hold the ids the game itself knows.
TEST_F(AssetPackTest, TheChartEditorFindsItsListsAndItsHitsound) {
    std::map<std::string, std::vector<std::string>> expected;
    for (const auto& [path, text] : packgen::GameTables::editorLists())
        expected[fs::path(path).stem().string()] = game::CoolUtil::coolStringFile(text);
    ASSERT_EQ(expected.size(), 4u);
    for (const char* name : {"characterList", "gfVersionList", "stageList", "noteStyleList"}) {
        const std::vector<std::string> lines = game::CoolUtil::coolTextFile(game::Paths::txt(name));
        EXPECT_FALSE(lines.empty()) << name;
        EXPECT_EQ(lines, expected[name]) << name;
    }
    const auto has = [](const std::vector<std::string>& list, const char* id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    EXPECT_TRUE(has(expected["characterList"], "bf") && has(expected["characterList"], "dad"));
    EXPECT_TRUE(has(expected["gfVersionList"], "gf") && !has(expected["gfVersionList"], "bf"));
    EXPECT_TRUE(has(expected["stageList"], "stage"));
    EXPECT_EQ(expected["noteStyleList"], (std::vector<std::string>{"normal", "pixel"}));
    EXPECT_GT(soundLength(game::Paths::sound("SNAP")), 50);
}

TEST_F(AssetPackTest, FontsLoadUnderTheirFileNames) { EXPECT_TRUE(Assets::getFont("assets/fonts/vcr.ttf")); }

TEST_F(AssetPackTest, ManifestsNameOnlyFilesThatExistAndEveryFileIsListed) {
    std::set<fs::path> listed;
    for (const std::string& id : Assets::list()) {
        const auto path = Assets::getPath(id);
        ASSERT_TRUE(path) << id;
        EXPECT_TRUE(fs::is_regular_file(*path)) << id;
        listed.insert(fs::weakly_canonical(*path));
    }
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(VZ_ASSET_PACK_DIR) / "assets"))
        if (entry.is_regular_file() && entry.path().extension() != ".offset") {
            EXPECT_TRUE(listed.contains(fs::weakly_canonical(entry.path()))) << entry.path();
        }
}

} // namespace
