#include "tools/packgen/ChartMaker.h"

#include <cmath>
#include <map>

namespace packgen {

namespace {
constexpr int kStepsPerSection = 16;
// The last note and its hold end this long before the audio does.
constexpr double kTailMs = 1500;

double round3(double v) { return std::round(v * 1000) / 1000; }

// The steps of a section that carry a note at each difficulty.
std::vector<int> stepsFor(int difficulty, double bpm) {
    if (difficulty <= 0) return {0, 4, 8, 12};
    if (difficulty == 1) return {0, 2, 4, 6, 8, 10, 12, 14};
    if (bpm <= 170) return {0, 2, 3, 4, 6, 8, 10, 11, 12, 14};
    // Fast songs get one quick pair a section, not two.
    return {0, 2, 4, 6, 7, 8, 10, 12, 14};
}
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
        s.mustHit = i % 2 == 1;
        const double length = 60000.0 / bpm / 4 * kStepsPerSection;
        if (at + length > _seconds * 1000 - kTailMs) break;
        _sections.push_back(s);
        at += length;
    }
}

std::vector<std::vector<double>> ChartMaker::sectionNotes(std::size_t index, int difficulty) const {
    std::vector<std::vector<double>> out;
    // The first section is a quiet lead-in.
    if (index == 0) return out;
    const Section& s = _sections[index];
    const double stepMs = 60000.0 / s.bpm / 4;
    uint32_t state =
        _description.value("seed", 1u) * 2654435761u + static_cast<uint32_t>(index) * 40503u + 7u;
    int lastLane = -1;
    const std::vector<int> steps = stepsFor(difficulty, s.bpm);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        state = state * 1664525u + 1013904223u;
        int lane = static_cast<int>((state >> 16) % 4);
        if (lane == lastLane) lane = (lane + 1) % 4;
        lastLane = lane;
        double hold = 0;
        // The section's last note is held to the next beat: two steps, four on easy.
        if (k + 1 == steps.size()) hold = stepMs * (difficulty == 0 ? 3 : 1);
        out.push_back({round3(s.startMs + steps[k] * stepMs), static_cast<double>(lane), round3(hold)});
    }
    // Now and then the other side answers on the section's last beat, written as lanes 4-7.
    if (difficulty >= 1 && index % 4 == 3)
        out.push_back({round3(s.startMs + 13 * stepMs), static_cast<double>(4 + (lastLane + 2) % 4), 0.0});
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
