/*
 * Keeps the state that motion, collision and path following share on one object. Contact is stored
 * as direction bits: allowCollisions, touching and wasTouching are masks over the same four sides,
 * and the inline queries below test a caller's mask against them. A path steers through these
 * members as well: VzPath::update reads the position and size, then writes the velocity, the
 * angular fields, the angle and the immovable flag. Many public fields are paired with a virtual
 * setter, so a write made straight to the field bypasses whatever a subclass does in its override.
 */
#pragma once

#include "engine/core/VzBasic.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vudizi::util {
// The opaque declaration is enough to pass the enum by value, but its enumerators are unknown
// here. A default argument naming one cannot be written, hence the separate screenCenter()
// overload.
enum class VzAxes;
}
namespace vudizi::tweens {
class VzPath;
}

namespace vudizi {

class VzCamera;

// A basic object with a place in the world: position, size, arcade motion, collision flags,
// and the overlap and separation routines that VzG::overlap and VzG::collide run per pair.
class VzObject : public VzBasic {
    VZ_CLASS_INFO()
public:
    static bool defaultPixelPerfectPosition;
    static constexpr double SEPARATE_BIAS = 4.0;
    // Each side owns one hex digit, so sides combine with | without clashing: WALL is 0x0011 and
    // ANY is 0x1111.
    static constexpr int32_t LEFT = 0x0001;
    static constexpr int32_t RIGHT = 0x0010;
    static constexpr int32_t UP = 0x0100;
    static constexpr int32_t DOWN = 0x1000;
    static constexpr int32_t NONE = 0;
    // Same bit as UP, just as FLOOR is DOWN: testing for one also tests for the other.
    static constexpr int32_t CEILING = UP;
    static constexpr int32_t FLOOR = DOWN;
    static constexpr int32_t WALL = LEFT | RIGHT;
    static constexpr int32_t ANY = LEFT | RIGHT | UP | DOWN;

    VzObject();
    ~VzObject() override;
    // Placement is passed here and not to the constructor. A virtual call made after construction
    // reaches the subclass's override, which one made inside the constructor would not.
    void construct(double x = 0, double y = 0, double width = 0, double height = 0);

    // Read freely; write through the setters. The fields every update and draw read come first,
    // together with the protected point below, so that a frame touches as few lines of the
    // object as it can; the ones only collisions and callers read follow.
    double x = 0;
    double y = 0;
    double angle = 0;
    double angularVelocity = 0;
    double angularAcceleration = 0;
    double angularDrag = 0;
    double maxAngular = 10000;
    // Null once the object is destroyed, so code that may run afterwards has to test it first, as
    // VzPath::update does.
    Ref<math::VzPoint> velocity;
    Ref<math::VzPoint> acceleration;
    Ref<math::VzPoint> drag;
    Ref<math::VzPoint> maxVelocity;
    Ref<math::VzPoint> last;
    Ref<math::VzPoint> scrollFactor;
    Ref<tweens::VzPath> path;
    int32_t touching = NONE;
    // The earlier contact bits, which justTouched compares with touching to tell a new contact
    // from a continuing one.
    int32_t wasTouching = NONE;
    // Has three states: empty is distinct from an explicit false.
    std::optional<bool> pixelPerfectRender;
    bool pixelPerfectPosition = true;
    bool moves = true;

protected:
    Ref<math::VzPoint> _point;

public:
    double width = 0;
    double height = 0;
    // A running path records this flag, forces it to true, and puts the recorded value back in
    // VzPath::end or VzPath::cancel.
    bool immovable = false;
    double mass = 1;
    double elasticity = 0;
    double health = 1;
    int32_t allowCollisions = ANY;
    bool collisonXDrag = true;

