/*
 * Walks a parsed expression tree recursively and returns the value of its root. Names are looked
 * up in the locals first and then in the globals, and both tables outlive a single execute, so a
 * "var" from one command is visible to the next. Field reads and writes go through the virtual get
 * and set, where a subclass can change them. Reading is lenient and yields null for an unknown
 * field of an object, while a write that finds no target throws.
 */
#include "engine/system/debug/console/Interp.h"

#include "kit/ClassInfo.h"
#include "kit/Error.h"

#include <memory>

namespace vudizi::system::debug::console {

namespace {

[[noreturn]] void interpInvalidAccess(const std::string& field) {
    throw Error("Invalid access to field " + field);
}

} // namespace

Dynamic Interp::execute(const ConsoleExprRef& expr) {
    if (!expr) return {};
    return eval(*expr, 0);
}

Dynamic Interp::resolve(const std::string& name) const {
    if (const Dynamic* v = locals.find(name)) return *v;
    if (const Dynamic* v = variables.find(name)) return *v;
    throw Error("Unknown variable " + name);
}

Dynamic Interp::eval(const ConsoleExpr& e, int depth) {
    // The parser bounds the nesting; this guards expressions built by other code.
    if (depth > ConsoleParser::MAX_NESTING * 2) throw Error("Expression nested too deeply");
    switch (e.kind) {
    case ConsoleExpr::Kind::Literal: return e.value;
    case ConsoleExpr::Kind::Name: return resolve(e.name);
    case ConsoleExpr::Kind::Field: return get(eval(*e.children.at(0), depth + 1), e.name);
    case ConsoleExpr::Kind::Call: {
        const Dynamic callee = eval(*e.children.at(0), depth + 1);
        DynamicArray args;
        for (std::size_t i = 1; i < e.children.size(); ++i) args.push_back(eval(*e.children[i], depth + 1));
        // The check comes after the arguments are evaluated, so an assignment among them has taken
        // effect even when the call then fails. The callee receives just the arguments, not the
        // object its field was read from.
        if (!callee.isFunction()) throw Error("Cannot call " + callee.toString() + ": not a function");
        return callee.call(args);
    }
    case ConsoleExpr::Kind::Assign: {
        const ConsoleExpr& target = *e.children.at(0);
        if (target.kind == ConsoleExpr::Kind::Field) {
            // The object is evaluated before the value, and its Field node is not evaluated
            // itself, so the old field value is not read.
            const Dynamic object = eval(*target.children.at(0), depth + 1);
            return set(object, target.name, eval(*e.children.at(1), depth + 1));
        }
        Dynamic value = eval(*e.children.at(1), depth + 1);
        // A name without a local goes to the globals: x = 5 with no earlier "var x" creates or
        // replaces the global x.
        if (locals.has(target.name))
            locals.set(target.name, value);
        else
            variables.set(target.name, value);
        return value;
    }
    case ConsoleExpr::Kind::Declare: {
        Dynamic value = e.children.empty() ? Dynamic() : eval(*e.children.front(), depth + 1);
        // A second "var" of the same name overwrites the local, and a global of that name stays
        // hidden behind it.
        locals.set(e.name, value);
        return value;
    }
    case ConsoleExpr::Kind::ObjectLit: {
        Dynamic record = Dynamic::record();
        // keys and children run in parallel, so there must be a key for each child.
        for (std::size_t i = 0; i < e.children.size(); ++i)
            record.getRecord()->set(e.keys.at(i), eval(*e.children[i], depth + 1));
        return record;
    }
    case ConsoleExpr::Kind::ArrayLit: {
        DynamicArray items;
        for (const auto& child : e.children) items.push_back(eval(*child, depth + 1));
        return Dynamic::array(std::move(items));
    }
    case ConsoleExpr::Kind::Sequence: {
        Dynamic last;
        for (const auto& child : e.children) last = eval(*child, depth + 1);
        return last;
    }
    }
    return {};
}

Dynamic Interp::get(const Dynamic& object, const std::string& field) {
    if (object.isNull()) interpInvalidAccess(field);
    if (RefCounted* o = object.getObject()) {
        if (const FieldInfo* f = findField(*o, field); f && f->get) return f->get(*o);
        return {};
    }
    if (const DynamicRecord* r = object.getRecord()) return r->get(field);
    // Records have returned by now, so a record's "length" is its own key and not a count.
    if (field == "length") {
        if (const DynamicArray* a = object.getArray()) return Dynamic(static_cast<int32_t>(a->size()));
        if (object.isString()) return Dynamic(static_cast<int32_t>(object.asString().size()));
    }
    return {};
}

Dynamic Interp::set(const Dynamic& object, const std::string& field, const Dynamic& value) {
    if (object.isNull()) interpInvalidAccess(field);
    if (RefCounted* o = object.getObject()) {
        // Assigning to an object's field gives back the value passed in, without reading it again
        // through a getter.
        if (!setField(*o, field, value))
            throw Error("Cannot write field " + field + " of " + object.toString());
        return value;
    }
    if (DynamicRecord* r = object.getRecord()) {
        r->set(field, value);
        return value;
    }
    throw Error("Cannot write field " + field + " of " + object.toString());
}

// A name that is both a local and a global is listed twice.
std::vector<std::string> Interp::getGlobals() const {
    std::vector<std::string> names;
    for (const auto& [name, value] : locals.entries()) names.push_back(name);
    for (const auto& [name, value] : variables.entries()) names.push_back(name);
    return names;
}

// A record gives its values without their keys, and anything but an array or a record gives an
// empty list.
DynamicArray Interp::toArray(const Dynamic& iterable) {
    if (const DynamicArray* a = iterable.getArray()) return *a;
    if (const DynamicRecord* r = iterable.getRecord()) {
        DynamicArray values;
        for (const auto& [key, value] : r->entries()) values.push_back(value);
        return values;
    }
    return {};
}

} // namespace vudizi::system::debug::console
