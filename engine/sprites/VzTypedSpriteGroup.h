/*
 * Keeps an inner group of members in step with one sprite that stands for them all. Changes reach
 * the members along two paths: the setters compare the new value with the held one and hand the
 * change on through transformChildren, and the offset, origin, scale and scrollFactor points call
 * back into copyPoint. Members hold world coordinates, so preAdd shifts a sprite as it joins and
 * remove shifts it back. The inner group is made at the end of construct and dropped in destroy;
 * transformChildren treats a null group as one without members.
 */
#pragma once

#include "engine/core/VzCallbackPoint.h"
#include "engine/core/VzDestroyUtil.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "engine/sprites/VzSprite.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace vudizi::group {

// One class info stands for the template whatever T is, so groups with different member types
// report the same class unless a subclass overrides classInfo.
const ClassInfo& spriteGroupClassInfo();

// A sprite that is a group of sprites: moving, turning, fading, tinting or flipping it applies the
// change to every member. Members keep world positions; the group's position is added when they
// join and taken off when they leave.
template <class T> class VzTypedSpriteGroup : public VzSprite {
public:
    using Factory = typename VzTypedGroup<T>::Factory;

    [[nodiscard]] const ClassInfo* classInfo() const noexcept override { return &spriteGroupClassInfo(); }

    // The inner group is made last, so setters called by the base set-up find no members to
    // change. The flags are put back before that, so such setters start from a known state.
    void construct(double newX = 0, double newY = 0, int32_t maxSize = 0) {
        directAlpha = false;
        _skipTransformChildren = false;
        VzSprite::construct(newX, newY);
        group = make<VzTypedGroup<T>>(maxSize);
    }

    Ref<VzTypedGroup<T>> group;
    // When true, set_alpha gives the members its value as it is instead of scaling the alpha they
    // have.
    bool directAlpha = false;

    // Replaces the object's and the sprite's set-up: no animation, no `last`, callback points.
    void initVars() override {
        vudiziType = SPRITEGROUP;
        // The owner goes in before the points are built, because a callback goes straight through
        // it. While construct runs, group is still null, so setting scale and scrollFactor to 1
        // below reaches no member.
        _pointCallbacks.owner = this;
        using Callback = math::VzCallbackPoint::Callback;
        offset = make<math::VzCallbackPoint>(Callback(&_pointCallbacks, &PointCallbacks::offsetCallback));
        origin = make<math::VzCallbackPoint>(Callback(&_pointCallbacks, &PointCallbacks::originCallback));
        scale = make<math::VzCallbackPoint>(Callback(&_pointCallbacks, &PointCallbacks::scaleCallback));
        scrollFactor =
            make<math::VzCallbackPoint>(Callback(&_pointCallbacks, &PointCallbacks::scrollFactorCallback));
        scale->set(1, 1);
        scrollFactor->set(1, 1);
        initMotionVars();
    }

    [[nodiscard]] int32_t get_length() const { return group ? group->length : 0; }
    [[nodiscard]] int32_t get_maxSize() const { return group ? group->maxSize : 0; }
    int32_t set_maxSize(int32_t size) { return group ? group->set_maxSize(size) : size; }
    // Unlike get_length, this needs the inner group, so call it only between construct and
    // destroy.
    [[nodiscard]] const std::vector<Ref<T>>& get_members() const { return group->members; }

    // Membership

    virtual Ref<T> add(const Ref<T>& sprite) {
        // The sprite takes on the group's position, alpha, scroll factor, cameras and clipping
        // before the inner group sees it. It must not be null.
        preAdd(sprite);
        return group->add(sprite);
    }
    Ref<T> insert(int32_t position, const Ref<T>& sprite) {
        preAdd(sprite);
        return group->insert(position, sprite);
    }
    virtual Ref<T> remove(const Ref<T>& sprite, bool splice = false) {
        // Takes the group's position off again: with the group at x 100, a member at x 130 leaves
        // with x 30. Alpha, scroll factor and clipping stay as the group left them. The shift
        // comes before the inner group looks for the sprite, so pass only a current member.
        sprite->set_x(sprite->x - x);
        sprite->set_y(sprite->y - y);
        sprite->set_cameras(nullptr);
        return group->remove(sprite, splice);
    }
    Ref<T> recycle(const ClassInfo* objectClass = nullptr, const Factory& objectFactory = nullptr,
                   bool force = false, bool revive = true) {
        return group->recycle(objectClass, objectFactory, force, revive);
    }
    Ref<T> replace(const Ref<T>& oldObject, const Ref<T>& newObject) {
        // Neither preAdd nor remove runs here, so newObject has to come with world coordinates and
        // its own cameras.
        return group->replace(oldObject, newObject);
    }
    template <class F> void sort(F&& function, int32_t order = -1) {
        group->sort(std::forward<F>(function), order);
    }
    [[nodiscard]] Ref<T> getFirstAvailable(const ClassInfo* objectClass = nullptr, bool force = false) const {
        return group->getFirstAvailable(objectClass, force);
    }
    [[nodiscard]] int32_t getFirstNull() const { return group->getFirstNull(); }
    [[nodiscard]] Ref<T> getFirstExisting() const { return group->getFirstExisting(); }
    [[nodiscard]] Ref<T> getFirstAlive() const { return group->getFirstAlive(); }
    [[nodiscard]] Ref<T> getFirstDead() const { return group->getFirstDead(); }
    [[nodiscard]] int32_t countLiving() const { return group->countLiving(); }
    [[nodiscard]] int32_t countDead() const { return group->countDead(); }
    [[nodiscard]] Ref<T> getRandom(int32_t startIndex = 0, int32_t length = 0) const {
        return group->getRandom(startIndex, length);
    }
    template <class F> void forEach(F&& function, bool recurse = false) { group->forEach(function, recurse); }
    template <class F> void forEachAlive(F&& function, bool recurse = false) {
        group->forEachAlive(function, recurse);
    }
    template <class F> void forEachDead(F&& function, bool recurse = false) {
        group->forEachDead(function, recurse);
    }
    template <class F> void forEachExists(F&& function, bool recurse = false) {
        group->forEachExists(function, recurse);
    }
    template <class F> void forEachOfType(const ClassInfo* objectClass, F&& function, bool recurse = false) {
        group->forEachOfType(objectClass, function, recurse);
    }
    [[nodiscard]] VzTypedGroupIterator<T>
    iterator(std::function<bool(const Ref<T>&)> filter = nullptr) const {
        return group->iterator(std::move(filter));
    }
    void clear() { group->clear(); }

    // Life cycle

    void update(double elapsed) override {
        // Members take their step first; whatever updateMotion then changes on the group comes on
        // top of it.
        if (group) group->update(elapsed);
        if (moves) updateMotion(elapsed);
    }
    void draw() override {
        if (group) group->draw();
    }
    void kill() override {
        VzBasic::kill();
        if (group) group->kill();
    }
    void revive() override {
        VzBasic::revive();
        if (group) group->revive();
    }
    void reset(double newX, double newY) override {
        // setPosition moves only members that exist, so the revive goes ahead of it. The loop then
        // passes the group's new position itself to each member's reset, not that position plus
        // the member's distance from the group.
        revive();
        setPosition(newX, newY);
        if (!group) return;
        for (const auto& member : group->members)
            if (member) member->reset(newX, newY);
    }
    void destroy() override {
        for (Ref<math::VzPoint>* point : {&offset, &origin, &scale, &scrollFactor}) {
            if (*point) (*point)->destroy();
            *point = nullptr;
        }
        if (group) group->destroy();
        // Cleared before the base is destroyed, so setters that run during its teardown reach no
        // member: transformChildren returns at once on a null group.
        group = nullptr;
        VzSprite::destroy();
    }
    Ref<VzSprite> clone() override {
        auto copy = make<VzTypedSpriteGroup<T>>(x, y, get_maxSize());
        // Cloned members join through add, so the copy's position is added to theirs. Null slots
        // are left out, which can give a member a lower index in the copy.
        if (group)
            for (const auto& member : group->members)
                if (member) copy->add(refCast<T>(member->clone()));
        return copy;
    }

    // Geometry and tests

    void setPosition(double newX = 0, double newY = 0) override {
        // Moves the members that exist by the difference, then stores the position with
        // propagation switched off. Without the flag set_x would shift them again: when the group
        // goes from x 10 to 30, a member at 15 moves to 35, and a second shift would put it at 55.
        // Members that do not exist stay where they are, whereas set_x on its own moves them too.
        const double dx = newX - x;
        const double dy = newY - y;
        multiTransformChildren([&](T& sprite) {
            sprite.set_x(sprite.x + dx);
            sprite.set_y(sprite.y + dy);
        });
        _skipTransformChildren = true;
        set_x(newX);
        set_y(newY);
        _skipTransformChildren = false;
    }
    [[nodiscard]] double get_width() const override { return span(true); }
    [[nodiscard]] double get_height() const override { return span(false); }
    // Width and height are worked out from the members by span, so a value set here is handed back
    // without being stored and scales nothing.
    double set_width(double value) override { return value; }
    double set_height(double value) override { return value; }
    [[nodiscard]] bool isOnScreen(VzCamera* camera = nullptr) override {
        return anyMember([&](T& m) { return m.isOnScreen(camera); });
    }
    [[nodiscard]] bool overlapsPoint(const Ref<math::VzPoint>& point, bool inScreenSpace = false,
                                     VzCamera* camera = nullptr) override {
        return anyMember([&](T& m) { return m.overlapsPoint(point, inScreenSpace, camera); });
    }
    [[nodiscard]] bool pixelsOverlapPoint(const Ref<math::VzPoint>& point, int32_t mask = 0xFF,
                                          VzCamera* camera = nullptr) override {
        return anyMember([&](T& m) { return m.pixelsOverlapPoint(point, mask, camera); });
    }
    std::optional<std::vector<Ref<math::VzPoint>>> replaceColor(util::VzColor from, util::VzColor to,
                                                                bool fetchPositions = false) override {
        // Members that do not exist are recoloured too. With fetchPositions their positions are
        // joined in member order, and the list is empty if none came back; without it the result
        // is nullopt.
        std::vector<Ref<math::VzPoint>> positions;
        transformChildren([&](T& m) {
            auto found = m.replaceColor(from, to, fetchPositions);
            if (fetchPositions && found) positions.insert(positions.end(), found->begin(), found->end());
        });
        if (!fetchPositions) return std::nullopt;
        return positions;
    }

    // Graphic operations do nothing on a group.
    VzSprite* loadGraphicFromSprite(VzSprite*) override { return this; }
    VzSprite* loadGraphic(const graphics::VzGraphicAsset&, bool = false, int32_t = 0, int32_t = 0,
                          bool = false, std::optional<std::string> = std::nullopt) override {
        return this;
    }
    VzSprite* loadRotatedGraphic(const graphics::VzGraphicAsset&, int32_t = 16, int32_t = -1, bool = false,
                                 bool = false, std::optional<std::string> = std::nullopt) override {
        return this;
    }
    VzSprite* makeGraphic(int32_t, int32_t, util::VzColor = 0xFFFFFFFF, bool = false,
                          std::optional<std::string> = std::nullopt) override {
        return this;
    }
    void resetHelpers() override {}
    void stamp(VzSprite*, int32_t = 0, int32_t = 0) override {}
    void updateColorTransform() override {}
    void calcFrame(bool = false) override {}
    [[nodiscard]] Ref<platform::BitmapData> get_pixels() const override { return nullptr; }
    Ref<platform::BitmapData> set_pixels(const Ref<platform::BitmapData>& pixels) override { return pixels; }
    Frame set_frame(Frame value) override { return value; }
    Frames set_frames(Frames value) override { return value; }

    // Propagating setters

    double set_x(double value) override {
        // Members move by the difference, which keeps their distance to the group: from x 10 to
        // 25, a member at 40 goes to 55. While the group does not exist, x is stored and the
        // members stay put.
        if (!_skipTransformChildren && exists && x != value) {
            const double delta = value - x;
            transformChildren([&](T& m) { m.set_x(m.x + delta); });
        }
        return x = value;
    }
    double set_y(double value) override {
        if (!_skipTransformChildren && exists && y != value) {
            const double delta = value - y;
            transformChildren([&](T& m) { m.set_y(m.y + delta); });
        }
        return y = value;
    }
    double set_angle(double value) override {
        // Adds the difference to each member's own angle. Members turn in place; their positions
        // are not rotated around the group.
        if (exists && angle != value) {
            const double delta = value - angle;
            transformChildren([&](T& m) { m.set_angle(m.angle + delta); });
        }
        return angle = value;
    }
    double set_alpha(double value) override {
        // NaN counts as 0 and everything else is limited to 0 to 1, so the ratio below is built
        // from a valid alpha.
        value = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
        if (exists && alpha != value) {
            // Scaling by the ratio keeps the members' alphas in proportion: going from 1 to 0.5
            // turns a member's 0.8 into 0.4. From 0 there is no ratio to use, so the members take
            // the value itself, as they do under directAlpha.
            const double factor = alpha > 0 ? value / alpha : 0;
            if (directAlpha || alpha == 0) {
                transformChildren([&](T& m) { m.set_alpha(value); });
            } else {
                transformChildren(
                    [&](T& m) { m.set_alpha(m.alpha != 0 || factor == 0 ? m.alpha * factor : 1 / factor); });
            }
        }
        return alpha = value;
    }
    int32_t set_facing(int32_t value) override {
        // Members take the value itself here, not a difference, and only when the group's own
        // value changes. A member that was set differently keeps its value when the group is given
        // the one it already has.
        if (exists && facing != value) transformChildren([&](T& m) { m.set_facing(value); });
        return facing = value;
    }
    bool set_flipX(bool value) override {
        if (exists && flipX != value) transformChildren([&](T& m) { m.set_flipX(value); });
        return flipX = value;
    }
    bool set_flipY(bool value) override {
        if (exists && flipY != value) transformChildren([&](T& m) { m.set_flipY(value); });
        return flipY = value;
    }
    bool set_moves(bool value) override {
        if (exists && moves != value) transformChildren([&](T& m) { m.set_moves(value); });
        return moves = value;
    }
    bool set_immovable(bool value) override {
        if (exists && immovable != value) transformChildren([&](T& m) { m.set_immovable(value); });
        return immovable = value;
    }
    bool set_solid(bool value) override {
        if (exists && get_solid() != value) transformChildren([&](T& m) { m.set_solid(value); });
        return VzSprite::set_solid(value);
    }
    util::VzColor set_color(util::VzColor value) override {
        if (exists && static_cast<int32_t>(color) != static_cast<int32_t>(value))
            transformChildren([&](T& m) { m.set_color(value); });
        return color = value;
    }
    Blend set_blend(Blend value) override {
        if (exists && blend != value) transformChildren([&](T& m) { m.set_blend(value); });
        return blend = value;
    }
    std::optional<bool> set_pixelPerfectRender(std::optional<bool> value) override {
        // An unset value differs from false, so clearing the setting reaches the members as well.
        if (exists && pixelPerfectRender != value)
            transformChildren([&](T& m) { m.set_pixelPerfectRender(value); });
        return VzSprite::set_pixelPerfectRender(value);
    }
    bool set_visible(bool value) override {
        if (exists && visible != value) transformChildren([&](T& m) { m.set_visible(value); });
        return VzSprite::set_visible(value);
    }
    bool set_active(bool value) override {
        if (exists && active != value) transformChildren([&](T& m) { m.set_active(value); });
        return VzSprite::set_active(value);
    }
    bool set_alive(bool value) override {
        if (alive != value) transformChildren([&](T& m) { m.set_alive(value); });
        return VzSprite::set_alive(value);
    }
    bool set_exists(bool value) override {
        // There is no test that the group exists, as in set_x or set_facing: when exists goes from
        // false to true that test would fail, and the members would not come back with the group.
        if (exists != value) transformChildren([&](T& m) { m.set_exists(value); });
        return VzSprite::set_exists(value);
    }
    Ref<VzCamera> set_camera(const Ref<VzCamera>& value) override {
        if (get_camera() != value) transformChildren([&](T& m) { m.set_camera(value); });
        return VzSprite::set_camera(value);
    }
    VzCameraListRef set_cameras(VzCameraListRef value) override {
        // The members are given value before it is moved into the base call; the other way round
        // they could receive an emptied reference.
        if (_cameras != value) transformChildren([&](T& m) { m.set_cameras(value); });
        return VzSprite::set_cameras(std::move(value));
    }
    Ref<math::VzRect> set_clipRect(Ref<math::VzRect> rect) override {
        // Turns the rectangle from the group's space into each member's: with rect x 5, the group
        // at 100 and a member at 120, the member gets 5 - 120 + 100 = -15. An unchanged rectangle
        // is not filtered out, so setting it again works the clips out afresh after a member has
        // moved within the group. Null clears the members' clips.
        if (exists) {
            transformChildren([&](T& m) {
                m.set_clipRect(
                    rect ? math::VzRect::get(rect->x - m.x + x, rect->y - m.y + y, rect->width, rect->height)
                         : nullptr);
            });
        }
        return VzSprite::set_clipRect(std::move(rect));
    }

    // Applies function to every non-null member, existing or not; nothing during construction.
    template <class F> void transformChildren(F&& function) {
        // Walks by index and reads the size on each pass, so the loop stays valid if function
        // makes the list grow.
        if (!group) return;
        for (std::size_t i = 0; i < group->members.size(); ++i) {
            T* member = group->members[i].get();
            if (member) function(*member);
        }
    }
    // Applies function to every non-null member that exists.
    template <class F> void multiTransformChildren(F&& function) {
        if (!group) return;
        for (std::size_t i = 0; i < group->members.size(); ++i) {
            T* member = group->members[i].get();
            if (member && member->exists) function(*member);
        }
    }

protected:
    void preAdd(const Ref<T>& sprite) {
        // The position comes first, because the clip rectangle below is worked out from the
        // shifted x and y. Each call shifts and multiplies again, so run it once per join. A
        // sprite of alpha 0.5 joining a group of alpha 0.5 ends at 0.25.
        sprite->set_x(sprite->x + x);
        sprite->set_y(sprite->y + y);
        sprite->set_alpha(sprite->alpha * alpha);
        sprite->scrollFactor->set(scrollFactor->x, scrollFactor->y);
        sprite->set_cameras(_cameras);
        if (clipRect)
            sprite->set_clipRect(math::VzRect::get(clipRect->x - sprite->x + x, clipRect->y - sprite->y + y,
                                                   clipRect->width, clipRect->height));
    }

private:
    void copyPoint(math::VzPoint& point, Ref<math::VzPoint> T::*member) {
        // Overwrites the member's point instead of combining the two, so a scale set on one member
        // lasts only until the group's scale next calls back.
        transformChildren([&](T& m) {
            if (m.*member) (m.*member)->set(point.x, point.y);
        });
    }
    // The points call back through this plain holder, so they hold no reference to the group.
    struct PointCallbacks {
        VzTypedSpriteGroup* owner = nullptr;
        void offsetCallback(math::VzPoint& point) { owner->copyPoint(point, &T::offset); }
        void originCallback(math::VzPoint& point) { owner->copyPoint(point, &T::origin); }
        void scaleCallback(math::VzPoint& point) { owner->copyPoint(point, &T::scale); }
        void scrollFactorCallback(math::VzPoint& point) { owner->copyPoint(point, &T::scrollFactor); }
    };
    PointCallbacks _pointCallbacks;

    template <class P> [[nodiscard]] bool anyMember(P&& predicate) {
        // Members that do not exist or are not visible cannot score a hit. The walk ends at the
        // first hit, so the predicate may not run on the members after it.
        if (!group) return false;
        for (std::size_t i = 0; i < group->members.size(); ++i) {
            T* member = group->members[i].get();
            if (member && member->exists && member->visible && predicate(*member)) return true;
        }
        return false;
    }
    [[nodiscard]] double span(bool horizontal) const {
        // Measures from the lowest start to the highest end: members at x 10 with width 20 and at
        // x 50 with width 10 give 60 - 10 = 50. Members that do not exist count as well, so
        // killing one does not shrink the group.
        if (!group || group->length == 0) return 0;
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        for (const auto& member : group->members) {
            if (!member) continue;
            const double start = horizontal ? member->x : member->y;
            const double size = horizontal ? member->get_width() : member->get_height();
            low = std::min(low, start);
            high = std::max(high, start + size);
        }
        return high - low;
    }

    // True only while setPosition stores the new coordinates; set_x and set_y are the setters that
    // heed it.
    bool _skipTransformChildren = false;
};

} // namespace vudizi::group
