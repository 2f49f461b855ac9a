/*
 * Cuts graphics, or single frames of them, into grids of equal tiles, and builds strips and
 * combined sheets out of tiles that exist already. The grid factories round size and spacing down,
 * count the cells per axis with gridCount, and add the frames row by row, the order
 * getByTilePosition relies on. The bordered variants first build a bitmap with room around each
 * tile, cut it with enlarged tiles and let addBorder shrink them again. A collection owns its
 * region, tile size and spacing and gives them back in destroy, so these objects must not be
 * shared between collections.
 */
#include "engine/graphics/frames/VzTileFrames.h"

#include "engine/core/VzDestroyUtil.h"
#include "engine/core/VzMath.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/util/VzBitmapDataUtil.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"

#include <algorithm>
#include <cmath>

namespace vudizi::graphics::frames {

using math::VzMath;
using math::VzPoint;
using math::VzRect;

namespace {

bool sameTilePoint(const VzPoint& a, const VzPoint& b) {
    return VzMath::equal(a.x, b.x) && VzMath::equal(a.y, b.y);
}

bool sameTileRect(const VzRect& a, const VzRect& b) {
    return VzMath::equal(a.x, b.x) && VzMath::equal(a.y, b.y) && VzMath::equal(a.width, b.width) &&
           VzMath::equal(a.height, b.height);
}

// The trailing spacing is counted in, so a last tile flush with the edge still fits. A step that
// does not move forward (a negative spacing eating the tile) cuts nothing rather than dividing by it.
int32_t gridCount(double tile, double spacing, double extent) {
    // A zero tile size gives a single cell on that axis, whatever the spacing.
    if (tile == 0) return 1;
    const double step = tile + spacing;
    // Written as a negation so that NaN is caught as well.
    if (!(step > 0)) return 0;
    // With tile 16, spacing 2 and extent 52 this is 54 / 18 = 3 tiles; without the added spacing
    // it would be 52 / 18, and the third tile would be lost. An extent too small for one tile
    // gives 0.
    return std::max(0, num::truncInt((extent + spacing) / step));
}

// A missing point counts as 0 on both axes, so optional spacing and border need no tests in the
// arithmetic.
int32_t whole(const Ref<VzPoint>& point, bool xAxis) {
    if (!point) return 0;
    return num::truncInt(xAxis ? point->x : point->y);
}

} // namespace

void VzTileFrames::construct(VzGraphic* parent_, Ref<VzPoint> border_) {
    VzFramesCollection::construct(parent_, VzFrameCollectionType::TILES, std::move(border_));
    // The factories set both counts once the size of the grid is known.
    numRows = 0;
    numCols = 0;
}

Ref<VzFrame> VzTileFrames::getByTilePosition(int32_t column, int32_t row) const {
    // With 4 columns, column 1 of row 2 is index 9. The column is not checked against numCols:
    // column 5 of row 0 gives index 5, a tile of the next row.
    return getByIndex(num::wrapAdd(num::wrapMul(row, numCols), column));
}

Ref<VzTileFrames> VzTileFrames::findFrame(const Ref<VzGraphic>& graphic, const Ref<VzPoint>& tileSize_,
                                          const Ref<VzRect>& region_, const Ref<VzFrame>&,
                                          const Ref<VzPoint>& tileSpacing_, const Ref<VzPoint>& border_) {
    if (!graphic) return nullptr;
    for (const Ref<VzFramesCollection>& collection :
         graphic->getFramesCollections(VzFrameCollectionType::TILES)) {
        auto* tiles = dynamic_cast<VzTileFrames*>(collection.get());
        if (tiles && tiles->equals(tileSize_, region_, nullptr, tileSpacing_, border_))
            return Ref<VzTileFrames>(tiles);
    }
    return nullptr;
}

bool VzTileFrames::equals(const Ref<VzPoint>& tileSize_, Ref<VzRect> region_, const Ref<VzFrame>& atlasFrame_,
                          Ref<VzPoint> tileSpacing_, Ref<VzPoint> border_) const {
    // A collection with neither region nor atlas frame, such as the strips made by fromFrames,
    // matches nothing.
    if (!region && !atlasFrame) return false;
    // A given atlas frame overrides the region argument. The parameters are taken by value, so
    // replacing them here does not touch the caller's references.
    if (atlasFrame_) region_ = atlasFrame_->get_frame();
    // No region means the whole parent graphic, so a request without one matches a collection cut
    // earlier from the full rectangle.
    if (!region_) region_ = VzRect::weak(0, 0, parent ? parent->width : 0, parent ? parent->height : 0);
    if (!tileSpacing_) tileSpacing_ = VzPoint::weak(0, 0);
    if (!border_) border_ = VzPoint::weak(0, 0);
    const Ref<VzRect>& ownRegion = region ? region : atlasFrame->get_frame();
    // Worked out before the putWeak calls, since the arguments may be reused after them. A missing
    // tile size on either side makes this false.
    const bool result = atlasFrame == atlasFrame_ && ownRegion && sameTileRect(*ownRegion, *region_) &&
                        tileSize && tileSize_ && sameTilePoint(*tileSize, *tileSize_) && tileSpacing &&
                        sameTilePoint(*tileSpacing, *tileSpacing_) && border &&
                        sameTilePoint(*border, *border_);
    region_->putWeak();
    if (tileSize_) tileSize_->putWeak();
    tileSpacing_->putWeak();
    border_->putWeak();
    return result;
}

Ref<VzTileFrames> VzTileFrames::fromGraphic(const Ref<VzGraphic>& graphic, const Ref<VzPoint>& tileSize_,
                                            Ref<VzRect> region_, Ref<VzPoint> tileSpacing_) {
    if (!graphic || !tileSize_) return nullptr;
    if (Ref<VzTileFrames> found = findFrame(graphic, tileSize_, region_, nullptr, tileSpacing_, nullptr))
        return found;
    if (!region_) {
        region_ = VzRect::get(0, 0, graphic->width, graphic->height);
    } else {
        // A zero size reaches to the graphic's edge: on a 128x64 graphic the region (32, 0, 0, 0)
        // becomes (32, 0, 96, 64).
        if (region_->width == 0) region_->width = graphic->width - region_->x;
        if (region_->height == 0) region_->height = graphic->height - region_->y;
    }
    if (!tileSpacing_) tileSpacing_ = VzPoint::get(0, 0);

    const Ref<VzTileFrames> result = make<VzTileFrames>(graphic.get());
    result->region = region_;
    result->atlasFrame = nullptr;
    result->tileSize = tileSize_;
    result->tileSpacing = tileSpacing_;
    // Rounding has to come before the steps and counts are taken, so that they agree: tile 16.7
    // with spacing 1.2 steps by 17, not by 17.9. The collection holds these same objects and so
    // sees the rounded values.
    region_->floor();
    tileSpacing_->floor();
    tileSize_->floor();

    const double sw = tileSize_->x + tileSpacing_->x;
    const double sh = tileSize_->y + tileSpacing_->y;
    const int32_t rows = gridCount(tileSize_->y, tileSpacing_->y, region_->height);
    const int32_t columns = gridCount(tileSize_->x, tileSpacing_->x, region_->width);
    // Rows outside, columns inside: this gives the index row * numCols + column. If either count
    // is 0, the collection is returned without frames rather than as null.
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            // Cells are placed relative to the region: with region x 8 and step 18, column 2
            // starts at 44. Every cell gets a rectangle of its own.
            result->addSpriteSheetFrame(
                VzRect::get(region_->x + column * sw, region_->y + row * sh, tileSize_->x, tileSize_->y));
        }
    }
    result->numCols = columns;
    result->numRows = rows;
    return result;
}

