/*
 * Binds keys and gamepad buttons to named digital actions. Each of the four directions has three
 * actions, for held, just pressed and just released, while the other controls have a single
 * just-pressed one. boundOf holds this mapping, and binding or unbinding a control reaches its
 * actions through forEachBound. construct must run first: it creates the actions, indexes them by
 * name and loads the key binds. Keyboard bindings are rebuilt as a whole from KeyBinds, while
 * gamepads are added and removed one by one by device id.
 */
#include "source/rhythm/Controls.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzKey.h"
#include "engine/input/actions/VzActionManager.h"
#include "engine/system/frontEnds/InputFrontEnd.h"
#include "kit/AsciiCase.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "source/rhythm/KeyBinds.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace game {

using vudizi::input::VzGamepadInputID;
using vudizi::input::VzKey;
using vudizi::input::actions::VzInputDevice;

namespace {

// The left stick's digital directions, which the engine's gamepad ids do not name yet.
constexpr int32_t LEFT_STICK_DIGITAL_UP = 34;
constexpr int32_t LEFT_STICK_DIGITAL_RIGHT = 35;
constexpr int32_t LEFT_STICK_DIGITAL_DOWN = 36;
constexpr int32_t LEFT_STICK_DIGITAL_LEFT = 37;

// The actions of one control, paired by position with the state each reacts to. Only the first
// count slots are filled. The pointers are borrowed from the Controls object and do not keep the
// actions alive.
struct Bound {
    std::array<Controls::Action*, 3> actions{};
    std::array<Controls::State, 3> states{};
    std::size_t count = 0;
};

Bound boundOf(const Controls& c, Control control) {
    using S = Controls::State;
    // The held action comes first because callers that need a single action for a control take
    // slot 0.
    const auto lane = [](Controls::Action* held, Controls::Action* pressed, Controls::Action* released) {
        return Bound{{held, pressed, released}, {S::PRESSED, S::JUST_PRESSED, S::JUST_RELEASED}, 3};
    };
    const auto single = [](Controls::Action* a) { return Bound{{a}, {S::JUST_PRESSED}, 1}; };
    switch (control) {
    case Control::UP: return lane(c._up.get(), c._upP.get(), c._upR.get());
    case Control::LEFT: return lane(c._left.get(), c._leftP.get(), c._leftR.get());
    case Control::RIGHT: return lane(c._right.get(), c._rightP.get(), c._rightR.get());
    case Control::DOWN: return lane(c._down.get(), c._downP.get(), c._downR.get());
    case Control::RESET: return single(c._reset.get());
    case Control::ACCEPT: return single(c._accept.get());
    case Control::BACK: return single(c._back.get());
    case Control::PAUSE: return single(c._pause.get());
    case Control::CHEAT: return single(c._cheat.get());
    }
    // Reached only by a value outside the enum. The empty result has count 0 and a null slot 0, so
    // loops over it do nothing.
    return {};
}

// For ids 0 to 21 the id is the position in the table, so 11 gives "DPAD_UP"; inserting a name in
// the middle would shift the ones after it. Other known ids go through the switch, and an unknown
// id gives the text "null".
std::string buttonName(int32_t id) {
    static const std::array<const char*, 22> names = {"A",
                                                      "B",
                                                      "X",
                                                      "Y",
                                                      "LEFT_SHOULDER",
                                                      "RIGHT_SHOULDER",
                                                      "BACK",
                                                      "START",
                                                      "LEFT_STICK_CLICK",
                                                      "RIGHT_STICK_CLICK",
                                                      "GUIDE",
                                                      "DPAD_UP",
                                                      "DPAD_DOWN",
                                                      "DPAD_LEFT",
                                                      "DPAD_RIGHT",
                                                      "LEFT_TRIGGER_BUTTON",
                                                      "RIGHT_TRIGGER_BUTTON",
                                                      "LEFT_TRIGGER",
                                                      "RIGHT_TRIGGER",
                                                      "LEFT_ANALOG_STICK",
                                                      "RIGHT_ANALOG_STICK",
                                                      "DPAD"};
    if (id >= 0 && id < static_cast<int32_t>(names.size())) return names[static_cast<std::size_t>(id)];
    switch (id) {
    case VzGamepadInputID::ANY: return "ANY";
    case VzGamepadInputID::POINTER_X: return "POINTER_X";
    case VzGamepadInputID::POINTER_Y: return "POINTER_Y";
    case LEFT_STICK_DIGITAL_UP: return "LEFT_STICK_DIGITAL_UP";
    case LEFT_STICK_DIGITAL_RIGHT: return "LEFT_STICK_DIGITAL_RIGHT";
    case LEFT_STICK_DIGITAL_DOWN: return "LEFT_STICK_DIGITAL_DOWN";
    case LEFT_STICK_DIGITAL_LEFT: return "LEFT_STICK_DIGITAL_LEFT";
    default: return "null";
    }
}

void removeInputsWhere(Controls::Action& action, const std::function<bool(const Controls::Input&)>& pred) {
    if (!action.inputs) return;
    // Walks backwards so that removing an entry does not move one that is still to be tested.
    for (std::size_t i = action.inputs->size(); i-- > 0;) {
        // Checks the bound again, in case a removal shortened the list by more than one entry.
        if (i >= action.inputs->size()) continue;
        // Holding a reference keeps the input alive while it is being taken out of the list.
        const vudizi::Ref<Controls::Input> input = (*action.inputs)[i];
        if (input && pred(*input)) action.remove(input, true);
    }
}

} // namespace

