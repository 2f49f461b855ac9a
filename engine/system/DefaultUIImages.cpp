/*
 * Draws the widget images in code and looks them up by name. ENTRIES pairs each image's
 * description with the function that paints it; find() and all() only read the descriptions, while
 * draw() turns a full path into an entry name and calls its function. Sheets with several states
 * go through uiArtStack, which calls a paint callback once per Shade, and most pictures come down
 * to uiArtPanel or uiArtShape. Nothing is cached, so each successful draw() paints a new bitmap.
 */
#include "engine/system/DefaultUIImages.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Rectangle.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace vudizi::system {

namespace {

using Bitmap = Ref<platform::BitmapData>;
using Slice = std::array<int32_t, 4>;

constexpr uint32_t OUTLINE = 0xFF2B2F36u;
constexpr uint32_t INK = 0xFF23262Bu;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

// Face, light edge and dark edge of one look.
struct Shade {
    // In uiArtPanel, light goes on the top and left edges and dark on the bottom and right,
    // whichever of the two is actually brighter.
    uint32_t face;
    uint32_t light;
    uint32_t dark;
};

constexpr Shade UP{0xFFC9CED6u, 0xFFF2F4F7u, 0xFF8C939Eu};
constexpr Shade OVER{0xFFDCE2EAu, 0xFFFFFFFFu, 0xFF98A0ABu};
// The edges are reversed in brightness here (light is the darker colour), which makes a pressed
// panel look sunk without any special case in uiArtPanel. TOGGLED_DOWN does the same.
constexpr Shade DOWN{0xFFA7AEB9u, 0xFF7D8591u, 0xFFC3C9D1u};
constexpr Shade TOGGLED_UP{0xFF9DB8DCu, 0xFFD2E1F4u, 0xFF6783A8u};
constexpr Shade TOGGLED_OVER{0xFFB2CAEAu, 0xFFE3EEFBu, 0xFF7290B6u};
constexpr Shade TOGGLED_DOWN{0xFF7F9CC4u, 0xFF5D7797u, 0xFFA3BDDEu};
// The flat panel behind tab groups carries the kit's default white labels, so it is dark.
constexpr uint32_t PANEL_FACE = 0xFF353B45u;

void uiArtFill(platform::BitmapData& image, int x, int y, int w, int h, uint32_t argb) {
    // Empty and negative sizes are skipped because uiArtPanel subtracts outline and bevel from its
    // sizes, which can leave nothing to fill on a small panel.
    if (w > 0 && h > 0) image.fillRect(platform::Rectangle(x, y, w, h), argb);
}

// A bevelled panel with a one-pixel outline and clipped corners; bevel is the width of the
// light and dark edges inside the outline.
void uiArtPanel(platform::BitmapData& image, int x, int y, int w, int h, const Shade& shade, int bevel = 1,
                bool openBottom = false) {
    // The whole area is first filled with the outline colour, then the face covers all but a
    // one-pixel rim. With openBottom the face runs through the last row: for h = 18 it covers rows
    // 1 to 17 instead of 1 to 16, so no line closes the panel below.
    uiArtFill(image, x, y, w, h, OUTLINE);
    const int bottomInset = openBottom ? 0 : 1;
    uiArtFill(image, x + 1, y + 1, w - 2, h - 1 - bottomInset, shade.face);
    // Each pass draws one ring of the bevel, one pixel further in. The order settles the corners:
    // the bottom edge is painted after the left one and takes their shared pixel, while the right
    // edge starts one row lower and leaves the top right pixel light.
    for (int b = 0; b < bevel; ++b) {
        uiArtFill(image, x + 1 + b, y + 1 + b, w - 2 - 2 * b, 1, shade.light);
        uiArtFill(image, x + 1 + b, y + 1 + b, 1, h - 2 - 2 * b - (openBottom ? -1 : 0), shade.light);
        if (!openBottom) uiArtFill(image, x + 1 + b, y + h - 2 - b, w - 2 - 2 * b, 1, shade.dark);
        uiArtFill(image, x + w - 2 - b, y + 2 + b, 1, h - 3 - 2 * b + (openBottom ? 1 : 0), shade.dark);
    }
    // Corners are cleared last, since the outline fill has covered them. An open panel keeps its
    // bottom corners, so its side lines reach the last row.
    image.setPixel32(x, y, 0);
    image.setPixel32(x + w - 1, y, 0);
    if (!openBottom) {
        image.setPixel32(x, y + h - 1, 0);
        image.setPixel32(x + w - 1, y + h - 1, 0);
    }
}

// Paints a shape given by a test on pixel centres, with a one-pixel outline where a neighbour
// lies outside it.
void uiArtShape(platform::BitmapData& image, int left, int top, int w, int h,
                const std::function<bool(double, double)>& inside, uint32_t fill, uint32_t outline) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The test gets coordinates relative to left and top, taken at pixel centres so that
            // symmetric shapes come out symmetric. It must also answer for points outside the
            // area: at x = 0 the left neighbour is asked about at -0.5, and an outline appears
            // there only if the test rejects it.
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            if (!inside(cx, cy)) continue;
            const bool edge =
                !inside(cx - 1, cy) || !inside(cx + 1, cy) || !inside(cx, cy - 1) || !inside(cx, cy + 1);
            image.setPixel32(left + x, top + y, edge ? outline : fill);
        }
}

