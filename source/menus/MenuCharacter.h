#pragma once

#include "engine/sprites/VzSprite.h"
#include "source/play/CharacterSetting.h"

#include <cstdint>
#include <map>
#include <string>

namespace game {

// One animated figure above the story menu's track list.
class MenuCharacter : public vudizi::VzSprite {
public:
    static const std::map<std::string, CharacterSetting> settings;

    bool flipped = false;

    MenuCharacter() = default;
    ~MenuCharacter() override = default;
    void construct(int32_t x, int32_t y, double scale, bool flipped);

    // An empty name hides the figure.
    void setCharacter(const std::string& character);
};

} // namespace game
