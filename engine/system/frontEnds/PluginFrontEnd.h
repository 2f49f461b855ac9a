#pragma once

#include "engine/core/Ref.h"
#include "engine/core/VzBasic.h"

#include <typeinfo>
#include <vector>

namespace vudizi::system::frontEnds {

// The plug-ins that live outside any state: updated before it and drawn under it. It starts
// with the timer manager, then the tween manager, so that timers run before tweens.
class PluginFrontEnd : public RefCounted {
public:
    PluginFrontEnd() = default;
    void construct();

    std::vector<Ref<VzBasic>> list;

    // Adds the plug-in unless one of the same class is listed; returns it either way.
    template <class T> Ref<T> add(const Ref<T>& plugin) {
        if (!plugin) return plugin;
        for (const Ref<VzBasic>& listed : list)
            if (listed && typeid(*listed) == typeid(*plugin)) return plugin;
        list.push_back(plugin);
        return plugin;
    }

    void update(double elapsed);
    void draw();
};

} // namespace vudizi::system::frontEnds
