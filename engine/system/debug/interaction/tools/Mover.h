#pragma once

#include "engine/core/VzPoint.h"
#include "engine/system/debug/interaction/tools/Tool.h"

namespace vudizi::system::debug::interaction::tools {

// Moves the selection with the pointer; with Shift held it works under any tool.
class Mover : public Tool {
public:
    Mover() = default;
    ~Mover() override = default;

    Tool* init(Interaction* brain) override;
    void update() override;

    void startDragging();
    void stopDragging() { _dragging = false; }
    void doDragging();

    [[nodiscard]] bool get_dragging() const { return _dragging; }

private:
    bool _dragging = false;
    Ref<math::VzPoint> _lastCursorPosition = make<math::VzPoint>(0, 0);
};

} // namespace vudizi::system::debug::interaction::tools
