/*
 * Chart text reaches Song in two ways: loadFromJson reads files that the fixture writes into its
 * asset folder, and parseJSONshit takes the text directly. The tests then check what is read as
 * written, what falls back to a default or is corrected, and what is refused with a ChartError.
 * The fixture also collects trace lines in a static list, which SetUp empties so that one test
 * does not see the lines of another.
 */
#include "source/Song.h"

#include "kit/Trace.h"
#include "source/ChartError.h"
#include "source/Paths.h"
#include "tests/game/AssetFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::ChartError;
using game::NoteEntry;
using game::Song;
using vudizi::Ref;

namespace {

// The text says validScore is false and carries a generatedBy key beside song, so loading it also
// shows that the flag is overruled and the extra key does no harm. Its three sections are one with
// notes, one without notes but with altAnim, and one that changes the tempo to 200.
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
    void SetUp() override {
        game::Paths::staticInit();
        vudizi::setTraceFunction(
            [](std::string_view line, const vudizi::SourceLocation&) { traced().emplace_back(line); });
        // The list outlives each fixture object, so lines from an earlier test would still be in
        // it and break the exact comparison in ValidChartReadsEveryField.
        traced().clear();
    }
    void TearDown() override { vudizi::setTraceFunction(nullptr); }

    // Being static, the list can be reached from the trace callback, which captures nothing and so
    // has no fixture pointer.
    static std::vector<std::string>& traced() {
        static std::vector<std::string> lines;
        return lines;
    }
    void chart(const std::string& relative, const std::string& text) {
        assets.write("assets/data/" + relative, text);
        assets.library("default");
    }
    // The path is the same on each call, so a second load in one test overwrites the first file
    // and must return a Song made from the new text.
    Ref<Song> load(const std::string& text) {
        chart("test/test.json", text);
        return Song::loadFromJson("test", "test");
    }

    gametest::AssetFolder assets;
};

void expectSameChart(const Song& a, const Song& b) {
    EXPECT_EQ(a.song, b.song);
    EXPECT_EQ(a.bpm, b.bpm);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.needsVoices, b.needsVoices);
    EXPECT_EQ(a.player2, b.player2);
    // ASSERT_EQ leaves this helper at once when the counts differ, which keeps the loop from
    // indexing past the end of the shorter list. It needs a function returning void.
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
    // The whole list is compared, so an additional trace line during a load, or a different order,
    // fails the test.
    EXPECT_EQ(traced(), (std::vector<std::string>{"test", "loading test/test"}));
}

TEST_F(SongTest, TrailingTextAfterTheClosingBraceIsIgnored) {
    const Ref<Song> clean = load(VALID);
    // The last tail starts with a zero byte, so its length is given: two control characters plus
    // the seven letters of "garbage" make 9. Without the length the string would end at the zero
    // byte and come out empty.
    const std::vector<std::string> tails = {"\n\r\nx", "  \n", std::string("\0\x1agarbage", 9)};
    for (const std::string& tail : tails) {
        const Ref<Song> dirty = load(VALID + tail);
        expectSameChart(*dirty, *clean);
    }
}

TEST_F(SongTest, MissingFieldsReadAsNull) {
    // Absent text reads as nullopt, while absent numbers read as 0 and flags as false. The note
    // [10, 2] has no third element and gets a sustain of 0.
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
    EXPECT_EQ(s->notes[1]->sectionNotes, (std::vector<NoteEntry>{{10, 2, 0}}));

    // A record without a notes key is still a playable chart with an empty section list, since
    // only the tempo is required.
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
    // A tempo has to be a finite number above zero: the text "150" is not converted, and 1e999 is
    // beyond the range of a double. The other cases break the JSON itself or the rule that the top
    // level is a record holding a song record.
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
    for (const char* name : {"../../secret", "a/b", "x:y", ""})
        EXPECT_THROW((void)Song::loadFromJson(name, "tutorial"), ChartError) << name;
    EXPECT_THROW((void)Song::loadFromJson("tutorial", ".."), ChartError);
    // The first assertion has already shown that this call throws, so the block checks only the
    // wording. The second argument becomes the folder and the first the file name, giving
    // nowhere/nothing.json.
    try {
        (void)Song::loadFromJson("nothing", "nowhere");
    } catch (const ChartError& e) {
        EXPECT_EQ(std::string(e.what()), "The chart assets/data/nowhere/nothing.json does not exist");
    }
}

