/*
 * Declares the rotate and scale tool with its marker layout, the target it works on and the
 * snapshot taken when an action starts. Positions kept for markers, target area and pointer are in
 * screen coordinates, with the camera scroll already taken off.
 */
#pragma once

#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/sprites/VzSprite.h"
#include "engine/system/debug/TooltipOverlay.h"
#include "engine/system/debug/interaction/tools/Tool.h"

#include <array>
#include <string>

namespace platform {
class Graphics;
}

namespace vudizi::system::debug::interaction::tools {

// Rotates the selected sprite by its top-left marker and scales it by the other three.
class Transform : public Tool {
public:
    // Gap between the target's bounds and the outline, on each side.
    static constexpr double OUTLINE_PADDING = 5.0;
    static constexpr double MARKER_SIZE = 3.0;
    // Largest distance from a marker's centre at which the pointer still takes hold of it.
    static constexpr double MARKER_INTERACTION_DISTANCE = 5.0;
    // Pointer travel that changes the scale by 1.
    static constexpr double RESIZE_STEP = 10.0;
    static constexpr const char* CURSOR_ROTATE = "transformRotate";
    static constexpr const char* CURSOR_SCALE_X = "transformScaleX";
    static constexpr const char* CURSOR_SCALE_Y = "transformScaleY";
    static constexpr const char* CURSOR_SCALE_XY = "transformScaleXY";
    // These index _markers and run clockwise from the top left; the outline and the marker drawing
    // depend on that order.
    static constexpr int32_t MARKER_ROTATE = 0;
    static constexpr int32_t MARKER_SCALE_X = 1;
    static constexpr int32_t MARKER_SCALE_XY = 2;
    static constexpr int32_t MARKER_SCALE_Y = 3;

    Transform();
    ~Transform() override;

    Tool* init(Interaction* brain) override;
    void update() override;
    void draw() override;
    void activate() override;
    void deactivate() override;
    void destroy() override;

    void startAction(int32_t marker);
    void stopAction();
    void updateAction();
    void updateRotateAction();
    void updateScaleAction();
    void updateScaleActionDirection();
    void updateTargetArea();
    void updateMarkersPosition();
    void updateMarkersRotation(double width, double height);
    void handleInteractionsWithMarkersUI();
    [[nodiscard]] static std::string getCursorNameByMarker(int32_t marker);
    [[nodiscard]] static std::string formatFloat(double value);
    void showTooltip(const std::string& text);
    void drawTargetAreaOutline(platform::Graphics& gfx);
    void drawMarkers(platform::Graphics& gfx);

    [[nodiscard]] VzSprite* get_target() const { return _target.get(); }
    [[nodiscard]] const Ref<TooltipOverlay>& get_tooltip() const { return _tooltip; }
    // The index must be from 0 to 3 and init must have run, as neither is checked.
    [[nodiscard]] const math::VzPoint& marker(int32_t index) const {
        return *_markers[static_cast<std::size_t>(index)];
    }
    [[nodiscard]] bool get_actionHappening() const { return _actionHappening; }
    [[nodiscard]] int32_t get_actionMarker() const { return _actionMarker; }

private:
    void onPreStateSwitch() { _target = nullptr; }
    [[nodiscard]] double cameraPointerX() const;
    [[nodiscard]] double cameraPointerY() const;

    // The scale at the start of the action, to which the pointer's travel is added.
    Ref<math::VzPoint> _actionTargetStartScale = make<math::VzPoint>(0, 0);
    double _actionTargetStartAngle = 0;
    Ref<math::VzPoint> _actionStartPoint = make<math::VzPoint>(0, 0);
    bool _actionHappening = false;
    // The marker being dragged, or -1 when no action is under way.
    int32_t _actionMarker = -1;
    // Holds 1 or -1 per axis once a scale action has been updated.
    Ref<math::VzPoint> _actionScaleDirection = make<math::VzPoint>(0, 0);
    Ref<TooltipOverlay> _tooltip;
    // Null until init fills them.
    std::array<Ref<math::VzPoint>, 4> _markers;
    // Null when nothing suitable was selected, after a state switch, or once the sprite was found
    // destroyed.
    Ref<VzSprite> _target;
    Ref<math::VzRect> _targetArea = make<math::VzRect>(0, 0, 0, 0);
    Ref<math::VzPoint> _mouseCursor = make<math::VzPoint>(0, 0);
};

} // namespace vudizi::system::debug::interaction::tools
