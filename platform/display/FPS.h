#pragma once

#include "platform/display/Event.h"
#include "platform/display/TextField.h"

#include <array>
#include <cstdint>
#include <functional>

namespace platform {

// A text display of the frames drawn during the last second: "FPS: " and the count, refreshed
// on every frame it hears. Steady frames allocate nothing.
class FPS : public TextField {
public:
    FPS() = default;
    ~FPS() override = default;
    // color is 0xRRGGBB.
    void construct(double x = 10, double y = 10, std::uint32_t color = 0x000000);

    [[nodiscard]] int32_t get_currentFPS() const { return _currentFPS; }
    [[nodiscard]] std::uint32_t get_textColor() const;
    void set_textColor(std::uint32_t color);

    // The time source in milliseconds; tests replace it.
    std::function<int32_t()> getTimer;

private:
    void onEnterFrame(Event& event);

    // Frame times of the last second, oldest first from _head; beyond the capacity the oldest go.
    std::array<int32_t, 1024> _times{};
    std::size_t _head = 0;
    std::size_t _count = 0;
    int32_t _currentFPS = 0;
    int32_t _shownFPS = -1;
};

} // namespace platform
