#include "engine/system/scaleModes/BaseScaleMode.h"

#include "engine/core/VzG.h"

namespace vudizi::system::scaleModes {

void BaseScaleMode::construct() { scale = math::VzPoint::get(1, 1); }

void BaseScaleMode::onMeasure(int32_t, int32_t) {
    VzG::width = VzG::initialWidth;
    VzG::height = VzG::initialHeight;
}

} // namespace vudizi::system::scaleModes
