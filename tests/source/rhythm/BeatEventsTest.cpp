/*
 * Checks what PlayState does on the beats and steps of a song: camera bumps, dances, section
 * changes, note order, stage effects and a scripted fall. Most tests build a small chart as JSON
 * text, enter the state through the harness, then set the beat or step counter and call the hook
 * directly, so no frame passes between beats. Frames are run only where time itself matters. The
 * characters, the camera, the random generator and the Conductor are reached through statics, so a
 * test has to enter its state before it touches them.
 */
#include "source/play/PlayState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/graphics/VzCamera.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/Numbers.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Section.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/source/play/StageArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using game::Conductor;
using game::PlayState;
using gametest::PlayStateHarness;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

namespace {

// The arguments are pasted in unescaped. The title, stage and player2 land inside quotes, while
// notes must already be a valid JSON array, such as the default "[]".
std::string beatChartText(const std::string& title, const std::string& stage, const std::string& notes = "[]",
                          const std::string& player2 = "dad") {
    // Of the mod's characters these two have the cheering and scared poses.
    return R"({"song": ")" + title +
           R"(", "bpm": 120, "needsVoices": false, "speed": 1, "player1": "bf-qm", "gfVersion": "gf-qm", "player2": ")" +
           player2 + R"(", "notes": )" + notes + R"(, "stage": ")" + stage + "\"}";
}

// A sprite with no current animation gives an empty string, so a comparison simply fails instead
// of reading a missing name.
std::string animOf(const vudizi::VzSprite& sprite) { return sprite.animation->get_name().value_or(""); }

// Logs the script calls in order as plain text, so a test can check both their content and their
// sequence. Only the first argument of a hook is kept: beatHit with 3 becomes "beatHit 3", and a
// global becomes "set curBeat 3".
class ScriptHost : public game::ModchartHost {
public:
    std::vector<std::string> calls;
    Dynamic executeState(std::string_view name, const std::vector<Dynamic>& args) override {
        calls.push_back(std::string(name) + (args.empty() ? "" : " " + args[0].toString()));
        return {};
    }
    void setVar(std::string_view name, const Dynamic& value) override {
        calls.push_back("set " + std::string(name) + " " + value.toString());
    }
    Dynamic getVar(std::string_view, std::string_view) override { return {}; }
    void die() override { calls.push_back("die"); }
};

class BeatEventsTest : public testing::Test {
protected:
    PlayState& enter(const std::string& title, const std::string& stage = "stage", bool distractions = true,
                     const std::string& notes = "[]", const std::string& player2 = "dad") {
        // Saved before entering, so the state already sees the setting while it is being built.
        harness.setSave("distractions", Dynamic(distractions));
        PlayState& play = harness.enter(PlayStateHarness::chart(beatChartText(title, stage, notes, player2)));
        // Seeded after entering, so draws made while the state is built don't shift the sequence.
        // Tests on random events count on the first beat starting from 1234.
        VzG::random->set_initialSeed(1234);
        return play;
    }
    // One beat as the base screen raises it.
    static void beat(PlayState& play, int32_t number) {
        // Both counters must agree, because some rules read the beat and others the step. At four
        // steps to a beat, beat 4 is step 16.
        play.curBeat = number;
        play.curStep = number * 4;
        play.beatHit();
    }
    PlayStateHarness harness{[](PlayStateHarness& h) { gametest::copyStageArt(h.assets); }};
};

TEST_F(BeatEventsTest, BeatsFollowTheMusicsTime) {
    PlayState& play = enter("Tune");
    // Reached through the frame's step tracking from a fake song time: step 12 of 125 ms is beat 3.
    std::vector<int32_t> beats;
    auto host = make<ScriptHost>();
    PlayState::luaModchart = host;
    play.executeModchart = true;
    // At 120 bpm a beat lasts 60000 / 120 = 500 ms and a step a quarter of that, so 1500 ms is 12
    // steps.
    Conductor::songPosition = 1500;
    harness.step(0);
    // Eight characters are cut off, "beatHit" and the space, which leaves the number for stoi.
    for (const std::string& call : host->calls)
        if (call.starts_with("beatHit")) beats.push_back(std::stoi(call.substr(8)));
    ASSERT_FALSE(beats.empty());
    EXPECT_EQ(beats.back(), 3);
    const auto hook = std::find(host->calls.begin(), host->calls.end(), "beatHit 3");
    // The next check reads the entry before the hook, so the hook must not be the first one.
    ASSERT_NE(hook, host->calls.begin());
    EXPECT_EQ(*(hook - 1), "set curBeat 3") << "the global is set before the hook";
    // The host sits in a static member and would otherwise go on receiving calls in later tests.
    PlayState::luaModchart = nullptr;
}

