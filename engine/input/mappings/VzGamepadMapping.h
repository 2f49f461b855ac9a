#pragma once

#include "engine/input/VzGamepadAnalogStick.h"
#include "engine/input/VzGamepadAttachment.h"
#include "engine/input/mappings/Manufacturer.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vudizi::input::mappings {

// Translates between a controller model's raw ids and the model-independent input ids, and labels
// inputs for on-screen prompts. The base carries nothing.
class VzGamepadMapping : public RefCounted {
public:
    VzGamepadMapping() = default;

    // Constructs through make<T>(attachment): set_attachment (only when one is given) runs before
    // initValues, as every model relies on.
    void construct(std::optional<VzGamepadAttachment> attachment = std::nullopt);

    bool supportsMotion = false;
    bool supportsPointer = false;
    // The model table's shared stick descriptions; never owned, never changed.
    const VzGamepadAnalogStick* leftStick = nullptr;
    const VzGamepadAnalogStick* rightStick = nullptr;
    VzGamepadAttachment attachment = VzGamepadAttachment::NONE;
    std::optional<Manufacturer> manufacturer;

    virtual void initValues() {}
    [[nodiscard]] virtual int32_t getID(int32_t rawID) const;
    [[nodiscard]] virtual int32_t getRawID(int32_t inputID) const;
    [[nodiscard]] virtual bool isAxisFlipped(int32_t axisID) const;
    [[nodiscard]] virtual bool isAxisForMotion(int32_t axisID) const;
    virtual VzGamepadAttachment set_attachment(VzGamepadAttachment value);
    [[nodiscard]] virtual std::optional<std::string> getInputLabel(int32_t inputID) const;

    [[nodiscard]] const VzGamepadAnalogStick* getAnalogStick(int32_t inputID) const;

    // The generic label of an input, whether or not a model carries it.
    [[nodiscard]] static std::optional<std::string> genericLabel(int32_t inputID);
};

} // namespace vudizi::input::mappings
