#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vudizi::group {

// Walks a member list as it was when the iterator was made: empty slots and members the filter
// rejects are skipped, members added later lie beyond the end.
template <class T> class VzTypedGroupIterator {
public:
    VzTypedGroupIterator(const std::vector<Ref<T>>& groupMembers,
                         std::function<bool(const Ref<T>&)> filter = nullptr)
        : _groupMembers(&groupMembers), _filter(std::move(filter)),
          _length(static_cast<int32_t>(groupMembers.size())) {}

    [[nodiscard]] bool hasNext() {
        while (_cursor < _length && _cursor < size() &&
               (!(*_groupMembers)[_cursor] || (_filter && !_filter((*_groupMembers)[_cursor]))))
            ++_cursor;
        return _cursor < _length && _cursor < size();
    }

    Ref<T> next() { return hasNext() ? (*_groupMembers)[_cursor++] : Ref<T>(); }

private:
    [[nodiscard]] int32_t size() const { return static_cast<int32_t>(_groupMembers->size()); }

    const std::vector<Ref<T>>* _groupMembers;
    std::function<bool(const Ref<T>&)> _filter;
    int32_t _cursor = 0;
    int32_t _length;
};

} // namespace vudizi::group
