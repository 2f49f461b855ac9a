/*
 * Checks notes on their own: when they can be hit, which frames each skin gives them, and how held
 * notes join into a chain. The fixture writes a small atlas and two pixel sheets, registers the
 * libraries and installs a song before any note is made, because a note takes its look from the
 * current song while it is built. Time is driven by setting the static song position and calling
 * update with zero elapsed time. Song, stage, save data and timing windows are all shared state,
 * so a test has to set them before building or updating the notes that depend on them.
 */
#include "source/play/Note.h"

#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "platform/display/BitmapData.h"
#include "tests/source/rhythm/AssetFolder.h"
#include "tests/source/rhythm/MainHarness.h"
#include "tests/source/rhythm/SaveSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::Conductor;
using game::Note;
using game::PlayState;
using gametest::SaveSlot;
using vudizi::Ref;

namespace {

// The position in this list is the frame number the skin test expects: "purple0000" is 3 and
// "pruple end hold0000" is 4. Reordering the names, or correcting that one, breaks those checks.
const std::vector<std::string> atlasNames = {"green0000",
                                             "red0000",
                                             "blue0000",
                                             "purple0000",
                                             "pruple end hold0000",
                                             "green hold end0000",
                                             "red hold end0000",
                                             "blue hold end0000",
                                             "purple hold piece0000",
                                             "green hold piece0000",
                                             "red hold piece0000",
                                             "blue hold piece0000"};

class NoteTest : public ::testing::Test {
protected:
    gametest::MainHarness harness;
    gametest::AssetFolder assets;
    SaveSlot slot;
    // Keeps each note alive until TearDown destroys it, since notes also refer to one another
    // through prevNote.
    std::vector<Ref<Note>> made;

    void SetUp() override {
        std::string xml = "<TextureAtlas imagePath=\"NOTE_assets.png\">";
        // Lays the frames side by side, each 10 wide and 20 high. Twelve of them fill the 120 by
        // 20 picture written below, so a new name needs a wider picture.
        for (std::size_t i = 0; i < atlasNames.size(); ++i)
            xml += "<SubTexture name=\"" + atlasNames[i] + "\" x=\"" + std::to_string(i * 10) +
                   "\" y=\"0\" width=\"10\" height=\"20\"/>";
        assets.write("assets/images/NOTE_assets.xml", xml + "</TextureAtlas>");
        png("assets/images/NOTE_assets.png", 120, 20);
        // Cut into 17 by 17 cells this sheet has four columns and two rows. The next one, in 7 by
        // 6 cells, has the same layout.
        png("assets/week6/images/weeb/pixelUI/arrows-pixels.png", 68, 34);
        png("assets/week6/images/weeb/pixelUI/arrowEnds.png", 28, 12);
        assets.library("default");
        assets.library("week6");
        song("normal", 1.3);
    }
    void TearDown() override {
        for (const auto& note : made) note->destroy();
    }

