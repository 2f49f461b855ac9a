#pragma once

#include "engine/core/VzColor.h"
#include "engine/game/VzSubState.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/text/VzText.h"
#include "engine/tweens/TweenOptions.h"
#include "kit/ClassInfo.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The substate over the options menu in which the player rebinds the four lane keys. It reads
// the keyboard itself, not the lane actions it is rebinding.
class KeyBindMenu : public vudizi::VzSubState {
    VZ_CLASS_INFO()
public:
    // A lane's key name; none while the lane has no key of its own.
    using Key = std::optional<std::string>;

    vudizi::Ref<vudizi::text::VzText> keyTextDisplay;
    std::vector<std::string> keyText = {"LEFT", "DOWN", "UP", "RIGHT"};
    std::vector<std::string> defaultKeys = {"A", "S", "W", "D", "R"};
    int32_t curSelected = 0;
    std::vector<Key> keys;
    Key tempKey;
    std::vector<std::string> blacklist = {"ESCAPE", "ENTER", "BACKSPACE", "SPACE"};
    vudizi::Ref<vudizi::VzSprite> blackBox;
    vudizi::Ref<vudizi::text::VzText> infoText;
    std::string state = "select";
    // The keys and the bind fields as the save held them when the substate opened, for
    // Backspace.
    std::vector<Key> openingKeys;
    std::vector<vudizi::Dynamic> openingBinds;

    KeyBindMenu() = default;
    ~KeyBindMenu() override = default;

    void construct(vudizi::util::VzColor bgColor = 0);

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    void textUpdate();
    void save();
    void reset();
    void quit();
    // False when the key may not be bound, which leaves every lane as it was.
    bool addKey(const std::string& r);
    void changeItem(int32_t amount);

    // The save fields of the lanes, in lane order.
    static constexpr std::string_view bindFields[4] = {"leftBind", "downBind", "upBind", "rightBind"};

private:
    // The fade-out, after which the substate closes.
    void leave();
    void onFadedOut(vudizi::tweens::VzTween& tween);
};

} // namespace game
