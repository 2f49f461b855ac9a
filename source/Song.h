#pragma once

#include "kit/Ref.h"
#include "source/Section.h"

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

    void construct(std::optional<std::string> song, std::vector<vudizi::Ref<Section>> notes, double bpm);

    // Reads data/<song key of folder>/<name lower-cased>.json; an absent folder is the name's.
    // Throws ChartError when the file is missing, is not a chart, or cannot be played.
    [[nodiscard]] static vudizi::Ref<Song>
    loadFromJson(std::string_view name, std::optional<std::string_view> folder = std::nullopt);
    // Reads chart text; sourceId names it in errors. Throws ChartError.
    [[nodiscard]] static vudizi::Ref<Song> parseJSONshit(std::string_view text,
                                                         std::string_view sourceId = "chart");
};

} // namespace game
