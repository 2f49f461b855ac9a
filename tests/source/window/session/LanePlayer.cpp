#include "tests/source/window/session/LanePlayer.h"
#include "tests/source/window/session/XScreen.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <thread>
#include <utility>

namespace sessiontest {

namespace {

// The X server delivers a key in a millisecond or so; the program then sees it at its next
// step, half a frame later on average. A press leaves that much early.
constexpr double DELIVERY_MS = 4;
// A short tap still spans a few engine steps.
constexpr double TAP_MS = 60;
// A hold's pieces reach past its length by up to a step of the song; the key stays down that
// much longer.
constexpr double HOLD_EXTRA_MS = 200;
// The gap left between a release and the next press of the same lane.
constexpr double REPRESS_GAP_MS = 25;

struct KeyEvent {
    double time;
    bool down;
    int lane;
};

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::vector<LaneNote> LanePlayer::playerNotes(const std::filesystem::path& chartFile) {
    std::ifstream in(chartFile);
    const nlohmann::json chart = nlohmann::json::parse(in);
    std::vector<LaneNote> notes;
    for (const auto& section : chart.at("song").at("notes")) {
        const bool mustHit = section.value("mustHitSection", false);
        for (const auto& entry : section.value("sectionNotes", nlohmann::json::array())) {
            if (!entry.is_array() || entry.size() < 2) continue;
            const int raw = entry[1].get<int>();
            if (raw < 0 || raw > 7) continue;
            const bool player = mustHit ? raw < 4 : raw >= 4;
            if (!player) continue;
            LaneNote note;
            note.time = entry[0].get<double>();
            note.lane = raw % 4;
            note.sustain = entry.size() > 2 && entry[2].is_number() ? entry[2].get<double>() : 0;
            notes.push_back(note);
        }
    }
    std::sort(notes.begin(), notes.end(),
              [](const LaneNote& a, const LaneNote& b) { return a.time < b.time; });
    return notes;
}

LanePlayer::Result LanePlayer::play(StateLog& log, const std::vector<LaneNote>& notes,
                                    const std::function<bool(const StateLine&)>& stop,
                                    std::chrono::seconds timeout, const LaneKeys& keys) {
    std::vector<KeyEvent> events;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const LaneNote& note = notes[i];
        double release = note.time + (note.sustain > 0 ? note.sustain + HOLD_EXTRA_MS : TAP_MS);
        for (std::size_t j = i + 1; j < notes.size(); ++j)
            if (notes[j].lane == note.lane) {
                release = std::min(release, notes[j].time - REPRESS_GAP_MS);
                break;
            }
        release = std::max(release, note.time + 10);
        events.push_back({note.time, true, note.lane});
        events.push_back({release, false, note.lane});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.time < b.time; });

    // Sent straight to the server, a key lands when it is sent: xdotool, started for each press,
    // takes a few hundred milliseconds on a loaded machine.
    KeyFeed feed;

    Result result;
    std::array<bool, 4> held{};
    std::size_t next = 0;
    // The song position the program reports is the one its last step left, a frame before the
    // line was written; the frame time is measured from the lines themselves.
    double anchorMs = 0, anchorSong = 0, frameMs = 1000.0 / 60, lastMs = 0;
    bool anchored = false;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        for (const StateLine& line : log.poll()) {
            result.last = line;
            if (stop(line)) {
                result.stopped = true;
                break;
            }
            if (line.state() != "PlayState" || line.flag("paused") || line.flag("cutscene")) {
                anchored = false;
                continue;
            }
            if (lastMs > 0 && line.ms > lastMs && line.ms - lastMs < 200)
                frameMs = frameMs * 0.9 + (line.ms - lastMs) * 0.1;
            lastMs = line.ms;
            anchorMs = line.ms;
            // The notes are judged against the song position (the music only corrects it).
            anchorSong = line.pos + frameMs;
            anchored = true;
        }
        if (result.stopped) break;
        if (anchored) {
            const double song = anchorSong + (nowMs() - anchorMs) + DELIVERY_MS + frameMs / 2;
            std::vector<std::pair<std::string, bool>> due;
            for (; next < events.size() && events[next].time <= song; ++next) {
                const KeyEvent& e = events[next];
                // A note the clock has long passed is not played: pressing it would only miss.
                if (e.down && song - e.time > 120) continue;
                if (e.down == held[static_cast<std::size_t>(e.lane)]) continue;
                due.emplace_back(keys[static_cast<std::size_t>(e.lane)], e.down);
                held[static_cast<std::size_t>(e.lane)] = e.down;
                if (e.down) ++result.pressed;
            }
            if (!due.empty()) feed.send(due);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<std::pair<std::string, bool>> release;
    for (int lane = 0; lane < 4; ++lane)
        if (held[static_cast<std::size_t>(lane)])
            release.emplace_back(keys[static_cast<std::size_t>(lane)], false);
    if (!release.empty()) feed.send(release);
    return result;
}

} // namespace sessiontest
