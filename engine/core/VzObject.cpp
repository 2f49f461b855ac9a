/*
 * Gives a body its position, size, motion, overlap tests and collision response. Each update()
 * stores the old position in last, moves the body and turns touching into wasTouching. Separation
 * then compares the position with last to learn how each body moved, pushes the pair apart,
 * changes their velocities and adds to touching. It therefore belongs after update() and before
 * the next one, which clears those flags. Overlap tests hand groups and tile maps to their own
 * classes, while separation hands over only tile maps. Helper points come from a pool, and
 * destroy() gives them back and leaves the handles null.
 */
#include "engine/core/VzObject.h"

#include "engine/core/LabelValuePair.h"
#include "engine/core/VzAxes.h"
#include "engine/core/VzBaseGroup.h"
#include "engine/core/VzG.h"
#include "engine/core/VzPath.h"
#include "engine/core/VzStringUtil.h"
#include "engine/core/VzTilemapCollider.h"
#include "engine/core/VzVelocity.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <typeinfo>

namespace vudizi {

using math::VzPoint;
using math::VzRect;
using tile::VzTilemapCollider;

// Copied into each object by initVars(), so a change affects only objects set up later.
bool VzObject::defaultPixelPerfectPosition = false;

VzObject::VzObject() = default;
VzObject::~VzObject() = default;

// The record is built on the first call and shared afterwards. Entries made with prop name a
// getter and a setter, so that a write by name runs the setter, while field entries name the
// member itself.
const ClassInfo& VzObject::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzObject>("vudizi.VzObject", &VzBasic::staticClass())
            .prop(
                "x", [](const VzObject& o) { return o.x; }, &VzObject::set_x)
            .prop(
                "y", [](const VzObject& o) { return o.y; }, &VzObject::set_y)
            .prop("width", &VzObject::get_width, &VzObject::set_width)
            .prop("height", &VzObject::get_height, &VzObject::set_height)
            .prop(
                "angle", [](const VzObject& o) { return o.angle; }, &VzObject::set_angle)
            .prop(
                "moves", [](const VzObject& o) { return o.moves; }, &VzObject::set_moves)
            .prop(
                "immovable", [](const VzObject& o) { return o.immovable; }, &VzObject::set_immovable)
            .prop("solid", &VzObject::get_solid, &VzObject::set_solid)
            .prop(
                "allowCollisions", [](const VzObject& o) { return o.allowCollisions; },
                &VzObject::set_allowCollisions)
            .field("mass", &VzObject::mass)
            .field("elasticity", &VzObject::elasticity)
            .field("angularVelocity", &VzObject::angularVelocity)
            .field("angularAcceleration", &VzObject::angularAcceleration)
            .field("angularDrag", &VzObject::angularDrag)
            .field("maxAngular", &VzObject::maxAngular)
            .field("health", &VzObject::health)
            .field("pixelPerfectPosition", &VzObject::pixelPerfectPosition)
            .field("collisonXDrag", &VzObject::collisonXDrag)
            .done();
    return info;
}

// The scratch point and rectangle are taken before the first setter runs. The position is set
// before initVars(), which copies it into last, so a new object starts with no movement between
// the two.
void VzObject::construct(double newX, double newY, double newWidth, double newHeight) {
    _point = VzPoint::get();
    _rect = VzRect::get();
    set_x(newX);
    set_y(newY);
    set_width(newWidth);
    set_height(newHeight);
    initVars();
}

void VzObject::initVars() {
    vudiziType = OBJECT;
    last = VzPoint::get(x, y);
    scrollFactor = VzPoint::get(1, 1);
    pixelPerfectPosition = defaultPixelPerfectPosition;
    initMotionVars();
}

// Takes fresh points without giving earlier ones back, so it is for an object that holds none yet.
// The limit of 10000 applies to each axis on its own, not to the length of the velocity.
void VzObject::initMotionVars() {
    velocity = VzPoint::get();
    acceleration = VzPoint::get();
    drag = VzPoint::get();
    maxVelocity = VzPoint::get(10000, 10000);
}