    void png(const std::string& path, int w, int h) {
        // Encodes a real picture, so the loader reads true dimensions from it; the colour plays no
        // part in the checks.
        const auto bytes = vudizi::make<platform::BitmapData>(w, h, true, 0xFF445566u)->encodePNG();
        assets.write(path, std::string(bytes.begin(), bytes.end()));
    }
    static void song(const char* style, double speed) {
        // Replaces the static song. Notes built earlier keep the skin they have, so a test calls
        // this before making its notes.
        PlayState::SONG = vudizi::make<game::Song>("test", std::vector<Ref<game::Section>>{}, 100);
        PlayState::SONG->noteStyle = style;
        PlayState::SONG->speed = speed;
    }
    Ref<Note> note(double time, int32_t lane, Ref<Note> prev = nullptr, bool sustain = false) {
        made.push_back(vudizi::make<Note>(time, lane, prev, sustain));
        return made.back();
    }
    static std::string anim(const Note& n) {
        const auto& cur = n.animation->get_curAnim();
        // Gives an empty string both when nothing is playing and when the animation has no name,
        // so a test can compare without a null check.
        return cur && cur->name ? *cur->name : "";
    }
    static std::vector<int32_t> animFrames(const Note& n) {
        const auto& cur = n.animation->get_curAnim();
        return cur && cur->frames ? *cur->frames : std::vector<int32_t>{};
    }
    static void window(int32_t frames) {
        // The saved setting has to be in place before the timings are worked out from it.
        SaveSlot::set("frames", frames);
        Conductor::recalculateTimings();
    }
};

TEST_F(NoteTest, HitWindowsTable) {
    // Every case uses a note at 1000 ms. With 10 frames the window is 166 ms and its ends are
    // excluded: a tap opens just after 834 and closes at 1166. A held piece opens only 83 ms
    // early, just after 917, and stays open until 249 ms late, at 1249. It is marked late after
    // 166 ms like a tap, so at 1166.5 it is both late and hittable.
    const struct {
        int32_t frames;
        bool sustain;
        double position;
        bool canBeHit, tooLate;
    } cases[] = {
        {10, false, 834, false, false},   {10, false, 834.01, true, false},
        {10, false, 1000, true, false},   {10, false, 1165.99, true, false},
        {10, false, 1166, false, false},  {10, false, 1166.01, false, true},
        {10, false, 600, false, false},   {10, true, 917, false, false},
        {10, true, 917.01, true, false},  {10, true, 1166.5, true, true},
        {10, true, 1248.99, true, true},  {10, true, 1249, false, true},
        {20, false, 1332.9, true, false}, {20, false, 1334, false, false},
        {20, false, 1669, false, true},   {5, false, 916.9, false, false},
        {5, false, 917.1, true, false},   {5, false, 1083.1, false, true},
    };
    // Late is more than the end of the hit window. At exactly 1166 a tap is neither hittable nor
    // late, and with 20 frames the same still holds at 1334; the late mark is seen at 1669.
    for (const auto& c : cases) {
        window(c.frames);
        // A fresh note is needed for each case, because the late mark stays once it is set and
        // would leak into the next one.
        const auto n = note(1000, 1, nullptr, c.sustain);
        n->mustPress = true;
        Conductor::songPosition = c.position;
        n->update(0);
        const std::string what = std::to_string(c.frames) + " frames, " + (c.sustain ? "sustain" : "tap") +
                                 " at " + std::to_string(c.position);
        EXPECT_EQ(n->canBeHit, c.canBeHit) << what;
        EXPECT_EQ(n->tooLate, c.tooLate) << what;
        // The late fade to 0.3 wins over the usual 0.6 of a held piece, even while that piece can
        // still be hit.
        EXPECT_DOUBLE_EQ(n->alpha, c.tooLate ? 0.3 : (c.sustain ? 0.6 : 1)) << what;
    }
}

TEST_F(NoteTest, TooLateStaysAndAHitNoteIsNeverLate) {
    const auto n = note(1000, 0);
    n->mustPress = true;
    Conductor::songPosition = 1200;
    n->update(0);
    EXPECT_TRUE(n->tooLate);
    // Moves the song back to the note's own time. Whether it can be hit is worked out anew on each
    // update, but the late mark is kept.
    Conductor::songPosition = 1000;
    n->update(0);
    EXPECT_TRUE(n->tooLate);
    EXPECT_TRUE(n->canBeHit);

    const auto hit = note(1000, 0);
    hit->mustPress = true;
    // A note already hit is skipped by the late check, so even 4 s past its time it keeps its full
    // alpha.
    hit->wasGoodHit = true;
    Conductor::songPosition = 5000;
    hit->update(0);
    EXPECT_FALSE(hit->tooLate);
    EXPECT_DOUBLE_EQ(hit->alpha, 1);
}

TEST_F(NoteTest, OpponentNotesAreReachedNotHit) {
    const auto n = note(1000, 2);
    // Even 0.01 ms early is too soon: a note that is not the player's has no early window and
    // counts as hit once the song position equals its time.
    for (const double position : {900.0, 999.99}) {
        Conductor::songPosition = position;
        n->update(0);
        EXPECT_FALSE(n->wasGoodHit) << position;
        EXPECT_FALSE(n->canBeHit) << position;
    }
    Conductor::songPosition = 1000;
    n->update(0);
    EXPECT_TRUE(n->wasGoodHit);
    EXPECT_FALSE(n->canBeHit);
    EXPECT_FALSE(n->tooLate);
}

TEST_F(NoteTest, ConstructionPlacesAndClampsTheNote) {
    const auto n = note(-20, 3);
    // A negative time is raised to 0.
    EXPECT_EQ(n->strumTime, 0);
    EXPECT_EQ(n->prevNote, n) << "the first note of a lane is its own previous note";
    EXPECT_FALSE(n->isSustainNote);
    EXPECT_EQ(n->rating, "shit");
    // Lanes are 112 apart, counted from 50, so lane 3 stands at 386.
    EXPECT_DOUBLE_EQ(n->x, 50 + 112 * 3);
    EXPECT_DOUBLE_EQ(n->y, -2000);
    for (int32_t lane = 0; lane < 4; ++lane)
        EXPECT_EQ(anim(*note(0, lane)),
                  (std::vector<std::string>{"purpleScroll", "blueScroll", "greenScroll",
                                            "redScroll"}[static_cast<std::size_t>(lane)]));
    // A lane beyond the four still gives a valid note, but one left at the base x and with no
    // animation playing.
    const auto other = note(0, 5);
    EXPECT_DOUBLE_EQ(other->x, 50);
    EXPECT_EQ(anim(*other), "");
}

TEST_F(NoteTest, DefaultSkinFrames) {
    const auto n = note(0, 0);
    for (const char* name :
         {"greenScroll", "redScroll", "blueScroll", "purpleScroll", "purpleholdend", "greenholdend",
          "redholdend", "blueholdend", "purplehold", "greenhold", "redhold", "bluehold"})
        EXPECT_TRUE(n->animation->getByName(name)) << name;
    EXPECT_EQ(animFrames(*n), std::vector<int32_t>{3}) << "purple0000 is the fourth frame";
    EXPECT_EQ(n->animation->getByName("purpleholdend")->frames->at(0), 4) << "the atlas's own spelling";
    // The frame is 10 wide and scaled by 0.7.
    EXPECT_DOUBLE_EQ(n->width, 7);
    EXPECT_DOUBLE_EQ(n->scale->x, 0.7);
    EXPECT_TRUE(n->antialiasing);
}

TEST_F(NoteTest, PixelSkinFrames) {
    song("pixel", 1);
    const auto arrow = note(0, 2);
    EXPECT_EQ(arrow->frameWidth, 17);
    EXPECT_EQ(arrow->frameHeight, 17);
    EXPECT_EQ(animFrames(*arrow), std::vector<int32_t>{6});
    // Pixel cells are enlarged six times: 17 becomes 102, and the 7 of a held piece becomes 42
    // below.
    EXPECT_DOUBLE_EQ(arrow->width, 102);
    EXPECT_FALSE(arrow->antialiasing);
    const struct {
        int32_t lane;
        int32_t scroll;
    } scrolls[] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}};
    // Arrows use the second row of the sheet, so the frame is the lane plus 4.
    for (const auto& s : scrolls) EXPECT_EQ(animFrames(*note(0, s.lane)), std::vector<int32_t>{s.scroll});

    const auto piece = note(0, 1, arrow, true);
    EXPECT_EQ(piece->frameWidth, 7);
    EXPECT_EQ(piece->frameHeight, 6);
    // The colour comes from the piece's own lane 1, not from the lane 2 arrow before it. A new
    // piece starts as an end, as nothing follows it yet.
    EXPECT_EQ(anim(*piece), "blueholdend");
    EXPECT_EQ(animFrames(*piece), std::vector<int32_t>{5});
    const struct {
        const char* name;
        int32_t frame;
    } ends[] = {{"purpleholdend", 4}, {"greenholdend", 6}, {"redholdend", 7}, {"blueholdend", 5},
                {"purplehold", 0},    {"greenhold", 2},    {"redhold", 3},    {"bluehold", 1}};
    for (const auto& e : ends)
        EXPECT_EQ(piece->animation->getByName(e.name)->frames->at(0), e.frame) << e.name;
    EXPECT_DOUBLE_EQ(piece->width, 42);
}

