#pragma once

#include "engine/sprites/VzSprite.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// One letter of sprite-letter text: a sprite of the "alphabet" atlas with a single looping
// animation, named by the character, cut from the frames of its prefix.
class AlphaCharacter : public vudizi::VzSprite {
public:
    static const std::string alphabet;
    static const std::string numbers;
    static const std::string symbols;

    int32_t row = 0;

    AlphaCharacter() = default;
    ~AlphaCharacter() override = default;
    void construct(double x, double y);

    void createBold(std::string_view letter);
    void createLetter(std::string_view letter);
    void createNumber(std::string_view letter);
    void createSymbol(std::string_view letter);

    // The atlas prefix of a symbol, or empty when the symbol has no frames of its own.
    [[nodiscard]] static std::string symbolPrefix(std::string_view letter);

private:
    void playPrefix(std::string_view letter, const std::string& prefix);
};

} // namespace game
