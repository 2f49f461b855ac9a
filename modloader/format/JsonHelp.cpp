/*
 * Reads one field of a Dynamic object as a bool, number, string, map or list. The scalar readers
 * go through fieldText, which turns the value into text first, so the number 5 and the string "5"
 * read alike; each reader then interprets that text and falls back to the caller's default. mapStr
 * and arrStr need a real object or array in the field and turn its items into text. Nothing is
 * kept between calls.
 */
#include "modloader/format/JsonHelp.h"

#include "kit/AsciiCase.h"
#include "kit/Numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace modlayer::format {

using vudizi::Dynamic;

namespace {

// A json that is not an object, a missing field and a null value all give nullopt, so the readers
// need one test for the three.
std::optional<std::string> fieldText(const Dynamic& json, const std::string& field) {
    const auto* record = json.getRecord();
    if (!record) return std::nullopt;
    const Dynamic* value = record->find(field);
    if (!value || value->isNull()) return std::nullopt;
    return value->isString() ? value->asString() : value->toString();
}

// The base limits the digits: 'a' is 10 in base 16 but -1 in base 10, which ends a decimal number
// there.
int digitValue(char c, int base) {
    const int v = vudizi::num::hexDigit(c);
    return v < base ? v : -1;
}

} // namespace

std::optional<int32_t> JsonHelp::parseInteger(std::string_view text) {
    std::size_t at = 0;
    int base = 10;
    bool negative = false;
    // The prefix counts only at the very start: "-0x10" is read as decimal and stops at the 'x',
    // giving 0.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        at = 2;
    } else {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    }
    int64_t value = 0;
    bool any = false;
    for (; at < text.size(); ++at) {
        const int digit = digitValue(text[at], base);
        if (digit < 0) break;
        any = true;
        value = value * base + digit;
        // Checked after each digit, so the next multiplication cannot overflow 64 bits. The bound
        // is loose: 0xFFFFFFFF passes here and is refused by the exact range test below.
        if (value > int64_t{1} << 32) return std::nullopt;
    }
    if (!any) return std::nullopt;
    // Negated before the range test, so that -2147483648 is accepted although 2147483648 is not.
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

bool JsonHelp::getBool(const Dynamic& json, const std::string& field, bool fallback) {
    auto text = fieldText(json, field);
    if (!text || text->empty()) return fallback;
    // Other text, such as "1" or "yes", gives false and not the fallback.
    return vudizi::asciiLower(*text) == "true";
}

int32_t JsonHelp::getInt(const Dynamic& json, const std::string& field, int32_t fallback) {
    const auto text = fieldText(json, field);
    if (!text || text->empty()) return fallback;
    // "12px" gives 12, while "px" has no digit and gives the fallback.
    return parseInteger(*text).value_or(fallback);
}

double JsonHelp::getFloat(const Dynamic& json, const std::string& field, double fallback) {
    const auto text = fieldText(json, field);
    if (!text || text->empty()) return fallback;
    const double value = vudizi::num::parseFloat(*text);
    return std::isnan(value) ? fallback : value;
}

std::map<std::string, std::string> JsonHelp::mapStr(const Dynamic& json, const std::string& field) {
    std::map<std::string, std::string> map;
    const auto* record = json.getRecord();
    if (!record || field.empty()) return map;
    const Dynamic* value = record->find(field);
    // A missing field and an empty object both give an empty map; the caller cannot tell them
    // apart.
    if (!value || !value->getRecord()) return map;
    for (const auto& [key, item] : value->getRecord()->entries())
        map[key] = item.isString() ? item.asString() : item.toString();
    return map;
}

std::string JsonHelp::str(const Dynamic& json, const std::string& field, const std::string& fallback) {
    const auto text = fieldText(json, field);
    // A field set to "" counts as missing here.
    return text && !text->empty() ? *text : fallback;
}

std::optional<std::vector<std::string>> JsonHelp::arrStr(const Dynamic& json, const std::string& field,
                                                         std::optional<std::vector<std::string>> fallback) {
    const auto* record = json.getRecord();
    const Dynamic* value = record ? record->find(field) : nullptr;
    // An empty array is a usable value and gives an empty list, not the fallback.
    if (!value || !value->getArray()) return fallback;
    std::vector<std::string> items;
    for (const Dynamic& item : *value->getArray())
        items.push_back(item.isString() ? item.asString() : item.toString());
    return items;
}

} // namespace modlayer::format
