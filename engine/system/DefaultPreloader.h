#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>

namespace platform {
class Event;
}

namespace vudizi::system {

// Turns the stage's and the loader's events into three calls a preloader overrides. The
// "unload" event it dispatches from onLoaded tells the application that the preloader is done.
class DefaultPreloader : public platform::Sprite {
public:
    static constexpr std::string_view PROGRESS = "progress";
    static constexpr std::string_view UNLOAD = "unload";

    DefaultPreloader() = default;
    void construct();

    virtual void onInit() {}
    virtual void onLoaded();
    virtual void onUpdate(int32_t /*bytesLoaded*/, int32_t /*bytesTotal*/) {}

    void onAddedToStage(platform::Event& event);
    void onProgress(platform::Event& event);
    void onComplete(platform::Event& event);
};

} // namespace vudizi::system
