/*
 * Owns a heap array of words and its count, with a null pointer exactly when the count is 0.
 * Arrays start uninitialised, so whoever requests one must copy into it, fill it or leave that to
 * the caller. An equal count keeps the present array; a different one replaces it, which
 * invalidates pointers taken from data().
 */
#include "platform/display/PixelBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Plain new[] leaves the words unset, where std::make_unique would zero them first.
std::unique_ptr<uint32_t[]> uninitialisedWords(std::size_t count) {
    return count ? std::unique_ptr<uint32_t[]>(new uint32_t[count]) : nullptr;
}

// Every word of `words` set to `value`: the first one written, then the filled part copied onto
// the rest, doubling, so that a large bitmap takes a few dozen block copies.
void fillWords(uint32_t* words, std::size_t count, uint32_t value) {
    if (count == 0) return;
    if (value == 0) {
        std::memset(words, 0, count * sizeof(uint32_t));
        return;
    }
    words[0] = value;
    // For a count of 10, filled goes 1, 2, 4, 8, 10. A step never exceeds filled, so source and
    // destination don't overlap.
    for (std::size_t filled = 1; filled < count;) {
        const std::size_t step = std::min(filled, count - filled);
        std::memcpy(words + filled, words, step * sizeof(uint32_t));
        filled += step;
    }
}

} // namespace

PixelBuffer::PixelBuffer(const PixelBuffer& other)
    : _words(uninitialisedWords(other._size)), _size(other._size) {
    if (_size) std::memcpy(_words.get(), other._words.get(), _size * sizeof(uint32_t));
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : _words(std::move(other._words)), _size(std::exchange(other._size, 0)) {}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    // The copy is completed before the move, so a failed allocation leaves this buffer unchanged.
    if (this != &other) *this = PixelBuffer(other);
    return *this;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    _words = std::move(other._words);
    // Zeroing the source's count keeps it in step with its now null pointer.
    _size = std::exchange(other._size, 0);
    return *this;
}

PixelBuffer::~PixelBuffer() = default;

void PixelBuffer::assign(std::size_t count, uint32_t value) {
    if (count != _size) {
        _words = uninitialisedWords(count);
        _size = count;
    }
    fillWords(_words.get(), count, value);
}

void PixelBuffer::allocate(std::size_t count) {
    if (count == _size) return;
    _words = uninitialisedWords(count);
    _size = count;
}

void PixelBuffer::resize(std::size_t count) {
    if (count == _size) return;
    // A separate array, because the old words are still needed for the copy below.
    auto words = uninitialisedWords(count);
    const std::size_t kept = std::min(count, _size);
    if (kept) std::memcpy(words.get(), _words.get(), kept * sizeof(uint32_t));
    fillWords(words.get() + kept, count - kept, 0);
    _words = std::move(words);
    _size = count;
}

} // namespace platform
