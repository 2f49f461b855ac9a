#include "engine/system/VzLinkedList.h"

namespace vudizi::system {

Ref<VzLinkedList> VzLinkedList::recycle() {
    if (_cachedListsHead) {
        Ref<VzLinkedList> node = _cachedListsHead;
        _cachedListsHead = node->next;
        _NUM_CACHED_VZ_LIST--;
        node->exists = true;
        node->next = nullptr;
        return node;
    }
    return make<VzLinkedList>();
}

void VzLinkedList::destroy() {
    // Walked in a loop rather than recursively, so a long list cannot exhaust the stack; the
    // nodes reach the pool in the same order as the recursion would push them.
    Ref<VzLinkedList> node(this);
    Ref<VzLinkedList> chain;
    while (node && node->exists) {
        node->object = nullptr;
        Ref<VzLinkedList> following = std::move(node->next);
        node->next = chain;
        chain = node;
        node = std::move(following);
    }
    while (chain) {
        Ref<VzLinkedList> nextInChain = std::move(chain->next);
        chain->exists = false;
        chain->next = _cachedListsHead;
        _cachedListsHead = chain;
        _NUM_CACHED_VZ_LIST++;
        chain = std::move(nextInChain);
    }
}

void VzLinkedList::clearCache() {
    while (_cachedListsHead) {
        Ref<VzLinkedList> node = std::move(_cachedListsHead);
        _cachedListsHead = std::move(node->next);
        node->object = nullptr;
    }
    _NUM_CACHED_VZ_LIST = 0;
}

} // namespace vudizi::system
