#pragma once

#include <array>
#include <string>
#include <string_view>

namespace game {

// The five key-bind fields of the save slot: their default key names, the repair of missing
// fields and the reset to the defaults.
class KeyBinds {
public:
    struct Field {
        std::string_view name;
        std::string_view defaultKey;
        std::string_view missingMessage;
    };
    static constexpr std::array<Field, 5> fields = {{
        {"upBind", "W", "No UP"},
        {"downBind", "S", "No DOWN"},
        {"leftBind", "A", "No LEFT"},
        {"rightBind", "D", "No RIGHT"},
        {"killBind", "R", "No KILL"},
    }};

    // Stores the default of every field that holds no value, with its message on the trace.
    static void keyCheck();
    // Stores every default, then rebuilds player 1's keyboard bindings.
    static void resetBinds();

    // The text form of a bind field's value; the field's default key name while it holds none.
    [[nodiscard]] static std::string bindName(std::string_view field);
};

} // namespace game
