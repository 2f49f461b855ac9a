/*
 * Tests VzBaseTilemap through TestMap, a subclass that supplies the hooks the base leaves open and
 * records what it is asked. Loading fills the tile data from CSV, arrays or a bitmap, applies
 * auto-tiling or custom mappings, and has the hooks build tile objects and dimensions; later tests
 * read that state back, change tiles or search paths over it. In the collision tests, VzObject's
 * separation and touching routines hand the map its partner through overlapsWithCallback, which
 * calls back for each wall tile hit. The fixture itself loads nothing, so a test that needs tiles
 * loads a map first.
 */
#include "engine/sprites/tile/VzBaseTilemap.h"

#include "engine/core/VzTypedGroup.h"
#include "engine/sprites/tile/VzTilemapCsv.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using vudizi::Error;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzBasic;
using vudizi::VzG;
using vudizi::VzObject;
using vudizi::math::VzPoint;
using vudizi::tile::VzBaseTilemap;
using vudizi::tile::VzTilemapAutoTiling;
using vudizi::tile::VzTilemapCsv;
using vztest::errorOf;
using Rows = std::vector<std::vector<int32_t>>;

struct TestTile : VzObject {
    std::function<void(VzObject*, VzObject*)> callbackFunction;
    const vudizi::ClassInfo* filter = nullptr;
};

// Every hook answers, with 8 x 8 tiles; values at or above the collide index are walls.
class TestMap : public VzBaseTilemap<TestTile> {
public:
    int32_t tileTypes = 16;
    bool dirty = false;
    std::vector<int32_t> updated;
    // Objects handed to overlapsWithCallback, in call order. The pointers are borrowed and are
    // compared, not followed.
    std::vector<VzObject*> asked;
    // The position given with the last such call, or null when the map was to be tested where it
    // stands.
    Ref<VzPoint> askedAt;

    void cacheGraphics(int32_t, int32_t, const vudizi::graphics::VzGraphicAsset&) override {}
    void initTileObjects() override {
        // Emptied first, because each load runs this again and positions must keep matching tile
        // values.
        _tileObjects.clear();
        for (int32_t i = 0; i < tileTypes; ++i) {
            auto tile = make<TestTile>();
            tile->allowCollisions = i >= _collideIndex ? ANY : NONE;
            _tileObjects.push_back(tile);
        }
    }
    void computeDimensions() override { setSize(widthInTiles * 8.0, heightInTiles * 8.0); }
    void updateMap() override {}
    void setDirty(bool value) override { dirty = value; }
    void updateTile(int32_t index) override { updated.push_back(index); }
    int32_t getTileIndexByCoords(const Ref<VzPoint>& p) override {
        // Rounded down, not towards zero: x = -1 gives column -1 and is rejected, where truncation
        // would give column 0.
        const int32_t column = vudizi::num::floorInt(p->x / 8), row = vudizi::num::floorInt(p->y / 8);
        if (column < 0 || row < 0 || column >= widthInTiles || row >= heightInTiles) return -1;
        return row * widthInTiles + column;
    }
    Ref<VzPoint> getTileCoordsByIndex(int32_t index, bool midpoint) override {
        const double half = midpoint ? 4 : 0;
        return VzPoint::get((index % widthInTiles) * 8 + half, (index / widthInTiles) * 8 + half);
    }
    // Reports a clear line for any points, walls or not; FindPathJoinsTheEnds relies on this.
    bool ray(const Ref<VzPoint>&, const Ref<VzPoint>&, const Ref<VzPoint>&, double) override { return true; }
    // Without a callback: whether the object stands right of x = 100. With one: the callback for
    // every wall tile under the object's box, the tile placed (and standing still) where it lies.
    bool overlapsWithCallback(VzObject* object, OverlapCallback callback, bool flip,
                              const Ref<VzPoint>& at) override {
        asked.push_back(object);
        askedAt = at ? VzPoint::get(at->x, at->y) : nullptr;
        flips.push_back(flip);
        if (!callback) return object->x > 100;
        const double originX = at ? at->x : x, originY = at ? at->y : y;
        bool result = false;
        for (int32_t i = 0; i < totalTiles; ++i) {
            // One tile object serves all cells of the same value, so it is moved to the cell
            // before the test and keeps that place only until the next such cell. The cell's value
            // is the index, so it must be below tileTypes.
            TestTile& tile = *_tileObjects[static_cast<std::size_t>(_data[static_cast<std::size_t>(i)])];
            if (tile.allowCollisions == NONE) continue;
            tile.setPosition(originX + (i % widthInTiles) * 8.0, originY + (i / widthInTiles) * 8.0);
            tile.setSize(8, 8);
            // With last equal to the position, a separation routine sees a tile that did not move;
            // being immovable, it leaves the whole correction to the other object.
            tile.last->set(tile.x, tile.y);
            tile.set_immovable(true);
            if (!tile.overlaps(object)) continue;
            // The callback stands left of the || so that it runs for each overlapping tile, even
            // after an earlier one returned true. With flip, the object goes first and the tile
            // second.
            result = (flip ? callback(object, &tile) : callback(&tile, object)) || result;
        }
        return result;
    }
    std::vector<bool> flips;
};

