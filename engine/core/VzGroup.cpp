#include "engine/core/VzTypedGroup.h"

namespace vudizi::group {

// One record for every member type: the members differ, the class is the same.
const ClassInfo& typedGroupClassInfo() {
    static const ClassInfo& info =
        ClassInfo::define<VzBaseGroup>("vudizi.group.VzTypedGroup", &VzBasic::staticClass())
            .factory([] { return Ref<RefCounted>(make<VzGroup>()); })
            .prop(
                "length", [](const VzBaseGroup& g) { return g.length; }, nullptr)
            .done();
    return info;
}

} // namespace vudizi::group
