/*
 * Declares the owner of the touch objects, which keeps them in a list, a pool of inactive ones and
 * a map keyed by integer. All three are optionals, so absent is a different state from empty and
 * has to be tested before access. Losing focus leads straight to reset, while gaining it changes
 * nothing.
 */
#pragma once

#include "engine/input/IVzInputManager.h"
#include "engine/input/VzTouch.h"

#include "platform/display/Event.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vudizi::input {

// One touch object per finger on the screen; finished ones are pooled for reuse.
class VzTouchManager : public IVzInputManager {
public:
    static int32_t maxTouchPoints;

    // Null after destroy.
    std::optional<std::vector<Ref<VzTouch>>> list;
    std::optional<std::vector<Ref<VzTouch>>> _inactiveTouches;
    // An unordered_map holds one value per key, so two touches cannot be stored under the same ID
    // at once.
    std::optional<std::unordered_map<int32_t, Ref<VzTouch>>> _touchesCache;

    void construct();

    // The returned Ref shares ownership, so the object outlives its removal from the list.
    [[nodiscard]] Ref<VzTouch> getByID(int32_t touchPointID) const;
    [[nodiscard]] Ref<VzTouch> getFirst() const;
    std::vector<Ref<VzTouch>>& justStarted(std::vector<Ref<VzTouch>>& touchArray) const;
    [[nodiscard]] std::vector<Ref<VzTouch>> justStarted() const;
    std::vector<Ref<VzTouch>>& justReleased(std::vector<Ref<VzTouch>>& touchArray) const;
    [[nodiscard]] std::vector<Ref<VzTouch>> justReleased() const;

    void handleTouchBegin(platform::Event& event);
    void handleTouchEnd(platform::Event& event);
    void handleTouchMove(platform::Event& event);
    Ref<VzTouch> add(const Ref<VzTouch>& touch);
    Ref<VzTouch> recycle(int32_t x, int32_t y, int32_t pointID);

    void update() override;
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    void destroy() override;

private:
    std::vector<Ref<VzTouch>>& collect(std::vector<Ref<VzTouch>>& out, VzInputState state) const;
};

} // namespace vudizi::input