Ref<VzTileFrames> VzTileFrames::fromRectangle(const VzGraphicAsset& source, const Ref<VzPoint>& tileSize_,
                                              Ref<VzRect> region_, Ref<VzPoint> tileSpacing_) {
    const Ref<VzGraphic> graphic = detail::bitmapFrontEnd().add(source, false);
    if (!graphic) return nullptr;
    return fromGraphic(graphic, tileSize_, std::move(region_), std::move(tileSpacing_));
}

Ref<VzTileFrames> VzTileFrames::fromFrame(const Ref<VzFrame>& frame, const Ref<VzPoint>& tileSize_,
                                          Ref<VzPoint> tileSpacing_) {
    if (!frame || !frame->parent || !tileSize_) return nullptr;
    const Ref<VzGraphic> graphic(frame->parent);
    // The lookup does not compare atlas frames, so it may answer a cut of the whole graphic with the
    // same tile size: that is not a cut of this frame.
    if (Ref<VzTileFrames> found = findFrame(graphic, tileSize_, nullptr, frame, tileSpacing_, nullptr);
        found && found->atlasFrame == frame)
        return found;
    if (!tileSpacing_) tileSpacing_ = VzPoint::get(0, 0);

    const Ref<VzTileFrames> result = make<VzTileFrames>(graphic.get());
    result->atlasFrame = frame;
    // A copy: the collection returns its region to the pool, and the frame keeps using its own.
    result->region = VzRect::get();
    if (frame->get_frame()) result->region->copyFrom(frame->get_frame());
    result->tileSize = tileSize_;
    result->tileSpacing = tileSpacing_;
    tileSpacing_->floor();
    tileSize_->floor();

    const double sw = tileSize_->x + tileSpacing_->x;
    const double sh = tileSize_->y + tileSpacing_->y;
    // The grid covers the frame's source size, which need not equal the rectangle the frame takes
    // up on the sheet.
    const int32_t rows = gridCount(tileSize_->y, tileSpacing_->y, frame->sourceSize->y);
    const int32_t columns = gridCount(tileSize_->x, tileSpacing_->x, frame->sourceSize->x);
    // One rectangle is moved from cell to cell and returned after the loop, so subFrameTo must
    // read it and not keep it. Its position counts from the frame's own corner, not from the
    // graphic's.
    const Ref<VzRect> scratch = VzRect::get(0, 0, tileSize_->x, tileSize_->y);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            scratch->setPosition(column * sw, row * sh);
            result->pushFrame(frame->subFrameTo(scratch));
        }
    }
    scratch->put();
    result->numCols = columns;
    result->numRows = rows;
    return result;
}

