/*
 * Defines the overlay container's class record on the first call and returns that record
 * afterwards.
 */
#include "engine/system/debug/VzDebugger.h"

namespace vudizi::system::debug {

const ClassInfo& VzDebugger::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzDebugger>("vudizi.system.debug.VzDebugger", nullptr).done();
    return info;
}

} // namespace vudizi::system::debug
