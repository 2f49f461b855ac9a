/*
 * Registers Watch's runtime class information, with Window as its parent, on the first staticClass
 * call.
 */
#include "engine/system/debug/watch/Watch.h"

namespace vudizi::system::debug::watch {

const ClassInfo& Watch::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<Watch>("vudizi.system.debug.watch.Watch", &Window::staticClass()).done();
    return info;
}

} // namespace vudizi::system::debug::watch
