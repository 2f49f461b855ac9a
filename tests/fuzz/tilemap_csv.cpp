#include "engine/core/VzObject.h"
#include "engine/sprites/tile/VzBaseTilemap.h"
#include "kit/Error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace {

struct FuzzTile : vudizi::VzObject {
    std::function<void(vudizi::VzObject*, vudizi::VzObject*)> callbackFunction;
    const vudizi::ClassInfo* filter = nullptr;
};

// Every hook of the loader answers, so a load runs to its end; odd values collide.
class FuzzMap : public vudizi::tile::VzBaseTilemap<FuzzTile> {
public:
    void cacheGraphics(int32_t, int32_t, const vudizi::graphics::VzGraphicAsset&) override {}
    void initTileObjects() override {
        _tileObjects.clear();
        for (int32_t i = 0; i < 64; ++i) {
            auto tile = vudizi::make<FuzzTile>();
            tile->allowCollisions = i % 2 ? ANY : NONE;
            _tileObjects.push_back(tile);
        }
    }
    void computeDimensions() override {}
    void updateMap() override {}
};

} // namespace

// The first byte picks the auto-tiling mode; the rest is the map text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto mode = static_cast<vudizi::tile::VzTilemapAutoTiling>(data[0] % 4);
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto map = vudizi::make<FuzzMap>();
    try {
        map->loadMapFromCSV(text, nullptr, 8, 8, mode);
        if (map->totalTiles > 0)
            (void)map->computePathDistance(0, map->totalTiles - 1, data[0] / 4 % 3, data[0] & 0x80);
    } catch (const vudizi::Error&) {
    }
    map->destroy();
    return 0;
}
