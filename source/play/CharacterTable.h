/*
 * Holds constant tables for characters, opponent placements, icons and props, each kind found by
 * its id or name or reached through a named constant. Small constexpr helpers build the rows:
 * byPrefix and byIndices make animations, range makes index lists, and join glues shared lists
 * into longer ones. Rows point to these arrays through spans and string views instead of owning
 * them, so every array needs static storage and has to stand above the row that uses it.
 * Character::build applies a character's row in a fixed order: atlas, animations, playOnRegister,
 * offsets, closing steps.
 */
#pragma once

// What every character, health icon and dancing stage prop is made of, as plain data: atlas keys,
// animations (frame-name prefixes, frame indices, rates, looping) and pixel offsets. The game's
// classes build their sprites from it, and build-time tools read it to write the atlases the
// game asks for, so this header depends on nothing but the standard library.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace game::table {

// Selects the format of the frame list that belongs to an atlas key. In kCharacters only "spirit"
// asks for PACKER; the other rows rely on the SPARROW default.
enum class AtlasKind {
    // "images/<key>.png" with the frame list "images/<key>.xml".
    SPARROW,
    // "images/<key>.png" with the frame list "images/<key>.txt", one "name = x y w h" per line.
    PACKER
};

// Which side of the stage registers an animation; BOTH for nearly all of them.
enum class Side { BOTH, PLAYER, OPPONENT };

// One animation to register. The row owns neither its texts nor its indices, so it stays valid
// only as long as the literals and arrays it points to.
struct AnimationEntry {
    // The key by which playAnim and the offset rows refer to the animation. Some rules test how it
    // begins, such as "sing" for the hold timer and "hair" for the dance, so renaming one can
    // change behavior.
    std::string_view name;
    // Has to be spelled just as the atlas spells its frame names, capitals and odd wording
    // included, because the frames are found by this text alone.
    std::string_view prefix;
    // With byIndices, the frames named prefix + index (no suffix), in list order; otherwise every
    // frame whose name starts with prefix, ordered by the number at the end of its name.
    bool byIndices = false;
    // Stays empty in rows made by byPrefix, where the numbers in the frame names give the order.
    std::span<const int32_t> indices = {};
    int32_t frameRate = 24;
    bool looped = false;
    // Lets one list hold two rows of the same name, one for each side, as kZiboAnimations does for
    // singLEFT and singRIGHT.
    Side side = Side::BOTH;
};

// Position shift for one animation, found by its exact name in Character::playAnim. A coordinate
// left out is 0, so {"idle", -5} means (-5, 0). An animation without a row is drawn at (0, 0) and
// does not keep the shift of the pose before it.
struct OffsetEntry {
    std::string_view name;
    double x = 0;
    double y = 0;
};

// Character::runClosingStep handles these in a switch without a default branch, so a new kind does
// nothing until it gets its own case there.
enum class StepKind {
    // playAnim(animation) with the default arguments.
    PLAY,
    // flipX = true.
    FLIP_X,
    // setGraphicSize(int(width * amount)), then updateHitbox.
    SCALE,
    // antialiasing off.
    NO_ANTIALIASING,
    // the hit-box width and height each lowered by amount.
    SHRINK
};

// Only PLAY reads animation, and only SCALE and SHRINK read amount, which is a factor for the
// first and a number of pixels for the second.
struct ClosingStep {
    StepKind kind;
    std::string_view animation = {};
    double amount = 0;
};

// How `dance` steps: "idle" each time, or alternating "danceLeft" / "danceRight", left alone
// while a hair animation (and, for two ids, the "vexlin" reaction) plays.
enum class DanceKind { IDLE, ALTERNATE, ALTERNATE_UNLESS_HAIR, ALTERNATE_UNLESS_HAIR_OR_VEXLIN };

// Everything construct needs to build one character. The rows in kCharacters use designated
// initializers, which C++ accepts only in the order the fields are declared, so moving a field
// here means reordering those rows too.
struct CharacterEntry {
    std::string_view id = {};
    std::string_view atlas = {};
    // Empty: no library (the current level's, then "shared", then the preloaded assets).
    std::string_view library = {};
    AtlasKind kind = AtlasKind::SPARROW;
    // Writes the atlas's frame count as a trace line right after loading it.
    bool traceFrameCount = false;
    // Registered in list order. The span refers to a named array that several characters may
    // share, so editing such an array changes all of them.
    std::span<const AnimationEntry> animations = {};
    // Played on the controller right after the animations are registered, before any offset.
    std::string_view playOnRegister = {};
    // Applied in order; a later pair for the same name replaces an earlier one.
    std::span<const OffsetEntry> offsets = {};
    // Runs after the offsets are stored, one step after another. The order counts, because SCALE
    // multiplies the width it finds at that moment and SHRINK lowers it.
    std::span<const ClosingStep> closing = {};
    // Has to fit the animation list: IDLE needs an "idle" animation, the other kinds need both
    // "danceLeft" and "danceRight".
    DanceKind dance = DanceKind::IDLE;
    // Steps a sing animation stays current before an opponent goes back to its idle step.
    double holdSteps = 4;
};

// Makes a row that takes all frames sharing a prefix. Because side is the last parameter, a row
// for one side has to spell out looped and the frame rate as well, as the "zibo" rows do with
// false and 24.
constexpr AnimationEntry byPrefix(std::string_view name, std::string_view prefix, bool looped = false,
                                  int32_t frameRate = 24, Side side = Side::BOTH) {
    return {name, prefix, false, {}, frameRate, looped, side};
}

// Makes a row that picks single frames by number. The span keeps pointing to the caller's array,
// so the indices must be a named constant with static storage; the result of range() passed
// straight in would be gone after the expression.
constexpr AnimationEntry byIndices(std::string_view name, std::string_view prefix,
                                   std::span<const int32_t> indices, bool looped = false,
                                   int32_t frameRate = 24) {
    return {name, prefix, true, indices, frameRate, looped, Side::BOTH};
}

