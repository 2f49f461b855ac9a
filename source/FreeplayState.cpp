/*
 * Leaves for the main menu when player one's BACK control fires, and describes the class to the
 * class registry with a factory.
 */
#include "source/FreeplayState.h"

#include "engine/core/VzG.h"
#include "source/Controls.h"
#include "source/MainMenuState.h"
#include "source/PlayerSettings.h"

namespace game {

const vudizi::ClassInfo& FreeplayState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<FreeplayState>("FreeplayState", &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<FreeplayState>()); })
            .done();
    return info;
}

void FreeplayState::update(double elapsed) {
    // With no player or no controls, input is skipped but the base update below still runs.
    const auto& player = PlayerSettings::player1;
    if (player && player->controls && player->controls->get_BACK())
        vudizi::VzG::switchState(vudizi::make<MainMenuState>());
    MusicBeatState::update(elapsed);
}

} // namespace game
