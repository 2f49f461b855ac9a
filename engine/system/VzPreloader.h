#pragma once

#include "engine/system/VzBasePreloader.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace vudizi::system {

// The engine's preloader: a half-resolution dark blue screen with a light, a progress bar, the
// version and percentage, the vector logo with a glow, corner shading and scan lines; the logo
// flashes in and the whole fades out as the percentage grows.
class VzPreloader : public VzBasePreloader {
public:
    VzPreloader() = default;

    void create() override;
    void destroy() override;
    void update(double percent) override;

    [[nodiscard]] const Ref<platform::Sprite>& buffer() const { return _buffer; }
    [[nodiscard]] const Ref<platform::Bitmap>& bar() const { return _bmpBar; }
    [[nodiscard]] const Ref<platform::TextField>& text() const { return _text; }
    [[nodiscard]] const Ref<platform::Sprite>& logo() const { return _logo; }
    [[nodiscard]] const Ref<platform::Sprite>& logoGlow() const { return _logoGlow; }
    [[nodiscard]] int32_t drawWidth() const { return _width; }
    [[nodiscard]] int32_t drawHeight() const { return _height; }

protected:
    Ref<platform::Sprite> _buffer;
    Ref<platform::Bitmap> _bmpBar;
    Ref<platform::TextField> _text;
    Ref<platform::Sprite> _logo;
    Ref<platform::Sprite> _logoGlow;
};

} // namespace vudizi::system
