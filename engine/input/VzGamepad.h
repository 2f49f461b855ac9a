/*
 * Holds the state of one controller and offers it by raw id, by input id or by stick. The manager
 * creates the pad, attaches the device and calls update; game code then reads buttons through the
 * four state lists or the check methods, and axes through the getters. Raw ids are positions in
 * the device and in the button array, while input ids mean the same on every model, so the two
 * must not be mixed. The setters keep model, attachment and mapping in step.
 */
#pragma once

#include "engine/core/VzPoint.h"
#include "engine/input/VzGamepadAnalogStick.h"
#include "engine/input/VzGamepadAttachment.h"
#include "engine/input/VzGamepadButton.h"
#include "engine/input/VzGamepadDeadZoneMode.h"
#include "engine/input/VzGamepadModel.h"
#include "engine/input/VzInputState.h"
#include "engine/input/lists/VzGamepadAnalogList.h"
#include "engine/input/lists/VzGamepadButtonList.h"
#include "engine/input/lists/VzGamepadMotionValueList.h"
#include "engine/input/lists/VzGamepadPointerValueList.h"
#include "engine/input/mappings/VzGamepadMapping.h"
#include "kit/Ref.h"
#include "platform/display/GameInputDevice.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vudizi::input {

class VzGamepadManager;

// One connected controller. Every device control is a button at its raw id (an axis is pressed
// while outside the dead zone); a stick's crossings of its threshold press its digital
// directions; queries by input id go through the model's mapping.
class VzGamepad : public RefCounted {
public:
    // Raw ids above this are no control of any device: asking for one must not grow the
    // button array by millions of entries.
    static constexpr int32_t MAX_RAW_ID = 1023;

    // The pad's index in the manager's pad array, not the slot number that
    // VzGamepadManager::getByID takes.
    int32_t id = 0;
    // Change it through set_model: writing it directly leaves the old mapping in use.
    VzGamepadModel model = VzGamepadModel::XINPUT;
    // Set once by construct and not touched by set_model.
    VzGamepadModel detectedModel = VzGamepadModel::XINPUT;
    Ref<mappings::VzGamepadMapping> mapping;
    bool connected = true;
    // Change it through set_attachment, which also tells the mapping.
    VzGamepadAttachment attachment = VzGamepadAttachment::NONE;
    // Affects the stick getters; getAxis and getAxisRaw test their one axis in either mode.
    VzGamepadDeadZoneMode deadZoneMode = VzGamepadDeadZoneMode::INDEPENDENT_AXES;
    // These lists are made with a plain pointer back to this pad, so they must not be used after
    // it is gone.
    Ref<lists::VzGamepadButtonList> pressed;
    Ref<lists::VzGamepadButtonList> released;
    Ref<lists::VzGamepadButtonList> justPressed;
    Ref<lists::VzGamepadButtonList> justReleased;
    Ref<lists::VzGamepadAnalogList> analog;
    Ref<lists::VzGamepadMotionValueList> motion;
    Ref<lists::VzGamepadPointerValueList> pointer;
    // Null after destroy.
    std::optional<std::vector<double>> axis;
    // Not owning, and null after destroy. It is read for the global dead zone.
    VzGamepadManager* manager = nullptr;
    // Has no effect while the manager's globalDeadZone is set.
    double _deadZone = 0.15;
    // Null until the manager assigns it; until then update does nothing and axes read 0.
    Ref<platform::GameInputDevice> _device;
    // Null after destroy; absent entries are holes.
    std::optional<std::vector<Ref<VzGamepadButton>>> buttons;

    // Without a model the pad is treated as XINPUT, without an attachment as NONE.
    void construct(int32_t id, VzGamepadManager* manager, std::optional<VzGamepadModel> model = std::nullopt,
                   std::optional<VzGamepadAttachment> attachment = std::nullopt);

    VzGamepadModel set_model(VzGamepadModel value);
    [[nodiscard]] Ref<mappings::VzGamepadMapping> createMappingForModel(VzGamepadModel value) const;
    VzGamepadAttachment set_attachment(VzGamepadAttachment value);
    [[nodiscard]] double get_deadZone() const;
    // Returns the value just stored, which can differ from get_deadZone when a global dead zone is
    // in force.
    double set_deadZone(double value) { return _deadZone = value; }
    [[nodiscard]] std::optional<std::string> get_name() const;
    [[nodiscard]] std::optional<std::string> getInputLabel(int32_t inputID) const;
    [[nodiscard]] std::string toString() const;

    // Call once per step: the edges and the peak of a quick tap are measured from one call to the
    // next.
    void update();
    // Resets the buttons and zeroes axis but keeps the button objects, so references to them stay
    // valid.
    void reset();
    void destroy();

