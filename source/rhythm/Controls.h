#pragma once

#include "engine/input/VzInputState.h"
#include "engine/input/actions/VzActionDigital.h"
#include "engine/input/actions/VzActionInput.h"
#include "engine/input/actions/VzActionSet.h"
#include "kit/Ref.h"
#include "source/rhythm/Control.h"
#include "source/rhythm/Device.h"
#include "source/rhythm/KeyboardScheme.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One player's input actions: held, just-pressed and just-released actions for the four lanes,
// and accept, back, pause, reset and cheat. The keyboard bindings come from the save slot's
// bind fields beside fixed menu keys; gamepads are bound per pad. Every action evaluates its
// inputs at most once per engine tick, so any number of reads in one frame poll them once.
class Controls : public vudizi::input::actions::VzActionSet {
public:
    using Action = vudizi::input::actions::VzActionDigital;
    using Input = vudizi::input::actions::VzActionInput;
    using State = vudizi::input::VzInputState;
    using ButtonMap = std::vector<std::pair<Control, std::vector<int32_t>>>;

    vudizi::Ref<Action> _up;
    vudizi::Ref<Action> _left;
    vudizi::Ref<Action> _right;
    vudizi::Ref<Action> _down;
    vudizi::Ref<Action> _upP;
    vudizi::Ref<Action> _leftP;
    vudizi::Ref<Action> _rightP;
    vudizi::Ref<Action> _downP;
    vudizi::Ref<Action> _upR;
    vudizi::Ref<Action> _leftR;
    vudizi::Ref<Action> _rightR;
    vudizi::Ref<Action> _downR;
    vudizi::Ref<Action> _accept;
    vudizi::Ref<Action> _back;
    vudizi::Ref<Action> _pause;
    vudizi::Ref<Action> _reset;
    vudizi::Ref<Action> _cheat;
    std::map<std::string, vudizi::Ref<Action>, std::less<>> byName;
    std::vector<int32_t> gamepadsAdded;
    KeyboardScheme keyboardScheme = KeyboardScheme::None();

    // The scheme has no effect on the bindings.
    void construct(std::string name, KeyboardScheme scheme = KeyboardScheme::None());

    [[nodiscard]] bool get_UP() { return _up->check(); }
    [[nodiscard]] bool get_LEFT() { return _left->check(); }
    [[nodiscard]] bool get_RIGHT() { return _right->check(); }
    [[nodiscard]] bool get_DOWN() { return _down->check(); }
    [[nodiscard]] bool get_UP_P() { return _upP->check(); }
    [[nodiscard]] bool get_LEFT_P() { return _leftP->check(); }
    [[nodiscard]] bool get_RIGHT_P() { return _rightP->check(); }
    [[nodiscard]] bool get_DOWN_P() { return _downP->check(); }
    [[nodiscard]] bool get_UP_R() { return _upR->check(); }
    [[nodiscard]] bool get_LEFT_R() { return _leftR->check(); }
    [[nodiscard]] bool get_RIGHT_R() { return _rightR->check(); }
    [[nodiscard]] bool get_DOWN_R() { return _downR->check(); }
    [[nodiscard]] bool get_ACCEPT() { return _accept->check(); }
    [[nodiscard]] bool get_BACK() { return _back->check(); }
    [[nodiscard]] bool get_PAUSE() { return _pause->check(); }
    [[nodiscard]] bool get_RESET() { return _reset->check(); }
    [[nodiscard]] bool get_CHEAT() { return _cheat->check(); }

    // False for a name that is none of the seventeen.
    [[nodiscard]] bool checkByName(std::string_view name);
    [[nodiscard]] vudizi::Ref<Action> getActionFromControl(Control control) const;
    void forEachBound(Control control, const std::function<void(Action&, State)>& func) const;
    std::vector<int32_t>& getInputsFor(Control control, Device device, std::vector<int32_t>& list) const;
    [[nodiscard]] std::vector<int32_t> getInputsFor(Control control, Device device) const;
    // Throws vudizi::Error "unhandled device: ..." when the first input is neither a key nor a
    // button; empty for an action without inputs.
    [[nodiscard]] static std::string getDialogueName(const Action& action);
    // Throws vudizi::Error when the token names no control.
    [[nodiscard]] std::string getDialogueNameFromToken(std::string_view token) const;

    void update() override;

    void bindKeys(Control control, const std::vector<int32_t>& keys);
    void unbindKeys(Control control, const std::vector<int32_t>& keys);
    void loadKeyBinds();
    void setKeyboardScheme(KeyboardScheme scheme, bool reset = true);
    void removeKeyboard();
    void replaceBinding(Control control, Device device, std::optional<int32_t> toAdd = std::nullopt,
                        std::optional<int32_t> toRemove = std::nullopt);

    void addDefaultGamepad(int32_t id);
    void addGamepad(int32_t id, const ButtonMap& buttonMap);
    void addGamepadLiteral(int32_t id, const ButtonMap& buttonMap);
    void bindButtons(Control control, int32_t id, const std::vector<int32_t>& buttons);
    void unbindButtons(Control control, int32_t id, const std::vector<int32_t>& buttons);
    void removeGamepad(int32_t deviceID = -1);
    void removeDevice(Device device);

    void copyFrom(const Controls& controls, std::optional<Device> device = std::nullopt);
    void copyTo(Controls& controls, std::optional<Device> device = std::nullopt) const;
    void mergeKeyboardScheme(KeyboardScheme scheme);

    static void init();
    static void addKeys(Action& action, const std::vector<int32_t>& codes, State state);
    static void removeKeys(Action& action, const std::vector<int32_t>& codes);
    static void addButtons(Action& action, const std::vector<int32_t>& buttons, State state, int32_t id);
    static void removeButtons(Action& action, int32_t gamepadID, const std::vector<int32_t>& buttons);
    [[nodiscard]] static bool isDevice(const Input& input, Device device);
    [[nodiscard]] static bool isGamepad(const Input& input, int32_t deviceID);

    // The code of a saved key name, upper-cased first; nothing for a name that names no key.
    [[nodiscard]] static std::optional<int32_t> resolveKey(std::string_view name);
};

} // namespace game
