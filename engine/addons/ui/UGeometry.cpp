/*
 * Helpers for key labels, level grids, overlap tests and the placing and sizing of display
 * objects. None of them keeps state between calls. The grid functions turn text or pixels into
 * cells, row by row. The overlap tests only read their objects, while center, conformToBounds,
 * applyResize and setButtonLabel write into the object or point they are given.
 */
#include "engine/addons/ui/U.h"

#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzObject.h"
#include "engine/sprites/VzSpriteGroup.h"
#include "engine/sprites/text/VzText.h"
#include "platform/display/BitmapData.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace vudizi::addons::ui {

namespace {

using KeyRow = std::pair<std::string_view, std::string_view>;

// Key name -> short label.
constexpr std::array<KeyRow, 62> uShortLabels{{
    {"ZERO", "0"},      {"ONE", "1"},         {"TWO", "2"},        {"THREE", "3"},     {"FOUR", "4"},
    {"FIVE", "5"},      {"SIX", "6"},         {"SEVEN", "7"},      {"EIGHT", "8"},     {"NINE", "9"},
    {"TEN", "10"},      {"NUM0", "N0"},       {"NUM1", "N1"},      {"NUM2", "N2"},     {"NUM3", "N3"},
    {"NUM4", "N4"},     {"NUM5", "N5"},       {"NUM6", "N6"},      {"NUM7", "N7"},     {"NUM8", "N8"},
    {"NUM9", "N9"},     {"NUMDEC", "N."},     {"NUMDIV", "N/"},    {"NUMMINUS", "N-"}, {"NUMMULT", "N*"},
    {"NUMPLUS", "N+"},  {"ACCENT", "`"},      {"BACKSLASH", "\\"}, {"COMMA", ","},     {"EQUALS", "="},
    {"LBRACKET", "["},  {"MINUS", "-"},       {"PERIOD", "."},     {"PLUS", "+"},      {"QUOTE", "\""},
    {"RBRACKET", "]"},  {"SEMICOLON", ";"},   {"SLASH", "/"},      {"ALT", "AT"},      {"BACKSPACE", "BK"},
    {"CAPSLOCK", "CP"}, {"CONTROL", "CT"},    {"DELETE", "DE"},    {"DOWN", "DN"},     {"END", "ED"},
    {"ENTER", "EN"},    {"ESC", "EC"},        {"ESCAPE", "EC"},    {"HOME", "HM"},     {"INSERT", "IN"},
    {"LEFT", "LT"},     {"NUMLOCK", "NM"},    {"PAGEDOWN", "PD"},  {"PAGEUP", "PU"},   {"PAUSEBREAK", "PB"},
    {"RIGHT", "RT"},    {"SCROLLLOCK", "SC"}, {"SHIFT", "SH"},     {"SPACE", "SP"},    {"TAB", "TB"},
    {"UP", "UP"},       {"NULL", " "},
}};

// Short label -> key name: the reverse, except that "EC" is always "ESCAPE", the multiplication key
// is labelled "*" here (not "N*"), and an empty label (not a space) is the null key.
constexpr std::array<KeyRow, 61> uKeyNames{{
    {"0", "ZERO"},      {"1", "ONE"},         {"2", "TWO"},      {"3", "THREE"},
    {"4", "FOUR"},      {"5", "FIVE"},        {"6", "SIX"},      {"7", "SEVEN"},
    {"8", "EIGHT"},     {"9", "NINE"},        {"10", "TEN"},     {"N0", "NUM0"},
    {"N1", "NUM1"},     {"N2", "NUM2"},       {"N3", "NUM3"},    {"N4", "NUM4"},
    {"N5", "NUM5"},     {"N6", "NUM6"},       {"N7", "NUM7"},    {"N8", "NUM8"},
    {"N9", "NUM9"},     {"N.", "NUMDEC"},     {"N/", "NUMDIV"},  {"N-", "NUMMINUS"},
    {"*", "NUMMULT"},   {"N+", "NUMPLUS"},    {"`", "ACCENT"},   {"\\", "BACKSLASH"},
    {",", "COMMA"},     {"=", "EQUALS"},      {"[", "LBRACKET"}, {"-", "MINUS"},
    {".", "PERIOD"},    {"+", "PLUS"},        {"\"", "QUOTE"},   {"]", "RBRACKET"},
    {";", "SEMICOLON"}, {"/", "SLASH"},       {"AT", "ALT"},     {"BK", "BACKSPACE"},
    {"CP", "CAPSLOCK"}, {"CT", "CONTROL"},    {"DE", "DELETE"},  {"DN", "DOWN"},
    {"ED", "END"},      {"EN", "ENTER"},      {"EC", "ESCAPE"},  {"HM", "HOME"},
    {"IN", "INSERT"},   {"LT", "LEFT"},       {"NM", "NUMLOCK"}, {"PD", "PAGEDOWN"},
    {"PU", "PAGEUP"},   {"PB", "PAUSEBREAK"}, {"RT", "RIGHT"},   {"SC", "SCROLLLOCK"},
    {"SH", "SHIFT"},    {"SP", "SPACE"},      {"TB", "TAB"},     {"UP", "UP"},
    {"", " "},
}};

// Serves both directions. The text is upper-cased (ASCII letters only) to match the tables, and
// comes back in that form when no row fits: "a" gives "A", while "escape" gives "EC".
template <std::size_t N> std::string uLookUpKey(const std::array<KeyRow, N>& rows, std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const auto& [from, to] : rows)
        if (from == upper) return std::string(to);
    return upper;
}

