#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace packgen {

// Writes a song's charts from its description: sections of 16 steps taking turns between the
// opponent and the player, notes on the step grid, denser with difficulty, holds on some notes,
// and the tempo changes the description lists. It also gives the beat and note times the song's
// audio is synthesised from.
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

    nlohmann::json _description;
    double _seconds = 0;
    std::vector<Section> _sections;
};

} // namespace packgen
