#include "source/rhythm/Song.h"

#include "kit/AsciiCase.h"
#include "kit/DynamicJson.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/Assets.h"
#include "source/rhythm/ChartError.h"
#include "source/rhythm/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace game {

using vudizi::Ref;

namespace {

using OJson = nlohmann::ordered_json;

constexpr std::size_t MAX_CHART_BYTES = 64u << 20;
constexpr int MAX_CHART_DEPTH = 256;

// The typed readings of a file's values. A missing value or one of another kind reads as the
// fallback: false, 0, no string; non-finite numbers count as missing.
double readNumber(const OJson* value, double fallback) {
    if (!value || !value->is_number()) return fallback;
    const double d = value->get<double>();
    return std::isfinite(d) ? d : fallback;
}
bool exactNumber(const OJson& value) { return value.is_number() && std::isfinite(value.get<double>()); }

bool readFlag(const OJson* value) { return value && value->is_boolean() && value->get<bool>(); }
bool exactFlag(const OJson& value) { return value.is_boolean(); }

std::optional<std::string> readText(const OJson* value) {
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}
bool exactText(const OJson& value) { return value.is_string(); }

int32_t readLength(const OJson* value) {
    if (!value || !value->is_number() || !std::isfinite(value->get<double>())) return 16;
    return vudizi::num::truncInt(value->get<double>());
}
int32_t readSectionType(const OJson* value) { return vudizi::num::truncInt(readNumber(value, 0)); }
bool exactInt(const OJson& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) return value.get<uint64_t>() <= INT32_MAX;
        const int64_t i = value.get<int64_t>();
        return i >= INT32_MIN && i <= INT32_MAX;
    }
    if (!value.is_number_float()) return false;
    const double d = value.get<double>();
    return std::isfinite(d) && std::trunc(d) == d && d >= INT32_MIN && d <= INT32_MAX && !std::signbit(d);
}

// Numbers are written as the file's reader reads them back: whole values as integers, so that a
// time of 1000 stays 1000 and not 1000.0.
OJson numberJson(double v) {
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 9007199254740992.0 &&
        !(v == 0 && std::signbit(v)))
        return OJson(static_cast<int64_t>(v));
    return OJson(v);
}

// JSON has no infinity: the library writes a non-finite number as null, which a chart's reader
// reads back as a broken entry, so a number that left the range is written as the nearest one
// inside it (0 for a result that is no number at all). Kept values and extras are walked too.
void finiteNumbers(OJson& value) {
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (std::isnan(v))
            value = 0;
        else if (std::isinf(v))
            value = std::copysign(std::numeric_limits<double>::max(), v);
        return;
    }
    if (value.is_structured())
        for (OJson& inner : value) finiteNumbers(inner);
}

OJson textJson(const std::optional<std::string>& v) { return v ? OJson(*v) : OJson(nullptr); }

// Builds the document as the library's own reader does, the same values and keys in the same
// order (a repeated key keeps its first place and its last value), but each record is put
// together once its keys are all read. The library's reader adds the keys one by one to an
// ordered record, whose growth copies every value read so far, nested values and all, since its
// entries cannot be moved; a chart writes a section's notes and a chart's sections first, so
// that copied each chart several times over.
class DocumentReader {
public:
    OJson document;

    bool null() { return put(OJson(nullptr)); }
    bool boolean(bool value) { return put(OJson(value)); }
    bool number_integer(OJson::number_integer_t value) { return put(OJson(value)); }
    bool number_unsigned(OJson::number_unsigned_t value) { return put(OJson(value)); }
    bool number_float(OJson::number_float_t value, const std::string&) { return put(OJson(value)); }
    bool string(std::string& value) { return put(OJson(std::move(value))); }
    bool binary(OJson::binary_t& value) { return put(OJson(std::move(value))); }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool key(std::string& name) {
        _open[_depth - 1].members.emplace_back(std::move(name), OJson());
        return true;
    }
    bool end_object() {
        Open& top = _open[--_depth];
        OJson record(OJson::value_t::object);
        auto& entries = record.get_ref<OJson::object_t&>();
        entries.reserve(top.members.size());
        for (auto& [name, value] : top.members) entries[name] = std::move(value);
        top.members.clear();
        return put(std::move(record));
    }
    bool end_array() {
        Open& top = _open[--_depth];
        OJson list = std::move(top.list);
        top.list = OJson();
        return put(std::move(list));
    }
    template <class Exception> bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    // A record or list being read; kept when closed, so that the next one at its depth reuses
    // its storage.
    struct Open {
        bool record = false;
        std::vector<std::pair<std::string, OJson>> members;
        OJson list;
    };