double uSign(double difference) {
    if (difference > 0) return 1;
    if (difference < 0) return -1;
    return 0;
}

// Two spans meet when the sum of their lengths is at least twice the distance between their
// centres, which is what the right side computes. Touching ends count: 0 to 10 and 10 to 20 give
// 20 >= 20.
bool uOverlap(double left1, double right1, double left2, double right2) {
    return (right1 - left1) + (right2 - left2) >= std::abs((left1 + right1) - (left2 + right2));
}

} // namespace

std::string U::getShortTextFromVzKeyText(std::string_view keyName) {
    return uLookUpKey(uShortLabels, keyName);
}

std::string U::getVzKeyTextFromShortText(std::string_view label) { return uLookUpKey(uKeyNames, label); }

std::shared_ptr<DynamicArray> U::copy_shallow_arr(const std::shared_ptr<DynamicArray>& array) {
    return array ? std::make_shared<DynamicArray>(*array) : nullptr;
}

// An array goes to clearArray; another value is destroyed only if it implements IVzDestroyable,
// and is otherwise left alone.
void U::destroyThing(const Dynamic& value) {
    if (DynamicArray* array = value.getArray()) {
        clearArray(array);
        return;
    }
    if (auto* destroyable = value.getObjectAs<util::IVzDestroyable>()) destroyable->destroy();
}

// Both ends are included and x runs fastest: 0, 0, 1, 1 gives (0,0), (1,0), (0,1), (1,1). A last
// value below the first gives an empty list.
std::vector<Ref<math::VzPoint>> U::getLocList(int32_t firstX, int32_t firstY, int32_t lastX, int32_t lastY) {
    std::vector<Ref<math::VzPoint>> points;
    // 64-bit counters: a last value of INT32_MAX would otherwise never be passed.
    for (int64_t y = firstY; y <= lastY; ++y)
        for (int64_t x = firstX; x <= lastX; ++x)
            points.push_back(math::VzPoint::get(static_cast<double>(x), static_cast<double>(y)));
    return points;
}

// Each character except a newline becomes one cell, and a character that is no digit becomes 0, so
// "10\n2a" gives 1, 0, 2, 0. The row length is lost here; bitStringDimensions finds it.
std::vector<int32_t> U::splitBitString(std::string_view text) {
    std::vector<int32_t> cells;
    cells.reserve(text.size());
    for (const char c : text)
        if (c != '\n') cells.push_back(c >= '0' && c <= '9' ? c - '0' : 0);
    return cells;
}

