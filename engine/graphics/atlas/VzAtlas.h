#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "engine/graphics/atlas/VzNode.h"
#include "kit/Ref.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}

namespace vudizi {
class VzState;
}

namespace vudizi::graphics {
class VzGraphic;
}

namespace vudizi::graphics::frames {
class VzAtlasFrames;
class VzTileFrames;
} // namespace vudizi::graphics::frames

namespace vudizi::graphics::atlas {

// Packs separate bitmaps into one bitmap that grows as they come, so that many small pictures draw
// from one graphic. The area is a binary tree of nodes; a bitmap goes into the smallest free leaf
// that holds it, else the atlas grows to the right or downwards, whichever stays smaller.
class VzAtlas : public RefCounted, public util::IVzDestroyable {
public:
    struct QueueEntry {
        Ref<platform::BitmapData> bmd;
        std::string keyStr;
    };

    static platform::Point point;
    static platform::Matrix matrix;
    static Ref<math::VzPoint> defaultMinSize;
    static Ref<math::VzPoint> defaultMaxSize;

    Ref<VzNode> root;
    std::string name;
    // Ordered by key, so the frames and the exported text come out the same on every run.
    std::map<std::string, Ref<VzNode>> nodes;
    int32_t border = 1;
    bool allowRotation = false;

    void construct(std::string name, bool powerOfTwo = false, int32_t border = 1, bool rotate = false,
                   const Ref<math::VzPoint>& minSize = nullptr, const Ref<math::VzPoint>& maxSize = nullptr);

    void initRoot();
    // The node already holding the key, or a new filled leaf; null when there is no key, no
    // bitmap, or no room within the maximum size.
    Ref<VzNode> addNode(const VzGraphicAsset& data, std::optional<std::string> key = std::nullopt);
    void wrapRoot();
    Ref<VzNode> tryInsert(const Ref<platform::BitmapData>& bitmap, const std::string& key);
    [[nodiscard]] bool needToDivideHorizontally(const VzNode& node, int32_t insertWidth,
                                                int32_t insertHeight) const;
    Ref<VzNode> divideNode(const Ref<VzNode>& node, int32_t insertWidth, int32_t insertHeight,
                           bool divideHorizontally, const Ref<platform::BitmapData>& data = nullptr,
                           const std::optional<std::string>& key = std::nullopt, bool rotated = false);
    Ref<VzNode> insertFirstNodeInRoot(const Ref<platform::BitmapData>& bitmap, const std::string& key);
    Ref<VzNode> expand(const Ref<platform::BitmapData>& bitmap, const std::string& key);
    void expandRoot(int32_t newWidth, int32_t newHeight, bool divideHorizontally,
                    bool chooseDirection = false);
    void expandBitmapData();
    [[nodiscard]] static int32_t getNextPowerOfTwo(double number);
    Ref<frames::VzTileFrames> addNodeWithSpacesAndBorders(const VzGraphicAsset& data,
                                                          std::optional<std::string> key,
                                                          const Ref<math::VzPoint>& tileSize,
                                                          const Ref<math::VzPoint>& tileSpacing,
                                                          const Ref<math::VzPoint>& tileBorder = nullptr,
                                                          const Ref<math::VzRect>& region = nullptr);
    // Null while nothing has been inserted (there is no bitmap to make a graphic of).
    Ref<frames::VzAtlasFrames> getAtlasFrames();
    void addNodeToAtlasFrames(const Ref<VzNode>& node);
    [[nodiscard]] bool hasNodeWithName(const std::string& key) const { return nodes.contains(key); }
    [[nodiscard]] Ref<VzNode> getNode(const std::string& key) const;
    // Null, inserting nothing, when the two lists differ in length.
    Ref<VzAtlas> addNodes(std::span<const Ref<platform::BitmapData>> bitmaps,
                          std::span<const std::string> keys);
    void addFromAtlasObjects(std::vector<QueueEntry>& objects);
    [[nodiscard]] int32_t bitmapSorter(const QueueEntry& a, const QueueEntry& b) const;
    Ref<VzAtlas> createQueue();
    Ref<VzAtlas> addToQueue(const Ref<platform::BitmapData>& data, const std::string& key);
    Ref<VzAtlas> generateFromQueue();
    void onClear(const Ref<VzState>& state);
    void destroy() override;
    void clear();
    [[nodiscard]] std::string getLibGdxData() const;
    void deleteSubtree(const Ref<VzNode>& node);
    [[nodiscard]] Ref<VzNode> findNodeToInsert(int32_t insertWidth, int32_t insertHeight) const;

    [[nodiscard]] const Ref<VzGraphic>& get_graphic();
    [[nodiscard]] const Ref<platform::BitmapData>& get_bitmapData() const noexcept { return _bitmapData; }
    const Ref<platform::BitmapData>& set_bitmapData(const Ref<platform::BitmapData>& value);
    [[nodiscard]] bool get_persist() const noexcept { return _persist; }
    bool set_persist(bool value);
    [[nodiscard]] int32_t get_width() const;
    int32_t set_width(int32_t value);
    [[nodiscard]] int32_t get_height() const;
    int32_t set_height(int32_t value);
    [[nodiscard]] int32_t get_minWidth() const noexcept { return _minWidth; }
    int32_t set_minWidth(int32_t value);
    [[nodiscard]] int32_t get_minHeight() const noexcept { return _minHeight; }
    int32_t set_minHeight(int32_t value);
    [[nodiscard]] int32_t get_maxWidth() const noexcept { return _maxWidth; }
    int32_t set_maxWidth(int32_t value);
    [[nodiscard]] int32_t get_maxHeight() const noexcept { return _maxHeight; }
    int32_t set_maxHeight(int32_t value);
    [[nodiscard]] bool get_powerOfTwo() const noexcept { return _powerOfTwo; }
    bool set_powerOfTwo(bool value);
    [[nodiscard]] const std::optional<std::vector<QueueEntry>>& get_tempStorage() const noexcept {
        return _tempStorage;
    }

private:
    // The signal holds the atlas through its listener, so an atlas lives at least until destroy.
    void listen(bool on);

    Ref<platform::BitmapData> _bitmapData;
    bool _persist = false;
    int32_t _minWidth = 128;
    int32_t _minHeight = 128;
    int32_t _maxWidth = 1024;
    int32_t _maxHeight = 1024;
    bool _powerOfTwo = false;
    bool _listening = false;
    Ref<VzGraphic> _graphic;
    std::optional<std::vector<QueueEntry>> _tempStorage;
};

} // namespace vudizi::graphics::atlas
