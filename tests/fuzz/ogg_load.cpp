#include "engine/core/Error.h"
#include "platform/display/Sound.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    try {
        const vudizi::Ref<platform::Sound> sound = platform::Sound::fromBytes(std::span(data, size));
        (void)sound->get_length();
    } catch (const vudizi::Error&) {
    }
    return 0;
}
