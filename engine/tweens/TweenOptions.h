#pragma once

#include "kit/Delegate.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vudizi::tweens {

class VzTween;

using TweenCallback = Delegate<void(VzTween&)>;
using EaseFunction = Delegate<double(double)>;

// The options a tween reads once, when it is constructed; every member may be absent.
struct TweenOptions {
    std::optional<int32_t> type;
    EaseFunction ease;
    TweenCallback onStart;
    TweenCallback onUpdate;
    TweenCallback onComplete;
    std::optional<double> startDelay;
    std::optional<double> loopDelay;
};

// How an options record reaches a tween: the caller's own record (which receives the default
// type when it has none, so a record reused for several tweens sees that write), a temporary
// for the length of the call, or none.
class TweenOptionsArg {
public:
    TweenOptionsArg() noexcept = default;
    TweenOptionsArg(std::nullptr_t) noexcept {}
    TweenOptionsArg(TweenOptions* options) noexcept : _options(options) {}
    TweenOptionsArg(TweenOptions& options) noexcept : _options(&options) {}
    TweenOptionsArg(TweenOptions&& options) noexcept : _options(&options) {}

    [[nodiscard]] TweenOptions* get() const noexcept { return _options; }

private:
    TweenOptions* _options = nullptr;
};

} // namespace vudizi::tweens
