/*
 * Paints a background and then the substate's members over it, with a camera fill in the blit
 * method and a sprite in the tile method. set_bgColor() serves both, as it stores the colour and
 * writes it into the sprite's pixel. close() leaves the removal to the parent, which carries it
 * out at its next tryUpdate().
 */
#include "engine/game/VzSubState.h"

#include "engine/core/VzDestroyUtil.h"
#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"

namespace vudizi {

const ClassInfo& VzSubState::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzSubState>("vudizi.VzSubState", &VzState::staticClass()).done();
    return info;
}

void VzSubState::construct(util::VzColor bgColor) {
    _created = false;
    VzState::construct();
    openCallback = nullptr;
    closeCallback = nullptr;
    if (VzG::renderTile) _bgSprite = make<system::VzBGSprite>();
    // Comes after _bgSprite is made, so that the colour reaches its pixel as well as the field.
    set_bgColor(bgColor);
}

void VzSubState::close() {
    // Asks only while this is the parent's open substate; otherwise a late call would close the
    // one that replaced it.
    if (_parentState && _parentState->subState.get() == this) _parentState->closeSubState();
}

util::VzColor VzSubState::set_bgColor(util::VzColor color) {
    if (VzG::renderTile && _bgSprite) {
        if (const Ref<platform::BitmapData> pixels = _bgSprite->get_pixels())
            pixels->setPixel32(0, 0, static_cast<uint32_t>(color));
    }
    return _bgColor = color;
}

void VzSubState::draw() {
    if (VzG::renderBlit) {
        if (const VzCameraListRef cameras = get_cameras()) {
            for (std::size_t i = 0; i < cameras->size(); ++i)
                if (const Ref<VzCamera> camera = (*cameras)[i]) camera->fill(_bgColor);
        }
    } else if (VzG::renderTile && _bgSprite) {
        _bgSprite->draw();
    }
    VzState::draw();
}

void VzSubState::destroy() {
    VzState::destroy();
    closeCallback = nullptr;
    openCallback = nullptr;
    _parentState = nullptr;
    // Destroyed, not only dropped: its graphic has a key of its own and would stay cached.
    _bgSprite = util::VzDestroyUtil::destroy(_bgSprite);
}

} // namespace vudizi
