/*
 * Turns chart files into Song objects. loadFromJson builds the file's id from the folder and chart
 * names, reads the text, cuts what follows the last closing brace and hands it to parseJSONshit.
 * That parses the JSON, requires a song record with a playable tempo and fills the fields through
 * small readers that replace unusable values. A chart that cannot be used as a whole ends in a
 * ChartError, while a malformed note is dropped and the rest is kept.
 */
#include "source/Song.h"

#include "kit/AsciiCase.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/Assets.h"
#include "source/ChartError.h"
#include "source/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace game {

using Json = nlohmann::json;
using vudizi::Ref;

namespace {

// Checked before parsing, so a larger text never reaches the JSON parser. 64 << 20 is 67,108,864
// bytes, and shifting back by 20 gives the 64 MB of the error message.
constexpr std::size_t MAX_CHART_BYTES = 64u << 20;

// The pointer refers into the parsed document and is good only while that document lives
// unchanged; null means the key is missing.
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

// Strict about the kind: a 1 or "true" in the file reads as false.
bool flag(const Json* value) { return value && value->is_boolean() && value->get<bool>(); }

std::optional<std::string> text(const Json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

bool playableTempo(double bpm) { return std::isfinite(bpm) && bpm > 0; }

// An entry is an array of time, lane and an optional sustain: [1200, 3, 250] gives strumTime 1200,
// noteData 3 and sustainLength 250. An entry with fewer than two items, a non-number among the
// first two or a non-finite value is dropped by itself; a sustain of another kind keeps the
// field's default.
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

// Gives back a section even for a value that is no object, so the sections keep the positions they
// have in the file.
Ref<Section> readSection(const Json& value) {
    auto section = vudizi::make<Section>();
    if (!value.is_object()) {
        section->mustHitSection = false;
        return section;
    }
    if (const Json* notes = member(value, "sectionNotes")) readNotes(*notes, section->sectionNotes);
    // A missing or unusable length keeps the section's default instead of becoming 0.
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

// A step is a quarter of a beat, so it is shortest at the fastest tempo: at 150 it lasts 60000 /
// 150 / 4 = 100 ms, which caps a sustain at 102,400 ms. Needs a positive chart.bpm, and runs after
// the sections are read because their tempo changes count too.
void capSustains(Song& chart) {
    double fastest = chart.bpm;
    for (const auto& section : chart.notes)
        if (section->changeBPM) fastest = std::max(fastest, section->bpm);
    const double cap = Song::MAX_SUSTAIN_STEPS * (60000.0 / fastest / 4.0);
    for (const auto& section : chart.notes)
        for (NoteEntry& note : section->sectionNotes) note.sustainLength = std::min(note.sustainLength, cap);
}

// A chart error as a player reads it: a sentence naming the song, then the detail for whoever
// mends the file.
std::string chartSentence(std::string_view song, const std::string& what, const std::string& detail) {
    return "The chart of " + std::string(song) + " " + what + "\n\n" + detail;
}

// The line and column (both from 1) of the character at `byte`, which counts from 1 as the
// JSON parser's positions do.
std::pair<std::size_t, std::size_t> lineAndColumn(std::string_view text, std::size_t byte) {
    const std::string_view before = text.substr(0, std::min(text.size(), byte > 0 ? byte - 1 : 0));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t column =
        lineStart == std::string_view::npos ? before.size() + 1 : before.size() - lineStart;
    return {line, column};
}

// The parser's own words without its exception tag and position, which the sentence gives.
std::string parserReason(std::string_view message) {
    const std::size_t column = message.find("column ");
    const std::size_t colon = column == std::string_view::npos ? column : message.find(": ", column);
    if (colon != std::string_view::npos) return std::string(message.substr(colon + 2));
    return std::string(message);
}

} // namespace

void Song::construct(std::optional<std::string> title, std::vector<Ref<Section>> sections, double tempo) {
    song = std::move(title);
    notes = std::move(sections);
    bpm = tempo;
}

Ref<Song> Song::loadFromJson(std::string_view name, std::optional<std::string_view> folder,
                             std::string_view title) {
    vudizi::trace(name);
    // Errors name the song by its title if given, else by the folder, else by the chart name.
    const std::string_view song = !title.empty() ? title : folder ? *folder : name;
    const std::string key = Paths::songKey(folder ? *folder : name);
    const std::string file = vudizi::asciiLower(name);
    vudizi::trace("loading " + key + "/" + file);
    // Both parts are checked before they go into the path, so a refused name never reaches the
    // asset lookup.
    if (!Paths::isSafeName(key) || !Paths::isSafeName(file))
        throw ChartError("The chart \"" + std::string(name) + "\" was refused: its name is not a file name.");

    const std::string id = Paths::json(key + "/" + file);
    std::optional<std::string> raw;
    try {
        raw = platform::Assets::getText(id);
    } catch (const vudizi::Error& e) {
        throw ChartError(chartSentence(song, "could not be read.", id + ": " + e.what()));
    }
    if (!raw) throw ChartError(chartSentence(song, "is missing.", "There is no file " + id + "."));

    // Editors leave stray bytes after the closing brace; everything after the last one goes.
    // What comes before the chart stays, so that an error's line and column are the file's; a
    // text without a closing brace goes to the parser whole, which says where it fails.
    std::string_view chart = *raw;
    if (const std::size_t close = chart.rfind('}'); close != std::string_view::npos)
        chart = chart.substr(0, close + 1);
    return parseJSONshit(chart, id, song);
}

Ref<Song> Song::parseJSONshit(std::string_view chartText, std::string_view sourceId, std::string_view title) {
    const std::string id(sourceId);
    const std::string_view song = title.empty() ? sourceId : title;
    if (chartText.size() > MAX_CHART_BYTES)
        throw ChartError(
            chartSentence(song, "is too large to read.",
                          id + " holds more than " + std::to_string(MAX_CHART_BYTES >> 20) + " MB."));
    Json doc;
    try {
        doc = Json::parse(chartText.begin(), chartText.end());
    } catch (const Json::parse_error& e) {
        const auto [line, column] = lineAndColumn(chartText, e.byte);
        throw ChartError(chartSentence(song,
                                       "could not be read (line " + std::to_string(line) + ", column " +
                                           std::to_string(column) + "): the text is not valid JSON.",
                                       id + ": " + parserReason(e.what())));
    } catch (const Json::exception& e) {
        // Errors that are not a parse_error carry no byte position; a number too big for a double,
        // such as 1e999, arrives here.
        throw ChartError(
            chartSentence(song, "could not be read: the text is not valid JSON.", id + ": " + e.what()));
    }
    const Json* record = doc.is_object() ? member(doc, "song") : nullptr;
    if (!record || !record->is_object())
        throw ChartError(chartSentence(song, "could not be read: it holds no song.",
                                       id + " has no \"song\" record at its top."));

    auto chart = vudizi::make<Song>();
    chart->song = text(member(*record, "song"));
    chart->bpm = numberOr(member(*record, "bpm"), 0);
    // A missing or non-number bpm has become 0 by now. It is refused before the notes are read, as
    // capSustains divides by the tempo.
    if (!playableTempo(chart->bpm))
        throw ChartError(chartSentence(song, "cannot be played: it has no tempo.",
                                       id + ": \"bpm\" must be a number above 0."));
    if (const Json* sections = member(*record, "notes"); sections && sections->is_array()) {
        chart->notes.reserve(sections->size());
        for (const Json& section : *sections) chart->notes.push_back(readSection(section));
    }
    // From here a missing field replaces the header's default: no needsVoices gives false, no
    // speed gives 0, and no player1 gives no string instead of "bf".
    chart->needsVoices = flag(member(*record, "needsVoices"));
    chart->speed = numberOr(member(*record, "speed"), 0);
    chart->player1 = text(member(*record, "player1"));
    chart->player2 = text(member(*record, "player2"));
    chart->gfVersion = text(member(*record, "gfVersion"));
    chart->noteStyle = text(member(*record, "noteStyle"));
    chart->stage = text(member(*record, "stage"));
    capSustains(*chart);
    chart->validScore = true;
    return chart;
}

} // namespace game
