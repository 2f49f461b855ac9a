/*
 * Recycles bitmaps through a doubly linked list, so that short-lived pixel buffers need not be
 * allocated each time. Bitmaps enter at the head through put, leave from wherever get finds a fit,
 * and are disposed at the tail when the limit is reached. The list, its count and the fill
 * rectangle are static and unlocked, so callers share one pool.
 */
#include "engine/sprites/util/VzBitmapDataPool.h"

namespace vudizi::util {

int32_t VzBitmapDataPool::length = 0;
int32_t VzBitmapDataPool::_maxLength = 8;
Ref<VzBitmapDataPoolNode> VzBitmapDataPool::_head;
VzBitmapDataPoolNode* VzBitmapDataPool::_tail = nullptr;
platform::Rectangle VzBitmapDataPool::_rect;

// The local reference keeps the node alive: reassigning the link that owns it could otherwise free
// it while its fields are still in use.
void VzBitmapDataPool::unlink(VzBitmapDataPoolNode* node) {
    const Ref<VzBitmapDataPoolNode> keep(node);
    if (node->next) node->next->prev = node->prev;
    if (_tail == node) _tail = node->prev;
    if (node->prev)
        node->prev->next = node->next;
    else
        _head = node->next;
    node->prev = nullptr;
    node->next = nullptr;
    --length;
}

void VzBitmapDataPool::evictTail() {
    const Ref<VzBitmapDataPoolNode> node(_tail);
    if (node->bmd) node->bmd->dispose();
    unlink(node.get());
}

// First fit from the newest: a 30x30 request may return a 64x64 bitmap, filled only over 30x30.
// Without a colour a reused bitmap keeps its old pixels, while a new one is white.
Ref<platform::BitmapData> VzBitmapDataPool::get(int32_t width, int32_t height, bool transparent,
                                                std::optional<VzColor> fillColor, bool exactSize) {
    for (VzBitmapDataPoolNode* node = _head.get(); node; node = node->next.get()) {
        const platform::BitmapData& b = *node->bmd;
        if (b.transparent() != transparent || b.width() < width || b.height() < height) continue;
        if (exactSize && (b.width() != width || b.height() != height)) continue;
        // Taken before unlinking, which may free the node and its reference.
        Ref<platform::BitmapData> result = node->bmd;
        unlink(node);
        if (fillColor) {
            _rect.setTo(0, 0, width, height);
            result->fillRect(_rect, static_cast<uint32_t>(static_cast<int32_t>(*fillColor)));
        }
        return result;
    }
    return make<platform::BitmapData>(
        width, height, transparent,
        static_cast<uint32_t>(static_cast<int32_t>(fillColor.value_or(VzColor::WHITE))));
}

// Hands the bitmap over: a later eviction or clear disposes it, so the caller must stop drawing on
// it.
void VzBitmapDataPool::put(const Ref<platform::BitmapData>& bmd) {
    if (!bmd) return;
    if (length >= _maxLength && _tail) evictTail();
    const Ref<VzBitmapDataPoolNode> node = make<VzBitmapDataPoolNode>(bmd, nullptr, _head);
    if (_head)
        _head->prev = node.get();
    else
        _tail = node.get();
    _head = node;
    ++length;
}

int32_t VzBitmapDataPool::set_maxLength(int32_t value) {
    // Lowering the limit from 8 to 3 with 6 held disposes the 3 oldest.
    if (value != _maxLength)
        while (length > value && _tail) evictTail();
    _maxLength = value;
    return value;
}

void VzBitmapDataPool::clear() {
    for (VzBitmapDataPoolNode* node = _head.get(); node; node = node->next.get())
        if (node->bmd) node->bmd->dispose();
    // Unlinked from the tail so that dropping a long list never recurses through the nodes.
    while (_tail) unlink(_tail);
    length = 0;
    _head = nullptr;
}

} // namespace vudizi::util
