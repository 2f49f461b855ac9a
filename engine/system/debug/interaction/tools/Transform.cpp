/*
 * Rotates and scales one selected sprite through four markers drawn around it. Activation picks
 * the target; each update then places the outline and markers in screen coordinates, tests the
 * pointer against them and carries on any action under way. An action starts on a press near a
 * marker, works from values saved at that moment and ends on release. Drawing reuses the markers
 * the last update placed. The target is let go when the state switches or the sprite is destroyed.
 */
#include "engine/system/debug/interaction/tools/Transform.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzAngle.h"
#include "engine/core/VzG.h"
#include "engine/core/VzMath.h"
#include "engine/graphics/VzCamera.h"
#include "engine/sprites/VzSprite.h"
#include "engine/system/debug/Tooltip.h"
#include "engine/system/debug/TooltipOverlay.h"
#include "engine/system/debug/interaction/Interaction.h"
#include "engine/system/debug/interaction/tools/GraphicTransformCursorDefault.h"
#include "engine/system/debug/interaction/tools/GraphicTransformCursorRotate.h"
#include "engine/system/debug/interaction/tools/GraphicTransformCursorScaleX.h"
#include "engine/system/debug/interaction/tools/GraphicTransformCursorScaleXY.h"
#include "engine/system/debug/interaction/tools/GraphicTransformCursorScaleY.h"
#include "engine/system/debug/interaction/tools/GraphicTransformTool.h"
#include "engine/system/frontEnds/DebuggerFrontEnd.h"
#include "kit/Dynamic.h"
#include "platform/display/Graphics.h"

#include <cmath>
#include <numbers>

namespace vudizi::system::debug::interaction::tools {

Transform::Transform() = default;
Transform::~Transform() = default;

Tool* Transform::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Transform";
    setButton(GraphicTransformTool::bitmapClass());
    setCursor(make<GraphicTransformCursorDefault>(0, 0));
    // These names must match what getCursorNameByMarker returns, since that is how a marker asks
    // for its cursor.
    brain->registerCustomCursor(CURSOR_ROTATE, make<GraphicTransformCursorRotate>(0, 0));
    brain->registerCustomCursor(CURSOR_SCALE_X, make<GraphicTransformCursorScaleX>(0, 0));
    brain->registerCustomCursor(CURSOR_SCALE_Y, make<GraphicTransformCursorScaleY>(0, 0));
    brain->registerCustomCursor(CURSOR_SCALE_XY, make<GraphicTransformCursorScaleXY>(0, 0));
    _tooltip = Tooltip::add(nullptr, "");
    _tooltip->textField->set_wordWrap(false);
    // The array starts with null references, and the marker code reads them without a check.
    for (auto& m : _markers) m = make<math::VzPoint>(0, 0);
    // Also hides the tooltip just created.
    stopAction();
    // The target belongs to the state being left, so it is released before the switch.
    if (VzG::signals) VzG::signals->preStateSwitch->add(Delegate<void()>(this, &Transform::onPreStateSwitch));
    return this;
}

void Transform::destroy() {
    if (VzG::signals)
        VzG::signals->preStateSwitch->remove(Delegate<void()>(this, &Transform::onPreStateSwitch));
    _target = nullptr;
    Tool::destroy();
}

double Transform::cameraPointerX() const {
    // Turns the pointer's world position into a screen position: 300 with a scroll of 100 gives
    // 200. Without a camera the scroll counts as zero.
    return _brain->vudiziPointer->x - (VzG::camera ? VzG::camera->scroll->x : 0.0);
}

double Transform::cameraPointerY() const {
    return _brain->vudiziPointer->y - (VzG::camera ? VzG::camera->scroll->y : 0.0);
}

void Transform::activate() {
    _target = nullptr;
    if (!_brain || !_brain->selectedItems || _brain->selectedItems->length == 0) return;
    for (const Ref<VzObject>& member : _brain->selectedItems->members) {
        // Destroyed and off-screen members are skipped.
        if (!member || !member->scrollFactor || !member->isOnScreen()) continue;
        _target = Ref<VzSprite>(dynamic_cast<VzSprite*>(member.get()));
        // The search ends at the first member that passes, even if it is not a sprite; the cast
        // then leaves the target null.
        break;
    }
    // The tool draws its own outline, so the window's selection drawing is off until deactivate.
    _brain->shouldDrawItemsSelection = false;
}

void Transform::deactivate() {
    if (_brain) _brain->shouldDrawItemsSelection = true;
}

void Transform::update() {
    // A target the game destroyed meanwhile is let go before anything reads it.
    if (_target && !_target->scrollFactor) _target = nullptr;
    if (!isActive() || !_target) return;
    _mouseCursor->set(cameraPointerX(), cameraPointerY());
    // The order matters: markers are derived from the area, and the hit test needs both the
    // markers and the pointer position of this update.
    updateTargetArea();
    updateMarkersPosition();
    handleInteractionsWithMarkersUI();
    if (_actionHappening) {
        updateAction();
        // Checked after updateAction, so the pointer position at release still counts.
        if (_brain->pointerJustReleased) stopAction();
    }
}

