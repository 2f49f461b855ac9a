#include "source/play/PlayState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "engine/game/VzSubState.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "platform/app/Application.h"
#include "source/editor/ChartingState.h"
#include "source/menus/TitleState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/PlayStateLinks.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/Replay.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/source/play/StageArt.h"
#include "tests/support/SdlKeyEvent.h"
#include "tests/support/StageApplication.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using game::Conductor;
using game::PlayState;
using gametest::PlayStateHarness;
using vudizi::Dynamic;
using vudizi::Ref;
using vudizi::VzG;

namespace {

constexpr double INPUT_STEP_MS = 1000.0 / 128;
const SDL_Scancode LANE_KEYS[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN, SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT};

struct ChartEntry {
    double time;
    int32_t lane;
    double sustain = 0;
};

// A 120 bpm chart titled "Lanes": the given entries in the first section, which is the player's
// (lanes 4 to 7 are then the opponent's), and three more sections of the player's after it.
std::string laneChart(const std::vector<ChartEntry>& entries) {
    std::string notes;
    for (const ChartEntry& e : entries) {
        if (!notes.empty()) notes += ",";
        notes += "[" + std::to_string(e.time) + "," + std::to_string(e.lane) + "," +
                 std::to_string(e.sustain) + "]";
    }
    std::string sections =
        R"({"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": [)" + notes + "]}";
    for (int i = 0; i < 7; ++i)
        sections += R"(, {"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": []})";
    return R"({"song": "Lanes", "bpm": 120, "needsVoices": true, "speed": 1, "player1": "bf", "player2": "dad", )"
           R"("notes": [)" +
           sections + "]}";
}

std::string inputGraphicKey(const vudizi::VzBasic* basic) {
    const auto* sprite = dynamic_cast<const vudizi::VzSprite*>(basic);
    if (!sprite || !sprite->graphic || !sprite->graphic->key) return {};
    return *sprite->graphic->key;
}

int32_t aliveNotes(const PlayState& play) {
    int32_t count = 0;
    for (const auto& note : play.notes->members)
        if (note && note->alive) ++count;
    return count;
}

// The first hit's pop-up: the combo before the hit as three digits and the timing text.
void firstPopUp(const PlayState& play) {
    std::vector<std::string> digits;
    for (const auto& member : play.members)
        if (const std::string key = inputGraphicKey(member.get()); key.find("/num") != std::string::npos)
            digits.push_back(key.substr(key.find("/num") + 4, 1));
    EXPECT_EQ(digits, (std::vector<std::string>{"0", "0", "0"}));
    ASSERT_TRUE(play.currentTimingShown);
    EXPECT_EQ(play.currentTimingShown->text, "0ms");
    EXPECT_EQ(int32_t(play.currentTimingShown->color) & 0xFFFFFF, 0x00FFFF) << "sick is cyan";
}

void writeJudgementArt(PlayStateHarness& h) {
    h.writeSong("lanes", 12);
    for (const char* name : {"sick", "good", "bad", "shit", "combo"})
        h.writePng(std::string("assets/images/") + name + ".png", 40, 20);
    for (int digit = 0; digit < 10; ++digit)
        h.writePng("assets/images/num" + std::to_string(digit) + ".png", 20, 20);
    for (int n = 1; n <= 3; ++n) h.writeOgg("assets/sounds/missnote" + std::to_string(n) + ".ogg", 0.05);
}

// The play screen on an application's stage: keys go in as SDL events through the
// application's event handling, as the window kit delivers them.
class PlayStateInputTest : public testing::Test {
protected:
    void SetUp() override {
        app = vztest::makeStageApplication("lanes");
        harness.emplace(writeJudgementArt, app->get_root());
        game::PlayerSettings::init();
        harness->clock->position = [](double songPosition) { return songPosition; };
        // The lanes' own keys only: the volume keys would sound through the tray.
        vztest::clearVolumeKeys();
    }
    void TearDown() override {
        gametest::resetPlayerSettings();
        harness.reset();
        app = nullptr;
    }

