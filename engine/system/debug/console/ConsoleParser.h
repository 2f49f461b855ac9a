#pragma once

#include "kit/Dynamic.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vudizi::system::debug::console {

// One node of a parsed console command.
struct ConsoleExpr {
    enum class Kind {
        Literal,   // value
        Name,      // name
        Field,     // children[0].name
        Call,      // children[0](children[1..])
        Assign,    // children[0] = children[1]; children[0] is a Name or a Field
        Declare,   // var name = children[0] (no child: null)
        ObjectLit, // keys[i]: children[i]
        ArrayLit,  // children
        Sequence,  // children in order, the last one's value
    };

    Kind kind = Kind::Literal;
    Dynamic value;
    std::string name;
    std::vector<std::string> keys;
    std::vector<std::shared_ptr<const ConsoleExpr>> children;
};

using ConsoleExprRef = std::shared_ptr<const ConsoleExpr>;

// The console's expression parser: literals (numbers, strings, true, false, null), JSON-style
// object and array literals, names, field access, calls, assignment, "var" declarations and
// type annotations (": Type", accepted and ignored), statements separated by ";". Nothing else:
// no operators, loops, functions or classes. Every failure is a vudizi::Error with a message.
class ConsoleParser {
public:
    static constexpr std::size_t MAX_COMMAND_BYTES = 4096;
    static constexpr int MAX_NESTING = 64;

    ConsoleParser() = default;

    [[nodiscard]] ConsoleExprRef parse(std::string_view text) const;
};

} // namespace vudizi::system::debug::console