    bool open(bool record) {
        if (_depth == _open.size()) _open.emplace_back();
        Open& top = _open[_depth++];
        top.record = record;
        if (!record) top.list = OJson(OJson::value_t::array);
        return true;
    }
    bool put(OJson value) {
        if (_depth == 0) {
            document = std::move(value);
            return true;
        }
        Open& top = _open[_depth - 1];
        if (top.record)
            top.members.back().second = std::move(value);
        else
            top.list.get_ref<OJson::array_t&>().push_back(std::move(value));
        return true;
    }

    std::vector<Open> _open;
    std::size_t _depth = 0;
};

// Reading a note entry: the typed numbers and whether it is a note at all.
struct EntryReading {
    NoteEntry entry;
    bool malformed = false;
    bool exact = false;
};

EntryReading readEntry(const OJson& value) {
    EntryReading r;
    if (!value.is_array() || value.size() < 2 || !value[0].is_number() || !value[1].is_number()) {
        r.malformed = true;
        return r;
    }
    r.entry.strumTime = value[0].get<double>();
    const double lane = value[1].get<double>();
    if (!std::isfinite(r.entry.strumTime) || !std::isfinite(lane)) {
        r.malformed = true;
        return r;
    }
    r.entry.noteData = vudizi::num::truncInt(lane);
    if (value.size() > 2 && value[2].is_number()) {
        r.entry.sustainLength = value[2].get<double>();
        if (!std::isfinite(r.entry.sustainLength)) {
            r.malformed = true;
            return r;
        }
    }
    r.exact = value.size() == 3 && value[2].is_number() && exactInt(value[1]);
    return r;
}

void readNotes(const OJson& entries, std::vector<NoteEntry>& out) {
    out.reserve(entries.size());
    for (const OJson& value : entries) {
        EntryReading r = readEntry(value);
        if (!r.exact) {
            r.entry.tail = vudizi::make<NoteTail>();
            r.entry.tail->original = vudizi::json::fromJson(value);
            r.entry.tail->malformed = r.malformed;
        }
        out.push_back(std::move(r.entry));
    }
}

OJson entryJson(const NoteEntry& entry) {
    const auto triple = [&entry] {
        return OJson::array(
            {numberJson(entry.strumTime), OJson(entry.noteData), numberJson(entry.sustainLength)});
    };
    if (!entry.tail) return triple();
    OJson original = vudizi::json::toJson(entry.tail->original);
    if (entry.tail->malformed) return original;
    const EntryReading r = readEntry(original);
    if (!r.malformed && r.entry == entry) return original;
    OJson out = triple();
    if (original.is_array())
        for (std::size_t i = 3; i < original.size(); ++i) out.push_back(original[i]);
    return out;
}

// The known keys of a record, in the writer's order; each one's bit in `absentKeys`.
enum SongKey : uint32_t {
    S_SONG,
    S_NOTES,
    S_BPM,
    S_VOICES,
    S_SPEED,
    S_P1,
    S_P2,
    S_GF,
    S_STYLE,
    S_STAGE,
    S_VALID
};
constexpr const char* SONG_KEYS[] = {"song",      "notes",   "bpm",       "needsVoices",
                                     "speed",     "player1", "player2",   "gfVersion",
                                     "noteStyle", "stage",   "validScore"};
enum SectionKey : uint32_t { X_NOTES, X_LENGTH, X_TYPE, X_MUSTHIT, X_BPM, X_CHANGE, X_ALT };
constexpr const char* SECTION_KEYS[] = {"sectionNotes", "lengthInSteps", "typeOfSection", "mustHitSection",
                                        "bpm",          "changeBPM",     "altAnim"};

template <std::size_t N> int knownKey(const char* const (&keys)[N], std::string_view key) {
    for (std::size_t i = 0; i < N; ++i)
        if (key == keys[i]) return static_cast<int>(i);
    return -1;
}

