/*
 * Formats values as text and takes text apart again, mostly without keeping state: the three
 * address patterns are built once and shared. Several results come in stages. A domain is cut from
 * the host that getHost finds, a class name is demangled and then dotted by formatPackage, number
 * lists are parsed from the pieces of split, and both CSV forms go through one writer. Some calls
 * also change what they are given: a colour map loses its alpha, a sorted list is reordered in
 * place, and debug pairs are put back.
 */
#include "engine/core/VzStringUtil.h"

#include "engine/core/VzMath.h"
#include "kit/AsciiCase.h"
#include "kit/ClassInfo.h"
#include "kit/Numbers.h"
#include "kit/RegexPattern.h"
#include "kit/VzUnicodeUtil.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace vudizi::util {

namespace {

bool isTrimmedSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Percent escapes decoded; a broken escape stays as written.
std::string urlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a "%4" at the very end is copied as it stands.
        // "%41" gives 4 * 16 + 1 = 65, the letter A.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = num::hexDigit(text[i + 1]), lo = num::hexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // Skips the two digits; the loop's own step skips the percent sign.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Group 1 is the host; scheme, user part and port are matched but not captured. Every part is
// optional and the end is not anchored, so a path may follow, and a match does not mean that a
// host was found. The pattern is never deleted, so it stays usable during program exit.
const RegexPattern& hostPattern() {
    static const auto* p = new RegexPattern("^(?:[a-z][a-z0-9+\\-.]*://)?(?:[a-z0-9\\-._~%!$&'()*+,;=]+@)?"
                                            "([a-z0-9\\-._~%]{3,}|\\[[a-f0-9:.]+\\])?(?::[0-9]+)?",
                                            true);
    return *p;
}

// Hosts that have no domain: localhost, anything made of digits and dots alone, and bracketed
// addresses.
const RegexPattern& localHostPattern() {
    static const auto* p = new RegexPattern("^(localhost|[0-9.]+|\\[[a-f0-9:.]+\\])$", true);
    return *p;
}

const RegexPattern& domainPattern() {
    static const auto* p = new RegexPattern("^(?:[a-z0-9\\-]+\\.)*([a-z0-9\\-]+\\.[a-z0-9\\-]+)$", true);
    return *p;
}

// Writes CSV values row by row: a line feed before each row but the first, ", " between values.
class CsvWriter {
public:
    void value(int32_t v, bool firstInRow) {
        if (firstInRow) {
            if (_rows++ > 0) _out += '\n';
        } else {
            _out += ", ";
        }
        _out += num::toText(v);
    }
    std::string take() { return std::move(_out); }

private:
    std::string _out;
    int64_t _rows = 0;
};

} // namespace

// The difference is widened to double before abs, since the lowest int32_t has no positive
// counterpart. Ticks 1000 and 2500 give 1500 / 1000, so 1.5 and the "s".
std::string VzStringUtil::formatTicks(int32_t startTicks, int32_t endTicks) {
    const double span = std::abs(static_cast<double>(num::wrapSub(endTicks, startTicks)));
    return num::toText(span / 1000) + "s";
}

std::string VzStringUtil::formatTime(double seconds, bool showMS) {
    std::string text = num::toText(num::truncInt(seconds / 60)) + ":";
    const int32_t s = num::truncInt(seconds) % 60;
    if (s < 10) text += "0";
    text += num::toText(s);
    if (showMS) {
        text += ".";
        const int32_t h = num::truncInt((seconds - num::truncInt(seconds)) * 100);
        if (h < 10) text += "0";
        text += num::toText(h);
    }
    return text;
}

std::string VzStringUtil::formatArray(const DynamicArray* list) {
    std::string text;
    if (!list) return text;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i > 0) text += ", ";
        text += (*list)[i].toString();
    }
    return text;
}

// Lists the keys alone; the values are not used.
std::string VzStringUtil::formatStringMap(const DynamicRecord& map) {
    std::string text;
    for (const auto& [key, value] : map.entries()) text += key + ", ";
    // Removes the separator after the last key. The size test covers an empty map, where
    // subtracting 2 would wrap around.
    text.resize(text.size() >= 2 ? text.size() - 2 : 0);
    return text;
}

