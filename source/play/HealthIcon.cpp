/*
 * Shows one character's icon from a shared grid image and, when sprTracker is set, keeps the icon
 * beside that object on each update.
 */
#include "source/play/HealthIcon.h"

#include "engine/core/VzPoint.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "source/play/CharacterTable.h"
#include "source/rhythm/Paths.h"

#include <vector>

namespace game {

void HealthIcon::construct(std::optional<std::string> character, bool isPlayer) {
    VzSprite::construct(0, 0);
    sprTracker = nullptr;
    const std::string name = character ? *character : std::string("bf");
    loadGraphic(Paths::image(table::kIconGrid), true, table::kIconCellSize, table::kIconCellSize);
    set_antialiasing(true);
    // Every icon in the table is registered, at frame rate 0 and without looping, so play can pick
    // one by name.
    for (const table::IconEntry& icon : table::kIcons)
        animation->add(std::string(icon.name), std::vector<int32_t>(icon.cells.begin(), icon.cells.end()), 0,
                       false, isPlayer);
    animation->play(name);
    // A name missing from the table keeps the smoothing set above.
    if (const table::IconEntry* icon = table::findIcon(name); icon && icon->pixelArt) set_antialiasing(false);
    scrollFactor->set();
}

void HealthIcon::update(double elapsed) {
    VzSprite::update(elapsed);
    // A tracked row of sprite letters is a group: its width is the span of its letters.
    if (sprTracker) setPosition(sprTracker->x + sprTracker->get_width() + 10, sprTracker->y - 30);
}

} // namespace game
