#pragma once

#include "kit/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"

#include <cstdint>

namespace vudizi::system::debug {

// The text fields every debugger component shows: one font, one size, white by default.
class DebuggerUtil {
public:
    DebuggerUtil() = delete;

    [[nodiscard]] static Ref<platform::TextField>
    createTextField(double x = 0, double y = 0, uint32_t color = 0xFFFFFFFF, int32_t size = 12);
    // The colour's alpha byte becomes the field's alpha; the rest is the text colour.
    static Ref<platform::TextField> initTextField(const Ref<platform::TextField>& field, double x = 0,
                                                  double y = 0, uint32_t color = 0xFFFFFFFF,
                                                  int32_t size = 12);
    // Raises the object over its siblings: added again to its own parent, it goes on top.
    static void putOnTop(platform::DisplayObject& object) {
        if (platform::DisplayObjectContainer* parent = object.get_parent())
            parent->addChild(Ref<platform::DisplayObject>(&object));
    }
    [[nodiscard]] static Ref<platform::BitmapData> fixSize(const Ref<platform::BitmapData>& bitmapData) {
        return bitmapData;
    }
};

} // namespace vudizi::system::debug
