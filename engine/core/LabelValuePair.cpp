/*
 * Recycles label and value pairs through one shared pool: weak() takes a pair out and fills it,
 * put() hands it back, and destroy() drops its contents.
 */
#include "engine/core/LabelValuePair.h"

#include <utility>

namespace vudizi::util {

VzPool<LabelValuePair>& LabelValuePair::get_pool() {
    // Never destroyed: objects released during exit may still come back to it.
    static auto* pool = new VzPool<LabelValuePair>();
    return *pool;
}

Ref<LabelValuePair> LabelValuePair::weak(std::string label, Dynamic value) {
    Ref<LabelValuePair> pair = get_pool().get();
    // Overwrites both fields, so nothing from an earlier use shows through.
    pair->create(std::move(label), std::move(value));
    return pair;
}

LabelValuePair* LabelValuePair::create(std::string label_, Dynamic value_) {
    label = std::move(label_);
    value = std::move(value_);
    return this;
}

void LabelValuePair::put() { get_pool().put(Ref<LabelValuePair>(this)); }

void LabelValuePair::destroy() {
    label.clear();
    value = nullptr;
}

} // namespace vudizi::util