// Collects what the typed fields do not hold: unknown keys, and known keys whose value is not
// exact for its field; and the known keys the record lacks.
template <std::size_t N, class Exact>
void keepExtras(const OJson& record, const char* const (&keys)[N], Exact exact, vudizi::Dynamic& extras,
                uint32_t& absent) {
    absent = (1u << N) - 1;
    for (auto it = record.begin(); it != record.end(); ++it) {
        const int known = knownKey(keys, it.key());
        if (known >= 0) absent &= ~(1u << known);
        if (known >= 0 && exact(known, it.value())) continue;
        if (extras.isNull()) extras = vudizi::Dynamic::record();
        extras.getRecord()->set(it.key(), vudizi::json::fromJson(it.value()));
    }
}

// Writes the record's known keys from its fields (except those the file lacked, or held in a form
// the field cannot, while the field still reads as the file did), then its extras.
template <std::size_t N, class Same, class Write>
void writeRecord(OJson& out, const char* const (&keys)[N], const vudizi::Dynamic& extras, uint32_t absent,
                 Same sameAsFile, Write write) {
    const vudizi::DynamicRecord* kept = extras.getRecord();
    // Room for every key first: an ordered record copies all it holds each time it grows.
    out.get_ref<OJson::object_t&>().reserve(N + (kept ? kept->size() : 0));
    uint32_t typed = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const int key = static_cast<int>(i);
        if ((absent >> i) & 1u) {
            if (sameAsFile(key, nullptr)) continue;
        } else if (const vudizi::Dynamic* original = kept ? kept->find(keys[i]) : nullptr) {
            const OJson file = vudizi::json::toJson(*original);
            if (sameAsFile(key, &file)) continue;
        }
        out[keys[i]] = write(key);
        typed |= 1u << i;
    }
    if (!kept) return;
    for (const auto& [name, value] : kept->entries()) {
        const int known = knownKey(keys, name);
        if (known >= 0 && ((typed >> known) & 1u)) continue;
        out[name] = vudizi::json::toJson(value);
    }
}

bool sectionExact(int key, const OJson& v) {
    switch (key) {
    case X_NOTES: return v.is_array();
    case X_LENGTH:
    case X_TYPE: return exactInt(v);
    case X_BPM: return exactNumber(v);
    default: return exactFlag(v);
    }
}

Ref<Section> readSection(const OJson& value) {
    auto section = vudizi::make<Section>();
    if (!value.is_object()) {
        section->mustHitSection = false;
        // Held in a one-element array, so that a null element is told from a section with no extras.
        section->extras = vudizi::Dynamic::array({vudizi::json::fromJson(value)});
        return section;
    }
    auto find = [&value](const char* key) -> const OJson* {
        const auto it = value.find(key);
        return it == value.end() ? nullptr : &*it;
    };
    if (const OJson* notes = find("sectionNotes"); notes && notes->is_array())
        readNotes(*notes, section->sectionNotes);
    section->lengthInSteps = readLength(find("lengthInSteps"));
    section->typeOfSection = readSectionType(find("typeOfSection"));
    section->mustHitSection = readFlag(find("mustHitSection"));
    section->bpm = readNumber(find("bpm"), 0);
    section->changeBPM = readFlag(find("changeBPM"));
    section->altAnim = readFlag(find("altAnim"));
    keepExtras(value, SECTION_KEYS, sectionExact, section->extras, section->absentKeys);
    return section;
}

OJson sectionJson(const Section& s) {
    // An element that was no record stays what it was while nothing was put into it.
    if (!s.extras.isNull() && !s.extras.isRecord()) {
        const bool untouched = s.sectionNotes.empty() && s.lengthInSteps == 16 && s.typeOfSection == 0 &&
                               !s.mustHitSection && s.bpm == 0 && !s.changeBPM && !s.altAnim;
        if (untouched) return vudizi::json::toJson(s.extras.at(0));
    }
    OJson out = OJson::object();
    const auto same = [&s](int key, const OJson* file) {
        switch (key) {
        case X_NOTES: return s.sectionNotes.empty() && (!file || !file->is_array());
        case X_LENGTH: return s.lengthInSteps == readLength(file);
        case X_TYPE: return s.typeOfSection == readSectionType(file);
        case X_MUSTHIT: return s.mustHitSection == readFlag(file);
        case X_BPM: return s.bpm == readNumber(file, 0);
        case X_CHANGE: return s.changeBPM == readFlag(file);
        default: return s.altAnim == readFlag(file);
        }
    };
    const auto write = [&s](int key) -> OJson {
        switch (key) {
        case X_NOTES: {
            OJson notes = OJson::array();
            notes.get_ref<OJson::array_t&>().reserve(s.sectionNotes.size());
            for (const NoteEntry& entry : s.sectionNotes) notes.push_back(entryJson(entry));
            return notes;
        }
        case X_LENGTH: return s.lengthInSteps;
        case X_TYPE: return s.typeOfSection;
        case X_MUSTHIT: return s.mustHitSection;
        case X_BPM: return numberJson(s.bpm);
        case X_CHANGE: return s.changeBPM;
        default: return s.altAnim;
        }
    };
    writeRecord(out, SECTION_KEYS, s.extras.isRecord() ? s.extras : vudizi::Dynamic(), s.absentKeys, same,
                write);
    return out;
}

