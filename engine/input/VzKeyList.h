/*
 * Stamps out one getter per entry of VZ_KEY_LIST, each passing its code to the inherited check;
 * ANY is not in that list and gets none here.
 */
#pragma once

#include "engine/input/VzBaseKeyList.h"
#include "engine/input/VzKey.h"

namespace vudizi::input {

// One getter per key name: keys->justPressed->get_ENTER().
class VzKeyList : public VzBaseKeyList {
public:
    using VzBaseKeyList::VzBaseKeyList;

#define VZ_KEY_GETTER(name, code)                                                                            \
    [[nodiscard]] bool get_##name() const { return check(VzKey::name); }
    VZ_KEY_LIST(VZ_KEY_GETTER)
#undef VZ_KEY_GETTER
};

} // namespace vudizi::input
