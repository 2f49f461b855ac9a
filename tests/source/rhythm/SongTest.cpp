/*
 * Checks the reading, writing and refusal of song charts. Most tests put chart text in a temporary
 * asset folder and load it with loadFromJson, or pass it straight to parseJSONshit. Both give a
 * Song that keeps what the text held, and toChartText writes it out again. Charts that cannot be
 * read raise a ChartError, while limits that matter only for play are checked apart, by
 * playable(), sustainCap() and requirePlayable().
 */
#include "source/rhythm/Song.h"

#include "kit/Trace.h"
#include "source/play/PlayState.h"
#include "source/rhythm/ChartError.h"
#include "source/rhythm/ChartNote.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Paths.h"
#include "tests/source/rhythm/AssetFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using game::ChartError;
using game::NoteEntry;
using game::Song;
using vudizi::Ref;

namespace {

// A note is a list of time in milliseconds, lane and sustain length. The false "validScore", the
// mix of 150 and 200.0, and the key beside "song" are there to show that reading copes with them.
const std::string VALID = R"({"song": {
    "song": "Sire Fray", "bpm": 150, "speed": 2.5, "needsVoices": true, "validScore": false,
    "player1": "bf", "player2": "Vexlin", "gfVersion": "gf-car", "noteStyle": "pixel", "stage": "gearwheel",
    "notes": [
        {"lengthInSteps": 16, "mustHitSection": true, "typeOfSection": 0,
         "sectionNotes": [[0, 1, 0], [400.5, 6, 250]]},
        {"lengthInSteps": 16, "mustHitSection": false, "altAnim": true, "sectionNotes": []},
        {"lengthInSteps": 16, "mustHitSection": true, "changeBPM": true, "bpm": 200.0,
         "sectionNotes": [[3200, 3, 0]]}
    ]}, "generatedBy": "editor"})";

class SongTest : public testing::Test {
protected:
    // Path lookup and the trace function are global, so both are set anew for each test, and the
    // list is emptied because it outlives the fixture.
    void SetUp() override {
        game::Paths::staticInit();
        vudizi::setTraceFunction(
            [](std::string_view line, const vudizi::SourceLocation&) { traced().emplace_back(line); });
        traced().clear();
    }
    void TearDown() override { vudizi::setTraceFunction(nullptr); }

    static std::vector<std::string>& traced() {
        static std::vector<std::string> lines;
        return lines;
    }
    void chart(const std::string& relative, const std::string& text) {
        assets.write("assets/data/" + relative, text);
        assets.library("default");
    }
    // Writes to the same path each time, so a test can call this repeatedly and gets the text it
    // passed last.
    Ref<Song> load(const std::string& text) {
        chart("test/test.json", text);
        return Song::loadFromJson("test", "test");
    }

    gametest::AssetFolder assets;
};

// Both charts need a section list of the same length before they can be compared by index. The
// ASSERT leaves only this helper; the calling test goes on.
void expectSameChart(const Song& a, const Song& b) {
    EXPECT_EQ(a.song, b.song);
    EXPECT_EQ(a.bpm, b.bpm);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.needsVoices, b.needsVoices);
    EXPECT_EQ(a.player2, b.player2);
    ASSERT_EQ(a.notes.size(), b.notes.size());
    for (std::size_t i = 0; i < a.notes.size(); ++i) {
        EXPECT_EQ(a.notes[i]->sectionNotes, b.notes[i]->sectionNotes);
        EXPECT_EQ(a.notes[i]->lengthInSteps, b.notes[i]->lengthInSteps);
        EXPECT_EQ(a.notes[i]->changeBPM, b.notes[i]->changeBPM);
    }
}

