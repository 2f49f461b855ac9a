/*
 * Answers key queries for one state by asking the key manager; without a manager, nothing matches
 * and get_NONE is true.
 */
#include "engine/input/VzBaseKeyList.h"

#include "engine/input/VzKeyManager.h"

namespace vudizi::input {

bool VzBaseKeyList::check(int32_t keyCode) const {
    return keyManager && keyManager->checkStatus(keyCode, status);
}

bool VzBaseKeyList::get_ANY() const { return keyManager && keyManager->anyKeyHasState(status); }

bool VzBaseKeyList::get_NONE() const { return !keyManager || !keyManager->anyKeyHasState(status); }

} // namespace vudizi::input
