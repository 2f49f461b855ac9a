/*
 * Turns the control values of one device into button states, axis readings and digital stick
 * directions. The update step compares each control with the dead zone, sends press or release to
 * the button with the same raw id, then lets the buttons advance. Queries read those buttons by
 * raw id, or by input id once the mapping has translated it, while axis readings go straight to
 * the device. construct has to come first; after destroy no button is found any more.
 */
#include "engine/input/VzGamepad.h"

#include "engine/core/LabelValuePair.h"
#include "engine/core/VzStringUtil.h"
#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/mappings/LogitechMapping.h"
#include "engine/input/mappings/MFiMapping.h"
#include "engine/input/mappings/MayflashWiiRemoteMapping.h"
#include "engine/input/mappings/OUYAMapping.h"
#include "engine/input/mappings/PS4Mapping.h"
#include "engine/input/mappings/PSVitaMapping.h"
#include "engine/input/mappings/SwitchJoyconLeftMapping.h"
#include "engine/input/mappings/SwitchJoyconRightMapping.h"
#include "engine/input/mappings/SwitchProMapping.h"
#include "engine/input/mappings/WiiRemoteMapping.h"
#include "engine/input/mappings/XInputMapping.h"

#include <cmath>

namespace vudizi::input {

using ID = VzGamepadInputID;

// attachment is stored before the mapping is built, because createMappingForModel reads it. The
// device is not set here: VzGamepadManager::addGamepad does that once the pad exists.
void VzGamepad::construct(int32_t id_, VzGamepadManager* manager_, std::optional<VzGamepadModel> model_,
                          std::optional<VzGamepadAttachment> attachment_) {
    buttons.emplace();
    _deadZone = 0.15;
    axis.emplace(6, 0.0);
    deadZoneMode = VzGamepadDeadZoneMode::INDEPENDENT_AXES;
    id = id_;
    connected = true;
    manager = manager_;
    pressed = make<lists::VzGamepadButtonList>(VzInputState::PRESSED, this);
    released = make<lists::VzGamepadButtonList>(VzInputState::RELEASED, this);
    justPressed = make<lists::VzGamepadButtonList>(VzInputState::JUST_PRESSED, this);
    justReleased = make<lists::VzGamepadButtonList>(VzInputState::JUST_RELEASED, this);
    analog = make<lists::VzGamepadAnalogList>(this);
    motion = make<lists::VzGamepadMotionValueList>(this);
    pointer = make<lists::VzGamepadPointerValueList>(this);
    attachment = attachment_.value_or(VzGamepadAttachment::NONE);
    model = model_.value_or(VzGamepadModel::XINPUT);
    mapping = createMappingForModel(model);
    detectedModel = model;
}

// The new mapping takes over the current attachment. detectedModel is left alone, so a caller can
// return to the model chosen at construction.
VzGamepadModel VzGamepad::set_model(VzGamepadModel value) {
    model = value;
    mapping = createMappingForModel(value);
    return value;
}

Ref<mappings::VzGamepadMapping> VzGamepad::createMappingForModel(VzGamepadModel value) const {
    using namespace mappings;
    switch (value) {
    case VzGamepadModel::LOGITECH: return make<LogitechMapping>(attachment);
    case VzGamepadModel::OUYA: return make<OUYAMapping>(attachment);
    case VzGamepadModel::PS4: return make<PS4Mapping>(attachment);
    case VzGamepadModel::PSVITA: return make<PSVitaMapping>(attachment);
    case VzGamepadModel::MAYFLASH_WII_REMOTE: return make<MayflashWiiRemoteMapping>(attachment);
    case VzGamepadModel::WII_REMOTE: return make<WiiRemoteMapping>(attachment);
    case VzGamepadModel::MFI: return make<MFiMapping>(attachment);
    case VzGamepadModel::SWITCH_PRO: return make<SwitchProMapping>(attachment);
    case VzGamepadModel::SWITCH_JOYCON_LEFT: return make<SwitchJoyconLeftMapping>(attachment);
    case VzGamepadModel::SWITCH_JOYCON_RIGHT: return make<SwitchJoyconRightMapping>(attachment);
    // Both leave the switch for the XInput mapping below, so a pad with an unrecognised name still
    // gets a layout.
    case VzGamepadModel::XINPUT:
    case VzGamepadModel::UNKNOWN: break;
    }
    return make<XInputMapping>(attachment);
}

VzGamepadAttachment VzGamepad::set_attachment(VzGamepadAttachment value) {
    attachment = value;
    if (mapping) mapping->set_attachment(value);
    return value;
}

// A global dead zone on the manager wins over the pad's own, which counts again once the global
// one is cleared or destroy has cut the link to the manager.
double VzGamepad::get_deadZone() const {
    if (manager && manager->globalDeadZone) return *manager->globalDeadZone;
    return _deadZone;
}

std::optional<std::string> VzGamepad::get_name() const {
    if (!_device) return std::nullopt;
    return _device->name;
}

std::optional<std::string> VzGamepad::getInputLabel(int32_t inputID) const {
    return mapping ? mapping->getInputLabel(inputID) : std::nullopt;
}

std::string VzGamepad::toString() const {
    using util::LabelValuePair;
    return util::VzStringUtil::getDebugString({
        LabelValuePair::weak("id", Dynamic(id)),
        LabelValuePair::weak("model", Dynamic(std::string(input::toString(model)))),
        LabelValuePair::weak("deadZone", Dynamic(get_deadZone())),
    });
}

// A control's index is its raw id: control 3 drives button 3, which is created when first met.
// Controls above MAX_RAW_ID get no button and are passed over.
void VzGamepad::update() {
    if (!_device || !buttons) return;
    const int32_t controls = _device->get_numControls();
    for (int32_t i = 0; i < controls; ++i) {
        platform::GameInputControl* control = _device->getControlAt(i);
        const Ref<VzGamepadButton> button = getButton(i);
        if (!control || !button) continue;
        // Must come before button->value is overwritten: that field still holds the previous
        // reading, which the crossing test needs.
        if (isAxisForAnalogStick(i)) handleAxisMove(i, control->value, button->value);
        button->value = control->value;
        const double magnitude = std::abs(control->value);
        const double peak = control->takePeak();
        const double zone = get_deadZone();
        // With a zone of 0.15, a reading of 0.1 releases and 0.2 presses, while exactly 0.15 does
        // neither and leaves the button as it was. A reading of 0 with a peak of 1 sends a press,
        // then a release.
        if (magnitude < zone) {
            // Pressed and let go since the last step: the tap still counts, after the edges the
            // button still has to show. (For a button that was down, the press is no edge.)
            if (peak > zone) button->pressEvent();
            button->releaseEvent();
        } else if (magnitude > zone) {
            button->pressEvent();
        }
    }
    // Runs once all events are in, and over the whole array, so digital directions with raw ids
    // past the last control advance too.
    for (std::size_t i = 0; buttons && i < buttons->size(); ++i)
        if (auto& button = (*buttons)[i]) button->update();
}

void VzGamepad::reset() {
    if (buttons)
        for (const auto& b : *buttons)
            if (b) b->reset();
    if (axis)
        for (double& a : *axis) a = 0;
}

// Dropping buttons makes update return at once and getButton give null. The device and mapping
// stay, so axis readings still answer code that holds on to the pad.
void VzGamepad::destroy() {
    connected = false;
    buttons.reset();
    axis.reset();
    manager = nullptr;
}

// Creates the button on first request. Asking for 20 when there are 6 entries resizes to 21 and
// leaves 6 to 19 as holes. A negative id gives null, which is how an unassigned stick direction
// (-1) is ignored.
Ref<VzGamepadButton> VzGamepad::getButton(int32_t rawID) {
    if (rawID < 0 || rawID > MAX_RAW_ID || !buttons) return nullptr;
    const auto i = static_cast<std::size_t>(rawID);
    if (i >= buttons->size()) buttons->resize(i + 1);
    auto& slot = (*buttons)[i];
    if (!slot) slot = make<VzGamepadButton>(rawID);
    return slot;
}

// The read-only counterpart of getButton: a query must not create a button or grow the array.
const VzGamepadButton* VzGamepad::buttonAt(int32_t rawID) const {
    if (rawID < 0 || !buttons || static_cast<std::size_t>(rawID) >= buttons->size()) return nullptr;
    return (*buttons)[static_cast<std::size_t>(rawID)].get();
}

int32_t VzGamepad::getRawID(int32_t inputID) const { return mapping ? mapping->getRawID(inputID) : ID::NONE; }

int32_t VzGamepad::idOf(int32_t rawID) const { return mapping ? mapping->getID(rawID) : ID::NONE; }

// A button that does not exist yet fails for every state, RELEASED included.
bool VzGamepad::checkStatusRaw(int32_t rawID, VzInputState state) const {
    const auto* b = buttonAt(rawID);
    return b && b->hasState(state);
}

// ANY and NONE are settled before the mapping is asked, as they stand for no single control. NONE
// holds when no button has the state, so it is also true on a destroyed pad.
bool VzGamepad::checkStatus(int32_t inputID, VzInputState state) const {
    if (inputID == ID::ANY) return anyButton(state);
    if (inputID == ID::NONE) return !anyButton(state);
    return checkStatusRaw(getRawID(inputID), state);
}

bool VzGamepad::anyButton(VzInputState state) const {
    if (!buttons) return false;
    for (const auto& b : *buttons)
        if (b && b->hasState(state)) return true;
    return false;
}

bool VzGamepad::anyInput() const {
    if (anyButton(VzInputState::PRESSED)) return true;
    if (axis)
        for (const double a : *axis)
            if (a != 0) return true;
    return false;
}

// A missing or empty list gives false. Entries go through checkStatus, so ANY and NONE work inside
// it; in the raw variant -1 and -2 match nothing.
bool VzGamepad::checkButtonArrayState(std::optional<std::span<const int32_t>> ids, VzInputState state) const {
    if (!ids) return false;
    for (const int32_t inputID : *ids)
        if (checkStatus(inputID, state)) return true;
    return false;
}

bool VzGamepad::checkButtonArrayStateRaw(std::optional<std::span<const int32_t>> rawIDs,
                                         VzInputState state) const {
    if (!rawIDs) return false;
    for (const int32_t rawID : *rawIDs)
        if (checkStatusRaw(rawID, state)) return true;
    return false;
}

bool VzGamepad::anyPressed(std::span<const int32_t> ids) const {
    return checkButtonArrayState(ids, VzInputState::PRESSED);
}
bool VzGamepad::anyJustPressed(std::span<const int32_t> ids) const {
    return checkButtonArrayState(ids, VzInputState::JUST_PRESSED);
}
bool VzGamepad::anyJustReleased(std::span<const int32_t> ids) const {
    return checkButtonArrayState(ids, VzInputState::JUST_RELEASED);
}
bool VzGamepad::anyPressedRaw(std::span<const int32_t> rawIDs) const {
    return checkButtonArrayStateRaw(rawIDs, VzInputState::PRESSED);
}
bool VzGamepad::anyJustPressedRaw(std::span<const int32_t> rawIDs) const {
    return checkButtonArrayStateRaw(rawIDs, VzInputState::JUST_PRESSED);
}
bool VzGamepad::anyJustReleasedRaw(std::span<const int32_t> rawIDs) const {
    return checkButtonArrayStateRaw(rawIDs, VzInputState::JUST_RELEASED);
}

// The array is indexed by raw id, so the lowest matching id wins when several buttons qualify.
int32_t VzGamepad::firstRawWith(bool (*test)(VzInputState)) const {
    if (!buttons) return ID::NONE;
    for (const auto& b : *buttons)
        if (b && test(b->current)) return b->ID;
    return ID::NONE;
}

int32_t VzGamepad::firstJustPressedRawID() const {
    return firstRawWith([](VzInputState s) { return s == VzInputState::JUST_PRESSED; });
}
int32_t VzGamepad::firstJustReleasedRawID() const {
    return firstRawWith([](VzInputState s) { return s == VzInputState::JUST_RELEASED; });
}
int32_t VzGamepad::firstPressedRawID() const { return firstRawWith(&VzInput::isUp); }
// The raw winner is translated afterwards; a later button is not tried if the winner has no input
// id.
int32_t VzGamepad::firstJustPressedID() const { return idOf(firstJustPressedRawID()); }
int32_t VzGamepad::firstJustReleasedID() const { return idOf(firstJustReleasedRawID()); }
int32_t VzGamepad::firstPressedID() const { return idOf(firstPressedRawID()); }

// Reads the device rather than the button, so it does not wait for update, and applies no dead
// zone. A missing or disabled device, or an id outside its controls, reads as 0. The flip is
// limited to stick axes.
double VzGamepad::getAxisValue(int32_t rawID) const {
    if (rawID == ID::NONE) return 0;
    double value = 0;
    if (_device && _device->enabled && rawID >= 0 && rawID < _device->get_numControls())
        value = _device->getControlAt(rawID)->value;
    if (isAxisForAnalogStick(rawID) && mapping && mapping->isAxisFlipped(rawID)) value = -value;
    return value;
}

double VzGamepad::applyAxisFlip(double value, int32_t rawID) const {
    return mapping && mapping->isAxisFlipped(rawID) ? -value : value;
}

// The rest passes unscaled: with a zone of 0.15, a reading of 0.15 gives 0 and 0.2 gives 0.2, so
// the output jumps at the edge.
double VzGamepad::getAxisRaw(int32_t rawID) const {
    const double v = getAxisValue(rawID);
    return std::abs(v) > get_deadZone() ? v : 0;
}

double VzGamepad::getAnalogAxisValueIndependent(int32_t rawID) const { return getAxisRaw(rawID); }

double VzGamepad::getAxis(int32_t inputID) const { return getAxisRaw(getRawID(inputID)); }

// Tests the length of the stick's vector. With x 0.1, y 0.14 and a zone of 0.15 the length is
// about 0.172, so both readings pass, where the independent mode gives 0 for each.
double VzGamepad::getAnalogAxisValueCircular(const VzGamepadAnalogStick* stick, int32_t rawID) const {
    if (!stick) return 0;
    const double x = getAxisValue(stick->x), y = getAxisValue(stick->y);
    return std::sqrt(x * x + y * y) > get_deadZone() ? getAxisValue(rawID) : 0;
}

double VzGamepad::getAnalogXAxisValue(const VzGamepadAnalogStick* stick) const {
    if (!stick) return 0;
    return deadZoneMode == VzGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->x)
                                                           : getAnalogAxisValueIndependent(stick->x);
}

