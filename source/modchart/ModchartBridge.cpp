/*
 * Carries calls and values between Lua and the game's callbacks. add stores a callback under a
 * name and sets a Lua global to a closure that remembers this name. When a script calls it,
 * dispatch has the arguments converted by toHost, the callback run and its result handed back by
 * push. The callback table belongs to the process, not to one lua_State, so states share its
 * names. Exceptions from a callback are caught in dispatchUnguarded and raised as Lua errors in
 * dispatch. Limits on depth, value count and text size bound the conversion of a script's tables.
 */
#include "source/modchart/ModchartBridge.h"

#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace game {

void ModchartBridge::fail(std::string_view function, const std::string& what) {
    throw vudizi::Error(std::string(function) + ": " + what);
}

using vudizi::Dynamic;

namespace {

// Shared so that a call keeps its callback alive while the callback registers its own name
// again.
using CallbackTable = std::map<std::string, std::shared_ptr<const ModchartBridge::Callback>, std::less<>>;

CallbackTable& callbacks() {
    // Built on first use. Its std::less<> comparator lets lookups go by string_view without making
    // a string first.
    static CallbackTable table;
    return table;
}

const char* typeName(Dynamic::Type type) {
    switch (type) {
    case Dynamic::Type::Object: return "object";
    case Dynamic::Type::Function: return "function";
    default: return "value";
    }
}

// A whole text that reads as a Lua number (what Lua itself would coerce).
std::optional<double> numberOfText(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // Nothing was read, as for an empty or blank text.
    if (end == begin) return std::nullopt;
    while (*end == ' ' || (*end >= '\t' && *end <= '\r')) ++end;
    // Compared with the full size, so a zero byte inside the text also makes it no number. "12 "
    // gives 12, while "12px" stops at the p and gives nothing.
    if (end != begin + text.size()) return std::nullopt;
    return value;
}

} // namespace

namespace {
// With 0 as the handler, a failed call leaves its error message unchanged on the stack, where add
// pops it.
int plainCall(lua_State* l, int arguments, int results) { return lua_pcall(l, arguments, results, 0); }
} // namespace

int (*ModchartBridge::protectedCall)(lua_State*, int, int) = &plainCall;

void ModchartBridge::staticInit() {
    // A closure that some lua_State still holds finds no entry after this and returns no results.
    callbacks().clear();
    protectedCall = &plainCall;
}

bool ModchartBridge::add(lua_State* l, std::string_view name, Callback callback) {
    // Adding a name again also redirects closures made earlier, since they look the callback up by
    // name on each call.
    callbacks().insert_or_assign(std::string(name), std::make_shared<const Callback>(std::move(callback)));
    lua_pushcfunction(l, &ModchartBridge::setGlobalField);
    lua_pushlstring(l, name.data(), name.size());
    // The closure takes this upper copy of the name as its upvalue. That leaves setGlobalField,
    // name and closure on the stack, ready for a call with two arguments.
    lua_pushvalue(l, -1);
    lua_pushcclosure(l, &ModchartBridge::dispatch, 1);
    // Assigning a global can raise a Lua error, for example from a metamethod of the globals
    // table, so it runs protected.
    if (protectedCall(l, 2, 0) == 0) return true;
    lua_pop(l, 1);
    return false;
}

int ModchartBridge::setGlobalField(lua_State* l) {
    lua_settop(l, 2);
    lua_settable(l, LUA_GLOBALSINDEX);
    return 0;
}

bool ModchartBridge::hasCallback(std::string_view name) { return callbacks().contains(name); }

// Lua errors are raised only here, after every C++ object of the call is gone: nothing of the
// game unwinds through the interpreter's frames, and no C++ exception reaches them.
int ModchartBridge::dispatch(lua_State* l) {
    const int results = dispatchUnguarded(l);
    // A negative result means the error message lies on top of the stack, where lua_error takes it
    // from.
    if (results < 0) return lua_error(l);
    return results;
}

int ModchartBridge::dispatchUnguarded(lua_State* l) {
    const int count = lua_gettop(l);
    if (count > MAX_ARGUMENTS) {
        lua_pushstring(l, "> 5 arguments is not supported");
        return -1;
    }
    std::size_t length = 0;
    const char* name = lua_tolstring(l, lua_upvalueindex(1), &length);
    const auto found = callbacks().find(std::string_view(name, length));
    if (found == callbacks().end()) return 0;
    // Only exceptions of the game are caught: a Lua error raised by the interpreter inside the
    // conversions is no std::exception and keeps unwinding as the interpreter expects.
    try {
        std::array<Dynamic, MAX_ARGUMENTS> args;
        try {
            // Lua counts arguments from 1. Slots past count keep an empty Dynamic, and the
            // callback gets the whole array, so a missing argument looks like nil.
            for (int i = 0; i < count; ++i) args[static_cast<std::size_t>(i)] = toHost(l, i + 1);
            const std::shared_ptr<const Callback> callback = found->second;
            const Dynamic result = (*callback)(std::span<const Dynamic>(args));
            push(l, result);
            return 1;
        } catch (const ArgumentError& error) {
            // Argument errors do not know which function was called, so the name is added here.
            // Errors from fail() already begin with it and pass through unchanged.
            throw vudizi::Error(std::string(name, length) + ": " + error.what());
        }
    } catch (const std::exception& error) {
        // Drops what an interrupted conversion left behind, such as the key and value of a
        // half-walked table, before the message is pushed.
        lua_settop(l, count);
        lua_pushstring(l, error.what());
        return -1;
    }
}

