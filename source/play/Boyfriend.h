#pragma once

#include "source/play/Character.h"

#include <optional>
#include <string>

namespace game {

// The player's character: always on the player's side, keeps its own hold timer, leaves a miss
// pose once it has played out, and chains the first death pose into the death loop.
class Boyfriend : public Character {
public:
    Boyfriend() = default;
    ~Boyfriend() override = default;
    // A null id counts as "bf".
    void construct(double x, double y, std::optional<std::string> character = "bf");

    bool stunned = false;

    void update(double elapsed) override;
};

} // namespace game
