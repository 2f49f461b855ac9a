#pragma once

#include "engine/sprites/VzSprite.h"
#include "source/play/CharacterTable.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A figure on the stage: its frames, animations and per-animation offsets come from its entry of
// the character table; it steps through its idle dance on beats and, as an opponent, goes back
// to idle once a sing pose has been held long enough.
class Character : public vudizi::VzSprite {
public:
    struct Offset {
        double x = 0;
        double y = 0;
    };

    Character() = default;
    ~Character() override = default;
    // A null id counts as "bf". An id outside the table makes a character without frames or
    // animations, whose dance and update rules then see no current animation.
    void construct(double x, double y, std::optional<std::string> character = "bf", bool isPlayer = false);

    std::map<std::string, Offset, std::less<>> animOffsets;
    bool debugMode = false;
    bool isPlayer = false;
    std::string curCharacter = "bf";
    double holdTimer = 0;
    bool danced = false;

    void update(double elapsed) override;
    void dance();
    void playAnim(const std::string& animName, bool force = false, bool reversed = false, int32_t frame = 0);
    void addOffset(const std::string& name, double x = 0, double y = 0);

protected:
    // The current animation's name; empty when there is none.
    [[nodiscard]] std::string_view currentAnimationName() const;
    [[nodiscard]] bool currentAnimationFinished() const;

private:
    void build(const table::CharacterEntry& entry);
    void runClosingStep(const table::ClosingStep& step);
    void faceThePlayerSide();
    // Each animation keeps its name and steps through the other's frames; skipped unless both exist.
    void exchangeFrames(const std::string& a, const std::string& b);
    void alternate();

    const table::CharacterEntry* _entry = nullptr;
};

} // namespace game
