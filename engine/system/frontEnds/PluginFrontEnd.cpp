#include "engine/system/frontEnds/PluginFrontEnd.h"

#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"

namespace vudizi::system::frontEnds {

void PluginFrontEnd::construct() {
    list.clear();
    util::VzTimer::globalManager = make<util::VzTimerManager>();
    add(util::VzTimer::globalManager);
    tweens::VzTween::globalManager = make<tweens::VzTweenManager>();
    add(tweens::VzTween::globalManager);
}

void PluginFrontEnd::update(double elapsed) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Ref<VzBasic> plugin = list[i];
        if (plugin && plugin->exists && plugin->active) plugin->update(elapsed);
    }
}

void PluginFrontEnd::draw() {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Ref<VzBasic> plugin = list[i];
        if (plugin && plugin->exists && plugin->visible) plugin->draw();
    }
}

} // namespace vudizi::system::frontEnds
