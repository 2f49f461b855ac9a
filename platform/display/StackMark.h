#pragma once

#include <cstddef>
#include <vector>

namespace platform {

// Truncates a shared scratch stack back to where it was when the mark was taken, also when a
// listener throws through the code that pushed onto it.
template <class T> class StackMark {
public:
    explicit StackMark(std::vector<T>& stack) : _stack(stack), _base(stack.size()) {}
    ~StackMark() { _stack.resize(_base); }
    StackMark(const StackMark&) = delete;
    StackMark& operator=(const StackMark&) = delete;

    [[nodiscard]] std::size_t base() const { return _base; }

private:
    std::vector<T>& _stack;
    std::size_t _base;
};

} // namespace platform