    void key(int32_t lane, bool down) {
        app->handleEvent(vztest::sdlKeyEvent(app->get_window()->id(), LANE_KEYS[lane], KMOD_NONE, down));
    }
    // Steps until the step that would move the song clock onto `time`, presses the lane's key
    // between that frame and the one before, and lets go of it a step later.
    void tapAt(double time, int32_t lane) {
        ASSERT_TRUE(harness->stepUntil([&] { return Conductor::songPosition + INPUT_STEP_MS >= time; }));
        ASSERT_EQ(Conductor::songPosition + INPUT_STEP_MS, time);
        key(lane, true);
        harness->step();
        ASSERT_EQ(Conductor::songPosition, time);
        key(lane, false);
        harness->step();
    }

    static std::string strumPose(int32_t lane) {
        const auto& strum = PlayState::playerStrums->members[static_cast<std::size_t>(lane)];
        return strum->animation->get_curAnim() ? strum->animation->get_curAnim()->name.value_or("") : "";
    }
    // The player's strum's offsets from where centring puts them (centring them as it measures).
    static std::pair<double, double> offCentre(int32_t lane) {
        const auto& strum = PlayState::playerStrums->members[static_cast<std::size_t>(lane)];
        const double x = strum->offset->x, y = strum->offset->y;
        strum->centerOffsets();
        return {x - strum->offset->x, y - strum->offset->y};
    }

    PlayState& enter(const std::vector<ChartEntry>& entries) {
        return harness->enter(game::Song::parseJSONshit(R"({"song": )" + laneChart(entries) + "}"));
    }

