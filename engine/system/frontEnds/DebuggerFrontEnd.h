#pragma once

#include "engine/core/VzSignal.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"
#include "platform/display/BitmapData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vudizi::system::frontEnds {

// The debugger's flags. precision is the number of decimals of the debug text form. The
// layout and tool operations have no overlay to act on and are accepted as they are.
class DebuggerFrontEnd : public RefCounted {
public:
    DebuggerFrontEnd() = default;
    void construct();

    int32_t precision = 3;
    std::vector<int32_t> toggleKeys;
    // Write through set_drawDebug / set_visible.
    bool drawDebug = false;
    Ref<util::VzSignal0> drawDebugChanged;
    Ref<util::VzSignal0> visibilityChanged;
    bool visible = false;

    void setLayout(int32_t /*layout*/) {}
    void resetLayout() {}
    void addButton(int32_t /*alignment*/, const Ref<platform::BitmapData>& /*icon*/ = nullptr,
                   std::function<void()> /*upHandler*/ = nullptr, bool /*toggleMode*/ = false,
                   bool /*updateLayout*/ = false) {}
    void track(const Dynamic& /*object*/, const std::string& /*windowTitle*/ = {}) {}
    void addTrackerProfile(const Dynamic& /*profile*/) {}
    void removeButton(const Dynamic& /*button*/, bool /*updateLayout*/ = true) {}

    bool set_drawDebug(bool value);
    bool set_visible(bool value);
};

} // namespace vudizi::system::frontEnds