// Width comes from the first line and height from the line count: "101\n010" gives 3 by 2. Text
// without a newline gives 0 by 0, and a newline at the end counts as one more line.
platform::Point U::bitStringDimensions(std::string_view text) {
    platform::Point size(0, 0);
    std::size_t lines = 1;
    for (const char c : text)
        if (c == '\n') ++lines;
    if (lines < 2) return size;
    size.y = static_cast<double>(lines);
    const std::size_t firstLine = text.find('\n');
    if (firstLine >= 2) size.x = static_cast<double>(firstLine);
    return size;
}

std::vector<int32_t> U::bmpToArrayIntLayer(int32_t color, const platform::BitmapData& bitmap) {
    std::vector<int32_t> cells;
    cells.reserve(std::size_t(bitmap.width()) * std::size_t(bitmap.height()));
    // Only the low 24 bits of a pixel are compared, so its alpha does not matter. The wanted color
    // must be a plain 0xRRGGBB value, as one with higher bits set matches nothing.
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            cells.push_back((bitmap.getPixel(x, y) & 0xFFFFFFu) == static_cast<uint32_t>(color) ? 1 : 0);
    return cells;
}

// Same match as bmpToArrayIntLayer, written as text: a 2x2 bitmap may give "1, 0\n0, 1", with no
// newline after the last row.
std::string U::bmpToCSVLayer(int32_t color, const platform::BitmapData& bitmap) {
    std::string text;
    for (int y = 0; y < bitmap.height(); ++y) {
        if (y > 0) text += '\n';
        for (int x = 0; x < bitmap.width(); ++x) {
            if (x > 0) text += ", ";
            text += (bitmap.getPixel(x, y) & 0xFFFFFFu) == static_cast<uint32_t>(color) ? '1' : '0';
        }
    }
    return text;
}

bool U::aabb_test(const VzObject& a, const VzObject& b) {
    return uOverlap(a.x, a.x + a.get_width(), b.x, b.x + b.get_width()) &&
           uOverlap(a.y, a.y + a.get_height(), b.y, b.y + b.get_height());
}

bool U::aabb_test_mult(const VzObject& a, const VzObject& b, double factorA, double factorB) {
    // Resizes a span about its own centre: start 10, size 20 and factor 1.5 give 5 to 35, still
    // centred on 20.
    const auto grown = [](double start, double size, double factor) {
        const double grownSize = size * factor;
        const double grownStart = start + (size - grownSize) * 0.5;
        return std::pair{grownStart, grownStart + grownSize};
    };
    const auto [ax1, ax2] = grown(a.x, a.get_width(), factorA);
    const auto [ay1, ay2] = grown(a.y, a.get_height(), factorA);
    const auto [bx1, bx2] = grown(b.x, b.get_width(), factorB);
    const auto [by1, by2] = grown(b.y, b.get_height(), factorB);
    return uOverlap(ax1, ax2, bx1, bx2) && uOverlap(ay1, ay2, by1, by2);
}

