#pragma once

#include "engine/core/LabelValuePair.h"
#include "engine/core/VzColor.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {
class BitmapData;
}

namespace vudizi::graphics {
struct VzBitmapClass;
}

namespace vudizi::util {

// Text helpers: formats of times, money, bytes and lists, CSV text, class names, the host and
// domain of an address, and the debug text form of engine objects.
class VzStringUtil {
public:
    VzStringUtil() = delete;

    [[nodiscard]] static std::string formatTicks(int32_t startTicks, int32_t endTicks);
    // m:ss, or m:ss.hh with hundredths; expects a non-negative number of seconds.
    [[nodiscard]] static std::string formatTime(double seconds, bool showMS = false);
    // "" for a null or empty list.
    [[nodiscard]] static std::string formatArray(const DynamicArray* list);
    [[nodiscard]] static std::string formatStringMap(const DynamicRecord& map);
    [[nodiscard]] static std::string formatMoney(double amount, bool showDecimal = true,
                                                 bool englishStyle = true);
    [[nodiscard]] static std::string formatBytes(double bytes, int32_t precision = 2);
    [[nodiscard]] static std::string filterDigits(std::string_view input);
    [[nodiscard]] static std::string htmlFormat(std::string_view text, int32_t size = 12,
                                                std::string_view color = "FFFFFF", bool bold = false,
                                                bool italics = false, bool underlined = false);
    // The dotted class name of the object ("vudizi.math.VzPoint"); null for null.
    [[nodiscard]] static std::optional<std::string> getClassName(const RefCounted* object,
                                                                 bool simple = false);
    // The dotted name of an enum type, from any of its values ("vudizi.util.VzAxes").
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    [[nodiscard]] static std::string getEnumName(E /*value*/, bool simple = false) {
        return *formatPackage(demangle(typeid(E)), simple);
    }
    [[nodiscard]] static std::optional<std::string> formatPackage(const std::optional<std::string>& name,
                                                                  bool simple);
    [[nodiscard]] static bool sameClassName(const RefCounted* object1, const RefCounted* object2,
                                            bool simple = true);
    // The text without the blanks (space, tab, line feed, vertical tab, form feed, carriage
    // return) at either end; it views text.
    [[nodiscard]] static std::string_view trim(std::string_view text);
    // The pieces between the separators, empty ones kept: "a,,b" gives "a", "", "b" and "" one
    // empty piece. The pieces view text.
    [[nodiscard]] static std::vector<std::string_view> split(std::string_view text, char separator);
    // The same with a separator of several characters, taken from the left: "a===b" split at
    // "==" gives "a" and "=b". An empty separator leaves the text whole.
    [[nodiscard]] static std::vector<std::string_view> split(std::string_view text,
                                                             std::string_view separator);
    [[nodiscard]] static std::string getHost(std::string_view url);
    [[nodiscard]] static std::string getDomain(std::string_view url);
    // Null for null or empty text; a piece without a number gives 0.
    [[nodiscard]] static std::optional<std::vector<int32_t>> toIntArray(const std::string* data);
    // Null for null or empty text; a piece without a number gives NaN.
    [[nodiscard]] static std::optional<std::vector<double>> toFloatArray(const std::string* data);
    [[nodiscard]] static std::string arrayToCSV(std::span<const int32_t> data, int32_t width,
                                                bool invert = false);
    // With a colour map, its entries lose their alpha in place and each pixel's value is its
    // index in the map (-1 when absent); otherwise black is 1 and every other colour 0.
    [[nodiscard]] static std::string bitmapToCSV(const platform::BitmapData& bitmap, bool invert = false,
                                                 int32_t scale = 1, std::vector<VzColor>* colorMap = nullptr);
    // The two imageToCSV are defined beside the asset library, in system/VzStringUtilImages.cpp.
    // bitmapToCSV of an image asset, read without the library's cache; "" when the id names no
    // image.
    [[nodiscard]] static std::string imageToCSV(std::string_view id, bool invert = false, int32_t scale = 1,
                                                std::vector<VzColor>* colorMap = nullptr);
    // bitmapToCSV of a new instance of the class; "" when the class makes none.
    [[nodiscard]] static std::string imageToCSV(const graphics::VzBitmapClass& bitmapClass,
                                                bool invert = false, int32_t scale = 1,
                                                std::vector<VzColor>* colorMap = nullptr);

    // "(" + "label: value" items joined by " | " + ")", numbers rounded to the debugger's
    // precision; each pair goes back to its pool once formatted.
    [[nodiscard]] static std::string getDebugString(std::span<const Ref<LabelValuePair>> labelValuePairs);
    [[nodiscard]] static std::string
    getDebugString(std::initializer_list<Ref<LabelValuePair>> labelValuePairs) {
        return getDebugString(
            std::span<const Ref<LabelValuePair>>(labelValuePairs.begin(), labelValuePairs.size()));
    }

    [[nodiscard]] static bool contains(std::string_view s, std::string_view part) {
        return s.find(part) != std::string_view::npos;
    }
    [[nodiscard]] static std::string remove(std::string_view s, std::string_view part);
    // The position counts characters (code points), not bytes.
    [[nodiscard]] static std::string insert(std::string_view s, int32_t position, std::string_view insertion);
    // In place, by lower-case form; strings with the same lower-case form keep their order.
    static std::vector<std::string>& sortAlphabetically(std::vector<std::string>& list);
    [[nodiscard]] static bool isNullOrEmpty(const std::string* s) { return !s || s->empty(); }

    // The C++ name of a type, "::"-separated.
    [[nodiscard]] static std::string demangle(const std::type_info& type);

    // The number of decimals of the debug text form (the debugger front end's precision).
    [[nodiscard]] static int32_t getDebugPrecision() { return 3; }
};

} // namespace vudizi::util
