/*
 * Shows one story menu figure that can change character. construct() loads a single atlas and
 * registers the animations of all characters on it, so setCharacter() only has to pick an
 * animation by name and apply that character's offset, scale and mirroring.
 */
#include "source/menus/MenuCharacter.h"

#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/Numbers.h"
#include "source/rhythm/Paths.h"

#include <array>

namespace game {

// Keys must match names in ANIMATIONS, because setCharacter() uses one string for both.
// "bfConfirm" has no entry here.
const std::map<std::string, CharacterSetting> MenuCharacter::settings = {
    {"bf", CharacterSetting(0, -20, 1.0, true)},
    {"gf", CharacterSetting(50, 80, 1.5, true)},
    {"dad", CharacterSetting(-15, 130, 1.0, false)},
    {"spooky", CharacterSetting(20, 30, 1.0, false)},
    {"zibo", CharacterSetting(0, 0, 1.0, true)},
    {"mom", CharacterSetting(-30, 140, 0.85, false)},
    {"parents-christmas", CharacterSetting(100, 130, 1.8, false)},
    {"sorvane", CharacterSetting(-40, -45, 1.4, false)},
};

namespace {

struct Animation {
    const char* name;
    const char* prefix;
};

constexpr std::array<Animation, 9> ANIMATIONS = {{
    {"bf", "BF idle dance white"},
    {"bfConfirm", "BF HEY!!"},
    {"gf", "GF Dancing Beat WHITE"},
    {"dad", "Dad idle dance BLACK LINE"},
    {"spooky", "spooky dance idle BLACK LINES"},
    {"zibo", "Zibo Idle Dance"},
    {"mom", "Mom Idle BLACK LINES"},
    {"parents-christmas", "Parent Christmas Idle"},
    {"sorvane", "SORVANE idle Black Lines"},
}};

} // namespace

void MenuCharacter::construct(int32_t x, int32_t y, double scale, bool isFlipped) {
    flipped = false;
    VzSprite::construct(x, y);
    flipped = isFlipped;
    set_antialiasing(true);
    set_frames(Paths::getSparrowAtlas("campaign_menu_UI_characters"));
    // Every animation loops except "bfConfirm", which plays once. The string_view makes the
    // comparison look at the text, not the pointers.
    for (const Animation& a : ANIMATIONS)
        animation->addByPrefix(a.name, a.prefix, 24, std::string_view(a.name) != "bfConfirm");
    setGraphicSize(vudizi::num::truncInt(width * scale));
    updateHitbox();
}

void MenuCharacter::setCharacter(const std::string& character) {
    if (character.empty()) {
        set_visible(false);
        return;
    }
    set_visible(true);
    animation->play(character);
    const auto found = settings.find(character);
    // A name without an entry falls back to a default CharacterSetting.
    const CharacterSetting setting = found != settings.end() ? found->second : CharacterSetting();
    offset->set(setting.x, setting.y);
    setGraphicSize(vudizi::num::truncInt(width * setting.scale));
    // Mirrored only when the figure's flag and the character's differ: a flipped figure showing
    // "bf", whose flag is also true, is drawn unmirrored, while "dad" is mirrored.
    set_flipX(flipped != setting.flipped);
}

} // namespace game
