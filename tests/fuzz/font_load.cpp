#include "kit/Error.h"
#include "platform/display/Font.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Fonts come from the asset pack, which mods can replace: load one, then measure and rasterise.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    try {
        const vudizi::Ref<platform::Font> font = platform::Font::fromBytes(std::span(data, size));
        (void)font->metrics(16);
        for (char32_t c : {U'A', U'g', U'\u00e9', U'\uFFFD'}) {
            (void)font->glyph(c, 16, false, false);
            (void)font->glyph(c, 40, true, true);
        }
        (void)font->kerning(U'A', U'V', 16);
    } catch (const vudizi::Error&) {
    }
    return 0;
}