namespace {
// Takes the handle by reference so that the field itself becomes null. A second call then finds
// nothing to put back, and no point is returned to the pool twice.
void putBack(Ref<VzPoint>& point) {
    if (point) point->put();
    point = nullptr;
}
} // namespace

// Leaves the point handles null, which is why update() and reset() test last and velocity before
// using them.
void VzObject::destroy() {
    VzBasic::destroy();
    putBack(velocity);
    putBack(acceleration);
    putBack(drag);
    putBack(maxVelocity);
    putBack(scrollFactor);
    putBack(last);
    putBack(_point);
    if (_rect) _rect->put();
    _rect = nullptr;
}

// Passes on the addresses of the same seven points and one rectangle that destroy() puts back,
// without reading inside them. A helper added to destroy() belongs in this list too.
void VzObject::prefetchTeardown(int32_t stage) const noexcept {
    if (stage != 1) return;
    // A point given back is read for its pool mark and written with it: its one line.
    for (const Ref<VzPoint>* point :
         {&velocity, &acceleration, &drag, &maxVelocity, &scrollFactor, &last, &_point})
        prefetchBytes(point->get(), 1);
    prefetchBytes(_rect.get(), 1);
}

void VzObject::update(double elapsed) {
    // Must come before the path and the motion: separation takes x minus last->x as the movement
    // of this step, and a later copy would make that 0.
    if (last) last->set(x, y);
    if (path && path->active) path->update(elapsed);
    if (moves && velocity) updateMotion(elapsed);
    // Collisions found after this point add to the cleared flags, so touching describes the
    // current step and wasTouching the one before.
    wasTouching = touching;
    touching = NONE;
}

void VzObject::prefetchFrameHelpers(bool forDraw, int32_t depth) const noexcept {
    if (depth != 1) return;
    // Drawing and updating need different helpers: the draw list is the scroll factor and scratch
    // point, the other list is what update() and updateMotion() read.
    if (forDraw) {
        prefetchHelper(scrollFactor);
        prefetchHelper(_point);
        return;
    }
    prefetchHelper(last);
    prefetchHelper(velocity);
    prefetchHelper(acceleration);
    prefetchHelper(drag);
    prefetchHelper(maxVelocity);
}

namespace {
// True when all three hold exactly +0.0. The integration then leaves the velocity at +0.0
// whatever the step and the limit, and moves the position by +0.0 times the step; a -0.0 or a
// NaN anywhere keeps to the general path, whose sums can turn a sign.
bool motionAtRest(double velocity, double acceleration, double drag) {
    // Joining the bit patterns finds any set bit in one comparison. Comparing with 0.0 would not
    // do, since -0.0 equals it although its sign bit is set.
    return (std::bit_cast<uint64_t>(velocity) | std::bit_cast<uint64_t>(acceleration) |
            std::bit_cast<uint64_t>(drag)) == 0;
}

// A point of a subclass sees every write, even of the value it holds, so it never rests.
} // namespace

