#pragma once

#include "engine/system/debug/interaction/tools/Tool.h"

namespace vudizi {
class VzBasic;
}

namespace vudizi::group {
class VzBaseGroup;
}

namespace vudizi::system::debug::interaction::tools {

// Delete kills the selected objects; with Shift held it also takes them out of the state and
// of every group nested in it.
class Eraser : public Tool {
public:
    Eraser() = default;
    ~Eraser() override = default;

    Tool* init(Interaction* brain) override;
    void update() override;
    void activate() override;

    void doDeletion(bool remove);
    void findAndDelete(const group::VzBaseGroup& group, bool remove = false);
    void removeFromMemory(const VzBasic* item, group::VzBaseGroup& group);
};

} // namespace vudizi::system::debug::interaction::tools
