#include "modloader/format/CSVParseFormat.h"
#include "modloader/format/JSONParseFormat.h"
#include "modloader/format/LinesParseFormat.h"
#include "modloader/format/PlainTextParseFormat.h"
#include "modloader/format/TSVParseFormat.h"
#include "modloader/format/XMLParseFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The first byte picks the format, and a NUL splits the rest into the base text and the mod's file:
// every merge and append must come back with a text, whatever a modder wrote.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto cut = input.find('\0');
    const std::string base = input.substr(0, cut);
    const std::string mod = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    static const modlayer::format::CSVParseFormat quoted(",", true), simple(",", false), piped("|", true);
    static const modlayer::format::TSVParseFormat tsv;
    static const modlayer::format::XMLParseFormat xml;
    static const modlayer::format::JSONParseFormat json;
    static const modlayer::format::LinesParseFormat lines(modlayer::format::EndLineType::ANY);
    static const modlayer::format::PlainTextParseFormat plain;
    static const modlayer::format::BaseParseFormat* const formats[] = {&quoted, &simple, &piped, &tsv,
                                                                       &xml,    &json,   &lines, &plain};
    const auto* format = formats[data[0] % (sizeof(formats) / sizeof(formats[0]))];
    (void)format->merge(base, mod, "fuzz");
    (void)format->append(base, mod, "fuzz");
    return 0;
}