    // Not const because it may create the button; the state checks use buttonAt, which does not.
    [[nodiscard]] Ref<VzGamepadButton> getButton(int32_t rawID);
    [[nodiscard]] int32_t getRawID(int32_t inputID) const;
    [[nodiscard]] bool checkStatus(int32_t inputID, VzInputState state) const;
    [[nodiscard]] bool checkStatusRaw(int32_t rawID, VzInputState state) const;
    [[nodiscard]] bool anyButton(VzInputState state = VzInputState::PRESSED) const;
    [[nodiscard]] bool anyInput() const;
    [[nodiscard]] bool checkButtonArrayState(std::optional<std::span<const int32_t>> ids,
                                             VzInputState state) const;
    [[nodiscard]] bool checkButtonArrayStateRaw(std::optional<std::span<const int32_t>> rawIDs,
                                                VzInputState state) const;
    [[nodiscard]] bool anyPressed(std::span<const int32_t> ids) const;
    [[nodiscard]] bool anyJustPressed(std::span<const int32_t> ids) const;
    [[nodiscard]] bool anyJustReleased(std::span<const int32_t> ids) const;
    [[nodiscard]] bool anyPressedRaw(std::span<const int32_t> rawIDs) const;
    [[nodiscard]] bool anyJustPressedRaw(std::span<const int32_t> rawIDs) const;
    [[nodiscard]] bool anyJustReleasedRaw(std::span<const int32_t> rawIDs) const;
    [[nodiscard]] int32_t firstJustPressedRawID() const;
    [[nodiscard]] int32_t firstJustReleasedRawID() const;
    // The first button that is up: the released test, as callers expect of it.
    [[nodiscard]] int32_t firstPressedRawID() const;
    [[nodiscard]] int32_t firstJustPressedID() const;
    [[nodiscard]] int32_t firstJustReleasedID() const;
    [[nodiscard]] int32_t firstPressedID() const;

    // The flipped reading without a dead zone; the other axis getters build on it.
    [[nodiscard]] double getAxisValue(int32_t rawID) const;
    [[nodiscard]] double applyAxisFlip(double value, int32_t rawID) const;
    // Raw refers to the id it takes: the dead zone is applied and stick axes are flipped.
    [[nodiscard]] double getAxisRaw(int32_t rawID) const;
    [[nodiscard]] double getAnalogAxisValueIndependent(int32_t rawID) const;
    // Takes an input id and maps it first; an input the model lacks maps to -1 and reads 0.
    [[nodiscard]] double getAxis(int32_t inputID) const;
    [[nodiscard]] double getAnalogAxisValueCircular(const VzGamepadAnalogStick* stick, int32_t rawID) const;
    [[nodiscard]] double getAnalogXAxisValue(const VzGamepadAnalogStick* stick) const;
    [[nodiscard]] double getAnalogYAxisValue(const VzGamepadAnalogStick* stick) const;
    // Takes the stick itself instead of a stick id; the dead zone still applies.
    [[nodiscard]] double getXAxisRaw(const VzGamepadAnalogStick* stick) const {
        return getAnalogXAxisValue(stick);
    }
    [[nodiscard]] double getYAxisRaw(const VzGamepadAnalogStick* stick) const {
        return getAnalogYAxisValue(stick);
    }
    [[nodiscard]] double getXAxis(int32_t stickID) const;
    [[nodiscard]] double getYAxis(int32_t stickID) const;
    // From the point pool: the caller puts it back.
    [[nodiscard]] Ref<math::VzPoint> getAnalogAxes(int32_t stickID) const;
    [[nodiscard]] bool isAxisForAnalogStick(int32_t rawID) const;
    [[nodiscard]] const VzGamepadAnalogStick* getAnalogStickByAxis(int32_t rawID) const;
    // Expects readings as the device gives them, since it applies the flip itself.
    void handleAxisMove(int32_t axisID, double newValue, double oldValue);
    // Expects readings already flipped. sign picks the half of the axis: 1 for right or down, -1
    // for left or up.
    void handleAxisMoveSub(const VzGamepadAnalogStick& stick, int32_t axisID, double value, double oldValue,
                           double sign = 1);

private:
    [[nodiscard]] const VzGamepadButton* buttonAt(int32_t rawID) const;
    // test gets the button's exact current state; the result is a raw id, or -1 when nothing
    // matches.
    [[nodiscard]] int32_t firstRawWith(bool (*test)(VzInputState)) const;
    [[nodiscard]] int32_t idOf(int32_t rawID) const;
};

} // namespace vudizi::input