// One conversion's tally: the tables already converted (by address) and those being converted.
struct ModchartBridge::Conversion {
    std::unordered_map<const void*, Dynamic> done;
    std::unordered_set<const void*> open;
    std::size_t values = 0;
    std::size_t bytes = 0;

    // Each value and each text key counts as one: {a = "xyz"} comes to 3 values (table, key, text)
    // and 4 bytes. toHost starts a new tally for each argument, so the limits apply to one
    // argument, not to the whole call.
    void count(std::size_t textBytes) {
        if (++values > MAX_CONVERTED_VALUES)
            throw ArgumentError("the value holds more than " + std::to_string(MAX_CONVERTED_VALUES) +
                                " values");
        bytes += textBytes;
        if (bytes > MAX_CONVERTED_BYTES)
            throw ArgumentError("the value holds more than " + std::to_string(MAX_CONVERTED_BYTES >> 20) +
                                " MiB of text");
    }
};

Dynamic ModchartBridge::toHost(lua_State* l, int index) {
    Conversion conversion;
    return toHostAt(l, index, 0, conversion);
}

Dynamic ModchartBridge::toHostAt(lua_State* l, int index, int depth, Conversion& conversion) {
    // Goes by the exact type because lua_tonumber and lua_tolstring would coerce: the text "5"
    // stays text and the number 5 stays a number.
    switch (lua_type(l, index)) {
    case LUA_TNIL: conversion.count(0); return {};
    case LUA_TBOOLEAN: conversion.count(0); return Dynamic(lua_toboolean(l, index) != 0);
    case LUA_TNUMBER: {
        conversion.count(0);
        const double number = lua_tonumber(l, index);
        if (!std::isfinite(number))
            throw ArgumentError("a number is not finite (" + numberText(number) + ")");
        return Dynamic(number);
    }
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(l, index, &length);
        conversion.count(length);
        return Dynamic(std::string(text, length));
    }
    case LUA_TTABLE: return tableToHost(l, index, depth, conversion);
    default:
        // A function, userdata or thread becomes null with a trace line, and the call goes on.
        conversion.count(0);
        vudizi::trace(std::string("return value not supported\n") + lua_typename(l, lua_type(l, index)));
        return {};
    }
}

Dynamic ModchartBridge::tableToHost(lua_State* l, int index, int depth, Conversion& conversion) {
    conversion.count(0);
    // A table nested too deeply becomes null instead of failing the conversion.
    if (depth >= MAX_TABLE_DEPTH) return {};
    // The pushes below would shift a relative index: -1 with four slots in use becomes 4.
    // Pseudo-indices, at or below LUA_REGISTRYINDEX, do not move and stay as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(l) + index + 1;
    const void* address = lua_topointer(l, index);
    // A table reached by two paths is converted once and its result reused. Such sharing is no
    // cycle: open holds just the tables still being walked, so meeting one of those again means
    // the table contains itself.
    if (const auto seen = conversion.done.find(address); seen != conversion.done.end()) return seen->second;
    if (!conversion.open.insert(address).second) throw ArgumentError("a table holds itself");
    luaL_checkstack(l, 3, "table too deep");
    struct Entry {
        Dynamic key;
        Dynamic value;
    };
    std::vector<Entry> entries;
    bool sequence = true;
    lua_pushnil(l);
    while (lua_next(l, index) != 0) {
        Dynamic key;
        // The key's type is tested before lua_tolstring, which would turn a number key into text
        // in place and confuse the next lua_next.
        if (lua_type(l, -2) == LUA_TNUMBER) {
            const double number = lua_tonumber(l, -2);
            key = Dynamic(number);
            if (number != std::floor(number) || number < 1) sequence = false;
        } else if (lua_type(l, -2) == LUA_TSTRING) {
            std::size_t length = 0;
            const char* text = lua_tolstring(l, -2, &length);
            conversion.count(length);
            key = Dynamic(std::string(text, length));
            sequence = false;
        } else {
            sequence = false;
            // A pair whose key is neither number nor text is dropped. Only the value is popped,
            // since lua_next needs the key to go on.
            lua_pop(l, 1);
            continue;
        }
        entries.push_back({std::move(key), toHostAt(l, lua_gettop(l), depth + 1, conversion)});
        lua_pop(l, 1);
    }
    conversion.open.erase(address);
    const std::size_t length = lua_objlen(l, index);
    Dynamic out;
    if (sequence && length == entries.size() && length > 0) {
        vudizi::DynamicArray items(length);
        for (Entry& entry : entries)
            items[static_cast<std::size_t>(entry.key.asFloat()) - 1] = std::move(entry.value);
        out = Dynamic::array(std::move(items));
    } else {
        // An empty table ends up here too, as an array needs a length above 0. Number keys become
        // text: {x = 1, [3] = 2} gives the keys "x" and "3".
        out = Dynamic::record();
        for (Entry& entry : entries)
            out.getRecord()->set(entry.key.isString() ? entry.key.asString()
                                                      : numberText(entry.key.asFloat()),
                                 std::move(entry.value));
    }
    conversion.done.emplace(address, out);
    return out;
}