TEST_F(SongTest, ValidChartReadsEveryField) {
    const Ref<Song> s = load(VALID);
    EXPECT_EQ(s->song, "Sire Fray");
    EXPECT_EQ(s->bpm, 150);
    EXPECT_EQ(s->speed, 2.5);
    EXPECT_TRUE(s->needsVoices);
    // The text says false; reading sets the field to true regardless.
    EXPECT_TRUE(s->validScore);
    EXPECT_EQ(s->player1, "bf");
    EXPECT_EQ(s->player2, "Vexlin");
    EXPECT_EQ(s->gfVersion, "gf-car");
    EXPECT_EQ(s->noteStyle, "pixel");
    EXPECT_EQ(s->stage, "gearwheel");
    ASSERT_EQ(s->notes.size(), 3u);
    EXPECT_EQ(s->notes[0]->sectionNotes, (std::vector<NoteEntry>{{0, 1, 0}, {400.5, 6, 250}}));
    EXPECT_TRUE(s->notes[0]->mustHitSection);
    EXPECT_FALSE(s->notes[1]->mustHitSection);
    EXPECT_TRUE(s->notes[1]->altAnim);
    EXPECT_TRUE(s->notes[2]->changeBPM);
    EXPECT_EQ(s->notes[2]->bpm, 200);
    // One load leaves exactly these two messages, the second with folder and name as they were
    // looked up.
    EXPECT_EQ(traced(), (std::vector<std::string>{"test", "loading test/test"}));
}

TEST_F(SongTest, TrailingTextAfterTheClosingBraceIsIgnored) {
    const Ref<Song> clean = load(VALID);
    // The third tail begins with a zero byte, so its length is given: 2 control bytes and 7
    // letters make 9. Built from a plain literal it would end up empty and test nothing.
    const std::vector<std::string> tails = {"\n\r\nx", "  \n", std::string("\0\x1agarbage", 9)};
    for (const std::string& tail : tails) {
        const Ref<Song> dirty = load(VALID + tail);
        expectSameChart(*dirty, *clean);
    }
}

// Missing texts become nullopt, numbers 0 and flags false. A missing tempo, by contrast, makes the
// whole chart fail, so these texts carry one.
TEST_F(SongTest, MissingFieldsReadAsNull) {
    const Ref<Song> s = load(R"({"song": {"bpm": 120, "notes": [{}, {"sectionNotes": [[10, 2]]}]}})");
    EXPECT_EQ(s->song, std::nullopt);
    EXPECT_FALSE(s->needsVoices);
    EXPECT_EQ(s->speed, 0);
    EXPECT_EQ(s->player1, std::nullopt);
    EXPECT_EQ(s->gfVersion, std::nullopt);
    EXPECT_EQ(s->noteStyle, std::nullopt);
    EXPECT_EQ(s->stage, std::nullopt);
    ASSERT_EQ(s->notes.size(), 2u);
    const game::Section& empty = *s->notes[0];
    // A missing length still counts sixteen steps, so the tempo map and the section walk advance.
    EXPECT_EQ(empty.lengthInSteps, 16);
    EXPECT_FALSE(empty.mustHitSection);
    EXPECT_FALSE(empty.changeBPM);
    EXPECT_EQ(empty.bpm, 0);
    EXPECT_FALSE(empty.altAnim);
    // A note of two numbers gets a sustain of 0.
    EXPECT_EQ(s->notes[1]->sectionNotes, (std::vector<NoteEntry>{{10, 2, 0}}));

    const Ref<Song> bare = load(R"({"song": {"bpm": 90}})");
    EXPECT_TRUE(bare->notes.empty());
}

TEST_F(SongTest, ValidScoreIsAlwaysSet) {
    EXPECT_TRUE(Song::parseJSONshit(R"({"song": {"bpm": 100, "validScore": false}})")->validScore);
}

