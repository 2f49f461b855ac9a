#include "source/play/PlayState.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Trace.h"
#include "source/menus/DiscordClient.h"
#include "source/play/Note.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/Song.h"
#include "tests/source/play/PlayStateHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The generated pack's songs played through the play screen by a player of a test's own: the
// song clock is stepped, not left to the sound device, and the lane keys go through the keyboard
// manager as a person's would.
namespace {

using game::Conductor;
using game::PlayState;
using gametest::PlayStateHarness;
using vudizi::Ref;
using vudizi::VzG;
namespace fs = std::filesystem;
namespace key = vudizi::input;

void quietSongs(std::string_view, const vudizi::SourceLocation&) {}

const char* const kPackSongs[] = {"tutorial", "opening-act", "gearwheel-carousel", "everfixed",
                                  "ashveil-revelry"};
const int32_t kPackLaneKeys[] = {key::VzKey::LEFT, key::VzKey::DOWN, key::VzKey::UP, key::VzKey::RIGHT};
// Late by this much every hit is judged a "sick" one, yet it is no hit made at the note's own
// time.
constexpr double kLateByMs = 12;
// The longest step; the music is set ahead by each step's length, so that the song clock meets it
// where the step ends and no resync pulls the clock back.
constexpr double kLongestSongStep = 1.0 / 32;

void withTheWholePack(PlayStateHarness& h) {
    fs::copy(fs::path(VZ_ASSET_PACK_DIR) / "assets", h.assets.dir.path() / "assets",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* name : {"week2", "week3", "week5"}) h.assets.library(name);
}

Ref<game::Song> packChartAt(const std::string& folder, const std::string& suffix) {
    std::ifstream in(fs::path(VZ_ASSET_PACK_DIR) / "assets/data" / folder / (folder + suffix + ".json"));
    EXPECT_TRUE(in) << folder << suffix;
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    const std::size_t open = json.find('{', json.find("\"song\""));
    const std::size_t close = json.rfind('}', json.rfind('}') - 1);
    return PlayStateHarness::chart(json.substr(open, close - open + 1));
}

struct LaneTap {
    double time = 0, hold = 0;
    int32_t lane = 0;
};

// What became of one song.
struct SongRun {
    bool died = false;
    double diedAt = 0;   // the song position of the frame that ended it
    double lastNote = 0; // where the player's last note and its hold end
    double health = 0;   // at the end of the run
    int32_t taps = 0, passed = 0;
    int32_t misses = 0, sicks = 0;
};

class PackChartsPlayTest : public testing::Test {
protected:
    void SetUp() override {
        vudizi::setTraceFunction(&quietSongs);
        game::DiscordClient::staticInit();
        game::PlayerSettings::init();
    }
    void TearDown() override {
        release();
        for (const int32_t code : kPackLaneKeys) VzG::keys->updateKeyStates(code, false);
        game::PlayerSettings::staticInit();
        vudizi::setTraceFunction(nullptr);
    }

    void release() {
        for (const auto& graphic : kept) graphic->persist = false;
        kept.clear();
    }

    // One step that ends with the song clock at `to` (or as near as the longest step gets).
    void stepTowards(double to) {
        const double seconds = std::clamp((to - Conductor::songPosition) / 1000, 0.001, kLongestSongStep);
        // The music is put where the song clock will stand: the clock is the test's steps,
        // however fast they run.
        harness.clock->position = [seconds](double position) { return position + seconds * 1000; };
        harness.step(seconds);
    }

