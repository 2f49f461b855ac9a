#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace vudizi {

class Dynamic;

class DynamicRecord;
using DynamicArray = std::vector<Dynamic>;
using DynamicFunction = std::function<Dynamic(std::span<const Dynamic>)>;

// A loosely typed value. Ints and doubles stay apart (a save round-trips them); arrays,
// records, objects and functions are shared by reference, as the model's values are.
class Dynamic {
public:
    enum class Type { Null, Bool, Int, Float, String, Array, Record, Object, Function };

    Dynamic() noexcept = default;
    Dynamic(std::nullptr_t) noexcept {}
    Dynamic(bool v) noexcept : _v(v) {}
    Dynamic(int32_t v) noexcept : _v(v) {}
    Dynamic(double v) noexcept : _v(v) {}
    Dynamic(const char* v) : _v(std::string(v)) {}
    Dynamic(std::string v) : _v(std::move(v)) {}
    Dynamic(std::string_view v) : _v(std::string(v)) {}
    Dynamic(std::shared_ptr<DynamicArray> v) : _v(std::move(v)) {}
    Dynamic(std::shared_ptr<DynamicRecord> v) : _v(std::move(v)) {}
    Dynamic(std::shared_ptr<DynamicFunction> v) : _v(std::move(v)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<RefCounted, T>>>
    Dynamic(const Ref<T>& v) : _v(Ref<RefCounted>(v)) {}
    // Any other integer or floating type would pick an unintended overload; say which one.
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool> &&
                                                !std::is_same_v<T, int32_t> && !std::is_same_v<T, double>>>
    Dynamic(T) = delete;

    [[nodiscard]] static Dynamic array(DynamicArray items = {});
    [[nodiscard]] static Dynamic record();
    [[nodiscard]] static Dynamic function(DynamicFunction fn);

    [[nodiscard]] Type type() const noexcept { return static_cast<Type>(_v.index()); }
    [[nodiscard]] bool isNull() const noexcept { return type() == Type::Null; }
    [[nodiscard]] bool isBool() const noexcept { return type() == Type::Bool; }
    [[nodiscard]] bool isInt() const noexcept { return type() == Type::Int; }
    [[nodiscard]] bool isFloat() const noexcept { return type() == Type::Float; }
    [[nodiscard]] bool isNumber() const noexcept { return isInt() || isFloat(); }
    [[nodiscard]] bool isString() const noexcept { return type() == Type::String; }
    [[nodiscard]] bool isArray() const noexcept { return type() == Type::Array; }
    [[nodiscard]] bool isRecord() const noexcept { return type() == Type::Record; }
    [[nodiscard]] bool isObject() const noexcept { return type() == Type::Object; }
    [[nodiscard]] bool isFunction() const noexcept { return type() == Type::Function; }

    // Loose reads: a value of another kind gives the fallback (numbers convert between kinds;
    // a double converts to int through the integer part).
    [[nodiscard]] bool asBool(bool fallback = false) const noexcept;
    [[nodiscard]] int32_t asInt(int32_t fallback = 0) const noexcept;
    [[nodiscard]] double asFloat(double fallback = 0.0) const noexcept;
    // The string itself; for other kinds the empty string (use toString for the text form).
    [[nodiscard]] const std::string& asString() const noexcept;

    // Null when not of that kind.
    [[nodiscard]] DynamicArray* getArray() const noexcept;
    [[nodiscard]] DynamicRecord* getRecord() const noexcept;
    [[nodiscard]] RefCounted* getObject() const noexcept;
    template <class T> [[nodiscard]] T* getObjectAs() const noexcept { return dynamic_cast<T*>(getObject()); }
    [[nodiscard]] const DynamicFunction* getFunction() const noexcept;

    // Calls a function value; null for any other kind.
    Dynamic call(std::span<const Dynamic> args = {}) const;

    // Record member access; null when this is no record or the key is absent.
    [[nodiscard]] const Dynamic& operator[](std::string_view key) const;
    // Array element; null when out of range or no array.
    [[nodiscard]] const Dynamic& at(std::size_t index) const;

    // The system's text form: null, true/false, decimal ints, "%.15g" doubles, arrays as
    // [a,b], records as {a: 1, b: 2}, objects through their text form. An array or record met
    // again inside itself reads "<cycle>", and the text of arrays and records stops at
    // TEXT_LIMIT characters followed by "...": values shared many times over would otherwise
    // spell out far more text than they hold.
    [[nodiscard]] std::string toString() const;
    static constexpr std::size_t TEXT_LIMIT = 65536;

    // Numbers compare by value across int and double; strings by content; arrays, records,
    // objects and functions by identity.
    bool operator==(const Dynamic& o) const noexcept;

private:
    std::variant<std::monostate, bool, int32_t, double, std::string, std::shared_ptr<DynamicArray>,
                 std::shared_ptr<DynamicRecord>, Ref<RefCounted>, std::shared_ptr<DynamicFunction>>
        _v;
};

// An insertion-ordered record of named values (chart, save and replay data, script tables).
class DynamicRecord {
public:
    [[nodiscard]] bool has(std::string_view key) const;
    // Null when the key is absent.
    [[nodiscard]] const Dynamic& get(std::string_view key) const;
    [[nodiscard]] Dynamic* find(std::string_view key);
    [[nodiscard]] const Dynamic* find(std::string_view key) const;
    // Replaces in place, or appends a new key at the end.
    void set(std::string_view key, Dynamic value);
    bool remove(std::string_view key);
    void clear();
    [[nodiscard]] std::size_t size() const noexcept { return _entries.size(); }
    [[nodiscard]] bool empty() const noexcept { return _entries.empty(); }
    [[nodiscard]] const std::vector<std::pair<std::string, Dynamic>>& entries() const noexcept {
        return _entries;
    }
    [[nodiscard]] std::vector<std::string> keys() const;

private:
    std::vector<std::pair<std::string, Dynamic>> _entries;
    std::unordered_map<std::string, std::size_t> _index;
};

} // namespace vudizi
