#pragma once

#include "engine/core/LabelValuePair.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

namespace vudizi::util {

class VzStringUtil {
public:
    VzStringUtil() = delete;

    // "(" + "label: value" items joined by " | " + ")", numbers rounded to the debugger's
    // precision; each pair goes back to its pool once formatted.
    [[nodiscard]] static std::string getDebugString(std::span<const Ref<LabelValuePair>> labelValuePairs);
    [[nodiscard]] static std::string
    getDebugString(std::initializer_list<Ref<LabelValuePair>> labelValuePairs) {
        return getDebugString(
            std::span<const Ref<LabelValuePair>>(labelValuePairs.begin(), labelValuePairs.size()));
    }

    // The number of decimals of the debug text form (the debugger front end's precision).
    [[nodiscard]] static int32_t getDebugPrecision() { return 3; }
};

} // namespace vudizi::util
