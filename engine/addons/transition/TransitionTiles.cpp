/*
 * Covers or uncovers a region with a grid of tiles whose start times are staggered along the
 * description's direction. The delays are fixed when the grid is built; from then on each tile
 * runs its own countdown and animation, while the effect passes statuses on and polls for the end.
 * setStatus() and start() need the group that construct() makes and destroy() drops.
 */
#include "engine/addons/transition/TransitionTiles.h"

#include "engine/addons/transition/TransitionData.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"

#include <algorithm>
#include <cmath>

namespace vudizi::addons::transition {

TransitionTiles::TransitionTiles() = default;
TransitionTiles::~TransitionTiles() = default;

void TransitionTiles::construct(const Ref<TransitionData>& data) {
    TransitionEffect::construct(data);
    _grpSprites = make<group::VzTypedSpriteGroup<VzTransitionSprite>>();

    // The default is stored in the description itself, so whoever shares that description sees it
    // too.
    if (!data->tileData) data->tileData = TransitionTileData{};
    const TransitionTileData& tile = *data->tileData;
    const math::VzRect& region = *data->region;
    const double dirX = data->direction->x;
    const double dirY = data->direction->y;

    // A tile size below 1 would divide by zero (or make tiles without end): it takes the default.
    const int32_t tileWidth = tile.width > 0 ? tile.width : TransitionTileData{}.width;
    const int32_t tileHeight = tile.height > 0 ? tile.height : TransitionTileData{}.height;
    // Rounded up so that a partly filled last column is still covered: 650 px of 32 px tiles take
    // 21 columns.
    const auto tilesX = static_cast<int32_t>(std::ceil(region.width / tileWidth));
    const auto tilesY = static_cast<int32_t>(std::ceil(region.height / tileHeight));
    // The longer side sets the pace: 20 by 15 tiles in 1 s give a step of 0.05 s, so with
    // direction (1, 0) the last column starts at 0.95 s. With both axes set, the two delays add
    // up.
    const double step = data->duration / std::max(tilesX, tilesY);
    const double delayX = std::abs(dirX) * step;
    const double delayY = std::abs(dirY) * step;

    int32_t tw = tileWidth;
    int32_t th = tileHeight;
    auto startX = static_cast<int32_t>(region.x);
    auto startY = static_cast<int32_t>(region.y);
    // Column 0 goes to the right edge and the rest run leftwards: 608, 576 and so on for a region
    // 640 wide at x 0.
    if (dirX < 0) {
        tw = -tw;
        startX += static_cast<int32_t>(region.width - tileWidth);
    }
    if (dirY < 0) {
        th = -th;
        startY += static_cast<int32_t>(region.height - tileHeight);
    }

    for (int32_t row = 0; row < tilesY; ++row)
        for (int32_t column = 0; column < tilesX; ++column) {
            const auto sprite = make<VzTransitionSprite>(startX + column * tw, startY + row * th,
                                                         row * delayY + column * delayX, tile.asset,
                                                         tileWidth, tileHeight, tile.frameRate.value_or(40));
            sprite->set_color(data->color);
            sprite->scrollFactor->set(0, 0);
            _grpSprites->add(sprite);
        }
    add(_grpSprites);
}

void TransitionTiles::setStatus(int32_t status) {
    for (const auto& tile : _grpSprites->get_members())
        if (tile) tile->setStatus(status);
}

void TransitionTiles::start(int32_t status) {
    TransitionEffect::start(status);
    for (const auto& tile : _grpSprites->get_members())
        if (tile) tile->start(status);
}

void TransitionTiles::update(double elapsed) {
    TransitionEffect::update(elapsed);
    if (!_started || !_grpSprites) return;
    // A tile still counting down keeps its former status, so it holds the finish back unless that
    // is already the end status.
    for (const auto& tile : _grpSprites->get_members())
        if (tile && tile->status != _endStatus && tile->status != EffectStatus::UNSET) return;
    _started = false;
    delayThenFinish();
}

void TransitionTiles::destroy() {
    TransitionEffect::destroy();
    _grpSprites = nullptr;
}

} // namespace vudizi::addons::transition
