/*
 * Reads and writes UTF-8 by code point over plain byte strings. The counting, slicing and lookup
 * methods all walk the text through decode, so they agree on where each code point begins. Every
 * decode consumes at least one byte, which is what ends their loops. Positions are found by
 * walking from the start, so a lookup costs more the further in it lies.
 */
#include "kit/VzUnicodeUtil.h"

namespace vudizi::util {

// `offset` must be below text.size(), since the lead byte is read without a check; the callers
// here test that first.
int32_t VzUnicodeUtil::decode(std::string_view text, std::size_t& offset) {
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(offset);
    int extra = 0;
    int32_t code = 0;
    // The smallest code that needs this many bytes. A lower result is an overlong form, such as C0
    // 80 for 0, and is refused below.
    int32_t min = 0;
    if (lead < 0x80) {
        ++offset;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, code = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, code = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, code = lead & 0x07, min = 0x10000;
    } else {
        ++offset;
        return lead;
    }
    // The last continuation byte sits at offset + extra. In a text of 2 bytes, a three-byte lead
    // at 0 gives 0 + 2 >= 2, so the lead counts alone.
    if (offset + static_cast<std::size_t>(extra) >= text.size()) {
        ++offset;
        return lead;
    }
    for (int i = 1; i <= extra; ++i) {
        const uint8_t b = byte(offset + static_cast<std::size_t>(i));
        if ((b & 0xC0) != 0x80) {
            ++offset;
            return lead;
        }
        code = (code << 6) | (b & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++offset;
        return lead;
    }
    offset += static_cast<std::size_t>(extra) + 1;
    return code;
}

void VzUnicodeUtil::encode(std::string& out, int32_t code) {
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    const auto u = static_cast<uint32_t>(code);
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        // For example, 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

int32_t VzUnicodeUtil::uLength(std::string_view text) {
    int32_t n = 0;
    for (std::size_t offset = 0; offset < text.size(); ++n) (void)decode(text, offset);
    return n;
}

bool VzUnicodeUtil::uEquals(const std::string* a, const std::string* b) {
    // Two nulls are equal; a null never equals a text, not even an empty one.
    if (!a || !b) return a == b;
    return *a == *b;
}

std::size_t VzUnicodeUtil::byteOffset(std::string_view text, int32_t index) {
    std::size_t offset = 0;
    for (int32_t i = 0; i < index && offset < text.size(); ++i) (void)decode(text, offset);
    return offset;
}

std::string VzUnicodeUtil::uSub(std::string_view text, int32_t position, std::optional<int32_t> length) {
    const int32_t total = uLength(text);
    if (position < 0) {
        // In a text of 5 code points, -2 starts at 3, while -9 gives -4 and is clamped to 0.
        position += total;
        if (position < 0) position = 0;
    }
    const std::size_t begin = byteOffset(text, position);
    if (!length) return std::string(text.substr(begin));
    int32_t count = *length;
    if (count < 0) count += total;
    if (count <= 0) return "";
    std::size_t end = begin;
    for (int32_t i = 0; i < count && end < text.size(); ++i) (void)decode(text, end);
    return std::string(text.substr(begin, end - begin));
}

std::optional<int32_t> VzUnicodeUtil::uCharCodeAt(std::string_view text, int32_t index) {
    if (index < 0) return std::nullopt;
    std::size_t offset = byteOffset(text, index);
    if (offset >= text.size()) return std::nullopt;
    return decode(text, offset);
}

} // namespace vudizi::util