// Most objects stand still: an axis at rest skips the velocity steps (the same values, the
// limit left unread) but still makes the position step, through the setter, as the general path
// makes it. The general path adds its +0.0 half step once more after the setter, which can only
// matter when the setter changed the velocity: that is checked and the addition made then.
void VzObject::updateMotion(double elapsed) {
    if (motionAtRest(angularVelocity, angularAcceleration, angularDrag)) {
        set_angle(angle + angularVelocity * elapsed);
        // Turns a -0.0 left by the setter into +0.0 and leaves other values alone, as the second
        // half step would.
        angularVelocity += 0.0;
    } else {
        // Half of the velocity change is added before the move and half after it, so the position
        // advances at the average speed. If computeVelocity() takes 0 to 10 over 0.1 seconds,
        // delta is 5, the angle grows by 0.5 and the velocity ends at 10.
        const double delta = 0.5 * (VzVelocity::computeVelocity(angularVelocity, angularAcceleration,
                                                                angularDrag, maxAngular, elapsed) -
                                    angularVelocity);
        angularVelocity += delta;
        set_angle(angle + angularVelocity * elapsed);
        angularVelocity += delta;
    }

    if (velocity->isPlain() && motionAtRest(velocity->x, acceleration->x, drag->x)) {
        // Remembered so that a setter which puts another point in velocity is noticed, as well as
        // one that writes to this point.
        const VzPoint* resting = velocity.get();
        set_x(x + velocity->x * elapsed);
        if (velocity.get() != resting || std::bit_cast<uint64_t>(velocity->x) != 0)
            velocity->set_x(velocity->x + 0.0);
    } else {
        // The same half steps as for the angle. Going through the point's own setter lets a
        // subclass of the point see both writes.
        const double delta = 0.5 * (VzVelocity::computeVelocity(velocity->x, acceleration->x, drag->x,
                                                                maxVelocity->x, elapsed) -
                                    velocity->x);
        velocity->set_x(velocity->x + delta);
        set_x(x + velocity->x * elapsed);
        velocity->set_x(velocity->x + delta);
    }

    // Tested apart from x, so a body that only falls still takes the short way on x. It runs after
    // set_x(), and so sees any change which that setter made to the vertical motion.
    if (velocity->isPlain() && motionAtRest(velocity->y, acceleration->y, drag->y)) {
        const VzPoint* resting = velocity.get();
        set_y(y + velocity->y * elapsed);
        if (velocity.get() != resting || std::bit_cast<uint64_t>(velocity->y) != 0)
            velocity->set_y(velocity->y + 0.0);
    } else {
        const double delta = 0.5 * (VzVelocity::computeVelocity(velocity->y, acceleration->y, drag->y,
                                                                maxVelocity->y, elapsed) -
                                    velocity->y);
        velocity->set_y(velocity->y + delta);
        set_y(y + velocity->y * elapsed);
        velocity->set_y(velocity->y + delta);
    }
}

// Copies the new position into last after the jump, so that a collision test before the next
// update() does not take the jump for movement. revive() comes last, when position, flags and
// velocity are already fresh.
void VzObject::reset(double newX, double newY) {
    touching = NONE;
    wasTouching = NONE;
    setPosition(newX, newY);
    if (last) last->set(x, y);
    if (velocity) velocity->set();
    revive();
}

// Reaching exactly 0 is enough to kill. Negative damage adds health, and a hit on an object
// already at or below 0 calls kill() again.
void VzObject::hurt(double damage) {
    health -= damage;
    if (health <= 0) kill();
}

void VzObject::setPosition(double newX, double newY) {
    set_x(newX);
    set_y(newY);
}

void VzObject::setSize(double newWidth, double newHeight) {
    set_width(newWidth);
    set_height(newHeight);
}

// The moves made in this file go through these setters rather than writing the fields, so a new
// movement routine should do so as well.
double VzObject::set_x(double value) { return x = value; }
double VzObject::set_y(double value) { return y = value; }
double VzObject::set_width(double value) { return width = value; }
double VzObject::set_height(double value) { return height = value; }
double VzObject::get_width() const { return width; }
double VzObject::get_height() const { return height; }

// Overwrites the whole set of sides: an object open only on top that is made non-solid and then
// solid again collides on every side.
bool VzObject::set_solid(bool value) {
    allowCollisions = value ? ANY : NONE;
    return value;
}

double VzObject::set_angle(double value) { return angle = value; }
bool VzObject::set_moves(bool value) { return moves = value; }
bool VzObject::set_immovable(bool value) { return immovable = value; }
std::optional<bool> VzObject::set_pixelPerfectRender(std::optional<bool> value) {
    return pixelPerfectRender = value;
}

// Keeps both ends of the link in step: the old path forgets this object before the new one points
// to it. Either path may be null, and a null newPath just detaches.
const Ref<tweens::VzPath>& VzObject::set_path(const Ref<tweens::VzPath>& newPath) {
    if (path == newPath) return path;
    if (path) path->object = nullptr;
    if (newPath) newPath->object = this;
    path = newPath;
    return path;
}

// Without a point, one is taken from the pool and becomes the caller's to put back. A point passed
// in is overwritten and returned, as in getMidpoint() and getHitbox().
Ref<VzPoint> VzObject::getPosition(Ref<VzPoint> point) const {
    if (!point) point = VzPoint::get();
    point->set(x, y);
    return point;
}