Bitmap uiArtStack(int frameW, int frameH, std::initializer_list<Shade> looks, bool across,
                  const std::function<void(platform::BitmapData&, int, int, const Shade&)>& paint) {
    const int count = static_cast<int>(looks.size());
    // The bitmap starts fully transparent, so whatever paint leaves untouched stays see-through.
    // The frames follow the order of looks, and paint receives the top left corner of its own
    // frame: with 18-pixel frames stacked down, the third look is painted at (0, 36).
    auto image = make<platform::BitmapData>(across ? frameW * count : frameW,
                                            across ? frameH : frameH * count, true, 0);
    int index = 0;
    for (const Shade& look : looks) {
        paint(*image, across ? index * frameW : 0, across ? 0 : index * frameH, look);
        ++index;
    }
    return image;
}

Bitmap uiArtButton(std::initializer_list<Shade> looks, int bevel) {
    return uiArtStack(18, 18, looks, false,
                      [bevel](platform::BitmapData& image, int x, int y, const Shade& s) {
                          uiArtPanel(image, x, y, 18, 18, s, bevel);
                      });
}

// A triangle pointing along (dx, dy), centred in a w by h area.
bool uiArtTriangle(double x, double y, double w, double h, int dx, int dy) {
    // u runs from 0 at the base to 1 at the tip and v runs across, so the allowed distance from
    // the middle line shrinks from half the width to nothing. Pointing right in an 8 by 8 area,
    // the column at x = 0.5 has u = 0.0625 and is filled over all 8 rows; at x = 6.5 only the two
    // middle rows remain, and at 7.5 none. A nonzero dx takes precedence over dy.
    const double u = dx != 0 ? (dx > 0 ? x / w : 1 - x / w) : (dy > 0 ? y / h : 1 - y / h);
    const double v = dx != 0 ? y / h : x / w;
    return u >= 0 && u <= 1 && std::abs(v - 0.5) <= 0.5 * (1 - u);
}

Bitmap uiArtArrowButton(int dx, int dy) {
    return uiArtStack(
        18, 18, {UP, OVER, DOWN}, false, [dx, dy](platform::BitmapData& image, int x, int y, const Shade& s) {
            uiArtPanel(image, x, y, 18, 18, s, 1);
            // The callback is given only the Shade, so the pressed frame is recognised by its face
            // colour, which must therefore differ from those of UP and OVER. Its arrow moves one
            // pixel right and down with the press.
            const int push = s.face == DOWN.face ? 1 : 0;
            uiArtShape(
                image, x + 5 + push, y + 5 + push, 8, 8,
                [dx, dy](double px, double py) { return uiArtTriangle(px, py, 8, 8, dx, dy); }, INK, INK);
        });
}

Bitmap uiArtCheckBox() {
    return uiArtStack(16, 16, {UP, OVER, DOWN}, true,
                      [](platform::BitmapData& image, int x, int y, const Shade& s) {
                          // The 14-pixel box leaves a one-pixel transparent margin in its 16-pixel
                          // frame.
                          uiArtFill(image, x + 1, y + 1, 14, 14, OUTLINE);
                          uiArtFill(image, x + 2, y + 2, 12, 12,
                                    s.face == UP.face     ? WHITE
                                    : s.face == OVER.face ? 0xFFEAF2FDu
                                                          : s.face);
                          // The dark colour goes along the top and left, the opposite of
                          // uiArtPanel, so the box looks hollow rather than raised.
                          uiArtFill(image, x + 2, y + 2, 12, 1, s.dark);
                          uiArtFill(image, x + 2, y + 2, 1, 12, s.dark);
                      });
}

