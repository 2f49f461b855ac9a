#pragma once

#include "kit/Dynamic.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace vudizi::json {

struct Limits {
    std::size_t maxBytes = 64u << 20;
    int maxDepth = 256;
    // The most entries one array or object may hold: the parse stops at the first past it,
    // before building the rest.
    std::size_t maxItems = std::numeric_limits<std::size_t>::max();
};

// Parses JSON text from outside (charts, saves, replays, mod files). Integers that fit 32 bits
// become ints, every other number a double. Malformed, oversized or too deeply nested text
// throws Error with the source's id in the message; nothing else escapes.
[[nodiscard]] Dynamic parse(std::string_view text, std::string_view sourceId, Limits limits = {});

// JSON text of plain data; objects and functions write as null, NaN and infinities as null.
// indent < 0 writes one line. Throws Error on values nested deeper than maxDepth (a cycle).
[[nodiscard]] std::string stringify(const Dynamic& value, int indent = -1, int maxDepth = 256);

// How deeply arrays and objects nest in JSON text, strings skipped, without parsing it: a reader
// refuses text nested past its limit before any parser recurses through it.
//   nesting("[1, {\"a\": [2]}]") == 3, nesting("\"[[[\"") == 0, nesting("7") == 0
[[nodiscard]] int nesting(std::string_view text);

[[nodiscard]] Dynamic fromJson(const nlohmann::ordered_json& j);
[[nodiscard]] nlohmann::ordered_json toJson(const Dynamic& value, int maxDepth = 256);

} // namespace vudizi::json
