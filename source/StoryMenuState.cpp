/*
 * Polls the first player's back control on each update to return to the main menu, and holds the
 * unlocked weeks in a static list, which outlasts the screen until staticInit sets all eight back
 * to true.
 */
#include "source/StoryMenuState.h"

#include "engine/core/VzG.h"
#include "source/Controls.h"
#include "source/MainMenuState.h"
#include "source/PlayerSettings.h"

namespace game {

std::vector<bool> StoryMenuState::weekUnlocked = std::vector<bool>(8, true);

void StoryMenuState::staticInit() { weekUnlocked = std::vector<bool>(8, true); }

const vudizi::ClassInfo& StoryMenuState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<StoryMenuState>("StoryMenuState", &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<StoryMenuState>()); })
            .done();
    return info;
}

void StoryMenuState::update(double elapsed) {
    // Without a player or its controls the back control is not read, and the base update still
    // runs.
    const auto& player = PlayerSettings::player1;
    if (player && player->controls && player->controls->get_BACK())
        vudizi::VzG::switchState(vudizi::make<MainMenuState>());
    MusicBeatState::update(elapsed);
}

} // namespace game
