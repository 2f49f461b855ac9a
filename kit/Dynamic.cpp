/*
 * Implements a value that can hold one of several types, and the keyed record it can contain.
 * Reads are forgiving: a wrong type, a missing key or an index out of range gives a fallback, a
 * null pointer or a shared null value, so lookups can be chained without checks. Arrays, records
 * and functions are held through shared pointers, so copies of a value refer to the same
 * container. Text for arrays and records goes through a writer that bounds its length and stops at
 * cycles.
 */
#include "kit/Dynamic.h"

#include "kit/Numbers.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace vudizi {

namespace {

// Static because get(), operator[] and at() return references, which must outlive the call even
// when nothing was found.
const Dynamic& nullValue() {
    static const Dynamic value;
    return value;
}

const std::string& emptyString() {
    static const std::string value;
    return value;
}

} // namespace

bool DynamicRecord::has(std::string_view key) const { return find(key) != nullptr; }

const Dynamic& DynamicRecord::get(std::string_view key) const {
    const Dynamic* v = find(key);
    return v ? *v : nullValue();
}

// The index maps a key to its position in _entries, so the pointer returned is into _entries
// itself and must not be kept across a remove(), which shifts the later entries down.
Dynamic* DynamicRecord::find(std::string_view key) {
    const auto it = _index.find(std::string(key));
    return it == _index.end() ? nullptr : &_entries[it->second].second;
}

const Dynamic* DynamicRecord::find(std::string_view key) const {
    const auto it = _index.find(std::string(key));
    return it == _index.end() ? nullptr : &_entries[it->second].second;
}

void DynamicRecord::set(std::string_view key, Dynamic value) {
    // An existing key keeps its place in the order; only its value is replaced.
    if (Dynamic* v = find(key)) {
        *v = std::move(value);
        return;
    }
    // The size is read before the append, so it is the position the new entry is about to take.
    _index.emplace(std::string(key), _entries.size());
    _entries.emplace_back(std::string(key), std::move(value));
}

bool DynamicRecord::remove(std::string_view key) {
    const auto it = _index.find(std::string(key));
    if (it == _index.end()) return false;
    const std::size_t at = it->second;
    _index.erase(it);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(at));
    // Entries behind the erased one have moved down by one, and their index must follow. With a,
    // b, c at 0, 1, 2, removing b leaves a at 0 and moves c from 2 to 1.
    for (auto& [name, pos] : _index)
        if (pos > at) --pos;
    return true;
}

void DynamicRecord::clear() {
    _entries.clear();
    _index.clear();
}

std::vector<std::string> DynamicRecord::keys() const {
    std::vector<std::string> out;
    out.reserve(_entries.size());
    for (const auto& e : _entries) out.push_back(e.first);
    return out;
}

Dynamic Dynamic::array(DynamicArray items) {
    return Dynamic(std::make_shared<DynamicArray>(std::move(items)));
}

Dynamic Dynamic::record() { return Dynamic(std::make_shared<DynamicRecord>()); }

Dynamic Dynamic::function(DynamicFunction fn) {
    return Dynamic(std::make_shared<DynamicFunction>(std::move(fn)));
}

// Only a real bool counts: an Int 1 or the string "true" gives the fallback.
bool Dynamic::asBool(bool fallback) const noexcept {
    if (const bool* b = std::get_if<bool>(&_v)) return *b;
    return fallback;
}

// Numbers convert between Int and Float, but strings are not parsed; a value holding "12" gives
// the fallback here and in asFloat().
int32_t Dynamic::asInt(int32_t fallback) const noexcept {
    if (const int32_t* i = std::get_if<int32_t>(&_v)) return *i;
    if (const double* d = std::get_if<double>(&_v)) return num::truncInt(*d);
    return fallback;
}

double Dynamic::asFloat(double fallback) const noexcept {
    if (const double* d = std::get_if<double>(&_v)) return *d;
    if (const int32_t* i = std::get_if<int32_t>(&_v)) return *i;
    return fallback;
}

const std::string& Dynamic::asString() const noexcept {
    if (const std::string* s = std::get_if<std::string>(&_v)) return *s;
    return emptyString();
}

// The pointer is borrowed: it stays valid only while some value still shares the array. Writes
// through it are seen by each copy of this value.
DynamicArray* Dynamic::getArray() const noexcept {
    const auto* p = std::get_if<std::shared_ptr<DynamicArray>>(&_v);
    return p ? p->get() : nullptr;
}

DynamicRecord* Dynamic::getRecord() const noexcept {
    const auto* p = std::get_if<std::shared_ptr<DynamicRecord>>(&_v);
    return p ? p->get() : nullptr;
}

RefCounted* Dynamic::getObject() const noexcept {
    const auto* p = std::get_if<Ref<RefCounted>>(&_v);
    return p ? p->get() : nullptr;
}

const DynamicFunction* Dynamic::getFunction() const noexcept {
    const auto* p = std::get_if<std::shared_ptr<DynamicFunction>>(&_v);
    // Checks both the pointer and the function inside it, so call() never invokes an empty
    // function and returns null instead.
    return p && *p && **p ? p->get() : nullptr;
}