Bitmap uiArtRadio() {
    return uiArtStack(
        16, 16, {UP, OVER, DOWN}, true, [](platform::BitmapData& image, int x, int y, const Shade& s) {
            const uint32_t face = s.face == UP.face ? WHITE : s.face == OVER.face ? 0xFFEAF2FDu : s.face;
            // Radius 7 around (8, 8) spans 1 to 15, the same extent as the check box's square.
            uiArtShape(
                image, x, y, 16, 16, [](double px, double py) { return std::hypot(px - 8, py - 8) <= 7; },
                face, OUTLINE);
        });
}

Bitmap uiArtCheckMark() {
    auto image = make<platform::BitmapData>(16, 16, true, 0);
    // Two strokes of a tick, three pixels thick.
    auto near = [](double px, double py, double ax, double ay, double bx, double by) {
        // Distance from a point to a stroke: t is the nearest position along the segment, clamped
        // to its ends, which rounds them. For (5.5, 9.5) and the stroke from (3.5, 8.5) to (6.5,
        // 11.5), t = 9 / 18 = 0.5, the nearest point is (5, 10) and the distance is about 0.71, so
        // the pixel is painted. A stroke's two ends must differ, or the division is by zero.
        const double vx = bx - ax;
        const double vy = by - ay;
        const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
        return std::hypot(px - (ax + t * vx), py - (ay + t * vy)) <= 1.5;
    };
    uiArtShape(
        *image, 0, 0, 16, 16,
        [&](double px, double py) {
            return near(px, py, 3.5, 8.5, 6.5, 11.5) || near(px, py, 6.5, 11.5, 12.5, 4.5);
        },
        INK, INK);
    return image;
}

Bitmap uiArtRadioDot() {
    auto image = make<platform::BitmapData>(16, 16, true, 0);
    // The dot shares uiArtRadio's frame size and centre, so it sits in the middle of the circle
    // when laid over it at the same position.
    uiArtShape(
        *image, 0, 0, 16, 16, [](double px, double py) { return std::hypot(px - 8, py - 8) <= 3.6; }, INK,
        INK);
    return image;
}

Bitmap uiArtChrome(const Shade& shade, int bevel, bool inset = false) {
    auto image = make<platform::BitmapData>(12, 12, true, 0);
    Shade look = shade;
    // Swapping the edges puts the dark one at the top and left, which turns the raised panel into
    // a recessed one.
    if (inset) std::swap(look.light, look.dark);
    uiArtPanel(*image, 0, 0, 12, 12, look, bevel);
    return image;
}

Bitmap uiArtTab(const Shade& shade) {
    auto image = make<platform::BitmapData>(18, 18, true, 0);
    uiArtPanel(*image, 0, 0, 18, 18, shade, 1, true);
    return image;
}

Bitmap uiArtBox() {
    auto image = make<platform::BitmapData>(16, 16, true, OUTLINE);
    uiArtFill(*image, 1, 1, 14, 14, 0xFFF7F8FAu);
    return image;
}

Bitmap uiArtHilight() {
    auto image = make<platform::BitmapData>(4, 4, true, 0x99508CDCu);
    uiArtFill(*image, 1, 1, 2, 2, 0x664F8FE0u);
    return image;
}

Bitmap uiArtMark(int w, int h, const std::function<bool(double, double)>& inside) {
    auto image = make<platform::BitmapData>(w, h, true, 0);
    uiArtShape(*image, 0, 0, w, h, inside, INK, INK);
    return image;
}

