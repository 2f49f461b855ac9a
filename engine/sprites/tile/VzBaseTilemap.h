/*
 * Keeps a grid of tile values in one vector, row after row, and answers loading, editing,
 * collision and path questions about it. Each load fills _data and the two dimensions and ends in
 * loadMapHelper, which rewrites the values and then calls the graphics hooks, so a concrete map
 * must override those before it can load anything. Collision belongs to a value, not to a
 * position: a lookup goes from the stored number to its entry in _tileObjects. Path finding floods
 * distances out from the start tile, walks back from the end and then thins out the points.
 */
#pragma once

#include "engine/core/VzArrayUtil.h"
#include "engine/core/VzBaseGroup.h"
#include "engine/core/VzColor.h"
#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRandom.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzStringUtil.h"
#include "engine/core/VzTilemapCollider.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "engine/sprites/tile/VzTilemapAutoTiling.h"
#include "engine/sprites/tile/VzTilemapCsv.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vudizi::tile {

// The masks full auto-tiling can produce, in ascending order; a tile's value is its mask's place.
inline constexpr std::array<int32_t, 47> FULL_AUTO_TILE_MASKS = {
    0,   1,   4,   5,   7,   16,  17,  20,  21,  23,  28,  29,  31,  64,  65,  68,
    69,  71,  80,  81,  84,  85,  87,  92,  93,  95,  112, 113, 116, 117, 119, 124,
    125, 127, 193, 197, 199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255};

