#pragma once

#include "engine/core/VzBasic.h"
#include "engine/core/VzTimer.h"

#include <functional>
#include <vector>

namespace vudizi::util {

// The plug-in that runs timers once per step. Its list is emptied at every state switch, so
// timers never outlive the screen that started them.
class VzTimerManager : public VzBasic {
public:
    VzTimerManager() = default;
    void construct();

    void add(const Ref<VzTimer>& timer);
    void remove(const Ref<VzTimer>& timer);
    void clear();
    void completeAll();
    void forEach(const std::function<void(VzTimer&)>& function);

    void update(double elapsed) override;
    void destroy() override;

    [[nodiscard]] const std::vector<Ref<VzTimer>>& timers() const noexcept { return _timers; }

private:
    std::vector<Ref<VzTimer>> _timers;
    // Kept between steps so that a steady step allocates nothing.
    std::vector<Ref<VzTimer>> _loopedTimers;
    std::vector<Ref<VzTimer>> _completing;
};

} // namespace vudizi::util
