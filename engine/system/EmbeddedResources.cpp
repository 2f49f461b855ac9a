/*
 * Makes the engine's built-in pictures, sounds and one text in code and hands them out by name.
 * For embedded resources, getBytes finds the drawing function in images(), encodes its picture as
 * PNG and keeps the bytes, and getBitmapData builds a bitmap from them. engineBitmap and
 * engineSound answer a separate set of path-like ids and bypass that store. The virtual input
 * picture and its text are both generated from SHEET, so the coordinates in one match the drawing
 * in the other.
 */
#include "engine/system/EmbeddedResources.h"

#include "engine/system/DebugIconArt.h"
#include "engine/system/DefaultUIImages.h"
#include "engine/system/VzAssets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sound.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>

namespace vudizi::system {

namespace {

using Image = Ref<platform::BitmapData>;

Image logo(int size) {
    auto image = make<platform::BitmapData>(size, size, true, 0);
    auto graphics = make<platform::Graphics>();
    VzAssets::drawLogo(*graphics);
    platform::Matrix scale;
    // The drawing is treated as 100 units across, so size 100 keeps its scale and size 16 shrinks
    // it to 0.16.
    scale.scale(size / 100.0, size / 100.0);
    image->draw(*graphics, scale, {}, {}, {}, true);
    return image;
}

// A soft white glow, brightest in the middle.
Image logoLight() {
    auto image = make<platform::BitmapData>(64, 64, true, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // 31.5 is the middle of pixel indices 0 to 63. The four central pixels get d of about
            // 0.022 and alpha 94; from d = 1 outwards the clamp gives alpha 0, so the corners are
            // fully transparent.
            const double d = std::hypot(x - 31.5, y - 31.5) / 32.0;
            const auto alpha = static_cast<uint32_t>(std::lround(std::clamp(1.0 - d, 0.0, 1.0) * 96));
            image->setPixel32(x, y, (alpha << 24) | 0xFFFFFF);
        }
    return image;
}

// Dark shading that deepens towards the corners.
Image logoCorners() {
    auto image = make<platform::BitmapData>(64, 64, true, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Dividing by the centre-to-corner distance makes d exactly 1 in the corners. Shading
            // starts at 0.6: d = 0.8 gives alpha 80 and a corner gives 160.
            const double d = std::hypot(x - 31.5, y - 31.5) / std::hypot(31.5, 31.5);
            const auto alpha =
                static_cast<uint32_t>(std::lround(std::clamp((d - 0.6) / 0.4, 0.0, 1.0) * 160));
            image->setPixel32(x, y, alpha << 24);
        }
    return image;
}

// An arrow pointer, white with a black outline, tip at the top-left corner.
Image cursor() {
    auto image = make<platform::BitmapData>(24, 32, true, 0);
    // Each row is wider than the one above by 0.6 pixel on average: row 0 is the single tip pixel
    // and row 21 reaches x = 12. The bounds are part of the test because the edge check also asks
    // about neighbours outside the image. Rows 22 to 31 stay transparent.
    auto inside = [](int x, int y) { return x >= 0 && y >= 0 && y < 22 && x <= y * 0.6; };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 24; ++x) {
            if (!inside(x, y)) continue;
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y + 1) || !inside(x, y - 1);
            image->setPixel32(x, y, edge ? 0xFF000000 : 0xFFFFFFFF);
        }
    return image;
}

