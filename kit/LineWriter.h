#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace vudizi {

// One line of text written piece by piece into a fixed buffer, NUL-terminated after each piece.
// It stops at the buffer's end: a piece too long for what is left is cut short, and every later
// piece is dropped, instead of writing past the buffer.
class LineWriter {
public:
    LineWriter(char* out, std::size_t size) : _out(out), _size(size) {}

    [[gnu::format(printf, 2, 3)]] void add(const char* format, ...) {
        if (_size == 0) return;
        std::va_list args;
        va_start(args, format);
        const int written = std::vsnprintf(_out + _length, _size - _length, format, args);
        va_end(args);
        if (written > 0) _length = std::min(_length + static_cast<std::size_t>(written), _size - 1);
    }

    // The bytes written, without the NUL: at most the buffer's size less one.
    [[nodiscard]] int length() const { return static_cast<int>(_length); }

private:
    char* _out;
    std::size_t _size;
    std::size_t _length = 0;
};

} // namespace vudizi
