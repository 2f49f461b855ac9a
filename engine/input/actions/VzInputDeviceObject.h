/*
 * Keeps a device's kind, id and model together in one ref-counted record that construct fills and
 * toString prints.
 */
#pragma once

#include "engine/input/actions/VzInputDevice.h"
#include "kit/Numbers.h"
#include "kit/Ref.h"

#include <cstdint>
#include <string>

namespace vudizi::input::actions {

class VzInputDeviceObject : public RefCounted {
public:
    VzInputDevice device = VzInputDevice::UNKNOWN;
    int32_t id = 0;
    std::string model;

    void construct(VzInputDevice device_, int32_t id_, std::string model_ = {}) {
        device = device_;
        id = id_;
        model = std::move(model_);
    }
    [[nodiscard]] std::string toString() const override {
        // The actions:: qualifier is required, since the member toString hides the free function
        // of that name inside this class.
        return "{device:" + std::string(actions::toString(device)) + ",id:" + num::toText(id) +
               ",model:" + model + "}";
    }
};

} // namespace vudizi::input::actions
