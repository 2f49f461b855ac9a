#pragma once

#include "source/modchart/ModchartWindow.h"

namespace game {

// The running application's window; without one, every read gives 0 and every change is
// dropped.
class ApplicationWindow : public ModchartWindow {
public:
    [[nodiscard]] int32_t x() const override;
    [[nodiscard]] int32_t y() const override;
    [[nodiscard]] int32_t width() const override;
    [[nodiscard]] int32_t height() const override;
    void move(int32_t x, int32_t y) override;
    void resize(int32_t width, int32_t height) override;
    [[nodiscard]] DisplayMode displayMode() const override;
    [[nodiscard]] std::vector<DisplayBounds> displays() const override;
};

} // namespace game
