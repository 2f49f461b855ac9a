#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// A bitmap's pixel words, row after row. Not a std::vector<uint32_t>: a template's functions are
// instantiated in every object file that uses them and the linker keeps one copy, so the vector's
// fill and growth loops, also made by unoptimised callers (tests, debug builds), could run
// unoptimised under every bitmap, one word at a time. This class's work is in its own source, in
// block copies and fills.
class PixelBuffer {
public:
    PixelBuffer() noexcept = default;
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    ~PixelBuffer();

    // `count` words, each `value`; the old words are gone.
    void assign(std::size_t count, uint32_t value);
    // `count` words: those kept keep their value, new ones are 0.
    void resize(std::size_t count);
    // `count` words of no particular value, for a writer that sets every one (a decoder): the
    // old words are gone, and the new ones are never written twice.
    void allocate(std::size_t count);

    [[nodiscard]] uint32_t* data() noexcept { return _words.get(); }
    [[nodiscard]] const uint32_t* data() const noexcept { return _words.get(); }
    [[nodiscard]] std::size_t size() const noexcept { return _size; }
    [[nodiscard]] bool empty() const noexcept { return _size == 0; }
    uint32_t& operator[](std::size_t i) noexcept { return _words[i]; }
    uint32_t operator[](std::size_t i) const noexcept { return _words[i]; }
    operator std::span<uint32_t>() noexcept { return {_words.get(), _size}; }
    operator std::span<const uint32_t>() const noexcept { return {_words.get(), _size}; }

private:
    std::unique_ptr<uint32_t[]> _words;
    std::size_t _size = 0;
};

} // namespace platform