// The default button: three 80 by 20 frames stacked top to bottom (normal, highlight, pressed),
// grey panels with a black outline and transparent corners.
Image buttonSheet() {
    constexpr int W = 80;
    constexpr int H = 20;
    constexpr uint32_t faces[] = {0xFFC0C0C0, 0xFFD3D3D3, 0xFFA1A1A1};
    auto image = make<platform::BitmapData>(W, H * 3, true, 0);
    for (int f = 0; f < 3; ++f) {
        const int top = f * H;
        image->fillRect(platform::Rectangle(0, top, W, H), 0xFF000000);
        image->fillRect(platform::Rectangle(1, top + 1, W - 2, H - 2), faces[f]);
        // The first two frames get a light top and a dark bottom line and look raised; the pressed
        // one gets the same dull line on all four sides.
        if (f < 2) {
            image->fillRect(platform::Rectangle(1, top + 1, W - 2, 1), 0xFFF4F4F4);
            image->fillRect(platform::Rectangle(1, top + H - 2, W - 2, 1), 0xFF6E6E6E);
        } else {
            constexpr uint32_t edge = 0xFF8A8A8A;
            image->fillRect(platform::Rectangle(1, top + 1, W - 2, 1), edge);
            image->fillRect(platform::Rectangle(1, top + H - 2, W - 2, 1), edge);
            image->fillRect(platform::Rectangle(1, top + 1, 1, H - 2), edge);
            image->fillRect(platform::Rectangle(W - 2, top + 1, 1, H - 2), edge);
        }
        // Cleared after the fills, because the black rectangle covers the corners. For the second
        // frame, top is 20 and the lower corners are in row 39.
        for (const auto& [cx, cy] : {std::pair{0, top}, {W - 1, top}, {0, top + H - 1}, {W - 1, top + H - 1}})
            image->setPixel32(cx, cy, 0);
    }
    return image;
}

struct SheetFrame {
    const char* name;
    int x, y, width, height;
};

// Frames are spaced one pixel apart so that neighbours do not touch. The furthest edges are 266 +
// 132 = 398 and 138 + 45 = 183, which the 399 by 183 bitmap in virtualInput just holds; a frame
// moved beyond them needs a larger bitmap.
constexpr SheetFrame SHEET[] = {
    {"base", 266, 46, 84, 84}, {"thumb", 266, 131, 52, 52}, {"a", 0, 0, 132, 45},
    {"b", 0, 46, 132, 45},     {"c", 0, 92, 132, 45},       {"down", 0, 138, 132, 45},
    {"left", 133, 0, 132, 45}, {"right", 133, 46, 132, 45}, {"up", 133, 92, 132, 45},
    {"x", 266, 0, 132, 45},    {"y", 133, 138, 132, 45}};

// Button frames hold three 44-pixel states side by side (up, over, down, darker each time);
// "base" is the stick's ring and "thumb" its knob.
Image virtualInput() {
    auto image = make<platform::BitmapData>(399, 183, true, 0);
    auto graphics = make<platform::Graphics>();
    for (const SheetFrame& f : SHEET) {
        const std::string_view name = f.name;
        if (name == "base" || name == "thumb") {
            const double r = f.width / 2.0;
            graphics->beginFill(name == "base" ? 0x404040 : 0xC0C0C0, name == "base" ? 0.6 : 0.9);
            // The radius is one pixel short of the frame: "base" becomes a circle of radius 41
            // around (308, 88).
            graphics->drawCircle(f.x + r, f.y + r, r - 1);
            graphics->endFill();
            continue;
        }
        for (int state = 0; state < 3; ++state) {
            // The grey level falls from 0xE0 through 0xB0 to 0x80 and is repeated in all three
            // colour channels. Each 40-pixel button sits 2 pixels inside its 44-pixel state.
            const uint32_t shade = 0xE0 - 0x30 * static_cast<uint32_t>(state);
            graphics->beginFill((shade << 16) | (shade << 8) | shade, 0.85);
            graphics->drawRoundRect(f.x + 44 * state + 2, f.y + 2, 40, f.height - 4, 12, 12);
            graphics->endFill();
        }
    }
    image->draw(*graphics, std::nullopt, {}, {}, {}, true);
    return image;
}

// Writes one line per frame as name, x, y, width and height, for example "base = 266 46 84 84".
std::string sheetText() {
    std::string text;
    for (const SheetFrame& f : SHEET)
        text += std::string(f.name) + " = " + std::to_string(f.x) + " " + std::to_string(f.y) + " " +
                std::to_string(f.width) + " " + std::to_string(f.height) + "\n";
    return text;
}

constexpr int RATE = 44100;