double VzGamepad::getAnalogYAxisValue(const VzGamepadAnalogStick* stick) const {
    if (!stick) return 0;
    return deadZoneMode == VzGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->y)
                                                           : getAnalogAxisValueIndependent(stick->y);
}

double VzGamepad::getXAxis(int32_t stickID) const {
    return mapping ? getAnalogXAxisValue(mapping->getAnalogStick(stickID)) : 0;
}

double VzGamepad::getYAxis(int32_t stickID) const {
    return mapping ? getAnalogYAxisValue(mapping->getAnalogStick(stickID)) : 0;
}

Ref<math::VzPoint> VzGamepad::getAnalogAxes(int32_t stickID) const {
    return math::VzPoint::get(getXAxis(stickID), getYAxis(stickID));
}

// The left stick is tried first and wins if both name the same axis.
const VzGamepadAnalogStick* VzGamepad::getAnalogStickByAxis(int32_t rawID) const {
    if (!mapping) return nullptr;
    if (const auto* left = mapping->leftStick; left && (rawID == left->x || rawID == left->y)) return left;
    if (const auto* right = mapping->rightStick; right && (rawID == right->x || rawID == right->y))
        return right;
    return nullptr;
}

bool VzGamepad::isAxisForAnalogStick(int32_t rawID) const { return getAnalogStickByAxis(rawID) != nullptr; }

