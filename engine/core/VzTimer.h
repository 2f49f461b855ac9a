#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/Ref.h"

#include <cstdint>
#include <functional>

namespace vudizi::util {

class VzTimerManager;

// A timed callback with loops, counted in game time by its manager.
class VzTimer : public RefCounted, public IVzDestroyable {
public:
    using Callback = std::function<void(VzTimer&)>;

    // Created and registered by the plug-in front end.
    static Ref<VzTimerManager> globalManager;

    VzTimer();
    ~VzTimer() override;
    // Without a manager the timer runs in the global one.
    void construct();
    void construct(const Ref<VzTimerManager>& manager);

    Ref<VzTimerManager> manager;
    double time = 0;
    int32_t loops = 0;
    bool active = false;
    bool finished = false;
    Callback onComplete;

    VzTimer* start(double time = 1.0, Callback onComplete = nullptr, int32_t loops = 1);
    VzTimer* reset(double newTime = -1);
    void cancel();
    void update(double elapsed);
    void onLoopFinished();
    void destroy() override;

    [[nodiscard]] double get_timeLeft() const { return time - _timeCounter; }
    [[nodiscard]] double get_elapsedTime() const { return _timeCounter; }
    [[nodiscard]] int32_t get_loopsLeft() const { return loops - _loopsCounter; }
    [[nodiscard]] int32_t get_elapsedLoops() const { return _loopsCounter; }
    [[nodiscard]] double get_progress() const { return time > 0 ? _timeCounter / time : 0; }

private:
    friend class VzTimerManager;

    double _timeCounter = 0;
    int32_t _loopsCounter = 0;
    bool _inManager = false;
};

} // namespace vudizi::util
