/*
 * Releases bitmaps and detaches display children, doing nothing for null handles, and answers null
 * so that the caller can clear its field in the same statement.
 */
#include "engine/core/VzDestroyUtil.h"

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"

namespace vudizi::util {

std::nullptr_t VzDestroyUtil::dispose(const Ref<platform::BitmapData>& bitmap) {
    if (bitmap) bitmap->dispose();
    return nullptr;
}

Ref<platform::BitmapData> VzDestroyUtil::disposeIfNotEqual(const Ref<platform::BitmapData>& bitmap,
                                                           int32_t width, int32_t height) {
    if (bitmap && bitmap->width() == width && bitmap->height() == height) return bitmap;
    dispose(bitmap);
    return nullptr;
}

std::nullptr_t VzDestroyUtil::removeChild(const Ref<platform::DisplayObjectContainer>& parent,
                                          const Ref<platform::DisplayObject>& child) {
    // The contains test keeps a child that the parent does not hold away from removeChild.
    if (parent && child && parent->contains(child.get())) parent->removeChild(child);
    return nullptr;
}

} // namespace vudizi::util
