#pragma once

#include "engine/core/VzSignal.h"
#include "kit/Ref.h"
#include "source/rhythm/KeyboardScheme.h"

#include <cstdint>

namespace game {

class Controls;

// A player: an id and the player's control set. Player 1's set is the one every screen reads.
class PlayerSettings : public vudizi::RefCounted {
public:
    using AvatarSignal = vudizi::util::VzSignal1<vudizi::Ref<PlayerSettings>>;

    static int32_t numPlayers;
    static int32_t numAvatars;
    static vudizi::Ref<PlayerSettings> player1;
    static vudizi::Ref<PlayerSettings> player2;
    static vudizi::Ref<AvatarSignal> onAvatarAdd;
    static vudizi::Ref<AvatarSignal> onAvatarRemove;

    int32_t id = 0;
    vudizi::Ref<Controls> controls;

    void construct(int32_t id, KeyboardScheme scheme);
    void setKeyboardScheme(KeyboardScheme scheme);

    // Creates the players that are missing and binds the connected gamepads' default buttons.
    static void init();
    static void reset();
    static void staticInit();
    // Player 1's control set; null before the players are made.
    [[nodiscard]] static Controls* player1Controls();
};

} // namespace game