class TilemapTest : public ::testing::Test {
protected:
    void SetUp() override { VzG::staticInit(); }
    Ref<TestMap> map = make<TestMap>();
};

TEST_F(TilemapTest, ConstructionMarksATileMap) {
    EXPECT_EQ(map->vudiziType, VzBasic::TILEMAP);
    EXPECT_TRUE(map->immovable);
    EXPECT_FALSE(map->moves);
}

TEST_F(TilemapTest, CsvTextsThatGiveTheSameMap) {
    // Trailing commas, CRLF, a final lone CR, blank lines, and spaces or tabs around numbers must
    // not add cells or rows.
    const char* texts[] = {"0,1,0\n1,1,1\n", "0,1,0,\r\n  1,1,1", "0,1,0\n\n1,1,1\n", "0, 1,0 \t\n\t1,1,1\r"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        map->loadMapFromCSV(text);
        EXPECT_EQ(map->widthInTiles, 3);
        EXPECT_EQ(map->heightInTiles, 2);
        EXPECT_EQ(map->totalTiles, 6);
        EXPECT_EQ(map->getData(), (std::vector<int32_t>{0, 1, 0, 1, 1, 1}));
    }
    // Pieces beyond the first row's width are ignored.
    map->loadMapFromCSV("1,2,3\n4,5,6,99\n");
    EXPECT_EQ(map->getData(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(TilemapTest, CsvErrorsNameTheRowColumnAndPiece) {
    struct Case {
        const char* text;
        const char* message;
        // Cells stored by the time the bad piece is met; they remain after the error. In the first
        // case row 0 gives 3 and the 1 before x gives a fourth.
        std::size_t readBefore;
    };
    // A missing piece is reported as "null" and an empty one as an empty string, so the two can be
    // told apart.
    const Case cases[] = {
        {"0,1,0\n1,x,1\n", "String in row 1, column 1 is not a valid integer: \"x\"", 4},
        {"0,1,0\n1,1\n", "String in row 1, column 2 is not a valid integer: \"null\"", 5},
        {"0,,0\n", "String in row 0, column 1 is not a valid integer: \"\"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(errorOf([&] { map->loadMapFromCSV(c.text); }), c.message);
        EXPECT_EQ(map->getData().size(), c.readBefore);
    }
    // Hexadecimal and leading signs are integers; trailing junk ends the number.
    map->loadMapFromCSV("0x10,+2,3abc\n");
    EXPECT_EQ(map->getData(), (std::vector<int32_t>{16, 2, 3}));
}

TEST_F(TilemapTest, OversizedMapsAreRefusedBeforeAllocation) {
    // 4096 * 4096 = 16,777,216 cells still pass. The bitmap below has only 10,000 pixels; the
    // factor of 1000 is what takes it over the limit.
    EXPECT_NO_THROW(VzTilemapCsv::checkSize(4096, 4096));
    EXPECT_THROW(VzTilemapCsv::checkSize(4097, 4096), Error);
    EXPECT_THROW(VzTilemapCsv::checkSize(-1, 2), Error);
    const auto bitmap = make<platform::BitmapData>(100, 100, true, 0xFF000000u);
    EXPECT_THROW(map->loadMapFromGraphic(bitmap, false, 1000), Error);
}

TEST_F(TilemapTest, LoadingSetsTheFieldsAndClampsNegatives) {
    // The last three arguments are the starting, draw and collide indices. Without auto-tiling
    // they are kept as given, and the tile value -3 becomes 0.
    map->loadMapFromArray(std::vector<int32_t>{-3, 2, 0, 5}, 2, 2, nullptr, 8, 8, std::nullopt, 3, 2, 4);
    EXPECT_EQ(map->getData(), (std::vector<int32_t>{0, 2, 0, 5}));
    EXPECT_EQ(map->_startingIndex, 3);
    EXPECT_EQ(map->_drawIndex, 2);
    EXPECT_EQ(map->_collideIndex, 4);
    EXPECT_EQ(map->auto_, VzTilemapAutoTiling::OFF);
    EXPECT_DOUBLE_EQ(map->width, 16);
    // Auto-tiling assigns its own numbers from 1 up, so the 5, 3 and 4 given here are overridden
    // and all three indices become 1.
    map->loadMapFrom2DArray(Rows{{1, 1, 1}, {0, 0, 0}}, nullptr, 8, 8, VzTilemapAutoTiling::AUTO, 5, 3, 4);
    EXPECT_EQ(map->widthInTiles, 3);
    EXPECT_EQ(map->heightInTiles, 2);
    EXPECT_EQ(map->_startingIndex, 1);
    EXPECT_EQ(map->_drawIndex, 1);
    EXPECT_EQ(map->_collideIndex, 1);
}

TEST_F(TilemapTest, LoadsFromABitmap) {
    const auto bitmap = make<platform::BitmapData>(3, 2, true, 0xFFFFFFFFu);
    // One black pixel among white ones: black loads as 1 and white as 0, row by row, so (1, 0) is
    // index 1.
    bitmap->setPixel32(1, 0, 0xFF000000u);
    map->loadMapFromGraphic(bitmap);
    EXPECT_EQ(map->widthInTiles, 3);
    EXPECT_EQ(map->getData(), (std::vector<int32_t>{0, 1, 0, 0, 0, 0}));
}

std::vector<int32_t> autoTiled(TestMap& map, const Rows& rows, VzTilemapAutoTiling mode) {
    map.loadMapFrom2DArray(rows, nullptr, 8, 8, mode);
    return map.getData();
}

TEST_F(TilemapTest, AutoTilingModes) {
    struct Case {
        VzTilemapAutoTiling mode;
        Rows rows;
        std::size_t index;
        int32_t value;
    };
    const Rows isolated{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    const Rows solid{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    const Rows openBelowLeft{{1, 1, 1}, {1, 1, 1}, {0, 1, 1}};
    const Rows onlyRight{{0, 0, 0}, {0, 1, 1}, {0, 0, 0}};
    // AUTO gives a filled cell 1 plus a bit for each filled side: 1 + 2 = 3 with only the right
    // neighbour, 1 + 15 = 16 with all four. A single-cell map also gives 16, so cells beyond the
    // edge count as filled. ALT looks at corners too: the open lower left cell turns 16 into 2.
    // FULL gives 1 for an isolated cell and 47 for a surrounded one. Empty cells stay 0.
    const Case cases[] = {
        {VzTilemapAutoTiling::AUTO, isolated, 4, 1},     {VzTilemapAutoTiling::AUTO, Rows{{1}}, 0, 16},
        {VzTilemapAutoTiling::AUTO, isolated, 0, 0},     {VzTilemapAutoTiling::AUTO, onlyRight, 4, 3},
        {VzTilemapAutoTiling::AUTO, solid, 4, 16},       {VzTilemapAutoTiling::ALT, solid, 4, 16},
        {VzTilemapAutoTiling::ALT, openBelowLeft, 4, 2}, {VzTilemapAutoTiling::FULL, solid, 4, 47},
        {VzTilemapAutoTiling::FULL, isolated, 4, 1},     {VzTilemapAutoTiling::FULL, onlyRight, 4, 3},
        {VzTilemapAutoTiling::FULL, onlyRight, 0, 0},    {VzTilemapAutoTiling::FULL, Rows{{1}}, 0, 47},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(autoTiled(*map, c.rows, c.mode)[c.index], c.value);
    }
}

TEST_F(TilemapTest, FullAutoTileOffsetsNumberTheMasks) {
    using Map = VzBaseTilemap<TestTile>;
    // A FULL tile number is mask - offset + 1. Mask 4 must give 3, so its offset is 2; mask 255
    // must give 47, so its offset is 209.
    EXPECT_EQ(0 - Map::offsetAutoTile[0] + 1, 1);
    EXPECT_EQ(4 - Map::offsetAutoTile[4] + 1, 3);
    EXPECT_EQ(255 - Map::offsetAutoTile[255] + 1, 47);
    EXPECT_EQ(Map::offsetAutoTile[2], 0);
}

TEST_F(TilemapTest, AutoTilingWithoutWidthFails) {
    // Auto-tiling takes an index modulo the width. With a width of 0 that has to surface as this
    // error, since an integer remainder by zero is undefined in C++.
    EXPECT_EQ(errorOf([&] {
                  map->loadMapFromArray(std::vector<int32_t>{1}, 0, 1, nullptr, 0, 0,
                                        VzTilemapAutoTiling::AUTO);
              }),
              "Mod by 0 Error.");
    EXPECT_EQ(errorOf([&] {
                  map->loadMapFromArray(std::vector<int32_t>{1}, 0, 1, nullptr, 0, 0,
                                        VzTilemapAutoTiling::FULL);
              }),
              "Mod by 0 Error.");
}

TEST_F(TilemapTest, CustomRemapAndRandomSubstitution) {
    // The list is indexed by tile value: 1 becomes 5, 2 becomes 6, and 3 lies past its end and
    // stays.
    map->setCustomTileMappings(std::vector<int32_t>{0, 5, 6});
    map->loadMapFromArray(std::vector<int32_t>{0, 1, 2, 3}, 4, 1);
    EXPECT_EQ(map->getData(), (std::vector<int32_t>{0, 5, 6, 3}));

    // Captured by reference below, so the value can still be changed once the mapping is
    // installed.
    double next = 0.0;
    map->setCustomTileMappings(std::nullopt, std::vector<int32_t>{1, 2}, Rows{{7, 8, 9}, {4}},
                               [&] { return next; });
    next = 0.99;
    // 0.99 picks the last choice: 0.99 * 3 cut to 2 gives 9 for tile 1, and tile 2 has just the 4.
    // Tile 3 is not listed and stays. The earlier mapping no longer applies, or 1 would have gone
    // through 5.
    map->loadMapFromArray(std::vector<int32_t>{1, 2, 3, 1}, 4, 1);
    EXPECT_EQ(map->getData(), (std::vector<int32_t>{9, 4, 3, 9}));

    EXPECT_EQ(errorOf([&] { map->setCustomTileMappings(std::nullopt, std::vector<int32_t>{1}, Rows{}); }),
              "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
              "documentation of 'setCustomTileMappings' function.");
    EXPECT_TRUE(map->_randomIndices);
    // The facade's generator stands in for a missing random function.
    map->setCustomTileMappings(std::nullopt, std::vector<int32_t>{1}, Rows{{3, 4}});
    map->loadMapFromArray(std::vector<int32_t>{1, 1, 1}, 3, 1);
    for (const int32_t value : map->getData()) EXPECT_TRUE(value == 3 || value == 4);
}

TEST_F(TilemapTest, TileAccess) {
    map->loadMapFrom2DArray(Rows{{1, 2, 3}, {4, 5, 2}});
    EXPECT_EQ(map->getTile(1, 1), 5);
    // Reads check the flat index alone, so column 3 of row 0 is the first cell of row 1. Indices 6
    // and -1 are outside and give 0. setTile below does check the column and refuses it.
    EXPECT_EQ(map->getTile(3, 0), 4);
    EXPECT_EQ(map->getTile(0, 2), 0);
    EXPECT_EQ(map->getTileByIndex(-1), 0);
    EXPECT_EQ(map->getTileInstances(2), (std::vector<int32_t>{1, 5}));
    EXPECT_FALSE(map->getTileInstances(9));
    EXPECT_FALSE(map->setTile(3, 0, 7));
    EXPECT_FALSE(map->setTileByIndex(6, 7));
    // With false the cell changes, but dirty stays false and updated gains nothing; that is why
    // updated later holds just index 3.
    EXPECT_TRUE(map->setTile(2, 1, 7, false));
    EXPECT_FALSE(map->dirty);
    EXPECT_TRUE(map->setTile(0, 1, 8));
    EXPECT_TRUE(map->dirty);
    EXPECT_EQ(map->updated, std::vector<int32_t>{3});
    EXPECT_EQ(map->getData(), (std::vector<int32_t>{1, 2, 3, 8, 5, 7}));
    EXPECT_EQ(map->getData(true), (std::vector<int32_t>{1, 1, 1, 1, 1, 1}));
    const Ref<vudizi::math::VzRect> bounds = map->getBounds();
    EXPECT_DOUBLE_EQ(bounds->width, 24);
    EXPECT_DOUBLE_EQ(bounds->height, 16);
}

TEST_F(TilemapTest, TileProperties) {
    map->loadMapFrom2DArray(Rows{{0, 1}, {2, 3}});
    int calls = 0;
    // A range of 0 still covers the named tile, and only that one: tile 3 keeps ANY. Further down,
    // a range of 3 from tile 4 covers 4, 5 and 6.
    map->setTileProperties(
        2, VzObject::UP, [&](VzObject*, VzObject*) { ++calls; }, nullptr, 0);
    EXPECT_EQ(map->getTileCollisions(2), VzObject::UP);
    EXPECT_EQ(map->getTileCollisions(3), VzObject::ANY);
    map->_tileObjects[2]->callbackFunction(nullptr, nullptr);
    EXPECT_EQ(calls, 1);
    map->setTileProperties(4, VzObject::NONE, {}, nullptr, 3);
    EXPECT_EQ(map->getTileCollisions(6), VzObject::NONE);
    EXPECT_EQ(map->getTileCollisions(7), VzObject::ANY);
    // Value 2 now collides on one side only and still counts as 1.
    EXPECT_EQ(map->getData(true), (std::vector<int32_t>{0, 1, 1, 1}));
    EXPECT_EQ(errorOf([&] { map->setTileProperties(14, VzObject::ANY, {}, nullptr, 3); }),
              "Index 17 exceeds the maximum tile index of 16. Please verify the Tile (14) and Range (3) "
              "parameters.");
}

TEST_F(TilemapTest, BaseHooksFail) {
    const auto base = make<VzBaseTilemap<TestTile>>();
    const Ref<VzPoint> p = VzPoint::get();
    // The order matters because the hooks share one map. The failed load has already stored its
    // single cell when cacheGraphics throws, and setTileByIndex(0, 2) later needs cell 0 to get as
    // far as setDirty.
    const std::pair<const char*, std::function<void()>> hooks[] = {
        {"updateTile must be implemented", [&] { base->updateTile(0); }},
        {"cacheGraphics must be implemented", [&] { base->loadMapFromArray(std::vector<int32_t>{1}, 1, 1); }},
        {"initTileObjects must be implemented", [&] { base->postGraphicLoad(); }},
        {"updateMap must be implemented", [&] { base->updateMap(); }},
        {"computeDimensions must be implemented", [&] { base->computeDimensions(); }},
        {"getTileIndexByCoords must be implemented", [&] { (void)base->findPath(p, p); }},
        {"getTileCoordsByIndex must be implemented",
         [&] {
             std::vector<Ref<VzPoint>> points;
             base->walkPath({0}, 0, points);
         }},
        {"ray must be implemented",
         [&] {
             std::vector<Ref<VzPoint>> points{p, p};
             base->raySimplifyPath(points);
         }},
        {"overlapsWithCallback must be implemented", [&] { (void)base->overlaps(make<VzObject>().get()); }},
        {"setDirty must be implemented", [&] { base->setTileByIndex(0, 2); }},
        {"getTileIndexByCoords must be implemented", [&] { (void)base->overlapsPoint(p); }},
    };
    for (const auto& [message, run] : hooks) EXPECT_EQ(errorOf(run), message);
}

// Loads a 3 by 3 map and returns its distance table, or {99} when there is no path, which no
// nine-cell table can equal.
std::vector<int32_t> distances(TestMap& map, std::vector<int32_t> data, int32_t start, int32_t end,
                               int32_t policy, bool stopOnEnd = true) {
    map.loadMapFromArray(data, 3, 3);
    return map.computePathDistance(start, end, policy, stopOnEnd).value_or(std::vector<int32_t>{99});
}

TEST_F(TilemapTest, PathDistanceTable) {
    const std::vector<int32_t> open(9, 0);
    std::vector<int32_t> wall(9, 0);
    wall[4] = 1;
    struct Case {
        std::vector<int32_t> data;
        int32_t policy;
        std::vector<int32_t> expected;
    };
    // Numbers count steps from cell 0, and -2 marks a wall. Policy 0 moves along rows and columns,
    // so the far corner costs 4; policies 1 and 2 allow diagonals, so it costs 2. They differ
    // beside the wall: policy 1 steps from cell 1 past the wall's corner to cell 5 for a total of
    // 2, while policy 2 goes round through cell 2 for 3.
    const Case cases[] = {
        {open, 0, {0, 1, 2, 1, 2, 3, 2, 3, 4}},  {open, 1, {0, 1, 2, 1, 1, 2, 2, 2, 2}},
        {open, 2, {0, 1, 2, 1, 1, 2, 2, 2, 2}},  {wall, 1, {0, 1, 2, 1, -2, 2, 2, 2, 3}},
        {wall, 0, {0, 1, 2, 1, -2, 3, 2, 3, 4}}, {wall, 2, {0, 1, 2, 1, -2, 3, 2, 3, 4}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(distances(*map, c.data, 0, 8, c.policy), c.expected);
    }
}

TEST_F(TilemapTest, PathDistanceEdges) {
    // Both side neighbours of cell 0 are walls, so the flood ends without reaching cell 8.
    const std::vector<int32_t> closed{0, 1, 0, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(distances(*map, closed, 0, 8, 0), std::vector<int32_t>{99});
    // Start and end are the same cell, so the search stops at once: 0 there, and -1 for the
    // unvisited rest.
    EXPECT_EQ(distances(*map, std::vector<int32_t>(9, 0), 4, 4, 0),
              (std::vector<int32_t>{-1, -1, -1, -1, 0, -1, -1, -1, -1}));
    // Without stopping, the whole map floods even past the end.
    EXPECT_EQ(distances(*map, std::vector<int32_t>(9, 0), 0, 1, 0, false),
              (std::vector<int32_t>{0, 1, 2, 1, 2, 3, 2, 3, 4}));
    // A wall as the start still floods; a wall as the end is never reached.
    std::vector<int32_t> walls(9, 0);
    walls[0] = 1;
    walls[8] = 1;
    EXPECT_EQ(distances(*map, walls, 0, 2, 0)[2], 2);
    EXPECT_EQ(distances(*map, walls, 1, 8, 1), std::vector<int32_t>{99});
    EXPECT_EQ(distances(*map, walls, 9, 8, 0), std::vector<int32_t>{99});
    map->loadMapFromArray(std::vector<int32_t>{}, 0, 0);
    // The empty map has a width of 0, so the search fails on the same remainder as auto-tiling.
    EXPECT_EQ(errorOf([&] { (void)map->computePathDistance(0, 0, 0); }), "Mod by 0 Error.");
}

Ref<VzPoint> pt(double x, double y) { return VzPoint::get(x, y); }

TEST_F(TilemapTest, SimplifyPath) {
    struct Case {
        std::vector<Ref<VzPoint>> points;
        // simplifyPath replaces a dropped point with null and keeps the vector's length, so
        // positions still match this list. A point between two steps in the same direction is
        // dropped; a corner is kept.
        std::vector<bool> kept;
    };
    Case cases[] = {
        {{pt(0, 0), pt(1, 0), pt(2, 0)}, {true, false, true}},
        {{pt(0, 0), pt(1, 1), pt(2, 2)}, {true, false, true}},
        {{pt(0, 0), pt(1, 1), pt(3, 2)}, {true, true, true}},
        {{pt(0, 0), pt(1, 0), pt(2, 0), pt(2, 1), pt(2, 2)}, {true, false, true, false, true}},
    };
    int n = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(n++);
        TestMap::simplifyPath(c.points);
        for (std::size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(bool(c.points[i]), c.kept[i]) << i;
    }
}

TEST_F(TilemapTest, FindPathJoinsTheEnds) {
    map->loadMapFrom2DArray(Rows{{0, 0, 0}, {1, 1, 0}, {0, 0, 0}});
    // The wall leaves column 2 as the only way down. The route runs right, down and back left, and
    // simplifying keeps the start, the corners (20, 4) and (20, 20), and the end.
    const auto path = map->findPath(pt(4, 4), pt(4, 20), true, false, 0);
    ASSERT_TRUE(path);
    ASSERT_EQ(path->size(), 4u);
    EXPECT_DOUBLE_EQ((*path)[1]->x, 20);
    EXPECT_DOUBLE_EQ((*path)[1]->y, 4);
    EXPECT_DOUBLE_EQ((*path)[2]->y, 20);
    EXPECT_DOUBLE_EQ(path->back()->x, 4);
    EXPECT_FALSE(map->findPath(pt(4, 4), pt(4, 12)));
    // Ray simplification joins points that see each other. As TestMap::ray answers true regardless
    // of walls, only the two ends remain.
    const auto straight = map->findPath(pt(4, 4), pt(4, 20), false, true, 0);
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->size(), 2u);
}

TEST_F(TilemapTest, OverlapsHandMembersToTheHook) {
    map->loadMapFrom2DArray(Rows{{0, 1}});
    const auto near = make<VzObject>(1, 1, 4, 4);
    const auto far = make<VzObject>(200, 0, 4, 4);
    const auto group = make<vudizi::group::VzGroup>();
    group->add(near);
    group->add(far);
    // Members reach the hook one by one and the group itself does not. The hook answers true for x
    // above 100, so the far object decides the result.
    EXPECT_TRUE(map->overlaps(group.get()));
    EXPECT_EQ(map->asked, (std::vector<VzObject*>{near.get(), far.get()}));
    map->asked.clear();
    EXPECT_FALSE(map->overlaps(near.get()));
    EXPECT_FALSE(map->askedAt);
    EXPECT_FALSE(map->overlapsAt(3, 5, near.get()));
    ASSERT_TRUE(map->askedAt);
    EXPECT_DOUBLE_EQ(map->askedAt->x, 3);
    EXPECT_DOUBLE_EQ(map->askedAt->y, 5);
    EXPECT_TRUE(map->overlapsAt(0, 0, group.get()));
    EXPECT_FALSE(map->overlaps(make<vudizi::group::VzGroup>().get()));
}

TEST_F(TilemapTest, OverlapsPointAsksTheTileAndReturnsTheWeakPoint) {
    map->loadMapFrom2DArray(Rows{{0, 1}});
    EXPECT_TRUE(map->overlapsPoint(VzPoint::get(12, 3)));
    EXPECT_FALSE(map->overlapsPoint(VzPoint::get(3, 3)));
    EXPECT_FALSE(map->overlapsPoint(VzPoint::get(30, 3)));
    // A weak point goes back to the pool after use; the reference held here lets the flag be read
    // afterwards.
    const Ref<VzPoint> weak = VzPoint::weak(12, 3);
    EXPECT_TRUE(map->overlapsPoint(weak));
    EXPECT_TRUE(weak->_inPool);
}

// A map with a floor row at y = 8 and an object that fell from y = -10 to y = 2 (its foot 2 pixels
// into the floor), so that every routine has one tile to work against.
class TilemapCollisionTest : public TilemapTest {
protected:
    void SetUp() override {
        TilemapTest::SetUp();
        freshPair();
    }
    // Runs staticInit again because a test in this fixture changes the shared world bounds.
    void TearDown() override { VzG::staticInit(); }
    void freshPair() {
        map->loadMapFrom2DArray(Rows{{0, 0, 0}, {1, 1, 1}});
        map->asked.clear();
        map->flips.clear();
        // The foot was at -2 + 8 = 6, above the floor's top at 8, and is now at 10. last has the
        // same x, so the move is purely vertical and the contact is with the floor.
        faller = make<VzObject>(4, 2, 8, 8);
        faller->last->set(4, -2);
        faller->velocity->set(0, 50);
    }
    Ref<VzObject> faller;
};

TEST_F(TilemapCollisionTest, SeparationHandsTheOtherObjectToTheMapWithTheRoutine) {
    using Routine = bool (*)(VzObject*, VzObject*);
    struct Case {
        const char* name;
        Routine routine;
        bool mapFirst;
        // Bottom edge after the call: 8 is the floor's top, and 10 means the faller was not moved.
        double footY;
        bool stopped;
    };
    // Separation lands the object on the floor and stops it; the touching pass only flags it.
    const Case cases[] = {
        {"separate, map first", &VzObject::separate, true, 8, true},
        {"separate, map second", &VzObject::separate, false, 8, true},
        {"separateY, map second", &VzObject::separateY, false, 8, true},
        {"updateTouchingFlags, map first", &VzObject::updateTouchingFlags, true, 10, false},
        {"updateTouchingFlags, map second", &VzObject::updateTouchingFlags, false, 10, false},
        {"updateTouchingFlagsY, map first", &VzObject::updateTouchingFlagsY, true, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Separation moves and stops the faller, so each case starts with a new one and empty
        // records.
        freshPair();
        const bool result =
            c.mapFirst ? c.routine(map.get(), faller.get()) : c.routine(faller.get(), map.get());
        EXPECT_TRUE(result);
        EXPECT_DOUBLE_EQ(faller->y + faller->height, c.footY);
        EXPECT_DOUBLE_EQ(faller->velocity->y, c.stopped ? 0 : 50);
        EXPECT_TRUE(faller->isTouching(VzObject::FLOOR));
        EXPECT_FALSE(faller->isTouching(VzObject::WALL));
        // The map hands the other object on, flipped when the map came second.
        ASSERT_FALSE(map->asked.empty());
        for (VzObject* asked : map->asked) EXPECT_EQ(asked, faller.get());
        for (bool flip : map->flips) EXPECT_EQ(flip, !c.mapFirst);
    }
}

TEST_F(TilemapCollisionTest, TwoImmovablesAreNotHandedOn) {
    // The map is immovable as well, so neither side could give way and the hook is not called.
    faller->set_immovable(true);
    EXPECT_FALSE(VzObject::separate(faller.get(), map.get()));
    EXPECT_TRUE(map->asked.empty());
    EXPECT_DOUBLE_EQ(faller->y, 2);
}

TEST_F(TilemapCollisionTest, CollideSeparatesFromTheTilesNotTheBox) {
    VzG::worldBounds->set(-100, -100, 400, 400);
    EXPECT_TRUE(VzG::collide(faller.get(), map.get()));
    EXPECT_DOUBLE_EQ(faller->y, 0);
    // Inside the map's box but over open tiles only: nothing to land on.
    const auto flyer = make<VzObject>(4, 1, 8, 4);
    flyer->last->set(4, -3);
    EXPECT_FALSE(VzG::collide(flyer.get(), map.get()));
    EXPECT_DOUBLE_EQ(flyer->y, 1);
}

TEST_F(TilemapCollisionTest, AnObjectAsksTheMapToTestIt) {
    map->set_x(3);
    map->set_y(4);
    const auto far = make<VzObject>(200, 0, 4, 4);
    EXPECT_FALSE(faller->overlaps(map.get()));
    EXPECT_TRUE(far->overlaps(map.get()));
    EXPECT_EQ(map->asked, (std::vector<VzObject*>{faller.get(), far.get()}));
    EXPECT_FALSE(map->askedAt);

    // Asked whether it overlaps at (10, 20), the object stays put and the map moves the other way.
    map->asked.clear();
    EXPECT_FALSE(faller->overlapsAt(10, 20, map.get()));
    EXPECT_EQ(map->asked, std::vector<VzObject*>{faller.get()});
    ASSERT_TRUE(map->askedAt);
    // The faller would move by (6, 18), so the map is tested at (3 - 6, 4 - 18) = (-3, -14).
    EXPECT_DOUBLE_EQ(map->askedAt->x, 3 - (10 - 4));
    EXPECT_DOUBLE_EQ(map->askedAt->y, 4 - (20 - 2));

    // A map inside a group is reached through the group.
    const auto group = make<vudizi::group::VzGroup>();
    group->add(map);
    map->asked.clear();
    EXPECT_TRUE(far->overlaps(group.get()));
    EXPECT_EQ(map->asked, std::vector<VzObject*>{far.get()});
}

TEST_F(TilemapCollisionTest, AMapWithoutItsTileTestFailsLoudly) {
    const auto base = make<VzBaseTilemap<TestTile>>();
    // The hook's error has to reach the caller; a quiet false would let objects pass through such
    // a map.
    EXPECT_EQ(errorOf([&] { (void)VzObject::separate(faller.get(), base.get()); }),
              "overlapsWithCallback must be implemented");
    EXPECT_EQ(errorOf([&] { (void)faller->overlaps(base.get()); }),
              "overlapsWithCallback must be implemented");
}

TEST_F(TilemapCollisionTest, ATileMapTagWithoutAMapIsAPlainBox) {
    const auto impostor = make<VzObject>(0, 8, 10, 10);
    // The tag is put on a plain VzObject, so the routines must not rely on it alone when treating
    // an object as a map.
    impostor->vudiziType = VzBasic::TILEMAP;
    EXPECT_TRUE(faller->overlaps(impostor.get()));
    EXPECT_TRUE(VzObject::separate(faller.get(), impostor.get()));
    // Neither box is immovable, so the overlap of 10 - 8 = 2 is shared: each gives way by 1 and
    // the foot ends at 9.
    EXPECT_DOUBLE_EQ(faller->y + faller->height, 9);
}

} // namespace