TEST_F(SongTest, UnplayableChartsAreChartErrors) {
    struct Case {
        const char* what;
        std::string text;
    };
    // Whatever goes wrong, the caller has one exception type to catch. A tempo in quotes is not
    // converted, and 1e999 lies beyond the range of a double, so it cannot stand as a tempo.
    const std::vector<Case> cases = {
        {"no brace", "this is not a chart"},
        {"only an opening brace", "{\"song\": {\"bpm\": 100"},
        {"empty", ""},
        {"malformed", "{\"song\": {\"bpm\": 100,}}"},
        {"no song record", R"({"chart": {"bpm": 100}})"},
        {"song is no record", R"({"song": "Tutorial"})"},
        {"top level array", R"([{"song": {"bpm": 100}}])"},
        {"tempo zero", R"({"song": {"bpm": 0}})"},
        {"tempo negative", R"({"song": {"bpm": -120}})"},
        {"tempo text", R"({"song": {"bpm": "150"}})"},
        {"tempo missing", R"({"song": {"song": "x"}})"},
        {"tempo overflow", R"({"song": {"bpm": 1e999}})"},
    };
    for (const Case& c : cases) {
        EXPECT_THROW((void)load(c.text), ChartError) << c.what;
    }
}

TEST_F(SongTest, MissingChartAndRefusedNamesAreChartErrors) {
    EXPECT_THROW((void)Song::loadFromJson("nothing", "nowhere"), ChartError);
    assets.write("secret.json", R"({"song": {"bpm": 100}})");
    // A name with a path or drive separator and an empty name are refused with the same exception
    // as a missing file. The folder argument is checked as well, as the ".." below shows.
    for (const char* name : {"../../secret", "a/b", "x:y", ""})
        EXPECT_THROW((void)Song::loadFromJson(name, "tutorial"), ChartError) << name;
    EXPECT_THROW((void)Song::loadFromJson("tutorial", ".."), ChartError);
    try {
        (void)Song::loadFromJson("nothing", "nowhere");
    } catch (const ChartError& e) {
        // No title was passed, so the sentence falls back to the folder key. The detail after the
        // blank line gives the path as folder, then name.
        EXPECT_EQ(std::string(e.what()),
                  "The chart of nowhere is missing.\n\nThere is no file assets/data/nowhere/nothing.json.");
    }
}

