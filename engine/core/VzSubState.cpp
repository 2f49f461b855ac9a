#include "engine/core/VzSubState.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"

namespace vudizi {

const ClassInfo& VzSubState::staticClass() {
    static const ClassInfo& info = ClassInfo::define<VzSubState>("vudizi.VzSubState", &VzState::staticClass())
                                       .prop("bgColor", &VzSubState::get_bgColor, &VzSubState::set_bgColor)
                                       .done();
    return info;
}

void VzSubState::construct(uint32_t bgColor) {
    _created = false;
    VzState::construct();
    openCallback = nullptr;
    closeCallback = nullptr;
    set_bgColor(bgColor);
}

void VzSubState::close() {
    if (_parentState && _parentState->subState.get() == this) _parentState->closeSubState();
}

uint32_t VzSubState::set_bgColor(uint32_t color) { return _bgColor = color; }

void VzSubState::draw() {
    if (VzG::renderBlit) {
        if (const VzCameraListRef cameras = get_cameras()) {
            for (std::size_t i = 0; i < cameras->size(); ++i)
                if (const Ref<VzCamera> camera = (*cameras)[i]) camera->fill(_bgColor);
        }
    }
    VzState::draw();
}

void VzSubState::destroy() {
    VzState::destroy();
    closeCallback = nullptr;
    openCallback = nullptr;
    _parentState = nullptr;
}

} // namespace vudizi
