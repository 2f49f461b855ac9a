/*
 * Places one object against another by finding a point on the destination and subtracting the part
 * of the placed object that lies before its flush point. The two axes are worked out
 * independently, and each is held by value, so copies and flipped anchors share nothing with their
 * source.
 */
#include "engine/addons/ui/Anchor.h"

#include "engine/core/VzObject.h"

#include <utility>

namespace vudizi::addons::ui {

Anchor::Anchor(double xOffset, double yOffset, std::string xSide, std::string ySide, std::string xFlush,
               std::string yFlush)
    : x(xOffset, std::move(xSide), std::move(xFlush)), y(yOffset, std::move(ySide), std::move(yFlush)) {}

// With a destination at x 100, 200 wide, and a thing 50 wide, centre on centre with offset 5 goes
// 100, 200, 175 and ends at 180. A word that belongs to the other axis, such as "bottom" for x,
// matches no branch and adds nothing.
void Anchor::anchorThing(VzObject& thing, const VzObject& destination) const {
    const double destinationWidth = destination.get_width();
    const double destinationHeight = destination.get_height();
    double pointX = destination.x;
    if (x.side == CENTER)
        pointX += destinationWidth * 0.5;
    else if (x.side == RIGHT)
        pointX += destinationWidth;
    double pointY = destination.y;
    if (y.side == BOTTOM)
        pointY += destinationHeight;
    else if (y.side == CENTER)
        pointY += destinationHeight * 0.5;
    if (x.flush == CENTER)
        pointX -= thing.get_width() * 0.5;
    else if (x.flush == RIGHT)
        pointX -= thing.get_width();
    if (y.flush == BOTTOM)
        pointY -= thing.get_height();
    else if (y.flush == CENTER)
        pointY -= thing.get_height() * 0.5;
    thing.set_x(pointX + x.offset);
    thing.set_y(pointY + y.offset);
}

// Flipping (5, "right", flush "left") horizontally gives (-5, "left", flush "right"): the thing
// moves from 5 px right of the destination to 5 px left of it. An axis that is not flipped is
// copied unchanged.
Ref<Anchor> Anchor::getFlipped(bool flipX, bool flipY, const Ref<Anchor>& store) const {
    AnchorPoint newX(flipX ? -x.offset : x.offset, flipX ? flipAnchorSide(x.side) : x.side,
                     flipX ? flipAnchorSide(x.flush) : x.flush);
    AnchorPoint newY(flipY ? -y.offset : y.offset, flipY ? flipAnchorSide(y.side) : y.side,
                     flipY ? flipAnchorSide(y.flush) : y.flush);
    if (store) {
        // Built first, so that an anchor flipped into itself reads its old values.
        store->x = std::move(newX);
        store->y = std::move(newY);
        return store;
    }
    return make<Anchor>(newX.offset, newY.offset, newX.side, newY.side, newX.flush, newY.flush);
}

std::string Anchor::flipAnchorSide(const std::string& side) {
    if (side == LEFT) return std::string(RIGHT);
    if (side == RIGHT) return std::string(LEFT);
    if (side == TOP) return std::string(BOTTOM);
    if (side == BOTTOM) return std::string(TOP);
    return side;
}

Ref<Anchor> Anchor::clone() const {
    return make<Anchor>(x.offset, y.offset, x.side, y.side, x.flush, y.flush);
}

// There is nothing to release, so both axes are simply overwritten and their offsets become 0.
void Anchor::destroy() {
    x = AnchorPoint(0, "", "");
    y = AnchorPoint(0, "", "");
}

} // namespace vudizi::addons::ui
