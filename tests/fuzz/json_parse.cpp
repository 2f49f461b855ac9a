/*
 * Parses any bytes as JSON, at most 1 MiB and 64 levels deep, then writes the value through both
 * stringify and toString, whose results are dropped.
 */
#include "kit/DynamicJson.h"
#include "kit/Error.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const vudizi::Dynamic value =
            vudizi::json::parse(text, "fuzz", {.maxBytes = 1u << 20, .maxDepth = 64});
        (void)vudizi::json::stringify(value);
        (void)value.toString();
    } catch (const vudizi::Error&) {
    }
    return 0;
}
