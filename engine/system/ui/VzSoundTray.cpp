#include "engine/system/ui/VzSoundTray.h"

namespace vudizi::system::ui {

const ClassInfo& VzSoundTray::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzSoundTray>("vudizi.system.ui.VzSoundTray", nullptr).done();
    return info;
}

} // namespace vudizi::system::ui