// The scheme argument is ignored: the object starts with scheme None and takes its keys from
// loadKeyBinds.
void Controls::construct(std::string name_, KeyboardScheme) {
    keyboardScheme = KeyboardScheme::None();
    gamepadsAdded.clear();
    byName.clear();
    // These names are the keys of byName, so checkByName and copyFrom depend on their exact
    // spelling.
    _up = vudizi::make<Action>("up");
    _left = vudizi::make<Action>("left");
    _right = vudizi::make<Action>("right");
    _down = vudizi::make<Action>("down");
    _upP = vudizi::make<Action>("up-press");
    _leftP = vudizi::make<Action>("left-press");
    _rightP = vudizi::make<Action>("right-press");
    _downP = vudizi::make<Action>("down-press");
    _upR = vudizi::make<Action>("up-release");
    _leftR = vudizi::make<Action>("left-release");
    _rightR = vudizi::make<Action>("right-release");
    _downR = vudizi::make<Action>("down-release");
    _accept = vudizi::make<Action>("accept");
    _back = vudizi::make<Action>("back");
    _pause = vudizi::make<Action>("pause");
    _reset = vudizi::make<Action>("reset");
    _cheat = vudizi::make<Action>("cheat");
    // The base set is constructed before any action is added to it.
    VzActionSet::construct(std::move(name_));
    for (const auto* action : {&_up, &_left, &_right, &_down, &_upP, &_leftP, &_rightP, &_downP, &_upR,
                               &_leftR, &_rightR, &_downR, &_accept, &_back, &_pause, &_reset, &_cheat})
        add(*action);
    for (const auto& action : *digitalActions) byName[action->name] = action;
    // Comes last because it binds to the actions created above and clears keyboard inputs through
    // digitalActions.
    loadKeyBinds();
}

// An unknown name reads as not active instead of raising an error.
bool Controls::checkByName(std::string_view name) {
    const auto it = byName.find(name);
    return it != byName.end() && it->second->check();
}

// For a direction this is the held action. Binding through the control gives its three actions the
// same codes, so this one can stand for the control when its inputs are listed or named.
vudizi::Ref<Controls::Action> Controls::getActionFromControl(Control control) const {
    return vudizi::Ref<Action>(boundOf(*this, control).actions[0]);
}

// Calls func with each action and the state it must react to, three times for a direction and once
// for another control. Null actions are skipped, so a call before construct does nothing.
void Controls::forEachBound(Control control, const std::function<void(Action&, State)>& func) const {
    const Bound b = boundOf(*this, control);
    for (std::size_t i = 0; i < b.count; ++i)
        if (b.actions[i]) func(*b.actions[i], b.states[i]);
}

