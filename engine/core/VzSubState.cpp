/*
 * A state held by a parent state as its sub-state, which paints a background colour behind its own
 * content and closes through the parent.
 */
#include "engine/core/VzSubState.h"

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
    set_bgColor(bgColor);
}

void VzSubState::close() {
    // Acts only while the parent still holds this object as its sub-state, so a late call from a
    // replaced one cannot close its successor.
    if (_parentState && _parentState->subState.get() == this) _parentState->closeSubState();
}

util::VzColor VzSubState::set_bgColor(util::VzColor color) { return _bgColor = color; }

void VzSubState::draw() {
    if (VzG::renderBlit) {
        if (const VzCameraListRef cameras = get_cameras()) {
            for (std::size_t i = 0; i < cameras->size(); ++i)
                if (const Ref<VzCamera> camera = (*cameras)[i]) camera->fill(_bgColor);
        }
    }
    // Drawn after the fill, which would otherwise cover the members.
    VzState::draw();
}

void VzSubState::destroy() {
    VzState::destroy();
    closeCallback = nullptr;
    openCallback = nullptr;
    _parentState = nullptr;
}

} // namespace vudizi
