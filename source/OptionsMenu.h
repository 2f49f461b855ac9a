#pragma once

#include "kit/ClassInfo.h"
#include "source/MusicBeatState.h"

namespace game {

// The options menu's place in the menus. For now it only goes back to the main menu; the option
// list comes later.
class OptionsMenu : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    OptionsMenu() = default;
    ~OptionsMenu() override = default;

    void update(double elapsed) override;
};

} // namespace game