Ref<VzPoint> VzObject::getMidpoint(Ref<VzPoint> point) const {
    if (!point) point = VzPoint::get();
    point->set(x + get_width() * 0.5, y + get_height() * 0.5);
    return point;
}

Ref<VzRect> VzObject::getHitbox(Ref<VzRect> rect) const {
    if (!rect) rect = VzRect::get();
    rect->set(x, y, get_width(), get_height());
    return rect;
}

VzObject* VzObject::screenCenter() { return screenCenter(util::VzAxes::XY); }

// Each axis is skipped only when the other one alone is asked for, so XY passes both tests. With a
// game width of 640 and an object 40 wide, x becomes 320 - 20 = 300.
VzObject* VzObject::screenCenter(util::VzAxes axes) {
    if (axes != util::VzAxes::Y) set_x(VzG::width * 0.5 - get_width() * 0.5);
    if (axes != util::VzAxes::X) set_y(VzG::height * 0.5 - get_height() * 0.5);
    return this;
}

// The comparisons are strict, so an object that only touches the border from outside is not in
// bounds. VzG::worldBounds must be set.
bool VzObject::inWorldBounds() const {
    const VzRect& b = *VzG::worldBounds;
    return x + get_width() > b.x && x < b.x + b.width && y + get_height() > b.y && y < b.y + b.height;
}

// Treats this object as if its corner stood at (atX, atY) and leaves its real position alone.
// Boxes that only share an edge do not overlap.
bool VzObject::overlapsWorld(const VzObject& o, double atX, double atY) const {
    return o.x + o.get_width() > atX && o.x < atX + get_width() && o.y + o.get_height() > atY &&
           o.y < atY + get_height();
}

// Brings overlaps() into the form that the group walk calls. The two coordinates are unused here,
// and self must be a VzObject because the cast is unchecked.
bool VzObject::overlapsCallback(VzBasic* self, VzBasic* objectOrGroup, double, double, bool inScreenSpace,
                                VzCamera* camera) {
    return static_cast<VzObject*>(self)->overlaps(objectOrGroup, inScreenSpace, camera);
}

bool VzObject::overlapsAtCallback(VzBasic* self, VzBasic* objectOrGroup, double atX, double atY,
                                  bool inScreenSpace, VzCamera* camera) {
    return static_cast<VzObject*>(self)->overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
}

// The order of the cases matters: groups are walked first, and a tile map is caught before the
// plain box test could accept it. Null or anything that is not a VzObject gives false.
bool VzObject::overlaps(VzBasic* objectOrGroup, bool inScreenSpace, VzCamera* camera) {
    if (const group::VzBaseGroup* g = group::VzBaseGroup::resolveGroup(objectOrGroup))
        return group::VzBaseGroup::overlaps(&VzObject::overlapsCallback, this, g, 0, 0, inScreenSpace,
                                            camera);
    // A tile map tests its tiles, not its bounding box.
    if (VzTilemapCollider* map = VzTilemapCollider::of(objectOrGroup))
        return map->overlaps(this, inScreenSpace, camera);
    auto* o = dynamic_cast<VzObject*>(objectOrGroup);
    if (!o) return false;
    if (!inScreenSpace) return overlapsWorld(*o, x, y);
    if (!camera) camera = VzG::camera.get();
    // The other object's position goes into a pooled point and this one's into the scratch _point,
    // so both can be held at once. The pooled one is put back only after the comparison has read
    // it.
    const Ref<VzPoint> q = o->getScreenPosition(nullptr, camera);
    getScreenPosition(_point, camera);
    const bool result = q->x + o->get_width() > _point->x && q->x < _point->x + get_width() &&
                        q->y + o->get_height() > _point->y && q->y < _point->y + get_height();
    q->put();
    return result;
}