// A player reads why a chart does not open as a sentence that names the song by its title and,
// for a file that is not JSON, where the fault is; the parser's own words come after it.
TEST_F(SongTest, AChartErrorReadsAsASentenceWithTheDetailAfterIt) {
    struct Case {
        const char* what;
        std::string text;
        std::string sentence;
        std::string detail;
    };
    // Lines and columns count from 1. In the first case the o of "oops" is column 12 of its line,
    // as no JSON value starts with it. In the second the comma is followed by the brace in column
    // 22, and the two blank lines count. In the last, "this" begins like "true", so the fault is
    // the h in column 23 and not the t in 22.
    const std::vector<Case> cases = {
        {"a fault on the third line", "{\"song\": {\"bpm\": 100,\n  \"notes\": [\n    [0, 1, oops]\n  ]}}",
         "The chart of Opening Act could not be read (line 3, column 12): the text is not valid JSON.",
         "assets/data/opening-act/opening-act.json: syntax error while parsing value - invalid literal;"},
        {"blank lines before it count", "\n\n{\"song\": {\"bpm\": 100,}}",
         "The chart of Opening Act could not be read (line 3, column 22): the text is not valid JSON.",
         "assets/data/opening-act/opening-act.json: syntax error"},
        {"no song record", R"({"chart": {"bpm": 100}})",
         "The chart of Opening Act could not be read: it holds no song.",
         "assets/data/opening-act/opening-act.json has no \"song\" record"},
        {"no tempo", R"({"song": {"bpm": 0}})", "The chart of Opening Act cannot be played: it has no tempo.",
         "\"bpm\" is 0; it must be a number of at least 0.001 beats a minute."},
        // A step at these tempi lasts so long that a note placed a few rows down is at no finite time.
        {"a tempo too slow to keep time", R"({"song": {"bpm": 1e-305}})",
         "The chart of Opening Act cannot be played: its tempo is too slow to keep time.",
         "must be a number of at least 0.001 beats a minute."},
        {"the smallest number above 0", R"({"song": {"bpm": 5e-324}})",
         "The chart of Opening Act cannot be played: its tempo is too slow to keep time.",
         "must be a number of at least 0.001 beats a minute."},
        {"cut short before its closing brace", "{\"song\": {\"notes\": [ this is not a chart",
         "The chart of Opening Act could not be read (line 1, column 23): the text is not valid JSON.",
         "syntax error while parsing value - invalid literal"},
    };
    for (const Case& c : cases) {
        chart("opening-act/opening-act.json", c.text);
        try {
            (void)Song::loadFromJson("opening-act", "opening-act", "Opening Act");
            // Reached only if loading throws nothing; without it such a case would pass unnoticed.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ChartError& e) {
            const std::string message = e.what();
            // The blank line parts the sentence for the player from the technical detail. The
            // sentence must match exactly, while the detail is searched for only behind the gap,
            // so it cannot slip into the sentence.
            const std::size_t gap = message.find("\n\n");
            ASSERT_NE(gap, std::string::npos) << c.what << ": " << message;
            EXPECT_EQ(message.substr(0, gap), c.sentence) << c.what;
            EXPECT_NE(message.find(c.detail, gap), std::string::npos) << c.what << ": " << message;
            // The parser's message is quoted without its exception tag, which means nothing to a
            // player.
            EXPECT_EQ(message.find("json.exception"), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST_F(SongTest, FolderFollowsTheSongKeyAndNameIsLowerCased) {
    chart("sirefray/sire-fray-hard.json", VALID);
    // The two arguments are treated differently: the folder loses its space and capitals, "Sire
    // Fray" to "sirefray", while the name is only lower-cased and keeps its hyphens.
    const Ref<Song> s = Song::loadFromJson("Sire-Fray-hard", "Sire Fray");
    EXPECT_EQ(s->player2, "Vexlin");
    EXPECT_EQ(traced().back(), "loading sirefray/sire-fray-hard");
    // Without a folder the chart sits in the folder of its own name.
    chart("tutorial/tutorial.json", VALID);
    EXPECT_EQ(Song::loadFromJson("tutorial")->song, "Sire Fray");
}

TEST_F(SongTest, TheRecordKeepsTheFileAndPlayChecksWhatItReads) {
    // Uses parseJSONshit directly, which keeps notes and tempo changes that play cannot use.
    // Dropping them here would lose them when the chart is saved again.
    const Ref<Song> s = Song::parseJSONshit(R"({"song": {"bpm": 60, "notes": [
        {"changeBPM": true, "bpm": 0},
        {"changeBPM": true, "bpm": -30},
        {"changeBPM": true, "bpm": "fast"},
        {"changeBPM": true, "bpm": 120, "lengthInSteps": 8.9,
         "sectionNotes": [["a", 1, 0], [0, null, 0], [5], 7, [1.5, 2.7, "long"], [2, 1, 1e300], [3, 0, -4]]}
    ]}})");
    ASSERT_EQ(s->notes.size(), 4u);
    // A tempo change no clock can run at stays in the chart; the clock passes it by.
    EXPECT_TRUE(s->notes[0]->changeBPM);
    EXPECT_TRUE(s->notes[1]->changeBPM);
    EXPECT_EQ(s->notes[1]->bpm, -30);
    const game::Section& last = *s->notes[3];
    EXPECT_EQ(last.lengthInSteps, 8);
    // Seven entries go in and seven stay, even the bare 7. Four are not playable: a time that is
    // text, a lane that is null, an entry without a lane and one that is no list.
    ASSERT_EQ(last.sectionNotes.size(), 7u);
    std::vector<NoteEntry> playable;
    for (const NoteEntry& e : last.sectionNotes)
        if (e.playable()) playable.push_back(e);
    // In the first, lane 2.7 is cut to 2 and the text "long" counts as no sustain. The huge and
    // the negative sustain remain as they are, since limiting them is left to play.
    EXPECT_EQ(playable, (std::vector<NoteEntry>{{1.5, 2, 0}, {2, 1, 1e300}, {3, 0, -4}}));
    // The fastest playable tempo is 120: a step lasts 125 ms, so play holds no note longer than
    // 1024 of them.
    EXPECT_EQ(s->sustainCap(), Song::MAX_SUSTAIN_STEPS * 125.0);
    const std::vector<game::ChartNote> laidOut = game::PlayState::chartNotes(*s, 0, 125, 1280);
    // An empty result would let the loop below pass without checking a note.
    ASSERT_FALSE(laidOut.empty());
    for (const game::ChartNote& n : laidOut)
        if (!n.isSustainNote) {
            // The entry with a sustain of 1e300 is the one this catches: uncut, it would ask for
            // an endless row of pieces.
            EXPECT_LE(n.sustainLength, s->sustainCap());
        }
    game::Conductor::mapBPMChanges(*s);
    // Of the four sections that ask for a change, 0, -30 and "fast" give no usable tempo, so only
    // the 120 enters the map.
    ASSERT_EQ(game::Conductor::bpmChangeMap.size(), 1u);
    EXPECT_EQ(game::Conductor::bpmChangeMap[0].bpm, 120);
}

// A chart read and written again is the chart it was: the same JSON value, whatever its file held
// beyond what play reads.
TEST_F(SongTest, LoadAndSaveKeepsEveryValue) {
    // The first chart mixes in what play ignores: unknown keys, notes with extra elements or a
    // fractional lane, a length of 8.5 and sections that are no records. All three say
    // "validScore" true, because reading sets it and a false would come back changed.
    const std::vector<std::string> charts = {
        R"({"song":{"song":"Sire Fray","bpm":150,"editor":{"zoom":2,"marks":[1,2.5]},"notes":[)"
        R"({"sectionNotes":[[0,1,0],[400.5,6,250,"alt",{"k":1}],[10,2],[1,1.5,0],["x"],7],)"
        R"("lengthInSteps":16,"mustHitSection":true,"colour":"red"},)"
        R"({"lengthInSteps":8.5,"bpm":"fast","changeBPM":true,"typeOfSection":0},)"
        R"("not a section",null,)"
        R"({"sectionNotes":[[100,3,4000000]],"changeBPM":true,"bpm":0}],)"
        R"("speed":2.5,"needsVoices":true,"player1":"bf","player2":7,"stage":"gearwheel","validScore":true}})",
        R"({"song":{"bpm":1e300,"notes":[],"validScore":true}})",
        R"({"song":{"bpm":100,"validScore":true}})",
    };
    for (const std::string& text : charts) {
        const Ref<Song> read = Song::parseJSONshit(text);
        const std::string written = read->toChartText();
        // Key order carries no meaning; numbers compare by value.
        EXPECT_EQ(nlohmann::json::parse(written), nlohmann::json::parse(text)) << text << "\n" << written;
        // Written once more, nothing moves.
        EXPECT_EQ(Song::parseJSONshit(written)->toChartText(), written);
        EXPECT_EQ(written.find('\n'), std::string::npos);
        EXPECT_TRUE(written.starts_with(R"({"song":{)"));
    }
}

TEST_F(SongTest, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    // As a JSON reader of ordered records reads them, at every level; unknown keys in file order.
    const Ref<Song> read = Song::parseJSONshit(
        R"({"song":{"zeta":1,"bpm":100,"alpha":{"b":1,"a":[1,{"c":2}],"b":[3]},"zeta":2,"bpm":120,)"
        R"("notes":[{"sectionNotes":[[0,1,0]],"x":1,"sectionNotes":[[5,2,0],[6,3,0,"t"]]}]}})");
    EXPECT_EQ(read->bpm, 120);
    // Known keys come first in an order of their own, "notes" before "bpm", and unknown ones
    // follow. "zeta" stays ahead of "alpha" with its second value 2, and inside "alpha" the key
    // "b" keeps its place before "a" and takes [3].
    EXPECT_EQ(
        read->toChartText(),
        R"({"song":{"notes":[{"sectionNotes":[[5,2,0],[6,3,0,"t"]],"x":1}],"bpm":120,"validScore":true,)"
        R"("zeta":2,"alpha":{"b":[3],"a":[1,{"c":2}]}}})");
}

// An edited field replaces the value from the file, while neighbours stay as they were written.
// The first note takes the new sustain and keeps its "tag", the untouched [5,2] does not grow a
// third number, and the 8.5 gives way to the 32 set in the editor.
TEST_F(SongTest, WhatTheEditorChangesIsWrittenAndTheRestKept) {
    const Ref<Song> s = Song::parseJSONshit(
        R"({"song":{"bpm":100,"notes":[{"lengthInSteps":8.5,"sectionNotes":[[0,1,0,"tag"],[5,2]]}]}})");
    game::Section& section = *s->notes[0];
    section.lengthInSteps = 32;
    section.sectionNotes[0].sustainLength = 300;
    section.sectionNotes.push_back({900, 4, 0});
    const nlohmann::ordered_json out = nlohmann::ordered_json::parse(s->toChartText());
    const auto& written = out["song"]["notes"][0];
    EXPECT_EQ(written["lengthInSteps"], 32);
    EXPECT_EQ(written["sectionNotes"].dump(), R"([[0,1,300,"tag"],[5,2],[900,4,0]])");
    EXPECT_EQ(out["song"]["validScore"], true);
}

// JSON has no infinity; a number that left the range, in a note, a field or a value kept from
// the file, is written as the nearest one inside it and reads back as the number it was nearest.
TEST_F(SongTest, NoNumberIsWrittenAsNull) {
    const double inf = std::numeric_limits<double>::infinity();
    const Ref<Song> s =
        Song::parseJSONshit(R"({"song":{"bpm":100,"notes":[{"sectionNotes":[[0,1,0,"x"]]}]}})");
    s->speed = -inf;
    game::Section& section = *s->notes[0];
    // NaN has no nearest number; it is written so that it reads back as 0, both here and as a
    // note's time.
    section.bpm = std::nan("");
    section.sectionNotes.push_back({inf, 2, -inf});
    section.sectionNotes.push_back({std::nan(""), 3, 0});
    const std::string text = s->toChartText();
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    const Ref<Song> back = Song::parseJSONshit(text);
    EXPECT_EQ(back->speed, -std::numeric_limits<double>::max());
    EXPECT_EQ(back->notes[0]->bpm, 0);
    const auto& notes = back->notes[0]->sectionNotes;
    ASSERT_EQ(notes.size(), 3u);
    // A null would have made a note unplayable, so this shows that each of the three still has a
    // usable time and lane.
    for (const NoteEntry& note : notes) EXPECT_TRUE(note.playable());
    EXPECT_EQ(notes[1],
              (NoteEntry{std::numeric_limits<double>::max(), 2, -std::numeric_limits<double>::max()}));
    EXPECT_EQ(notes[2], (NoteEntry{0, 3, 0}));
}

TEST_F(SongTest, TheEditorsDefaultChartWritesEveryKey) {
    // A song built in memory has no source text to follow, so the full set of keys is written,
    // defaults included.
    auto chart =
        vudizi::make<Song>(std::optional<std::string>("Test"), std::vector<Ref<game::Section>>{}, 150.0);
    const std::string text = chart->toChartText();
    EXPECT_EQ(
        text,
        R"({"song":{"song":"Test","notes":[],"bpm":150,"needsVoices":true,"speed":1,"player1":"bf",)"
        R"("player2":"dad","gfVersion":"gf","noteStyle":"normal","stage":"stage","validScore":false}})");
    // The text says false, as the song in memory does; reading it turns the flag to true.
    EXPECT_TRUE(Song::parseJSONshit(text)->validScore);
}

TEST_F(SongTest, NestingBeyondAnyChartIsRefused) {
    // The nesting sits under a key play does not know, so the depth limit has to cover the whole
    // text and not just the parts that are used.
    const std::string deep =
        R"({"song":{"bpm":100,"x":)" + std::string(300, '[') + std::string(300, ']') + "}}";
    EXPECT_THROW((void)Song::parseJSONshit(deep), ChartError);
    // The same 300 brackets inside a string are plain characters. A check that merely counted
    // brackets would refuse this chart.
    const std::string inText = R"({"song":{"bpm":100,"x":")" + std::string(300, '[') + R"("}})";
    EXPECT_NO_THROW((void)Song::parseJSONshit(inText));
}

// Every note and sustain piece becomes a sprite when the song starts: a chart that would make
// more than the cap is refused with a message before anything is built. The record itself keeps
// what the file says; the check is play's.
TEST_F(SongTest, ChartsThatWouldMakeTooManyNotesAreRefused) {
    // Builds one section whose notes lie 1 ms apart in lane 0, all with the same sustain.
    // std::to_string writes the sustain with six fixed decimals, such as 128000.000000, which JSON
    // accepts.
    const auto chart = [](int32_t notes, double sustain) {
        std::string text = R"({"song": {"bpm": 120, "notes": [{"sectionNotes": [)";
        for (int32_t i = 0; i < notes; ++i)
            text += (i ? "," : "") + std::string("[") + std::to_string(i) + ", 0, " +
                    std::to_string(sustain) + "]";
        return text + "]}]}}";
    };
    struct Case {
        const char* what;
        int32_t notes;
        double sustain;
        int64_t objects;
    };
    // At 120 beats a minute a step lasts 125 ms.
    const Case refused[] = {
        {"long sustains", 20000, 1e9, 20000 * int64_t(1 + Song::MAX_SUSTAIN_STEPS)},
        {"one note over", int32_t(Song::MAX_CHART_OBJECTS) + 1, 0, Song::MAX_CHART_OBJECTS + 1},
        {"pieces over", 64, 125.0 * 1024, 64 * 1025},
    };
    // A note counts as itself plus one piece for each step of its sustain. 1e9 ms would be 8000000
    // steps but is capped at 1024, giving 20000 * 1025 = 20500000. With 64 notes of 1024 steps the
    // count is 65600, just over 65536.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            const Ref<Song> read = Song::parseJSONshit(chart(c.notes, c.sustain), "big");
            Song::requirePlayable(*read, "big");
            // Needed because a chart that passes throws nothing and would otherwise end the round
            // without a check.
            ADD_FAILURE() << "the chart was accepted";
        } catch (const ChartError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "The chart of big cannot be played: it has too many notes.\n\nbig makes " +
                          std::to_string(c.objects) + " notes and sustain pieces, at most 65536.");
        }
    }
    // The largest charts that still pass: exactly 65536 notes without sustain, and 63 * 1025 =
    // 64575 notes and pieces, one long note fewer than the refused chart.
    for (const auto& [notes, sustain] :
         {std::pair{int32_t(Song::MAX_CHART_OBJECTS), 0.0}, {63, 125.0 * 1024}}) {
        const Ref<Song> read = Song::parseJSONshit(chart(notes, sustain));
        EXPECT_NO_THROW(Song::requirePlayable(*read, "big"));
        EXPECT_EQ(read->notes[0]->sectionNotes.size(), std::size_t(notes));
    }
}

} // namespace
