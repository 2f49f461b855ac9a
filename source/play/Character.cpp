/*
 * Turns a row of the character table into a sprite and keeps its poses moving. construct looks up
 * the id, build applies the row, and a first dance follows. Poses changed through playAnim also
 * get their stored offset, or (0, 0) when none is stored. update measures how long an opponent
 * holds a sing pose and then calls dance. The danced flag is shared by alternate and playAnim, so
 * a sing pose of "gf" decides which dance step comes next.
 */
#include "source/play/Character.h"

#include "engine/core/VzPoint.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "source/play/TableAnimations.h"
#include "source/rhythm/Conductor.h"

#include <utility>

namespace game {

using table::StepKind;

void Character::construct(double x, double y, std::optional<std::string> character, bool player) {
    VzSprite::construct(x, y);
    animOffsets.clear();
    curCharacter = character ? std::move(*character) : std::string("bf");
    isPlayer = player;
    set_antialiasing(true);
    _entry = table::findCharacter(curCharacter);
    if (_entry) build(*_entry);
    dance();
    // Comes after build because a closing step may already have set flipX: kClosePlayerIdle leaves
    // it true, and the toggle then gives a player false.
    if (isPlayer) faceThePlayerSide();
}

void Character::build(const table::CharacterEntry& entry) {
    set_frames(TableAnimations::loadAtlas(entry.atlas, entry.library, entry.kind));
    if (entry.traceFrameCount) vudizi::trace(vudizi::num::toText(frames ? frames->get_numFrames() : 0));
    TableAnimations::add(*animation, entry.animations, isPlayer);
    if (!entry.playOnRegister.empty()) animation->play(std::string(entry.playOnRegister));
    // Offsets are stored before the closing steps run, since a PLAY step looks its offset up at
    // once.
    for (const table::OffsetEntry& o : entry.offsets) addOffset(std::string(o.name), o.x, o.y);
    for (const table::ClosingStep& step : entry.closing) runClosingStep(step);
}

void Character::runClosingStep(const table::ClosingStep& step) {
    switch (step.kind) {
    case StepKind::PLAY: playAnim(std::string(step.animation)); break;
    case StepKind::FLIP_X: set_flipX(true); break;
    case StepKind::SCALE:
        // The cast drops the fraction of the scaled width.
        setGraphicSize(static_cast<int32_t>(width * step.amount));
        updateHitbox();
        break;
    case StepKind::NO_ANTIALIASING: set_antialiasing(false); break;
    case StepKind::SHRINK:
        set_width(width - step.amount);
        set_height(height - step.amount);
        break;
    }
}

void Character::faceThePlayerSide() {
    set_flipX(!flipX);
    if (curCharacter.starts_with("bf")) return;
    // Mirroring makes a pose to the right look like one to the left, so the two frame lists trade
    // places.
    exchangeFrames("singRIGHT", "singLEFT");
    if (animation->getByName("singRIGHTmiss")) exchangeFrames("singRIGHTmiss", "singLEFTmiss");
}

void Character::exchangeFrames(const std::string& a, const std::string& b) {
    const auto first = animation->getByName(a);
    const auto second = animation->getByName(b);
    if (!first || !second) return;
    std::swap(first->frames, second->frames);
}

std::string_view Character::currentAnimationName() const {
    if (!animation) return {};
    const auto& current = animation->get_curAnim();
    if (!current || !current->name) return {};
    return *current->name;
}

bool Character::currentAnimationFinished() const {
    if (!animation) return false;
    const auto& current = animation->get_curAnim();
    return current && current->finished;
}

void Character::update(double elapsed) {
    if (!curCharacter.starts_with("bf")) {
        if (currentAnimationName().starts_with("sing")) holdTimer += elapsed;
        const double steps = _entry ? _entry->holdSteps : 4;
        // The factor 0.001 brings stepCrochet to the unit of holdTimer: a stepCrochet of 100 with
        // 4 steps gives a limit of 0.4.
        if (holdTimer >= Conductor::stepCrochet * steps * 0.001) {
            vudizi::trace("dance");
            dance();
            holdTimer = 0;
        }
    }
    if (curCharacter == "gf" && currentAnimationName() == "hairFall" && currentAnimationFinished())
        playAnim("danceRight");
    VzSprite::update(elapsed);
}

void Character::dance() {
    if (debugMode) return;
    const table::DanceKind kind = _entry ? _entry->dance : table::DanceKind::IDLE;
    const std::string_view current = currentAnimationName();
    switch (kind) {
    case table::DanceKind::IDLE: playAnim("idle"); return;
    case table::DanceKind::ALTERNATE: alternate(); return;
    case table::DanceKind::ALTERNATE_UNLESS_HAIR:
        if (!current.starts_with("hair")) alternate();
        return;
    case table::DanceKind::ALTERNATE_UNLESS_HAIR_OR_VEXLIN:
        if (!current.starts_with("hair") && !current.starts_with("vexlin")) alternate();
        return;
    }
}

void Character::alternate() {
    danced = !danced;
    playAnim(danced ? "danceRight" : "danceLeft");
}

void Character::playAnim(const std::string& animName, bool force, bool reversed, int32_t frame) {
    animation->play(animName, force, reversed, frame);
    const auto stored = animOffsets.find(animName);
    if (stored != animOffsets.end())
        offset->set(stored->second.x, stored->second.y);
    else
        offset->set(0, 0);
    // After singLEFT the flag is true, so the next alternate() turns it false and plays danceLeft;
    // after singRIGHT it plays danceRight.
    if (curCharacter != "gf") return;
    if (animName == "singLEFT")
        danced = true;
    else if (animName == "singRIGHT")
        danced = false;
    if (animName == "singUP" || animName == "singDOWN") danced = !danced;
}

void Character::addOffset(const std::string& name, double x, double y) { animOffsets[name] = Offset{x, y}; }

} // namespace game