// Compares squares to avoid a square root. Circles that just touch count: radii 2 and 3 with
// centres 3 and 4 apart on the axes give 25 >= 25.
bool U::circle_test(double x1, double y1, double r1, double x2, double y2, double r2) {
    const double reach = r1 + r2;
    return reach * reach >= (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

bool U::point_circle_test(double px, double py, double cx, double cy, double radius) {
    return radius * radius >= (px - cx) * (px - cx) + (py - cy) * (py - cy);
}

// Moves object and leaves reference alone. Current sizes are used, so size the object first: width
// 20 within a reference at 100 with width 50 lands at 115.
void U::center(const VzObject& reference, VzObject& object, bool alongX, bool alongY) {
    if (alongX) object.set_x(reference.x + (reference.get_width() - object.get_width()) * 0.5);
    if (alongY) object.set_y(reference.y + (reference.get_height() - object.get_height()) * 0.5);
}

// Changes the given point and returns the same one. The maximums are applied last, so they win
// where a minimum is larger. A limit that is not set is skipped.
Ref<math::VzPoint> U::conformToBounds(const Ref<math::VzPoint>& point, const std::optional<Bounds>& bounds) {
    if (!bounds || !point) return point;
    if (bounds->min_width && *bounds->min_width > point->x) point->set_x(*bounds->min_width);
    if (bounds->min_height && *bounds->min_height > point->y) point->set_y(*bounds->min_height);
    if (bounds->max_width && *bounds->max_width < point->x) point->set_x(*bounds->max_width);
    if (bounds->max_height && *bounds->max_height < point->y) point->set_y(*bounds->max_height);
    return point;
}

Ref<math::VzPoint> U::conformToBounds(const Ref<math::VzPoint>& point, const Dynamic& bounds) {
    if (!bounds.isRecord()) return point;
    // A field that is missing or not a number sets no limit on that side.
    const auto fieldOf = [&](std::string_view name) -> std::optional<double> {
        const Dynamic& value = bounds[name];
        return value.isNumber() ? std::optional<double>(value.asFloat()) : std::nullopt;
    };
    return conformToBounds(point, Bounds{fieldOf("min_width"), fieldOf("min_height"), fieldOf("max_width"),
                                         fieldOf("max_height")});
}

// A ratio of 0 or less leaves the size free. Otherwise axis 1 keeps the width and other values
// keep the height: ratio 2 with 300x100 gives 300x150 or 200x100.
Ref<math::VzPoint> U::applyResize(double ratio, int32_t axis, double width, double height,
                                  Ref<math::VzPoint> point) {
    if (!point) point = make<math::VzPoint>();
    if (ratio > 0 && std::abs(width / height - ratio) > 0.0001) {
        // Either way the result keeps width / height = ratio.
        if (axis == 1)
            height = width / ratio;
        else
            width = height * ratio;
    }
    // The lower bound comes after the ratio step and covers negative sizes too; for very thin
    // shapes it outweighs the ratio.
    if (std::trunc(width) < 1) width = 1;
    if (std::trunc(height) < 1) height = 1;
    point->set(width, height);
    return point;
}

// The direction leads from b to a: a.x = 10 and b.x = 30 give -1.
Ref<math::VzPoint> U::obj_direction(const VzObject& a, const VzObject& b) {
    return math::VzPoint::get(uSign(a.x - b.x), uSign(a.y - b.y));
}

std::string U::dirStr(int32_t x, int32_t y) {
    // Indexed by x + 1, then y + 1, with y growing downwards: (1, -1) picks names[2][0], "NE".
    static constexpr std::array<std::array<std::string_view, 3>, 3> names{{
        {"NW", "W", "SW"},
        {"N", "NONE", "S"},
        {"NE", "E", "SE"},
    }};
    // These checks also keep the indexes inside the table. x is tested first, so it decides when
    // both are out of range.
    if (x < -1 || x > 1) return "NONE";
    if (y < -1 || y > 1) return {};
    return std::string(names[std::size_t(x + 1)][std::size_t(y + 1)]);
}

// Does nothing for a null button or one of another type, since both casts then give null.
void U::setButtonLabel(const Ref<VzSprite>& button, const std::optional<std::string>& text) {
    if (auto* textButton = dynamic_cast<VzUIButton*>(button.get())) {
        if (textButton->label) textButton->label->set_text(text);
        return;
    }
    auto* spriteButton = dynamic_cast<VzUISpriteButton*>(button.get());
    if (!spriteButton) return;
    auto* labelGroup = dynamic_cast<group::VzSpriteGroup*>(spriteButton->label.get());
    if (!labelGroup) return;
    // Only the first text in the group is changed.
    for (const Ref<VzSprite>& member : labelGroup->get_members()) {
        if (auto* memberText = dynamic_cast<text::VzText*>(member.get())) {
            memberText->set_text(text);
            return;
        }
    }
}

} // namespace vudizi::addons::ui
