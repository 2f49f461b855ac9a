/*
 * Runs the global plug-ins in list order, updating those that exist and are active and drawing
 * those that exist and are visible. The class name works as the key on adding, while removal goes
 * by object identity.
 */
#include "engine/system/frontEnds/PluginFrontEnd.h"

#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vudizi::system::frontEnds {

void PluginFrontEnd::construct() {
    // Without this, a second construct would have its new managers refused as duplicate names, and
    // the list would go on running the old ones while the globals point at the new.
    list.clear();
    util::VzTimer::globalManager = make<util::VzTimerManager>();
    add(util::VzTimer::globalManager);
    tweens::VzTween::globalManager = make<tweens::VzTweenManager>();
    add(tweens::VzTween::globalManager);
}

std::string PluginFrontEnd::shortClassName(const VzBasic& plugin) {
    const char* mangled = typeid(plugin).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free; if it fails,
    // the mangled name serves instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const auto args = name.find('<');
    // The search ends at the first template bracket, so a::Box<b::Item> gives Box<b::Item> and not
    // Item>.
    const auto colon = name.rfind("::", args);
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void PluginFrontEnd::addPlugin(const Ref<VzBasic>& plugin) {
    if (!plugin) return;
    const std::string name = shortClassName(*plugin);
    for (const Ref<VzBasic>& listed : list)
        if (listed && shortClassName(*listed) == name) return;
    list.push_back(plugin);
}

void PluginFrontEnd::removePlugin(const VzBasic* plugin) {
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i].get() == plugin) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// The length is read again after every call: a plug-in added meanwhile runs in the same pass.
void PluginFrontEnd::update(double elapsed) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The local Ref keeps the plug-in alive even if its own update takes it off the list.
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
