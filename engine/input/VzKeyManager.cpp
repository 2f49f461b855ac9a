/*
 * Turns keyboard events into per-key states and answers questions about them. An event has its
 * code resolved, may be stopped from travelling on, and then reaches the matching VzInput as a
 * press or release; update, run once per step, moves those states forward. The array and the map
 * share the same VzInput objects: the array fixes the scan order, the map finds a key by code.
 * Both exist only between constructBase and destroy, and outside that span queries find no key.
 */
#include "engine/input/VzKeyManager.h"

#include "engine/input/InputStage.h"
#include "engine/input/VzKey.h"

#include "platform/display/Stage.h"

#include <algorithm>

namespace vudizi::input {

// Must run before addKey, which ignores keys while either table is null.
void VzKeyManagerBase::constructBase() {
    _keyListMap.emplace();
    _keyListArray.emplace();
    preventDefaultKeys.emplace();
    enabled = true;
    // The listeners hold the manager, as the stage's strong references do.
    const Ref<VzKeyManagerBase> self(this);
    InputStage::whenAvailable([self](platform::Stage& stage) {
        stage.addEventListener(platform::KeyboardEvent::KEY_DOWN, {self.get(), &VzKeyManagerBase::onKeyDown});
        stage.addEventListener(platform::KeyboardEvent::KEY_UP, {self.get(), &VzKeyManagerBase::onKeyUp});
    });
}

void VzKeyManagerBase::addKey(const Ref<VzInput>& key) {
    if (!_keyListArray || !_keyListMap || !key) return;
    // A second key with the same ID joins the first in the array, but replaces it in the map, so
    // events then reach only the newer one.
    _keyListArray->push_back(key);
    (*_keyListMap)[key->ID] = key;
}

bool VzKeyManagerBase::anyKeyHasState(VzInputState state) const {
    if (!_keyListArray) return false;
    for (const auto& key : *_keyListArray)
        if (key && checkStatus(key->ID, state)) return true;
    return false;
}

bool VzKeyManagerBase::checkStatus(int32_t keyCode, VzInputState state) const {
    // Without this test an unnamed state value would make the NONE branch true, since no key can
    // have such a state.
    const bool knownState = state == VzInputState::PRESSED || state == VzInputState::JUST_PRESSED ||
                            state == VzInputState::RELEASED || state == VzInputState::JUST_RELEASED;
    if (keyCode == VzKey::ANY) return knownState && anyKeyHasState(state);
    if (keyCode == VzKey::NONE) return knownState && !anyKeyHasState(state);
    const auto key = getKey(keyCode);
    return key && key->hasState(state);
}

// One match is enough; a null or empty list gives false.
bool VzKeyManagerBase::checkKeyArrayState(const std::vector<int32_t>* keys, VzInputState state) const {
    if (!keys) return false;
    for (const int32_t code : *keys)
        if (checkStatus(code, state)) return true;
    return false;
}

// The answer follows the order in which keys were added, not pressed: with A added before B and
// both down, it is A even if B went down first.
template <class Pred> int32_t VzKeyManagerBase::firstMatching(Pred pred) const {
    if (!_keyListArray) return VzKey::NONE;
    for (const auto& key : *_keyListArray)
        if (key && pred(key->current)) return key->ID;
    return VzKey::NONE;
}

// A key that was just pressed counts as down here too.
int32_t VzKeyManagerBase::firstPressed() const { return firstMatching(VzInput::isDown); }

int32_t VzKeyManagerBase::firstJustPressed() const {
    return firstMatching([](VzInputState s) { return s == VzInputState::JUST_PRESSED; });
}

int32_t VzKeyManagerBase::firstJustReleased() const {
    return firstMatching([](VzInputState s) { return s == VzInputState::JUST_RELEASED; });
}

// The list is a snapshot, but its entries are the live key objects, whose states go on changing
// with later events and steps.
std::vector<Ref<VzInput>> VzKeyManagerBase::getIsDown() const {
    std::vector<Ref<VzInput>> down;
    if (!_keyListArray) return down;
    for (const auto& key : *_keyListArray)
        if (key && VzInput::isDown(key->current)) down.push_back(key);
    return down;
}

Ref<VzInput> VzKeyManagerBase::getKey(int32_t keyCode) const {
    if (!_keyListMap) return nullptr;
    const auto it = _keyListMap->find(keyCode);
    return it == _keyListMap->end() ? nullptr : it->second;
}

// ANY in the list matches every event, even one whose code has no key in the map.
bool VzKeyManagerBase::inKeyArray(const std::vector<int32_t>* keys, platform::KeyboardEvent& event) {
    if (!keys) return false;
    const int32_t code = resolveKeyCode(event);
    return std::any_of(keys->begin(), keys->end(), [&](int32_t k) { return k == code || k == VzKey::ANY; });
}

void VzKeyManagerBase::updateKeyStates(int32_t keyCode, bool down) {
    const auto key = getKey(keyCode);
    if (!key) return;
    // The event forms keep a tap that falls between two steps: the release is queued behind the
    // unread press, where a plain release would overwrite it.
    down ? key->pressEvent() : key->releaseEvent();
}

// Stops a listed key's event from reaching further listeners. A code without a key in the map
// passes through even if it is listed.
void VzKeyManagerBase::handlePreventDefaultKeys(int32_t keyCode, platform::Event& event) {
    const auto key = getKey(keyCode);
    if (!key || !preventDefaultKeys) return;
    if (std::find(preventDefaultKeys->begin(), preventDefaultKeys->end(), key->ID) ==
        preventDefaultKeys->end())
        return;
    event.stopImmediatePropagation();
    event.stopPropagation();
}

void VzKeyManagerBase::onKeyEvent(platform::Event& event, bool down) {
    auto* keyEvent = dynamic_cast<platform::KeyboardEvent*>(&event);
    if (!keyEvent) return;
    const int32_t code = resolveKeyCode(*keyEvent);
    // Comes before the enabled test, so listed keys are still stopped while the manager is
    // disabled; only the state change is skipped.
    handlePreventDefaultKeys(code, event);
    if (!enabled) return;
    updateKeyStates(code, down);
}

void VzKeyManagerBase::onKeyDown(platform::Event& event) { onKeyEvent(event, true); }

void VzKeyManagerBase::onKeyUp(platform::Event& event) { onKeyEvent(event, false); }

// The hook for translating codes: an override affects both event handling and inKeyArray, so the
// two agree on which key an event means.
int32_t VzKeyManagerBase::resolveKeyCode(platform::KeyboardEvent& event) { return event.keyCode; }

void VzKeyManagerBase::update() {
    if (!_keyListArray) return;
    for (const auto& key : *_keyListArray)
        if (key) key->update();
}

// Releases keys instead of wiping them, so a held key passes through JUST_RELEASED and code
// waiting for a release sees one. A press not yet read is still read first, with its release
// queued for the step after.
void VzKeyManagerBase::reset() {
    if (!_keyListArray) return;
    for (const auto& key : *_keyListArray)
        if (key) key->releaseEvent();
}

void VzKeyManagerBase::destroy() {
    // The stage listeners stay; with no tables left, later events change nothing.
    _keyListArray.reset();
    _keyListMap.reset();
}

} // namespace vudizi::input
