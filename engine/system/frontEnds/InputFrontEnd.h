#pragma once

#include "engine/core/Ref.h"
#include "engine/input/IVzInputManager.h"

#include <typeinfo>
#include <vector>

namespace vudizi::system::frontEnds {

// The input managers in the order they were added; the frame loop updates them once per step.
class InputFrontEnd : public RefCounted {
public:
    struct Entry {
        Ref<RefCounted> object;
        input::IVzInputManager* manager;
    };

    std::vector<Entry> list;
    bool resetOnStateSwitch = true;

    // Adds the manager unless one of the same class is listed; returns it either way.
    template <class T> Ref<T> add(const Ref<T>& manager) {
        if (!manager) return manager;
        for (const Entry& e : list)
            if (typeid(*e.object) == typeid(*manager)) return manager;
        list.push_back({Ref<RefCounted>(manager), manager.get()});
        return manager;
    }

    // Puts the new manager in the old one's place; null when the old one is not listed.
    template <class T> Ref<T> replace(const Ref<T>& oldManager, const Ref<T>& newManager) {
        for (Entry& e : list) {
            if (e.object.get() != oldManager.get()) continue;
            e = {Ref<RefCounted>(newManager), newManager.get()};
            return newManager;
        }
        return nullptr;
    }

    void reset() { each(&input::IVzInputManager::reset); }
    void update() { each(&input::IVzInputManager::update); }
    void onFocus() { each(&input::IVzInputManager::onFocus); }
    void onFocusLost() { each(&input::IVzInputManager::onFocusLost); }
    void onStateSwitch() {
        if (resetOnStateSwitch) reset();
    }
    void destroy() { each(&input::IVzInputManager::destroy); }

private:
    void each(void (input::IVzInputManager::*operation)()) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Entry entry = list[i];
            if (entry.manager) (entry.manager->*operation)();
        }
    }
};

} // namespace vudizi::system::frontEnds
