/*
 * Runs one text through the colour, number-list, address and Unicode helpers. Nothing is caught,
 * so each helper must take any bytes without throwing.
 */
#include "engine/core/VzColor.h"
#include "engine/core/VzStringUtil.h"
#include "kit/VzUnicodeUtil.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Colours and number lists come from layout and map files; addresses from anywhere.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace vudizi::util;
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)VzColor::fromString(text);
    (void)VzStringUtil::toIntArray(&text);
    (void)VzStringUtil::toFloatArray(&text);
    (void)VzStringUtil::getHost(text);
    (void)VzStringUtil::getDomain(text);
    // Positions follow from this length: 7 gives a uSub start of 3 and count of 2, and a last
    // index of 6; 0 makes uCharCodeAt get -1.
    const int32_t length = VzUnicodeUtil::uLength(text);
    (void)VzUnicodeUtil::uSub(text, length / 2, length / 3);
    (void)VzUnicodeUtil::uCharCodeAt(text, length - 1);
    (void)VzStringUtil::insert(text, length / 2, "x");
    return 0;
}
