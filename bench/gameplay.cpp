/*
 * Plays generated charts through the real play state in a test harness and checks two things: that
 * notes are spawned before they should be visible, and that frame cost, allocations and member
 * count hold steady over a long song. A chart is built as JSON text, parsed and entered with
 * botplay on, and the harness steps until the song has started. Each benchmark then steps frame by
 * frame until no notes wait to be spawned or a frame limit is reached, and reports its figures as
 * counters.
 */
#include "bench/support/AllocationCounter.h"
#include "engine/core/VzG.h"
#include "engine/game/VzState.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/PlayStateLinks.h"
#include "tests/source/play/PlayStateHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

using game::Conductor;
using game::PlayState;
using gametest::PlayStateHarness;

namespace {

constexpr double BPM = 200;
// A beat at 200 bpm lasts 300 ms, so a step is 75 ms.
constexpr double STEP_MS = 60000 / BPM / 4;
// Upscroll: the strum line sits at y 50, so a note is on a 720 px screen once it is less than
// (720 - 50) / 0.45 ms ahead at speed 1.
constexpr double ON_SCREEN_MS = (720 - 50) / 0.45;

// A 200 bpm chart of `seconds`: every beat a four-lane hold of `holdSteps` steps on one side,
// the sides taking turns, and a tap every `tapEvery` steps on both sides.
std::string denseChart(double seconds, int32_t holdSteps, int32_t tapEvery) {
    // The fraction is cut off: 30 seconds give 400 steps in 25 sections, while 50 seconds give 666
    // steps in 42 sections, the last one only partly filled.
    const int32_t steps = static_cast<int32_t>(seconds * 1000 / STEP_MS);
    std::string sections;
    for (int32_t section = 0; section * 16 < steps; ++section) {
        std::string notes;
        const auto note = [&notes](double time, int32_t lane, double sustain) {
            if (!notes.empty()) notes += ",";
            notes +=
                "[" + std::to_string(time) + "," + std::to_string(lane) + "," + std::to_string(sustain) + "]";
        };
        for (int32_t s = section * 16; s < section * 16 + 16 && s < steps; ++s) {
            // The first note comes at 2000 ms, which is more than the on-screen lead of about 1489
            // ms, so it is not already due at position 0.
            const double time = 2000 + s * STEP_MS;
            if (s % 4 == 0) {
                // Step 0 puts the hold on lanes 0 to 3, step 4 on lanes 4 to 7, and step 8 returns
                // to the first side.
                const int32_t side = (s / 4) % 2 == 0 ? 0 : 4;
                for (int32_t lane = 0; lane < 4; ++lane) note(time, side + lane, holdSteps * STEP_MS);
            } else if (s % tapEvery == 0) {
                // The second lane is shifted by one, so the sides differ: step 2 taps lanes 2 and
                // 7. Beat steps never get here, even when they are multiples of tapEvery.
                note(time, s % 4, 0);
                note(time, 4 + (s + 1) % 4, 0);
            }
        }
        if (!sections.empty()) sections += ",";
        sections += R"({"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": [)" + notes + "]}";
    }
    return R"({"song": {"song": "Dense", "bpm": 200, "needsVoices": true, "speed": 1, "player1": "bf", )"
           R"("player2": "dad", "notes": [)" +
           sections + "]}}";
}

struct Run {
    PlayStateHarness harness{[](PlayStateHarness& h) {
        h.writeSong("dense", 60);
        for (const char* name : {"sick", "good", "bad", "shit", "combo"})
            h.writePng(std::string("assets/images/") + name + ".png", 40, 20);
        for (int digit = 0; digit < 10; ++digit)
            h.writePng("assets/images/num" + std::to_string(digit) + ".png", 20, 20);
    }};

    // The link, the save value and the clock are set before the play state is entered. The
    // returned reference belongs to the harness's game, so use it only while this Run lives.
    PlayState& start(const std::string& chart) {
        game::PlayStateLinks::freeplayState = [] { return vudizi::make<vudizi::VzState>(); };
        harness.setSave("botplay", vudizi::Dynamic(true));
        // Returns the position it is given, so the song advances by the harness's steps and not by
        // audio playback.
        harness.clock->position = [](double songPosition) { return songPosition; };
        PlayState& play = harness.enter(game::Song::parseJSONshit(chart));
        // Frames before the song starts stay out of what the callers measure.
        harness.stepUntil([&] { return play.songStarted; });
        return play;
    }
};

// Notes that are still waiting to be spawned when they should already be on the screen.
struct LateWatch {
    // The last note counted as late. It is only compared by address, so a note that stays late for
    // several frames counts once.
    const game::Note* counted = nullptr;
    int64_t late = 0;
    // A large start value that the first spawn replaces; if it shows up in the results, no spawn
    // was seen.
    double minLead = 1e9;
    std::size_t waiting = 0;