Ref<VzTileFrames> VzTileFrames::fromFrames(std::span<const Ref<VzFrame>> frames_) {
    if (frames_.empty() || !frames_.front()) return nullptr;
    const Ref<VzFrame>& first = frames_.front();
    // All frames are checked before anything is made, because a collection registers with its
    // graphic on construction and a rejected list must leave none behind.
    for (const Ref<VzFrame>& frame : frames_) {
        if (!frame || frame->parent != first->parent ||
            !sameTilePoint(*frame->sourceSize, *first->sourceSize))
            return nullptr;
    }
    const Ref<VzTileFrames> result = make<VzTileFrames>(first->parent);
    // With no region and no atlas frame equals always answers false, so this strip is never handed
    // out as a regular cut of the graphic.
    result->region = nullptr;
    result->atlasFrame = nullptr;
    result->tileSize = VzPoint::get(first->sourceSize->x, first->sourceSize->y);
    result->tileSpacing = VzPoint::get(0, 0);
    // The strip is a single row: five frames give 5 columns and 1 row, and getByTilePosition(3, 0)
    // is the fourth.
    result->numCols = static_cast<int32_t>(frames_.size());
    result->numRows = 1;
    for (const Ref<VzFrame>& frame : frames_) {
        // The frames are shared with their earlier collection, not copied. If two have the same
        // name, the later one takes the entry in framesHash, while both stay in the list.
        result->frames.push_back(frame);
        if (frame->name) result->framesHash[*frame->name] = frame;
    }
    return result;
}

// Selects by name, sorts, and leaves the checks to fromFrames, so matches of differing source
// sizes give null, just as no match does. Unnamed frames are skipped, and an empty prefix takes
// every named frame.
Ref<VzTileFrames> VzTileFrames::fromAtlasByPrefix(const Ref<VzAtlasFrames>& atlas, std::string_view prefix) {
    if (!atlas) return nullptr;
    std::vector<Ref<VzFrame>> selection;
    for (const Ref<VzFrame>& frame : atlas->frames)
        if (frame->name && frame->name->starts_with(prefix)) selection.push_back(frame);
    if (selection.empty()) return nullptr;
    const std::string& name = *selection.front()->name;
    // The search starts past the prefix, so a dot inside the prefix is not taken for the start of
    // the ending. For prefix "run_" and first match "run_01.png" the dot is at 6 and the postfix
    // is 10 - 6 = 4 characters. The first match in atlas order sets this length for all; without a
    // dot it is 0.
    const std::size_t dot = name.find('.', prefix.size());
    const std::size_t postfix = dot == std::string::npos ? 0 : name.size() - dot;
    VzFrame::sort(selection, static_cast<int32_t>(prefix.size()), static_cast<int32_t>(postfix));
    return fromFrames(selection);
}

