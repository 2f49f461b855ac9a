/*
 * Commands pass through two static singletons: the parser turns text into an expression tree and
 * the interpreter runs that tree over its variables. init creates both, and parsing, running and
 * registering throw an Error while either is missing. Field listing and logging use neither, so
 * they work without init. Registered values live inside the interpreter, so a second init or a
 * reset drops them.
 */
#include "engine/system/debug/console/ConsoleUtil.h"

#include "engine/core/VzG.h"
#include "engine/core/VzStringUtil.h"
#include "engine/system/frontEnds/LogFrontEnd.h"
#include "engine/system/frontEnds/LogStyle.h"
#include "kit/ClassInfo.h"
#include "kit/Error.h"

#include <algorithm>

namespace vudizi::system::debug::console {

std::unique_ptr<ConsoleParser> ConsoleUtil::parser;
std::unique_ptr<Interp> ConsoleUtil::interp;

namespace {

void consoleRequireInit() {
    if (!ConsoleUtil::parser || !ConsoleUtil::interp) throw Error("The console is not initialised");
}

} // namespace

void ConsoleUtil::init() {
    parser = std::make_unique<ConsoleParser>();
    interp = std::make_unique<Interp>();
}

void ConsoleUtil::reset() {
    parser.reset();
    interp.reset();
}

ConsoleExprRef ConsoleUtil::parseCommand(std::string_view command) {
    consoleRequireInit();
    // One trailing semicolon is cut off: "a;" reaches the parser as "a", while "a;;" reaches it as
    // "a;".
    if (command.ends_with(';')) command.remove_suffix(1);
    return parser->parse(command);
}

Dynamic ConsoleUtil::runCommand(std::string_view command) { return runExpr(parseCommand(command)); }

Dynamic ConsoleUtil::runExpr(const ConsoleExprRef& expr) {
    consoleRequireInit();
    return interp->execute(expr);
}

void ConsoleUtil::registerObject(const std::string& alias, const Dynamic& object) {
    consoleRequireInit();
    // Types outside these cases are ignored without an error, so the alias stays unset or keeps
    // its earlier value.
    switch (object.type()) {
    case Dynamic::Type::Null:
    case Dynamic::Type::Object:
    case Dynamic::Type::Record:
    case Dynamic::Type::String:
    case Dynamic::Type::Array: interp->variables.set(alias, object); break;
    default: break;
    }
}

void ConsoleUtil::registerFunction(const std::string& alias, const Dynamic& function) {
    consoleRequireInit();
    if (function.isFunction()) interp->variables.set(alias, function);
}

std::vector<std::string> ConsoleUtil::getFields(const Dynamic& object) {
    std::vector<std::string> names;
    // An object that has no class record, like a value that is neither object nor record, gives an
    // empty list.
    if (const RefCounted* o = object.getObject()) {
        if (const ClassInfo* info = o->classInfo()) names = info->allFieldNames();
    } else if (const DynamicRecord* r = object.getRecord()) {
        // A structure without a class offers its own keys.
        for (const auto& [key, value] : r->entries()) names.push_back(key);
    }
    return sortFields(foldFieldNames(names));
}

std::vector<std::string> ConsoleUtil::foldFieldNames(const std::vector<std::string>& names) {
    std::vector<std::string> listed;
    for (const std::string& n : names)
        if (n != "__constructs__") listed.push_back(n);
    std::vector<std::string> result;
    // Accessors are checked against both lists: the input, because the plain name may come later
    // (get_x, x gives one x), and the result, because get_z and set_z would otherwise add z twice.
    auto has = [](const std::vector<std::string>& list, const std::string& n) {
        return std::find(list.begin(), list.end(), n) != list.end();
    };
    for (const std::string& n : listed) {
        if (n.starts_with("get_") || n.starts_with("set_")) {
            const std::string property = n.substr(4);
            if (!has(listed, property) && !has(result, property)) result.push_back(property);
        } else {
            result.push_back(n);
        }
    }
    return result;
}

// Names with a leading underscore go behind all the others, each part sorted by itself: c, _b, a
// becomes a, c, _b.
std::vector<std::string> ConsoleUtil::sortFields(std::vector<std::string> fields) {
    std::vector<std::string> plain;
    std::vector<std::string> underscored;
    for (std::string& f : fields) (f.starts_with('_') ? underscored : plain).push_back(std::move(f));
    util::VzStringUtil::sortAlphabetically(plain);
    util::VzStringUtil::sortAlphabetically(underscored);
    plain.insert(plain.end(), underscored.begin(), underscored.end());
    return plain;
}

void ConsoleUtil::log(const Dynamic& data) {
    if (VzG::log) VzG::log->advanced(Dynamic::array({data}), log::LogStyle::CONSOLE);
}

} // namespace vudizi::system::debug::console