// Follows the same order of cases as overlaps(). For a tile map the offset is reversed: testing an
// object at x 10 as if at 15 moves the map by -5, which leaves the same gap between them.
bool VzObject::overlapsAt(double atX, double atY, VzBasic* objectOrGroup, bool inScreenSpace,
                          VzCamera* camera) {
    if (const group::VzBaseGroup* g = group::VzBaseGroup::resolveGroup(objectOrGroup))
        return group::VzBaseGroup::overlaps(&VzObject::overlapsAtCallback, this, g, atX, atY, inScreenSpace,
                                            camera);
    // The map is moved the other way instead, so that it can test this object where it stands.
    if (VzTilemapCollider* map = VzTilemapCollider::of(objectOrGroup))
        return map->overlapsAt(map->x - (atX - x), map->y - (atY - y), this, inScreenSpace, camera);
    auto* o = dynamic_cast<VzObject*>(objectOrGroup);
    if (!o) return false;
    if (!inScreenSpace) return overlapsWorld(*o, atX, atY);
    // On screen, this object stands at (atX, atY) moved by its own scroll offset.
    if (!camera) camera = VzG::camera.get();
    const Ref<VzPoint> q = o->getScreenPosition(nullptr, camera);
    getScreenPosition(_point, camera);
    // Shifts the real screen position by the distance to the tested place. An object at x 100
    // shown at 40 and tested at 130 gives 40 + 30 = 70.
    const double px = _point->x + (atX - x);
    const double py = _point->y + (atY - y);
    const bool result = q->x + o->get_width() > px && q->x < px + get_width() &&
                        q->y + o->get_height() > py && q->y < py + get_height();
    q->put();
    return result;
}

std::string VzObject::toString() const {
    using util::LabelValuePair;
    return util::VzStringUtil::getDebugString({
        LabelValuePair::weak("x", x),
        LabelValuePair::weak("y", y),
        LabelValuePair::weak("w", get_width()),
        LabelValuePair::weak("h", get_height()),
        LabelValuePair::weak("visible", visible),
        LabelValuePair::weak("velocity", velocity ? Dynamic(velocity) : Dynamic()),
    });
}

// Made on first use and shared by all separations. The contents last only until the next overlap
// computation, so nothing should keep this reference for later. Two rectangles exist because both
// boxes are needed at the same time.
VzRect& VzObject::firstSeparateRect() {
    static const Ref<VzRect> rect = VzRect::get();
    return *rect;
}

VzRect& VzObject::secondSeparateRect() {
    static const Ref<VzRect> rect = VzRect::get();
    return *rect;
}

namespace {
bool boxesOverlap(const VzRect& a, const VzRect& b) {
    return b.x + b.width > a.x && b.x < a.x + a.width && b.y + b.height > a.y && b.y < a.y + a.height;
}
} // namespace

// Returns how far object1 reaches into object2 along x, positive when object1 closes in from the
// left and negative from the right, and marks the touching sides. Moving object1, 10 wide, from 0
// to 12 against a still object2 at 20 gives 12 + 10 - 20 = 2.
double VzObject::computeOverlapX(VzObject* object1, VzObject* object2, bool checkMaxOverlap) {
    const double d1 = object1->x - object1->last->x;
    const double d2 = object2->x - object2->last->x;
    // With no relative movement there is no side to push towards, so even overlapping objects give
    // 0.
    if (d1 == d2) return 0;

    VzRect& box1 = firstSeparateRect();
    VzRect& box2 = secondSeparateRect();
    // The box covers the whole path of this step, so a fast object cannot skip over a thin one: a
    // move from 0 to 12 at width 10 covers 0 to 22. It uses the old y, so that sinking into a
    // floor during this step is not taken for hitting a wall.
    box1.set(object1->x - std::max(d1, 0.0), object1->last->y, object1->get_width() + std::abs(d1),
             object1->get_height());
    box2.set(object2->x - std::max(d2, 0.0), object2->last->y, object2->get_width() + std::abs(d2),
             object2->get_height());
    if (!boxesOverlap(box1, box2)) return 0;

    // An overlap deeper than this step's movement plus the bias did not come from this step, and
    // is left alone rather than corrected with a large jump.
    const double maxOverlap = checkMaxOverlap ? std::abs(d1) + std::abs(d2) + SEPARATE_BIAS : 0;
    if (d1 > d2) {
        const double overlap = object1->x + object1->get_width() - object2->x;
        // Both facing sides must accept collisions. Clearing one side on either object lets the
        // pair pass in that direction.
        if ((!checkMaxOverlap || overlap <= maxOverlap) && (object1->allowCollisions & RIGHT) &&
            (object2->allowCollisions & LEFT)) {
            object1->touching |= RIGHT;
            object2->touching |= LEFT;
            return overlap;
        }
        return 0;
    }
    const double overlap = object1->x - object2->get_width() - object2->x;
    if ((!checkMaxOverlap || -overlap <= maxOverlap) && (object1->allowCollisions & LEFT) &&
        (object2->allowCollisions & RIGHT)) {
        object1->touching |= LEFT;
        object2->touching |= RIGHT;
        return overlap;
    }
    return 0;
}