// Builds the whole part from its last three digits forward and works on the absolute value, adding
// the sign at the end. 1005.5 peels off 5, padded to "005", then 1, and with 50 cents becomes
// "1,005.50", or "1.005,50" when englishStyle is off.
std::string VzStringUtil::formatMoney(double amount, bool showDecimal, bool englishStyle) {
    const std::string groupSeparator = englishStyle ? "," : ".";
    const std::string decimalMark = englishStyle ? "." : ",";
    double whole = std::floor(std::abs(amount));
    std::string text;
    std::string separator;
    // Each pass peels off three digits; a non-finite amount has no digits to peel.
    while (whole > 0 && std::isfinite(whole)) {
        if (!text.empty()) separator = groupSeparator;
        const double part = whole - std::floor(whole / 1000) * 1000;
        whole = std::floor(whole / 1000);
        std::string zeros;
        // Zeros are needed only while higher digits remain; the leading group is written without
        // padding.
        if (whole > 0) {
            if (part < 100) zeros += "0";
            if (part < 10) zeros += "0";
        }
        text = zeros + num::toText(part) + separator + text;
    }
    // Amounts below 1 never enter the loop and still need a digit before the decimal mark.
    if (text.empty()) text = "0";
    if (showDecimal) {
        // Cents are cut off, not rounded, so they stay below 100 and never carry into the whole
        // part, which is already written.
        const double cents = std::floor(std::abs(amount) * 100) - std::floor(std::abs(amount)) * 100;
        text += decimalMark;
        if (cents < 10) text += "0";
        text += num::toText(cents);
    }
    if (amount < 0) text = "-" + text;
    return text;
}

std::string VzStringUtil::formatBytes(double bytes, int32_t precision) {
    static constexpr const char* units[] = {"Bytes", "kB", "MB", "GB", "TB", "PB"};
    std::size_t unit = 0;
    while (bytes >= 1024 && unit < std::size(units) - 1) {
        // The factor is 1 / 1024, exact in binary, so scaling adds no rounding error: 1536 becomes
        // 1.5 kB. The loop stops at the last unit, and larger sizes stay in PB.
        bytes *= 0.0009765625;
        ++unit;
    }
    return num::toText(math::VzMath::roundDecimal(bytes, precision)) + units[unit];
}

std::string VzStringUtil::filterDigits(std::string_view input) {
    std::string out;
    for (const char c : input)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

std::string VzStringUtil::htmlFormat(std::string_view text, int32_t size, std::string_view color, bool bold,
                                     bool italics, bool underlined) {
    std::string prefix = "<font size='" + num::toText(size) + "' color='#" + std::string(color) + "'>";
    std::string suffix = "</font>";
    // Each style wraps what is already there on both sides, so the tags close in the reverse of
    // the order in which they open.
    if (bold) {
        prefix = "<b>" + prefix;
        suffix += "</b>";
    }
    if (italics) {
        prefix = "<i>" + prefix;
        suffix += "</i>";
    }
    if (underlined) {
        prefix = "<u>" + prefix;
        suffix += "</u>";
    }
    return prefix + std::string(text) + suffix;
}

std::optional<std::string> VzStringUtil::getClassName(const RefCounted* object, bool simple) {
    if (!object) return std::nullopt;
    if (const ClassInfo* info = object->classInfo()) return formatPackage(info->name(), simple);
    // Classes without a record of their own answer their C++ name.
    return formatPackage(demangle(typeid(*object)), simple);
}

std::string VzStringUtil::demangle(const std::type_info& type) {
    int status = 0;
    // The ABI function allocates its result with malloc, so it has to be released with free and
    // not delete. When it fails, the raw type name is returned instead.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::optional<std::string> VzStringUtil::formatPackage(const std::optional<std::string>& name, bool simple) {
    if (!name) return std::nullopt;
    std::string dotted;
    for (std::size_t i = 0; i < name->size(); ++i) {
        // At the last character compare sees just one character, so it neither matches nor reads
        // past the end. "vudizi::math::VzPoint" becomes "vudizi.math.VzPoint", or "VzPoint" when
        // simple.
        if (name->compare(i, 2, "::") == 0) {
            dotted += '.';
            ++i;
        } else {
            dotted += (*name)[i];
        }
    }
    if (simple) {
        const std::size_t dot = dotted.rfind('.');
        if (dot != std::string::npos) dotted = dotted.substr(dot + 1);
    }
    return dotted;
}

// Two null objects count as the same class, a null and a real object do not. With simple set,
// classes of equal name in different namespaces are the same.
bool VzStringUtil::sameClassName(const RefCounted* object1, const RefCounted* object2, bool simple) {
    return getClassName(object1, simple) == getClassName(object2, simple);
}

std::string_view VzStringUtil::trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isTrimmedSpace(text[begin])) ++begin;
    while (end > begin && isTrimmedSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string_view> VzStringUtil::split(std::string_view text, char separator) {
    // Viewing the local separator is fine here, because the pieces refer to text alone.
    return split(text, std::string_view(&separator, 1));
}

std::vector<std::string_view> VzStringUtil::split(std::string_view text, std::string_view separator) {
    // An empty separator is found at every place without moving on: it would never end.
    if (separator.empty()) return {text};
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        // The piece is stored before the end test, so the rest after the last separator is kept
        // even when empty.
        pieces.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return pieces;
        start = at + separator.size();
    }
}

std::string VzStringUtil::getHost(std::string_view url) {
    const auto groups = hostPattern().match(url);
    if (!groups || groups->size() < 2 || !(*groups)[1]) return "";
    // Decoding comes after matching, so an escaped slash or colon cannot move the place where the
    // host ends.
    return vudizi::asciiLower(urlDecode(*(*groups)[1]));
}

