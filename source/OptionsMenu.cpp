/*
 * Returns to the main menu on player one's BACK control, and registers the class with a factory
 * under MusicBeatState.
 */
#include "source/OptionsMenu.h"

#include "engine/core/VzG.h"
#include "source/Controls.h"
#include "source/MainMenuState.h"
#include "source/PlayerSettings.h"

namespace game {

const vudizi::ClassInfo& OptionsMenu::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<OptionsMenu>("OptionsMenu", &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<OptionsMenu>()); })
            .done();
    return info;
}

void OptionsMenu::update(double elapsed) {
    const auto& player = PlayerSettings::player1;
    // The checks run left to right, so get_BACK is reached only once both the player and its
    // controls are known to exist.
    if (player && player->controls && player->controls->get_BACK())
        vudizi::VzG::switchState(vudizi::make<MainMenuState>());
    MusicBeatState::update(elapsed);
}

} // namespace game
