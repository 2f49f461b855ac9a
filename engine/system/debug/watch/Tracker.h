#pragma once

#include "engine/system/debug/watch/Watch.h"
#include "kit/ClassInfo.h"

namespace vudizi::system::debug::watch {

// The watch window of one object: a watch window with nothing of its own.
class Tracker : public Watch {
    VZ_CLASS_INFO()
public:
    Tracker() = default;
    ~Tracker() override = default;
    using Watch::construct;
};

} // namespace vudizi::system::debug::watch