// Appends to the caller's list without clearing it, so several controls can be gathered into one
// list. Only the control's first action is read; reading all three of a direction would repeat the
// codes.
std::vector<int32_t>& Controls::getInputsFor(Control control, Device device,
                                             std::vector<int32_t>& list) const {
    const Action* action = boundOf(*this, control).actions[0];
    if (!action || !action->inputs) return list;
    for (const auto& input : *action->inputs) {
        if (device.kind == Device::Kind::Keys) {
            if (input->device == VzInputDevice::KEYBOARD) list.push_back(input->inputID);
        } else if (input->deviceID == device.id) {
            list.push_back(input->inputID);
        }
    }
    return list;
}

std::vector<int32_t> Controls::getInputsFor(Control control, Device device) const {
    std::vector<int32_t> list;
    getInputsFor(control, device, list);
    return list;
}

// Only the first input is named, with keys in square brackets and buttons in round ones: button id
// 11 gives "(DPAD_UP)". An action without inputs gives an empty string.
std::string Controls::getDialogueName(const Action& action) {
    if (!action.inputs || action.inputs->empty()) return {};
    const Input& input = *action.inputs->front();
    switch (input.device) {
    case VzInputDevice::KEYBOARD: return "[" + VzKey::toString(input.inputID).value_or("null") + "]";
    case VzInputDevice::GAMEPAD: return "(" + buttonName(input.inputID) + ")";
    // Any device other than keyboard or gamepad throws, so binding a new kind of device needs a
    // case here.
    default:
        throw vudizi::Error("unhandled device: " +
                            std::string(vudizi::input::actions::toString(input.device)));
    }
}

std::string Controls::getDialogueNameFromToken(std::string_view token) const {
    // The token is upper-cased because controlFromName matches exact case: "accept" finds ACCEPT.
    // The error message below keeps the spelling the caller used.
    const auto control = controlFromName(vudizi::asciiUpper(token));
    if (!control) throw vudizi::Error("No control named " + std::string(token));
    return getDialogueName(*getActionFromControl(*control));
}

void Controls::update() { VzActionSet::update(); }

// Two keys bound to UP make six additions, one per key for each of its three actions, each with
// that action's own state.
void Controls::bindKeys(Control control, const std::vector<int32_t>& keys) {
    forEachBound(control, [&](Action& action, State state) { addKeys(action, keys, state); });
}

// The state plays no part in removal: the keys leave each action of the control.
void Controls::unbindKeys(Control control, const std::vector<int32_t>& keys) {
    forEachBound(control, [&](Action& action, State) { removeKeys(action, keys); });
}

void Controls::loadKeyBinds() {
    // Clearing first lets this run repeatedly without old keys staying bound beside the new ones.
    // Gamepad inputs are untouched.
    removeKeyboard();
    // Runs before any bind name is read below.
    KeyBinds::keyCheck();
    // A name that names no key binds nothing: an input for "no key" would read as held whenever
    // no key is held, and the lane would press itself.
    const auto bindField = [this](Control control, std::string_view field, std::optional<int32_t> arrow) {
        std::vector<int32_t> keys;
        // The configured key goes in ahead of the fixed arrow key. If its name does not resolve,
        // the direction still works with the arrow alone.
        if (const auto code = resolveKey(KeyBinds::bindName(field))) keys.push_back(*code);
        if (arrow) keys.push_back(*arrow);
        if (!keys.empty()) bindKeys(control, keys);
    };
    bindField(Control::UP, "upBind", VzKey::UP);
    bindField(Control::DOWN, "downBind", VzKey::DOWN);
    bindField(Control::LEFT, "leftBind", VzKey::LEFT);
    bindField(Control::RIGHT, "rightBind", VzKey::RIGHT);
    // These keys are fixed and shared: ENTER both accepts and pauses, and ESCAPE both goes back
    // and pauses. The screen that checks the actions decides which one counts.
    bindKeys(Control::ACCEPT, {VzKey::Z, VzKey::SPACE, VzKey::ENTER});
    bindKeys(Control::BACK, {VzKey::BACKSPACE, VzKey::ESCAPE});
    bindKeys(Control::PAUSE, {VzKey::P, VzKey::ENTER, VzKey::ESCAPE});
    // There is no fixed key to fall back on here, so an unresolved name leaves RESET without a
    // key.
    bindField(Control::RESET, "killBind", std::nullopt);
}