// The model of a grid of tile values: loading, auto-tiling, remapping, tile access, collision
// properties per value and distance maps. Drawing, the tile sheet and every geometric question
// are hooks of a concrete tile map; here they fail. Tile is the class of the tile-type objects,
// a kind of VzObject with the fields callbackFunction and filter.
template <class Tile> class VzBaseTilemap : public VzTilemapCollider {
public:
    using TileCallback = decltype(std::declval<Tile&>().callbackFunction);
    using TileFilter = decltype(std::declval<Tile&>().filter);

    // Holds, for each mask in the list, the mask minus its place, so that subtracting the entry
    // gives the place back. Mask 7 stands at place 4 and gets 3; mask 255 stands at place 46 and
    // gets 209. Masks not in the list keep 0, which is harmless as long as autoTileFull cannot
    // produce them.
    inline static const std::array<int32_t, 256> offsetAutoTile = [] {
        std::array<int32_t, 256> offsets{};
        for (std::size_t i = 0; i < FULL_AUTO_TILE_MASKS.size(); ++i)
            offsets[static_cast<std::size_t>(FULL_AUTO_TILE_MASKS[i])] =
                FULL_AUTO_TILE_MASKS[i] - static_cast<int32_t>(i);
        return offsets;
    }();

    VzTilemapAutoTiling auto_ = VzTilemapAutoTiling::OFF;
    int32_t widthInTiles = 0;
    int32_t heightInTiles = 0;
    // The number of values at the last load. The auto-tiling uses it as its lower edge, while
    // size() follows the vector itself.
    int32_t totalTiles = 0;
    // The position is the old tile value and the entry is the new one.
    std::optional<std::vector<int32_t>> customTileRemap;
    // Paired by position with _randomChoices: a tile equal to entry j is replaced by a pick from
    // choice list j.
    std::optional<std::vector<int32_t>> _randomIndices;
    std::optional<std::vector<std::vector<int32_t>>> _randomChoices;
    std::function<double()> _randomLambda;
    // Indexed by tile value. Nothing in this class fills it; that is the task of initTileObjects.
    std::vector<Ref<Tile>> _tileObjects;
    int32_t _startingIndex = 0;
    std::vector<int32_t> _data;
    int32_t _drawIndex = 0;
    int32_t _collideIndex = 0;

    // The size starts at zero because it is not known until a load reaches computeDimensions.
    void construct() {
        VzObject::construct(0, 0, 0, 0);
        vudiziType = TILEMAP;
        set_immovable(true);
        set_moves(false);
    }

    // Clears the values but leaves the dimensions as they were; read() then gives 0 for every
    // index.
    void destroy() override {
        _data.clear();
        VzObject::destroy();
    }

    // Loading. Each returns the tile map.

    VzBaseTilemap* loadMapFromCSV(std::string mapData, const graphics::VzGraphicAsset& tileGraphic = nullptr,
                                  int32_t tileWidth = 0, int32_t tileHeight = 0,
                                  std::optional<VzTilemapAutoTiling> autoTile = std::nullopt,
                                  int32_t startingIndex = 0, int32_t drawIndex = 1,
                                  int32_t collideIndex = 1) {
        // The string may be an asset name or the CSV text itself. If no such asset exists, or its
        // text cannot be had, the string is parsed as it stands.
        if (platform::Assets::exists(mapData)) {
            if (std::optional<std::string> text = platform::Assets::getText(mapData))
                mapData = std::move(*text);
        }
        _data.clear();
        // Receives the values and both dimensions to fill in, which loadMapHelper then relies on.
        VzTilemapCsv::read(mapData, _data, widthInTiles, heightInTiles);
        loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
        return this;
    }

    VzBaseTilemap* loadMapFromArray(std::span<const int32_t> mapData, int32_t width, int32_t height,
                                    const graphics::VzGraphicAsset& tileGraphic = nullptr,
                                    int32_t tileWidth = 0, int32_t tileHeight = 0,
                                    std::optional<VzTilemapAutoTiling> autoTile = std::nullopt,
                                    int32_t startingIndex = 0, int32_t drawIndex = 1,
                                    int32_t collideIndex = 1) {
        widthInTiles = width;
        heightInTiles = height;
        // The values are copied, so the rewriting in loadMapHelper does not touch the caller's
        // array.
        _data.assign(mapData.begin(), mapData.end());
        loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
        return this;
    }

    VzBaseTilemap* loadMapFrom2DArray(const std::vector<std::vector<int32_t>>& mapData,
                                      const graphics::VzGraphicAsset& tileGraphic = nullptr,
                                      int32_t tileWidth = 0, int32_t tileHeight = 0,
                                      std::optional<VzTilemapAutoTiling> autoTile = std::nullopt,
                                      int32_t startingIndex = 0, int32_t drawIndex = 1,
                                      int32_t collideIndex = 1) {
        // The first row sets the width for the map. The empty test comes first because front() on
        // an empty vector is undefined.
        widthInTiles = mapData.empty() ? 0 : static_cast<int32_t>(mapData.front().size());
        heightInTiles = static_cast<int32_t>(mapData.size());
        _data = util::VzArrayUtil::flatten2DArray(mapData);
        loadMapHelper(tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
        return this;
    }

    // The bitmap's pixels become the tile values; a scaled-up map is checked against the tile
    // limit before its text is made.
    VzBaseTilemap* loadMapFromGraphic(const graphics::VzGraphicAsset& mapGraphic, bool invert = false,
                                      int32_t scale = 1, std::vector<util::VzColor>* colorMap = nullptr,
                                      const graphics::VzGraphicAsset& tileGraphic = nullptr,
                                      int32_t tileWidth = 0, int32_t tileHeight = 0,
                                      std::optional<VzTilemapAutoTiling> autoTile = std::nullopt,
                                      int32_t startingIndex = 0, int32_t drawIndex = 1,
                                      int32_t collideIndex = 1) {
        const Ref<platform::BitmapData> bitmap = resolveBitmap(mapGraphic);
        if (!bitmap) throw Error("The map graphic gives no bitmap.");
        // The size is worked out in 64 bits so that it cannot wrap before it is checked: 70000 by
        // a scale of 40000 is 2800000000, more than an int32_t holds. A scale below 1 counts as 1.
        const int64_t factor = scale < 1 ? 1 : scale;
        VzTilemapCsv::checkSize(bitmap->width() * factor, bitmap->height() * factor);
        const std::string csv = util::VzStringUtil::bitmapToCSV(*bitmap, invert, scale, colorMap);
        // From here the text takes the ordinary CSV route, so both kinds of load share the same
        // parsing and rewriting.
        return loadMapFromCSV(csv, tileGraphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex,
                              collideIndex);
    }

    // The common end of the load functions. _data, widthInTiles and heightInTiles must be set
    // before the call; the values are rewritten first and the graphics hooks run on the finished
    // numbers.
    void loadMapHelper(const graphics::VzGraphicAsset& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                       std::optional<VzTilemapAutoTiling> autoTile, int32_t startingIndex, int32_t drawIndex,
                       int32_t collideIndex) {
        // A CSV entry of -1 becomes 0 here, so the later steps need to know only one value for an
        // empty tile.
        for (int32_t& value : _data)
            if (value < 0) value = 0;
        totalTiles = static_cast<int32_t>(_data.size());
        auto_ = autoTile.value_or(VzTilemapAutoTiling::OFF);
        _startingIndex = startingIndex <= 0 ? 0 : startingIndex;
        // Auto-tiling writes its results from 1 upwards and leaves 0 for empty tiles, so the three
        // indices are forced to 1 whatever the caller passed.
        if (auto_ != VzTilemapAutoTiling::OFF) {
            _startingIndex = 1;
            drawIndex = 1;
            collideIndex = 1;
        }
        _drawIndex = drawIndex;
        _collideIndex = collideIndex;
        // The order of these three steps matters. Auto-tiling has to see which tiles are plainly
        // empty or filled, the remap translates the numbers it produced, and the random choice
        // matches against the remapped values.
        applyAutoTile();
        applyCustomRemap();
        randomizeIndices();
        cacheGraphics(tileWidth, tileHeight, tileGraphic);
        postGraphicLoad();
    }

    // Value rewriting.

    void applyAutoTile() {
        if (auto_ == VzTilemapAutoTiling::OFF) return;
        // Rewriting in place is sound because a filled tile gets a value of at least 1 and an
        // empty one stays 0. Neighbours are tested only for being above 0, so it makes no
        // difference whether they were already rewritten.
        for (int32_t i = 0; i < totalTiles; ++i) autoTile(i);
    }

    void autoTile(int32_t index) {
        if (index < 0 || index >= size() || _data[at(index)] == 0) return;
        if (auto_ == VzTilemapAutoTiling::FULL) {
            autoTileFull(index);
            return;
        }
        // Throws on a width of zero, which would make the modulo below undefined.
        const int32_t w = widthOrFail();
        const int32_t column = index % w;
        int32_t sum = 0;
        // Adds 1, 2, 4 and 8 for a filled tile above, right, below and left. Beyond the map's edge
        // counts as filled, so a wall running off the map shows no border there. A tile in the
        // middle with only its upper and right neighbours filled gets 3.
        if (index - w < 0 || read(index - w) > 0) sum += 1;
        // The column test must come before the read: at width 10, index 19 ends its row and index
        // 20 already belongs to the next one.
        if (column >= w - 1 || read(index + 1) > 0) sum += 2;
        // Widened to 64 bits so that adding the width cannot overflow near the top of the int32_t
        // range.
        if (int64_t{index} + w >= totalTiles || read(index + w) > 0) sum += 4;
        if (column <= 0 || read(index - 1) > 0) sum += 8;
        // With all four sides filled, this mode looks for an empty diagonal neighbour to mark an
        // inner corner. The tests run in a row without else, so if several corners are empty the
        // last match decides. With none empty the sum stays 15.
        if (auto_ == VzTilemapAutoTiling::ALT && sum == 15) {
            // Diagonals beyond the edge are skipped by these flags and the column tests, which
            // treats them as filled.
            const bool below = int64_t{index} + w < totalTiles, above = index - w >= 0;
            if (column > 0 && below && read(index + w - 1) <= 0) sum = 1;
            if (column > 0 && above && read(index - w - 1) <= 0) sum = 2;
            if (column < w - 1 && above && read(index - w + 1) <= 0) sum = 4;
            if (column < w - 1 && below && read(index + w + 1) <= 0) sum = 8;
        }
        // The added 1 keeps 0 free for empty tiles, so the results run from 1 to 16.
        _data[at(index)] = sum + 1;
    }

    // Builds a mask from all eight neighbours, one bit each, clockwise from the tile above.
    // autoTile has already turned away empty tiles; a direct call on one would give it a value as
    // well.
    void autoTileFull(int32_t index) {
        if (index < 0 || index >= size()) return;
        const int32_t w = widthOrFail();
        const int32_t column = index % w;
        // The edges are worked out first because they serve twice, for the sides and for the
        // corners, and they keep the reads below from wrapping into another row.
        const bool topEdge = index - w < 0, rightEdge = column >= w - 1;
        const bool bottomEdge = int64_t{index} + w >= totalTiles, leftEdge = column <= 0;
        const bool up = topEdge || read(index - w) > 0;
        const bool right = rightEdge || read(index + 1) > 0;
        const bool down = bottomEdge || read(index + w) > 0;
        const bool left = leftEdge || read(index - 1) > 0;
        int32_t mask = 0;
        if (up) mask += 1;
        // A corner bit is set only when both sides next to it are filled. With up and right
        // filled, the mask is 7 if the corner is filled too and 5 if not. This rule cuts the
        // possible masks to the 47 in the table, so dropping it would produce masks that have no
        // place there.
        if (up && right && (topEdge || rightEdge || read(index - w + 1) > 0)) mask += 2;
        if (right) mask += 4;
        if (right && down && (rightEdge || bottomEdge || read(index + w + 1) > 0)) mask += 8;
        if (down) mask += 16;
        if (down && left && (bottomEdge || leftEdge || read(index + w - 1) > 0)) mask += 32;
        if (left) mask += 64;
        if (left && up && (leftEdge || topEdge || read(index - w - 1) > 0)) mask += 128;
        // Turns the mask into its place in the list plus 1. Mask 7 gives 7 - 3 + 1 = 5, and a
        // fully surrounded tile gives 255 - 209 + 1 = 47.
        _data[at(index)] = mask - offsetAutoTile[static_cast<std::size_t>(mask)] + 1;
    }

    void applyCustomRemap() {
        if (!customTileRemap) return;
        const auto length = static_cast<int64_t>(customTileRemap->size());
        // Each tile is looked up once and the result is not mapped again, so the list {0, 2, 1}
        // swaps 1 and 2. Values beyond the end of the list stay as they are.
        for (int32_t& value : _data)
            if (value >= 0 && value < length) value = (*customTileRemap)[static_cast<std::size_t>(value)];
    }

    void randomizeIndices() {
        if (!_randomIndices) return;
        // The default source is stored, so later loads use it too until setCustomTileMappings
        // replaces it.
        if (!_randomLambda) _randomLambda = [] { return VzG::random->float_(); };
        const std::size_t choiceSets = _randomChoices ? _randomChoices->size() : 0;
        for (int32_t& value : _data) {
            // Matches are made against the value before any pick, so a picked value is not
            // replaced in turn. If the same value is listed more than once, the last usable entry
            // wins.
            const int32_t old = value;
            int32_t result = old;
            for (std::size_t j = 0; j < _randomIndices->size(); ++j) {
                // A position without choices has nothing to pick from.
                if ((*_randomIndices)[j] != old || j >= choiceSets || (*_randomChoices)[j].empty()) continue;
                const std::vector<int32_t>& choices = (*_randomChoices)[j];
                const int32_t last = static_cast<int32_t>(choices.size()) - 1;
                // Scales the random number to a position: 0.5 with four choices gives 2. A custom
                // source may return 1.0, which gives 4, one past the end, so the next line clamps
                // it to 3.
                const int32_t pick = num::truncInt(_randomLambda() * static_cast<double>(choices.size()));
                result = choices[static_cast<std::size_t>(pick < 0 ? 0 : pick > last ? last : pick)];
            }
            value = result;
        }
    }

    void setCustomTileMappings(std::optional<std::vector<int32_t>> mappings,
                               std::optional<std::vector<int32_t>> randomIndices = std::nullopt,
                               std::optional<std::vector<std::vector<int32_t>>> randomChoices = std::nullopt,
                               std::function<double()> randomLambda = nullptr) {
        // Takes effect at the next load. Tiles already in the map are not rewritten.
        customTileRemap = std::move(mappings);
        _randomIndices = std::move(randomIndices);
        _randomChoices = std::move(randomChoices);
        _randomLambda = std::move(randomLambda);
        // The choices must not be empty, but the two lists may differ in length; randomizeIndices
        // passes over positions that have no choices. The settings are already stored when this
        // throws.
        if (_randomIndices && (!_randomChoices || _randomChoices->empty()))
            throw Error(
                "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please "
                "read documentation of 'setCustomTileMappings' function.");
    }

    // Tile access.

    [[nodiscard]] int32_t getTile(int32_t x, int32_t y) const { return read(int64_t{y} * widthInTiles + x); }
    [[nodiscard]] int32_t getTileByIndex(int32_t index) const { return read(index); }

    // NONE for a value that has no tile-type object.
    [[nodiscard]] int32_t getTileCollisions(int32_t tileValue) const {
        const Tile* tile = tileObject(tileValue);
        return tile ? tile->allowCollisions : NONE;
    }

    [[nodiscard]] std::optional<std::vector<int32_t>> getTileInstances(int32_t tileValue) const {
        std::vector<int32_t> instances;
        // The loop goes by the map's dimensions, in 64 bits because the product of two int32_t
        // values may not fit in one.
        const int64_t count = int64_t{widthInTiles} * heightInTiles;
        for (int64_t i = 0; i < count; ++i)
            if (read(i) == tileValue) instances.push_back(static_cast<int32_t>(i));
        // No match is reported as an empty optional, not as an empty list, so the caller has to
        // test the result first.
        if (instances.empty()) return std::nullopt;
        return instances;
    }

    bool setTile(int32_t x, int32_t y, int32_t tileValue, bool updateGraphics = true) {
        // Checking the index alone would not do: at width 10, x 10 with y 0 would land on index
        // 10, the first tile of the second row.
        if (x < 0 || y < 0 || x >= widthInTiles || y >= heightInTiles) return false;
        return setTileByIndex(y * widthInTiles + x, tileValue, updateGraphics);
    }

    // Stores the value as given, without auto-tiling, remapping or random choice, and leaves the
    // neighbours alone. The result says whether the index lay inside the map.
    bool setTileByIndex(int32_t index, int32_t tileValue, bool updateGraphics = true) {
        if (index < 0 || index >= size()) return false;
        _data[at(index)] = tileValue;
        // Skipping the hooks lets a caller change many tiles cheaply, but it must then bring the
        // picture up to date itself.
        if (!updateGraphics) return true;
        setDirty(true);
        updateTile(index);
        return true;
    }

    // The settings apply to tile values, so they affect all tiles in the map that hold one of
    // them. They need the tile-type objects, so this belongs after a load.
    void setTileProperties(int32_t tile, int32_t allowCollisions_ = ANY, TileCallback callback = {},
                           TileFilter callbackFilter = {}, int32_t range = 1) {
        if (range <= 0) range = 1;
        // The end is exclusive: tile 3 with range 2 covers values 3 and 4. It is checked before
        // the loop, so a range that is too long throws with nothing changed.
        const int64_t end = int64_t{tile} + range;
        const auto count = static_cast<int64_t>(_tileObjects.size());
        if (end > count)
            throw Error("Index " + std::to_string(end) + " exceeds the maximum tile index of " +
                        std::to_string(count) + ". Please verify the Tile (" + std::to_string(tile) +
                        ") and Range (" + std::to_string(range) + ") parameters.");
        // A negative first tile is cut off at 0 without moving the end: tile -1 with range 3
        // changes values 0 and 1.
        for (int64_t i = tile < 0 ? 0 : tile; i < end; ++i) {
            Tile& object = *_tileObjects[static_cast<std::size_t>(i)];
            object.set_allowCollisions(allowCollisions_);
            object.callbackFunction = callback;
            object.filter = callbackFilter;
        }
    }

    // The live values.
    [[nodiscard]] std::vector<int32_t>& getData() noexcept { return _data; }
    // With simple, a fresh list of 1 for colliding values and 0 elsewhere; else a copy of the values.
    [[nodiscard]] std::vector<int32_t> getData(bool simple) const {
        if (!simple) return _data;
        std::vector<int32_t> result;
        result.reserve(_data.size());
        for (const int32_t value : _data) result.push_back(getTileCollisions(value) > 0 ? 1 : 0);
        return result;
    }

    Ref<math::VzRect> getBounds(Ref<math::VzRect> bounds = nullptr) const {
        // A rectangle passed in is overwritten and returned; a new one is fetched only when there
        // is none.
        if (!bounds) bounds = math::VzRect::get();
        bounds->set(x, y, get_width(), get_height());
        return bounds;
    }

    // Path distances.

    // Steps from the start to every tile the flood reached, -2 for walls and -1 for tiles never
    // reached; null when the end was not met (or the start lies outside the map).
    [[nodiscard]] std::optional<std::vector<int32_t>> computePathDistance(int32_t startIndex,
                                                                          int32_t endIndex,
                                                                          int32_t diagonalPolicy,
                                                                          bool stopOnEnd = true) const {
        const int32_t w = widthInTiles;
        const int64_t count = int64_t{w} * heightInTiles;
        if (w == 0) throw Error("Mod by 0 Error.");
        // The size is checked before the distance list is allocated.
        VzTilemapCsv::checkSize(w, heightInTiles < 0 ? 0 : heightInTiles);
        if (startIndex < 0 || startIndex >= count) return std::nullopt;
        const int32_t h = heightInTiles;
        std::vector<int32_t> distances(static_cast<std::size_t>(count));
        // The two marks must stay distinct and negative: -1 is open ground not yet reached, -2 is
        // never entered, and real distances start at 0.
        for (int64_t i = 0; i < count; ++i)
            distances[static_cast<std::size_t>(i)] = getTileCollisions(read(i)) != 0 ? -2 : -1;
        // Written after the marking, so the start counts as reached even if its own tile is a
        // wall.
        distances[static_cast<std::size_t>(startIndex)] = 0;

        const auto entry = [&](int32_t k) -> int32_t& { return distances[static_cast<std::size_t>(k)]; };
        bool foundEnd = false;
        // A breadth-first flood. ring holds the tiles at distance d - 1, and next collects those
        // at distance d. A tile joins only while it is still marked -1, so it is queued once and
        // its first distance is its shortest.
        std::vector<int32_t> ring{startIndex}, next;
        for (int32_t d = 1; !ring.empty(); ++d) {
            next.clear();
            for (std::size_t r = 0; r < ring.size(); ++r) {
                const int32_t k = ring[r];
                // The end is noticed when its own ring is worked through, so its distance is
                // already written. An early return leaves tiles further out at -1; without
                // stopOnEnd the flood covers all it can reach. An end index outside the map
                // matches no tile, and the result is null.
                if (k == endIndex) {
                    foundEnd = true;
                    if (stopOnEnd) return distances;
                }
                const int32_t column = k % w, row = k / w;
                const bool left = column > 0, right = column<w - 1, up = row> 0, down = row < h - 1;
                const auto reach = [&](int32_t neighbour) {
                    if (entry(neighbour) == -1) {
                        entry(neighbour) = d;
                        next.push_back(neighbour);
                    }
                };
                const auto reachDiagonal = [&](int32_t neighbour, int32_t side1, int32_t side2) {
                    // Policy 2 refuses a diagonal step if either tile beside it is a wall, which
                    // prevents cutting corners. A reached or open side is -1 or more, so only the
                    // wall mark -2 passes the test.
                    if (diagonalPolicy == 2 && (entry(side1) < -1 || entry(side2) < -1)) return;
                    reach(neighbour);
                };
                if (up) reach(k - w);
                if (right) reach(k + 1);
                if (down) reach(k + w);
                if (left) reach(k - 1);
                // Policy 0 allows straight steps alone. With the others a diagonal step costs 1,
                // the same as a straight one.
                if (diagonalPolicy == 0) continue;
                if (up && right) reachDiagonal(k - w + 1, k - w, k + 1);
                if (right && down) reachDiagonal(k + w + 1, k + 1, k + w);
                if (down && left) reachDiagonal(k + w - 1, k + w, k - 1);
                if (left && up) reachDiagonal(k - w - 1, k - 1, k - w);
            }
            std::swap(ring, next);
        }
        if (!foundEnd) return std::nullopt;
        return distances;
    }

    // Replaces the points that lie on the line between their neighbours by null; the first and
    // the last always stay.
    static void simplifyPath(std::vector<Ref<math::VzPoint>>& points) {
        if (points.size() < 3) return;
        // A plain pointer is enough here, since the point it refers to is a kept one and stays
        // owned by the list.
        const math::VzPoint* last = points[0].get();
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            const math::VzPoint* node = points[i].get();
            const math::VzPoint* next = points[i + 1].get();
            // The list may already contain gaps from an earlier pass, and these are stepped over.
            if (!last || !node || !next) continue;
            // The slopes on both sides of the middle point are compared. For (0, 0), (8, 8) and
            // (16, 16) both are 1, so the middle one goes. last stays where it is after a removal,
            // so a long straight run shrinks to its two ends.
            if (last->x == next->x || last->y == next->y ||
                (node->x - last->x) / (node->y - last->y) == (node->x - next->x) / (node->y - next->y))
                points[i] = nullptr;
            else
                last = node;
        }
    }

    // Drops every point that a straight ray from the last kept point reaches unblocked.
    void raySimplifyPath(std::vector<Ref<math::VzPoint>>& points) {
        if (points.empty()) return;
        Ref<math::VzPoint> source = points[0];
        // The position of the latest point still in the list after the source; empty until one has
        // been passed.
        std::optional<std::size_t> lastIndex;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Ref<math::VzPoint> node = points[i];
            if (!node) continue;
            // Take A, B, C and D, where A sees B and C but not D. At C, B becomes needless and is
            // dropped. At D the ray is blocked, so C is kept and becomes the new source. The first
            // and last points are not removed.
            if (ray(source, node, _point)) {
                if (lastIndex) points[*lastIndex] = nullptr;
            } else if (lastIndex) {
                source = points[*lastIndex];
            }
            lastIndex = i;
        }
    }

    // Fills points from the start tile down the distances to the tile of distance 0.
    void walkPath(const std::vector<int32_t>& distances, int32_t startIndex,
                  std::vector<Ref<math::VzPoint>>& points) {
        points.push_back(getTileCoordsByIndex(startIndex, true));
        const int32_t w = widthInTiles;
        int32_t current = startIndex;
        // An index off the top or bottom of the map reads as -1. That matches no step, since the
        // steps looked for are 0 or more, and so walls and unreached tiles are ruled out as well.
        const auto distance = [&](int64_t k) {
            return k >= 0 && k < static_cast<int64_t>(distances.size())
                       ? distances[static_cast<std::size_t>(k)]
                       : -1;
        };
        while (w > 0 && distance(current) > 0) {
            const int32_t step = distance(current) - 1;
            const int32_t column = current % w;
            // Straight neighbours come before diagonal ones, so a straight step is preferred where
            // both lead one step closer.
            const int32_t candidates[] = {current - w,     current + 1,     current + w,     current - 1,
                                          current - w + 1, current + w + 1, current + w - 1, current - w - 1};
            // Only the columns need guarding, to stop a step from wrapping into the next row;
            // distance() rejects rows outside the map.
            const bool allowed[] = {true, column<w - 1, true, column> 0,
                                    column<w - 1, column<w - 1, column> 0, column> 0};
            int32_t found = -1;
            for (std::size_t c = 0; c < 8 && found < 0; ++c)
                if (allowed[c] && distance(candidates[c]) == step) found = candidates[c];
            // If no neighbour is one step closer, the walk ends and the points gathered so far
            // remain.
            if (found < 0) break;
            current = found;
            points.push_back(getTileCoordsByIndex(current, true));
        }
    }

    // The tile centres from the start to the end, the end points themselves in place of the
    // first and last centres; null when either end is a wall or no path joins them.
    std::optional<std::vector<Ref<math::VzPoint>>> findPath(const Ref<math::VzPoint>& start,
                                                            const Ref<math::VzPoint>& end,
                                                            bool simplify = true, bool raySimplify = false,
                                                            int32_t diagonalPolicy = 0) {
        // The index hook must answer with a negative number for a point outside the map, which
        // ends the search here.
        const int32_t startIndex = getTileIndexByCoords(start);
        const int32_t endIndex = getTileIndexByCoords(end);
        if (startIndex < 0 || endIndex < 0 || getTileCollisions(read(startIndex)) > 0 ||
            getTileCollisions(read(endIndex)) > 0)
            return std::nullopt;
        const std::optional<std::vector<int32_t>> distances =
            computePathDistance(startIndex, endIndex, diagonalPolicy);
        if (!distances) return std::nullopt;
        std::vector<Ref<math::VzPoint>> points;
        // The distances count from the start, so the walk runs from the end back to it, and the
        // list has to be reversed.
        walkPath(*distances, endIndex, points);
        std::reverse(points.begin(), points.end());
        // New points are fetched, so the path does not share the caller's objects. If both ends
        // lie in the same tile, the list has one element and it takes the end's coordinates.
        points.front() = math::VzPoint::get(start->x, start->y);
        points.back() = math::VzPoint::get(end->x, end->y);
        // Both passes mark dropped points with null and keep the positions steady. The gaps are
        // closed once, after the second pass.
        if (simplify) simplifyPath(points);
        if (raySimplify) raySimplifyPath(points);
        std::erase(points, nullptr);
        return points;
    }

    // Overlap entry points.

    [[nodiscard]] bool overlaps(VzBasic* objectOrGroup, bool inScreenSpace = false,
                                VzCamera* camera = nullptr) override {
        // A group is tried first and its members are tested one at a time through overlapsMember.
        // singleObject would give null for a group, because its type is neither OBJECT nor
        // TILEMAP.
        if (const group::VzBaseGroup* g = group::VzBaseGroup::resolveGroup(objectOrGroup))
            return group::VzBaseGroup::overlaps(&VzBaseTilemap::overlapsMember, this, g, 0, 0, inScreenSpace,
                                                camera);
        if (VzObject* object = singleObject(objectOrGroup)) return overlapsWithCallback(object);
        return false;
    }

    // The two unnamed numbers are ignored; they let this take the arguments the group walk passes.
    // A member that is itself a group goes back through overlaps(), so nested groups are covered.
    bool tilemapOverlapsCallback(VzBasic* objectOrGroup, double = 0, double = 0, bool inScreenSpace = false,
                                 VzCamera* camera = nullptr) {
        if (VzObject* object = singleObject(objectOrGroup)) return overlapsWithCallback(object);
        return overlaps(objectOrGroup, inScreenSpace, camera);
    }

    [[nodiscard]] bool overlapsAt(double atX, double atY, VzBasic* objectOrGroup, bool inScreenSpace = false,
                                  VzCamera* camera = nullptr) override {
        if (const group::VzBaseGroup* g = group::VzBaseGroup::resolveGroup(objectOrGroup))
            return group::VzBaseGroup::overlaps(&VzBaseTilemap::overlapsMemberAt, this, g, atX, atY,
                                                inScreenSpace, camera);
        if (VzObject* object = singleObject(objectOrGroup)) {
            // _point is scratch space shared with raySimplifyPath, so its contents do not last
            // beyond this call. Here it carries the position at which the map is to be imagined.
            _point->set(atX, atY);
            return overlapsWithCallback(object, nullptr, false, _point);
        }
        return false;
    }

    // The counterpart of tilemapOverlapsCallback for a given position; here the two numbers are
    // used, and nested groups go back through overlapsAt().
    bool tilemapOverlapsAtCallback(VzBasic* objectOrGroup, double atX, double atY, bool inScreenSpace,
                                   VzCamera* camera) {
        if (VzObject* object = singleObject(objectOrGroup)) {
            _point->set(atX, atY);
            return overlapsWithCallback(object, nullptr, false, _point);
        }
        return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
    }

    [[nodiscard]] bool overlapsPoint(const Ref<math::VzPoint>& worldPoint, bool inScreenSpace = false,
                                     VzCamera* camera = nullptr) override {
        if (inScreenSpace) {
            if (!camera) camera = VzG::camera.get();
            // This changes the caller's point itself, not a copy. With no camera, or one without a
            // scroll, the coordinates are used as they are.
            if (camera && camera->scroll) worldPoint->subtract(camera->scroll->x, camera->scroll->y);
        }
        // Read before the weak point goes back to its pool.
        const bool result = tileAtPointAllowsCollisions(worldPoint);
        worldPoint->putWeak();
        return result;
    }

    [[nodiscard]] bool tileAtPointAllowsCollisions(const Ref<math::VzPoint>& point) {
        const int32_t index = getTileIndexByCoords(point);
        // The index comes from a hook, so it is held against the live data before use; a point
        // outside the map does not collide.
        if (index < 0 || index >= size()) return false;
        return getTileCollisions(_data[at(index)]) > 0;
    }

    // Hooks of a concrete tile map; overlapsWithCallback is VzTilemapCollider's.

    virtual void updateTile(int32_t) { throw Error("updateTile must be implemented"); }
    // The hooks throw instead of being pure virtual, so a missing override shows up when it is
    // called and not when the code is compiled. A load needs this one and the three that
    // postGraphicLoad calls.
    virtual void cacheGraphics(int32_t, int32_t, const graphics::VzGraphicAsset&) {
        throw Error("cacheGraphics must be implemented");
    }
    virtual void initTileObjects() { throw Error("initTileObjects must be implemented"); }
    virtual void updateMap() { throw Error("updateMap must be implemented"); }
    virtual void computeDimensions() { throw Error("computeDimensions must be implemented"); }
    // Must return a negative index for a point outside the map; findPath and
    // tileAtPointAllowsCollisions depend on it.
    [[nodiscard]] virtual int32_t getTileIndexByCoords(const Ref<math::VzPoint>&) {
        throw Error("getTileIndexByCoords must be implemented");
    }
    [[nodiscard]] virtual Ref<math::VzPoint> getTileCoordsByIndex(int32_t, bool = true) {
        throw Error("getTileCoordsByIndex must be implemented");
    }
    // Must return true when the way between the two points is clear. raySimplifyPath passes its
    // scratch point as the third argument.
    virtual bool ray(const Ref<math::VzPoint>&, const Ref<math::VzPoint>&,
                     const Ref<math::VzPoint>& = nullptr, double = 1) {
        throw Error("ray must be implemented");
    }
    virtual void setDirty(bool = true) { throw Error("setDirty must be implemented"); }

    // After the graphics are cached: the tile-type objects, then the map's size and its picture.
    virtual void postGraphicLoad() {
        initTileObjects();
        computeDimensions();
        updateMap();
    }

