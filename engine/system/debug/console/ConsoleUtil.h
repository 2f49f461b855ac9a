#pragma once

#include "engine/system/debug/console/ConsoleParser.h"
#include "engine/system/debug/console/Interp.h"
#include "kit/ClassInfo.h"
#include "kit/Dynamic.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vudizi::system::debug::console {

// The console's toolbox: parses and runs commands, makes objects and functions reachable by
// name and lists an object's fields for completion. init must run first; failures of parsing
// and evaluation reach the caller as they are.
class ConsoleUtil {
public:
    ConsoleUtil() = delete;

    // Its record in the class registry; there are no instances, so it has no factory.
    static const ClassInfo& staticClass();

    static std::unique_ptr<ConsoleParser> parser;
    static std::unique_ptr<Interp> interp;

    static void init();
    // Forgets the parser, the interpreter and every registration.
    static void reset();
    [[nodiscard]] static ConsoleExprRef parseCommand(std::string_view command);
    static Dynamic runCommand(std::string_view command);
    static Dynamic runExpr(const ConsoleExprRef& expr);
    static void registerObject(const std::string& alias, const Dynamic& object);
    static void registerFunction(const std::string& alias, const Dynamic& function);
    [[nodiscard]] static std::vector<std::string> getFields(const Dynamic& object);
    // Accessors become their property's name unless it is already listed: x, get_z, set_z -> x, z.
    [[nodiscard]] static std::vector<std::string> foldFieldNames(const std::vector<std::string>& names);
    [[nodiscard]] static std::vector<std::string> sortFields(std::vector<std::string> fields);
    static void log(const Dynamic& data);
};

} // namespace vudizi::system::debug::console
