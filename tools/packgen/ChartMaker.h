#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace packgen {

// Writes a song's charts from its description: a silent lead-in, then sections of 16 steps in
// pairs, the opponent singing a phrase and the player answering with the same lanes. A song opens
// gently (a note a beat, or every other beat where beats come fast) and grows denser towards
// eighths and, on the harder charts, short runs of sixteenths; a harder chart holds every note
// of the easier one and more. Holds come once the opening is over, and the tempo changes are the
// ones the description lists. It also gives the beat and note times the song's audio is
// synthesised from.
class ChartMaker {
public:
    struct Note {
        double timeMs = 0;
        double holdMs = 0;
        int lane = 0;
        bool player = false;
    };

    explicit ChartMaker(const nlohmann::json& description);

    // difficulty 0 easy, 1 normal, 2 hard.
    [[nodiscard]] std::string chartText(int difficulty) const;
    [[nodiscard]] std::vector<Note> notes(int difficulty) const;
    [[nodiscard]] std::vector<double> beatTimes() const;
    [[nodiscard]] std::vector<bool> beatAccents() const;
    [[nodiscard]] double seconds() const { return _seconds; }

private:
    struct Section {
        double startMs = 0;
        double bpm = 0;
        bool changeBPM = false;
        bool mustHit = false;
    };
    [[nodiscard]] std::vector<std::vector<double>> sectionNotes(std::size_t index, int difficulty) const;
    // How far the song has come at a section, from 0 at the first phrase to 1 where it peaks.
    [[nodiscard]] double progress(std::size_t index) const;

    nlohmann::json _description;
    double _seconds = 0;
    std::vector<Section> _sections;
};

} // namespace packgen