Ref<VzTileFrames> VzTileFrames::fromBitmapAddSpacesAndBorders(const VzGraphicAsset& source,
                                                              const Ref<VzPoint>& tileSize_,
                                                              const Ref<VzPoint>& tileSpacing_,
                                                              const Ref<VzPoint>& tileBorder,
                                                              const Ref<VzRect>& region_) {
    auto& front = detail::bitmapFrontEnd();
    const Ref<VzGraphic> graphic = front.add(source, false);
    if (!graphic || !tileSize_) return nullptr;
    // The key covers size, spacing, border and region, so another request with the same values
    // gets the finished bitmap without building its pixels again.
    const std::string key = front.getKeyWithSpacesAndBorders(graphic->key.value_or("null"), tileSize_,
                                                             tileSpacing_, tileBorder, region_);
    Ref<VzGraphic> spaced = front.get(key);
    if (!spaced) {
        const Ref<platform::BitmapData> pixels = util::VzBitmapDataUtil::addSpacesAndBorders(
            graphic->get_bitmap(), tileSize_, tileSpacing_, tileBorder, region_);
        spaced = front.add(pixels, false, key);
    }
    const int32_t bx = whole(tileBorder, true), by = whole(tileBorder, false);
    // Tiles are cut with their margins: 16x16 with border 1 is cut as 18x18, and addBorder below
    // brings it back to 16x16. The region is null because it went into building the bitmap, which
    // is now cut as a whole.
    const Ref<VzTileFrames> tiles = fromGraphic(
        spaced, VzPoint::get(tileSize_->x + 2 * bx, tileSize_->y + 2 * by), nullptr, tileSpacing_);
    // Without a border the cut tiles are already the result.
    if (!tiles || !tileBorder) return tiles;
    return refCast<VzTileFrames>(tiles->addBorder(tileBorder));
}

Ref<VzTileFrames> VzTileFrames::fromFrameAddSpacesAndBorders(const Ref<VzFrame>& frame,
                                                             const Ref<VzPoint>& tileSize_,
                                                             const Ref<VzPoint>& tileSpacing_,
                                                             const Ref<VzPoint>& tileBorder) {
    if (!frame) return nullptr;
    return fromBitmapAddSpacesAndBorders(frame->paint(), tileSize_, tileSpacing_, tileBorder);
}

// Makes a sibling collection with the same grid and smaller tiles, leaving this one as it is.
// tileSize and extra must not be null.
Ref<VzFramesCollection> VzTileFrames::addBorder(const Ref<VzPoint>& extra) {
    const Ref<VzPoint> resultBorder = VzPoint::get(0, 0);
    resultBorder->add(border ? border->x : 0, border ? border->y : 0);
    resultBorder->add(extra->x, extra->y);
    // The border is taken off on both sides: 18 with an extra of 1 leaves 16.
    const Ref<VzPoint> resultSize = VzPoint::get(tileSize->x - 2 * extra->x, tileSize->y - 2 * extra->y);
    if (Ref<VzTileFrames> found =
            findFrame(Ref<VzGraphic>(parent), resultSize, region, nullptr, tileSpacing, resultBorder)) {
        // On a hit the size and border made above were taken over by nobody, so they go back here;
        // on a miss the new collection keeps them.
        resultSize->put();
        resultBorder->put();
        extra->putWeak();
        return found;
    }
    const Ref<VzTileFrames> result = make<VzTileFrames>(parent, resultBorder);
    if (region) {
        result->region = VzRect::get();
        // Region and spacing are copied because each collection returns its own in destroy. The
        // atlas frame is only referenced and can be shared.
        result->region->copyFrom(region);
    }
    result->atlasFrame = atlasFrame;
    result->tileSize = resultSize;
    result->tileSpacing = VzPoint::get(tileSpacing ? tileSpacing->x : 0, tileSpacing ? tileSpacing->y : 0);
    result->numCols = numCols;
    result->numRows = numRows;
    // One new frame per old one in the same order, so the column and row counts carry over
    // unchanged.
    for (const Ref<VzFrame>& frame : frames) result->pushFrame(frame->setBorderTo(extra));
    extra->putWeak();
    return result;
}

// Spacing and border shape the combined sheet only; each source bitmap is cut without either. A
// missing bitmap leaves a null set, which combineTileFrames skips, unless it is the first: then
// the result is null.
Ref<VzTileFrames> VzTileFrames::combineTileSets(std::span<const Ref<platform::BitmapData>> bitmaps,
                                                const Ref<VzPoint>& tileSize_, const Ref<VzPoint>& spacing,
                                                const Ref<VzPoint>& border_) {
    if (!tileSize_) return nullptr;
    auto& front = detail::bitmapFrontEnd();
    std::vector<Ref<VzTileFrames>> sets;
    sets.reserve(bitmaps.size());
    for (const Ref<platform::BitmapData>& bitmap : bitmaps) {
        const Ref<VzGraphic> graphic = bitmap ? front.add(bitmap, false) : nullptr;
        // Each set owns its tile size and rounds it in place, so each gets a point of its own.
        sets.push_back(graphic ? fromGraphic(graphic, VzPoint::get(tileSize_->x, tileSize_->y)) : nullptr);
    }
    return combineTileFrames(sets, spacing, border_);
}

