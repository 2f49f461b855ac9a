#pragma once

#include "kit/Dynamic.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modlayer::format {

// Typed reads of one field of a loosely typed JSON object, with a default for a field that is
// missing, empty or unusable.
class JsonHelp {
public:
    JsonHelp() = delete;

    [[nodiscard]] static bool getBool(const vudizi::Dynamic& json, const std::string& field,
                                      bool fallback = false);
    [[nodiscard]] static int32_t getInt(const vudizi::Dynamic& json, const std::string& field,
                                        int32_t fallback = 0);
    [[nodiscard]] static double getFloat(const vudizi::Dynamic& json, const std::string& field,
                                         double fallback = 0);
    [[nodiscard]] static std::map<std::string, std::string> mapStr(const vudizi::Dynamic& json,
                                                                   const std::string& field);
    [[nodiscard]] static std::string str(const vudizi::Dynamic& json, const std::string& field,
                                         const std::string& fallback = "");
    [[nodiscard]] static std::optional<std::vector<std::string>>
    arrStr(const vudizi::Dynamic& json, const std::string& field,
           std::optional<std::vector<std::string>> fallback = std::nullopt);

    // "0x"/"0X" then hexadecimal digits, else blanks, a sign and decimal digits, read up to the first
    // character that does not fit. None when no digit is read or the value leaves 32 bits: a
    // modder's huge index must not wrap into a small one.
    [[nodiscard]] static std::optional<int32_t> parseInteger(std::string_view text);
};

} // namespace modlayer::format
