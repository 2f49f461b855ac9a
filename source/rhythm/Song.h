#pragma once

#include "kit/Dynamic.h"
#include "kit/Ref.h"
#include "source/rhythm/Section.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The chart of one song at one difficulty. A field the chart file leaves out reads as null:
// false, 0, or no string.
class Song : public vudizi::RefCounted {
public:
    // No sustain may outlast this many steps at the chart's fastest tempo, so that one note
    // never turns into an unbounded number of sustain pieces.
    static constexpr int32_t MAX_SUSTAIN_STEPS = 1024;
    // The notes and sustain pieces one chart may make in all: each is a sprite made when the
    // song starts, so a chart past this is refused rather than built.
    static constexpr int64_t MAX_CHART_OBJECTS = 65536;
    // The slowest tempo play and the editor run at, in beats a minute. Below it a step lasts so
    // long that a note's time, a step times a row of the grid, leaves the range of numbers; and
    // no one hears a song at a thousandth of a beat a minute.
    static constexpr double MIN_TEMPO = 0.001;

    std::optional<std::string> song;
    std::vector<vudizi::Ref<Section>> notes;
    double bpm = 0;
    bool needsVoices = true;
    double speed = 1;
    std::optional<std::string> player1 = "bf";
    std::optional<std::string> player2 = "dad";
    std::optional<std::string> gfVersion = "gf";
    std::optional<std::string> noteStyle = "normal";
    std::optional<std::string> stage = "stage";
    bool validScore = false;

    // As a section's: unknown keys and known keys the fields cannot hold as written, and the
    // known keys the file left out.
    vudizi::Dynamic extras;
    uint32_t absentKeys = 0;

    void construct(std::optional<std::string> song, std::vector<vudizi::Ref<Section>> notes, double bpm);

    // Reads data/<song key of folder>/<name lower-cased>.json; an absent folder is the name's.
    // Throws ChartError when the file is missing, is not a chart, or cannot be played; its
    // message names the chart by the song's title (the folder's or name's when none is given)
    // in a sentence, the technical detail after it.
    [[nodiscard]] static vudizi::Ref<Song> loadFromJson(std::string_view name,
                                                        std::optional<std::string_view> folder = std::nullopt,
                                                        std::string_view title = {});
    // Reads chart text; sourceId names the file and title the song in errors. Throws ChartError
    // for text that is not JSON or holds no "song" record; every value inside it is kept as it
    // is, for play to check where it reads it (a tempo no clock can run at, an endless sustain, a
    // malformed entry).
    // Reads a chart from its JSON text.
    [[nodiscard]] static vudizi::Ref<Song>
    parseJSONshit(std::string_view text, std::string_view sourceId = "chart", std::string_view title = {});

    // The chart file's text: {"song":<this record>} on one line, every key the record holds.
    [[nodiscard]] std::string toChartText() const;
    // The longest sustain play lays out for this chart: MAX_SUSTAIN_STEPS steps at its fastest
    // playable tempo.
    [[nodiscard]] double sustainCap() const;
    // Throws ChartError, in the same sentence form, when no clock can run at the chart's tempo or
    // play would make more than MAX_CHART_OBJECTS notes and sustain pieces of it.
    static void requirePlayable(const Song& chart, std::string_view sourceId, std::string_view title = {});
    // A tempo a clock can run at: finite and at least MIN_TEMPO.
    [[nodiscard]] static bool playableTempo(double bpm);
    // Why a clock cannot run at the tempo, as a phrase after "cannot be played: " ("it has no
    // tempo."); empty for a playable one.
    [[nodiscard]] static std::string tempoFault(double bpm);
};

} // namespace game
