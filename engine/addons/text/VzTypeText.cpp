/*
 * Shows a text character by character and can take it away again the same way. The state is the
 * full text in _finalText, the number of characters shown in _length, and the flags for typing,
 * erasing, waiting and pausing. The calls from outside mostly set these; update then turns elapsed
 * time into a new _length, rebuilds the visible string from it and reports the end of a phase
 * through onComplete or onErased. When autoErase is set, onComplete leads on to erasing, at once
 * or after waitTime.
 */
#include "engine/addons/text/VzTypeText.h"

#include "engine/addons/text/TypeSound.h"
#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/VzUnicodeUtil.h"
#include "platform/display/TextField.h"

#include <cmath>

namespace vudizi::addons::text {

using util::VzUnicodeUtil;

// Scratch string shared by all instances; update fills it afresh before use, so nothing in it
// carries over.
std::string VzTypeText::helperString;

VzTypeText::VzTypeText() = default;
VzTypeText::~VzTypeText() = default;

void VzTypeText::construct(double newX, double newY, int32_t width, const std::string& newText, int32_t size,
                           bool embeddedFont) {
    // The base class gets an empty string, so nothing shows until typing begins.
    VzText::construct(newX, newY, width, std::string(), size, embeddedFont);
    _finalText = newText;
}

// Counts characters, not bytes, as _length does; byteOffset turns such a count into a place for
// cutting the string.
int32_t VzTypeText::finalLength() const { return VzUnicodeUtil::uLength(_finalText); }

// Without forceRestart typing goes on from the present _length, for example after a half-finished
// erase. A missing delay or key list keeps the old one, but the callback is replaced even by an
// empty one.
void VzTypeText::start(std::optional<double> newDelay, bool forceRestart, bool newAutoErase,
                       std::optional<std::vector<int32_t>> newSkipKeys, Callback callback) {
    if (newDelay) delay = *newDelay;
    _typing = true;
    _erasing = false;
    paused = false;
    _waiting = false;
    if (forceRestart) {
        set_text(std::string());
        _length = 0;
    }
    autoErase = newAutoErase;
    if (newSkipKeys) skipKeys = std::move(*newSkipKeys);
    completeCallback = std::move(callback);
    insertBreakLines();
    if (useDefaultSound) loadDefaultSound();
}

void VzTypeText::erase(std::optional<double> newDelay, bool forceRestart,
                       std::optional<std::vector<int32_t>> newSkipKeys, Callback callback) {
    _erasing = true;
    _typing = false;
    paused = false;
    _waiting = false;
    if (newDelay) eraseDelay = *newDelay;
    // Forcing begins with the whole text shown; otherwise only what has been typed so far is
    // erased.
    if (forceRestart) {
        _length = finalLength();
        set_text(_finalText);
    }
    if (newSkipKeys) skipKeys = std::move(*newSkipKeys);
    eraseCallback = std::move(callback);
    if (useDefaultSound) loadDefaultSound();
}

void VzTypeText::resetText(std::string newText) {
    set_text(std::string());
    _finalText = std::move(newText);
    _typing = false;
    _erasing = false;
    paused = false;
    _waiting = false;
    _length = 0;
}

void VzTypeText::setTypingVariation(double amount, bool on) {
    _typingVariation = on;
    _typeVarPercent = std::isnan(amount) ? 0 : std::clamp(amount, 0.0, 1.0);
}

// Moves only _length to the end of the phase; the visible text follows when update rebuilds it.
void VzTypeText::skip() {
    if (_erasing || _waiting) {
        _length = 0;
        _waiting = false;
    } else if (_typing) {
        _length = finalLength();
    }
}

vudizi::text::VzText*
VzTypeText::applyMarkup(const std::string& input,
                        const std::vector<Ref<vudizi::text::VzTextFormatMarkerPair>>& rules) {
    VzText::applyMarkup(input, rules);
    // What the base class leaves in text becomes the text to type. It is passed by value, so it
    // survives resetText emptying the field.
    resetText(text);
    return this;
}

void VzTypeText::loadDefaultSound() {
    if (!VzG::sound) return;
    _sound = VzG::sound->load(Ref<platform::Sound>(make<TypeSound>()));
}

// Spaces at which the finished text wraps anyway become hard breaks, so that a word being typed
// never jumps to the next line halfway through.
void VzTypeText::insertBreakLines() {
    if (!textField) return;
    // The field itself is used for measuring below, so its present text is kept and put back at
    // the end.
    const std::string shown = text;
    std::size_t last = _finalText.size();
    while (last > 0) {
        // Goes through the spaces from the last to the first; a space at index 0 ends the search
        // unchanged.
        const std::size_t space = _finalText.rfind(' ', last - 1);
        if (space == std::string::npos || space == 0) break;
        last = space;
        // The prefix is measured too, because it takes up room and moves the places where lines
        // wrap.
        set_text(prefix + _finalText);
        const int linesBefore = textField->get_numLines();
        std::string candidate = _finalText;
        candidate[space] = '\n';
        set_text(prefix + candidate);
        // An equal count means the line already wrapped at this space. If "one two" fits on one
        // line, a break would make two, so the space stays.
        if (textField->get_numLines() == linesBefore) _finalText = std::move(candidate);
    }
    set_text(shown);
}

void VzTypeText::stopSounds() {
    if (useDefaultSound) {
        if (_sound) _sound->stop();
    } else if (sounds) {
        for (const auto& sound : *sounds)
            if (sound) sound->stop();
    }
}

void VzTypeText::playSound() {
    if (sounds && !useDefaultSound) {
        if (!finishSounds)
            for (const auto& sound : *sounds)
                if (sound) sound->stop();
        // One of the sounds is picked at random for each step; without a random generator none
        // plays.
        const Ref<system::VzSound>* picked = VzG::random ? VzG::random->getObject(*sounds) : nullptr;
        if (picked && *picked) (*picked)->play(!finishSounds);
    } else if (useDefaultSound && _sound) {
        if (!finishSounds) _sound->stop();
        _sound->play(!finishSounds);
    }
}

void VzTypeText::onComplete() {
    _timer = 0;
    // Cleared before the callback, so that the typing flag it may set through start is kept.
    _typing = false;
    stopSounds();
    if (completeCallback) completeCallback();
    if (autoErase) {
        if (waitTime <= 0) {
            _erasing = true;
        } else {
            _waitTimer = waitTime;
            _waiting = true;
        }
    }
}

void VzTypeText::onErased() {
    _timer = 0;
    _erasing = false;
    if (eraseCallback) eraseCallback();
}

void VzTypeText::update(double elapsed) {
    // Skipping comes first, so the new length already shows in the text built by this same update.
    if (!skipKeys.empty() && VzG::keys && VzG::keys->anyJustPressed(&skipKeys)) skip();

    if (_waiting && !paused) {
        _waitTimer -= elapsed;
        if (_waitTimer <= 0) {
            _waiting = false;
            _erasing = true;
        }
    }

    const int32_t total = finalLength();
    if (!_waiting && !paused) {
        // Time is gathered only while characters are left to type or erase, and not during a pause
        // or the wait.
        if (_typing && _length < total) _timer += elapsed;
        if (_erasing && _length > 0) _timer += elapsed;
    }

    // A delay of 0 or less would divide by zero: the whole phase then happens in one step.
    const bool typeStep = _typing && _timer >= delay;
    const bool eraseStep = _erasing && _timer >= eraseDelay;
    // A long frame catches up: with a delay of 0.05 and 0.12 on the timer, two characters are
    // added, and total caps the result.
    if (typeStep)
        _length = delay > 0
                      ? static_cast<int32_t>(std::min<double>(total, _length + std::trunc(_timer / delay)))
                      : total;
    if (eraseStep)
        _length = eraseDelay > 0
                      ? static_cast<int32_t>(std::max(0.0, _length - std::trunc(_timer / eraseDelay)))
                      : 0;
    if (typeStep || eraseStep) {
        const double step = _typing ? delay : eraseDelay;
        if (_typingVariation && VzG::random) {
            // With a variation of 0.5 and a step of 0.1 the timer restarts between -0.025 and
            // 0.025, so the next character comes after 0.075 to 0.125 seconds.
            const double range = _typeVarPercent * step;
            _timer = VzG::random->float_(-range / 2, range / 2);
        } else {
            // Keeps the part not used up, such as 0.02 of 0.12 at a delay of 0.05, so the average
            // pace holds.
            _timer = step > 0 ? std::fmod(_timer, step) : 0;
        }
        playSound();
    }

    helperString.assign(prefix);
    helperString.append(_finalText, 0, VzUnicodeUtil::byteOffset(_finalText, _length));

    if (showCursor) {
        _cursorTimer += elapsed;
        // The cursor is hidden for the first half of each blink period and shown for the second.
        if (_cursorTimer > cursorBlinkSpeed / 2) {
            const std::size_t next = VzUnicodeUtil::byteOffset(_finalText, _length);
            // No cursor is added directly before a hard break.
            const bool atLineEnd = next < _finalText.size() && _finalText[next] == '\n';
            if (!atLineEnd && !cursorCharacter.empty())
                helperString.append(cursorCharacter, 0, VzUnicodeUtil::byteOffset(cursorCharacter, 1));
        }
        if (_cursorTimer > cursorBlinkSpeed) _cursorTimer = 0;
    }

    // The field is set only when the string differs. A later cursor blink also changes it, but the
    // phase flag cleared by onComplete or onErased keeps the end from being reported again.
    if (helperString != text) {
        set_text(helperString);
        if (_length >= total && _typing && !_waiting && !_erasing) onComplete();
        if (_length == 0 && _erasing && !_typing && !_waiting) onErased();
    }

    VzText::update(elapsed);
}

} // namespace vudizi::addons::text
