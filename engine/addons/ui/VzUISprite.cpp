/*
 * Shows an image and rescales it on demand from a remembered source key. loadGraphic records that
 * key, resize asks for a copy of it at the new size, and keepResizePoint then shifts the sprite by
 * the change in size. Code that shows an already scaled image must go through
 * loadFromScaledGraphic or loadScaledCopy, or the copy would become the source.
 */
#include "engine/addons/ui/VzUISprite.h"

#include "engine/addons/ui/U.h"
#include "engine/graphics/VzGraphic.h"

#include <cmath>

namespace vudizi::addons::ui {

void VzUISprite::construct(double newX, double newY, const graphics::VzGraphicAsset& simpleGraphic) {
    broadcastToVzUI = true;
    resize_ratio = 0;
    resize_ratio_axis = RESIZE_RATIO_Y;
    VzSprite::construct(newX, newY, simpleGraphic);
}

const Ref<math::VzPoint>& VzUISprite::set_resize_point(const Ref<math::VzPoint>& point) {
    if (point) {
        // The pooled point is taken on first use, reused by later calls and given back in destroy.
        if (!resize_point) resize_point = math::VzPoint::get();
        resize_point->set(point->x, point->y);
    }
    return resize_point;
}

void VzUISprite::resize(double width, double height) {
    const double oldWidth = get_width();
    const double oldHeight = get_height();
    // With a ratio of 2 and a request for 100 by 100, the Y axis gives 100 by 50 and any other
    // axis 200 by 100.
    if (resize_ratio > 0 && std::abs(width / height - resize_ratio) > 0.0001) {
        if (resize_ratio_axis == RESIZE_RATIO_Y)
            height = width / resize_ratio;
        else
            width = height * resize_ratio;
    }
    if (!_originalKey.empty()) {
        const std::optional<std::string> key = U::loadScaledImage(_originalKey, width, height);
        // Calls the base loader because this class's own would record the scaled key as the
        // source.
        if (key && !key->empty()) VzSprite::loadGraphic(*key);
    }
    keepResizePoint(oldWidth, oldHeight);
}

void VzUISprite::keepResizePoint(double oldWidth, double oldHeight) {
    if (!resize_point) return;
    // Growing from 100 to 140 wide with an anchor of 0.5 moves x left by 20, so the centre stays
    // put.
    set_x(x - (get_width() - oldWidth) * resize_point->x);
    set_y(y - (get_height() - oldHeight) * resize_point->y);
}

void VzUISprite::loadGraphicAtScale(const std::string& key, double width, double height) {
    loadGraphic(key);
    resize(width, height);
}

VzSprite* VzUISprite::loadGraphic(const graphics::VzGraphicAsset& source, bool animated, int32_t width,
                                  int32_t height, bool unique, std::optional<std::string> key) {
    VzSprite::loadGraphic(source, animated, width, height, unique, std::move(key));
    // If no graphic results, the previous source key is kept.
    if (graphic) _originalKey = graphic->assetsKey ? *graphic->assetsKey : graphic->key.value_or("");
    return this;
}

VzSprite* VzUISprite::loadFromScaledGraphic(const graphics::VzGraphicAsset& source, bool animated,
                                            int32_t width, int32_t height, bool unique,
                                            std::optional<std::string> key) {
    return VzSprite::loadGraphic(source, animated, width, height, unique, std::move(key));
}

void VzUISprite::loadScaledCopy(const std::string& scaledKey, const std::string& originalKey) {
    VzSprite::loadGraphic(scaledKey);
    if (graphic) _originalKey = originalKey;
}

void VzUISprite::destroy() {
    ptr_owner = Dynamic();
    if (resize_point) resize_point->put();
    resize_point = nullptr;
    VzSprite::destroy();
}

} // namespace vudizi::addons::ui
