#include "source/Song.h"

#include "kit/AsciiCase.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/Assets.h"
#include "source/ChartError.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace game {

using Json = nlohmann::json;
using vudizi::Ref;

namespace {

constexpr std::size_t MAX_CHART_BYTES = 64u << 20;

const Json* member(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Numbers read as 0 and booleans as false when missing or of another kind; non-finite numbers
// count as missing.
double numberOr(const Json* value, double fallback) {
    if (!value || !value->is_number()) return fallback;
    const double d = value->get<double>();
    return std::isfinite(d) ? d : fallback;
}

bool flag(const Json* value) { return value && value->is_boolean() && value->get<bool>(); }

std::optional<std::string> text(const Json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

bool playableTempo(double bpm) { return std::isfinite(bpm) && bpm > 0; }

void readNotes(const Json& entries, std::vector<NoteEntry>& out) {
    if (!entries.is_array()) return;
    out.reserve(entries.size());
    for (const Json& entry : entries) {
        if (!entry.is_array() || entry.size() < 2) continue;
        const Json& time = entry[0];
        const Json& data = entry[1];
        if (!time.is_number() || !data.is_number()) continue;
        NoteEntry note;
        note.strumTime = time.get<double>();
        const double lane = data.get<double>();
        if (!std::isfinite(note.strumTime) || !std::isfinite(lane)) continue;
        note.noteData = vudizi::num::truncInt(lane);
        if (entry.size() > 2) {
            const Json& sustain = entry[2];
            if (sustain.is_number()) note.sustainLength = sustain.get<double>();
            if (!std::isfinite(note.sustainLength)) continue;
        }
        out.push_back(note);
    }
}

Ref<Section> readSection(const Json& value) {
    auto section = vudizi::make<Section>();
    if (!value.is_object()) {
        section->mustHitSection = false;
        return section;
    }
    if (const Json* notes = member(value, "sectionNotes")) readNotes(*notes, section->sectionNotes);
    const Json* length = member(value, "lengthInSteps");
    if (length && length->is_number() && std::isfinite(length->get<double>()))
        section->lengthInSteps = vudizi::num::truncInt(length->get<double>());
    section->typeOfSection = vudizi::num::truncInt(numberOr(member(value, "typeOfSection"), 0));
    section->mustHitSection = flag(member(value, "mustHitSection"));
    section->bpm = numberOr(member(value, "bpm"), 0);
    // A change to a tempo no clock can run at is no change.
    section->changeBPM = flag(member(value, "changeBPM")) && playableTempo(section->bpm);
    section->altAnim = flag(member(value, "altAnim"));
    return section;
}

void capSustains(Song& chart) {
    double fastest = chart.bpm;
    for (const auto& section : chart.notes)
        if (section->changeBPM) fastest = std::max(fastest, section->bpm);
    const double cap = Song::MAX_SUSTAIN_STEPS * (60000.0 / fastest / 4.0);
    for (const auto& section : chart.notes)
        for (NoteEntry& note : section->sectionNotes) note.sustainLength = std::min(note.sustainLength, cap);
}

// The notes and sustain pieces the play screen makes of the chart, stepping at its tempo.
int64_t chartObjects(const Song& chart) {
    const double stepCrochet = 60000.0 / chart.bpm / 4.0;
    int64_t objects = 0;
    for (const auto& section : chart.notes) {
        for (const NoteEntry& note : section->sectionNotes) {
            const double steps = std::floor(note.sustainLength / stepCrochet);
            objects += 1;
            if (std::isfinite(steps) && steps > 0)
                objects += static_cast<int64_t>(std::min<double>(steps, Song::MAX_SUSTAIN_STEPS));
        }
    }
    return objects;
}

} // namespace

void Song::construct(std::optional<std::string> title, std::vector<Ref<Section>> sections, double tempo) {
    song = std::move(title);
    notes = std::move(sections);
    bpm = tempo;
}

Ref<Song> Song::loadFromJson(std::string_view name, std::optional<std::string_view> folder) {
    vudizi::trace(name);
    const std::string key = Paths::songKey(folder ? *folder : name);
    const std::string file = vudizi::asciiLower(name);
    vudizi::trace("loading " + key + "/" + file);
    if (!Paths::isSafeName(key) || !Paths::isSafeName(file))
        throw ChartError("Refused the chart \"" + std::string(name) + "\": its name is not a file name");

    const std::string id = Paths::json(key + "/" + file);
    std::optional<std::string> raw;
    try {
        raw = platform::Assets::getText(id);
    } catch (const vudizi::Error& e) {
        throw ChartError("Could not read the chart " + id + ": " + e.what());
    }
    if (!raw) throw ChartError("The chart " + id + " does not exist");

    // Editors leave stray bytes after the closing brace; everything after the last one goes.
    std::string_view chart = CoolUtil::trim(*raw);
    const std::size_t close = chart.rfind('}');
    if (close == std::string_view::npos) throw ChartError("The chart " + id + " is not a JSON object");
    chart = chart.substr(0, close + 1);
    return parseJSONshit(chart, id);
}

Ref<Song> Song::parseJSONshit(std::string_view chartText, std::string_view sourceId) {
    const std::string id(sourceId);
    if (chartText.size() > MAX_CHART_BYTES) throw ChartError("The chart " + id + " is too large");
    Json doc;
    try {
        doc = Json::parse(chartText.begin(), chartText.end());
    } catch (const Json::exception& e) {
        throw ChartError("The chart " + id + " is not valid JSON: " + e.what());
    }
    const Json* record = doc.is_object() ? member(doc, "song") : nullptr;
    if (!record || !record->is_object()) throw ChartError("The chart " + id + " holds no song record");

    auto chart = vudizi::make<Song>();
    chart->song = text(member(*record, "song"));
    chart->bpm = numberOr(member(*record, "bpm"), 0);
    if (!playableTempo(chart->bpm))
        throw ChartError("The chart " + id + " has no playable tempo (bpm must be above 0)");
    if (const Json* sections = member(*record, "notes"); sections && sections->is_array()) {
        chart->notes.reserve(sections->size());
        for (const Json& section : *sections) chart->notes.push_back(readSection(section));
    }
    chart->needsVoices = flag(member(*record, "needsVoices"));
    chart->speed = numberOr(member(*record, "speed"), 0);
    chart->player1 = text(member(*record, "player1"));
    chart->player2 = text(member(*record, "player2"));
    chart->gfVersion = text(member(*record, "gfVersion"));
    chart->noteStyle = text(member(*record, "noteStyle"));
    chart->stage = text(member(*record, "stage"));
    capSustains(*chart);
    if (const int64_t objects = chartObjects(*chart); objects > MAX_CHART_OBJECTS)
        throw ChartError("The chart " + id + " has too many notes: " + std::to_string(objects) +
                         " notes and sustain pieces, at most " + std::to_string(MAX_CHART_OBJECTS));
    chart->validScore = true;
    return chart;
}

} // namespace game
