#pragma once

#include "engine/system/debug/console/ConsoleParser.h"
#include "kit/Dynamic.h"

#include <string>
#include <string_view>
#include <vector>

namespace vudizi::system::debug::console {

// Evaluates parsed console commands over named variables: the globals the console registers
// and the locals that "var" declares. Fields are read and written through the objects' class
// records (properties run their getters and setters), records by key. Every failure is a
// vudizi::Error with a message.
class Interp {
public:
    Interp() = default;
    virtual ~Interp() = default;

    DynamicRecord variables;
    DynamicRecord locals;

    [[nodiscard]] Dynamic execute(const ConsoleExprRef& expr);

    virtual Dynamic get(const Dynamic& object, const std::string& field);
    virtual Dynamic set(const Dynamic& object, const std::string& field, const Dynamic& value);
    // The locals' names, then the globals'.
    [[nodiscard]] std::vector<std::string> getGlobals() const;
    [[nodiscard]] static DynamicArray toArray(const Dynamic& iterable);

private:
    Dynamic eval(const ConsoleExpr& e, int depth);
    Dynamic resolve(const std::string& name) const;
};

} // namespace vudizi::system::debug::console
