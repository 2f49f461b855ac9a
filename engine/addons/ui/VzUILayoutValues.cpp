/*
 * Turns the text of layout attributes into usable values: sizes, positions, scales, rounding
 * modes, resize ratios and event parameters. The size, position and scale loaders go through
 * _getDataSize, which tries a plain number, a percentage, points, a stretch and a widget reference
 * in that order and falls back to the caller's default. References go on to _getStretch, which
 * splits off one arithmetic step and lets getAssetProperty measure the widget. Within that chain
 * -1 means that nothing was found. Results depend on the widgets getAsset can find at the moment
 * of the call.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/LayoutBudget.h"
#include "engine/addons/ui/U.h"
#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/sprites/VzSprite.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/RegexPattern.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace vudizi::addons::ui {

namespace {

// The target names the attribute being computed and so picks the axis. A target that matches none
// of these helpers, such as the empty one _getOperation passes, has no axis.
bool isVertical(std::string_view target) { return target == "h" || target == "height"; }
bool isHorizontal(std::string_view target) { return target == "w" || target == "width"; }
bool isScale(std::string_view target) {
    return target == "scale" || target == "scale_x" || target == "scale_y";
}

// The whole text is a decimal number with at least one digit: "-", "." and "1e5" are not.
std::optional<double> plainNumber(std::string_view text) {
    if (!U::isStrNum(text)) return std::nullopt;
    const double value = num::parseFloat(text);
    if (std::isnan(value)) return std::nullopt;
    return value;
}

// A number followed by "pt", where the first "pt" of the text ends it.
std::optional<double> pointNumber(std::string_view text) {
    const std::size_t at = text.find("pt");
    if (at == std::string_view::npos || at + 2 != text.size()) return std::nullopt;
    return plainNumber(text.substr(0, at));
}

bool holdsReference(std::string_view text) {
    // Static, so the pattern is compiled on the first call and not again for every value read.
    static const RegexPattern pattern("[\\w]+\\.[\\w]+", false);
    return pattern.matches(text);
}

} // namespace

// Percentages are measured against the screen, not a parent widget: a fraction of 0.5 for "h" on a
// screen 480 high gives 240. For a scale the fraction is the answer itself. Without a known axis
// there is nothing to multiply, so the default comes back.
double VzUI::_getDataSize(std::string_view target, const std::string& text, double defaultValue) {
    if (const auto number = plainNumber(text)) return *number;
    if (const double fraction = U::perc_to_float(text); !std::isnan(fraction)) {
        if (isVertical(target)) return fraction * screenHeight();
        if (isHorizontal(target)) return fraction * screenWidth();
        if (isScale(target)) return fraction;
        return defaultValue;
    }
    // Before the references: "1.5pt" holds word.word but names no widget, so read as a
    // reference it would lose its fraction and its point factor.
    if (const auto points = pointNumber(text)) {
        if (isVertical(target)) return *points * _pointY;
        if (isHorizontal(target)) return *points * _pointX;
        return defaultValue;
    }
    static constexpr std::string_view STRETCH = "stretch:";
    if (text.starts_with(STRETCH)) {
        const std::string pair = text.substr(STRETCH.size());
        const std::size_t comma = pair.find(',');
        if (comma == std::string::npos) return defaultValue;
        // The stretch runs from the far edge of the first widget (index 0) to the near edge of the
        // second (index 1). For a width, with the first at x 10 and 50 wide and the second at x
        // 200, that is 200 - 60 = 140. One unresolved side is enough to fall back to the default.
        const double start = _getStretch(0, target, pair.substr(0, comma));
        const double end = _getStretch(1, target, pair.substr(comma + 1));
        if (start == -1 || end == -1) return defaultValue;
        return end - start;
    }
    static constexpr std::string_view ASSET = "asset:";
    // A bare id has no dot and so needs the "asset:" prefix to be read as a reference;
    // "panel.width" is recognised without it.
    if (text.starts_with(ASSET) || holdsReference(text)) {
        const std::string reference = text.starts_with(ASSET) ? text.substr(ASSET.size()) : text;
        const double value = _getStretch(1, target, reference);
        return value == -1 ? defaultValue : value;
    }
    return defaultValue;
}

double VzUI::_getStretch(int32_t index, std::string_view target, const std::string& reference) {
    std::string name = reference;
    const std::optional<Operation> operation = _getOperation(reference);
    double number = 0;
    if (operation) {
        name = operation->left;
        number = operation->number;
        // Points are converted here because only this caller knows the axis; any target that isn't
        // horizontal uses the vertical factor.
        if (operation->points) number *= isHorizontal(target) ? _pointX : _pointY;
    }
    double value = getAssetProperty(index, target, name);
    // The arithmetic is skipped for -1. Otherwise an unknown widget with "+10" would yield 9 and
    // pass for a real position.
    if (value != -1 && operation) value = _doOperation(value, operation->op, number);
    return value;
}

// Splits at the leftmost operator: "panel.right+10pt" becomes left "panel.right", op "+", number
// 10 and points true. The number is still unscaled; _getStretch multiplies it.
std::optional<VzUI::Operation> VzUI::_getOperation(const std::string& text) {
    static constexpr std::array<std::string_view, 5> OPERATORS = {"+", "-", "*", "/", "^"};
    std::size_t at = std::string::npos;
    std::string_view op;
    for (const std::string_view candidate : OPERATORS) {
        const std::size_t found = text.find(candidate);
        // npos is the largest size_t, so an operator that isn't found can never win this
        // comparison, while the first one found always beats the initial value.
        if (found < at) {
            at = found;
            op = candidate;
        }
    }
    // An operator with nothing after it is no operation.
    if (at == std::string::npos || at + 1 >= text.size()) return std::nullopt;
    Operation result{text.substr(0, at), std::string(op), 0, false};
    std::string right = text.substr(at + 1);
    if (const std::size_t pt = right.find("pt"); pt != std::string::npos && pt + 2 == right.size()) {
        right.resize(pt);
        result.points = true;
    }
    result.number = num::parseFloat(right);
    // The right side may itself be a widget property, as in "a.right-b.width". It is looked up
    // without an axis, so it needs a property that works without one; a bare widget id gives 0.
    if (std::isnan(result.number)) result.number = getAssetProperty(1, "", right);
    // Zero counts only when written as "0" (or "0pt", whose suffix is gone by now). Any other zero
    // is taken as a failed lookup, and _getStretch then treats the whole text as a name.
    if (result.number != 0 || right == "0") return result;
    return std::nullopt;
}

double VzUI::_doOperation(double a, std::string_view op, double b) {
    if (op == "*") return a * b;
    if (op == "+") return a + b;
    if (op == "-") return a - b;
    if (op == "/") return a / b;
    if (op == "^") return std::pow(a, b);
    return a;
}

// Resolves "id" or "id.property" to a number. The widget lookup comes first, so a widget whose id
// is "right" or "top" takes precedence over the screen edge of that name. Without a widget, edge
// names and plain numbers are tried before -1 is returned.
double VzUI::getAssetProperty(int32_t index, std::string_view target, const std::string& text) {
    const std::size_t dot = text.find('.');
    const std::string id = dot == std::string::npos ? text : text.substr(0, dot);
    const std::string property = dot == std::string::npos ? "" : text.substr(dot + 1);
    const Ref<VzSprite> widget = getAsset(id, true);
    if (!widget) {
        if (id == "bottom" || id == "down") return screenHeight();
        if (id == "right") return screenWidth();
        if (id == "left" || id == "top" || id == "up") return 0;
        // "12.5" is a number, not the widget "12" with the property "5".
        if (const auto number = plainNumber(text)) return *number;
        return plainNumber(id).value_or(-1);
    }
    const double x = widget->x;
    const double y = widget->y;
    const double w = widget->get_width();
    const double h = widget->get_height();
    const bool vertical = isVertical(target);
    const bool horizontal = isHorizontal(target);
    // A bare id means an edge along the target's axis: the far edge for index 0, the near edge for
    // index 1. A widget at y 20 with height 30 gives 50 and 20 for "h".
    if (property.empty()) {
        if (!vertical && !horizontal) return 0;
        const double start = vertical ? y : x;
        const double size = vertical ? h : w;
        if (index == 0) return start + size;
        return index == 1 ? start : 0;
    }
    if (property == "left" || property == "x") return x;
    if (property == "right") return x + w;
    if (property == "top" || property == "up" || property == "y") return y;
    if (property == "bottom" || property == "down") return y + h;
    if (property == "width") return w;
    if (property == "height") return h;
    if (property == "halfwidth") return w / 2;
    if (property == "halfheight") return h / 2;
    // "center" takes its axis from the target, so it yields 0 when the target has none.
    if (property == "center") {
        if (horizontal) return x + w / 2;
        return vertical ? y + h / 2 : 0;
    }
    const bool neither = !vertical && !horizontal;
    if (property == "centerx") return neither ? x + w / 2 : 0;
    if (property == "centery") return neither ? y + h / 2 : 0;
    return 0;
}

// A widget registered as "screen" replaces the real screen size, which lets a layout be measured
// against another area. Its size is cut to a whole number.
double VzUI::screenWidth() {
    if (const Ref<VzSprite> screen = getAsset("screen", true)) return num::truncInt(screen->get_width());
    return VzG::width;
}

double VzUI::screenHeight() {
    if (const Ref<VzSprite> screen = getAsset("screen", true)) return num::truncInt(screen->get_height());
    return VzG::height;
}

Rounding VzUI::getRound(const pugi::xml_node& node, const std::string& defaultValue) {
    const std::string text = U::xml_str(node, "round", true, defaultValue);
    if (text == "-1" || text == "down" || text == "floor") return Rounding::Floor;
    if (text == "1" || text == "ceil" || text == "ceiling" || text == "up") return Rounding::Ceil;
    if (text == "0" || text == "round" || text == "true") return Rounding::Round;
    // Any other word, "none" included, leaves the value unrounded.
    return Rounding::None;
}

double VzUI::doRound(double value, Rounding rounding) {
    switch (rounding) {
    case Rounding::Floor: return std::floor(value);
    case Rounding::Ceil: return std::ceil(value);
    // Halves go up, towards positive infinity: 2.5 becomes 3 and -2.5 becomes -2.
    case Rounding::Round: return std::floor(value + 0.5);
    case Rounding::None: break;
    }
    return value;
}

// The default serves twice: as the text when the attribute is missing, and as the result when the
// text can't be resolved. The node's own "round" attribute overrides the rounding passed in.
double VzUI::_loadWidth(const pugi::xml_node& node, double defaultValue, const std::string& attribute,
                        const std::string& rounding) {
    const std::string text = U::xml_str(node, attribute, true, num::toText(defaultValue));
    return layout_budget::withinIntRange(
        doRound(_getDataSize("w", text, defaultValue), getRound(node, rounding)));
}

double VzUI::_loadHeight(const pugi::xml_node& node, double defaultValue, const std::string& attribute,
                         const std::string& rounding) {
    const std::string text = U::xml_str(node, attribute, true, num::toText(defaultValue));
    return layout_budget::withinIntRange(
        doRound(_getDataSize("h", text, defaultValue), getRound(node, rounding)));
}

double VzUI::_loadX(const pugi::xml_node& node, double defaultValue) {
    return _loadWidth(node, defaultValue, "x");
}

double VzUI::_loadY(const pugi::xml_node& node, double defaultValue) {
    return _loadHeight(node, defaultValue, "y");
}

double VzUI::_loadScale(const pugi::xml_node& node, double defaultValue, const std::string& attribute) {
    // Scales pass "none" so that a factor such as 0.5 isn't rounded to a whole number unless the
    // node asks for it.
    return _loadHeight(node, defaultValue, attribute, "none");
}

double VzUI::_loadScaleX(const pugi::xml_node& node, double defaultValue) {
    return _loadWidth(node, defaultValue, "scale_x", "none");
}

double VzUI::_loadScaleY(const pugi::xml_node& node, double defaultValue) {
    return _loadHeight(node, defaultValue, "scale_y", "none");
}

// The point is a pair, not a position: its first value is the ratio and its second the axis, 0
// from resize_ratio_x and 1 from resize_ratio_y. With both present, x wins. The general attribute
// uses the caller's axis, with -1 as the ratio when it is missing.
Ref<math::VzPoint> VzUI::getResizeRatio(const pugi::xml_node& node, int32_t defaultAxis) {
    if (const std::string x = U::xml_str(node, "resize_ratio_x", true); !x.empty())
        return make<math::VzPoint>(num::parseFloat(x), 0);
    if (const std::string y = U::xml_str(node, "resize_ratio_y", true); !y.empty())
        return make<math::VzPoint>(num::parseFloat(y), 1);
    return make<math::VzPoint>(U::xml_f(node, "resize_ratio", -1), defaultAxis);
}

// Null means the node has no param children at all. If there are some but each lacks a type or
// value, the result is an empty array.
std::shared_ptr<DynamicArray> VzUI::getParams(const pugi::xml_node& node) {
    if (!node.child("param")) return nullptr;
    std::vector<std::pair<int32_t, Dynamic>> sorted;
    for (const pugi::xml_node& param : node.children("param")) {
        if (!param.attribute("type") || !param.attribute("value")) continue;
        const std::string type = U::xml_str(param, "type", true);
        const std::string value = U::xml_str(param, "value");
        Dynamic converted;
        if (type == "bool" || type == "boolean") {
            converted = U::boolify(U::xml_str(param, "value", true));
        } else if (type == "color" || type == "hex") {
            const auto color = util::VzColor::fromString(value);
            // A malformed colour aborts the load with an exception, unlike a bad integer below.
            if (!color) throw Error("U.parseHex() unable to parse hex String " + value);
            converted = static_cast<int32_t>(*color);
        } else if (type == "float") {
            converted = num::parseFloat(value);
        } else if (type == "int") {
            // An unparsable integer stays an empty Dynamic but still takes its slot, so the
            // parameters after it keep their positions.
            if (const auto integer = num::parseInt(value)) converted = *integer;
        } else {
            converted = value;
        }
        // Parameters without "sort" get -1 and so come before those numbered from 0. The stable
        // sort keeps document order among equals: sort values 2, none, 1 come out as none, 1, 2.
        sorted.emplace_back(U::xml_i(param, "sort", -1), std::move(converted));
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto result = std::make_shared<DynamicArray>();
    result->reserve(sorted.size());
    for (auto& entry : sorted) result->push_back(std::move(entry.second));
    return result;
}

bool VzUI::loadSmooth(const pugi::xml_node& node, bool defaultValue) {
    const std::string fallback = defaultValue ? "true" : "false";
    std::string text = U::xml_str(node, "smooth", true, fallback);
    if (text.empty()) text = U::xml_str(node, "antialias", true, fallback);
    return U::boolify(text);
}

} // namespace vudizi::addons::ui