bool songExact(int key, const OJson& v) {
    switch (key) {
    case S_NOTES: return v.is_array();
    case S_BPM:
    case S_SPEED: return exactNumber(v);
    case S_VOICES:
    case S_VALID: return exactFlag(v);
    default: return exactText(v);
    }
}

const std::optional<std::string>* songText(const Song& s, int key) {
    switch (key) {
    case S_SONG: return &s.song;
    case S_P1: return &s.player1;
    case S_P2: return &s.player2;
    case S_GF: return &s.gfVersion;
    case S_STYLE: return &s.noteStyle;
    case S_STAGE: return &s.stage;
    default: return nullptr;
    }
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

// The notes and sustain pieces the play screen makes of the chart, stepping at its tempo.
int64_t chartObjects(const Song& chart) {
    const double stepCrochet = 60000.0 / chart.bpm / 4.0;
    const double cap = chart.sustainCap();
    int64_t objects = 0;
    for (const auto& section : chart.notes) {
        if (!section) continue;
        for (const NoteEntry& note : section->sectionNotes) {
            if (!note.playable()) continue;
            const double steps = std::floor(std::min(note.sustainLength, cap) / stepCrochet);
            objects += 1;
            if (std::isfinite(steps) && steps > 0)
                objects += static_cast<int64_t>(std::min<double>(steps, Song::MAX_SUSTAIN_STEPS));
        }
    }
    return objects;
}

} // namespace

bool Song::playableTempo(double bpm) { return std::isfinite(bpm) && bpm >= MIN_TEMPO; }

std::string Song::tempoFault(double bpm) {
    if (playableTempo(bpm)) return {};
    if (!std::isfinite(bpm) || bpm <= 0) return "it has no tempo.";
    return "its tempo is too slow to keep time.";
}

double Song::sustainCap() const {
    double fastest = bpm;
    for (const auto& section : notes)
        if (section && section->changeBPM && playableTempo(section->bpm))
            fastest = std::max(fastest, section->bpm);
    return MAX_SUSTAIN_STEPS * (60000.0 / fastest / 4.0);
}

void Song::construct(std::optional<std::string> title, std::vector<Ref<Section>> sections, double tempo) {
    song = std::move(title);
    notes = std::move(sections);
    bpm = tempo;
}

Ref<Song> Song::loadFromJson(std::string_view name, std::optional<std::string_view> folder,
                             std::string_view title) {
    vudizi::trace(name);
    const std::string_view song = !title.empty() ? title : folder ? *folder : name;
    const std::string key = Paths::songKey(folder ? *folder : name);
    const std::string file = vudizi::asciiLower(name);
    vudizi::trace("loading " + key + "/" + file);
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
    Ref<Song> read = parseJSONshit(chart, id, song);
    requirePlayable(*read, id, song);
    return read;
}

void Song::requirePlayable(const Song& chart, std::string_view sourceId, std::string_view title) {
    const std::string_view song = title.empty() ? sourceId : title;
    if (const std::string fault = tempoFault(chart.bpm); !fault.empty())
        throw ChartError(chartSentence(
            song, "cannot be played: " + fault,
            std::string(sourceId) + ": \"bpm\" is " + vudizi::num::toText(chart.bpm) +
                "; it must be a number of at least " + vudizi::num::toText(MIN_TEMPO) + " beats a minute."));
    if (const int64_t objects = chartObjects(chart); objects > MAX_CHART_OBJECTS)
        throw ChartError(chartSentence(song, "cannot be played: it has too many notes.",
                                       std::string(sourceId) + " makes " + std::to_string(objects) +
                                           " notes and sustain pieces, at most " +
                                           std::to_string(MAX_CHART_OBJECTS) + "."));
}

