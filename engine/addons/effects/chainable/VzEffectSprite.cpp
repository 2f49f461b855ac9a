/*
 * Redraws a target's current frame into this sprite's own pixels and passes it through the effects
 * in list order. Time moves in update, for the target's animation and the active effects; the
 * bitmaps are worked on in draw. The displacements the effects ask for are summed in _effectOffset
 * during draw, and getScreenPosition adds that sum to the place the base class works out.
 */
#include "engine/addons/effects/chainable/VzEffectSprite.h"

#include "engine/core/VzPoint.h"
#include "platform/display/BitmapData.h"

namespace vudizi::addons::effects::chainable {

VzEffectSprite::VzEffectSprite() = default;
VzEffectSprite::~VzEffectSprite() = default;

void VzEffectSprite::construct(const Ref<VzSprite>& newTarget, std::optional<Effects> newEffects) {
    updateTargetAnimation = true;
    effectsEnabled = true;
    VzSprite::construct(0, 0);
    target = newTarget;
    effects = newEffects ? std::move(*newEffects) : Effects();
    _effectOffset = math::VzPoint::get();
}

// The effects are destroyed along with this sprite, while the target is only let go.
void VzEffectSprite::destroy() {
    for (const auto& effect : effects)
        if (effect) effect->destroy();
    effects.clear();
    if (_effectOffset) _effectOffset->put();
    _effectOffset = nullptr;
    target = nullptr;
    VzSprite::destroy();
}

void VzEffectSprite::update(double elapsed) {
    if (target && updateTargetAnimation && target->numFrames > 1) target->updateAnimation(elapsed);
    if (effectsEnabled) {
        for (const auto& effect : effects)
            if (effect && effect->get_active()) effect->update(elapsed);
    }
    VzSprite::update(elapsed);
}

void VzEffectSprite::draw() {
    if (target) {
        // The target may not be drawn by anyone else, so a stale frame is brought up to date
        // before it is read.
        if (target->dirty) target->drawFrame(true);
        if (const Ref<platform::BitmapData> source = target->framePixels) {
            Ref<platform::BitmapData> current = get_pixels();
            if (current && current->width() == source->width() && current->height() == source->height()) {
                // Without clearing, the last result would show through the transparent parts of
                // the new frame.
                current->fillRect(current->rect(), 0);
                current->draw(*source);
            } else {
                if (current) current->dispose();
                // The clone protects the target's frame, as an effect may dispose of the bitmap it
                // is given.
                set_pixels(source->clone());
            }
            // Starts from zero so that displacements do not pile up from draw to draw.
            if (_effectOffset) _effectOffset->set(0, 0);
            if (effectsEnabled) {
                for (const auto& effect : effects) {
                    if (!effect || !effect->get_active()) continue;
                    set_pixels(effect->apply(get_pixels()));
                    // Read after apply, since an effect may set its offset there, as VzWaveEffect
                    // does. Offsets of (-10, 0) and (0, -5) add up to (-10, -5).
                    if (const auto& shift = effect->get_offset(); shift && _effectOffset)
                        _effectOffset->add(shift->x, shift->y);
                }
                if (const Ref<platform::BitmapData> result = get_pixels()) _flashRect = result->rect();
            }
        }
    }
    VzSprite::draw();
}

Ref<math::VzPoint> VzEffectSprite::getScreenPosition(Ref<math::VzPoint> point, VzCamera* camera) {
    Ref<math::VzPoint> position = VzSprite::getScreenPosition(std::move(point), camera);
    if (_effectOffset) position->add(_effectOffset->x, _effectOffset->y);
    return position;
}

} // namespace vudizi::addons::effects::chainable
