#pragma once

#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/game/VzState.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "platform/display/Lib.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "source/cutscenes/GlobalVideo.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Main.h"
#include "source/rhythm/MusicBeatState.h"
#include "source/rhythm/Paths.h"

#include <cstdint>
#include <functional>

namespace gametest {

// The program root on a stage of the given window size, as the display root's first child; or,
// given a display root that already stands on a stage (an application's), on that one.
class MainHarness {
public:
    explicit MainHarness(int32_t stageWidth = 1280, int32_t stageHeight = 720,
                         const vudizi::Ref<game::Main>& preset = nullptr,
                         const std::function<void()>& beforeStart = nullptr,
                         const vudizi::Ref<platform::Sprite>& hostRoot = nullptr) {
        resetStatics();
        if (beforeStart) beforeStart();
        if (hostRoot) {
            stage = vudizi::Ref<platform::Stage>(hostRoot->get_stage());
            root = hostRoot;
        } else {
            stage = vudizi::make<platform::Stage>(stageWidth, stageHeight);
            root = vudizi::make<platform::Sprite>();
            stage->addChild(root);
        }
        platform::Lib::setCurrent(root);
        if (preset)
            root->addChild(preset);
        else
            game::Main::main();
        main = &game::Main::get();
    }
    ~MainHarness() {
        // A running tween or timer holds its manager, and the manager it: once the next engine
        // puts managers of its own in their place, the pair and all it holds would be lost.
        if (vudizi::tweens::VzTween::globalManager) vudizi::tweens::VzTween::globalManager->clear();
        if (vudizi::util::VzTimer::globalManager) vudizi::util::VzTimer::globalManager->clear();
        if (main->game && main->game->_state) main->game->_state->destroy();
        stage->removeChild(root);
        platform::Lib::setCurrent(nullptr);
        resetStatics();
    }
    MainHarness(const MainHarness&) = delete;
    MainHarness& operator=(const MainHarness&) = delete;

    static void resetStatics() {
        vudizi::VzG::staticInit();
        game::Conductor::staticInit();
        game::Main::staticInit();
        game::GlobalVideo::staticInit();
        game::MusicBeatState::staticInit();
        game::Paths::staticInit();
        // The title intro sets the default fades: left over, the next program root's title
        // screen would open with a fade that the test does not expect.
        vudizi::addons::transition::VzTransitionableState::staticInit();
    }

    vudizi::Ref<platform::Stage> stage;
    vudizi::Ref<platform::Sprite> root;
    game::Main* main = nullptr;
};

} // namespace gametest
