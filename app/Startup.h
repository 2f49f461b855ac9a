#pragma once

// The program's start-up: every static of the engine, its modules and the game takes its start
// value, and the debugger overlay's classes go into the class registry, so that they can be made
// by name although no screen opens the overlay. main runs it before the window opens and again
// once the window has closed.
class Startup {
public:
    Startup() = delete;

    static void resetStatics();
};