// Both readings are flipped alike, so they stay comparable. Both halves of the axis are tested,
// because one jump can leave a direction and enter its opposite.
void VzGamepad::handleAxisMove(int32_t axisID, double newValue, double oldValue) {
    newValue = applyAxisFlip(newValue, axisID);
    oldValue = applyAxisFlip(oldValue, axisID);
    const VzGamepadAnalogStick* stick = getAnalogStickByAxis(axisID);
    if (!stick || stick->mode == VzAnalogToDigitalMode::ONLY_ANALOG) return;
    handleAxisMoveSub(*stick, axisID, newValue, oldValue, 1);
    handleAxisMoveSub(*stick, axisID, newValue, oldValue, -1);
}

// sign folds the negative half onto the positive, so one threshold serves both. With 0.5, a move
// on x from 0.3 to 0.7 presses rawRight. A jump from 0.8 to -0.9 releases rawRight under sign 1,
// and presses rawLeft under sign -1, where the values become -0.8 and 0.9.
void VzGamepad::handleAxisMoveSub(const VzGamepadAnalogStick& stick, int32_t axisID, double value,
                                  double oldValue, double sign) {
    int32_t direction = ID::NONE;
    if (axisID == stick.x)
        direction = sign < 0 ? stick.rawLeft : stick.rawRight;
    else if (axisID == stick.y)
        direction = sign < 0 ? stick.rawUp : stick.rawDown;
    const double t = stick.digitalThreshold, v = value * sign, o = oldValue * sign;
    // Acts on the crossing, not the level: a stick held past the threshold sends no further press.
    // Landing exactly on the threshold counts as not past it.
    if (v > t && o <= t) {
        if (const auto button = getButton(direction)) button->press();
    } else if (v <= t && o > t) {
        if (const auto button = getButton(direction)) button->release();
    }
}

} // namespace vudizi::input
