#pragma once

// The judgement of a hit as data: what each rating does to the score and health, and how the
// pop-up that shows it looks and flies. Only the play screen includes this.

#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/sprites/VzSprite.h"
#include "engine/tweens/VzTween.h"
#include "kit/Ref.h"
#include "source/play/PlayState.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game::popup {

// What one rating does; a rating outside the table earns DEFAULT_POINTS and changes nothing else.
struct RatingEffect {
    std::string_view rating;
    double points = 0;
    // Losses always apply; gains only while health is below the full bar.
    double health = 0;
    int32_t* counter = nullptr;
    // Counted as a miss as well, and the combo starts over.
    bool breaksCombo = false;
    // Ends a perfect run.
    bool clearsPerfect = false;
    // Earned in the fixed-credit accuracy mode.
    double credit = 0;
    int32_t timingColor = 0;
};

inline constexpr double DEFAULT_POINTS = 350;

inline const RatingEffect RATING_EFFECTS[] = {
    {"shit", -300, -0.2, &PlayState::shits, true, true, 0.25, static_cast<int32_t>(0xFFFF0000u)},
    {"bad", 0, -0.06, &PlayState::bads, false, true, 0.5, static_cast<int32_t>(0xFFFF0000u)},
    {"good", 200, 0.04, &PlayState::goods, false, true, 0.75, static_cast<int32_t>(0xFF008000u)},
    {"sick", 350, 0.1, &PlayState::sicks, false, false, 1, static_cast<int32_t>(0xFF00FFFFu)},
};

inline const RatingEffect* ratingEffect(std::string_view rating) {
    for (const RatingEffect& effect : RATING_EFFECTS)
        if (effect.rating == rating) return &effect;
    return nullptr;
}

// The accuracy modes of the save field "accuracyMod".
inline constexpr int32_t FIXED_CREDIT_MODE = 0;
inline constexpr int32_t TIMING_CREDIT_MODE = 1;

// One number of a piece's motion: a constant, or sign times a draw from the game's random
// generator (whole numbers, or fractions with `fraction`).
struct MotionValue {
    bool random = false;
    bool fraction = false;
    double min = 0;
    double max = 0;
    double sign = 1;

    [[nodiscard]] double value() const {
        if (!random) return sign * min;
        if (fraction) return sign * vudizi::VzG::random->float_(min, max);
        return sign * vudizi::VzG::random->int_(static_cast<int32_t>(min), static_cast<int32_t>(max));
    }
};

constexpr MotionValue fixed(double value) { return {false, false, value, value}; }
constexpr MotionValue whole(int32_t min, int32_t max, double sign = 1) {
    return {true, false, 1.0 * min, 1.0 * max, sign};
}
constexpr MotionValue fraction(double min, double max) { return {true, true, min, max}; }

// Downward acceleration, the speed it rises at and its sideways drift, drawn in that order.
struct PopUpMotion {
    MotionValue acceleration;
    MotionValue rise;
    MotionValue drift;
};

inline constexpr PopUpMotion RATING_MOTION{fixed(550), whole(140, 175), whole(0, 10, -1)};
// The timing text travels with the combo sprite.
inline constexpr PopUpMotion COMBO_MOTION{fixed(600), fixed(150), whole(1, 10)};
inline constexpr PopUpMotion DIGIT_MOTION{whole(200, 300), whole(140, 160), fraction(-5, 5)};

// Pixel stages draw the pop-up from their own pictures, blown up by the pixel zoom, unsmoothed.
struct PopUpStyle {
    std::string_view pre;
    std::string_view post;
    bool pixelZoom = false;
    // Of a digit's width; the rating and combo pictures take PIECE_SCALE.
    double digitScale = 1;
    bool smooth = false;
};

inline constexpr PopUpStyle PLAIN{"", "", false, 0.5, true};
inline constexpr PopUpStyle PIXEL{"weeb/pixelUI/", "-pixel", true, 1, false};
inline constexpr double PIECE_SCALE = 0.7;

// Each piece fades out over FADE_S after this many crochets (ms) read as seconds.
inline constexpr double FADE_S = 0.2;
inline constexpr double DIGIT_FADE_DELAY = 0.002;
inline constexpr double PIECE_FADE_DELAY = 0.001;

// Gives a piece its motion's fall, rise and drift.
void applyMotion(vudizi::VzSprite& piece, const PopUpMotion& motion);
// The pop-up's style on the current stage: the pixel stages draw their own pictures.
[[nodiscard]] const PopUpStyle& popUpStyle();
// A piece of the pop-up drawn from the style's picture of that name.
[[nodiscard]] vudizi::Ref<vudizi::VzSprite> popUpPicture(const PopUpStyle& style, std::string_view name);
// Sizes a piece to the style's scale.
void scalePiece(vudizi::VzSprite& piece, const PopUpStyle& style);
// The rating's picture, placed where the player put it (or in its default place), moving.
[[nodiscard]] vudizi::Ref<vudizi::VzSprite> ratingPicture(const PopUpStyle& style, const std::string& rating);
// The index-th digit of the row under the rating picture, placed and scaled.
[[nodiscard]] vudizi::Ref<vudizi::VzSprite> comboDigit(const PopUpStyle& style, char digit, std::size_t index,
                                                       const vudizi::VzSprite& picture);
// Fades a piece out after a delay of some crochets.
void fadePopUpPiece(const vudizi::Ref<vudizi::VzSprite>& piece, double delayPerCrochet,
                    vudizi::tweens::TweenOptions options);
// The combo as at least three digits, zero-padded.
[[nodiscard]] std::string comboDigits(int32_t combo);

} // namespace game::popup
