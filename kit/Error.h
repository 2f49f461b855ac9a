#pragma once

#include <stdexcept>
#include <string>

namespace vudizi {

// A thrown failure of the engine or the game; what() is the message exactly as players see it.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace vudizi