// Both arguments are ignored: whatever scheme is passed, the keys are reloaded from KeyBinds and
// keyboardScheme keeps its value.
void Controls::setKeyboardScheme(KeyboardScheme, bool) { loadKeyBinds(); }

void Controls::removeKeyboard() {
    if (!digitalActions) return;
    for (const auto& action : *digitalActions)
        removeInputsWhere(*action,
                          [](const Input& input) { return input.device == VzInputDevice::KEYBOARD; });
}

void Controls::replaceBinding(Control control, Device device, std::optional<int32_t> toAdd,
                              std::optional<int32_t> toRemove) {
    // Equal values, including two empty ones, mean there is nothing to change.
    if (toAdd == toRemove) return;
    if (device.kind == Device::Kind::Keys) {
        // The old code is removed before the new one is added, and either may be absent to only
        // add or only remove. A key bound this way lasts until the next loadKeyBinds, which clears
        // the keyboard inputs.
        if (toRemove) unbindKeys(control, {*toRemove});
        if (toAdd) bindKeys(control, {*toAdd});
    } else {
        if (toRemove) unbindButtons(control, device.id, {*toRemove});
        if (toAdd) bindButtons(control, device.id, {*toAdd});
    }
}

// Directions answer to both the d-pad and the left stick. CHEAT gets no button here, just as it
// gets no key in loadKeyBinds.
void Controls::addDefaultGamepad(int32_t id) {
    const ButtonMap buttons = {
        {Control::ACCEPT, {VzGamepadInputID::A}},
        {Control::BACK, {VzGamepadInputID::B}},
        {Control::UP, {VzGamepadInputID::DPAD_UP, LEFT_STICK_DIGITAL_UP}},
        {Control::DOWN, {VzGamepadInputID::DPAD_DOWN, LEFT_STICK_DIGITAL_DOWN}},
        {Control::LEFT, {VzGamepadInputID::DPAD_LEFT, LEFT_STICK_DIGITAL_LEFT}},
        {Control::RIGHT, {VzGamepadInputID::DPAD_RIGHT, LEFT_STICK_DIGITAL_RIGHT}},
        {Control::PAUSE, {VzGamepadInputID::START}},
        {Control::RESET, {VzGamepadInputID::Y}},
    };
    addGamepadLiteral(id, buttons);
}

// Each call appends the id to gamepadsAdded and removeGamepad erases one entry, so the calls
// should be paired.
void Controls::addGamepad(int32_t id, const ButtonMap& buttonMap) {
    gamepadsAdded.push_back(id);
    for (const auto& [control, buttons] : buttonMap) bindButtons(control, id, buttons);
}

void Controls::addGamepadLiteral(int32_t id, const ButtonMap& buttonMap) { addGamepad(id, buttonMap); }

void Controls::bindButtons(Control control, int32_t id, const std::vector<int32_t>& buttons) {
    forEachBound(control, [&](Action& action, State state) { addButtons(action, buttons, state, id); });
}

void Controls::unbindButtons(Control control, int32_t id, const std::vector<int32_t>& buttons) {
    forEachBound(control, [&](Action& action, State) { removeButtons(action, id, buttons); });
}

void Controls::removeGamepad(int32_t deviceID) {
    // Inputs are matched by device id across the whole set, so buttons bound later through
    // bindButtons or replaceBinding go as well.
    if (digitalActions)
        for (const auto& action : *digitalActions)
            removeInputsWhere(*action, [deviceID](const Input& input) { return isGamepad(input, deviceID); });
    // An id that was never added is not found, and the list stays as it is.
    const auto it = std::find(gamepadsAdded.begin(), gamepadsAdded.end(), deviceID);
    if (it != gamepadsAdded.end()) gamepadsAdded.erase(it);
}

void Controls::removeDevice(Device device) {
    // Removing the keyboard restores the bindings from KeyBinds instead of leaving the controls
    // without keys.
    if (device.kind == Device::Kind::Keys)
        loadKeyBinds();
    else
        removeGamepad(device.id);
}