TEST_F(SongTest, FolderFollowsTheSongKeyAndNameIsLowerCased) {
    chart("sirefray/sire-fray-hard.json", VALID);
    // The folder loses its space as well as its capitals, so "Sire Fray" becomes sirefray, while
    // the file name keeps its hyphens and is only lower-cased.
    const Ref<Song> s = Song::loadFromJson("Sire-Fray-hard", "Sire Fray");
    EXPECT_EQ(s->player2, "Vexlin");
    EXPECT_EQ(traced().back(), "loading sirefray/sire-fray-hard");
    // Without a folder the chart sits in the folder of its own name.
    chart("tutorial/tutorial.json", VALID);
    EXPECT_EQ(Song::loadFromJson("tutorial")->song, "Sire Fray");
}

TEST_F(SongTest, NumbersAreCheckedBeforeUse) {
    // The first three sections ask for a tempo of zero, a negative one and a text, and each loses
    // its changeBPM flag instead of failing the load. The fourth is usable, and its length of 8.9
    // is cut to 8.
    const Ref<Song> s = Song::parseJSONshit(R"({"song": {"bpm": 60, "notes": [
        {"changeBPM": true, "bpm": 0},
        {"changeBPM": true, "bpm": -30},
        {"changeBPM": true, "bpm": "fast"},
        {"changeBPM": true, "bpm": 120, "lengthInSteps": 8.9,
         "sectionNotes": [["a", 1, 0], [0, null, 0], [5], 7, [1.5, 2.7, "long"], [2, 1, 1e300], [3, 0, -4]]}
    ]}})");
    ASSERT_EQ(s->notes.size(), 4u);
    EXPECT_FALSE(s->notes[0]->changeBPM);
    EXPECT_FALSE(s->notes[1]->changeBPM);
    EXPECT_FALSE(s->notes[2]->changeBPM);
    const game::Section& last = *s->notes[3];
    EXPECT_TRUE(last.changeBPM);
    EXPECT_EQ(last.lengthInSteps, 8);
    // The fastest tempo is 120: a step lasts 125 ms, so no sustain outlasts 1024 of them.
    const double cap = Song::MAX_SUSTAIN_STEPS * 125.0;
    // Four of the seven entries are dropped: a text as time, a null lane, a list of one element
    // and a bare number. Of the rest, lane 2.7 becomes 2 and the sustain "long" becomes 0, 1e300
    // is cut to 1024 * 125 = 128000, and the negative sustain stays as it is. The chart's own
    // tempo of 60 would have given steps of 250 ms and twice that cap.
    EXPECT_EQ(last.sectionNotes, (std::vector<NoteEntry>{{1.5, 2, 0}, {2, 1, cap}, {3, 0, -4}}));
}

// Every note and sustain piece becomes a sprite when the song starts: a chart that would make
// more than the cap is refused with a message before anything is built.
TEST_F(SongTest, ChartsThatWouldMakeTooManyNotesAreRefused) {
    // The notes lie one millisecond apart in a single section, all in lane 0 with the same
    // sustain, so the object count is notes * (1 + pieces per note).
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
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            (void)Song::parseJSONshit(chart(c.notes, c.sustain), "big");
            // Reached only if nothing was thrown; without it an accepted chart would pass
            // unnoticed, because the message is checked in the handler.
            ADD_FAILURE() << "the chart was accepted";
        } catch (const ChartError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "The chart big has too many notes: " + std::to_string(c.objects) +
                          " notes and sustain pieces, at most 65536");
        }
    }
    // The limit itself is allowed: 65536 notes without sustain all come through.
    EXPECT_EQ(Song::parseJSONshit(chart(int32_t(Song::MAX_CHART_OBJECTS), 0))->notes[0]->sectionNotes.size(),
              std::size_t(Song::MAX_CHART_OBJECTS));
    // One note fewer than in the refused case gives 63 * 1025 = 64575 objects, which fits.
    EXPECT_EQ(Song::parseJSONshit(chart(63, 125.0 * 1024))->notes[0]->sectionNotes.size(), 63u);
}

} // namespace