    Ref<platform::Application> app;
    std::optional<PlayStateHarness> harness;
};

TEST_F(PlayStateInputTest, SevenTapsOnTimeAndOneLetPass) {
    const std::vector<ChartEntry> chart = {{2000, 0}, {2500, 1}, {3000, 2}, {3500, 3},
                                           {4000, 0}, {4500, 1}, {5000, 2}, {5500, 3}};
    PlayState& play = enter(chart);
    for (std::size_t i = 0; i < chart.size(); ++i) {
        if (i == 4) continue;
        tapAt(chart[i].time, chart[i].lane);
        if (i == 0) firstPopUp(play);
    }
    harness->steps(64);

    // Each press lands in the step whose song clock stands exactly on its note: d = 0 ms.
    // - rating: 0 <= 45 ms is "sick": 350 points and, below full health, +0.1 health;
    // - accuracy mode 1 (the default): credit wife3(0) = 1 per hit (0 <= 5 ms is full credit);
    // - the fifth note (4000 ms) passes unhit; 166.67 ms late it is too late, which costs 0.075
    //   health in the note step and, through the miss, another 0.04, 10 points, one credit and
    //   the combo; it is judged before the sixth note is hit.
    // So score 7 x 350 - 10 = 2440, second score 7 x 350 = 2450 (a miss does not touch it),
    // credit 7 - 1 = 6 over 8 judged events = 75 %, one miss, combo 3 (the last three hits).
    double health = 1;
    for (int i = 0; i < 4; ++i) health += 0.1;
    health -= 0.075;
    health -= 0.04;
    for (int i = 0; i < 3; ++i) health += 0.1;

    EXPECT_EQ(play.songScore, 2440);
    EXPECT_EQ(play.songScoreDef, 2450);
    EXPECT_DOUBLE_EQ(play.accuracy, 75.0);
    EXPECT_EQ(play.totalPlayed, 8);
    EXPECT_EQ(PlayState::misses, 1);
    EXPECT_EQ(PlayState::sicks, 7);
    EXPECT_EQ(play.combo, 3);
    EXPECT_DOUBLE_EQ(play.health, health);
    // Every hit is written down for the replay by its time, the let-pass note is not.
    EXPECT_EQ(play.saveNotes, (std::vector<double>{2000, 2500, 3000, 3500, 4500, 5000, 5500}));
    EXPECT_EQ(aliveNotes(play), 0);

    // Once their fades end, the pop-ups leave the screen's members and nothing piles up.
    harness->steps(200);
    for (const auto& member : play.members) {
        const std::string key = inputGraphicKey(member.get());
        EXPECT_EQ(key.find("/num"), std::string::npos) << key;
        EXPECT_EQ(key.find("/sick"), std::string::npos) << key;
    }
    EXPECT_FALSE(play.currentTimingShown) << "the last timing text went with its pop-up";
}

TEST_F(PlayStateInputTest, AHeldPieceKeepsItsClipRectangle) {
    harness->setSave("botplay", Dynamic(true));
    PlayState& play = enter({{2000, 0, 500}});
    const vudizi::math::VzRect* first = nullptr;
    const game::Note* piece = nullptr;
    int32_t frames = 0;
    ASSERT_TRUE(harness->stepUntil([&] {
        for (const auto& note : play.notes->members)
            if (note && note->alive && note->isSustainNote && note->clipRect) {
                if (!piece) {
                    piece = note.get();
                    first = note->clipRect.get();
                } else if (note.get() == piece) {
                    EXPECT_EQ(note->clipRect.get(), first);
                    ++frames;
                }
            }
        return frames >= 3;
    }));
}

TEST_F(PlayStateInputTest, APressedLaneWithNothingToHitBlocksTheFrame) {
    // Lanes 0 and 1 pressed together while only lane 0 has a note: nothing is hit; with ghost
    // tapping on this only counts as mashing.
    PlayState& play = enter({{2000, 0}, {3000, 0}});
    ASSERT_TRUE(harness->stepUntil([&] { return Conductor::songPosition + INPUT_STEP_MS >= 2000; }));
    key(0, true);
    key(1, true);
    harness->step();
    EXPECT_EQ(play.mashViolations, 1);
    EXPECT_EQ(play.combo, 0);
    // Held lanes show their pressed arrows, nudged off centre; the others stay static.
    EXPECT_EQ(strumPose(0), "pressed");
    EXPECT_EQ(strumPose(1), "pressed");
    EXPECT_EQ(strumPose(2), "static");
    EXPECT_EQ(offCentre(1), (std::pair<double, double>{-1, 0}));
    EXPECT_EQ(offCentre(0), (std::pair<double, double>{0, 1}));
    EXPECT_EQ(aliveNotes(play), 2);
    key(0, false);
    key(1, false);
    harness->step();

    // Without ghost tapping both pressed lanes are misses.
    harness->setSave("ghost", Dynamic(false));
    ASSERT_TRUE(harness->stepUntil([&] { return Conductor::songPosition + INPUT_STEP_MS >= 3000; }));
    const int32_t before = PlayState::misses;
    key(0, true);
    key(1, true);
    harness->step();
    EXPECT_EQ(PlayState::misses, before + 2);
    EXPECT_EQ(play.songScore, -20 - 10) << "two misses and the first note, which passed";
}

TEST_F(PlayStateInputTest, TwoNotesOfALaneUnderTenMillisecondsApartAreOne) {
    PlayState& play = enter({{2000, 2}, {2007.8125, 2}});
    ASSERT_TRUE(harness->stepUntil([&] { return Conductor::songPosition + INPUT_STEP_MS >= 2000; }));
    key(2, true);
    harness->step();
    // The hit lane's arrow confirms, 10 px up and left of its centred place.
    EXPECT_EQ(strumPose(2), "confirm");
    EXPECT_EQ(offCentre(2), (std::pair<double, double>{-10, -10}));
    key(2, false);
    harness->step();
    EXPECT_EQ(strumPose(2), "static");
    EXPECT_EQ(play.combo, 1);
    EXPECT_EQ(PlayState::misses, 0);
    EXPECT_EQ(aliveNotes(play), 0) << "the duplicate is gone without a hit or a miss";
    EXPECT_EQ(play.totalPlayed, 1);
}

TEST_F(PlayStateInputTest, BotPlayHitsEveryPlayerNote) {
    harness->setSave("botplay", Dynamic(true));
    // Player notes in all four lanes with a hold, opponent notes beside them.
    PlayState& play =
        enter({{2000, 0}, {2250, 5}, {2500, 1, 250}, {3000, 6}, {3000, 2}, {3500, 3}, {4000, 7}});
    int32_t opponentPoses = 0;
    ASSERT_TRUE(harness->stepUntil([&] {
        if (PlayState::dad && PlayState::dad->animation && PlayState::dad->animation->get_curAnim() &&
            PlayState::dad->animation->get_curAnim()->name.value_or("").starts_with("sing"))
            ++opponentPoses;
        return Conductor::songPosition > 4500;
    }));
    EXPECT_EQ(PlayState::misses, 0);
    EXPECT_EQ(play.combo, 4);
    // Bot play's hits are all rated "good" by the judgement, whatever their timing.
    EXPECT_EQ(PlayState::goods, 4);
    EXPECT_EQ(PlayState::sicks, 0);
    EXPECT_EQ(play.songScore, 4 * 200);
    // Four taps and the hold's two pieces, each at its own time.
    EXPECT_EQ(play.saveNotes, (std::vector<double>{2000, 2500, 2625, 2750, 3000, 3500}));
    EXPECT_EQ(aliveNotes(play), 0);
    EXPECT_GT(opponentPoses, 0) << "the opponent sings its notes";
}

TEST_F(PlayStateInputTest, WithoutInputTheNinthMissOpensTheGameOverScreen) {
    std::vector<ChartEntry> chart;
    for (int i = 0; i < 12; ++i) chart.push_back({2000.0 + 500 * i, i % 4});
    double x = -1, y = -1;
    int32_t opened = 0;
    game::PlayStateLinks::gameOverSubstate = [&](double atX, double atY) {
        x = atX;
        y = atY;
        ++opened;
        return Ref<vudizi::VzSubState>(vudizi::make<vudizi::VzSubState>());
    };
    PlayState& play = enter(chart);
    // Each note let pass costs 0.075 + 0.04: the health reaches 0 or less at the k-th miss.
    double health = 1;
    int32_t fatal = 0;
    while (health > 0) {
        health -= 0.075;
        health -= 0.04;
        ++fatal;
    }
    ASSERT_EQ(fatal, 9);

    ASSERT_TRUE(harness->stepUntil([&] { return PlayState::misses == fatal; }));
    EXPECT_EQ(opened, 0) << "the death check of the frame ran before that frame's misses";
    harness->step();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(PlayState::boyfriend->stunned);
    EXPECT_TRUE(play.paused);
    const Ref<vudizi::math::VzPoint> at = PlayState::boyfriend->getScreenPosition();
    EXPECT_EQ(x, at->x);
    EXPECT_EQ(y, at->y);
    // The screen stops with the song.
    const double stopped = Conductor::songPosition;
    harness->steps(200);
    EXPECT_EQ(Conductor::songPosition, stopped);
    EXPECT_EQ(PlayState::misses, fatal);
    EXPECT_EQ(opened, 1);
}

} // namespace

