#pragma once

namespace game {

// Every static of the program's screens and services back at its starting value: what a run of
// the program begins and ends with, and what a benchmark that runs the program inside itself
// starts from.
class ProgramStatics {
public:
    ProgramStatics() = delete;

    static void reset();
};

} // namespace game
