#include "engine/core/VzStringUtil.h"

#include "engine/core/VzMath.h"

namespace vudizi::util {

namespace {

bool isTrimmedSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isTrimmedSpace(text[begin])) ++begin;
    while (end > begin && isTrimmedSpace(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

} // namespace

std::string VzStringUtil::getDebugString(std::span<const Ref<LabelValuePair>> labelValuePairs) {
    std::string output = "(";
    for (const Ref<LabelValuePair>& pair : labelValuePairs) {
        output += pair->label;
        output += ": ";
        Dynamic value = pair->value;
        if (value.isNumber())
            value = Dynamic(math::VzMath::roundDecimal(value.asFloat(), getDebugPrecision()));
        output += value.toString();
        output += " | ";
        pair->put();
    }
    output.resize(output.size() >= 2 ? output.size() - 2 : 0);
    return trim(output) + ")";
}

} // namespace vudizi::util
