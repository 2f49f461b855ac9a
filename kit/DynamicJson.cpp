/*
 * Turns JSON text into Dynamic values and back, with an nlohmann ordered_json tree as the middle
 * step, so record keys keep their order. Reading starts in parse, whose callback enforces the
 * limits while the tree is built; fromJson then copies the tree, with no depth check of its own.
 * Writing, from toJson or stringify, goes through toJsonAt, which counts depth as it recurses.
 * nesting stands apart and only scans characters.
 */
#include "kit/DynamicJson.h"

#include "kit/Error.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vudizi::json {

namespace {

using ojson = nlohmann::ordered_json;

// nlohmann counts unsigned numbers as integers too, hence the inner test: read as int64_t, the
// largest ones would turn negative. 2147483647 stays an Int, 2147483648 becomes a Float, and above
// 2^53 the double may round.
Dynamic numberOf(const ojson& j) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                return static_cast<int32_t>(u);
            return static_cast<double>(u);
        }
        const auto i = j.get<int64_t>();
        if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(i);
        return static_cast<double>(i);
    }
    return j.get<double>();
}

// depthLeft drops by one per level and is checked for scalars too: starting from 1, [5] is
// written, but in [[5]] the 5 is reached at -1 and throws. An array that holds itself ends the
// same way.
ojson toJsonAt(const Dynamic& v, int depthLeft) {
    if (depthLeft < 0) throw Error("JSON value nests too deeply to write");
    switch (v.type()) {
    case Dynamic::Type::Null: return nullptr;
    case Dynamic::Type::Bool: return v.asBool();
    case Dynamic::Type::Int: return v.asInt();
    case Dynamic::Type::Float: {
        const double d = v.asFloat();
        if (!std::isfinite(d)) return nullptr;
        return d;
    }
    case Dynamic::Type::String: return v.asString();
    case Dynamic::Type::Array: {
        ojson out = ojson::array();
        for (const Dynamic& item : *v.getArray()) out.push_back(toJsonAt(item, depthLeft - 1));
        return out;
    }
    case Dynamic::Type::Record: {
        ojson out = ojson::object();
        for (const auto& [key, item] : v.getRecord()->entries()) out[key] = toJsonAt(item, depthLeft - 1);
        return out;
    }
    case Dynamic::Type::Object:
    case Dynamic::Type::Function: return nullptr;
    }
    return nullptr;
}

} // namespace

Dynamic fromJson(const ojson& j) {
    switch (j.type()) {
    case ojson::value_t::null:
    case ojson::value_t::discarded: return {};
    case ojson::value_t::boolean: return j.get<bool>();
    case ojson::value_t::number_integer:
    case ojson::value_t::number_unsigned:
    case ojson::value_t::number_float: return numberOf(j);
    case ojson::value_t::string: return j.get_ref<const std::string&>();
    case ojson::value_t::array: {
        DynamicArray items;
        items.reserve(j.size());
        for (const auto& item : j) items.push_back(fromJson(item));
        return Dynamic::array(std::move(items));
    }
    case ojson::value_t::object: {
        Dynamic rec = Dynamic::record();
        for (const auto& [key, item] : j.items()) rec.getRecord()->set(key, fromJson(item));
        return rec;
    }
    case ojson::value_t::binary: return {};
    }
    return {};
}

int nesting(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and expose
            // a bracket after it.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

ojson toJson(const Dynamic& value, int maxDepth) { return toJsonAt(value, maxDepth); }

Dynamic parse(std::string_view text, std::string_view sourceId, Limits limits) {
    const std::string id(sourceId);
    if (text.size() > limits.maxBytes) throw Error(id + ": JSON text is too large");
    bool tooDeep = false;
    // Entries seen so far in the open array or object of each level (the root is level 0). A
    // value and a nested container's start are reported at the level of the one that holds them.
    std::vector<std::size_t> entries(static_cast<std::size_t>(std::max(limits.maxDepth, 0)) + 2, 0);
    // Thrown out of the callback to end the parse at once; returning false would only drop the
    // value and read on.
    struct TooManyEntries {};
    const ojson::parser_callback_t guard = [&](int depth, ojson::parse_event_t event, ojson&) {
        // With maxDepth 1, [[]] passes but [[7]] does not, as the 7 is reported at depth 2.
        if (depth > limits.maxDepth) tooDeep = true;
        if (tooDeep) return false;
        const auto level = static_cast<std::size_t>(depth);
        const bool starts =
            event == ojson::parse_event_t::array_start || event == ojson::parse_event_t::object_start;
        if (!starts && event != ojson::parse_event_t::value) return true;
        if (level > 0 && ++entries[level] > limits.maxItems) throw TooManyEntries{};
        // Siblings share a counter, so each start clears it: in [[1,2],[3]] level 2 reaches 2,
        // then restarts and ends at 1. The two extra slots in entries keep level + 1 in range at
        // maxDepth.
        if (starts) entries[level + 1] = 0;
        return true;
    };
    try {
        ojson doc = ojson::parse(text.begin(), text.end(), guard, true, false);
        if (tooDeep) throw Error(id + ": JSON text nests too deeply");
        return fromJson(doc);
    } catch (const TooManyEntries&) {
        throw Error(id + ": JSON text holds a list or object of more than " +
                    std::to_string(limits.maxItems) + " entries");
    } catch (const ojson::exception& e) {
        if (tooDeep) throw Error(id + ": JSON text nests too deeply");
        throw Error(id + ": " + e.what());
    }
}

std::string stringify(const Dynamic& value, int indent, int maxDepth) {
    // Invalid UTF-8 in a string is written as U+FFFD; dump's default handler would throw instead.
    return toJsonAt(value, maxDepth).dump(indent, ' ', false, ojson::error_handler_t::replace);
}

} // namespace vudizi::json
