/*
 * Makes a row of fading copies follow a target sprite. Every few updates the target's position
 * and, where enabled, its angle, scale and animation frame are put at the front of parallel lists,
 * and the copy at index i is given record i, so index 0 is the newest. Copies stay hidden until
 * there is a record for them. Growing the trail adds copies and list room together.
 */
#include "engine/addons/effects/VzTrail.h"

#include "engine/core/VzPoint.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"

namespace vudizi::addons::effects {

VzTrail::VzTrail() = default;
VzTrail::~VzTrail() = default;

void VzTrail::construct(const Ref<VzSprite>& newTarget, const graphics::VzGraphicAsset& graphic,
                        int32_t length, int32_t newDelay, double alpha, double diff) {
    _recentPositions.clear();
    _recentAngles.clear();
    _recentScales.clear();
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
    xEnabled = yEnabled = rotationsEnabled = scalesEnabled = framesEnabled = true;
    group::VzSpriteGroup::construct();
    _spriteOrigin =
        math::VzPoint::get(newTarget ? newTarget->origin->x : 0, newTarget ? newTarget->origin->y : 0);
    target = newTarget;
    delay = newDelay;
    _graphic = graphic;
    _transp = alpha;
    _difference = diff;
    // This reads the target, graphic, alpha and fade step, so they must be set before it.
    increaseLength(length);
    set_solid(false);
}

void VzTrail::increaseLength(int32_t amount) {
    if (amount < 1) return;
    _trailLength += amount;
    reserveRecords();
    for (int32_t i = 0; i < amount; ++i) {
        auto copy = make<VzSprite>(0, 0);
        if (_graphic.isNull())
            copy->loadGraphicFromSprite(target.get());
        else
            copy->loadGraphic(_graphic);
        // Hidden until update has a position for it; otherwise it would show at 0, 0.
        copy->set_exists(false);
        add(copy);
        copy->set_alpha(_transp);
        // The fade carries on across calls. Starting at 0.4 with a step of 0.05, three copies get
        // 0.4, 0.35 and 0.3, and a later increase goes on from 0.25.
        _transp -= _difference;
        copy->set_solid(get_solid());
        if (copy->alpha <= 0) copy->kill();
    }
}

void VzTrail::reserveRecords() {
    // One slot above the trail length, so a list that runs one over before it is trimmed need not
    // reallocate.
    const auto room = static_cast<std::size_t>(_trailLength) + 1;
    _recentPositions.reserve(room);
    _recentAngles.reserve(room);
    _recentScales.reserve(room);
    _recentFrames.reserve(room);
    _recentFlipX.reserve(room);
    _recentFlipY.reserve(room);
    _recentAnimations.reserve(room);
}

void VzTrail::cachePoint(std::vector<Ref<math::VzPoint>>& array, double px, double py) {
    Ref<math::VzPoint> point;
    // Once the list is full, the oldest point is taken off the end, overwritten and put in front,
    // so a running trail needs no new points. With a length of 3, the fourth record reuses the
    // first one's point.
    if (array.size() >= static_cast<std::size_t>(_trailLength) && !array.empty()) {
        point = std::move(array.back());
        array.pop_back();
    } else {
        point = math::VzPoint::get();
    }
    point->set(px, py);
    array.insert(array.begin(), std::move(point));
    util::VzArrayUtil::setLength(array, _trailLength);
}

void VzTrail::update(double elapsed) {
    ++_counter;
    // With a delay of 3 every third update takes a record; 0 and 1 both take one each time.
    // Without a target the counter keeps rising, so the first update after one is set may record
    // at once.
    if (_counter >= delay && _trailLength >= 1 && target) {
        _counter = 0;
        cachePoint(_recentPositions, target->x - target->offset->x, target->y - target->offset->y);
        if (rotationsEnabled) cacheValue(_recentAngles, target->angle);
        if (scalesEnabled) cachePoint(_recentScales, target->scale->x, target->scale->y);
        // Frame indices and animations belong to the target's own graphic, so they are not copied
        // when the trail was given another.
        const bool copyFrames = framesEnabled && _graphic.isNull();
        if (copyFrames) {
            cacheValue(_recentFrames, target->animation ? target->animation->frameIndex : 0);
            cacheValue(_recentFlipX, target->flipX);
            cacheValue(_recentFlipY, target->flipY);
            cacheValue(_recentAnimations,
                       target->animation ? target->animation->get_curAnim() : Ref<animation::VzAnimation>());
        }
        const auto& members = get_members();
        for (std::size_t i = 0; i < _recentPositions.size() && i < members.size(); ++i) {
            VzSprite* copy = members[i].get();
            if (!copy) continue;
            copy->set_x(_recentPositions[i]->x);
            copy->set_y(_recentPositions[i]->y);
            // A list can be shorter than the positions if its flag was switched on later. After
            // five positions and one angle, only copy 0 is turned and the rest keep the angle they
            // had.
            if (rotationsEnabled && i < _recentAngles.size()) {
                copy->set_angle(_recentAngles[i]);
                copy->origin->set(_spriteOrigin->x, _spriteOrigin->y);
            }
            if (scalesEnabled && i < _recentScales.size())
                copy->scale->set(_recentScales[i]->x, _recentScales[i]->y);
            // The four animation lists are filled together, so checking the length of one covers
            // the others.
            if (copyFrames && i < _recentFrames.size() && copy->animation) {
                copy->animation->set_frameIndex(_recentFrames[i]);
                copy->set_flipX(_recentFlipX[i]);
                copy->set_flipY(_recentFlipY[i]);
                copy->animation->set_curAnim(_recentAnimations[i]);
            }
            copy->set_exists(true);
        }
    }
    // Runs on every update, also between records, and after the copies were moved, so they update
    // at their new places.
    group::VzSpriteGroup::update(elapsed);
}

void VzTrail::resetTrail() {
    _recentPositions.clear();
    _recentAngles.clear();
    _recentScales.clear();
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
    // The copies stay in the group and come back one by one as update records new positions.
    for (const auto& member : get_members())
        if (member) member->set_exists(false);
}

void VzTrail::changeGraphic(const graphics::VzGraphicAsset& graphic) {
    // Keeping the graphic also makes later copies use it and, unless it is null, stops update from
    // copying the target's frames.
    _graphic = graphic;
    const auto& members = get_members();
    for (std::size_t i = 0; i < members.size() && i < static_cast<std::size_t>(_trailLength); ++i)
        if (members[i]) members[i]->loadGraphic(graphic);
}

void VzTrail::changeValuesEnabled(bool angle, bool x, bool y, bool scale) {
    rotationsEnabled = angle;
    xEnabled = x;
    yEnabled = y;
    scalesEnabled = scale;
}

void VzTrail::destroy() {
    // Positions and scales hold points, which are given back; the other lists hold plain values or
    // references and are just cleared.
    util::VzDestroyUtil::putArray(_recentPositions);
    util::VzDestroyUtil::putArray(_recentScales);
    _recentAngles.clear();
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
    _spriteOrigin = nullptr;
    target = nullptr;
    _graphic = {};
    group::VzSpriteGroup::destroy();
}

} // namespace vudizi::addons::effects
