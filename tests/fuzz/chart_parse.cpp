/*
 * Parses any bytes as a chart and hands each parsed one to Conductor::mapBPMChanges; a
 * game::ChartError from either step is an accepted outcome.
 */
#include "source/rhythm/ChartError.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Song.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto chart = game::Song::parseJSONshit(text, "fuzz");
        game::Conductor::mapBPMChanges(*chart);
    } catch (const game::ChartError&) {
    }
    return 0;
}