TEST_F(BeatEventsTest, CameraBumpRules) {
    struct Case {
        const char* song;
        int32_t beat;
        bool zooming;
        double zoom;
        double expectGame;
    };
    // A plain song bumps on multiples of 4, by 0.015. The limit of 1.35 is tested before adding,
    // so 1.349 may end at 1.364 while 1.35 stays put. Zelnor also bumps on every beat of a stretch
    // that includes 168 and 169 but not 167 or 200. Beat 168 gets both bumps, 0.03, and beat 200
    // only the plain one. With zooming off nothing moves, even at 172.
    const Case cases[] = {
        {"Tune", 4, false, 1.0, 1.0},     {"Tune", 4, true, 1.0, 1.015},
        {"Tune", 5, true, 1.0, 1.0},      {"Tune", 8, true, 1.349, 1.364},
        {"Tune", 8, true, 1.35, 1.35},    {"Zelnor", 169, true, 1.0, 1.015},
        {"Zelnor", 168, true, 1.0, 1.03}, {"Zelnor", 200, true, 1.0, 1.015},
        {"Zelnor", 167, true, 1.0, 1.0},  {"Zelnor", 172, false, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        PlayState& play = enter(c.song);
        play.camZooming = c.zooming;
        VzG::camera->set_zoom(c.zoom);
        play.camHUD->set_zoom(1);
        beat(play, c.beat);
        EXPECT_NEAR(VzG::camera->zoom, c.expectGame, 1e-9) << c.song << " beat " << c.beat;
        // The HUD gains twice what the game camera gains: 0.03 for a bump of 0.015.
        EXPECT_NEAR(play.camHUD->zoom - 1, (c.expectGame - c.zoom) * 2, 1e-9) << c.song << " beat " << c.beat;
    }
}

TEST_F(BeatEventsTest, GirlfriendDancesEveryGfSpeedBeats) {
    struct Case {
        int32_t gfSpeed;
        std::vector<int32_t> dancing;
    };
    // Speeds of 0 and below must act like 1, which also keeps them from being used as a divisor.
    const Case cases[] = {{1, {1, 2, 3, 4}}, {2, {2, 4}}, {0, {1, 2, 3, 4}}, {-3, {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        PlayState& play = enter("Tune");
        play.gfSpeed = c.gfSpeed;
        std::vector<int32_t> danced;
        for (int32_t b = 1; b <= 4; ++b) {
            // The flag flips with a dance, so a changed value after the beat means she danced on
            // it.
            const bool before = PlayState::gf->danced;
            beat(play, b);
            if (PlayState::gf->danced != before) danced.push_back(b);
        }
        EXPECT_EQ(danced, c.dancing) << "gfSpeed " << c.gfSpeed;
    }
}

TEST_F(BeatEventsTest, HeyAndCheerRules) {
    PlayState& dobbelin = enter("Dobbelin");
    beat(dobbelin, 7);
    EXPECT_EQ(animOf(*PlayState::boyfriend), "hey");
    beat(dobbelin, 8);
    EXPECT_EQ(animOf(*PlayState::boyfriend), "idle");

    // With "gf" as player2 the opponent slot holds her, so the cheer is looked for on
    // PlayState::dad.
    PlayState& tutorial = enter("Tutorial", "stage", true, "[]", "gf");
    std::set<int32_t> cheers;
    for (int32_t b = 0; b <= 80; ++b) {
        beat(tutorial, b);
        if (animOf(*PlayState::dad) == "cheer") {
            cheers.insert(b);
            // Clears the pose, so a cheer from beat 31 can't be counted again on beat 32.
            PlayState::dad->playAnim("danceLeft");
        }
    }
    // Beats 15, 63 and 79 have the same place in their group of 16 but lie outside the allowed
    // stretch, so they must stay out.
    EXPECT_EQ(cheers, (std::set<int32_t>{31, 47}));
}

TEST_F(BeatEventsTest, SectionsChangeTheTempoAndMakeTheOpponentDance) {
    const std::string notes = R"([{"sectionNotes": [], "lengthInSteps": 16, "mustHitSection": false},
        {"sectionNotes": [], "lengthInSteps": 16, "mustHitSection": false, "changeBPM": true, "bpm": 150}])";
    PlayState& play = enter("Tune", "stage", true, notes);
    PlayState::dad->playAnim("singUP");
    // Beat 4 is step 16, and 16 / 16 gives section index 1, the one that changes the tempo to 150.
    beat(play, 4);
    EXPECT_EQ(Conductor::bpm, 150);
    EXPECT_EQ(animOf(*PlayState::dad), "singUP") << "a singing opponent keeps singing";
    Conductor::changeBPM(120);
    PlayState::dad->playAnim("singLEFT");
    // Step 32 gives index 2 in a list of two sections, so the lookup has to cope with an index
    // past the end.
    beat(play, 8);
    EXPECT_EQ(animOf(*PlayState::dad), "singLEFT") << "past the last section nothing happens";
}

TEST_F(BeatEventsTest, NotesAreKeptInDrawingOrder) {
    for (const bool downscroll : {false, true}) {
        PlayState& play = enter("Tune");
        // Set after entering, so the second round passes only if the sort reads the setting at the
        // time of the beat.
        harness.setSave("downscroll", Dynamic(downscroll));
        play.notes->clear();
        for (const double y : {30.0, 10.0, 20.0}) {
            auto note = make<game::Note>(0, 0);
            note->set_y(y);
            play.notes->add(note);
        }
        play.generatedMusic = false;
        beat(play, 1);
        // In the downscroll round a sort would put 10 first, so finding 30 there shows that the
        // order of adding was left alone.
        EXPECT_EQ(play.notes->members[0]->y, 30) << "no sort before the notes exist";
        play.generatedMusic = true;
        beat(play, 2);
        std::vector<double> ys;
        for (const auto& n : play.notes->members) ys.push_back(n->y);
        EXPECT_EQ(ys, downscroll ? std::vector<double>({10, 20, 30}) : std::vector<double>({30, 20, 10}));
    }
}

TEST_F(BeatEventsTest, TrainRunsOnASeededGenerator) {
    PlayState& play = enter("Tune", "wharfton");
    std::vector<int32_t> starts;
    int32_t b = 1;
    // Stops at the first start, and the bound of 400 ends the loop if no train comes.
    for (; b < 400 && starts.empty(); ++b) {
        const bool moving = play.trainMoving;
        beat(play, b);
        if (!moving && play.trainMoving) starts.push_back(b);
    }
    ASSERT_EQ(starts.size(), 1u) << "some beat of 400 starts a train";
    EXPECT_EQ(starts[0] % 8, 4);
    // The cooldown grows by one a beat from 0. It is only 4 on beat 4, so beat 12 is the first of
    // the 4, 12, 20 series that can start a train.
    EXPECT_GE(starts[0], 12) << "the cooldown passes 8 first";
    // A start redraws the cooldown between -4 and 0, so the wait before the next train varies.
    EXPECT_GE(play.trainCooldown, -4);
    EXPECT_LE(play.trainCooldown, 0);
    EXPECT_TRUE(play.trainSound->get_playing());

    // Not before 4,700 ms of its sound.
    play.trainSound->set_time(4699);
    play.updateTrainPos();
    EXPECT_FALSE(play.startedMoving);
    const double startX = play.wharftonTrain->x;
    play.trainSound->set_time(4700);
    int32_t wraps = 0, steps = 0;
    // Position updates are called directly, with the sound held at 4700 ms. The step limit keeps a
    // train that never resets from hanging the test.
    while (play.trainMoving && steps < 1000) {
        const double x = play.wharftonTrain->x;
        play.updateTrainPos();
        // A jump to exactly -1150 marks a wrap, when the train is put back to pass again.
        if (play.wharftonTrain->x == -1150 && x != -1150) ++wraps;
        ++steps;
        if (steps == 1) {
            EXPECT_EQ(play.wharftonTrain->x, startX - 400);
            EXPECT_EQ(animOf(*PlayState::gf), "hairBlow");
        }
    }
    EXPECT_FALSE(play.trainMoving);
    EXPECT_EQ(wraps, 8);
    // After eight wraps the counter is back at 8 and the train is parked off the right edge, ready
    // for another run.
    EXPECT_EQ(play.trainCars, 8);
    EXPECT_EQ(play.wharftonTrain->x, VzG::width + 200);
    EXPECT_EQ(animOf(*PlayState::gf), "hairFall");
}

TEST_F(BeatEventsTest, TheTrainAndLightsStandStillWithoutDistractions) {
    PlayState& play = enter("Tune", "wharfton", false);
    for (int32_t b = 1; b < 200; ++b) beat(play, b);
    EXPECT_EQ(play.trainCooldown, 0);
    EXPECT_FALSE(play.trainMoving);
    // Even a direct call must do nothing, so the setting is checked in the start itself and not
    // just in the beat.
    play.trainStart();
    EXPECT_FALSE(play.trainMoving);
}

TEST_F(BeatEventsTest, CityLightsOneAtATimeOnEveryFourthBeat) {
    PlayState& play = enter("Tune", "wharfton");
    for (int32_t b = 1; b <= 12; ++b) {
        beat(play, b);
        int32_t shown = 0;
        for (const auto& light : play.wharftonCityLights->members) shown += light->visible ? 1 : 0;
        // The light stays on between changes, so beats 5 to 7 still show one. On beat 8 the old
        // light must be hidden, or two could show.
        EXPECT_EQ(shown, b >= 4 ? 1 : 0) << b;
    }
}

TEST_F(BeatEventsTest, CarPassAndResetOnASeededGenerator) {
    PlayState& play = enter("Tune", "limo");
    int32_t b = 1;
    while (play.fastCarCanDrive && b < 400) beat(play, b++);
    ASSERT_FALSE(play.fastCarCanDrive) << "a 10 % chance passes within 400 beats";
    EXPECT_GT(play.fastCar->velocity->x, 0);

    // A step that measured no time still gives a finite speed.
    VzG::elapsed = 0;
    play.fastCarCanDrive = true;
    play.fastCarDrive();
    EXPECT_TRUE(std::isfinite(play.fastCar->velocity->x));
    // An elapsed time of 0 counts as 1/120 s, which gives 170 * 120 * 3 = 61200 as the lowest
    // speed and 79200 as the highest.
    EXPECT_GE(play.fastCar->velocity->x, 170 * 120 * 3);
    EXPECT_LE(play.fastCar->velocity->x, 220 * 120 * 3);

    // Stopped by hand, so the wait is only for the timed reset, which brings the flag back and
    // places the car for its next pass.
    play.fastCar->velocity->x = 0;
    ASSERT_TRUE(harness.stepUntil([&] { return play.fastCarCanDrive; }, 400));
    EXPECT_EQ(play.fastCar->x, -12600);
    EXPECT_GE(play.fastCar->y, 140);
    EXPECT_LE(play.fastCar->y, 250);
}

TEST_F(BeatEventsTest, LightningOnASeededGenerator) {
    PlayState& play = enter("Tune", "halloween");
    std::vector<std::pair<int32_t, int32_t>> strikes;
    for (int32_t b = 1; b < 300; ++b) {
        const int32_t before = play.lightningStrikeBeat;
        // Read before the beat, because a strike replaces the offset with a new draw.
        const int32_t offset = play.lightningOffset;
        beat(play, b);
        if (play.lightningStrikeBeat != before) {
            EXPECT_GT(b, before + offset);
            strikes.emplace_back(b, play.lightningOffset);
            EXPECT_EQ(animOf(*PlayState::boyfriend), "scared");
            EXPECT_EQ(animOf(*play.halloweenBG), "lightning");
        }
    }
    ASSERT_GE(strikes.size(), 3u);
    // From a last strike at 0 and an offset of at least 8, the beat must be greater than 8, so 9
    // is the earliest.
    EXPECT_GE(strikes[0].first, 9);
    for (const auto& [at, offset] : strikes) {
        EXPECT_GE(offset, 8);
        EXPECT_LE(offset, 24);
    }

    // Without distractions no strike, but the chance is still drawn on every beat.
    PlayState& off = enter("Tune", "halloween", false);
    for (int32_t b = 1; b < 100; ++b) beat(off, b);
    EXPECT_EQ(off.lightningStrikeBeat, 0);
    // A fresh generator with the same seed makes 99 draws, one for each beat above. Equal seeds
    // then prove one draw a beat and no others, so testing the setting before the draw would break
    // this.
    auto same = make<vudizi::math::VzRandom>(1234);
    for (int32_t b = 1; b < 100; ++b) (void)same->float_(0, 100);
    EXPECT_EQ(VzG::random->get_currentSeed(), same->get_currentSeed());
}

TEST_F(BeatEventsTest, TheFallSequenceTimeline) {
    PlayState& play = enter("Everfixed", "gearwheel");
    beat(play, 201);
    EXPECT_TRUE(play.useRegularCamera);
    beat(play, 202);
    EXPECT_FALSE(play.useRegularCamera);
    EXPECT_EQ(play.camFollow->x, 780);
    EXPECT_EQ(play.camFollow->y, 510);
    EXPECT_TRUE(play.speen->visible);
    EXPECT_FALSE(PlayState::dad->visible);
    EXPECT_FALSE(PlayState::boyfriend->visible);
    // Keeps hold of the opponent from before the fall, to show later that a new object took its
    // place and not just a new look.
    const Ref<game::Character> oldDad = PlayState::dad;

    // Counts 128 steps to a second and drops the fraction. 0.75 s is 96 steps and 2.65 s is 339,
    // so the camera check comes at 435 steps, about 3.398 s and just short of 3.4.
    const auto runFor = [&](double seconds) { harness.steps(vudizi::num::truncInt(seconds * 128)); };
    runFor(0.75);
    EXPECT_EQ(animOf(*PlayState::gf), "vexlin");
    runFor(3.4 - 0.75);
    EXPECT_EQ(play.camFollow->y, 510) << "the camera waits 3.4 s";
    runFor(1.05);
    EXPECT_EQ(play.camFollow->y, -8000);
    ASSERT_NE(PlayState::dad, oldDad);
    EXPECT_EQ(PlayState::dad->curCharacter, "vexlin-fall");
    EXPECT_EQ(PlayState::boyfriend->curCharacter, "bf-fail");
    EXPECT_FALSE(play.moveSky);
    runFor(1.45);
    EXPECT_TRUE(play.moveSky);
    EXPECT_EQ(PlayState::dad->y, -8300);
    EXPECT_EQ(PlayState::boyfriend->y, -8200);
}

TEST_F(BeatEventsTest, CloudsPassWhileTheSkyMoves) {
    PlayState& play = enter("Everfixed", "gearwheel");
    // Passing clouds are recognised by sharing the graphic of theCloud, which is itself left out.
    // Empty member slots fail the cast and are skipped.
    const auto clouds = [&] {
        int32_t count = 0;
        for (const auto& m : play.members)
            if (auto* s = dynamic_cast<vudizi::VzSprite*>(m.get());
                s && s != play.theCloud.get() && s->graphic == play.theCloud->graphic)
                ++count;
        return count;
    };
    for (int32_t step = 1; step <= 200; ++step) {
        play.curStep = step;
        play.stepHit();
    }
    EXPECT_EQ(clouds(), 0) << "no clouds before the fall";

    play.moveSky = true;
    const int32_t before = VzG::random->get_currentSeed();
    play.curStep = 201;
    play.stepHit();
    EXPECT_NE(VzG::random->get_currentSeed(), before) << "a draw on every step";
    // No frame runs during these steps, so clouds pile up where they were created, and the ranges
    // below test their starting positions. At one in 17, 200 steps give about 12.
    for (int32_t step = 202; step <= 400; ++step) {
        play.curStep = step;
        play.stepHit();
    }
    const int32_t passing = clouds();
    EXPECT_GT(passing, 0) << "about one step in 17 sends a cloud";
    for (const auto& m : play.members)
        if (auto* s = dynamic_cast<vudizi::VzSprite*>(m.get());
            s && s != play.theCloud.get() && s->graphic == play.theCloud->graphic) {
            EXPECT_GE(s->x, -1400);
            EXPECT_LE(s->x, 1100);
            EXPECT_GE(s->scale->x, 0.8);
            EXPECT_LE(s->scale->x, 1);
        }
    // 80 steps are 0.625 s, longer than the slowest cloud needs.
    harness.steps(80);
    EXPECT_EQ(clouds(), 0) << "each cloud leaves the screen after at most 0.5 s";
}

} // namespace
