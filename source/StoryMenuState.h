#pragma once

#include "kit/ClassInfo.h"
#include "source/MusicBeatState.h"

#include <vector>

namespace game {

// The story menu's place in the menus. For now it only keeps the unlocked weeks and goes back to
// the main menu; the week list comes later.
class StoryMenuState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    static std::vector<bool> weekUnlocked;
    static void staticInit();

    StoryMenuState() = default;
    ~StoryMenuState() override = default;

    void update(double elapsed) override;
};

} // namespace game
