#include "tools/packgen/ChartMaker.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace packgen {

namespace {
constexpr int kStepsPerSection = 16;
// The last note and its hold end this long before the audio does.
constexpr double kTailMs = 1500;
// The lead-in and the first three calls and answers of a song carry no holds.
constexpr std::size_t kOpeningPairs = 3;
// The share of the song over which it climbs to its densest phrases.
constexpr double kClimbShare = 0.55;

double round3(double v) { return std::round(v * 1000) / 1000; }

// The phrase shapes, from the sparsest: each holds the steps of the one before it, so a harder
// chart keeps every note of an easier one. A note every other beat, a note a beat, then
// off-beats, eighths, and runs of sixteenths (10-11-12, then 2-3-4, then 0-4 and 8-12).
const std::vector<std::vector<int>>& shapes() {
    static const std::vector<std::vector<int>> all = {
        {0, 8},
        {0, 4, 8, 12},
        {0, 4, 8, 10, 12},
        {0, 2, 4, 8, 10, 12},
        {0, 2, 4, 6, 8, 10, 12, 14},
        {0, 2, 4, 6, 8, 10, 11, 12, 14},
        {0, 2, 3, 4, 6, 8, 10, 11, 12, 14},
        {0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 14},
    };
    return all;
}

// Per difficulty (easy, normal, hard): the shape a song opens with and the one it climbs to, and
// the most notes a second its phrases may carry at the opening and at the peak; a fast song takes
// a sparser shape than a slow one at the same point.
struct Climb {
    double firstShape, lastShape, openingRate, peakRate;
    int longestHold; // in steps
};
constexpr Climb kClimbs[] = {{1, 4, 1.7, 3.7, 2}, {1, 5.99, 2.6, 5.5, 2}, {2, 7.99, 3.6, 9.0, 4}};
} // namespace

ChartMaker::ChartMaker(const nlohmann::json& description) : _description(description) {
    _seconds = description.at("seconds").get<double>();
    std::map<int, double> changes;
    if (description.contains("tempoChanges"))
        for (const auto& c : description["tempoChanges"])
            changes[c.at("section").get<int>()] = c.at("bpm").get<double>();
    double bpm = description.at("bpm").get<double>();
    double at = 0;
    for (int i = 0;; ++i) {
        Section s;
        s.startMs = at;
        if (auto it = changes.find(i); it != changes.end() && it->second != bpm) {
            bpm = it->second;
            s.changeBPM = true;
        }
        s.bpm = bpm;
        // The lead-in and each call are the opponent's; each answer is the player's.
        s.mustHit = i > 0 && i % 2 == 0;
        const double length = 60000.0 / bpm / 4 * kStepsPerSection;
        if (at + length > _seconds * 1000 - kTailMs) break;
        _sections.push_back(s);
        at += length;
    }
}

double ChartMaker::progress(std::size_t index) const {
    if (_sections.size() < 3 || index < 1) return 0;
    const double from = _sections[1].startMs, to = _sections.back().startMs;
    return std::clamp((_sections[index].startMs - from) / std::max(1.0, kClimbShare * (to - from)), 0.0, 1.0);
}