TEST_F(NoteTest, SustainChainStretchesTheMiddlePieces) {
    const struct {
        // A saved speed of 1 or 0 leaves the song's own 1.3 in force; another value, here 2.5,
        // replaces it.
        vudizi::Dynamic saved;
        double speed;
    } cases[] = {{int32_t(1), 1.3}, {2.5, 2.5}, {int32_t(0), 1.3}};
    for (const auto& c : cases) {
        SaveSlot::set("scrollSpeed", c.saved);
        const auto arrow = note(0, 3);
        // The order of building matters. Each new piece changes the piece before it from an end
        // into a stretched body, and the last one stays an end because nothing comes after it.
        const auto first = note(150, 3, arrow, true);
        const auto second = note(300, 3, first, true);
        const auto end = note(450, 3, second, true);
        EXPECT_DOUBLE_EQ(arrow->scale->y, 0.7) << "the arrow is no piece";
        EXPECT_EQ(anim(*arrow), "redScroll");
        for (const auto& piece : {first, second}) {
            EXPECT_EQ(anim(*piece), "redhold");
            // With speed 1.3 this is 0.7 * 1.5 * 1.5 * 1.3 = 2.0475, which makes the 20 high frame
            // 40.95 tall. The height has to follow the scale or the pieces would not meet.
            EXPECT_DOUBLE_EQ(piece->scale->y, 0.7 * 150.0 / 100 * 1.5 * c.speed) << c.saved.toString();
            EXPECT_DOUBLE_EQ(piece->height, 20 * piece->scale->y);
        }
        EXPECT_EQ(anim(*end), "redholdend");
        EXPECT_DOUBLE_EQ(end->scale->y, 0.7);
        EXPECT_DOUBLE_EQ(end->alpha, 0.6);
        EXPECT_EQ(end->prevNote, second);
    }
}

TEST_F(NoteTest, DownscrollAndSchoolStages) {
    // Built before the settings below change, to give the plain x that the school stage is
    // compared with.
    const auto plain = note(0, 1, nullptr, true);
    EXPECT_FALSE(plain->flipY);
    const double plainX = plain->x;
    SaveSlot::set("downscroll", true);
    PlayState::curStage = "schoolEvil";
    const auto piece = note(0, 1, nullptr, true);
    EXPECT_TRUE(piece->flipY);
    // The shift of 30 comes from the stage: the song still has the normal note style here.
    EXPECT_DOUBLE_EQ(piece->x, plainX + 30);
    const auto arrow = note(0, 1);
    EXPECT_FALSE(arrow->flipY) << "only sustain pieces flip";
    // An arrow keeps its lane position, 162, on this stage; only held pieces are shifted.
    EXPECT_DOUBLE_EQ(arrow->x, 50 + 112);
}

} // namespace