namespace {

TEST_F(PlayStateInputTest, AWatchedReplayHitsOnlyTheNotesItRecorded) {
    PlayState::loadRep = true;
    PlayState::rep = vudizi::make<game::Replay>("na");
    Dynamic recorded = Dynamic::array();
    recorded.getArray()->push_back(Dynamic(2000.0));
    recorded.getArray()->push_back(Dynamic(3000.0));
    PlayState::rep->replay.getRecord()->set("songNotes", recorded);
    PlayState& play = enter({{2000, 0}, {2500, 1}, {3000, 2}});
    ASSERT_TRUE(harness->stepUntil([&] { return Conductor::songPosition > 3500; }));
    EXPECT_EQ(PlayState::goods, 2) << "the recorded notes, hit by the bot";
    EXPECT_EQ(PlayState::misses, 1) << "the one the replay does not hold passes";
    EXPECT_TRUE(play.saveNotes.empty()) << "a watched replay records nothing";
}

} // namespace

namespace {

// A replay must give back its run whatever the frames of the machine that plays it: played
// back with frames of half a second (the clock jumps past a note's whole window between two
// frames), every note the run hit is hit again and only the one it let pass is missed.
TEST_F(PlayStateInputTest, AReplayPlayedBackWithLongFramesHitsEveryNoteItRecorded) {
    const std::vector<ChartEntry> chart = {{2000, 0}, {2250, 1}, {2500, 2}, {3000, 3}, {3125, 0},
                                           {3625, 1}, {4000, 2}, {4250, 3}, {5000, 0}};
    enter(chart);
    for (std::size_t i = 0; i < chart.size(); ++i)
        if (i != 4) tapAt(chart[i].time, chart[i].lane);
    ASSERT_TRUE(harness->stepUntil([&] { return Conductor::songPosition > 6000; }));
    const std::vector<double> hit = harness->play()->saveNotes;
    ASSERT_EQ(PlayState::misses, 1);
    ASSERT_EQ(PlayState::sicks, 8);

    PlayState::loadRep = true;
    PlayState::rep = vudizi::make<game::Replay>("na");
    Dynamic recorded = Dynamic::array();
    for (const double time : hit) recorded.getArray()->push_back(Dynamic(time));
    PlayState::rep->replay.getRecord()->set("songNotes", recorded);
    PlayState& replay = enter(chart);
    // The music runs on while a frame takes half a second; the song clock follows it.
    harness->clock->position = [](double songPosition) { return songPosition + 500; };
    ASSERT_TRUE(harness->stepUntil([&] { return Conductor::songPosition > 6500; }, 200, 0.5));
    EXPECT_EQ(PlayState::misses, 1) << "only the note the run let pass";
    EXPECT_EQ(PlayState::goods, 8) << "every note the run hit, rated as play-back rates";
    EXPECT_EQ(aliveNotes(replay), 0);
}

} // namespace