bool ModchartBridge::push(lua_State* l, const Dynamic& value) { return pushAt(l, value, 0); }

// Leaves exactly one value on the stack in every case, with nil standing in for what cannot be
// carried over. False reports that such a replacement was made somewhere inside.
bool ModchartBridge::pushAt(lua_State* l, const Dynamic& value, int depth) {
    luaL_checkstack(l, 3, "value too deep");
    switch (value.type()) {
    case Dynamic::Type::Null: lua_pushnil(l); return true;
    case Dynamic::Type::Bool: lua_pushboolean(l, value.asBool() ? 1 : 0); return true;
    case Dynamic::Type::Int: lua_pushinteger(l, value.asInt()); return true;
    case Dynamic::Type::Float: lua_pushnumber(l, value.asFloat()); return true;
    case Dynamic::Type::String:
        lua_pushlstring(l, value.asString().data(), value.asString().size());
        return true;
    case Dynamic::Type::Array: {
        const vudizi::DynamicArray& items = *value.getArray();
        lua_createtable(l, static_cast<int>(items.size()), 0);
        bool all = true;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // all stands last so that the push still runs after an earlier failure; lua_rawseti
            // needs a value to take off the stack for each element. Element 0 goes to Lua index 1.
            all = (depth < MAX_TABLE_DEPTH ? pushAt(l, items[i], depth + 1) : (lua_pushnil(l), false)) && all;
            lua_rawseti(l, -2, static_cast<int>(i + 1));
        }
        return all;
    }
    case Dynamic::Type::Record: {
        const vudizi::DynamicRecord& record = *value.getRecord();
        lua_createtable(l, 0, static_cast<int>(record.size()));
        bool all = true;
        for (const auto& [key, field] : record.entries()) {
            lua_pushlstring(l, key.data(), key.size());
            all = (depth < MAX_TABLE_DEPTH ? pushAt(l, field, depth + 1) : (lua_pushnil(l), false)) && all;
            lua_rawset(l, -3);
        }
        return all;
    }
    default:
        vudizi::trace(value.toString() + " which is a type of " + typeName(value.type()) +
                      " is not supported");
        // Objects and functions have no Lua form here, so the script sees nil.
        lua_pushnil(l);
        return false;
    }
}

int32_t ModchartBridge::toInt(const Dynamic& value) {
    if (value.isInt()) return value.asInt();
    return vudizi::num::truncInt(toFloat(value));
}

// Null, booleans and tables give 0, and so does text that is not wholly a number, such as "12px".
double ModchartBridge::toFloat(const Dynamic& value) {
    double number = 0;
    if (value.isNumber())
        number = value.asFloat();
    else if (value.isString())
        number = numberOfText(value.asString()).value_or(0);
    // Checked after the text is read as well, because strtod accepts words like "inf" and "nan".
    if (!std::isfinite(number)) throw ArgumentError("a number is not finite (" + numberText(number) + ")");
    return number;
}

bool ModchartBridge::toBool(const Dynamic& value) {
    if (value.isBool()) return value.asBool();
    // Numbers go by their integer form. Unlike in Lua, 0 is false here, and so is text, which
    // falls through to the end.
    if (value.isNumber()) return toInt(value) != 0;
    return false;
}

std::optional<std::string> ModchartBridge::toText(const Dynamic& value) {
    if (value.isString()) return value.asString();
    // A number is accepted as text, so 3 gives "3"; null, booleans and tables give no text at all.
    if (value.isNumber()) return numberText(value.asFloat());
    return std::nullopt;
}

std::string ModchartBridge::numberText(double value) {
    // Spelled out because printf's text for these values differs between platforms. Other numbers
    // use 14 significant digits, so 3.0 prints as "3" and 0.1 as "0.1".
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.14g", value);
    return buffer.data();
}

} // namespace game