// Empty for local and numeric hosts, for a host without a dot, and when getHost finds none.
std::string VzStringUtil::getDomain(std::string_view url) {
    const std::string host = getHost(url);
    if (localHostPattern().matches(host)) return "";
    const auto groups = domainPattern().match(host);
    if (!groups || groups->size() < 2 || !(*groups)[1]) return "";
    return vudizi::asciiLower(*(*groups)[1]);
}

std::optional<std::vector<int32_t>> VzStringUtil::toIntArray(const std::string* data) {
    // Tested first because split gives one empty piece for empty text, which would turn into a
    // single 0.
    if (isNullOrEmpty(data)) return std::nullopt;
    std::vector<int32_t> result;
    for (const std::string_view piece : split(*data, ',')) result.push_back(num::parseInt(piece).value_or(0));
    return result;
}

std::optional<std::vector<double>> VzStringUtil::toFloatArray(const std::string* data) {
    if (isNullOrEmpty(data)) return std::nullopt;
    std::vector<double> result;
    for (const std::string_view piece : split(*data, ',')) result.push_back(num::parseFloat(piece));
    return result;
}

std::string VzStringUtil::arrayToCSV(std::span<const int32_t> data, int32_t width, bool invert) {
    if (width <= 0) return "";
    const std::size_t w = static_cast<std::size_t>(width);
    // Whole rows only: 7 values at width 3 give 2 rows, and the seventh value is not written.
    const std::size_t rows = data.size() / w;
    CsvWriter csv;
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < w; ++column) {
            int32_t v = data[row * w + column];
            // Inverting swaps 0 and 1; other values pass through unchanged.
            if (invert && (v == 0 || v == 1)) v = 1 - v;
            csv.value(v, column == 0);
        }
    }
    return csv.take();
}

std::string VzStringUtil::bitmapToCSV(const platform::BitmapData& bitmap, bool invert, int32_t scale,
                                      std::vector<VzColor>* colorMap) {
    // Enlarging copies each pixel's colour without alpha into a scale x scale block, so the
    // enlarged pixel (x, y) is the source pixel (x / scale, y / scale); read it directly.
    const int64_t factor = scale >= 2 ? scale : 1;
    const int64_t width = bitmap.width() * factor;
    const int64_t height = bitmap.height() * factor;
    if (colorMap)
        for (VzColor& c : *colorMap) c = VzColor(static_cast<int32_t>(c) & 0xFFFFFF);
    CsvWriter csv;
    for (int64_t y = 0; y < height; ++y) {
        for (int64_t x = 0; x < width; ++x) {
            const auto pixel = static_cast<int32_t>(
                bitmap.getPixel(static_cast<int>(x / factor), static_cast<int>(y / factor)) & 0xFFFFFF);
            int32_t value = 0;
            if (colorMap) {
                const auto it = std::find(colorMap->begin(), colorMap->end(), VzColor(pixel));
                // When a colour occurs twice in the map, its first index is used. The invert flag
                // has no effect on this branch.
                value = it == colorMap->end() ? -1 : static_cast<int32_t>(it - colorMap->begin());
            } else {
                // The comparison flips the result when invert is set: black gives 1 normally and 0
                // inverted.
                value = (pixel == 0) != invert ? 1 : 0;
            }
            csv.value(value, x == 0);
        }
    }
    return csv.take();
}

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
    // Takes off the last bar and the blank after it; trim then removes the blank before it.
    output.resize(output.size() >= 2 ? output.size() - 2 : 0);
    return std::string(trim(output)) + ")";
}

std::string VzStringUtil::remove(std::string_view s, std::string_view part) {
    // An empty part would be found at every position without advancing, and the loop would not
    // end.
    if (part.empty()) return std::string(s);
    std::string out;
    std::size_t start = 0;
    // One pass from the left; text that comes together around a removed part is not searched
    // again, so removing "ab" from "aabb" leaves "ab".
    for (std::size_t at = s.find(part); at != std::string_view::npos; at = s.find(part, start)) {
        out.append(s.substr(start, at - start));
        start = at + part.size();
    }
    out.append(s.substr(start));
    return out;
}

std::string VzStringUtil::insert(std::string_view s, int32_t position, std::string_view insertion) {
    // Converting the character position to a byte offset keeps the cut from splitting a multi-byte
    // character. Negative positions insert at the start.
    const std::size_t at = VzUnicodeUtil::byteOffset(s, position < 0 ? 0 : position);
    return std::string(s.substr(0, at)) + std::string(insertion) + std::string(s.substr(at));
}

std::vector<std::string>& VzStringUtil::sortAlphabetically(std::vector<std::string>& list) {
    // Lower case is used for comparing alone; the strings keep their own case.
    std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        return vudizi::asciiLower(a) < vudizi::asciiLower(b);
    });
    return list;
}

} // namespace vudizi::util
