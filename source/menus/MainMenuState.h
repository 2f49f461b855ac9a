#pragma once

#include "engine/core/VzObject.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/sprites/VzSprite.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "source/rhythm/MusicBeatState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

// The hub after the title: story mode, freeplay, donate and options over a scrolling background.
// Accepting a screen item flashes it and fades the others before switching; donate opens the
// support pages and stays.
class MainMenuState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    static bool firstStart;
    static std::string nightly;
    static std::string vornEngineVer;
    static std::string gameVer;
    static bool finishedFunnyMove;
    static const std::array<std::string, 3> donatePages;
    // Opens one address; the system browser unless replaced (tests).
    static std::function<void(const std::string&)> openPage;
    static void staticInit();

    int32_t curSelected = 0;
    vudizi::Ref<vudizi::group::VzTypedGroup<vudizi::VzSprite>> menuItems;
    // The menu's items, in their order on screen.
    std::array<std::string, 4> optionShit = {"story mode", "freeplay", "donate", "options"};
    vudizi::Ref<vudizi::VzSprite> magenta;
    vudizi::Ref<vudizi::VzObject> camFollow;
    bool selectedSomethin = false;

    MainMenuState() = default;
    ~MainMenuState() override = default;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    void changeItem(int32_t step = 0);
    void goToState();

    // The camera's follow lerp for a frame-rate cap; a cap of 0 or less counts as 60.
    [[nodiscard]] static double followLerpFor(double fpsCap);
    [[nodiscard]] static std::string versionLine();

private:
    void accept();
};

} // namespace game