void Transform::updateTargetArea() {
    if (!_target) {
        _targetArea->set(0, 0, 0, 0);
        return;
    }
    const double scrollX = VzG::camera ? VzG::camera->scroll->x : 0.0;
    const double scrollY = VzG::camera ? VzG::camera->scroll->y : 0.0;
    _targetArea->set(_target->x - scrollX, _target->y - scrollY, _target->get_width(), _target->get_height());
}

// Sets the corners of the padded box clockwise from the top left. A target at (100, 50) sized 20
// by 10 gives x0 95, y0 45, w 30 and h 20, so the markers are (95, 45), (125, 45), (125, 65) and
// (95, 65).
void Transform::updateMarkersPosition() {
    const double x0 = _targetArea->x - OUTLINE_PADDING;
    const double y0 = _targetArea->y - OUTLINE_PADDING;
    const double w = _targetArea->width + OUTLINE_PADDING * 2;
    const double h = _targetArea->height + OUTLINE_PADDING * 2;
    _markers[MARKER_ROTATE]->set(x0, y0);
    _markers[MARKER_SCALE_X]->set(x0 + w, y0);
    _markers[MARKER_SCALE_XY]->set(x0 + w, y0 + h);
    _markers[MARKER_SCALE_Y]->set(x0, y0 + h);
    if (_target && _target->angle != 0) updateMarkersRotation(w, h);
}

void Transform::updateMarkersRotation(double width, double height) {
    const double a = _target->angle * std::numbers::pi / 180;
    const double cosA = math::VzMath::fastCos(a);
    const double sinA = math::VzMath::fastSin(a);
    // The centre is taken before the loop, because the loop moves the marker it is computed from.
    // With centre (110, 55) and 90 degrees, the corner (95, 45) has the offset (-15, -10) and
    // lands at about (120, 40).
    const double cx = _markers[MARKER_ROTATE]->x + width / 2;
    const double cy = _markers[MARKER_ROTATE]->y + height / 2;
    for (auto& m : _markers) {
        const double dx = m->x - cx;
        const double dy = m->y - cy;
        m->set(cx + dx * cosA - dy * sinA, cy + dx * sinA + dy * cosA);
    }
}

void Transform::handleInteractionsWithMarkersUI() {
    // During an action the cursor stays as it was, even when the pointer leaves the marker.
    if (_actionHappening) return;
    std::string name;
    for (int32_t i = 0; i < static_cast<int32_t>(_markers.size()); ++i) {
        const math::VzPoint& m = *_markers[static_cast<std::size_t>(i)];
        if (std::hypot(m.x - _mouseCursor->x, m.y - _mouseCursor->y) > MARKER_INTERACTION_DISTANCE) continue;
        name = getCursorNameByMarker(i);
        // On a press the first marker in reach wins. While merely hovering the loop goes on, so
        // the last one in reach names the cursor.
        if (_brain->pointerJustPressed) {
            startAction(i);
            break;
        }
    }
    if (name.empty())
        useDefaultCursor();
    else
        setCursorInUse(name);
}

std::string Transform::getCursorNameByMarker(int32_t marker) {
    switch (marker) {
    case MARKER_ROTATE: return CURSOR_ROTATE;
    case MARKER_SCALE_X: return CURSOR_SCALE_X;
    case MARKER_SCALE_XY: return CURSOR_SCALE_XY;
    case MARKER_SCALE_Y: return CURSOR_SCALE_Y;
    default: return {};
    }
}

// Saves the pointer, angle and scale at the press, so that later updates compute from fixed values
// instead of adding up small steps.
void Transform::startAction(int32_t marker) {
    if (_actionHappening || !_target) return;
    _actionMarker = marker;
    _actionHappening = true;
    _actionStartPoint->set(cameraPointerX(), cameraPointerY());
    _actionTargetStartAngle = math::VzAngle::angleBetweenPoint(
        _target, math::VzPoint::get(_markers[MARKER_ROTATE]->x, _markers[MARKER_ROTATE]->y), true);
    _actionTargetStartScale->set(_target->scale->x, _target->scale->y);
}

void Transform::stopAction() {
    _actionHappening = false;
    // No marker has the index -1, so updateAction does nothing until the next start.
    _actionMarker = -1;
    if (_tooltip) _tooltip->setVisible(false);
}

void Transform::updateAction() {
    switch (_actionMarker) {
    case MARKER_ROTATE: updateRotateAction(); break;
    case MARKER_SCALE_X:
    case MARKER_SCALE_XY:
    case MARKER_SCALE_Y: updateScaleAction(); break;
    default: break;
    }
}

