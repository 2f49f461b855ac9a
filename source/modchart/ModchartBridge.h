#pragma once

#include "kit/Dynamic.h"
#include "kit/Error.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

// A script's argument that no host function can take (a number that is not finite, a table
// too large or holding itself); the call fails with the function's name before the message.
class ArgumentError : public vudizi::Error {
public:
    explicit ArgumentError(const std::string& message) : vudizi::Error(message) {}
};

// The thin layer between the game and a script's Lua state: host functions registered under
// Lua names, and values converted both ways. A registered global is a native closure carrying
// its name; a call looks the name up in the one program-wide callback table, so registering a
// name again replaces what every closure of that name runs.
class ModchartBridge {
public:
    // Receives exactly MAX_ARGUMENTS values: the script's arguments converted, then nulls for
    // the ones it left out.
    using Callback = std::function<vudizi::Dynamic(std::span<const vudizi::Dynamic>)>;
    // The host's functions and their script names, in the order they are registered.
    using Table = std::vector<std::pair<std::string, Callback>>;

    // Raises the script error "<function>: <what>", which names the script function that failed.
    [[noreturn]] static void fail(std::string_view function, const std::string& what);
    // Registers a C++ function under its script name, its arguments converted as `typed` does:
    // at the end of the table, or in the place of an earlier function of that name.
    template <class F> static void add(Table& functions, std::string_view name, F function) {
        Callback callback = typed(std::function(std::move(function)));
        for (auto& [known, existing] : functions)
            if (known == name) {
                existing = std::move(callback);
                return;
            }
        functions.emplace_back(std::string(name), std::move(callback));
    }

    static constexpr int MAX_ARGUMENTS = 5;
    // Nested tables deeper than this convert to none.
    static constexpr int MAX_TABLE_DEPTH = 16;
    // What one conversion of a script's value may build: its values (a table met again converts
    // once and is shared) and the bytes of its texts. Past either, or for a table that holds
    // itself, the conversion fails with an ArgumentError.
    static constexpr std::size_t MAX_CONVERTED_VALUES = std::size_t(1) << 16;
    static constexpr std::size_t MAX_CONVERTED_BYTES = std::size_t(16) << 20;

    // Empties the callback table.
    static void staticInit();

    // Runs a function and its arguments from the top of the stack in protected mode (lua_pcall
    // semantics); the host puts its watchdog's call here.
    static int (*protectedCall)(lua_State* l, int arguments, int results);

    // Stores the callback under the name, then sets the Lua global of that name to the closure
    // (in protected mode: the script may watch its globals). False, with the error popped, when
    // the script's own code made setting the global fail.
    static bool add(lua_State* l, std::string_view name, Callback callback);

    // A callback over a function of typed parameters (int32_t, double, bool, std::string,
    // std::optional<std::string>, Dynamic), each argument converted as the script's values are
    // for host functions; the result (void, a number, bool, text or Dynamic) goes back as one
    // value.
    template <class R, class... P> [[nodiscard]] static Callback typed(std::function<R(P...)> function) {
        static_assert(sizeof...(P) <= MAX_ARGUMENTS, "a host function takes at most five parameters");
        return [function = std::move(function)](std::span<const vudizi::Dynamic> args) -> vudizi::Dynamic {
            return invoke(function, args, std::index_sequence_for<P...>{});
        };
    }

    [[nodiscard]] static bool hasCallback(std::string_view name);

    // Lua to host: nil none, booleans, numbers as doubles, strings, tables as arrays (keys 1..n
    // and nothing else) or records; any other type is none after a trace. A number that is not
    // finite, or a value past the conversion's limits, throws an ArgumentError.
    [[nodiscard]] static vudizi::Dynamic toHost(lua_State* l, int index);
    // Host to Lua: pushes exactly one value; one it cannot carry (an object, a function) is
    // pushed as nil after a trace. False for such a value.
    static bool push(lua_State* l, const vudizi::Dynamic& value);

    // Argument conversions of host-function parameters; a number, or a text read as one, that is
    // not finite throws an ArgumentError.
    [[nodiscard]] static int32_t toInt(const vudizi::Dynamic& value);
    [[nodiscard]] static double toFloat(const vudizi::Dynamic& value);
    [[nodiscard]] static bool toBool(const vudizi::Dynamic& value);
    [[nodiscard]] static std::optional<std::string> toText(const vudizi::Dynamic& value);
    // A number's text as Lua writes it ("%.14g").
    [[nodiscard]] static std::string numberText(double value);
    // A C function for a protected call: stores its second argument under its first in the
    // globals table, so that a script's metamethods cannot raise past the host.
    static int setGlobalField(lua_State* l);

private:
    template <class T> static T argument(const vudizi::Dynamic& value) {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, int32_t>)
            return toInt(value);
        else if constexpr (std::is_same_v<U, double>)
            return toFloat(value);
        else if constexpr (std::is_same_v<U, bool>)
            return toBool(value);
        else if constexpr (std::is_same_v<U, std::optional<std::string>>)
            return toText(value);
        else if constexpr (std::is_same_v<U, std::string>)
            return toText(value).value_or(std::string());
        else if constexpr (std::is_same_v<U, vudizi::Dynamic>)
            return value;
        else
            static_assert(sizeof(U) == 0, "unsupported host-function parameter type");
    }
    template <class R, class... P, std::size_t... I>
    static vudizi::Dynamic invoke(const std::function<R(P...)>& function,
                                  std::span<const vudizi::Dynamic> args, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            function(argument<P>(args[I])...);
            return {};
        } else {
            return vudizi::Dynamic(function(argument<P>(args[I])...));
        }
    }

    static int dispatch(lua_State* l);
    static int dispatchUnguarded(lua_State* l);
    struct Conversion;
    static vudizi::Dynamic tableToHost(lua_State* l, int index, int depth, Conversion& conversion);
    static vudizi::Dynamic toHostAt(lua_State* l, int index, int depth, Conversion& conversion);
    static bool pushAt(lua_State* l, const vudizi::Dynamic& value, int depth);
};

} // namespace game
