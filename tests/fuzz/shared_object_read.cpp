// Save files come from the player's disk and may be damaged or edited by hand. Reading one must
// either give a record or nothing; a record read must write out and read back again.
#include "kit/DynamicJson.h"
#include "platform/display/SharedObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const auto save = platform::SharedObject::parseSaveText(text);
    if (!save) return 0;
    if (!save->isRecord()) std::abort();
    const auto again = platform::SharedObject::parseSaveText(vudizi::json::stringify(*save, 1));
    if (!again || again->getRecord()->size() != save->getRecord()->size()) std::abort();
    return 0;
}
