#pragma once

namespace vudizi::system::debug {

// The debugger overlay's start-up: its classes go into the class registry, so that they can be
// made by name, and its statics take their start values.
class DebugClasses {
public:
    DebugClasses() = delete;

    static void staticInit();
};

} // namespace vudizi::system::debug
