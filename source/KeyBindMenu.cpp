/*
 * Registers this substate's class info under VzSubState, once, with a factory that makes an
 * instance without arguments.
 */
#include "source/KeyBindMenu.h"

namespace game {

const vudizi::ClassInfo& KeyBindMenu::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<KeyBindMenu>("KeyBindMenu", &vudizi::VzSubState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<KeyBindMenu>()); })
            .done();
    return info;
}

} // namespace game
