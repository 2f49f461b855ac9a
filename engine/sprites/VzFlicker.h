#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzPool.h"
#include "kit/Ref.h"

#include <functional>
#include <unordered_map>

namespace vudizi {
class VzObject;
namespace util {
class VzTimer;
}
} // namespace vudizi

namespace vudizi::effects {

// Makes an object blink by toggling its visibility at an interval, then leaves it visible or
// hidden as asked. At most one flicker runs per object; effects are pooled.
class VzFlicker : public RefCounted, public util::IVzDestroyable {
public:
    using Callback = std::function<void(VzFlicker&)>;

    static Ref<VzFlicker> flicker(const Ref<VzObject>& object, double duration = 1, double interval = 0.04,
                                  bool endVisibility = true, bool forceRestart = true,
                                  Callback completionCallback = nullptr, Callback progressCallback = nullptr);
    [[nodiscard]] static bool isFlickering(const VzObject* object);
    static void stopFlickering(const VzObject* object);

    [[nodiscard]] static util::VzPool<VzFlicker>& get_pool();

    Ref<VzObject> object;
    bool endVisibility = false;
    Ref<util::VzTimer> timer;
    Callback completionCallback;
    Callback progressCallback;
    double duration = 0;
    double interval = 0;

    void start(const Ref<VzObject>& object, double duration, double interval, bool endVisibility,
               Callback completionCallback, Callback progressCallback);
    void stop();
    // Unbinds the object and returns the effect to the pool. (Named apart from the reference
    // count's release, which it would hide.)
    void releaseToPool();
    void flickerProgress(util::VzTimer& timer);
    void destroy() override;

private:
    static std::unordered_map<const VzObject*, Ref<VzFlicker>>& boundObjects();
    // A state switch drops every timer, so the flickers they drove end with them.
    static void releaseAll();
    static void listenForStateSwitch();
};

} // namespace vudizi::effects
