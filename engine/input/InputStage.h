#pragma once

#include <functional>

namespace platform {
class Stage;
}

namespace vudizi::input {

// Where the input managers listen. The managers are made while the engine starts, which can be
// before the game object is on the stage; their listeners are then added once it gets there.
class InputStage {
public:
    // The engine's stage, else the running application's; null when there is none yet.
    [[nodiscard]] static platform::Stage* get();
    // Calls attach with the stage at once, or when the game object is added to a stage.
    static void whenAvailable(std::function<void(platform::Stage&)> attach);
};

} // namespace vudizi::input