Bitmap uiArtTooltipArrow() {
    // Right, down, left, up: white, so a tooltip's colour can tint it.
    auto image = make<platform::BitmapData>(32, 8, true, 0);
    // The order fixes which frame holds which direction: frame i starts at x = i * 8, so the
    // left-pointing arrow occupies columns 16 to 23.
    constexpr int directions[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int i = 0; i < 4; ++i) {
        const int dx = directions[i][0];
        const int dy = directions[i][1];
        uiArtShape(
            *image, i * 8, 0, 8, 8,
            [dx, dy](double px, double py) { return uiArtTriangle(px, py, 8, 8, dx, dy); }, WHITE, WHITE);
    }
    return image;
}

// A hand pointing right: the index finger along the top, the fist behind it, in a square of side.
Bitmap uiArtFinger(int side) {
    auto image = make<platform::BitmapData>(side, side, true, 0);
    // The hand is described on a 16 by 16 grid and u is the number of pixels per grid unit, so one
    // description serves both sizes. At side 32, the pixel centre (20.5, 10.5) becomes (10.25,
    // 5.25), which lies in the finger.
    const double u = side / 16.0;
    auto inside = [u](double px, double py) {
        const double x = px / u;
        const double y = py / u;
        const bool finger = x >= 6 && x <= 15.2 && y >= 4 && y <= 6.8;
        const bool tip = std::hypot(x - 14.6, y - 5.4) <= 1.4;
        // The distance term is zero up to x = 8 and y = 11, so it only rounds the lower right
        // corner of the fist, with radius 2: (9.8, 12.8) gives about 2.55 and is left out.
        const bool fist = x >= 1 && x <= 10 && y >= 4 && y <= 13 &&
                          std::hypot(std::max(0.0, x - 8), std::max(0.0, y - 11)) <= 2;
        const bool cuff = x >= 0.5 && x <= 2.5 && y >= 5 && y <= 12;
        return finger || tip || fist || cuff;
    };
    uiArtShape(*image, 0, 0, side, side, inside, WHITE, 0xFF000000u);
    // Knuckle creases across the fist.
    for (const double crease : {8.5, 10.5})
        for (double x = 5; x <= 9; x += 1 / u)
            image->setPixel32(static_cast<int>(x * u), static_cast<int>(crease * u), 0xFF9AA1AAu);
    return image;
}

Bitmap uiArtSwatch() {
    auto image = make<platform::BitmapData>(16, 16, true, 0xFF7A808Au);
    uiArtFill(*image, 1, 1, 14, 14, WHITE);
    return image;
}

struct Entry {
    // The id here is the bare name, without folder or extension. The sizes are written by hand and
    // nothing compares them with what draw returns, so both must be changed together.
    DefaultUIImages::Image image;
    // A plain function pointer with no arguments, so painters that take parameters are wrapped in
    // lambdas that capture nothing.
    Bitmap (*draw)();
};

// Both slices start beyond the outline and a bevel of 2, three pixels together, so the bevelled
// corners stay outside the middle.
constexpr Slice BUTTON_SLICE{6, 6, 11, 11};
constexpr Slice CHROME_SLICE{4, 4, 7, 7};

