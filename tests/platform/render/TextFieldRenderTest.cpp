/*
 * Renders a text field through the GL renderer, reads the frame back and checks each pixel's red
 * against the field's own bitmap composited on the CPU over opaque black.
 */
#include "platform/display/Font.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Pixel.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/render/GLRenderer.h"
#include "tests/support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace platform;
using vudizi::make;
using vudizi::Ref;

TEST(TextFieldRender, AFieldOnTheListDrawsItsLookAtItsPlace) {
    (void)vztest::GLTestContext::shared();
    Font::clearRegistry();
    Font::registerFont(Font::fromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    auto renderer = vudizi::make<GLRenderer>();
    auto root = make<Sprite>();
    auto field = make<TextField>();
    field->set_defaultTextFormat(make<TextFormat>("DejaVu Sans", 16.0, 0xFFFFFFu));
    field->set_text("Hit!");
    field->set_autoSize(TextFieldAutoSize::LEFT);
    field->set_x(10);
    field->set_y(5);
    root->addChild(field);

    constexpr int size = 64;
    renderer->render(*root, size, size, 0xFF000000u);
    const Ref<BitmapData> frame = renderer->readPixels(0, 0, size, size);
    const Ref<BitmapData>& look = field->bitmap();
    int inked = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The field stands at (10, 5), so view pixel (12, 9) is bitmap pixel (2, 4);
            // coordinates outside the bitmap must read as 0 to leave plain background.
            const int fx = x - 10;
            const int fy = y - 5;
            const std::uint32_t want =
                pixel::over(look->getPixel32(fx, fy) == 0 ? 0 : pixel::premultiply(look->getPixel32(fx, fy)),
                            0xFF000000u);
            const std::uint32_t got = frame->getPixel32(x, y);
            // White text on black has equal channels, so red stands for all three; the tolerance
            // of 2 absorbs rounding differences between GPU and CPU blending.
            ASSERT_NEAR(static_cast<int>(pixel::red(got)), static_cast<int>(pixel::red(want)), 2)
                << x << "," << y;
            if (pixel::red(want) > 128) ++inked;
        }
    }
    // Without this count, an empty bitmap would match an empty frame and the test would pass with
    // no text drawn.
    EXPECT_GT(inked, 20);
    renderer = nullptr;
    Font::clearRegistry();
}
