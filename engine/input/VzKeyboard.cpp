/*
 * Gives each named key code its own input, maps raw key events to engine codes and converts key
 * states to replay data and back. The correction map is filled once in construct and read on each
 * resolve. Recording and playback share the code and state pairs, so what record emits can be fed
 * straight to playback.
 */
#include "engine/input/VzKeyboard.h"

#include "platform/display/KeyCorrection.h"

#include <string>

namespace vudizi::input {

static_assert(platform::KeyCorrection::NO_KEY == VzKey::NONE, "a pair that names no key resolves to NONE");

void VzKeyboard::construct() {
    VzKeyManager::construct(
        [](VzInputState state, VzKeyManagerBase* manager) { return make<VzKeyList>(state, manager); });
    // ANY and NONE get no input here, so a correction to NONE points at no key added by this loop.
    for (const auto& [name, code] : VzKey::entries()) {
        if (code == VzKey::ANY || code == VzKey::NONE) continue;
        addKey(make<VzInput>(code));
    }
    for (const platform::KeyCorrection& c : platform::keyCorrections)
        _nativeCorrection.emplace(std::to_string(c.charCode) + "_" + std::to_string(c.keyCode),
                                  c.correctedKeyCode);
}

// Falls back to the event's own key code when the pair has no correction. The underscore keeps
// pairs apart: 1 and 23 give "1_23", while 12 and 3 give "12_3".
int32_t VzKeyboard::resolveKeyCode(platform::KeyboardEvent& event) {
    // Key events arrive at human speed; the text key mirrors the correction table's own form.
    const std::string key = std::to_string(event.charCode) + "_" + std::to_string(event.keyCode);
    const auto it = _nativeCorrection.find(key);
    return it == _nativeCorrection.end() ? event.keyCode : it->second;
}

// The vector is created at the first key that is not up, so a caller gets nullopt, not an empty
// vector, when nothing is held.
std::optional<std::vector<system::replay::CodeValuePair>> VzKeyboard::record() const {
    std::optional<std::vector<system::replay::CodeValuePair>> data;
    if (!_keyListArray) return data;
    for (const auto& key : *_keyListArray) {
        if (!key || VzInput::isUp(key->current)) continue;
        if (!data) data.emplace();
        data->emplace_back(key->ID, static_cast<int32_t>(key->current));
    }
    return data;
}

// Overwrites the state of listed keys only; codes without an input are skipped and unlisted keys
// keep their state.
void VzKeyboard::playback(const std::vector<system::replay::CodeValuePair>& records) {
    for (const auto& pair : records)
        if (const auto key = getKey(pair.code)) key->current = static_cast<VzInputState>(pair.value);
}

} // namespace vudizi::input
