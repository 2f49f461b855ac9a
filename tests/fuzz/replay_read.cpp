/*
 * Takes bytes along a replay's path: size cap, JSON parse under the replay's own limits,
 * validation, then writing out. Only the parse may throw; the later steps stand outside the try.
 */
#include "kit/DynamicJson.h"
#include "kit/Error.h"
#include "source/rhythm/Replay.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size > game::Replay::maxFileBytes) return 0;
    vudizi::Dynamic record;
    try {
        record = vudizi::json::parse(text, "fuzz", game::Replay::jsonLimits);
    } catch (const vudizi::Error&) {
        return 0;
    }
    if (!game::Replay::validate(record)) (void)game::Replay::toJsonText(record);
    return 0;
}
