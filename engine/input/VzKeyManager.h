#pragma once

#include "engine/input/IVzInputManager.h"
#include "engine/input/VzBaseKeyList.h"
#include "engine/input/VzInput.h"
#include "kit/Ref.h"

#include "platform/display/Event.h"
#include "platform/display/KeyboardEvent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vudizi::input {

// The key manager's state and logic, independent of its key-list type.
class VzKeyManagerBase : public IVzInputManager {
public:
    bool enabled = true;
    std::optional<std::vector<int32_t>> preventDefaultKeys;
    // Null after destroy; entries may be null and are then skipped.
    std::optional<std::vector<Ref<VzInput>>> _keyListArray;
    std::optional<std::unordered_map<int32_t, Ref<VzInput>>> _keyListMap;

    [[nodiscard]] bool checkStatus(int32_t keyCode, VzInputState state) const;
    [[nodiscard]] bool anyPressed(const std::vector<int32_t>* keys) const {
        return checkKeyArrayState(keys, VzInputState::PRESSED);
    }
    [[nodiscard]] bool anyJustPressed(const std::vector<int32_t>* keys) const {
        return checkKeyArrayState(keys, VzInputState::JUST_PRESSED);
    }
    [[nodiscard]] bool anyJustReleased(const std::vector<int32_t>* keys) const {
        return checkKeyArrayState(keys, VzInputState::JUST_RELEASED);
    }
    [[nodiscard]] bool checkKeyArrayState(const std::vector<int32_t>* keys, VzInputState state) const;
    [[nodiscard]] int32_t firstPressed() const;
    [[nodiscard]] int32_t firstJustPressed() const;
    [[nodiscard]] int32_t firstJustReleased() const;
    [[nodiscard]] std::vector<Ref<VzInput>> getIsDown() const;
    [[nodiscard]] Ref<VzInput> getKey(int32_t keyCode) const;
    [[nodiscard]] bool inKeyArray(const std::vector<int32_t>* keys, platform::KeyboardEvent& event);
    void updateKeyStates(int32_t keyCode, bool down);
    void handlePreventDefaultKeys(int32_t keyCode, platform::Event& event);

    virtual void onKeyUp(platform::Event& event);
    virtual void onKeyDown(platform::Event& event);
    [[nodiscard]] virtual int32_t resolveKeyCode(platform::KeyboardEvent& event);

    // Whether some key has the state: the scan behind a key list's ANY and NONE.
    [[nodiscard]] bool anyKeyHasState(VzInputState state) const;

    void destroy() override;
    void reset() override;
    void update() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }

protected:
    // Steps 1 and 2 of the construction: empty tables, stage listeners.
    void constructBase();
    // Appends a key to the array and the map.
    void addKey(const Ref<VzInput>& key);

private:
    void onKeyEvent(platform::Event& event, bool down);
    template <class Pred> [[nodiscard]] int32_t firstMatching(Pred pred) const;
};

// A key manager whose lists have the type TList. TKey is the key-code type, a 32-bit integer.
template <class TKey, class TList> class VzKeyManager : public VzKeyManagerBase {
public:
    using CreateKeyList = std::function<Ref<TList>(VzInputState, VzKeyManagerBase*)>;

    Ref<TList> pressed;
    Ref<TList> justPressed;
    Ref<TList> released;
    Ref<TList> justReleased;

    void construct(const CreateKeyList& createKeyList) {
        constructBase();
        pressed = createKeyList(VzInputState::PRESSED, this);
        released = createKeyList(VzInputState::RELEASED, this);
        justPressed = createKeyList(VzInputState::JUST_PRESSED, this);
        justReleased = createKeyList(VzInputState::JUST_RELEASED, this);
    }
};

} // namespace vudizi::input