    // Plays the chart until the player's last note is over or the player dies. Of each four of the
    // player's notes in a row, `seed` picks one to let pass; the others are pressed kLateByMs late
    // and held to their holds' ends. With `pressNothing`, no key goes down at all and the run stops
    // at `until`.
    SongRun play(const std::string& folder, const std::string& suffix, uint32_t seed, bool pressNothing,
                 double until = 0) {
        const Ref<game::Song> chart = packChartAt(folder, suffix);
        // The stage's pictures stay decoded for the next song on the same stage: a state switch
        // would let them go, and decoding them again would be most of this test's time.
        if (chart->stage != keptStage) release();
        keptStage = chart->stage;
        PlayState& screen = harness.enter(chart);
        for (const auto& [name, graphic] : VzG::bitmap->_cache)
            if (graphic && !graphic->persist) {
                graphic->persist = true;
                kept.push_back(graphic);
            }
        std::vector<LaneTap> taps;
        for (const auto& note : screen.unspawnNotes)
            if (note->mustPress && !note->isSustainNote)
                taps.push_back({note->strumTime, note->sustainLength, note->noteData});
        std::sort(taps.begin(), taps.end(),
                  [](const LaneTap& a, const LaneTap& b) { return a.time < b.time; });
        SongRun run;
        EXPECT_FALSE(taps.empty()) << folder << suffix;
        if (taps.empty()) return run;
        for (const LaneTap& t : taps) run.lastNote = std::max(run.lastNote, t.time + t.hold);
        const double end = pressNothing ? until : run.lastNote + 400;

        uint32_t state = seed;
        int32_t skipped = 0;
        std::vector<double> releaseAt(4, -1);
        std::size_t next = 0;
        auto dead = [&] { return screen.health <= 0 || harness.current() != &screen; };
        while (Conductor::songPosition < end && !dead()) {
            const bool pressing = !pressNothing && next < taps.size();
            const double press = pressing ? taps[next].time + kLateByMs : end + 1;
            if (pressing && press - Conductor::songPosition <= kLongestSongStep * 1000) {
                // The key goes down before the step that lands the song clock on the press.
                if (next % 4 == 0) {
                    state = state * 1664525u + 1013904223u;
                    skipped = static_cast<int32_t>((state >> 16) % 4);
                }
                const LaneTap& tap = taps[next];
                if (static_cast<int32_t>(next % 4) != skipped) {
                    VzG::keys->updateKeyStates(kPackLaneKeys[tap.lane], true);
                    releaseAt[static_cast<std::size_t>(tap.lane)] = tap.time + tap.hold + 30;
                    ++run.taps;
                } else {
                    ++run.passed;
                }
                ++next;
                stepTowards(press);
            } else {
                // Short of the press by a few milliseconds, so that the press's own step is not
                // one that the controls, which read each action once per millisecond tick, skip.
                stepTowards(std::min(end, press - 5));
            }
            for (std::size_t lane = 0; lane < 4; ++lane)
                if (releaseAt[lane] >= 0 && Conductor::songPosition >= releaseAt[lane] - 0.01) {
                    VzG::keys->updateKeyStates(kPackLaneKeys[lane], false);
                    releaseAt[lane] = -1;
                }
        }
        run.died = dead();
        run.diedAt = Conductor::songPosition;
        run.health = screen.health;
        run.misses = PlayState::misses;
        run.sicks = PlayState::sicks;
        for (const int32_t code : kPackLaneKeys) VzG::keys->updateKeyStates(code, false);
        return run;
    }

    PlayStateHarness harness{withTheWholePack};
    std::vector<Ref<vudizi::graphics::VzGraphic>> kept;
    std::optional<std::string> keptStage;
};

TEST_F(PackChartsPlayTest, APlayerWhoLetsOneNoteInFourPassFinishesEverySongOnEasyAndNormal) {
    for (const char* folder : kPackSongs)
        for (const char* suffix : {"-easy", ""}) {
            SCOPED_TRACE(std::string(folder) + suffix);
            const SongRun run = play(folder, suffix, 83, false);
            EXPECT_FALSE(run.died) << "died at " << run.diedAt << " ms of " << run.lastNote;
            EXPECT_GE(run.diedAt, run.lastNote);
            EXPECT_GT(run.health, 0);
            // Every press was judged the hit it was meant to be, and every note let pass a miss
            // (with the pieces of its hold, when it had one).
            EXPECT_GT(run.taps, 0);
            EXPECT_EQ(run.sicks, run.taps);
            EXPECT_GE(run.misses, run.passed);
            EXPECT_GE(run.passed * 3, run.taps - 3);
        }
}

TEST_F(PackChartsPlayTest, WithNothingPressedEveryEasySongLastsEightSeconds) {
    for (const char* folder : kPackSongs) {
        SCOPED_TRACE(folder);
        const SongRun run = play(folder, "-easy", 0, true, 8000);
        EXPECT_FALSE(run.died) << "died at " << run.diedAt << " ms";
        EXPECT_GE(Conductor::songPosition, 8000);
        EXPECT_GT(run.misses, 0) << "the opening has notes to miss";
    }
}

} // namespace