// A sheet's full size is its frame size times the number of looks: button_toggle has six looks of
// 18 pixels, hence 108. Adding a look means raising that number too.
const Entry ENTRIES[] = {
    {{"button", 18, 54, 18, 18, BUTTON_SLICE},
     [] {
         return uiArtButton({UP, OVER, DOWN}, 2);
     }},
    {{"button_toggle", 18, 108, 18, 18, BUTTON_SLICE},
     [] {
         return uiArtButton({UP, OVER, DOWN, TOGGLED_UP, TOGGLED_OVER, TOGGLED_DOWN}, 2);
     }},
    {{"button_thin", 18, 54, 18, 18, Slice{2, 2, 15, 15}},
     [] {
         return uiArtButton({UP, OVER, DOWN}, 1);
     }},
    {{"button_arrow_up", 18, 54, 18, 18, BUTTON_SLICE}, [] { return uiArtArrowButton(0, -1); }},
    {{"button_arrow_down", 18, 54, 18, 18, BUTTON_SLICE}, [] { return uiArtArrowButton(0, 1); }},
    {{"button_arrow_left", 18, 54, 18, 18, BUTTON_SLICE}, [] { return uiArtArrowButton(-1, 0); }},
    {{"button_arrow_right", 18, 54, 18, 18, BUTTON_SLICE}, [] { return uiArtArrowButton(1, 0); }},
    {{"check_box", 48, 16, 16, 16, std::nullopt}, uiArtCheckBox},
    {{"check_mark", 16, 16, 16, 16, std::nullopt}, uiArtCheckMark},
    {{"radio", 48, 16, 16, 16, std::nullopt}, uiArtRadio},
    {{"radio_dot", 16, 16, 16, 16, std::nullopt}, uiArtRadioDot},
    {{"chrome", 12, 12, 12, 12, CHROME_SLICE}, [] { return uiArtChrome(UP, 2); }},
    {{"chrome_flat", 12, 12, 12, 12, CHROME_SLICE},
     [] {
         return uiArtChrome({PANEL_FACE, PANEL_FACE, PANEL_FACE}, 1);
     }},
    {{"chrome_light", 12, 12, 12, 12, CHROME_SLICE}, [] { return uiArtChrome(OVER, 2); }},
    {{"chrome_inset", 12, 12, 12, 12, CHROME_SLICE}, [] { return uiArtChrome(UP, 2, true); }},
    {{"tab", 18, 18, 18, 18, BUTTON_SLICE}, [] { return uiArtTab(OVER); }},
    {{"tab_back", 18, 18, 18, 18, BUTTON_SLICE}, [] { return uiArtTab(DOWN); }},
    {{"box", 16, 16, 16, 16, Slice{1, 1, 14, 14}}, uiArtBox},
    {{"invis", 4, 4, 4, 4, Slice{1, 1, 3, 3}}, [] { return make<platform::BitmapData>(4, 4, true, 0); }},
    {{"hilight", 4, 4, 4, 4, Slice{1, 1, 3, 3}}, uiArtHilight},
    {{"dropdown_mark", 9, 5, 9, 5, std::nullopt},
     [] { return uiArtMark(9, 5, [](double x, double y) { return uiArtTriangle(x, y, 9, 5, 0, 1); }); }},
    {{"plus_mark", 7, 7, 7, 7, std::nullopt},
     [] { return uiArtMark(7, 7, [](double x, double y) { return (x > 3 && x < 4) || (y > 3 && y < 4); }); }},
    {{"minus_mark", 7, 7, 7, 7, std::nullopt},
     [] { return uiArtMark(7, 7, [](double, double y) { return y > 3 && y < 4; }); }},
    {{"tooltip_arrow", 32, 8, 8, 8, std::nullopt}, uiArtTooltipArrow},
    {{"finger_big", 32, 32, 32, 32, std::nullopt}, [] { return uiArtFinger(32); }},
    {{"finger_small", 16, 16, 16, 16, std::nullopt}, [] { return uiArtFinger(16); }},
    {{"swatch", 16, 16, 16, 16, std::nullopt}, uiArtSwatch},
};

const std::array<DefaultUIImages::Image, std::size(ENTRIES)>& uiArtImages() {
    // ENTRIES mixes descriptions with function pointers, while all() needs the descriptions side
    // by side for its span. They are copied once into a static array, which keeps the spans and
    // the pointers from find() valid after the call.
    static const auto table = [] {
        std::array<DefaultUIImages::Image, std::size(ENTRIES)> images{};
        for (std::size_t i = 0; i < std::size(ENTRIES); ++i) images[i] = ENTRIES[i].image;
        return images;
    }();
    return table;
}

} // namespace

std::span<const DefaultUIImages::Image> DefaultUIImages::all() { return uiArtImages(); }

// Takes the bare name, such as "box", and not the full path that draw() expects.
const DefaultUIImages::Image* DefaultUIImages::find(std::string_view id) {
    for (const Image& image : uiArtImages())
        if (id == image.id) return &image;
    return nullptr;
}

Ref<platform::BitmapData> DefaultUIImages::draw(std::string_view id) {
    // Both checks come before the subtraction below and keep it from wrapping: FOLDER ends in a
    // slash, so it cannot overlap ".png". For "vudizi/vudizi-ui/img/box.png", 28 - 21 - 4 leaves
    // the three characters of "box".
    if (!id.starts_with(FOLDER) || !id.ends_with(".png")) return nullptr;
    const std::string_view name = id.substr(FOLDER.size(), id.size() - FOLDER.size() - 4);
    for (const Entry& entry : ENTRIES)
        if (entry.image.id == name) return entry.draw();
    return nullptr;
}

} // namespace vudizi::system