Ref<VzTileFrames> VzTileFrames::combineTileFrames(std::span<const Ref<VzTileFrames>> tileframes,
                                                  const Ref<VzPoint>& spacing, const Ref<VzPoint>& border_) {
    if (tileframes.empty() || !tileframes.front() || tileframes.front()->frames.empty()) return nullptr;
    // The first frame sets the cell size for the whole sheet. Other sets are laid out in cells of
    // that size whatever their own tile size, so the sets should share one.
    const Ref<VzFrame>& firstFrame = tileframes.front()->frames.front();
    const int32_t tw = num::truncInt(firstFrame->sourceSize->x);
    const int32_t th = num::truncInt(firstFrame->sourceSize->y);
    const int32_t sx = whole(spacing, true), sy = whole(spacing, false);
    const int32_t bx = whole(border_, true), by = whole(border_, false);
    // The 2.0 keeps the cell size, and the area built on it, in floating point, where the products
    // cannot overflow an int.
    const double cw = tw + 2.0 * bx, ch = th + 2.0 * by;
    if (!(cw > 0) || !(ch > 0)) return nullptr;

    double area = 0;
    for (const Ref<VzTileFrames>& set : tileframes)
        if (set) area += cw * ch * set->numCols * set->numRows;
    // A cell wider than the square root of the whole area (one wide tile) would give no column and
    // then divide by zero; one column holds it.
    const int32_t columns = std::max(1, num::truncInt(std::sqrt(area) / cw));
    const int32_t rows = std::max(1, num::ceilInt(area / (cw * ch * columns)));
    // Spacing lies only between cells: 3 columns of 16 with spacing 2 are 52 wide, and 4 rows are
    // 70 high.
    const int32_t width = num::truncInt(cw * columns + (columns - 1) * sx);
    const int32_t height = num::truncInt(ch * rows + (rows - 1) * sy);

    const Ref<VzGraphic> graphic =
        detail::bitmapFrontEnd().add(make<platform::BitmapData>(width, height, true, 0u), false);
    if (!graphic) return nullptr;
    const Ref<platform::BitmapData>& pixels = graphic->get_bitmap();
    const Ref<VzTileFrames> result = make<VzTileFrames>(graphic.get());
    result->region = VzRect::get(0, 0, width, height);
    result->atlasFrame = nullptr;
    result->tileSize = VzPoint::get(tw, th);
    result->tileSpacing = VzPoint::get(sx, sy);
    // The grid can have more cells than tiles, as with 12 cells for 10 tiles, so the last
    // positions may have no frame.
    result->numCols = columns;
    result->numRows = rows;

    // Points at the tile's own corner, inside the border of its cell.
    platform::Point cursor(bx, by);
    for (const Ref<VzTileFrames>& set : tileframes) {
        if (!set) continue;
        for (const Ref<VzFrame>& frame : set->frames) {
            frame->paint(pixels, &cursor, true);
            result->addAtlasFrame(VzRect::get(cursor.x, cursor.y, tw, th), VzPoint::get(tw, th),
                                  VzPoint::get(0, 0));
            // Steps over the rest of the cell, the spacing and the next border. In the 52 wide
            // sheet x runs 0, 18, 36, and then 54 is past the width and wraps to a new row.
            cursor.x += tw + 2 * bx + sx;
            if (cursor.x >= width) {
                cursor.x = bx;
                cursor.y += th + 2 * by + sy;
            }
        }
    }
    // Runs after the last tile is painted, because it works on the finished tile pixels.
    util::VzBitmapDataUtil::copyBorderPixels(pixels, tw, th, sx, sy, bx, by, columns, rows);
    return result;
}

void VzTileFrames::destroy() {
    VzFramesCollection::destroy();
    // Only the reference is dropped, as the atlas frame is not this collection's own. The three
    // objects below are its own and are given back, which is why fromFrame and addBorder copy the
    // region.
    atlasFrame = nullptr;
    region = util::VzDestroyUtil::put(region);
    tileSize = util::VzDestroyUtil::put(tileSize);
    tileSpacing = util::VzDestroyUtil::put(tileSpacing);
}

} // namespace vudizi::graphics::frames
