#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/IVzPooled.h"
#include "kit/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
} // namespace platform

namespace vudizi::util {

// Releases what a field holds and answers null, so that a release reads as one assignment:
// `field = VzDestroyUtil::destroy(field);`. Null is accepted everywhere and does nothing.
class VzDestroyUtil {
public:
    VzDestroyUtil() = delete;

    static std::nullptr_t destroy(IVzDestroyable* object) {
        if (object) object->destroy();
        return nullptr;
    }
    template <class T> static std::nullptr_t destroy(const Ref<T>& object) {
        return destroy(static_cast<IVzDestroyable*>(object.get()));
    }

    // Destroys every element (walking against the live length), then empties the same array.
    template <class T> static std::nullptr_t destroyArray(std::vector<T>* array) {
        if (!array) return nullptr;
        for (std::size_t i = 0; i < array->size(); ++i) destroy((*array)[i]);
        array->clear();
        return nullptr;
    }
    template <class T> static std::nullptr_t destroyArray(std::vector<T>& array) {
        return destroyArray(&array);
    }

    static std::nullptr_t put(IVzPooled* object) {
        if (object) object->put();
        return nullptr;
    }
    template <class T> static std::nullptr_t put(const Ref<T>& object) {
        return put(static_cast<IVzPooled*>(object.get()));
    }

    template <class T> static std::nullptr_t putArray(std::vector<T>* array) {
        if (!array) return nullptr;
        for (std::size_t i = 0; i < array->size(); ++i) put((*array)[i]);
        array->clear();
        return nullptr;
    }
    template <class T> static std::nullptr_t putArray(std::vector<T>& array) { return putArray(&array); }

    static std::nullptr_t dispose(const Ref<platform::BitmapData>& bitmap);
    // The bitmap itself when it has exactly that size, else null (disposing it).
    static Ref<platform::BitmapData> disposeIfNotEqual(const Ref<platform::BitmapData>& bitmap, int32_t width,
                                                       int32_t height);
    static std::nullptr_t removeChild(const Ref<platform::DisplayObjectContainer>& parent,
                                      const Ref<platform::DisplayObject>& child);
};

} // namespace vudizi::util
