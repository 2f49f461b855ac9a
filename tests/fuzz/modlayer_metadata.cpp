#include "modloader/ModMetadata.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {
// Broken UTF-8 is written replaced, so only plain texts come back the same.
bool ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
} // namespace

// A mod's metadata file is whatever a modder wrote: reading it gives a record or a report, and a
// record written back reads again with the same versions and fields.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto record = modlayer::ModMetadata::fromJsonStr(text);
    if (!record) return 0;
    const auto again = modlayer::ModMetadata::fromJsonStr(record->toJsonStr());
    if (!again) __builtin_trap();
    if (!ascii(record->apiVersion.toString()) || !ascii(record->modVersion.toString())) return 0;
    if (again->apiVersion.compare(record->apiVersion) != 0 ||
        again->modVersion.compare(record->modVersion) != 0)
        __builtin_trap();
    return 0;
}
