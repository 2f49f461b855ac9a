/*
 * Registers Tracker's runtime class information, with Watch as its parent, on the first
 * staticClass call.
 */
#include "engine/system/debug/watch/Tracker.h"

namespace vudizi::system::debug::watch {

const ClassInfo& Tracker::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<Tracker>("vudizi.system.debug.watch.Tracker", &Watch::staticClass()).done();
    return info;
}

} // namespace vudizi::system::debug::watch