// Sine notes with short fades, so they start and end without clicks.
Ref<platform::Sound> notes(std::initializer_list<std::pair<double, double>> frequencyAndSeconds) {
    std::vector<std::int16_t> samples;
    for (const auto& [frequency, seconds] : frequencyAndSeconds) {
        const int count = static_cast<int>(seconds * RATE);
        // A fade lasts 220 samples, about 5 ms, or a quarter of the note if that is shorter.
        const int fade = std::min(count / 4, RATE / 200);
        for (int i = 0; i < count; ++i) {
            // The smallest of the three terms wins: the level climbs from 0 at the first sample,
            // is 0.5 at sample 110 of a 220-sample fade, holds at 1 and falls again towards the
            // end.
            const double envelope =
                std::min({1.0, i / static_cast<double>(fade), (count - i) / static_cast<double>(fade)});
            // The factor 0.4 keeps peaks near 13107, well inside the 16-bit range. A frequency of
            // 0 gives silence, so such a note serves as a rest.
            const double value = std::sin(2 * std::numbers::pi * frequency * i / RATE) * 0.4 * envelope;
            samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767)));
        }
    }
    return platform::Sound::fromSamples(std::move(samples), 1, RATE);
}

const std::map<std::string, std::function<Image()>, std::less<>>& images() {
    // The table holds functions, so a picture is drawn only when its name is asked for.
    // std::less<> lets find take a string_view without building a string.
    static const std::map<std::string, std::function<Image()>, std::less<>> table = [] {
        std::map<std::string, std::function<Image()>, std::less<>> t = {
            {"__ASSET__:bitmap_vudizi_system_GraphicLogo", [] { return logo(100); }},
            {"__ASSET__:bitmap_vudizi_system__VzPreloader_GraphicLogoLight", logoLight},
            {"__ASSET__:bitmap_vudizi_system__VzPreloader_GraphicLogoCorners", logoCorners},
            {"__ASSET__:bitmap_vudizi_input_mouse__VzMouse_GraphicCursor", cursor},
            {"__ASSET__:bitmap_vudizi_system_GraphicVirtualInput", virtualInput},
        };
        // emplace does not overwrite, so an icon sharing a name with an entry above would be
        // ignored.
        for (const auto& icon : DebugIconArt::all()) t.emplace(icon.resourceName, icon.draw);
        return t;
    }();
    return table;
}

} // namespace

const std::string& EmbeddedResources::virtualInputData() {
    static const std::string text = sheetText();
    return text;
}

std::optional<std::vector<std::uint8_t>> EmbeddedResources::getBytes(std::string_view name) {
    static std::map<std::string, std::vector<std::uint8_t>, std::less<>> made;
    // Returns a copy of the stored bytes, so callers may change theirs freely. An unknown name
    // gives nullopt and is not remembered.
    if (const auto found = made.find(name); found != made.end()) return found->second;
    std::vector<std::uint8_t> bytes;
    if (const auto image = images().find(name); image != images().end()) {
        bytes = image->second()->encodePNG();
    } else if (name == "__ASSET__:file_vudizi_system_VirtualInputData") {
        const std::string& text = virtualInputData();
        bytes.assign(text.begin(), text.end());
    } else {
        return std::nullopt;
    }
    return made.emplace(std::string(name), std::move(bytes)).first->second;
}

Ref<platform::BitmapData> EmbeddedResources::getBitmapData(std::string_view name) {
    const auto bytes = getBytes(name);
    // getBytes also serves the text resource, so the second test keeps text away from the PNG
    // decoder. The result for an unknown name is an empty bitmap and not null, which lets
    // EmbeddedBitmap::load use it without a check.
    if (!bytes || images().find(name) == images().end()) return make<platform::BitmapData>(0, 0, true, 0);
    return platform::BitmapData::fromPNG(*bytes, name);
}

Ref<platform::BitmapData> EmbeddedResources::engineBitmap(std::string_view id) {
    if (id == "vudizi/images/logo/default.png") return logo(16);
    if (id == "vudizi/images/ui/button.png") return buttonSheet();
    // Ids that are not default UI images either come back as null.
    return DefaultUIImages::draw(id);
}

// Made afresh on each request: a decoded sound kept in a static would outlive the sound system.
Ref<platform::Sound> EmbeddedResources::engineSound(std::string_view id) {
    if (id == "vudizi/sounds/beep.ogg") return notes({{880, 0.06}});
    // One note for each part of the splash logo, at the moments they appear.
    if (id == "vudizi/sounds/vudizi.ogg")
        return notes(
            {{0, 0.041}, {523.25, 0.143}, {659.25, 0.15}, {783.99, 0.161}, {987.77, 0.141}, {1046.5, 0.5}});
    return nullptr;
}

} // namespace vudizi::system
