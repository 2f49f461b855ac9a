/*
 * Builds the key tables on first use and answers name and code lookups from them. Both maps are
 * filled from entries(), and each table is a function-local static, set up once and thread-safely,
 * so it is ready whenever it is first asked for.
 */
#include "engine/input/VzKey.h"

namespace vudizi::input {

const std::vector<std::pair<std::string, int32_t>>& VzKey::entries() {
    static const std::vector<std::pair<std::string, int32_t>> table = {{"ANY", ANY},
#define VZ_KEY_ENTRY(name, code) {#name, code},
                                                                       VZ_KEY_LIST(VZ_KEY_ENTRY)
#undef VZ_KEY_ENTRY
    };
    return table;
}

const std::unordered_map<std::string, int32_t>& VzKey::fromStringMap() {
    static const std::unordered_map<std::string, int32_t> map(entries().begin(), entries().end());
    return map;
}

const std::unordered_map<int32_t, std::string>& VzKey::toStringMap() {
    static const std::unordered_map<int32_t, std::string> map = [] {
        std::unordered_map<int32_t, std::string> m;
        // emplace leaves a code that is already there alone, so of two names sharing a code the
        // one declared first would win.
        for (const auto& [name, code] : entries()) m.emplace(code, name);
        return m;
    }();
    return map;
}

int32_t VzKey::fromString(std::string_view name) {
    std::string upper(name);
    // Only ASCII a to z are folded, whatever the locale: "Enter" becomes "ENTER" and finds 13.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const auto& map = fromStringMap();
    const auto it = map.find(upper);
    return it == map.end() ? NONE : it->second;
}

std::optional<std::string> VzKey::toString(int32_t code) {
    const auto& map = toStringMap();
    const auto it = map.find(code);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

} // namespace vudizi::input
