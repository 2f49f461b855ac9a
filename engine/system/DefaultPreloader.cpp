/*
 * Carries a preloader from joining the stage to its unload event. construct() has to run first,
 * because it registers the listener that starts the chain. That handler removes itself, calls
 * onInit and onUpdate(0, 0), then listens for PROGRESS and COMPLETE; COMPLETE leads through
 * onLoaded to UNLOAD.
 */
#include "engine/system/DefaultPreloader.h"

#include "platform/display/Event.h"

namespace vudizi::system {

void DefaultPreloader::construct() {
    addEventListener(platform::Event::ADDED_TO_STAGE,
                     platform::EventListener(this, &DefaultPreloader::onAddedToStage));
}

void DefaultPreloader::onAddedToStage(platform::Event&) {
    removeEventListener(platform::Event::ADDED_TO_STAGE,
                        platform::EventListener(this, &DefaultPreloader::onAddedToStage));
    onInit();
    // The program's assets are part of it: nothing is left to load by the time the stage exists.
    onUpdate(0, 0);
    addEventListener(PROGRESS, platform::EventListener(this, &DefaultPreloader::onProgress));
    addEventListener(platform::Event::COMPLETE, platform::EventListener(this, &DefaultPreloader::onComplete));
}

void DefaultPreloader::onProgress(platform::Event&) { onUpdate(0, 0); }

void DefaultPreloader::onComplete(platform::Event& event) {
    event.preventDefault();
    // Both listeners go before onLoaded runs, so a second COMPLETE cannot dispatch UNLOAD again.
    removeEventListener(PROGRESS, platform::EventListener(this, &DefaultPreloader::onProgress));
    removeEventListener(platform::Event::COMPLETE,
                        platform::EventListener(this, &DefaultPreloader::onComplete));
    onLoaded();
}

void DefaultPreloader::onLoaded() {
    platform::Event unload(UNLOAD);
    dispatchEvent(unload);
}

} // namespace vudizi::system
