#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vudizi::util {

// Code-point access to UTF-8 text. A byte that does not start a well-formed sequence counts as
// one code point of its own value, so any byte string has a definite length.
class VzUnicodeUtil {
public:
    VzUnicodeUtil() = delete;

    [[nodiscard]] static int32_t uLength(std::string_view text);
    [[nodiscard]] static bool uEquals(const std::string* a, const std::string* b);
    // A negative position counts from the end; a negative length too, and a length of 0 or less
    // after that gives "".
    [[nodiscard]] static std::string uSub(std::string_view text, int32_t position,
                                          std::optional<int32_t> length = std::nullopt);
    // Null for a negative index or one past the end.
    [[nodiscard]] static std::optional<int32_t> uCharCodeAt(std::string_view text, int32_t index);

    // The byte offset of the code point at `index` (clamped to the text).
    [[nodiscard]] static std::size_t byteOffset(std::string_view text, int32_t index);
    // Decodes the code point at `offset` and moves `offset` past it.
    [[nodiscard]] static int32_t decode(std::string_view text, std::size_t& offset);
    // Appends the UTF-8 form of a code point; codes that are no scalar value become U+FFFD.
    static void encode(std::string& out, int32_t code);
};

} // namespace vudizi::util
