/*
 * Checks the tile effect, which covers a region with a grid of small animated sprites that start
 * one after another. The direction sets the corner where the grid begins and the delay of each
 * tile; a started tile waits, plays its growing or shrinking frames and settles as full or empty.
 * The effect finishes once all its tiles have settled, so the tests step both the effect and the
 * global timers. The remaining tests cover a single sprite, the doubled update in Transition and
 * the pixels of the built-in sheets.
 */
#include "engine/addons/transition/TransitionTiles.h"
#include "engine/addons/transition/GraphicTransTileCircle.h"
#include "engine/addons/transition/GraphicTransTileDiamond.h"
#include "engine/addons/transition/GraphicTransTileSquare.h"
#include "engine/addons/transition/Transition.h"
#include "engine/addons/transition/TransitionData.h"
#include "engine/addons/transition/VzTransitionSprite.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "tests/engine/addons/TransitionHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace vztest {
namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::addons::transition::EffectStatus;
using vudizi::addons::transition::TileSheet;
using vudizi::addons::transition::TransitionData;
using vudizi::addons::transition::TransitionTiles;
using vudizi::addons::transition::VzTransitionSprite;

// The duration is 1 s, and the default region is no multiple of 32, so the grid has to stick out:
// 100 / 32 gives 4 columns and 50 / 32 gives 2 rows.
Ref<TransitionData> tileData(double dx, double dy, double x = 5, double y = 7, double width = 100,
                             double height = 50) {
    return make<TransitionData>("tiles", static_cast<int32_t>(0xFF00FF00u), 1.0,
                                make<vudizi::math::VzPoint>(dx, dy), std::nullopt,
                                make<vudizi::math::VzRect>(x, y, width, height));
}

struct Tile {
    double x, y, delay;
};

std::vector<Tile> tilesOf(const TransitionTiles& effect) {
    std::vector<Tile> tiles;
    for (const auto& t : effect.tiles()->get_members()) tiles.push_back({t->x, t->y, t->delay()});
    return tiles;
}

