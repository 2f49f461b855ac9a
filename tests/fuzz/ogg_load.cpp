#include "kit/Error.h"
#include "platform/display/Sound.h"

#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace {

void load(std::span<const uint8_t> bytes) {
    try {
        const vudizi::Ref<platform::Sound> sound = platform::Sound::fromBytes(bytes);
        (void)sound->get_length();
    } catch (const vudizi::Error&) {
    }
}

// Mutations almost never keep a page checksum right, which would stop every input at the page
// check; a copy with the checksums set again lets them reach the decoder.
std::vector<uint8_t> withChecksums(std::span<const uint8_t> in) {
    std::vector<uint8_t> out(in.begin(), in.end());
    std::size_t at = 0;
    while (at + 27 <= out.size()) {
        if (std::memcmp(out.data() + at, "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const std::size_t segments = out[at + 26];
        const std::size_t headerLen = 27 + segments;
        if (at + headerLen > out.size()) break;
        std::size_t bodyLen = 0;
        for (std::size_t s = 0; s < segments; ++s) bodyLen += out[at + 27 + s];
        if (at + headerLen + bodyLen > out.size()) break;
        ogg_page page{out.data() + at, static_cast<long>(headerLen), out.data() + at + headerLen,
                      static_cast<long>(bodyLen)};
        ogg_page_checksum_set(&page);
        at += headerLen + bodyLen;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    load(bytes);
    load(withChecksums(bytes));
    return 0;
}
