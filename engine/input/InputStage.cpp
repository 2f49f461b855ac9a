/*
 * Finds the stage for input code, or postpones work until there is one. whenAvailable runs its
 * callback at once if get finds a stage; otherwise a listener on the game object runs it once that
 * is added.
 */
#include "engine/input/InputStage.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"

#include "platform/display/Lib.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace vudizi::input {

// The game's own stage comes first, then that of the platform's current root; null if neither has
// one.
platform::Stage* InputStage::get() {
    if (platform::Stage* stage = VzG::get_stage()) return stage;
    if (const auto root = platform::Lib::get_current()) return root->get_stage();
    return nullptr;
}

namespace {

// Waits for the game object's first "addedToStage", then removes itself.
class StageWaiter : public RefCounted {
public:
    std::function<void(platform::Stage&)> attach;
    VzGame* game = nullptr;

    void onAdded(platform::Event&) {
        // Removing the listener may release the last other reference to this object, and attach is
        // still needed afterwards.
        const Ref<StageWaiter> keep(this);
        game->removeEventListener(platform::Event::ADDED_TO_STAGE, {this, &StageWaiter::onAdded});
        if (platform::Stage* stage = InputStage::get()) attach(*stage);
    }
};

} // namespace

void InputStage::whenAvailable(std::function<void(platform::Stage&)> attach) {
    if (platform::Stage* stage = get()) {
        attach(*stage);
        return;
    }
    const Ref<VzGame> game = VzG::game;
    // With no game to listen to, the callback is dropped without being called.
    if (!game) return;
    const auto waiter = make<StageWaiter>();
    waiter->attach = std::move(attach);
    waiter->game = game.get();
    game->addEventListener(platform::Event::ADDED_TO_STAGE, {waiter.get(), &StageWaiter::onAdded});
}

} // namespace vudizi::input