// Mirrors computeOverlapX() for the vertical axis, positive when object1 comes from above. Its
// boxes use the current x, which separateX() may already have corrected, so a wall hit that was
// just resolved is not found again as a floor.
double VzObject::computeOverlapY(VzObject* object1, VzObject* object2, bool checkMaxOverlap) {
    const double d1 = object1->y - object1->last->y;
    const double d2 = object2->y - object2->last->y;
    if (d1 == d2) return 0;

    VzRect& box1 = firstSeparateRect();
    VzRect& box2 = secondSeparateRect();
    box1.set(object1->x, object1->y - std::max(d1, 0.0), object1->get_width(),
             object1->get_height() + std::abs(d1));
    box2.set(object2->x, object2->y - std::max(d2, 0.0), object2->get_width(),
             object2->get_height() + std::abs(d2));
    if (!boxesOverlap(box1, box2)) return 0;

    const double maxOverlap = checkMaxOverlap ? std::abs(d1) + std::abs(d2) + SEPARATE_BIAS : 0;
    if (d1 > d2) {
        const double overlap = object1->y + object1->get_height() - object2->y;
        if ((!checkMaxOverlap || overlap <= maxOverlap) && (object1->allowCollisions & DOWN) &&
            (object2->allowCollisions & UP)) {
            object1->touching |= DOWN;
            object2->touching |= UP;
            return overlap;
        }
        return 0;
    }
    const double overlap = object1->y - object2->get_height() - object2->y;
    if ((!checkMaxOverlap || -overlap <= maxOverlap) && (object1->allowCollisions & UP) &&
        (object2->allowCollisions & DOWN)) {
        object1->touching |= UP;
        object2->touching |= DOWN;
        return overlap;
    }
    return 0;
}

namespace {
// Zero counts as negative, which does no harm here: the square root it multiplies is 0 when the
// velocity is 0.
double sign(double v) { return v > 0 ? 1.0 : -1.0; }
} // namespace

namespace {
// Hands a pair with a tile map in it to the map, which runs the routine against each tile the
// other object meets; nullopt when neither is a tile map.
std::optional<bool> handToTilemap(VzObject* object1, VzObject* object2,
                                  bool (*routine)(VzObject*, VzObject*)) {
    // When both are tile maps, object1 takes the pair. The extra true in the second case marks
    // that the map was object2 and the order is swapped.
    if (VzTilemapCollider* map = VzTilemapCollider::of(object1))
        return map->overlapsWithCallback(object2, routine);
    if (VzTilemapCollider* map = VzTilemapCollider::of(object2))
        return map->overlapsWithCallback(object1, routine, true);
    return std::nullopt;
}
} // namespace

bool VzObject::separateX(VzObject* object1, VzObject* object2) {
    if (object1->immovable && object2->immovable) return false;
    // Comes before anything reads last or velocity, because a tile map must be handled tile by
    // tile and not as one large box.
    if (const std::optional<bool> handed = handToTilemap(object1, object2, &separateX)) return *handed;
    double overlap = computeOverlapX(object1, object2);
    if (overlap == 0) return false;

    const double vel1 = object1->velocity->x;
    const double vel2 = object2->velocity->x;
    // Each object takes half of the push and the speed that carries the other's energy. Elasticity
    // then blends between the average and that speed: with equal masses and velocities of 100 and
    // 0, elasticity 0 gives both 50, and 1 swaps them. Both masses must be above zero.
    if (!object1->immovable && !object2->immovable) {
        overlap *= 0.5;
        object1->set_x(object1->x - overlap);
        object2->set_x(object2->x + overlap);
        const double new1 = std::sqrt(vel2 * vel2 * object2->mass / object1->mass) * sign(vel2);
        const double new2 = std::sqrt(vel1 * vel1 * object1->mass / object2->mass) * sign(vel1);
        const double average = (new1 + new2) * 0.5;
        object1->velocity->set_x(average + (new1 - average) * object1->elasticity);
        object2->velocity->set_x(average + (new2 - average) * object2->elasticity);
    } else if (!object1->immovable) {
        object1->set_x(object1->x - overlap);
        object1->velocity->set_x(vel2 - vel1 * object1->elasticity);
    } else {
        object2->set_x(object2->x + overlap);
        object2->velocity->set_x(vel1 - vel2 * object2->elasticity);
    }
    return true;
}

