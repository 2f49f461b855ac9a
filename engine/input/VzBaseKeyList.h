#pragma once

#include "engine/input/VzInputState.h"
#include "kit/Ref.h"

#include <cstdint>

namespace vudizi::input {

class VzKeyManagerBase;

// Reads the keys of one manager in one state: list->check(code), list->get_ANY().
class VzBaseKeyList : public RefCounted {
public:
    VzInputState status = VzInputState::RELEASED;
    // Not owning: the manager owns its lists.
    VzKeyManagerBase* keyManager = nullptr;

    VzBaseKeyList() = default;
    VzBaseKeyList(VzInputState status, VzKeyManagerBase* keyManager)
        : status(status), keyManager(keyManager) {}

    [[nodiscard]] bool check(int32_t keyCode) const;
    [[nodiscard]] bool get_ANY() const;
    [[nodiscard]] bool get_NONE() const;
};

} // namespace vudizi::input
