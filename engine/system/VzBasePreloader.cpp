/*
 * Runs a preloader from start to finish on frame events. construct records the start time and
 * marks the load complete, onInit builds the screen through create and starts listening, and
 * onEnterFrame then calls update until the minimum time has passed. Subclasses supply create,
 * update and destroy.
 */
#include "engine/system/VzBasePreloader.h"

#include "platform/display/Event.h"
#include "platform/display/Stage.h"

#include <chrono>

namespace vudizi::system {

double VzBasePreloader::now() {
    if (clock) return clock();
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

void VzBasePreloader::construct(double minDisplayTime) {
    DefaultPreloader::construct();
    this->minDisplayTime = minDisplayTime;
    _startTime = now();
    onLoaded();
}

void VzBasePreloader::onInit() {
    DefaultPreloader::onInit();
    if (platform::Stage* stage = get_stage()) {
        stage->set_scaleMode(platform::StageScaleMode::NO_SCALE);
        stage->set_align(platform::StageAlign::TOP_LEFT);
    }
    create();
    addEventListener(platform::Event::ENTER_FRAME,
                     platform::EventListener(this, &VzBasePreloader::onEnterFrame));
}

void VzBasePreloader::onUpdate(int32_t, int32_t) {}

void VzBasePreloader::onLoaded() {
    _loaded = true;
    _percent = 1;
}

void VzBasePreloader::onEnterFrame(platform::Event&) {
    const double time = now() - _startTime;
    const double min = minDisplayTime * 1000;
    double percent = _percent;
    // Progress is held back to the share of the minimum time that has passed: with minDisplayTime
    // 2, 500 ms after the start gives 500 / 2000 = 0.25. With a minimum of 0 the percentage goes
    // through unchanged.
    if (min > 0 && _percent > time / min) percent = time / min;
    if (!_destroyed) update(percent);
    if (_loaded && (min <= 0 || time / min >= 1)) {
        removeEventListener(platform::Event::ENTER_FRAME,
                            platform::EventListener(this, &VzBasePreloader::onEnterFrame));
        // The base version is named because this class's own onLoaded only sets the flags.
        // Listening has already stopped, so this ending runs once.
        DefaultPreloader::onLoaded();
        destroy();
        _destroyed = true;
    }
}

Ref<platform::Bitmap> VzBasePreloader::createBitmap(const BitmapClass& bitmapClass,
                                                    const std::function<void(platform::Bitmap&)>& onLoad) {
    auto bitmap = make<platform::Bitmap>(bitmapClass(0, 0), false);
    if (onLoad) onLoad(*bitmap);
    return bitmap;
}

Ref<platform::BitmapData>
VzBasePreloader::loadBitmapData(const BitmapClass& bitmapClass,
                                const std::function<void(platform::BitmapData&)>& onLoad) {
    auto data = bitmapClass(0, 0);
    if (onLoad) onLoad(*data);
    return data;
}

} // namespace vudizi::system
