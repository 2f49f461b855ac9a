#pragma once

#include <cstdint>

namespace vudizi::system::replay {

// One key code and its state in a recorded frame.
struct CodeValuePair {
    CodeValuePair(int32_t code = 0, int32_t value = 0) : code(code), value(value) {}
    int32_t code;
    int32_t value;
};

} // namespace vudizi::system::replay