    // Call once after each step. A shorter waiting list than last time means a spawn, whose lead
    // is its strum time minus the song position. The check on the next waiting note comes second,
    // and the empty-list return sits between them so that the final spawn is still recorded.
    void after(const PlayState& play) {
        if (play.unspawnNotes.size() < waiting) {
            // One note entered this frame (the newest member of the group).
            const auto& members = play.notes->members;
            for (auto it = members.rbegin(); it != members.rend(); ++it)
                if (*it) {
                    minLead = std::min(minLead, (*it)->strumTime - Conductor::songPosition);
                    break;
                }
        }
        waiting = play.unspawnNotes.size();
        if (play.unspawnNotes.empty()) return;
        const game::Note* next = play.unspawnNotes.front().get();
        // With a strum time of 5000 and the song at 3600, the lead is 1400 ms, under the limit of
        // about 1489, so the note is late.
        if (next != counted && next->strumTime - Conductor::songPosition < ON_SCREEN_MS) {
            counted = next;
            ++late;
        }
    }
};

// The dense chart at a frame rate: no note may still be off the note group when it should show.
void NotesReachTheScreenInTime(benchmark::State& state) {
    const double fps = static_cast<double>(state.range(0));
    for (auto _ : state) {
        Run run;
        PlayState& play = run.start(denseChart(30, 2, 2));
        LateWatch watch;
        // Without this start value the count would be 0, and a spawn in the first frame would not
        // show as a drop.
        watch.waiting = play.unspawnNotes.size();
        int64_t frames = 0;
        // The frame limit ends the run even if some note is never spawned.
        while (!play.unspawnNotes.empty() && frames < 100000) {
            run.harness.step(1 / fps);
            watch.after(play);
            ++frames;
        }
        state.counters["late_notes"] = static_cast<double>(watch.late);
        state.counters["min_spawn_lead_ms"] = watch.minLead;
        state.counters["frames"] = static_cast<double>(frames);
    }
}
BENCHMARK(NotesReachTheScreenInTime)->Arg(60)->Arg(120)->Iterations(1)->Unit(benchmark::kMillisecond);

// A song of some 2,000 player hits at 120 frames per second with about 300 notes alive: the
// frame time, the screen's members and the allocations per frame of the song's last quarter
// against its first.
void SteadyFramesOverALongSong(benchmark::State& state) {
    for (auto _ : state) {
        Run run;
        PlayState& play = run.start(denseChart(50, 4, 1));
        std::vector<double> frameUs;
        std::vector<long long> allocations;
        std::vector<int32_t> live;
        std::vector<std::size_t> members;
        // Room for the 8000 frames the loop allows, so recording does not reallocate between
        // frames.
        frameUs.reserve(8000);
        allocations.reserve(8000);
        live.reserve(8000);
        members.reserve(8000);
        // 8000 frames at 120 per second are about 67 seconds, longer than the 50-second chart.
        while (!play.unspawnNotes.empty() && frameUs.size() < 8000) {
            const auto begin = std::chrono::steady_clock::now();
            const long long made = vzbench::measureAllocations([&] { run.harness.step(1.0 / 120); });
            frameUs.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
            allocations.push_back(made);
            live.push_back(play.notes->countLiving());
            members.push_back(play.members.size());
        }
        const std::size_t n = frameUs.size();
        const std::size_t quarter = n / 4;
        // Averages the half-open range from `from` up to but not including `to`; an empty range
        // gives 0.
        const auto mean = [](const auto& values, std::size_t from, std::size_t to) {
            double sum = 0;
            for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(values[i]);
            return to > from ? sum / static_cast<double>(to - from) : 0.0;
        };
        // The first sixteenth of the run is left out as warm-up. With 6000 frames, the first
        // quarter is averaged over frames 375 to 1499 and the last over 4500 to 5999.
        const std::size_t warm = quarter / 4;
        state.counters["frames"] = static_cast<double>(n);
        state.counters["player_hits"] = static_cast<double>(play.saveNotes.size());
        state.counters["misses"] = static_cast<double>(PlayState::misses);
        state.counters["live_notes_mean"] = mean(live, warm, n);
        state.counters["live_notes_max"] = static_cast<double>(*std::max_element(live.begin(), live.end()));
        state.counters["frame_us_first_quarter"] = mean(frameUs, warm, quarter);
        state.counters["frame_us_last_quarter"] = mean(frameUs, n - quarter, n);
        state.counters["allocs_per_frame_first_quarter"] = mean(allocations, warm, quarter);
        state.counters["allocs_per_frame_last_quarter"] = mean(allocations, n - quarter, n);
        state.counters["members_after_warm_up"] = static_cast<double>(members[warm]);
        state.counters["members_at_end"] = static_cast<double>(members.back());
        state.counters["members_max"] =
            static_cast<double>(*std::max_element(members.begin(), members.end()));
    }
}
BENCHMARK(SteadyFramesOverALongSong)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
