#pragma once

#include "engine/sprites/text/VzText.h"
#include "platform/display/Font.h"
#include "tests/engine/sprites/SpriteFixture.h"

#include <filesystem>

namespace vztest {

// Text sprites drawn with DejaVu Sans, the fixed test font, registered as the default font.
class TextTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        const char* sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        ASSERT_TRUE(std::filesystem::exists(sans)) << "fonts-dejavu-core is missing";
        platform::Font::clearRegistry();
        platform::Font::registerFont(platform::Font::fromFile(sans));
    }
    void TearDown() override {
        platform::Font::clearRegistry();
        SpriteTest::TearDown();
    }
    static const platform::BitmapData& pixels(vudizi::text::VzText& t) {
        t.regenGraphic();
        return *t.graphic->get_bitmap();
    }
    static int alphaAt(vudizi::text::VzText& t, int x, int y) {
        return int(pixels(t).getPixel32(x, y) >> 24);
    }
    // Count of pixels whose colour (ignoring alpha) is exactly rgb and alpha at least minAlpha.
    static int countRgb(const platform::BitmapData& b, uint32_t rgb, int minAlpha = 1) {
        int n = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const uint32_t p = b.getPixel32(x, y);
                if (int(p >> 24) >= minAlpha && (p & 0xFFFFFF) == rgb) ++n;
            }
        return n;
    }
};

} // namespace vztest
