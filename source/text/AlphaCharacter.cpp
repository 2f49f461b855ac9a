/*
 * Turns one character into a looping animation of the shared "alphabet" atlas. After construct has
 * loaded the frames, the owner calls exactly one of the create methods, which picks the frame
 * prefix, plays it and refits the hitbox to the new frame. Owners read width to place the next
 * character, so the hitbox must be current by then.
 */
#include "source/text/AlphaCharacter.h"

#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/AsciiCase.h"
#include "source/rhythm/Paths.h"

namespace game {

const std::string AlphaCharacter::alphabet = "abcdefghijklmnopqrstuvwxyz";
const std::string AlphaCharacter::numbers = "1234567890";
const std::string AlphaCharacter::symbols = "|~#$%()*+-:;<=>@[]^_.,'!? ";

void AlphaCharacter::construct(double x, double y) {
    VzSprite::construct(x, y);
    row = 0;
    set_frames(Paths::getSparrowAtlas("alphabet"));
    set_antialiasing(true);
}

// The animation is named by the character itself, while the prefix selects its frames, shown at 24
// a second.
void AlphaCharacter::playPrefix(std::string_view letter, const std::string& prefix) {
    const std::string name(letter);
    animation->addByPrefix(name, prefix, 24);
    animation->play(name);
}

void AlphaCharacter::createBold(std::string_view letter) {
    playPrefix(letter, vudizi::asciiUpper(letter) + " bold");
    updateHitbox();
}

// The owner must set row beforehand, since it is read here. A character that lowercasing changes
// is a capital: "A" looks up "A capital", "a" looks up "a lowercase".
void AlphaCharacter::createLetter(std::string_view letter) {
    const bool capital = vudizi::asciiLower(letter) != letter;
    playPrefix(letter, std::string(letter) + " " + (capital ? "capital" : "lowercase"));
    updateHitbox();
    // Replaces the y given to construct, so that letters of different heights share a bottom edge
    // at 110. A letter 70 high in row 1 goes to 40, then to 100.
    set_y(110 - height);
    set_y(y + row * 60);
}

void AlphaCharacter::createNumber(std::string_view letter) {
    playPrefix(letter, std::string(letter));
    updateHitbox();
}

std::string AlphaCharacter::symbolPrefix(std::string_view letter) {
    if (letter == " ") return "space";
    if (letter == "!") return "exclamation point";
    if (letter == "'") return "apostraphie";
    if (letter == ".") return "period";
    if (letter == "?") return "question mark";
    if (letter == "_") return "_";
    static constexpr std::string_view own[] = {"\"", "#", "$", "%", "&", "(", ")", "+", "-", "@", "^"};
    for (std::string_view c : own)
        if (letter == c) return std::string(c);
    return {};
}

void AlphaCharacter::createSymbol(std::string_view letter) {
    const std::string prefix = symbolPrefix(letter);
    // Without a prefix no animation is added or played, but the sprite still exists and takes up
    // its place in the line.
    if (!prefix.empty()) playPrefix(letter, prefix);
    if (letter == "." || letter == "_") set_y(y + 50);
    updateHitbox();
}

} // namespace game
