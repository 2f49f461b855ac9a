/*
 * Turns the layout attributes of XML nodes into widget positions, sizes and anchor data. Single
 * widgets are placed by _loadPosition, which resolves anchors through _getAnchorPos and adds the
 * node's offsets last. Lists of widgets go through _alignThing, which checks the bounds, lets
 * _doAlign spread the widgets along one axis, and may then pass each to _loadPosition. Widgets are
 * looked up by id with getAsset, so those named in a node must already be loaded.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/Anchor.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/interfaces/IResizable.h"
#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzStringUtil.h"
#include "engine/sprites/VzSprite.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/RegexPattern.h"
#include "kit/Trace.h"

#include <cmath>
#include <sstream>

namespace vudizi::addons::ui {

// Turns one anchor word into a screen coordinate. Fixed words are tried first, then a percentage,
// then a reference of the form "name.property" measured by _getStretch. On a screen 800 wide,
// "25%" on the x axis gives 200. Empty and unknown texts both give 0, so a caller that must tell
// "no anchor" from "left" has to check the text itself.
double VzUI::_getAnchorPos(const Ref<VzSprite>&, std::string_view axis, const std::string& text) {
    if (text.empty()) return 0;
    if (text == "bottom" || text == "down") return screenHeight();
    if (text == "center") {
        if (axis == "x") return screenWidth() / 2;
        return axis == "y" ? screenHeight() / 2 : 0;
    }
    if (text == "left" || text == "top" || text == "up") return 0;
    if (text == "right") return screenWidth();
    if (const double fraction = U::perc_to_float(text); !std::isnan(fraction)) {
        if (axis == "x") return fraction * screenWidth();
        return axis == "y" ? fraction * screenHeight() : 0;
    }
    static const RegexPattern reference("[\\w]+\\.[\\w]+", false);
    if (reference.matches(text)) return _getStretch(1, axis == "x" ? "w" : "h", text);
    return 0;
}

// Applies the rules from weakest to strongest: anchor, centring on the screen, centring on another
// widget. A later rule overwrites an earlier one on the same axis. The widget's size is read
// throughout, so it has to be final before this call.
void VzUI::_loadPosition(const pugi::xml_node& node, const Ref<VzSprite>& widget) {
    if (!widget) return;
    const double xOffset = _loadX(node);
    const double yOffset = _loadY(node);
    const bool centerX = U::xml_bool(node, "center_x");
    const bool centerY = U::xml_bool(node, "center_y");
    const std::string centerOn = U::xml_str(node, "center_on");
    const std::string centerOnX = U::xml_str(node, "center_on_x");
    const std::string centerOnY = U::xml_str(node, "center_on_y");

    if (const pugi::xml_node anchor = node.child("anchor")) {
        const std::string sideX = U::xml_str(anchor, "x");
        const std::string sideY = U::xml_str(anchor, "y");
        const Rounding rounding = getRound(anchor);
        double anchorX = doRound(_getAnchorPos(widget, "x", sideX), rounding);
        double anchorY = doRound(_getAnchorPos(widget, "y", sideY), rounding);
        const std::string flushX = U::xml_str(anchor, "x-flush", true);
        const std::string flushY = U::xml_str(anchor, "y-flush", true);
        if (!sideX.empty() || !sideY.empty()) {
            // Flush picks which edge of the widget sits on the anchor. On a screen 800 wide, a
            // widget of width 100 anchored "right" goes to 800, just outside; with x-flush "right"
            // it goes to 700. Rounding was done before this, so centring an odd width can leave
            // half a pixel.
            if (flushX == "center")
                anchorX -= widget->get_width() / 2;
            else if (flushX == "right")
                anchorX -= widget->get_width();
            if (flushY == "bottom" || flushY == "down")
                anchorY -= widget->get_height();
            else if (flushY == "center")
                anchorY -= widget->get_height() / 2;
        }
        // An axis without an anchor side keeps the position the widget already had, instead of
        // jumping to the 0 that _getAnchorPos gives for empty text.
        if (!sideX.empty()) widget->set_x(anchorX);
        if (!sideY.empty()) widget->set_y(anchorY);
    }

    if (centerX) widget->set_x((VzG::width - widget->get_width()) * 0.5);
    if (centerY) widget->set_y((VzG::height - widget->get_height()) * 0.5);

    const auto target = [this](const std::string& id) -> Ref<VzSprite> {
        return id.empty() ? nullptr : getAsset(id, true);
    };
    // A found center_on settles both axes and the single-axis attributes are ignored. If its
    // widget is not found, they still get their turn.
    if (const Ref<VzSprite> other = target(centerOn)) {
        widget->set_x(other->x + (other->get_width() - widget->get_width()) * 0.5);
        widget->set_y(other->y + (other->get_height() - widget->get_height()) * 0.5);
    } else {
        if (const Ref<VzSprite> other = target(centerOnX))
            widget->set_x(other->x + (other->get_width() - widget->get_width()) * 0.5);
        if (const Ref<VzSprite> other = target(centerOnY))
            widget->set_y(other->y + (other->get_height() - widget->get_height()) * 0.5);
    }

    // Offsets are relative to whatever the rules above gave. On an axis where no rule applied they
    // add to the current position, so a second call with the same node moves the widget again.
    widget->set_x(widget->x + xOffset);
    widget->set_y(widget->y + yOffset);
}

// The offsets come from the node itself and the sides from its anchor child; without that child
// the result is null and the offsets are dropped.
Ref<Anchor> VzUI::_loadAnchor(const pugi::xml_node& node) {
    const double xOffset = _loadX(node);
    const double yOffset = _loadY(node);
    const pugi::xml_node anchor = node.child("anchor");
    if (!anchor) return nullptr;
    return make<Anchor>(xOffset, yOffset, U::xml_str(anchor, "x", true, "right"),
                        U::xml_str(anchor, "y", true, "top"), U::xml_str(anchor, "x-flush", true, "left"),
                        U::xml_str(anchor, "y-flush", true, "top"));
}

// Maps a compass name to fractions of a width and height, with 0,0 at the top left: "n" gives
// 0.5,0 and "se" gives 1,1. A missing or unknown name gives the top left.
Ref<math::VzPoint> VzUI::_loadCompass(const pugi::xml_node& node, const std::string& attribute) {
    const std::string name = U::xml_str(node, attribute, true, "nw");
    double x = 0;
    double y = 0;
    if (name == "n" || name == "u")
        x = 0.5;
    else if (name == "ne" || name == "ur")
        x = 1;
    else if (name == "w")
        y = 0.5;
    else if (name == "c" || name == "center" || name == "m" || name == "mid")
        x = y = 0.5;
    else if (name == "e" || name == "r")
        x = 1, y = 0.5;
    else if (name == "sw" || name == "ll")
        y = 1;
    else if (name == "s")
        x = 0.5, y = 1;
    else if (name == "se" || name == "lr")
        x = y = 1;
    return math::VzPoint::get(x, y);
}

void VzUI::_loadPointSize(const pugi::xml_node& node) {
    const pugi::xml_node pointSize = node.child("point_size");
    if (!pointSize) return;
    double px = _loadWidth(pointSize, -1, "x");
    double py = _loadHeight(pointSize, -1, "y");
    // The single "value" stands in for both axes only when neither x nor y gave at least 1. With
    // just x="2", the x size becomes 2 and the y size keeps its earlier setting.
    if (px < 1 && py < 1) px = py = _loadHeight(pointSize, -1, "value");
    if (px > 0) _pointX = px;
    if (py > 0) _pointY = py;
}

// Axis, spacing, bounds and anchor belong to the outer node, so each objects list in it is aligned
// by the same rules and inside the same bounds. A missing list or a bad axis throws, while bad
// bounds are only traced and skip the spreading.
void VzUI::_alignThing(const pugi::xml_node& node, bool suppressErrors) {
    if (!node.child("objects")) throw Error("VzUI._alignThing(): <objects> node not found!");
    for (const pugi::xml_node& objects : node.children("objects")) {
        const std::string idList = U::xml_str(objects, "value", true);
        const std::vector<std::string_view> pieces = util::VzStringUtil::split(idList, ',');
        const std::vector<std::string> ids(pieces.begin(), pieces.end());
        const std::string axis = U::xml_str(node, "axis", true);
        if (axis != "horizontal" && axis != "vertical")
            throw Error("VzUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!");
        const bool vertical = axis == "vertical";
        const double spacing = _getDataSize(vertical ? "h" : "w", U::xml_str(node, "spacing", true), -1);
        const bool resize = U::xml_bool(node, "resize", false);
        const bool grow = U::xml_bool(node, "grow", true);
        const bool shrink = U::xml_bool(node, "shrink", true);

        const Ref<math::VzPoint> bounds = math::VzPoint::get(-1, -1);
        if (const pugi::xml_node limits = node.child("bounds")) {
            const char* lower = vertical ? "top" : "left";
            const char* upper = vertical ? "bottom" : "right";
            const std::string_view target = vertical ? "h" : "w";
            bounds->x = _getDataSize(target, U::xml_str(limits, lower), -1);
            bounds->y = _getDataSize(target, U::xml_str(limits, upper), -1);
        }
        // -1 marks a bound that was not given, so a real bound of exactly -1 counts as missing
        // too.
        if (bounds->x == -1 || bounds->y == -1) {
            if (!suppressErrors) trace("missing bound!");
        } else if (!(bounds->y > bounds->x)) {
            if (!suppressErrors)
                trace("bounds max must be > bounds min! (max=" + num::toText(bounds->y) +
                      " min=" + num::toText(bounds->x) + ")");
        } else {
            _doAlign(ids, axis, spacing, resize, *bounds, grow, shrink);
        }
        // Returned to the pool only now, because _doAlign reads the point by reference.
        bounds->put();

        // Runs after the spreading and even when the bounds were unusable. In a horizontal row,
        // y="10" moves each widget 10 down from its own y and leaves the spread x alone.
        if (node.child("anchor") || node.attribute("x") || node.attribute("y")) {
            for (const std::string& id : ids) {
                if (const Ref<VzSprite> widget = getAsset(id, true)) _loadPosition(node, widget);
            }
        }
    }
}

void VzUI::_doAlign(const std::vector<std::string>& ids, const std::string& axis, double spacing, bool resize,
                    const math::VzPoint& bounds, bool allowGrow, bool allowShrink) {
    const double span = bounds.y - bounds.x;
    const double count = static_cast<double>(ids.size());
    const bool vertical = axis == "vertical";
    const auto sizeOf = [vertical](const VzObject& thing) {
        return vertical ? thing.get_height() : thing.get_width();
    };
    double sum = 0;
    for (const std::string& id : ids)
        if (const Ref<VzSprite> widget = getAsset(id, true)) sum += sizeOf(*widget);

    double objectSize = 0;
    if (resize) {
        // All widgets get an equal share: a span of 320 with three widgets and a spacing of 10
        // gives (320 - 20) / 3 = 100.
        objectSize = (span - (count - 1) * spacing) / count;
    } else {
        // One widget simply goes to the lower bound: there is no gap to share out.
        spacing = ids.size() > 1 ? (span - sum) / (count - 1) : 0;
    }
    // Whole numbers keep the widgets on whole pixels when the lower bound is whole; the fraction
    // cut off stays as free space at the upper end.
    objectSize = num::truncInt(objectSize);
    spacing = num::truncInt(spacing);

    double position = bounds.x;
    for (const std::string& id : ids) {
        const Ref<VzSprite> widget = getAsset(id, true);
        if (!widget) continue;
        double step = sizeOf(*widget);
        if (resize) {
            if (auto* resizable = dynamic_cast<interfaces::IResizable*>(widget.get())) {
                const double current = sizeOf(*widget);
                const bool allowed = objectSize > current   ? allowGrow
                                     : objectSize < current ? allowShrink
                                                            : true;
                if (allowed) {
                    if (vertical)
                        resizable->resize(resizable->get_width(), objectSize);
                    else
                        resizable->resize(objectSize, resizable->get_height());
                }
            }
            // The slot counts, not the widget: one that cannot be resized, or may not grow or
            // shrink, keeps its size but still takes up a full share, so the following ones stay
            // on the grid.
            step = objectSize;
        }
        if (vertical)
            widget->set_y(position);
        else
            widget->set_x(position);
        position += step + spacing;
    }
}

} // namespace vudizi::addons::ui
