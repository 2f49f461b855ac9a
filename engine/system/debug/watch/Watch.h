#pragma once

#include "engine/system/debug/Window.h"
#include "kit/ClassInfo.h"

namespace vudizi::system::debug::watch {

// The watch window: a debugger window with nothing of its own.
class Watch : public Window {
    VZ_CLASS_INFO()
public:
    Watch() = default;
    ~Watch() override = default;
    using Window::construct;
};

} // namespace vudizi::system::debug::watch
