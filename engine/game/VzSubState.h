#pragma once

#include "engine/game/VzState.h"
#include "engine/system/VzBGSprite.h"

#include <cstdint>
#include <functional>

namespace vudizi {

// A state opened over another one (pause, game over, key binding). Its parent runs its
// lifecycle; it only knows how to ask its parent to close it.
class VzSubState : public VzState {
    VZ_CLASS_INFO()
public:
    VzSubState() = default;
    void construct(util::VzColor bgColor = 0);

    std::function<void()> openCallback;
    std::function<void()> closeCallback;

    void close();

    [[nodiscard]] util::VzColor get_bgColor() const override { return _bgColor; }
    util::VzColor set_bgColor(util::VzColor color) override;

    void draw() override;
    void destroy() override;

private:
    friend class VzState;

    // Tile method only: the background is a sprite there, a camera fill in the blit method.
    Ref<system::VzBGSprite> _bgSprite;
    // Not owning: the parent owns its open substate.
    VzState* _parentState = nullptr;
    util::VzColor _bgColor = 0;
    bool _created = false;
};

} // namespace vudizi
