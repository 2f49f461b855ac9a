#pragma once

#include "engine/core/VzBasic.h"
#include "kit/Ref.h"

#include <string>
#include <vector>

namespace vudizi::system::frontEnds {

// The plug-ins that live outside any state: updated before it and drawn under it. It starts
// with the timer manager, then the tween manager, so that timers run before tweens.
class PluginFrontEnd : public RefCounted {
public:
    PluginFrontEnd() = default;
    void construct();

    std::vector<Ref<VzBasic>> list;

    // Adds the plug-in unless one of the same short class name is listed; returns it either way.
    template <class T> Ref<T> add(const Ref<T>& plugin) {
        addPlugin(plugin);
        return plugin;
    }
    // The first listed plug-in of class T (or derived from it), else null.
    template <class T> [[nodiscard]] Ref<T> get() const {
        for (const Ref<VzBasic>& listed : list)
            if (T* typed = dynamic_cast<T*>(listed.get())) return Ref<T>(typed);
        return nullptr;
    }
    // Takes out the last entry identical to the plug-in; returns it.
    template <class T> Ref<T> remove(const Ref<T>& plugin) {
        removePlugin(plugin.get());
        return plugin;
    }
    // Takes out every plug-in of class T; returns whether any was.
    template <class T> bool removeType() {
        bool removed = false;
        for (std::size_t i = list.size(); i-- > 0;)
            if (dynamic_cast<T*>(list[i].get())) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
        return removed;
    }

    void update(double elapsed);
    void draw();

    [[nodiscard]] static std::string shortClassName(const VzBasic& plugin);

private:
    void addPlugin(const Ref<VzBasic>& plugin);
    void removePlugin(const VzBasic* plugin);
};

} // namespace vudizi::system::frontEnds