void Transform::updateRotateAction() {
    const double angle =
        math::VzAngle::angleBetweenPoint(
            _target, math::VzPoint::get(_brain->vudiziPointer->x, _brain->vudiziPointer->y), true) -
        _actionTargetStartAngle;
    _target->set_angle(angle);
    // The angle is in degrees: 90 is shown as 1.571 rad at three decimals.
    showTooltip("deg: " + formatFloat(angle) + "\nrad: " + formatFloat(angle * std::numbers::pi / 180));
}

void Transform::updateScaleActionDirection() {
    // Only the sign of the movement is kept here; no movement counts as positive.
    _actionScaleDirection->set(_mouseCursor->x - _actionStartPoint->x >= 0 ? 1 : -1,
                               _mouseCursor->y - _actionStartPoint->y >= 0 ? 1 : -1);
}

void Transform::updateScaleAction() {
    updateScaleActionDirection();
    if (_actionMarker == MARKER_SCALE_X || _actionMarker == MARKER_SCALE_XY)
        _target->scale->x = _actionTargetStartScale->x + std::abs(_mouseCursor->x - _actionStartPoint->x) *
                                                             _actionScaleDirection->x / RESIZE_STEP;
    if (_actionMarker == MARKER_SCALE_XY || _actionMarker == MARKER_SCALE_Y)
        _target->scale->y = _actionTargetStartScale->y + std::abs(_mouseCursor->y - _actionStartPoint->y) *
                                                             _actionScaleDirection->y / RESIZE_STEP;
    _target->updateHitbox();
    // Set after the hitbox update so that the origin ends at the middle of the unscaled frame,
    // whatever that call did to it.
    _target->origin->set(_target->frameWidth * 0.5, _target->frameHeight * 0.5);
    showTooltip("w: " + formatFloat(_target->get_width()) + "\nh: " + formatFloat(_target->get_height()));
}

std::string Transform::formatFloat(double value) {
    // Three decimals are used when there is no debugger to ask.
    const int32_t precision = VzG::debugger ? VzG::debugger->precision : 3;
    return Dynamic(math::VzMath::roundDecimal(value, precision)).toString();
}

void Transform::showTooltip(const std::string& text) {
    if (!_tooltip || !_target) return;
    if (!_tooltip->get_visible()) _tooltip->setVisible(true);
    const double scrollX = VzG::camera ? VzG::camera->scroll->x : 0.0;
    const double scrollY = VzG::camera ? VzG::camera->scroll->y : 0.0;
    // The tooltip sits at the target's screen position, so the scroll is taken off.
    _tooltip->set_x(_target->x - scrollX);
    _tooltip->set_y(_target->y - scrollY);
    _tooltip->setText(text);
}

void Transform::draw() {
    // The scrollFactor is tested again because the target may have been destroyed since the last
    // update.
    if (!_brain || !_target || !isActive() || !_target->scrollFactor) return;
    platform::Graphics* gfx = _brain->getDebugGraphics();
    if (!gfx) return;
    drawTargetAreaOutline(*gfx);
    drawMarkers(*gfx);
    Interaction::drawDebugGraphicsToCamera();
}

void Transform::drawTargetAreaOutline(platform::Graphics& gfx) {
    gfx.lineStyle(0.9, 0xFF00FF, 1.0, false, platform::LineScaleMode::NORMAL, platform::CapsStyle::SQUARE);
    gfx.moveTo(_markers[0]->x, _markers[0]->y);
    // Follows the index order around the box, and the line after it closes the outline.
    for (const auto& m : _markers) gfx.lineTo(m->x, m->y);
    gfx.lineTo(_markers[0]->x, _markers[0]->y);
}

void Transform::drawMarkers(platform::Graphics& gfx) {
    gfx.lineStyle(0.9, 0xFF00FF, 1.0, false, platform::LineScaleMode::NORMAL, platform::CapsStyle::SQUARE);
    gfx.beginFill(0xFF00FF);
    gfx.drawCircle(_markers[MARKER_ROTATE]->x, _markers[MARKER_ROTATE]->y, MARKER_SIZE * 0.9);
    // Relies on the three scale markers having consecutive indices.
    for (int32_t i = MARKER_SCALE_X; i <= MARKER_SCALE_Y; ++i) {
        const math::VzPoint& m = *_markers[static_cast<std::size_t>(i)];
        // Half the size is taken off to centre the square: a marker at (125, 45) starts at (123.5,
        // 43.5).
        gfx.drawRect(m.x - MARKER_SIZE / 2, m.y - MARKER_SIZE / 2, MARKER_SIZE, MARKER_SIZE);
    }
    gfx.endFill();
}

} // namespace vudizi::system::debug::interaction::tools
