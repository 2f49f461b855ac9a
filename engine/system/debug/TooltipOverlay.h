#pragma once

#include "kit/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Event;
}

namespace vudizi::system::debug {

// A small dark box of text. Bound to an owner it appears beside the pointer when the pointer
// enters the owner and hides when it leaves; without one, code shows, moves and fills it.
class TooltipOverlay : public platform::Sprite {
public:
    static constexpr uint32_t BG_COLOR = 0xFF3A3A3A;
    static constexpr double TEXT_ALPHA = 0.8;
    static constexpr int32_t MARGIN_X = 10;
    static constexpr int32_t MARGIN_Y = 10;

    TooltipOverlay() = default;
    ~TooltipOverlay() override = default;
    void construct(const Ref<platform::DisplayObject>& owner, std::string_view text, double width = 0,
                   double height = 0);

    Ref<platform::TextField> textField;
    Ref<platform::DisplayObject> owner;
    // A value of 0 or less on an axis fits the box to the text on that axis.
    std::optional<platform::Point> maxSize;

    void destroy();
    void resize(double width, double height);
    void reposition(double x, double y);
    void setVisible(bool value);
    void toggleVisible() { setVisible(!get_visible()); }
    void setText(std::string_view text);
    void putOnTop();
    void update() {}
    void updateSize();
    void ensureOnScreen();
    void handleMouseEvents(platform::Event& event);

    [[nodiscard]] int32_t get_boxWidth() const { return _width; }
    [[nodiscard]] int32_t get_boxHeight() const { return _height; }

private:
    int32_t _width = 0;
    int32_t _height = 0;
    Ref<platform::Bitmap> _background;
    Ref<platform::Bitmap> _shadow;
};

} // namespace vudizi::system::debug