// Adds the other object's inputs to the actions of the same name here; nothing already bound is
// removed. Without a device everything is copied, otherwise only the inputs that isDevice accepts.
void Controls::copyFrom(const Controls& controls, std::optional<Device> device) {
    for (const auto& [name, action] : controls.byName) {
        const auto mine = byName.find(name);
        // A name that is unknown here is skipped, as is an action without an input list.
        if (mine == byName.end() || !action->inputs) continue;
        for (const auto& input : *action->inputs)
            if (!device || isDevice(*input, *device)) mine->second->add(input);
    }
    if (!device) {
        // Ids already known are not repeated: [0] here and [0, 1] there give [0, 1].
        for (const int32_t id : controls.gamepadsAdded)
            if (std::find(gamepadsAdded.begin(), gamepadsAdded.end(), id) == gamepadsAdded.end())
                gamepadsAdded.push_back(id);
        mergeKeyboardScheme(controls.keyboardScheme);
    } else if (device->kind == Device::Kind::Gamepad) {
        gamepadsAdded.push_back(device->id);
    } else {
        mergeKeyboardScheme(controls.keyboardScheme);
    }
}

void Controls::copyTo(Controls& controls, std::optional<Device> device) const {
    controls.copyFrom(*this, device);
}

// None changes nothing, and the first real scheme is taken over as it is. Merging another onto it
// gives Custom, even when both are of the same kind.
void Controls::mergeKeyboardScheme(KeyboardScheme scheme) {
    if (scheme.kind == KeyboardScheme::Kind::None) return;
    keyboardScheme = keyboardScheme.kind == KeyboardScheme::Kind::None ? scheme : KeyboardScheme::Custom();
}

// Creates the action manager and hands it to the engine's input front end. Without a front end the
// manager is dropped on return.
void Controls::init() {
    const auto manager = vudizi::make<vudizi::input::actions::VzActionManager>();
    if (vudizi::VzG::inputs) vudizi::VzG::inputs->add(manager);
}

void Controls::addKeys(Action& action, const std::vector<int32_t>& codes, State state) {
    for (const int32_t code : codes) action.addKey(code, state);
}

// Keyboard inputs only: button ids are plain integers too, so a code alone could match a gamepad
// input.
void Controls::removeKeys(Action& action, const std::vector<int32_t>& codes) {
    removeInputsWhere(action, [&](const Input& input) {
        return input.device == VzInputDevice::KEYBOARD &&
               std::find(codes.begin(), codes.end(), input.inputID) != codes.end();
    });
}

void Controls::addButtons(Action& action, const std::vector<int32_t>& buttons, State state, int32_t id) {
    for (const int32_t button : buttons) action.addGamepad(button, state, id);
}

// The match goes through isGamepad, so a gamepad id of -1 removes these buttons for any pad.
void Controls::removeButtons(Action& action, int32_t gamepadID, const std::vector<int32_t>& buttons) {
    removeInputsWhere(action, [&](const Input& input) {
        return isGamepad(input, gamepadID) &&
               std::find(buttons.begin(), buttons.end(), input.inputID) != buttons.end();
    });
}

// For the keyboard the device id is not looked at.
bool Controls::isDevice(const Input& input, Device device) {
    if (device.kind == Device::Kind::Keys) return input.device == VzInputDevice::KEYBOARD;
    return isGamepad(input, device.id);
}

// A requested id of -1 matches any gamepad, but not the other way round: an input stored with id 0
// matches -1 and 0, while one stored with -1 matches only -1.
bool Controls::isGamepad(const Input& input, int32_t deviceID) {
    return input.device == VzInputDevice::GAMEPAD && (deviceID == -1 || deviceID == input.deviceID);
}

// Upper-cases the name before the lookup, so "space" and "SPACE" are the same. Unknown names and
// entries with a negative code both give no value, which keeps loadKeyBinds from binding them.
std::optional<int32_t> Controls::resolveKey(std::string_view name) {
    const auto& table = VzKey::fromStringMap();
    const auto it = table.find(vudizi::asciiUpper(name));
    if (it == table.end() || it->second < 0) return std::nullopt;
    return it->second;
}

} // namespace game
