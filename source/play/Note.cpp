/*
 * Builds and updates a single falling arrow or a single piece of a held note. construct places the
 * sprite, loads the skin named by the current song's style, plays the lane's animation and, for a
 * held piece, also reshapes the piece before it, so notes must be made in chart order. update then
 * compares the note's time with the Conductor's clock to set the hit flags that the play state
 * reads.
 */
#include "source/play/Note.h"

#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/Numbers.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/VornEngineData.h"

#include <array>
#include <string>

namespace game {

double Note::swagWidth = 112;

namespace {

using AnimationName = vudizi::animation::VzAnimationController::Name;

// Kept as the names play takes, so that playing one builds no name of its own.
struct LaneNames {
    AnimationName scroll;
    AnimationName hold;
    AnimationName end;
};

// The index is the lane number: 0 purple, 1 blue, 2 green, 3 red. The names must match those added
// in construct for both skins.
const std::array<LaneNames, 4>& lanes() {
    static const std::array<LaneNames, 4> list = {{
        {"purpleScroll", "purplehold", "purpleholdend"},
        {"blueScroll", "bluehold", "blueholdend"},
        {"greenScroll", "greenhold", "greenholdend"},
        {"redScroll", "redhold", "redholdend"},
    }};
    return list;
}

// Made once and never let go, as the point pools are: every note adds all twelve (and the list
// keeps what it added to the last note of the same sheet), and two prefixes are too long to be
// kept inside a string.
const vudizi::animation::VzAnimationController::PrefixList& sheetAnimations() {
    using List = vudizi::animation::VzAnimationController::PrefixList;
    static const List& list = *new List({
        {"greenScroll", "green0"},
        {"redScroll", "red0"},
        {"blueScroll", "blue0"},
        {"purpleScroll", "purple0"},
        {"purpleholdend", "pruple end hold"},
        {"greenholdend", "green hold end"},
        {"redholdend", "red hold end"},
        {"blueholdend", "blue hold end"},
        {"purplehold", "purple hold piece"},
        {"greenhold", "green hold piece"},
        {"redhold", "red hold piece"},
        {"bluehold", "blue hold piece"},
    });
    return list;
}

// Gives null for a lane outside 0 to 3; construct then leaves the note without a lane shift or
// lane animation.
const LaneNames* laneOf(int32_t noteData) {
    return noteData >= 0 && noteData < 4 ? &lanes()[static_cast<std::size_t>(noteData)] : nullptr;
}

} // namespace

Note::Note() = default;
Note::~Note() = default;

void Note::staticInit() { swagWidth = 112; }

void Note::construct(double strumTime_, int32_t noteData_, vudizi::Ref<Note> prevNote_,
                     std::optional<bool> sustainNote) {
    VzSprite::construct(0, 0);
    // A note without a predecessor points at itself, so prevNote can be followed without a null
    // check until destroy. That is a reference cycle: such a note is not freed until destroy
    // clears the field.
    prevNote = prevNote_ ? std::move(prevNote_) : vudizi::Ref<Note>(this);
    isSustainNote = sustainNote.value_or(false);

    set_x(x + 50);
    set_y(y - 2000);
    strumTime = strumTime_ < 0 ? 0 : strumTime_;
    noteData = noteData_;

    const auto& song = PlayState::SONG;
    auto& anim = *animation;
    if (song && song->noteStyle == "pixel") {
        if (isSustainNote) {
            loadGraphic(Paths::image("weeb/pixelUI/arrowEnds", "week6"), true, 7, 6);
            anim.add("purpleholdend", std::vector<int32_t>{4});
            anim.add("greenholdend", std::vector<int32_t>{6});
            anim.add("redholdend", std::vector<int32_t>{7});
            anim.add("blueholdend", std::vector<int32_t>{5});
            anim.add("purplehold", std::vector<int32_t>{0});
            anim.add("greenhold", std::vector<int32_t>{2});
            anim.add("redhold", std::vector<int32_t>{3});
            anim.add("bluehold", std::vector<int32_t>{1});
        } else {
            loadGraphic(Paths::image("weeb/pixelUI/arrows-pixels", "week6"), true, 17, 17);
            anim.add("greenScroll", std::vector<int32_t>{6});
            anim.add("redScroll", std::vector<int32_t>{7});
            anim.add("blueScroll", std::vector<int32_t>{5});
            anim.add("purpleScroll", std::vector<int32_t>{4});
        }
        // The sheet's cells are tiny, so they are blown up by daPixelZoom: a 17 pixel arrow at
        // zoom 6 becomes 102 pixels wide. The hitbox is refreshed after it because later placing
        // uses width.
        setGraphicSize(vudizi::num::truncInt(width * PlayState::daPixelZoom));
        updateHitbox();
    } else {
        set_frames(Paths::getSparrowAtlas("NOTE_assets"));
        anim.addByPrefixes(sheetAnimations());
        setGraphicSize(vudizi::num::truncInt(width * 0.7));
        updateHitbox();
        set_antialiasing(true);
    }

    const LaneNames* lane = laneOf(noteData);
    if (lane) {
        set_x(x + swagWidth * noteData);
        anim.play(lane->scroll);
    }

    // A pure read of the options, asked only where it can matter.
    if (isSustainNote && VornEngineData::getBool("downscroll")) set_flipY(true);

    if (isSustainNote) {
        set_alpha(0.6);
        // Adds half the width of the arrow picture, then, once the end piece is playing and the
        // hitbox is refreshed, takes off half the new width. This centres the narrow piece under
        // the arrow; updateHitbox must stay between the two shifts.
        set_x(x + width / 2);
        if (lane) anim.play(lane->end);
        updateHitbox();
        set_x(x - width / 2);
        if (PlayState::curStage.starts_with("school")) set_x(x + 30);

        // A new piece turns the piece before it from a tail end into a stretched middle, so the
        // last piece made keeps the end picture. With a stepCrochet of 150 and speed 2 the stretch
        // is 150 / 100 * 1.5 * 2 = 4.5 times.
        if (prevNote.get() != this && prevNote->isSustainNote) {
            if (const LaneNames* prevLane = laneOf(prevNote->noteData))
                prevNote->animation->play(prevLane->hold);
            const double saved = VornEngineData::scrollSpeed();
            // A saved scroll speed of exactly 1 means the chart's own speed applies.
            const double speed = saved != 1 ? saved : (song ? song->speed : 1);
            prevNote->scale->y *= Conductor::stepCrochet / 100 * 1.5 * speed;
            prevNote->updateHitbox();
        }
    }
}

void Note::update(double elapsed) {
    VzSprite::update(elapsed);
    const double position = Conductor::songPosition;
    const double zone = Conductor::safeZoneOffset;
    // With a zone of 100 ms, an arrow can be hit less than 100 ms either side of its time, while a
    // held piece can be hit from 50 ms before its time to 150 ms after it.
    if (mustPress) {
        if (isSustainNote)
            canBeHit = strumTime > position - zone * 1.5 && strumTime < position + zone * 0.5;
        else
            canBeHit = strumTime > position - zone && strumTime < position + zone;
        if (strumTime < position - zone * Conductor::timeScale && !wasGoodHit) tooLate = true;
    } else {
        // The opponent's notes cannot be hit by keys; they count as hit once the clock reaches
        // them, which the play state takes as its cue to sing.
        canBeHit = false;
        if (strumTime <= position) wasGoodHit = true;
    }
    if (tooLate && alpha > 0.3) set_alpha(0.3);
}

void Note::destroy() {
    VzSprite::destroy();
    prevNote = nullptr;
}

} // namespace game