TEST(TransitionTiles, GridPositionsAndDelaysFollowTheDirection) {
    TransitionHarness harness;
    struct Case {
        double dx, dy;
        // First and second tile of the first row, first tile of the second row.
        Tile first, second, below;
    };
    // 100 x 50 at (5, 7) with 32 x 32 tiles: 4 by 2, one step = 1 / 4 s.
    const Case cases[] = {
        {1, 0, {5, 7, 0}, {37, 7, 0.25}, {5, 39, 0}},    {0, 0, {5, 7, 0}, {37, 7, 0}, {5, 39, 0}},
        {-1, 0, {73, 7, 0}, {41, 7, 0.25}, {73, 39, 0}}, {0, -1, {5, 25, 0}, {37, 25, 0}, {5, -7, 0.25}},
        {1, 1, {5, 7, 0}, {37, 7, 0.25}, {5, 39, 0.25}}, {-2, 0, {73, 7, 0}, {41, 7, 0.5}, {73, 39, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction (" << c.dx << ", " << c.dy << ")");
        const auto effect = make<TransitionTiles>(tileData(c.dx, c.dy));
        const std::vector<Tile> tiles = tilesOf(*effect);
        ASSERT_EQ(tiles.size(), 8u);
        // Tiles are stored row by row, four to a row, so index 4 is the first tile of the second
        // row.
        for (const auto& [got, want] :
             {std::pair{tiles[0], c.first}, {tiles[1], c.second}, {tiles[4], c.below}}) {
            EXPECT_DOUBLE_EQ(got.x, want.x);
            EXPECT_DOUBLE_EQ(got.y, want.y);
            EXPECT_DOUBLE_EQ(got.delay, want.delay);
        }
        effect->destroy();
    }
}

TEST(TransitionTiles, WithoutTileDataEveryTileIsADiamond) {
    TransitionHarness harness;
    const auto data = tileData(1, 0);
    const auto effect = make<TransitionTiles>(data);
    // Building the effect changes the caller's description: a missing record is filled in and
    // stays there for later use.
    ASSERT_TRUE(data->tileData) << "the default record is written into the description";
    EXPECT_TRUE(data->tileData->asset.isNull());
    EXPECT_EQ(data->tileData->width, 32);
    EXPECT_EQ(data->tileData->height, 32);
    for (const auto& tile : effect->tiles()->get_members()) {
        ASSERT_TRUE(tile->graphic);
        EXPECT_EQ(tile->graphic->assetsClass,
                  &vudizi::addons::transition::GraphicTransTileDiamond::bitmapClass());
        EXPECT_TRUE(tile->graphic->persist) << "kept across state switches";
        // The tiles share this graphic, so it must not go away when the last sprite using it is
        // destroyed.
        EXPECT_FALSE(tile->graphic->get_destroyOnNoUse());
        EXPECT_EQ(tile->numFrames, 17);
        // The colour in the description also carries an alpha byte, so only the lower 24 bits are
        // compared.
        EXPECT_EQ(static_cast<int32_t>(tile->color) & 0xFFFFFF, 0x00FF00);
        EXPECT_EQ(tile->status, EffectStatus::FULL);
    }
    effect->destroy();
}

TEST(VzTransitionSprite, AnimationsAndStatuses) {
    TransitionHarness harness;
    const auto tile = make<VzTransitionSprite>(0, 0, 0.5);
    const auto& animation = tile->animation;
    auto framesOf = [&](const char* name) { return *animation->getByName(name)->frames; };
    std::vector<int32_t> growing;
    // Frame 0 is empty, 1 to 15 grow and 16 is full, which makes 17; the animation for "out" is
    // the same run backwards.
    for (int32_t i = 1; i <= 15; ++i) growing.push_back(i);
    EXPECT_EQ(framesOf("in"), growing);
    EXPECT_EQ(framesOf("out"), std::vector<int32_t>(growing.rbegin(), growing.rend()));
    EXPECT_EQ(framesOf("empty"), std::vector<int32_t>{0});
    EXPECT_EQ(framesOf("full"), std::vector<int32_t>{16});
    EXPECT_EQ(animation->get_name(), "full");

    // UNSET has no animation of its own: it shows the empty frame, yet the status stays UNSET.
    for (const auto& [status, name] : {std::pair{EffectStatus::IN, "in"},
                                       {EffectStatus::OUT, "out"},
                                       {EffectStatus::EMPTY, "empty"},
                                       {EffectStatus::UNSET, "empty"},
                                       {EffectStatus::FULL, "full"}}) {
        tile->setStatus(status);
        EXPECT_EQ(animation->get_name(), name);
        EXPECT_EQ(tile->status, status);
    }

    tile->start(EffectStatus::IN);
    tile->update(0.25);
    EXPECT_TRUE(tile->starting()) << "waits for its delay";
    // 0.25 + 0.25 s reaches the delay of 0.5 s exactly, and that is enough to start the tile.
    tile->update(0.25);
    EXPECT_FALSE(tile->starting());
    EXPECT_EQ(tile->status, EffectStatus::IN);
    // Calls the end of the animation directly, without playing it; the end of "in" settles the
    // tile as FULL.
    tile->onFinishAnim(std::string("in"));
    EXPECT_EQ(tile->status, EffectStatus::FULL);
    tile->setStatus(EffectStatus::IN);
    tile->onFinishAnim(std::string("in"));
    EXPECT_EQ(tile->status, EffectStatus::IN) << "a second end before the next start changes nothing";

    // Left alone past its delay, a new tile shows nothing.
    const auto idle = make<VzTransitionSprite>(0, 0, 0.1);
    // start was not called, so when the delay of 0.1 s runs out there is no status to take on, and
    // the full picture of a new tile gives way to the empty one.
    idle->update(0.2);
    EXPECT_EQ(idle->status, EffectStatus::UNSET);
    EXPECT_EQ(idle->animation->get_name(), "empty");
}

TEST(TransitionTiles, FinishesOnlyWhenEveryTileHasSettled) {
    TransitionHarness harness;
    // 64 x 32 gives one row of two tiles, with delays of 0 and 1 / 2 s.
    const auto effect = make<TransitionTiles>(tileData(1, 0, 0, 0, 64, 32));
    int32_t finished = 0;
    effect->finishCallback = vudizi::Delegate<void()>::lambda([&] { ++finished; });
    effect->setStatus(EffectStatus::EMPTY);
    effect->start(EffectStatus::IN);
    int32_t steps = 0;
    // The limit of 400 steps, about 3.3 s, ends the loop if the callback does not come; the check
    // on finished after it then fails.
    while (finished == 0 && steps < 400) {
        vudizi::util::VzTimer::globalManager->update(1.0 / 120);
        effect->update(1.0 / 120);
        ++steps;
        if (finished == 0) {
            const auto& tiles = effect->tiles()->get_members();
            const bool allFull =
                tiles[0]->status == EffectStatus::FULL && tiles[1]->status == EffectStatus::FULL;
            // The flag may already be set while the callback is still to come, so it is checked
            // only as long as one of the tiles has not settled.
            if (!allFull) {
                EXPECT_FALSE(effect->finished);
            }
        }
    }
    EXPECT_EQ(finished, 1);
    for (const auto& tile : effect->tiles()->get_members()) EXPECT_EQ(tile->status, EffectStatus::FULL);
    // The second column waits half a second, then plays 15 frames at 40 a second.
    EXPECT_GE(steps, 60 + 45);
    effect->destroy();
}

TEST(Transition, RunsItsEffectTwicePerStep) {
    TransitionHarness harness;
    // Two columns, the second half a second late.
    const auto trans = make<vudizi::addons::transition::Transition>(tileData(1, 0, 0, 0, 64, 32));
    const auto tiles = vudizi::refCast<TransitionTiles>(trans->effect());
    ASSERT_TRUE(tiles);
    trans->start(EffectStatus::IN);
    trans->update(0.125);
    trans->update(0.125);
    // Run once per step, the second tile would have used only 0.25 s of its 0.5 s delay and would
    // still be waiting.
    EXPECT_FALSE(tiles->tiles()->get_members()[1]->starting()) << "0.25 s of steps count as 0.5 s";
    trans->destroy();
}

TEST(TransitionTiles, SheetsHoldTheGivenPixelCounts) {
    TransitionHarness harness;
    using namespace vudizi::addons::transition;
    const Ref<platform::BitmapData> sheets[] = {make<GraphicTransTileSquare>(1, 1),
                                                make<GraphicTransTileCircle>(1, 1),
                                                make<GraphicTransTileDiamond>(1, 1)};
    // The same order as sheets, because one index is used for both.
    const TileSheet::Counts* counts[] = {&GraphicTransTileSquare::COUNTS, &GraphicTransTileCircle::COUNTS,
                                         &GraphicTransTileDiamond::COUNTS};
    for (int32_t s = 0; s < 3; ++s) {
        ASSERT_EQ(sheets[s]->width(), 544);
        ASSERT_EQ(sheets[s]->height(), 32);
        // The counts catch a frame of the wrong size but not a shifted one; the single pixels
        // checked below settle the position.
        for (int32_t frame = 0; frame < TileSheet::FRAMES; ++frame)
            EXPECT_EQ(TileSheet::opaqueCount(*sheets[s], frame), (*counts[s])[frame])
                << s << " frame " << frame;
        // Pixels are either clear or opaque white, which leaves the colour to the tile's own tint.
        for (const uint32_t pixel : sheets[s]->data()) EXPECT_TRUE(pixel == 0 || pixel == 0xFFFFFFFFu);
    }
    // Square k is centred with side 2k; the diamond's fourth frame is a whole ring.
    const auto& square = *sheets[0];
    // Frame 3 starts at x = 3 x 32 = 96. Its square has side 6 around the middle of the tile, so
    // it covers 13 to 18 in both directions, and 12 and 19 lie just outside.
    EXPECT_EQ(square.getPixel32(3 * 32 + 13, 13), 0xFFFFFFFFu);
    EXPECT_EQ(square.getPixel32(3 * 32 + 18, 18), 0xFFFFFFFFu);
    EXPECT_EQ(square.getPixel32(3 * 32 + 12, 16), 0u);
    EXPECT_EQ(square.getPixel32(3 * 32 + 19, 16), 0u);
    const auto& diamond = *sheets[2];
    EXPECT_EQ(diamond.getPixel32(3 * 32 + 16, 13), 0xFFFFFFFFu);
    EXPECT_EQ(diamond.getPixel32(3 * 32 + 13, 13), 0xFFFFFFFFu);
    EXPECT_EQ(diamond.getPixel32(3 * 32 + 12, 12), 0u);
}

} // namespace
} // namespace vztest
