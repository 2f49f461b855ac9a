#pragma once

#include "engine/input/VzKey.h"
#include "engine/input/VzKeyList.h"
#include "engine/input/VzKeyManager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vudizi::input {

// The engine's keyboard: one input per named key, with the platform's key codes corrected for
// the pairs of character and key code that the native layer reports for other keys.
class VzKeyboard : public VzKeyManager<int32_t, VzKeyList> {
public:
    std::unordered_map<std::string, int32_t> _nativeCorrection;

    void construct();

    [[nodiscard]] int32_t resolveKeyCode(platform::KeyboardEvent& event) override;
    void onKeyUp(platform::Event& event) override { VzKeyManagerBase::onKeyUp(event); }
    void onKeyDown(platform::Event& event) override { VzKeyManagerBase::onKeyDown(event); }
};

} // namespace vudizi::input