protected:
    [[nodiscard]] int32_t size() const noexcept { return static_cast<int32_t>(_data.size()); }
    [[nodiscard]] static std::size_t at(int32_t index) noexcept { return static_cast<std::size_t>(index); }

    // Values outside the data read 0.
    [[nodiscard]] int32_t read(int64_t index) const {
        return index >= 0 && index < static_cast<int64_t>(_data.size())
                   ? _data[static_cast<std::size_t>(index)]
                   : 0;
    }

    [[nodiscard]] const Tile* tileObject(int32_t value) const {
        // Both ends are checked because a tile may hold a value for which the sheet has no object;
        // callers must expect null.
        if (value < 0 || static_cast<std::size_t>(value) >= _tileObjects.size()) return nullptr;
        return _tileObjects[static_cast<std::size_t>(value)].get();
    }

    [[nodiscard]] int32_t widthOrFail() const {
        // Integer modulo by zero is undefined in C++, so the auto-tiling functions take the width
        // from here and get an exception instead.
        if (widthInTiles == 0) throw Error("Mod by 0 Error.");
        return widthInTiles;
    }

private:
    static VzObject* singleObject(VzBasic* basic) {
        // Null means "not a single object" and sends the callers on to their group handling, or to
        // false.
        if (!basic || (basic->vudiziType != OBJECT && basic->vudiziType != TILEMAP)) return nullptr;
        return dynamic_cast<VzObject*>(basic);
    }

    // Static, so that it can be handed over as a plain function pointer. The cast back is valid
    // because overlaps() passes this as self.
    static bool overlapsMember(VzBasic* self, VzBasic* member, double atX, double atY, bool inScreenSpace,
                               VzCamera* camera) {
        return static_cast<VzBaseTilemap*>(self)->tilemapOverlapsCallback(member, atX, atY, inScreenSpace,
                                                                          camera);
    }

    static bool overlapsMemberAt(VzBasic* self, VzBasic* member, double atX, double atY, bool inScreenSpace,
                                 VzCamera* camera) {
        return static_cast<VzBaseTilemap*>(self)->tilemapOverlapsAtCallback(member, atX, atY, inScreenSpace,
                                                                            camera);
    }

    static Ref<platform::BitmapData> resolveBitmap(const graphics::VzGraphicAsset& source) {
        // Picks the way to a bitmap by the type the asset holds. Null, from a missing source or a
        // type not listed here, is turned into an error by loadMapFromGraphic.
        return std::visit(
            [](const auto& value) -> Ref<platform::BitmapData> {
                using T = std::decay_t<decltype(value)>;
                // The branch is chosen at compile time, since the branches use members that the
                // other types do not have.
                if constexpr (std::is_same_v<T, Ref<platform::BitmapData>>)
                    return value;
                else if constexpr (std::is_same_v<T, const graphics::VzBitmapClass*>)
                    return value && value->create ? value->create(0, 0) : nullptr;
                else if constexpr (std::is_same_v<T, Ref<graphics::VzGraphic>>)
                    return value ? value->get_bitmap() : nullptr;
                else if constexpr (std::is_same_v<T, std::string>)
                    return platform::Assets::getBitmapData(value, false);
                else
                    return nullptr;
            },
            source.value);
    }
};

} // namespace vudizi::tile