namespace {

// Free play's "Opening Act" with the art the pause menu, the game-over screen and the chart
// editor load.
void writeLeavingFixtures(PlayStateHarness& h) {
    gametest::copyStageArt(h.assets);
    h.writeSong("opening-act", 12);
    h.writeOgg("assets/sounds/SNAP.ogg", 0.05);
    h.assets.write("assets/data/characterList.txt", "bf\ndad\ngf\n");
    h.assets.write("assets/data/gfVersionList.txt", "gf\n");
    h.assets.write("assets/data/stageList.txt", "stage\n");
}

const char* const OPENING_ACT_CHART =
    R"({"song": {"song": "Opening Act", "bpm": 120, "needsVoices": true, "speed": 1, "player1": "bf",)"
    R"( "player2": "dad", "notes": [{"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": []}]}})";

// What happens on the play screen while it fades out to the chart editor.
enum class Under { DEATH, PAUSE };

struct LeaveCase {
    const char* name;
    Under under;
    // Steps of 1/128 s from the one that reads Seven; 0 is that same step.
    int32_t stepsAfterSeven;
    // Pressed next, as on the game-over screen or the pause menu.
    SDL_Scancode answer;
};

class LeavingUnderTheFadeTest : public testing::TestWithParam<LeaveCase> {
protected:
    void SetUp() override {
        app = vztest::makeStageApplication("leaving");
        harness.emplace(writeLeavingFixtures, app->get_root());
        game::PlayerSettings::init();
        vztest::clearVolumeKeys();
        game::TitleState::setDefaultFades();
    }
    void TearDown() override {
        gametest::resetPlayerSettings();
        harness.reset();
        app = nullptr;
        game::ChartingState::staticInit();
    }