bool VzObject::separateY(VzObject* object1, VzObject* object2) {
    if (object1->immovable && object2->immovable) return false;
    if (const std::optional<bool> handed = handToTilemap(object1, object2, &separateY)) return *handed;
    // Taken before the push, since set_y() changes y and the check for who stands on top needs the
    // movement as it was.
    const double d1 = object1->y - object1->last->y;
    const double d2 = object2->y - object2->last->y;
    double overlap = computeOverlapY(object1, object2);
    if (overlap == 0) return false;

    const double vel1 = object1->velocity->y;
    const double vel2 = object2->velocity->y;
    if (!object1->immovable && !object2->immovable) {
        overlap *= 0.5;
        object1->set_y(object1->y - overlap);
        object2->set_y(object2->y + overlap);
        const double new1 = std::sqrt(vel2 * vel2 * object2->mass / object1->mass) * sign(vel2);
        const double new2 = std::sqrt(vel1 * vel1 * object1->mass / object2->mass) * sign(vel1);
        const double average = (new1 + new2) * 0.5;
        object1->velocity->set_y(average + (new1 - average) * object1->elasticity);
        object2->velocity->set_y(average + (new2 - average) * object2->elasticity);
    } else if (!object1->immovable) {
        object1->set_y(object1->y - overlap);
        object1->velocity->set_y(vel2 - vel1 * object1->elasticity);
        // d1 above d2 means that object1 came down onto object2. It is then carried along by the
        // distance object2 moved sideways in this step, as a rider on a moving platform.
        if (object1->collisonXDrag && object2->active && object2->moves && d1 > d2)
            object1->set_x(object1->x + (object2->x - object2->last->x));
    } else {
        object2->set_y(object2->y + overlap);
        object2->velocity->set_y(vel1 - vel2 * object2->elasticity);
        // The same carrying with the roles reversed: d1 below d2 means that object2 landed on
        // object1.
        if (object2->collisonXDrag && object1->active && object1->moves && d1 < d2)
            object2->set_x(object2->x + (object1->x - object1->last->x));
    }
    return true;
}

// X comes first because the vertical boxes use the corrected x. Both results are stored before
// they are joined, as a direct || would skip the vertical pass after a horizontal hit.
bool VzObject::separate(VzObject* object1, VzObject* object2) {
    const bool separatedX = separateX(object1, object2);
    const bool separatedY = separateY(object1, object2);
    return separatedX || separatedY;
}

// Sets the touching flags through computeOverlapX() without moving anything. The false removes the
// depth limit, and there is no test for immovable, so two immovable objects are marked as well.
bool VzObject::updateTouchingFlagsX(VzObject* object1, VzObject* object2) {
    if (const std::optional<bool> handed = handToTilemap(object1, object2, &updateTouchingFlagsX))
        return *handed;
    return computeOverlapX(object1, object2, false) != 0;
}

bool VzObject::updateTouchingFlagsY(VzObject* object1, VzObject* object2) {
    if (const std::optional<bool> handed = handToTilemap(object1, object2, &updateTouchingFlagsY))
        return *handed;
    return computeOverlapY(object1, object2, false) != 0;
}

// Runs both axes in full, so that one call can mark a side and a top or bottom contact together.
bool VzObject::updateTouchingFlags(VzObject* object1, VzObject* object2) {
    const bool touchedX = updateTouchingFlagsX(object1, object2);
    const bool touchedY = updateTouchingFlagsY(object1, object2);
    return touchedX || touchedY;
}

} // namespace vudizi