    virtual void initVars();
    [[nodiscard]] virtual bool overlaps(VzBasic* objectOrGroup, bool inScreenSpace = false,
                                        VzCamera* camera = nullptr);
    [[nodiscard]] virtual bool overlapsAt(double x, double y, VzBasic* objectOrGroup,
                                          bool inScreenSpace = false, VzCamera* camera = nullptr);
    // overlapsPoint, getScreenPosition, isOnScreen, isPixelPerfectRender and getBoundingBox read
    // the camera's members: they are defined beside it, in graphics/VzObjectScreen.cpp.
    [[nodiscard]] virtual bool overlapsPoint(const Ref<math::VzPoint>& point, bool inScreenSpace = false,
                                             VzCamera* camera = nullptr);
    virtual Ref<math::VzPoint> getScreenPosition(Ref<math::VzPoint> point = nullptr,
                                                 VzCamera* camera = nullptr);
    virtual void reset(double x, double y);
    [[nodiscard]] virtual bool isOnScreen(VzCamera* camera = nullptr);
    virtual void setPosition(double x = 0, double y = 0);
    virtual void setSize(double width, double height);
    // VzPath snaps an object to a node through set_x and set_y, so an override sees those jumps
    // too.
    virtual double set_x(double value);
    virtual double set_y(double value);
    virtual double set_width(double value);
    virtual double set_height(double value);
    [[nodiscard]] virtual double get_width() const;
    [[nodiscard]] virtual double get_height() const;
    virtual bool set_solid(bool value);
    virtual double set_angle(double value);
    virtual bool set_moves(bool value);
    virtual bool set_immovable(bool value);
    virtual std::optional<bool> set_pixelPerfectRender(std::optional<bool> value);

    void update(double elapsed) override;
    void destroy() override;
    void draw() override {}
    void prefetchFrameHelpers(bool forDraw, int32_t depth) const noexcept override;
    void prefetchTeardown(int32_t stage) const noexcept override;
    [[nodiscard]] std::string toString() const override;

    void hurt(double damage);
    Ref<math::VzPoint> getPosition(Ref<math::VzPoint> point = nullptr) const;
    Ref<math::VzPoint> getMidpoint(Ref<math::VzPoint> point = nullptr) const;
    Ref<math::VzRect> getHitbox(Ref<math::VzRect> rect = nullptr) const;
    VzObject* screenCenter(util::VzAxes axes);
    VzObject* screenCenter();
    [[nodiscard]] bool isPixelPerfectRender(VzCamera* camera = nullptr) const;
    const Ref<math::VzRect>& getBoundingBox(VzCamera* camera);
    [[nodiscard]] bool inWorldBounds() const;
    // True while at least one side is open: with UP removed, allowCollisions is 0x1011 and the
    // object still counts as solid.
    [[nodiscard]] bool get_solid() const { return (allowCollisions & ANY) > NONE; }
    int32_t set_allowCollisions(int32_t value) { return allowCollisions = value; }
    const Ref<tweens::VzPath>& set_path(const Ref<tweens::VzPath>& newPath);

    // One shared bit is enough. With touching at 0x1001, asking for WALL (0x0011) leaves 0x0001,
    // so the answer is true.
    [[nodiscard]] bool isTouching(int32_t direction) const { return (touching & direction) > NONE; }
    // A combined mask is judged as a whole: if LEFT was already touched and RIGHT is new, WALL
    // gives false, while RIGHT alone gives true.
    [[nodiscard]] bool justTouched(int32_t direction) const {
        return (touching & direction) > NONE && (wasTouching & direction) <= NONE;
    }

    // Has the same signature as overlapsAtCallback, x and y included, so one function pointer type
    // can hold either.
    static bool overlapsCallback(VzBasic* self, VzBasic* objectOrGroup, double x, double y,
                                 bool inScreenSpace, VzCamera* camera);
    static bool overlapsAtCallback(VzBasic* self, VzBasic* objectOrGroup, double x, double y,
                                   bool inScreenSpace, VzCamera* camera);

    static bool separate(VzObject* object1, VzObject* object2);
    static bool separateX(VzObject* object1, VzObject* object2);
    static bool separateY(VzObject* object1, VzObject* object2);
    static double computeOverlapX(VzObject* object1, VzObject* object2, bool checkMaxOverlap = true);
    static double computeOverlapY(VzObject* object1, VzObject* object2, bool checkMaxOverlap = true);
    static bool updateTouchingFlags(VzObject* object1, VzObject* object2);
    static bool updateTouchingFlagsX(VzObject* object1, VzObject* object2);
    static bool updateTouchingFlagsY(VzObject* object1, VzObject* object2);

protected:
    void initMotionVars();
    void updateMotion(double elapsed);

    Ref<math::VzRect> _rect;

private:
    static math::VzRect& firstSeparateRect();
    static math::VzRect& secondSeparateRect();
    // Strict overlap of two objects' boxes, or of this object at (x, y), in world space.
    [[nodiscard]] bool overlapsWorld(const VzObject& other, double atX, double atY) const;
};

} // namespace vudizi