Ref<Song> Song::parseJSONshit(std::string_view chartText, std::string_view sourceId, std::string_view title) {
    const std::string id(sourceId);
    const std::string_view song = title.empty() ? sourceId : title;
    if (chartText.size() > MAX_CHART_BYTES)
        throw ChartError(
            chartSentence(song, "is too large to read.",
                          id + " holds more than " + std::to_string(MAX_CHART_BYTES >> 20) + " MB."));
    if (vudizi::json::nesting(chartText) > MAX_CHART_DEPTH)
        throw ChartError(chartSentence(song, "could not be read: its values nest too deeply.",
                                       id + " nests arrays or objects more than " +
                                           vudizi::num::toText(MAX_CHART_DEPTH) + " deep."));
    OJson doc;
    try {
        DocumentReader reader;
        OJson::sax_parse(chartText.begin(), chartText.end(), &reader);
        doc = std::move(reader.document);
    } catch (const OJson::parse_error& e) {
        const auto [line, column] = lineAndColumn(chartText, e.byte);
        throw ChartError(chartSentence(song,
                                       "could not be read (line " + std::to_string(line) + ", column " +
                                           std::to_string(column) + "): the text is not valid JSON.",
                                       id + ": " + parserReason(e.what())));
    } catch (const OJson::exception& e) {
        throw ChartError(
            chartSentence(song, "could not be read: the text is not valid JSON.", id + ": " + e.what()));
    }
    const auto recordAt = doc.is_object() ? doc.find("song") : doc.end();
    if (!doc.is_object() || recordAt == doc.end() || !recordAt->is_object())
        throw ChartError(chartSentence(song, "could not be read: it holds no song.",
                                       id + " has no \"song\" record at its top."));
    const OJson& record = *recordAt;
    auto find = [&record](const char* key) -> const OJson* {
        const auto it = record.find(key);
        return it == record.end() ? nullptr : &*it;
    };

    auto chart = vudizi::make<Song>();
    chart->song = readText(find("song"));
    chart->bpm = readNumber(find("bpm"), 0);
    if (const OJson* sections = find("notes"); sections && sections->is_array()) {
        chart->notes.reserve(sections->size());
        for (const OJson& section : *sections) chart->notes.push_back(readSection(section));
    }
    chart->needsVoices = readFlag(find("needsVoices"));
    chart->speed = readNumber(find("speed"), 0);
    chart->player1 = readText(find("player1"));
    chart->player2 = readText(find("player2"));
    chart->gfVersion = readText(find("gfVersion"));
    chart->noteStyle = readText(find("noteStyle"));
    chart->stage = readText(find("stage"));
    keepExtras(record, SONG_KEYS, songExact, chart->extras, chart->absentKeys);
    chart->validScore = true;
    return chart;
}

std::string Song::toChartText() const {
    const Song& self = *this;
    OJson record = OJson::object();
    const auto same = [&self](int key, const OJson* file) {
        switch (key) {
        case S_NOTES: return self.notes.empty() && (!file || !file->is_array());
        case S_BPM: return self.bpm == readNumber(file, 0);
        case S_SPEED: return self.speed == readNumber(file, 0);
        case S_VOICES: return self.needsVoices == readFlag(file);
        case S_VALID: return self.validScore == readFlag(file);
        default: return *songText(self, key) == readText(file);
        }
    };
    const auto write = [&self](int key) -> OJson {
        switch (key) {
        case S_NOTES: {
            OJson sections = OJson::array();
            sections.get_ref<OJson::array_t&>().reserve(self.notes.size());
            for (const Ref<Section>& section : self.notes)
                sections.push_back(section ? sectionJson(*section) : OJson(nullptr));
            return sections;
        }
        case S_BPM: return numberJson(self.bpm);
        case S_SPEED: return numberJson(self.speed);
        case S_VOICES: return self.needsVoices;
        case S_VALID: return self.validScore;
        default: return textJson(*songText(self, key));
        }
    };
    writeRecord(record, SONG_KEYS, extras, absentKeys, same, write);
    OJson file = OJson::object();
    file["song"] = std::move(record);
    finiteNumbers(file);
    return file.dump(-1, ' ', false, OJson::error_handler_t::replace);
}

} // namespace game
