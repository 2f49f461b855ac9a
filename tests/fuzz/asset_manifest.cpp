#include "kit/Error.h"
#include "platform/display/AssetLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Any manifest text gives a library or a vudizi::Error; every id it holds stays under the root.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto library =
            platform::AssetLibrary::fromManifestText(text, "fuzz.json", "fuzz", "/nonexistent-asset-root");
        for (const std::string& id : library->list())
            if (platform::AssetLibrary::unsafePath(id)) __builtin_trap();
    } catch (const vudizi::Error&) {
    }
    return 0;
}
