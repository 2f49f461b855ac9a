#pragma once

#include "engine/core/VzG.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Ref.h"
#include "platform/app/Application.h"

namespace vztest {

// An application at the game's window size, on whose stage a test builds its game, so that keys
// and the pointer go in as SDL events through the application's event handling.
inline vudizi::Ref<platform::Application> makeStageApplication(const char* title) {
    platform::ApplicationConfig config;
    config.window.title = title;
    config.window.width = 1280;
    config.window.height = 720;
    return vudizi::make<platform::Application>(config);
}

// Only the screens' own keys: the volume keys would sound through the tray.
inline void clearVolumeKeys() {
    vudizi::VzG::sound->volumeUpKeys.clear();
    vudizi::VzG::sound->volumeDownKeys.clear();
    vudizi::VzG::sound->muteKeys.clear();
}

} // namespace vztest
