/*
 * Lays out text as a group of character sprites, either in one pass through addText or through a
 * timer that calls typeNext once per character. Both paths split _finalText first and place each
 * sprite from the width of lastSprite, so that field and lastWasSpace carry the layout from one
 * character to the next. The two paths differ in spacing and in what they draw: addText places
 * letters only, typeNext also digits and symbols.
 */
#include "source/text/Alphabet.h"

#include "engine/core/VzG.h"
#include "engine/core/VzMath.h"
#include "engine/core/VzRandom.h"
#include "engine/core/VzTimer.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/AsciiCase.h"
#include "source/rhythm/Paths.h"

namespace game {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

namespace {

bool isLetter(const std::string& ch) {
    return ch.size() == 1 && AlphaCharacter::alphabet.find(vudizi::asciiLower(ch[0])) != std::string::npos;
}

bool occursIn(const std::string& set, const std::string& ch) {
    return ch.size() == 1 && set.find(ch[0]) != std::string::npos;
}

} // namespace

void Alphabet::construct(double x, double y, std::optional<std::string> newText, std::optional<bool> bold,
                         bool typed) {
    Base::construct(x, y);
    widthOfWords = VzG::width;
    text = newText.value_or(std::string());
    _finalText = text;
    isBold = bold.value_or(false);
    if (text.empty()) return;
    if (typed)
        startTypedText();
    else
        addText();
}

// Each entry is one byte, so an index into splitWords is also an index into _finalText; typeNext
// relies on that.
void Alphabet::doSplitWords() {
    splitWords.clear();
    splitWords.reserve(_finalText.size());
    for (const char c : _finalText) splitWords.emplace_back(1, c);
}

void Alphabet::addText() {
    doSplitWords();
    double penX = 0;
    for (const std::string& ch : splitWords) {
        // A hyphen is not drawn here, it only widens the gap as a space does. Several in a row
        // still add a single 40.
        if (ch == " " || ch == "-") lastWasSpace = true;
        if (!isLetter(ch)) continue;
        // Placed letters already carry the group's position, which add() puts on again.
        if (lastSprite) penX = lastSprite->x - x + lastSprite->width;
        if (lastWasSpace) {
            penX += 40;
            lastWasSpace = false;
        }
        auto letter = make<AlphaCharacter>(penX, 0);
        listOAlphabets.push_back(letter);
        if (isBold)
            letter->createBold(ch);
        else
            letter->createLetter(ch);
        add(letter);
        lastSprite = letter;
    }
}

void Alphabet::startTypedText() {
    _finalText = text;
    doSplitWords();
    _penX = 0;
    _index = 0;
    _row = 0;
    _typing = make<vudizi::util::VzTimer>();
    // One loop per character; the first comes after 0.05 seconds, later delays are set by
    // typeNext.
    _typing->start(
        0.05, [this](vudizi::util::VzTimer& timer) { typeNext(timer); },
        static_cast<int32_t>(splitWords.size()));
}

void Alphabet::typeNext(vudizi::util::VzTimer& timer) {
    const std::size_t at = static_cast<std::size_t>(_index);
    const std::string ch = at < splitWords.size() ? splitWords[at] : std::string();
    if (at < _finalText.size() && _finalText[at] == '\n') {
        yMulti += 1;
        xPosResetted = true;
        _penX = 0;
        _row += 1;
    }
    // A space is also listed in symbols, so the 20 pixels are added before the space's own sprite
    // in this same call.
    if (ch == " ") lastWasSpace = true;
    const bool number = occursIn(AlphaCharacter::numbers, ch);
    const bool symbol = occursIn(AlphaCharacter::symbols, ch);
    if (number || symbol || isLetter(ch)) {
        // After a line break the pen is already at 0 and must not move on by the width of the
        // previous line's last character.
        if (lastSprite && !xPosResetted) {
            lastSprite->updateHitbox();
            _penX += lastSprite->width + 3;
        } else {
            xPosResetted = false;
        }
        if (lastWasSpace) {
            _penX += 20;
            lastWasSpace = false;
        }
        auto letter = make<AlphaCharacter>(_penX, 55 * yMulti);
        listOAlphabets.push_back(letter);
        // Has to precede createLetter, which computes its y from row.
        letter->row = _row;
        if (isBold) {
            letter->createBold(ch);
        } else {
            if (number)
                letter->createNumber(ch);
            else if (symbol)
                letter->createSymbol(ch);
            else
                letter->createLetter(ch);
            // The shift is applied to the sprite and not to _penX, so it does not add up along the
            // line.
            letter->set_x(letter->x + 90);
        }
        if (VzG::random->float_(0, 100) < 40)
            VzG::sound->play(Paths::sound("GF_" + std::to_string(VzG::random->int_(1, 4))));
        add(letter);
        lastSprite = letter;
    }
    // Counts characters that draw nothing too, keeping the index in step with the timer's loops.
    _index += 1;
    timer.time = VzG::random->float_(0.04, 0.09);
}

void Alphabet::update(double elapsed) {
    if (isMenuItem) {
        const double scaledY = vudizi::math::VzMath::remapToRange(targetY, 0, 1, 0, 1.3);
        // Each update covers 30 percent of the remaining distance, whatever elapsed is.
        // Neighbouring rows lie 1.3 * 120 = 156 pixels apart; at a height of 720 the row with
        // targetY 0 settles at 345.6.
        set_y(y + (scaledY * 120 + VzG::height * 0.48 - y) * 0.3);
        set_x(x + (targetY * 20 + 90 - x) * 0.3);
    }
    Base::update(elapsed);
}

void Alphabet::destroy() {
    if (_typing) {
        // The timer's callback holds a bare this, so it must not fire once the group is destroyed.
        _typing->cancel();
        _typing = nullptr;
    }
    lastSprite = nullptr;
    listOAlphabets.clear();
    Base::destroy();
}

} // namespace game
