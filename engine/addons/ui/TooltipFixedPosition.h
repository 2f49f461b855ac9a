#pragma once

#include "engine/addons/ui/Anchor.h"
#include "kit/Ref.h"

namespace vudizi {
class VzObject;
}

namespace vudizi::addons::ui {

// Where every tooltip of a manager goes while it is set: against this object, placed by this
// anchor, whatever the hovered thing.
class TooltipFixedPosition : public RefCounted {
public:
    Ref<VzObject> object;
    Ref<Anchor> anchor;
};

} // namespace vudizi::addons::ui
