/*
 * Gives engine objects their base behaviour: each gets a number at construction, and destroy, kill
 * and revive turn into flag writes through the virtual setters. A subclass that overrides a setter
 * therefore sees those changes too. The update, draw and prefetch hooks are empty here, so a
 * subclass overrides just the ones it needs.
 */
#include "engine/core/VzBasic.h"

#include "engine/core/LabelValuePair.h"
#include "engine/core/VzStringUtil.h"

namespace vudizi {

int32_t VzBasic::idEnumerator = 0;

const ClassInfo& VzBasic::staticClass() {
    // Bound once, on the first call. The properties name the virtual setters, so a write through
    // them reaches a subclass's override.
    static const ClassInfo& info =
        ClassInfo::define<VzBasic>("vudizi.VzBasic", nullptr)
            .field("ID", &VzBasic::ID)
            .prop(
                "active", [](const VzBasic& b) { return b.active; }, &VzBasic::set_active)
            .prop(
                "visible", [](const VzBasic& b) { return b.visible; }, &VzBasic::set_visible)
            .prop(
                "alive", [](const VzBasic& b) { return b.alive; }, &VzBasic::set_alive)
            .prop(
                "exists", [](const VzBasic& b) { return b.exists; }, &VzBasic::set_exists)
            .done();
    return info;
}

// The counter is read before it is raised, so the first object gets 0.
VzBasic::VzBasic() : ID(idEnumerator++) {}

VzBasic::~VzBasic() = default;

void VzBasic::destroy() {
    set_exists(false);
    // Drops this object's share of the list; other holders keep it alive.
    _cameras = nullptr;
}

// Keeps the cameras, unlike destroy, so revive can undo it fully.
void VzBasic::kill() {
    set_alive(false);
    set_exists(false);
}

void VzBasic::revive() {
    set_alive(true);
    set_exists(true);
}

void VzBasic::update(double) {}

void VzBasic::draw() {}

void VzBasic::prefetchFrameHelpers(bool, int32_t) const noexcept {}

void VzBasic::prefetchTeardown(int32_t) const noexcept {}

bool VzBasic::set_visible(bool value) { return visible = value; }
bool VzBasic::set_active(bool value) { return active = value; }
bool VzBasic::set_exists(bool value) { return exists = value; }
bool VzBasic::set_alive(bool value) { return alive = value; }

VzCameraListRef VzBasic::set_cameras(VzCameraListRef cameras) {
    _cameras = std::move(cameras);
    return _cameras;
}

std::string VzBasic::toString() const {
    using util::LabelValuePair;
    return util::VzStringUtil::getDebugString({
        LabelValuePair::weak("active", active),
        LabelValuePair::weak("visible", visible),
        LabelValuePair::weak("alive", alive),
        LabelValuePair::weak("exists", exists),
    });
}

} // namespace vudizi