    void key(SDL_Scancode sc, bool down) {
        app->handleEvent(vztest::sdlKeyEvent(app->get_window()->id(), sc, KMOD_NONE, down));
    }
    void press(SDL_Scancode sc) {
        key(sc, true);
        harness->step();
        key(sc, false);
        harness->step();
    }
    // Puts the death or the pause key into the next step.
    void provoke(Under under, PlayState& play) {
        if (under == Under::DEATH)
            play.health = 0;
        else
            key(SDL_SCANCODE_RETURN, true);
    }
    game::ChartingState* editor() const { return dynamic_cast<game::ChartingState*>(harness->current()); }

    // A few seconds of the game's time.
    static constexpr int32_t FEW_SECONDS = 3 * 128;

    Ref<platform::Application> app;
    std::optional<PlayStateHarness> harness;
};

TEST_P(LeavingUnderTheFadeTest, TheGameEndsOnAScreenWhoseKeysWork) {
    const LeaveCase& c = GetParam();
    PlayState& play = harness->enter(game::Song::parseJSONshit(OPENING_ACT_CHART));
    const Ref<vudizi::VzState> left(&play);
    ASSERT_TRUE(play.transOut) << "the title screen's fade";
    ASSERT_TRUE(harness->stepUntil([&] { return play.songStarted && !play.subState; }));
    harness->steps(128);
    play.health = 0.05;

    key(SDL_SCANCODE_7, true);
    if (c.stepsAfterSeven == 0) provoke(c.under, play);
    harness->step();
    key(SDL_SCANCODE_7, false);
    ASSERT_TRUE(play.exiting()) << "Seven started the fade";
    if (c.stepsAfterSeven > 0) {
        harness->steps(c.stepsAfterSeven - 1);
        ASSERT_EQ(harness->current(), left.get()) << "still fading";
        provoke(c.under, play);
        harness->step();
    }
    key(SDL_SCANCODE_RETURN, false);
    press(c.answer);

    // The leave goes through: the editor, not a game-over screen or a pause menu under a fade
    // that never ends.
    ASSERT_TRUE(harness->stepUntil([&] { return editor() != nullptr; }, FEW_SECONDS));
    game::ChartingState& e = *editor();
    EXPECT_EQ(e._song, PlayState::SONG);
    ASSERT_TRUE(harness->stepUntil([&] { return !e.subState; }, FEW_SECONDS)) << "the editor's fade in ends";
    press(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(harness->stepUntil(
        [&] { return harness->play() != nullptr && harness->play() != left.get(); }, FEW_SECONDS))
        << "Enter in the editor plays the chart";
}

INSTANTIATE_TEST_SUITE_P(
    SevenThen, LeavingUnderTheFadeTest,
    ::testing::Values(LeaveCase{"DeathInTheSameStepThenEnter", Under::DEATH, 0, SDL_SCANCODE_RETURN},
                      LeaveCase{"DeathInTheSameStepThenEscape", Under::DEATH, 0, SDL_SCANCODE_ESCAPE},
                      LeaveCase{"DeathAQuarterSecondLaterThenEnter", Under::DEATH, 32, SDL_SCANCODE_RETURN},
                      LeaveCase{"DeathHalfASecondLaterThenEscape", Under::DEATH, 64, SDL_SCANCODE_ESCAPE},
                      LeaveCase{"PauseInTheSameStepThenEnter", Under::PAUSE, 0, SDL_SCANCODE_RETURN},
                      LeaveCase{"PauseAQuarterSecondLaterThenEnter", Under::PAUSE, 32, SDL_SCANCODE_RETURN},
                      LeaveCase{"PauseHalfASecondLaterThenEscape", Under::PAUSE, 64, SDL_SCANCODE_ESCAPE}),
    [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

} // namespace
