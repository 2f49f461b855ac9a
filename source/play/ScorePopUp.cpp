/*
 * Builds and moves the sprites that pop up when a note is hit, with the look taken from a
 * PopUpStyle chosen by stage. The rating picture comes first, because comboDigit lays out its row
 * from that picture's position at the time of the call. ratingPicture also starts its sprite
 * moving, while comboDigit only places and scales, leaving motion to applyMotion. fadePopUpPiece
 * ends a piece by tweening its alpha to 0.
 */
#include "source/play/ScorePopUp.h"

#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/Dynamic.h"
#include "kit/Numbers.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/VornEngineData.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game::popup {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::tweens::endValues;

void applyMotion(VzSprite& piece, const PopUpMotion& motion) {
    // The fall is set outright, while rise and drift add to the velocity the piece already has; y
    // grows downwards, so rise is subtracted.
    piece.acceleration->y = motion.acceleration.value();
    piece.velocity->y -= motion.rise.value();
    piece.velocity->x += motion.drift.value();
}

// The prefix test covers both "school" and "schoolEvil".
const PopUpStyle& popUpStyle() { return PlayState::curStage.starts_with("school") ? PIXEL : PLAIN; }

Ref<VzSprite> popUpPicture(const PopUpStyle& style, std::string_view name) {
    Ref<VzSprite> piece = make<VzSprite>();
    piece->loadGraphic(Paths::image(std::string(style.pre) + std::string(name) + std::string(style.post)));
    return piece;
}

void scalePiece(VzSprite& piece, const PopUpStyle& style) {
    const double zoom = style.pixelZoom ? PlayState::daPixelZoom : 1;
    // A plain picture 205 wide gives 205 * 1 * 0.7 = 143.5, cut to 143.
    piece.setGraphicSize(std::trunc(piece.get_width() * zoom * PIECE_SCALE));
    if (style.smooth) piece.set_antialiasing(true);
}

Ref<VzSprite> ratingPicture(const PopUpStyle& style, const std::string& rating) {
    Ref<VzSprite> picture = popUpPicture(style, rating);
    picture->screenCenter();
    picture->set_y(picture->y + 300);
    // On a screen 1280 wide the default x is 704 - 125 = 579. The saved position below replaces
    // both coordinates.
    picture->set_x(VzG::width * 0.55 - 125);
    if (VornEngineData::getBool("changedHit")) {
        picture->set_x(VornEngineData::getFloat("changedHitX"));
        picture->set_y(VornEngineData::getFloat("changedHitY"));
    }
    applyMotion(*picture, RATING_MOTION);
    return picture;
}

Ref<VzSprite> comboDigit(const PopUpStyle& style, char digit, std::size_t index, const VzSprite& picture) {
    Ref<VzSprite> num = popUpPicture(style, std::string("num") + digit);
    num->screenCenter();
    // Digits step 43 to the right: beside a picture at x 579 the first three stand at 529, 572 and
    // 615.
    num->set_x(picture.x + 43 * static_cast<double>(index) - 50);
    num->set_y(picture.y + 100);
    if (style.smooth) num->set_antialiasing(true);
    const double zoom = style.pixelZoom ? PlayState::daPixelZoom : 1;
    num->setGraphicSize(std::trunc(num->get_width() * zoom * style.digitScale));
    num->updateHitbox();
    return num;
}

void fadePopUpPiece(const Ref<VzSprite>& piece, double delayPerCrochet,
                    vudizi::tweens::TweenOptions options) {
    // With a crochet of 500, PIECE_FADE_DELAY waits 0.5 s and DIGIT_FADE_DELAY 1 s. Any startDelay
    // set by the caller is overwritten.
    options.startDelay = Conductor::crochet * delayPerCrochet;
    vudizi::tweens::VzTween::tween(Dynamic(piece), endValues({{"alpha", 0}}), FADE_S, options);
}

std::string comboDigits(int32_t combo) {
    // A negative combo counts as 0 and gives "000"; 7 gives "007", and 1234 keeps its four digits.
    std::string digits = vudizi::num::toText(std::max(combo, 0));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

} // namespace game::popup
