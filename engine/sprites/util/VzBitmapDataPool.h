#pragma once

#include "engine/core/VzColor.h"
#include "engine/sprites/util/VzBitmapDataPoolNode.h"
#include "kit/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <optional>

namespace vudizi::util {

// Spare bitmaps kept for reuse, newest first; bounded by a count and evicting the oldest.
class VzBitmapDataPool {
public:
    VzBitmapDataPool() = delete;

    static int32_t length;

    [[nodiscard]] static int32_t get_maxLength() noexcept { return _maxLength; }
    static int32_t set_maxLength(int32_t value);

    // A kept bitmap at least as large (exactly as large with exactSize) and of the same
    // transparency, refilled over the requested area when a colour is given; else a new one.
    [[nodiscard]] static Ref<platform::BitmapData> get(int32_t width, int32_t height, bool transparent = true,
                                                       std::optional<VzColor> fillColor = std::nullopt,
                                                       bool exactSize = false);
    static void put(const Ref<platform::BitmapData>& bmd);
    static void clear();

private:
    static void unlink(VzBitmapDataPoolNode* node);
    static void evictTail();

    static int32_t _maxLength;
    static Ref<VzBitmapDataPoolNode> _head;
    static VzBitmapDataPoolNode* _tail;
    static platform::Rectangle _rect;
};

} // namespace vudizi::util
