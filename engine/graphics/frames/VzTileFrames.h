/*
 * Declares grids of tiles that can be addressed by column and row as well as by index. The static
 * factories differ in what they start from: a whole graphic, one frame, a list of frames, names in
 * an atlas or several sheets to merge. Each fills the public grid fields along with the frames,
 * and later lookups and addBorder read those fields, so changing them afterwards changes what the
 * collection matches.
 */
#pragma once

#include "engine/graphics/VzGraphicAsset.h"
#include "engine/graphics/frames/VzFramesCollection.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {
class BitmapData;
}

namespace vudizi::graphics::frames {

class VzAtlasFrames;

// A sheet cut into a grid of equal tiles, stored row by row. Found again per graphic, tile size,
// region, spacing and border, so cutting the same strip twice costs no cutting. The size, spacing
// and region objects handed in become the collection's own and are rounded down in place.
class VzTileFrames : public VzFramesCollection {
public:
    // The frame this grid was cut from, or null when it was not cut from a single frame.
    Ref<VzFrame> atlasFrame;
    // The area the grid covers on the graphic. Null for collections made by fromFrames, which
    // keeps them out of the lookups.
    Ref<math::VzRect> region;
    // Size of one tile without its border; addBorder takes twice the extra border off it.
    Ref<math::VzPoint> tileSize;
    Ref<math::VzPoint> tileSpacing;
    // Rows times columns can exceed the number of frames after combineTileFrames, which rounds the
    // rows up.
    int32_t numRows = 0;
    int32_t numCols = 0;

    void construct(VzGraphic* parent, Ref<math::VzPoint> border = nullptr);

    // The position becomes row * numCols + column; the column is not checked against the row's
    // length.
    [[nodiscard]] Ref<VzFrame> getByTilePosition(int32_t column, int32_t row) const;

    // tileSize is given without the border, which is added around each tile before cutting and
    // taken off the frames afterwards. Null when the source gives no graphic or there is no tile
    // size.
    [[nodiscard]] static Ref<VzTileFrames>
    fromBitmapAddSpacesAndBorders(const VzGraphicAsset& source, const Ref<math::VzPoint>& tileSize,
                                  const Ref<math::VzPoint>& tileSpacing = nullptr,
                                  const Ref<math::VzPoint>& tileBorder = nullptr,
                                  const Ref<math::VzRect>& region = nullptr);
    [[nodiscard]] static Ref<VzTileFrames>
    fromFrameAddSpacesAndBorders(const Ref<VzFrame>& frame, const Ref<math::VzPoint>& tileSize,
                                 const Ref<math::VzPoint>& tileSpacing = nullptr,
                                 const Ref<math::VzPoint>& tileBorder = nullptr);
    // The grid is laid over the frame's source size, starting at the frame's own corner.
    [[nodiscard]] static Ref<VzTileFrames> fromFrame(const Ref<VzFrame>& frame,
                                                     const Ref<math::VzPoint>& tileSize,
                                                     Ref<math::VzPoint> tileSpacing = nullptr);
    // Null for no frames, frames of different graphics or of different source sizes.
    [[nodiscard]] static Ref<VzTileFrames> fromFrames(std::span<const Ref<VzFrame>> frames);
    // The tiles form one row, sorted by name after the prefix. Null when nothing matches or the
    // matches differ in source size.
    [[nodiscard]] static Ref<VzTileFrames> fromAtlasByPrefix(const Ref<VzAtlasFrames>& frames,
                                                             std::string_view prefix);
    // A region with zero width or height is stretched to the graphic's edge, in the object passed
    // in.
    [[nodiscard]] static Ref<VzTileFrames> fromGraphic(const Ref<VzGraphic>& graphic,
                                                       const Ref<math::VzPoint>& tileSize,
                                                       Ref<math::VzRect> region = nullptr,
                                                       Ref<math::VzPoint> tileSpacing = nullptr);
    [[nodiscard]] static Ref<VzTileFrames> fromRectangle(const VzGraphicAsset& source,
                                                         const Ref<math::VzPoint>& tileSize,
                                                         Ref<math::VzRect> region = nullptr,
                                                         Ref<math::VzPoint> tileSpacing = nullptr);
    // Each bitmap is cut with its own copy of the tile size, so the caller's point is not rounded.
    [[nodiscard]] static Ref<VzTileFrames> combineTileSets(std::span<const Ref<platform::BitmapData>> bitmaps,
                                                           const Ref<math::VzPoint>& tileSize,
                                                           const Ref<math::VzPoint>& spacing = nullptr,
                                                           const Ref<math::VzPoint>& border = nullptr);
    // Null when there is no set or the first set holds no frame.
    [[nodiscard]] static Ref<VzTileFrames> combineTileFrames(std::span<const Ref<VzTileFrames>> tileframes,
                                                             const Ref<math::VzPoint>& spacing = nullptr,
                                                             const Ref<math::VzPoint>& border = nullptr);
    [[nodiscard]] static Ref<VzTileFrames>
    findFrame(const Ref<VzGraphic>& graphic, const Ref<math::VzPoint>& tileSize,
              const Ref<math::VzRect>& region = nullptr, const Ref<VzFrame>& atlasFrame = nullptr,
              const Ref<math::VzPoint>& tileSpacing = nullptr, const Ref<math::VzPoint>& border = nullptr);

    // A null region means the whole graphic, and null spacing or border means zero. Once it has
    // compared, it calls putWeak on the arguments.
    [[nodiscard]] bool equals(const Ref<math::VzPoint>& tileSize, Ref<math::VzRect> region = nullptr,
                              const Ref<VzFrame>& atlasFrame = nullptr,
                              Ref<math::VzPoint> tileSpacing = nullptr,
                              Ref<math::VzPoint> border = nullptr) const;
    // Returns another collection with the summed border and smaller tiles; this one keeps its
    // frames and size.
    Ref<VzFramesCollection> addBorder(const Ref<math::VzPoint>& border) override;
    void destroy() override;
};

} // namespace vudizi::graphics::frames
