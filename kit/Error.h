#pragma once

#include <stdexcept>
#include <string>

namespace vudizi {

// A thrown failure of the engine or the game; what() is the message exactly as players see it.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A refusal of what would pass a budget set on what a file may make (pixels, elements, nesting):
// a loader of files from strangers catches it to report the refusal and go on without the file.
class BudgetError : public Error {
public:
    using Error::Error;
};

} // namespace vudizi
