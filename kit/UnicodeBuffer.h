/*
 * Builds UTF-8 text one code point at a time by value: each step copies the text so far, appends
 * the encoded character and leaves the old buffer as it was.
 */
#pragma once

#include "kit/VzUnicodeUtil.h"

#include <cstdint>
#include <string>
#include <utility>

namespace vudizi::util {

// An immutable text; addChar answers a new buffer.
class UnicodeBuffer {
public:
    UnicodeBuffer() = default;
    // A null pointer gives an empty text.
    explicit UnicodeBuffer(const std::string* text) : _text(text ? *text : std::string()) {}
    explicit UnicodeBuffer(std::string text) : _text(std::move(text)) {}

    [[nodiscard]] UnicodeBuffer addChar(int32_t charCode) const {
        std::string next = _text;
        VzUnicodeUtil::encode(next, charCode);
        return UnicodeBuffer(std::move(next));
    }
    [[nodiscard]] const std::string& toString() const noexcept { return _text; }

private:
    std::string _text;
};

} // namespace vudizi::util