// Keeps only a view of the name, which is fine for string literals because they last as long as
// the program.
constexpr ClosingStep play(std::string_view animation) { return {StepKind::PLAY, animation, 0}; }
inline constexpr ClosingStep flipX{StepKind::FLIP_X};
inline constexpr ClosingStep noAntialiasing{StepKind::NO_ANTIALIASING};
// The factor applies to the width the sprite has when the step runs, so two such steps in one list
// would multiply each other.
constexpr ClosingStep scaleBy(double factor) { return {StepKind::SCALE, {}, factor}; }
constexpr ClosingStep shrinkBy(double pixels) { return {StepKind::SHRINK, {}, pixels}; }

// The integers from first to last, rising.
template <int32_t First, int32_t Last>
constexpr std::array<int32_t, static_cast<std::size_t>(Last - First + 1)> range() {
    // Both ends are included, hence the + 1 in the size: range<15, 29>() has 15 elements, from 15
    // up to 29.
    std::array<int32_t, static_cast<std::size_t>(Last - First + 1)> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = First + static_cast<int32_t>(i);
    return out;
}

// The arrays one after the other.
template <class T, std::size_t... N>
constexpr std::array<T, (N + ...)> join(const std::array<T, N>&... parts) {
    // The size is the sum of all part sizes, worked out by the compiler: joining kSetB with its 9
    // rows and kSetD with its 3 gives 12.
    std::array<T, (N + ...)> out{};
    // Marks where the next part begins. The comma fold runs from left to right, and each part is
    // copied before the mark moves on: with parts of 9 and 3 the copies start at 0 and 9, and the
    // mark ends at 12.
    std::size_t at = 0;
    ((std::copy_n(parts.begin(), N, out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return out;
}

// Begins with frame 30 and goes on with 0 to 14, which makes 16 frames. Together with
// kTwoStepRight each frame from 0 to 30 is used once, and the last frame of the cycle leads into
// the first.
inline constexpr auto kTwoStepLeft = join(std::array<int32_t, 1>{30}, range<0, 14>());
// The second half of the cycle, 15 frames from 15 to 29, so it follows on from the last frame of
// kTwoStepLeft.
inline constexpr auto kTwoStepRight = range<15, 29>();
inline constexpr auto kGfSad = range<0, 12>();
inline constexpr auto kGfHairBlow = range<0, 3>();
inline constexpr auto kGfHairFall = range<0, 11>();
// A list of one frame makes a still pose. It needs a name of its own because byIndices stores only
// a span to it.
inline constexpr std::array<int32_t, 1> kIndex0{0};
inline constexpr std::array<int32_t, 1> kIndex2{2};
// These lists skip frames and are played at 12 frames a second instead of 24: the 3 frames of the
// left step last 0.25 seconds, the 4 of the right step about 0.33.
inline constexpr std::array<int32_t, 3> kSpookyLeft{0, 2, 6};
inline constexpr std::array<int32_t, 4> kSpookyRight{8, 10, 12, 14};

// Sing and miss rows shared by several player characters. The 0 that ends the sing prefixes
// matters: "BF NOTE UP0" matches only numbered frames of the plain pose, while "BF NOTE UP" would
// also take in the frames of "BF NOTE UP MISS".
inline constexpr std::array kSetB{
    byPrefix("idle", "BF idle dance"),
    byPrefix("singUP", "BF NOTE UP0"),
    byPrefix("singLEFT", "BF NOTE LEFT0"),
    byPrefix("singRIGHT", "BF NOTE RIGHT0"),
    byPrefix("singDOWN", "BF NOTE DOWN0"),
    byPrefix("singUPmiss", "BF NOTE UP MISS"),
    byPrefix("singLEFTmiss", "BF NOTE LEFT MISS"),
    byPrefix("singRIGHTmiss", "BF NOTE RIGHT MISS"),
    byPrefix("singDOWNmiss", "BF NOTE DOWN MISS"),
};

// Boyfriend::update waits for "firstDeath" to finish and then plays "deathLoop", so the first must
// not loop and both names have to stay as they are.
inline constexpr std::array kSetD{
    byPrefix("firstDeath", "BF dies"),
    byPrefix("deathLoop", "BF Dead Loop", true),
    byPrefix("deathConfirm", "BF Dead confirm"),
};

// Arrays of a single row, so that join can add the animation to one set and leave it out of
// another.
inline constexpr std::array kBfHey{byPrefix("hey", "BF HEY")};
inline constexpr std::array kBfShaking{byPrefix("scared", "BF idle shaking", true)};

// Has both dance steps but no sing poses, and so goes with the shorter offset list
// kOffsetsGfTwoStep.
inline constexpr std::array kGfTwoStep{
    byPrefix("cheer", "GF Cheer"),
    byIndices("sad", "gf sad", kGfSad),
    byIndices("danceLeft", "GF Dancing Beat", kTwoStepLeft),
    byIndices("danceRight", "GF Dancing Beat", kTwoStepRight),
};

// For the id "gf", Character::update waits until "hairFall" has finished before it returns to
// danceRight. That animation must therefore not loop, whereas "hairBlow" may go on until something
// else is played.
inline constexpr std::array kSetG{
    byPrefix("cheer", "GF Cheer"),
    byPrefix("singLEFT", "GF left note"),
    byPrefix("singRIGHT", "GF Right Note"),
    byPrefix("singUP", "GF Up Note"),
    byPrefix("singDOWN", "GF Down Note"),
    byIndices("sad", "gf sad", kGfSad),
    byIndices("danceLeft", "GF Dancing Beat", kTwoStepLeft),
    byIndices("danceRight", "GF Dancing Beat", kTwoStepRight),
    byIndices("hairBlow", "GF Dancing Beat Hair blowing", kGfHairBlow, true),
    byIndices("hairFall", "GF Dancing Beat Hair Landing", kGfHairFall),
    byPrefix("scared", "GF FEAR", true),
};

// Used by "Vexlin" and "vexlin-fall", which have different atlases and different offsets but name
// their frames alike.
inline constexpr std::array kVexlinSet{
    byPrefix("idle", "IDLEMOVE", true),   byPrefix("singUP", "VEXLINUP"),
    byPrefix("singRIGHT", "VEXLINRIGHT"), byPrefix("singDOWN", "VEXLINDOWN"),
    byPrefix("singLEFT", "VEXLINLEFT"),
};

// The row count is written out because nested braces give the compiler nothing to deduce it from.
// One row too many fails to compile, but one too few compiles and leaves an entry with an empty
// name, so change the count along with the rows.
inline constexpr std::array<OffsetEntry, 9> kOffsetsBO{{
    {"idle", -5},
    {"singUP", -29, 27},
    {"singRIGHT", -38, -7},
    {"singLEFT", 12, -6},
    {"singDOWN", -10, -50},
    {"singUPmiss", -29, 27},
    {"singRIGHTmiss", -30, 21},
    {"singLEFTmiss", 12, 24},
    {"singDOWNmiss", -11, -19},
}};

// Death offsets for "bf-qm", "bf-bonus" and "bf-fail". The plain "bf" brings its own three pairs
// in kBfOffsets instead.
inline constexpr std::array<OffsetEntry, 3> kOffsetsDO{{
    {"firstDeath", 37, 11},
    {"deathLoop", 37, 5},
    {"deathConfirm", 37, 69},
}};

inline constexpr std::array<OffsetEntry, 4> kOffsetsGfTwoStep{{
    {"cheer", 0, 0},
    {"sad", -2, -2},
    {"danceLeft", 0, -9},
    {"danceRight", 0, -9},
}};

// The rows stand in another order than those of kSetG, which does no harm, since offsets are found
// by name and not by position.
inline constexpr std::array<OffsetEntry, 11> kOffsetsGO{{
    {"cheer", 0, 0},
    {"sad", -2, -2},
    {"danceLeft", 0, -9},
    {"danceRight", 0, -9},
    {"singUP", 0, 4},
    {"singRIGHT", 0, -20},
    {"singLEFT", 0, -19},
    {"singDOWN", 0, -20},
    {"hairBlow", 45, -8},
    {"hairFall", 0, -9},
    {"scared", -2, -17},
}};

inline constexpr std::array<OffsetEntry, 1> kOffsetHey{{{"hey", 7, 4}}};
inline constexpr std::array<OffsetEntry, 1> kOffsetShaking{{{"scared", -4}}};
// Zero pairs look the same on screen as missing ones, because playAnim falls back to (0, 0) for a
// name it does not find.
inline constexpr std::array<OffsetEntry, 2> kOffsetsTwoStepZero{{{"danceLeft", 0, 0}, {"danceRight", 0, 0}}};

// Nine sing, miss and idle rows followed by three death rows, matched by the twelve pairs of
// kBfOffsets.
inline constexpr auto kBfAnimations = join(kSetB, kSetD);
inline constexpr auto kBfOffsets = join(kOffsetsBO, std::array<OffsetEntry, 3>{{
                                                        {"firstDeath", 37, 11},
                                                        {"deathLoop", -41, -386},
                                                        {"deathConfirm", -3, 29},
                                                    }});

// The parts add up to 9 + 1 + 3 + 1 = 14 rows, and kBfQmOffsets joins its own parts in the same
// sequence, so each animation here has an offset.
inline constexpr auto kBfQmAnimations = join(kSetB, kBfHey, kSetD, kBfShaking);
inline constexpr auto kBfQmOffsets = join(kOffsetsBO, kOffsetHey, kOffsetsDO, kOffsetShaking);

// The same names as in kSetB but with this atlas's shorter prefixes. Here too the final 0 keeps
// "up0" from matching the frames of "up miss".
inline constexpr auto kBfBonusAnimations = join(
    std::array{
        byPrefix("idle", "idle0"),
        byPrefix("singUP", "up0"),
        byPrefix("singLEFT", "left0"),
        byPrefix("singRIGHT", "right0"),
        byPrefix("singDOWN", "down0"),
        byPrefix("singUPmiss", "up miss"),
        byPrefix("singLEFTmiss", "left miss"),
        byPrefix("singRIGHTmiss", "right miss"),
        byPrefix("singDOWNmiss", "down miss"),
        byPrefix("hey", "hey"),
    },
    kSetD);
// The "scared" pair is stored although this id has no such animation.
inline constexpr auto kBfBonusOffsets = kBfQmOffsets;

// Without its 0 the miss prefix "UPM0" would be "UPM", which also begins "UPMOVE", and the miss
// animation would pick up the frames of the sing pose. The same holds for the other three
// directions.
inline constexpr auto kBfFailAnimations = join(
    std::array{
        byPrefix("idle", "IDLEFAIL", true),
        byPrefix("singUP", "UPMOVE0"),
        byPrefix("singLEFT", "LEFTMOVE0"),
        byPrefix("singRIGHT", "RIGHTMOVE0"),
        byPrefix("singDOWN", "DOWNMOVE0"),
        byPrefix("singUPmiss", "UPM0"),
        byPrefix("singLEFTmiss", "LEFTM0"),
        byPrefix("singRIGHTmiss", "RIGHTM0"),
        byPrefix("singDOWNmiss", "DOWNM0"),
    },
    kSetD, kBfShaking);
// Leaves out kOffsetHey, since this set has no "hey" animation.
inline constexpr auto kBfFailOffsets = join(kOffsetsBO, kOffsetsDO, kOffsetShaking);

inline constexpr auto kBfChristmasAnimations = join(kSetB, kBfHey);
inline constexpr auto kBfChristmasOffsets = join(kOffsetsBO, kOffsetHey);

// Needs no closing 0 in its prefixes: "BF UP NOTE" and "BF UP MISS" already differ in their last
// word, so neither can match the other's frames.
inline constexpr std::array kBfPixelAnimations{
    byPrefix("idle", "BF IDLE"),
    byPrefix("singUP", "BF UP NOTE"),
    byPrefix("singLEFT", "BF LEFT NOTE"),
    byPrefix("singRIGHT", "BF RIGHT NOTE"),
    byPrefix("singDOWN", "BF DOWN NOTE"),
    byPrefix("singUPmiss", "BF UP MISS"),
    byPrefix("singLEFTmiss", "BF LEFT MISS"),
    byPrefix("singRIGHTmiss", "BF RIGHT MISS"),
    byPrefix("singDOWNmiss", "BF DOWN MISS"),
};
// Rows with just a name take the default 0 for both coordinates.
inline constexpr std::array<OffsetEntry, 9> kBfPixelOffsets{{
    {"idle"},
    {"singUP"},
    {"singLEFT"},
    {"singRIGHT"},
    {"singDOWN"},
    {"singUPmiss"},
    {"singLEFTmiss"},
    {"singRIGHTmiss"},
    {"singDOWNmiss"},
}};

// "singUP" and "firstDeath" share one prefix, so the same frames can be played under either name.
// Only "firstDeath" leads on to the loop, because Boyfriend::update checks the name and not the
// frames.
inline constexpr std::array kBfPixelDeadAnimations{
    byPrefix("singUP", "BF Dies pixel"),
    byPrefix("firstDeath", "BF Dies pixel"),
    byPrefix("deathLoop", "Retry Loop", true),
    byPrefix("deathConfirm", "RETRY CONFIRM"),
};
inline constexpr std::array<OffsetEntry, 3> kBfPixelDeadOffsets{{
    {"firstDeath", 0, 0},
    {"deathLoop", -37},
    {"deathConfirm", -37},
}};

// All five loop, so a sing pose repeats without ever finishing; the hold timer in
// Character::update is what ends it for an opponent. The "dad" row allows 6.1 steps for that
// instead of the usual 4.
inline constexpr std::array kDadAnimations{
    byPrefix("idle", "Dad idle dance", true),           byPrefix("singUP", "Dad Sing Note UP", true),
    byPrefix("singRIGHT", "Dad Sing Note RIGHT", true), byPrefix("singDOWN", "Dad Sing Note DOWN", true),
    byPrefix("singLEFT", "Dad Sing Note LEFT", true),
};
inline constexpr std::array<OffsetEntry, 5> kDadOffsets{{
    {"idle", 0, 0},
    {"singUP", -6, 50},
    {"singRIGHT", 0, 27},
    {"singLEFT", -10, 10},
    {"singDOWN", 0, -30},
}};

// Adds one reaction to the shared set. Its name has to begin with "vexlin", because
// Character::dance tests for that word and leaves the reaction running instead of starting the
// next step.
inline constexpr auto kGfQmAnimations =
    join(kSetG, std::array{byPrefix("vexlin", "gf_midfight reactoin", true)});
inline constexpr auto kGfQmOffsets = join(kOffsetsGO, std::array<OffsetEntry, 1>{{{"vexlin", -2, -17}}});

// The "scared" pair is stored although this id has no such animation.
inline constexpr auto kGfBonusOffsets =
    join(kOffsetsGfTwoStep, std::array<OffsetEntry, 1>{{{"scared", -2, -17}}});

// One prefix serves all three animations, told apart only by their indices; "singUP" is frame 0
// held still.
inline constexpr std::array kGfCarAnimations{
    byIndices("singUP", "GF Dancing Beat Hair blowing CAR", kIndex0),
    byIndices("danceLeft", "GF Dancing Beat Hair blowing CAR", kTwoStepLeft),
    byIndices("danceRight", "GF Dancing Beat Hair blowing CAR", kTwoStepRight),
};

// Built like the car set, except that the still "singUP" pose is frame 2.
inline constexpr std::array kGfPixelAnimations{
    byIndices("singUP", "GF IDLE", kIndex2),
    byIndices("danceLeft", "GF IDLE", kTwoStepLeft),
    byIndices("danceRight", "GF IDLE", kTwoStepRight),
};

// "Mom Left Pose" and "Mom Pose Left" are two different prefixes, the first used for singLEFT and
// the second for singRIGHT, so the word order in them matters.
inline constexpr std::array kMomAnimations{
    byPrefix("idle", "Mom Idle"),           byPrefix("singUP", "Mom Up Pose"),
    byPrefix("singDOWN", "MOM DOWN POSE"),  byPrefix("singLEFT", "Mom Left Pose"),
    byPrefix("singRIGHT", "Mom Pose Left"),
};
// Shared by "mom" and "mom-car", so a change made for one atlas moves the poses of the other too.
inline constexpr std::array<OffsetEntry, 5> kMomOffsets{{
    {"idle", 0, 0},
    {"singUP", 14, 71},
    {"singRIGHT", 10, -60},
    {"singLEFT", 250, -23},
    {"singDOWN", 20, -160},
}};

inline constexpr std::array kMonsterAnimations{
    byPrefix("idle", "monster idle"),
    byPrefix("singUP", "monster up note"),
    byPrefix("singDOWN", "monster down"),
    byPrefix("singLEFT", "Monster left note"),
    byPrefix("singRIGHT", "Monster Right note"),
};
inline constexpr std::array<OffsetEntry, 5> kMonsterOffsets{{
    {"idle", 0, 0},
    {"singUP", -20, 50},
    {"singRIGHT", -51},
    {"singLEFT", -30},
    {"singDOWN", -30, -40},
}};
// Differs from kMonsterOffsets in a single row: singDOWN is (-40, -94) here and (-30, -40) there.
inline constexpr std::array<OffsetEntry, 5> kMonsterChristmasOffsets{{
    {"idle", 0, 0},
    {"singUP", -20, 50},
    {"singRIGHT", -51},
    {"singLEFT", -30},
    {"singDOWN", -40, -94},
}};

// The "-alt" names still begin with "sing", so the hold timer treats them like the plain poses.
inline constexpr std::array kParentsChristmasAnimations{
    byPrefix("idle", "Parent Christmas Idle"),          byPrefix("singUP", "Parent Up Note Dad"),
    byPrefix("singDOWN", "Parent Down Note Dad"),       byPrefix("singLEFT", "Parent Left Note Dad"),
    byPrefix("singRIGHT", "Parent Right Note Dad"),     byPrefix("singUP-alt", "Parent Up Note Mom"),
    byPrefix("singDOWN-alt", "Parent Down Note Mom"),   byPrefix("singLEFT-alt", "Parent Left Note Mom"),
    byPrefix("singRIGHT-alt", "Parent Right Note Mom"),
};
inline constexpr std::array<OffsetEntry, 9> kParentsChristmasOffsets{{
    {"idle", 0, 0},
    {"singUP", -47, 24},
    {"singRIGHT", -1, -23},
    {"singLEFT", -30, 16},
    {"singDOWN", -31, -29},
    {"singUP-alt", -47, 24},
    {"singRIGHT-alt", -1, -24},
    {"singLEFT-alt", -30, 15},
    {"singDOWN-alt", -30, -27},
}};

// The opponent's side registers the left and right poses crossed; the player's side takes them
// direct, and the player-side exchange of the frame lists then crosses them as well.
inline constexpr std::array kZiboAnimations{
    byPrefix("idle", "Zibo Idle Dance", true),
    byPrefix("singUP", "zibo Up note0"),
    byPrefix("singDOWN", "Zibo Down Note0"),
    byPrefix("singLEFT", "Zibo NOTE LEFT0", false, 24, Side::PLAYER),
    byPrefix("singRIGHT", "Zibo Note Right0", false, 24, Side::PLAYER),
    byPrefix("singRIGHTmiss", "Zibo Note Right Miss", false, 24, Side::PLAYER),
    byPrefix("singLEFTmiss", "Zibo NOTE LEFT miss", false, 24, Side::PLAYER),
    byPrefix("singLEFT", "Zibo Note Right0", false, 24, Side::OPPONENT),
    byPrefix("singRIGHT", "Zibo NOTE LEFT0", false, 24, Side::OPPONENT),
    byPrefix("singRIGHTmiss", "Zibo NOTE LEFT miss", false, 24, Side::OPPONENT),
    byPrefix("singLEFTmiss", "Zibo Note Right Miss", false, 24, Side::OPPONENT),
    byPrefix("singUPmiss", "zibo Up note miss", true),
    byPrefix("singDOWNmiss", "Zibo Down Note MISS", true),
};
// Kept by animation name and not by side: the singLEFT pair applies to whichever of the two
// singLEFT rows was registered.
inline constexpr std::array<OffsetEntry, 9> kZiboOffsets{{
    {"idle", 0, 0},
    {"singUP", -29, 27},
    {"singRIGHT", -68, -7},
    {"singLEFT", 65, 9},
    {"singDOWN", 200, -70},
    {"singUPmiss", -19, 67},
    {"singRIGHTmiss", -60, 41},
    {"singLEFTmiss", 62, 64},
    {"singDOWNmiss", 210, -28},
}};

// This set and the angry one read the same atlas. A prefix must match from the start of the frame
// name, so "Sorvane Idle" does not pick up frames that begin with "Angry Sorvane Idle".
inline constexpr std::array kSorvaneAnimations{
    byPrefix("idle", "Sorvane Idle"),          byPrefix("singUP", "SORVANE UP NOTE"),
    byPrefix("singLEFT", "SORVANE LEFT NOTE"), byPrefix("singRIGHT", "SORVANE RIGHT NOTE"),
    byPrefix("singDOWN", "SORVANE DOWN NOTE"),
};
inline constexpr std::array kSorvaneAngryAnimations{
    byPrefix("idle", "Angry Sorvane Idle"),          byPrefix("singUP", "Angry Sorvane UP NOTE"),
    byPrefix("singLEFT", "Angry Sorvane LEFT NOTE"), byPrefix("singRIGHT", "Angry Sorvane RIGHT NOTE"),
    byPrefix("singDOWN", "Angry Sorvane DOWN NOTE"),
};
inline constexpr std::array<OffsetEntry, 5> kSorvaneOffsets{{
    {"idle", 0, 0},
    {"singUP", 5, 37},
    {"singRIGHT", 0, 0},
    {"singLEFT", 40},
    {"singDOWN", 14},
}};

inline constexpr std::array kSpiritAnimations{
    byPrefix("idle", "idle spirit_"),     byPrefix("singUP", "up_"),
    byPrefix("singRIGHT", "right_"),      byPrefix("singLEFT", "left_"),
    byPrefix("singDOWN", "spirit down_"),
};
inline constexpr std::array<OffsetEntry, 5> kSpiritOffsets{{
    {"idle", -220, -280},
    {"singUP", -220, -240},
    {"singRIGHT", -220, -280},
    {"singLEFT", -200, -280},
    {"singDOWN", 170, 110},
}};

// Has no "idle" animation, which is why the "spooky" row dances by ALTERNATE and closes with
// danceRight.
inline constexpr std::array kSpookyAnimations{
    byPrefix("singUP", "spooky UP NOTE"),
    byPrefix("singDOWN", "spooky DOWN note"),
    byPrefix("singLEFT", "note sing left"),
    byPrefix("singRIGHT", "spooky sing right"),
    byIndices("danceLeft", "spooky dance idle", kSpookyLeft, false, 12),
    byIndices("danceRight", "spooky dance idle", kSpookyRight, false, 12),
};
inline constexpr std::array<OffsetEntry, 6> kSpookyOffsets{{
    {"danceLeft", 0, 0},
    {"danceRight", 0, 0},
    {"singUP", -20, 26},
    {"singRIGHT", -130, -14},
    {"singLEFT", 130, -10},
    {"singDOWN", -50, -130},
}};

inline constexpr std::array<OffsetEntry, 5> kVexlinOffsets{{
    {"idle", 0, 190},
    {"singUP", -36, 351},
    {"singRIGHT", -120, 51},
    {"singLEFT", 245, 113},
    {"singDOWN", -169, -271},
}};
// Same animation names as kVexlinOffsets, and the same idle pair, but all four sing poses are
// placed differently for the falling atlas.
inline constexpr std::array<OffsetEntry, 5> kVexlinFallOffsets{{
    {"idle", 0, 190},
    {"singUP", 84, 341},
    {"singRIGHT", -140, -59},
    {"singLEFT", 35, 113},
    {"singDOWN", 11, -341},
}};

// "midsong" does not begin with "sing", so time spent in it is not added to the hold timer.
inline constexpr std::array kVexlinQmAnimations{
    byPrefix("idle", "idle", true),    byPrefix("singUP", "up"),
    byPrefix("singRIGHT", "right"),    byPrefix("singDOWN", "downagain"),
    byPrefix("singLEFT", "leftagain"), byPrefix("midsong", "Vexlin with BF"),
};
inline constexpr std::array<OffsetEntry, 6> kVexlinQmOffsets{{
    {"idle", 0, 190},
    {"singUP", -36, 352},
    {"singRIGHT", -130, 78},
    {"singLEFT", 79, 123},
    {"singDOWN", -159, -269},
    {"midsong", 0, 0},
}};

inline constexpr std::array kVexlinBonusAnimations{
    byPrefix("idle", "idle", true), byPrefix("singUP", "up"),     byPrefix("singRIGHT", "right"),
    byPrefix("singDOWN", "down"),   byPrefix("singLEFT", "left"),
};
inline constexpr std::array<OffsetEntry, 5> kVexlinBonusOffsets{{
    {"idle", 0, 190},
    {"singUP", -36, 315},
    {"singRIGHT", -130, 41},
    {"singLEFT", 79, 123},
    {"singDOWN", -159, -269},
}};

// The pixel-art stages draw at 6 times their art's size.
inline constexpr double kPixelZoom = 6;

// Leaves the sprite with flipX set to true. An opponent stays that way, while for a player
// Character::faceThePlayerSide toggles it back to false afterwards.
inline constexpr std::array kClosePlayerIdle{play("idle"), flipX};
inline constexpr std::array kCloseIdle{play("idle")};
inline constexpr std::array kCloseDanceRight{play("danceRight")};
// The shrinking has to follow the scaling: the 100 pixels then come off the enlarged box. The
// other way round they would come off the small width first, and the remainder would be multiplied
// by 6.
inline constexpr std::array kCloseBfPixel{scaleBy(kPixelZoom), play("idle"), shrinkBy(100), noAntialiasing,
                                          flipX};
// Plays "firstDeath" before scaling and has no SHRINK step, unlike kCloseBfPixel, so its box stays
// at full size.
inline constexpr std::array kCloseBfPixelDead{play("firstDeath"), scaleBy(kPixelZoom), noAntialiasing, flipX};
inline constexpr std::array kCloseGfPixel{play("danceRight"), scaleBy(kPixelZoom), noAntialiasing};
inline constexpr std::array kClosePixelIdle{play("idle"), scaleBy(kPixelZoom), noAntialiasing};
inline constexpr std::array kCloseSpirit{scaleBy(kPixelZoom), play("idle"), noAntialiasing};

// Fields a row leaves out keep their defaults: no library, SPARROW, the IDLE dance and 4 hold
// steps. The spelling of an id also carries meaning, since Character leaves out the left and right
// exchange and the return to idle for ids starting with "bf". Capitals count, as in "Vexlin-bonus"
// beside "vexlin-fall". The number 29 has to follow the number of rows.
inline constexpr std::array<CharacterEntry, 29> kCharacters{{
    {.id = "bf",
     .atlas = "vexlin/assets/BoyFriend_Assets_QM",
     .library = "shared",
     .traceFrameCount = true,
     .animations = kBfAnimations,
     .offsets = kBfOffsets,
     .closing = kClosePlayerIdle},
    {.id = "bf-qm",
     .atlas = "vexlin/assets/BoyFriend_Assets_Change",
     .library = "shared",
     .traceFrameCount = true,
     .animations = kBfQmAnimations,
     .offsets = kBfQmOffsets,
     .closing = kClosePlayerIdle},
    {.id = "bf-bonus",
     .atlas = "vexlin/assets/Bf_bonus_song_asset",
     .library = "shared",
     .traceFrameCount = true,
     .animations = kBfBonusAnimations,
     .offsets = kBfBonusOffsets,
     .closing = kClosePlayerIdle},
    {.id = "bf-fail",
     .atlas = "vexlin/assets/BF_Falling_sprite",
     .library = "shared",
     .traceFrameCount = true,
     .animations = kBfFailAnimations,
     .offsets = kBfFailOffsets,
     .closing = kClosePlayerIdle},
    {.id = "bf-car",
     .atlas = "characters/bfCar",
     .animations = kSetB,
     .offsets = kOffsetsBO,
     .closing = kClosePlayerIdle},
    {.id = "bf-christmas",
     .atlas = "characters/bfChristmas",
     .animations = kBfChristmasAnimations,
     .offsets = kBfChristmasOffsets,
     .closing = kClosePlayerIdle},
    {.id = "bf-pixel",
     .atlas = "characters/bfPixel",
     .animations = kBfPixelAnimations,
     .offsets = kBfPixelOffsets,
     .closing = kCloseBfPixel},
    {.id = "bf-pixel-dead",
     .atlas = "characters/bfPixelsDEAD",
     .animations = kBfPixelDeadAnimations,
     .playOnRegister = "firstDeath",
     .offsets = kBfPixelDeadOffsets,
     .closing = kCloseBfPixelDead},
    {.id = "dad",
     .atlas = "characters/DADDY_VELMARCH",
     .library = "shared",
     .animations = kDadAnimations,
     .offsets = kDadOffsets,
     .closing = kCloseIdle,
     .holdSteps = 6.1},
    {.id = "gf",
     .atlas = "vexlin/assets/GF_assets",
     .animations = kSetG,
     .offsets = kOffsetsGO,
     .closing = kCloseDanceRight,
     .dance = DanceKind::ALTERNATE_UNLESS_HAIR_OR_VEXLIN},
    {.id = "gf-qm",
     .atlas = "vexlin/assets/GF_ass_sets_Change",
     .animations = kGfQmAnimations,
     .offsets = kGfQmOffsets,
     .closing = kCloseDanceRight,
     .dance = DanceKind::ALTERNATE_UNLESS_HAIR_OR_VEXLIN},
    {.id = "gf-bonus",
     .atlas = "vexlin/assets/gf_bonus_song",
     .animations = kGfTwoStep,
     .offsets = kGfBonusOffsets,
     .closing = kCloseDanceRight,
     .dance = DanceKind::ALTERNATE_UNLESS_HAIR},
    {.id = "gf-car",
     .atlas = "characters/gfCar",
     .animations = kGfCarAnimations,
     .offsets = kOffsetsTwoStepZero,
     .closing = kCloseDanceRight,
     .dance = DanceKind::ALTERNATE_UNLESS_HAIR},
    {.id = "gf-christmas",
     .atlas = "characters/gfChristmas",
     .animations = kSetG,
     .offsets = kOffsetsGO,
     .closing = kCloseDanceRight,
     .dance = DanceKind::ALTERNATE_UNLESS_HAIR},
    {.id = "gf-pixel",
     .atlas = "characters/gfPixel",
     .animations = kGfPixelAnimations,
     .offsets = kOffsetsTwoStepZero,
     .closing = kCloseGfPixel,
     .dance = DanceKind::ALTERNATE_UNLESS_HAIR},
    {.id = "mom",
     .atlas = "characters/Mom_Assets",
     .animations = kMomAnimations,
     .offsets = kMomOffsets,
     .closing = kCloseIdle},
    {.id = "mom-car",
     .atlas = "characters/momCar",
     .animations = kMomAnimations,
     .offsets = kMomOffsets,
     .closing = kCloseIdle},
    {.id = "monster",
     .atlas = "characters/Monster_Assets",
     .animations = kMonsterAnimations,
     .offsets = kMonsterOffsets,
     .closing = kCloseIdle},
    {.id = "monster-christmas",
     .atlas = "characters/monsterChristmas",
     .animations = kMonsterAnimations,
     .offsets = kMonsterChristmasOffsets,
     .closing = kCloseIdle},
    {.id = "parents-christmas",
     .atlas = "characters/mom_dad_christmas_assets",
     .animations = kParentsChristmasAnimations,
     .offsets = kParentsChristmasOffsets,
     .closing = kCloseIdle},
    {.id = "zibo",
     .atlas = "characters/Zibo_QTW_assetss",
     .animations = kZiboAnimations,
     .offsets = kZiboOffsets,
     .closing = kClosePlayerIdle},
    {.id = "sorvane",
     .atlas = "characters/sorvane",
     .animations = kSorvaneAnimations,
     .offsets = kSorvaneOffsets,
     .closing = kClosePixelIdle},
    {.id = "sorvane-angry",
     .atlas = "characters/sorvane",
     .animations = kSorvaneAngryAnimations,
     .offsets = kSorvaneOffsets,
     .closing = kClosePixelIdle},
    {.id = "spirit",
     .atlas = "characters/spirit",
     .kind = AtlasKind::PACKER,
     .animations = kSpiritAnimations,
     .offsets = kSpiritOffsets,
     .closing = kCloseSpirit},
    {.id = "spooky",
     .atlas = "characters/spooky_kids_assets",
     .animations = kSpookyAnimations,
     .offsets = kSpookyOffsets,
     .closing = kCloseDanceRight,
     .dance = DanceKind::ALTERNATE},
    {.id = "Vexlin",
     .atlas = "vexlin/assets/Vexlin",
     .library = "shared",
     .animations = kVexlinSet,
     .offsets = kVexlinOffsets,
     .closing = kCloseIdle},
    {.id = "Vexlin-qm",
     .atlas = "vexlin/assets/Vexlin2",
     .library = "shared",
     .animations = kVexlinQmAnimations,
     .offsets = kVexlinQmOffsets,
     .closing = kCloseIdle},
    {.id = "Vexlin-bonus",
     .atlas = "vexlin/assets/Vexlin3",
     .library = "shared",
     .animations = kVexlinBonusAnimations,
     .offsets = kVexlinBonusOffsets,
     .closing = kCloseIdle},
    {.id = "vexlin-fall",
     .atlas = "vexlin/assets/VEXLIN_FALLING_SPRITE",
     .library = "shared",
     .animations = kVexlinSet,
     .offsets = kVexlinFallOffsets,
     .closing = kCloseIdle},
}};

// The entry of an id (case-sensitive), or null for an id outside the table.
constexpr const CharacterEntry* findCharacter(std::string_view id) {
    // A plain scan in which the first match wins, so a second row with the same id would never be
    // found. The pointer refers to the constant table itself and stays valid as long as the
    // program runs, which lets Character keep it in _entry.
    for (const CharacterEntry& entry : kCharacters)
        if (entry.id == id) return &entry;
    // Character::construct then skips build, and dance and update fall back to IDLE and 4 steps.
    return nullptr;
}

// Where the play screen stands an opponent and where its camera starts: the opponent is first
// built at the screen's opponent spot and the camera starts on its graphic midpoint.
struct OpponentPlacement {
    // Compared in full, so each variant needs its own row: "monster" and "monster-christmas" are
    // listed separately.
    std::string_view id;
    // Takes girlfriend's place, who is hidden; in story mode the camera also starts storyCameraX
    // further right and zooms in.
    bool takesGfPlace = false;
    // Only the "gf" row sets this, to 600, together with takesGfPlace.
    double storyCameraX = 0;
    // Added to the opponent's position.
    double moveX = 0;
    double moveY = 0;
    // Added to the camera's start point; with fromMovedMidpoint, to the opponent's midpoint
    // after the move instead.
    double cameraX = 0;
    double cameraY = 0;
    // Decides whether the move also shifts the camera. "sorvane" moves by (150, 360) and has a
    // cameraX of 300, so its camera starts 450 right of and 360 below the midpoint it was built
    // with. For "zibo" the flag is off: the move of 300 down is ignored, and the camera starts 600
    // right of the old midpoint.
    bool fromMovedMidpoint = false;
};

// Lists just the opponents that need a correction; "mom", for example, has no row and stays at the
// spot where she is built.
inline constexpr std::array<OpponentPlacement, 11> kOpponentPlacements{{
    {.id = "Vexlin-bonus", .cameraX = 780, .cameraY = 800, .fromMovedMidpoint = true},
    {.id = "dad", .cameraX = 400},
    {.id = "gf", .takesGfPlace = true, .storyCameraX = 600},
    {.id = "monster", .moveY = 100},
    {.id = "monster-christmas", .moveY = 130},
    {.id = "parents-christmas", .moveX = -500},
    {.id = "zibo", .moveY = 300, .cameraX = 600},
    {.id = "sorvane", .moveX = 150, .moveY = 360, .cameraX = 300, .fromMovedMidpoint = true},
    {.id = "sorvane-angry", .moveX = 150, .moveY = 360, .cameraX = 300, .fromMovedMidpoint = true},
    {.id = "spirit", .moveX = -150, .moveY = 100, .cameraX = 300, .fromMovedMidpoint = true},
    {.id = "spooky", .moveY = 200},
}};

// The placement of an opponent id (case-sensitive), or null for one that stands where it is built.
constexpr const OpponentPlacement* findOpponentPlacement(std::string_view id) {
    // Finding nothing is an ordinary result here and not an error, so callers have to test for
    // null before reading the placement.
    for (const OpponentPlacement& entry : kOpponentPlacements)
        if (entry.id == id) return &entry;
    return nullptr;
}

// The grid image "images/iconGrid.png" (no library), cut into square cells numbered left to
// right, then top to bottom.
inline constexpr std::string_view kIconGrid = "iconGrid";
// Cells are numbered row by row, so a cell's place depends on the image width: in an image 1500
// wide there are 10 columns, and cell 12 is the third one of the second row.
inline constexpr int32_t kIconCellSize = 150;
// Numbers run from 0 to 26. The highest cell used below is 26, in kIconVexlin, so a new picture
// needs a higher count here.
inline constexpr int32_t kIconCellCount = 27;

// Ties an icon name to the grid cells that make up its frames. Many names may point to the same
// cell list, as the "bf" variants do.
struct IconEntry {
    std::string_view name;
    std::span<const int32_t> cells;
    // Drawn without smoothing.
    bool pixelArt = false;
};

inline constexpr std::array<int32_t, 2> kIconBf{0, 1};
// Names one cell twice, so the list has two frames like most others while both show the same
// picture.
inline constexpr std::array<int32_t, 2> kIconBfPixel{21, 21};
inline constexpr std::array<int32_t, 2> kIconSpooky{2, 3};
inline constexpr std::array<int32_t, 2> kIconZibo{4, 5};
inline constexpr std::array<int32_t, 2> kIconMom{6, 7};
inline constexpr std::array<int32_t, 2> kIconGritholt{8, 9};
inline constexpr std::array<int32_t, 2> kIconFace{10, 11};
inline constexpr std::array<int32_t, 2> kIconDad{12, 13};
inline constexpr std::array<int32_t, 2> kIconSorvane{22, 22};
inline constexpr std::array<int32_t, 2> kIconSpirit{23, 23};
inline constexpr std::array<int32_t, 2> kIconBfOld{14, 15};
// Cell lists are not all of one length: this one holds a single cell, kIconVexlin holds three and
// the rest hold two. Code that picks a frame has to go by the list's size.
inline constexpr std::array<int32_t, 1> kIconGf{16};
inline constexpr std::array<int32_t, 2> kIconParentsChristmas{17, 18};
inline constexpr std::array<int32_t, 2> kIconMonster{19, 20};
inline constexpr std::array<int32_t, 3> kIconVexlin{24, 25, 26};

// In the order the icon registers its animations.
inline constexpr std::array<IconEntry, 30> kIcons{{
    {"bf", kIconBf},
    {"bf-qm", kIconBf},
    {"bf-bonus", kIconBf},
    {"bf-fail", kIconBf},
    {"bf-car", kIconBf},
    {"bf-christmas", kIconBf},
    {"bf-pixel", kIconBfPixel, true},
    {"spooky", kIconSpooky},
    {"zibo", kIconZibo},
    {"mom", kIconMom},
    {"mom-car", kIconMom},
    {"gritholt", kIconGritholt},
    {"face", kIconFace},
    {"dad", kIconDad},
    {"sorvane", kIconSorvane, true},
    {"sorvane-angry", kIconSorvane, true},
    {"spirit", kIconSpirit, true},
    {"bf-old", kIconBfOld},
    {"gf", kIconGf},
    {"gf-qm", kIconGf},
    {"gf-bonus", kIconGf},
    {"gf-christmas", kIconGf},
    {"gf-pixel", kIconGf, true},
    {"parents-christmas", kIconParentsChristmas},
    {"monster", kIconMonster},
    {"monster-christmas", kIconMonster},
    {"Vexlin", kIconVexlin},
    {"Vexlin-qm", kIconVexlin},
    {"Vexlin-bonus", kIconVexlin},
    {"vexlin-fall", kIconVexlin},
}};

// Icon names and character ids overlap but are not the same set. "gf-car" and "bf-pixel-dead" are
// characters without an icon row and give null, while "face" and "bf-old" are icons without a
// character row.
constexpr const IconEntry* findIcon(std::string_view name) {
    for (const IconEntry& entry : kIcons)
        if (entry.name == name) return &entry;
    return nullptr;
}

// A slimmer row than CharacterEntry for sprites that only dance: it has no offsets, closing steps
// or atlas kind.
struct PropEntry {
    std::string_view atlas;
    std::string_view library;
    std::span<const AnimationEntry> animations;
};

// Ends at 13, so frame 14 belongs to neither step of the crowd. The dancer's list kPropDanceLeft
// runs on to 14 and meets kPropDanceRight at 15 without a gap.
inline constexpr auto kPropDanceLeftShort = range<0, 13>();
inline constexpr auto kPropDanceLeft = range<0, 14>();
inline constexpr auto kPropDanceRight = range<15, 29>();

inline constexpr std::array kBackgroundGirlsAnimations{
    byIndices("danceLeft", "BG girls group", kPropDanceLeftShort),
    byIndices("danceRight", "BG girls group", kPropDanceRight),
};
// Keeps the names and indices of the calm set and changes only the prefix.
// BackgroundGirls::getScared relies on the equal names to put these frames in place of the old
// ones.
inline constexpr std::array kBackgroundGirlsScaredAnimations{
    byIndices("danceLeft", "BG fangirls dissuaded", kPropDanceLeftShort),
    byIndices("danceRight", "BG fangirls dissuaded", kPropDanceRight),
};
inline constexpr std::array kBackgroundDancerAnimations{
    byIndices("danceLeft", "bg dancer sketch PINK", kPropDanceLeft),
    byIndices("danceRight", "bg dancer sketch PINK", kPropDanceRight),
};

// Names its library outright, so the atlas key is looked up in "week6" and not by the order that
// applies to an empty library.
inline constexpr PropEntry kBackgroundGirls{"weeb/bgFreaks", "week6", kBackgroundGirlsAnimations};
// Same atlas; replaces both dances.
inline constexpr PropEntry kBackgroundGirlsScared{"weeb/bgFreaks", "week6", kBackgroundGirlsScaredAnimations};
inline constexpr PropEntry kBackgroundDancer{"limo/limoDancer", "week4", kBackgroundDancerAnimations};

// Holds pointers to the entries for code that walks over all props. A new prop is not picked up by
// itself: it needs a line here and a higher count.
inline constexpr std::array<const PropEntry*, 3> kProps{&kBackgroundGirls, &kBackgroundGirlsScared,
                                                        &kBackgroundDancer};

} // namespace game::table
