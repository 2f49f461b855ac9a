/*
 * Supplies only the class info, with MusicBeatState as parent; the static local makes registration
 * run once, on the first call to staticClass.
 */
#include "source/GameplayCustomizeState.h"

namespace game {

const vudizi::ClassInfo& GameplayCustomizeState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<GameplayCustomizeState>("GameplayCustomizeState", &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<GameplayCustomizeState>()); })
            .done();
    return info;
}

} // namespace game