std::vector<std::vector<double>> ChartMaker::sectionNotes(std::size_t index, int difficulty) const {
    std::vector<std::vector<double>> out;
    // The first section is a quiet lead-in.
    if (index == 0) return out;
    const Section& s = _sections[index];
    const double stepMs = 60000.0 / s.bpm / 4;
    const Climb& climb = kClimbs[std::clamp(difficulty, 0, 2)];
    const double p = progress(index);

    // The densest shape the point of the song allows that keeps under the rate, the sparsest at
    // least.
    const double seconds = stepMs * kStepsPerSection / 1000;
    const double rate = climb.openingRate + (climb.peakRate - climb.openingRate) * p;
    const int most = static_cast<int>(climb.firstShape + (climb.lastShape - climb.firstShape) * p);
    int shape = 0;
    for (int k = 1; k <= std::min(most, static_cast<int>(shapes().size()) - 1); ++k)
        if (static_cast<double>(shapes()[static_cast<std::size_t>(k)].size()) / seconds <= rate) shape = k;
    const std::vector<int>& steps = shapes()[static_cast<std::size_t>(shape)];

    // A call and its answer share one line of lanes, drawn for every step so that each chart
    // picks its notes from the same line; a lane never comes back within two steps.
    const std::size_t pair = (index - 1) / 2;
    uint32_t state = _description.value("seed", 1u) * 2654435761u + static_cast<uint32_t>(pair) * 40503u + 7u;
    int line[kStepsPerSection];
    for (int k = 0; k < kStepsPerSection; ++k) {
        state = state * 1664525u + 1013904223u;
        int lane = static_cast<int>((state >> 16) % 4);
        while ((k > 0 && lane == line[k - 1]) || (k > 1 && lane == line[k - 2])) lane = (lane + 1) % 4;
        line[k] = lane;
    }

    const bool opening = pair < kOpeningPairs;
    // Past the opening, the phrase's last note is held for up to the chart's longest hold, ending
    // two steps before the phrase does at the latest; a phrase that runs to its end holds its
    // middle note instead, for two steps, which no note of the same lane comes back within.
    const bool runsToEnd = steps.back() > kStepsPerSection - 3;
    const int held = runsToEnd ? 8 : steps.back();
    const int holdSteps = runsToEnd ? 2 : std::min(climb.longestHold, kStepsPerSection - 2 - held);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        double hold = 0;
        // Half a millisecond over the whole steps keeps the last hold piece from rounding away.
        if (!opening && steps[k] == held && holdSteps > 0) hold = holdSteps * stepMs + 0.5;
        out.push_back(
            {round3(s.startMs + steps[k] * stepMs), static_cast<double>(line[steps[k]]), round3(hold)});
    }
    // Now and then the opponent answers the player on the phrase's last beat, written as lanes
    // 4-7 of the player's section.
    if (difficulty >= 1 && !opening && s.mustHit && index % 4 == 0)
        out.push_back({round3(s.startMs + 13 * stepMs), static_cast<double>(4 + (line[12] + 2) % 4), 0.0});
    return out;
}

std::string ChartMaker::chartText(int difficulty) const {
    nlohmann::ordered_json sections = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < _sections.size(); ++i) {
        const Section& s = _sections[i];
        nlohmann::ordered_json section;
        section["sectionNotes"] = sectionNotes(i, difficulty);
        section["lengthInSteps"] = kStepsPerSection;
        section["typeOfSection"] = 0;
        section["mustHitSection"] = s.mustHit;
        section["bpm"] = s.bpm;
        section["changeBPM"] = s.changeBPM;
        section["altAnim"] = false;
        sections.push_back(section);
    }
    nlohmann::ordered_json song;
    song["song"] = _description.at("title");
    song["notes"] = sections;
    song["bpm"] = _description.at("bpm");
    song["needsVoices"] = true;
    song["speed"] = _description.value("speed", 1.0) + 0.3 * difficulty;
    song["player1"] = _description.value("player1", "bf");
    song["player2"] = _description.value("player2", "dad");
    song["gfVersion"] = _description.value("gfVersion", "gf");
    song["noteStyle"] = _description.value("noteStyle", "normal");
    song["stage"] = _description.value("stage", "stage");
    song["validScore"] = true;
    nlohmann::ordered_json doc;
    doc["song"] = song;
    return doc.dump(1) + "\n";
}

std::vector<ChartMaker::Note> ChartMaker::notes(int difficulty) const {
    std::vector<Note> out;
    for (std::size_t i = 0; i < _sections.size(); ++i)
        for (const auto& entry : sectionNotes(i, difficulty)) {
            const int data = static_cast<int>(entry[1]);
            const bool player = data > 3 ? !_sections[i].mustHit : _sections[i].mustHit;
            out.push_back({entry[0], entry[2], data % 4, player});
        }
    return out;
}

std::vector<double> ChartMaker::beatTimes() const {
    std::vector<double> out;
    double at = 0;
    double bpm = _description.at("bpm").get<double>();
    std::size_t section = 0;
    int beat = 0;
    while (at < _seconds * 1000) {
        if (section < _sections.size() && beat % 4 == 0) bpm = _sections[section].bpm;
        out.push_back(at);
        at += 60000.0 / bpm;
        if (++beat % 4 == 0) ++section;
    }
    return out;
}

std::vector<bool> ChartMaker::beatAccents() const {
    std::vector<bool> out;
    for (std::size_t i = 0; i < beatTimes().size(); ++i) out.push_back(i % 4 == 0);
    return out;
}

} // namespace packgen
