#pragma once

namespace vudizi::input {

// Anything that can be read as one input: a key, a button, a finger.
class IVzInput {
public:
    virtual ~IVzInput() = default;
    [[nodiscard]] virtual bool get_justReleased() const = 0;
    [[nodiscard]] virtual bool get_released() const = 0;
    [[nodiscard]] virtual bool get_pressed() const = 0;
    [[nodiscard]] virtual bool get_justPressed() const = 0;
};

} // namespace vudizi::input
