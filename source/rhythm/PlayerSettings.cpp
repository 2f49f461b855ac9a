/*
 * Keeps up to two shared players and ties gamepad 0 to the first and gamepad 1 to the second. init
 * can be called again when pads change: it adds a missing player and binds the pads anew, but
 * removes nobody. numPlayers is raised with each player made and cleared together with them, so it
 * matches the players held.
 */
#include "source/rhythm/PlayerSettings.h"

#include "engine/core/VzG.h"
#include "engine/input/VzGamepadManager.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "source/rhythm/Controls.h"

namespace game {

int32_t PlayerSettings::numPlayers = 0;
int32_t PlayerSettings::numAvatars = 0;
vudizi::Ref<PlayerSettings> PlayerSettings::player1;
vudizi::Ref<PlayerSettings> PlayerSettings::player2;
vudizi::Ref<PlayerSettings::AvatarSignal> PlayerSettings::onAvatarAdd;
vudizi::Ref<PlayerSettings::AvatarSignal> PlayerSettings::onAvatarRemove;

namespace {

// A counted pad that getByID does not give (one was disconnected) binds nothing.
void bindPad(PlayerSettings& player, int32_t id) {
    const auto& pads = vudizi::VzG::gamepads;
    if (pads && pads->getByID(id)) {
        player.controls->addDefaultGamepad(id);
        return;
    }
    vudizi::trace("Unexpected null gamepad. id:" + vudizi::num::toText(id));
}

} // namespace

void PlayerSettings::construct(int32_t id_, KeyboardScheme scheme) {
    id = id_;
    // The id must be set before this line; player 1 has id 0, so its controls are named "player0".
    controls = vudizi::make<Controls>("player" + vudizi::num::toText(id), scheme);
}

void PlayerSettings::setKeyboardScheme(KeyboardScheme scheme) { controls->setKeyboardScheme(scheme, true); }

void PlayerSettings::init() {
    if (!player1) {
        player1 = vudizi::make<PlayerSettings>(0, KeyboardScheme::Solo());
        ++numPlayers;
    }
    const int32_t numGamepads = vudizi::VzG::gamepads ? vudizi::VzG::gamepads->get_numActiveGamepads() : 0;
    if (numGamepads >= 1) bindPad(*player1, 0);
    if (numGamepads >= 2) {
        if (!player2) {
            // Starts without keyboard keys, which stay with player 1's Solo scheme.
            player2 = vudizi::make<PlayerSettings>(1, KeyboardScheme::None());
            ++numPlayers;
        }
        bindPad(*player2, 1);
    }
}

// The avatar signals and numAvatars are kept; staticInit renews those as well.
void PlayerSettings::reset() {
    player1 = nullptr;
    player2 = nullptr;
    numPlayers = 0;
}

// The pointer does not own the controls, so it should not be kept across reset or staticInit.
Controls* PlayerSettings::player1Controls() { return player1 ? player1->controls.get() : nullptr; }

void PlayerSettings::staticInit() {
    numPlayers = 0;
    numAvatars = 0;
    player1 = nullptr;
    player2 = nullptr;
    onAvatarAdd = vudizi::make<AvatarSignal>();
    onAvatarRemove = vudizi::make<AvatarSignal>();
}

} // namespace game
