#include "modloader/util/SemanticVersion.h"

#include "kit/Error.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Version texts come from mod files and pack lists. Two parts split at the first NUL: each parses
// or throws the loader's error, and parsed versions order consistently.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using modlayer::util::SemanticVersion;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto cut = input.find('\0');
    const std::string a = input.substr(0, cut);
    const std::string b = cut == std::string::npos ? std::string("1.0.0") : input.substr(cut + 1);
    try {
        const auto va = SemanticVersion::fromString(a);
        const auto vb = SemanticVersion::fromString(b);
        if (va.compare(va) != 0) __builtin_trap();
        if (va.compare(vb) != -vb.compare(va)) __builtin_trap();
        const int c = va.checkCompatibility(vb);
        if (c < 0 || c > 3) __builtin_trap();
        // The normal form parses to the same version, when it has no wildcard.
        if (va.major >= 0 && va.minor >= 0 && va.patch >= 0 &&
            SemanticVersion::fromString(va.toString()).compare(va) != 0)
            __builtin_trap();
    } catch (const vudizi::Error&) {
    }
    return 0;
}