Dynamic Dynamic::call(std::span<const Dynamic> args) const {
    const DynamicFunction* fn = getFunction();
    return fn ? (*fn)(args) : Dynamic();
}

// Since a miss yields a null value, which is no record either, v["a"]["b"] is null when "a" is
// absent.
const Dynamic& Dynamic::operator[](std::string_view key) const {
    const DynamicRecord* r = getRecord();
    return r ? r->get(key) : nullValue();
}

const Dynamic& Dynamic::at(std::size_t index) const {
    const DynamicArray* a = getArray();
    return a && index < a->size() ? (*a)[index] : nullValue();
}

namespace {

// Writes the text of a value into one string, so that the limit is checked as the text grows,
// and keeps the arrays and records it is inside, so that one met again is marked, not entered.
class TextWriter {
public:
    [[nodiscard]] std::string finish() && {
        // The mark is added after the limit was applied, so cut text can be three characters
        // longer than TEXT_LIMIT.
        if (_cut) _out += "...";
        return std::move(_out);
    }

    // Recurses into containers and puts strings without quotes: an array of 1 and "a" becomes
    // [1,a], and a record with x as 1 and y as 2 becomes {x: 1, y: 2}.
    void write(const Dynamic& value) {
        if (_cut) return;
        switch (value.type()) {
        case Dynamic::Type::String: put(value.asString()); return;
        case Dynamic::Type::Array: {
            const DynamicArray* items = value.getArray();
            if (!enter(items)) return;
            put("[");
            for (std::size_t i = 0; i < items->size() && !_cut; ++i) {
                if (i) put(",");
                write((*items)[i]);
            }
            put("]");
            // Leaving the array takes it off the path, so one that is merely shared by two
            // siblings is written out twice, and only one nested inside itself is marked as a
            // cycle. A cut ends the loop but still reaches this line, keeping the path balanced.
            _path.pop_back();
            return;
        }
        case Dynamic::Type::Record: {
            const DynamicRecord* record = value.getRecord();
            if (!enter(record)) return;
            put("{");
            bool first = true;
            for (const auto& [key, item] : record->entries()) {
                if (_cut) break;
                put(first ? "" : ", ");
                first = false;
                put(key);
                put(": ");
                write(item);
            }
            put("}");
            _path.pop_back();
            return;
        }
        default: put(value.toString()); return;
        }
    }

private:
    // Compares by address; on false nothing was pushed, so the caller must return without popping.
    bool enter(const void* container) {
        if (std::find(_path.begin(), _path.end(), container) != _path.end()) {
            put("<cycle>");
            return false;
        }
        _path.push_back(container);
        return true;
    }

    void put(std::string_view text) {
        if (_cut) return;
        // Cannot wrap below zero, because _out never grows past the limit while text is being put.
        // With 5 bytes of room, a text of 5 fits whole and one of 6 is cut to 5 and sets _cut.
        const std::size_t room = Dynamic::TEXT_LIMIT - _out.size();
        if (text.size() > room) {
            _out.append(text.substr(0, room));
            _cut = true;
            return;
        }
        _out.append(text);
    }

    std::string _out;
    std::vector<const void*> _path;
    bool _cut = false;
};

} // namespace

std::string Dynamic::toString() const {
    switch (type()) {
    case Type::Null: return "null";
    case Type::Bool: return std::get<bool>(_v) ? "true" : "false";
    case Type::Int: return num::toText(std::get<int32_t>(_v));
    case Type::Float: return num::toText(std::get<double>(_v));
    case Type::String: return std::get<std::string>(_v);
    case Type::Array:
    // Only containers are held to the limit here; a plain string is returned whole above, yet is
    // cut when it sits inside a container.
    case Type::Record: {
        TextWriter writer;
        writer.write(*this);
        return std::move(writer).finish();
    }
    case Type::Object: {
        const RefCounted* o = getObject();
        return o ? o->toString() : "null";
    }
    case Type::Function: return "<function>";
    }
    return "null";
}

bool Dynamic::operator==(const Dynamic& o) const noexcept {
    // Numbers compare across types, so Int 3 equals Float 3.0. Two Ints are compared directly;
    // otherwise both go through double, where NaN equals nothing, itself included.
    if (isNumber() && o.isNumber()) {
        if (isInt() && o.isInt()) return std::get<int32_t>(_v) == std::get<int32_t>(o._v);
        return asFloat() == o.asFloat();
    }
    if (type() != o.type()) return false;
    switch (type()) {
    case Type::Null: return true;
    case Type::Bool: return std::get<bool>(_v) == std::get<bool>(o._v);
    case Type::String: return std::get<std::string>(_v) == std::get<std::string>(o._v);
    // Containers, objects and functions compare by identity: two separate arrays with the same
    // items are unequal, while copies of one value are equal.
    case Type::Array: return getArray() == o.getArray();
    case Type::Record: return getRecord() == o.getRecord();
    case Type::Object: return getObject() == o.getObject();
    case Type::Function:
        return std::get<std::shared_ptr<DynamicFunction>>(_v) ==
               std::get<std::shared_ptr<DynamicFunction>>(o._v);
    default: return false;
    }
}

} // namespace vudizi
