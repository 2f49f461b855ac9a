/*
 * Declares the selection tool and the state that carries one rectangle from press to release. The
 * start and end points are the raw input, and the area is derived from them.
 */
#pragma once

#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/system/debug/interaction/tools/Tool.h"

#include <vector>

namespace vudizi::system::debug::interaction::tools {

// Selects by a click or by dragging a rectangle; Control toggles items in and out.
class Pointer : public Tool {
public:
    Pointer() = default;
    ~Pointer() override = default;

    Tool* init(Interaction* brain) override;
    void update() override;
    void draw() override;

    void calculateSelectionArea();
    void startSelection();
    void cancelSelection();
    // Passing false ends the rectangle without searching the state. Either way nothing happens
    // unless a rectangle is under way.
    void stopSelection(bool findItems = true);
    void handleItemAddition(const std::vector<Ref<VzObject>>& items);
    void updateConsoleSelection() {}

    [[nodiscard]] bool get_selectionHappening() const { return _selectionHappening; }
    [[nodiscard]] bool get_selectionCancelled() const { return _selectionCancelled; }
    [[nodiscard]] const math::VzRect& get_selectionArea() const { return *_selectionArea; }
    [[nodiscard]] const std::vector<Ref<VzObject>>& get_itemsInSelectionArea() const {
        return _itemsInSelectionArea;
    }

private:
    Ref<math::VzPoint> _selectionStartPoint = make<math::VzPoint>(0, 0);
    Ref<math::VzPoint> _selectionEndPoint = make<math::VzPoint>(0, 0);
    bool _selectionHappening = false;
    // Stays set after a cancel until the next rectangle starts, so the release that follows can
    // tell it from an empty click.
    bool _selectionCancelled = false;
    Ref<math::VzRect> _selectionArea = make<math::VzRect>(0, 0, 0, 0);
    // Filled when a rectangle ends and kept until the next one starts.
    std::vector<Ref<VzObject>> _itemsInSelectionArea;
};

} // namespace vudizi::system::debug::interaction::tools
