/*
 * Supplies the class info that ties this state to its MusicBeatState parent, built on first use
 * and then reused.
 */
#include "source/LoadReplayState.h"

namespace game {

const vudizi::ClassInfo& LoadReplayState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<LoadReplayState>("LoadReplayState", &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<LoadReplayState>()); })
            .done();
    return info;
}

} // namespace game
