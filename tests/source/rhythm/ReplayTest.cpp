/*
 * Checks how replays are written, named, listed and read back, working on real files in a
 * temporary data folder. Each test starts with a fresh SaveSlot and a current song set through
 * PlayState, from which SaveReplay takes the settings, the song and the difficulty. The usual path
 * is save(), which returns the new file's name, then read() for the raw text or LoadReplay for the
 * parsed record. Refused input is planted with write(), often as a variant of good(). Trace
 * messages collect in SaveSlot::lines(), so a test that needs the messages of one call clears that
 * list just before it.
 */
#include "source/rhythm/Replay.h"

#include "kit/RegexPattern.h"
#include "platform/display/AtomicFileWriter.h"
#include "tests/source/rhythm/SaveSlot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

using game::PlayState;
using game::Replay;
using gametest::SaveSlot;
using vudizi::Dynamic;
namespace fs = std::filesystem;

namespace {

// The group keeps an alternation in the pattern inside both anchors. \z, unlike $, does not accept
// a newline left at the end, so the whole text has to match.
bool fullMatch(std::string_view text, const std::string& pattern) {
    return vudizi::RegexPattern("\\A(?:" + pattern + ")\\z", false).matches(text);
}

class ReplayTest : public ::testing::Test {
protected:
    SaveSlot slot;

    // Speed 1.3 differs both from the 1.5 of a new record and from the default scroll speed 1, so
    // a test can tell which of them reached a file.
    void SetUp() override { play("Tutorial", 1.3, 1); }

    static void play(const std::string& name, double speed, int32_t diff) {
        PlayState::SONG = vudizi::make<game::Song>(name, std::vector<vudizi::Ref<game::Section>>{}, 100);
        PlayState::SONG->speed = speed;
        PlayState::storyDifficulty = diff;
    }
    // The result is dereferenced unchecked, so the helpers built on this one need a bound save.
    // Asking for the path does not create the folder.
    static fs::path folder() { return *Replay::replayFolder(); }
    // A file that does not open gives an empty string and no failure of its own; the caller's
    // comparison has to catch it.
    static std::string read(const std::string& name) {
        std::ifstream in(folder() / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Creates the folder first because a test may plant a file before any replay was saved. The
    // stream is a temporary, so it is flushed and closed at the end of the statement and the next
    // call sees the full text. An existing file of that name is overwritten.
    static void write(const std::string& name, const std::string& text) {
        fs::create_directories(folder());
        std::ofstream(folder() / name, std::ios::binary) << text;
    }
    // Uses EXPECT and a fallback of "" because ASSERT cannot be used in a function that returns a
    // value. After a failed save the test therefore goes on with an empty name.
    static std::string save(const std::vector<double>& notes = {}) {
        const auto name = vudizi::make<Replay>("")->SaveReplay(notes);
        EXPECT_TRUE(name);
        return name.value_or("");
    }
    // A record that loads. Its exact spelling and key order matter: other tests cut or replace
    // pieces of this text, and one drops its last character to append a member.
    static std::string good() {
        return R"({"timestamp":"2021-09-02 15:03:05","noteSpeed":2.5,"replayGameVer":"1.0",)"
               R"("songNotes":[100.25,1200],"isDownscroll":true,"songDiff":2,"songName":"tutorial"})";
    }
};

TEST_F(ReplayTest, ANewRecordHoldsTheStartValues) {
    const auto rep = vudizi::make<Replay>("x.vornReplay");
    EXPECT_EQ(rep->path, "x.vornReplay");
    EXPECT_EQ(rep->replay["songName"], Dynamic("Tutorial"));
    EXPECT_EQ(rep->replay["songDiff"], Dynamic(int32_t(1)));
    EXPECT_TRUE(rep->replay["songNotes"].getArray()->empty());
    EXPECT_EQ(rep->replay["isDownscroll"], Dynamic(false));
    // A new record starts at 1.5 whatever the song or the setting says; the speed played, 1.3
    // here, comes in with SaveReplay.
    EXPECT_EQ(rep->replay["noteSpeed"], Dynamic(1.5));
    EXPECT_EQ(rep->replay["replayGameVer"], Dynamic("1.0"));
    EXPECT_TRUE(fullMatch(rep->replay["timestamp"].asString(), R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"));
}

TEST_F(ReplayTest, WriteAndReadBack) {
    SaveSlot::set("scrollSpeed", 2.5);
    SaveSlot::set("downscroll", true);
    play("Tutorial", 1.3, 2);
    // The sum 0.1 + 0.2 is 0.30000000000000004 as a double and must appear as 0.3 in the file, so
    // times are written in a shortened form. 1200 must come out without a decimal point.
    const std::string name = save({100.25, 1200, 2.35, 1234.56, 0.1 + 0.2});

    // The file name keeps the capital of "Tutorial" while the stored songName is lower case.
    // Thirteen digits are the current time in milliseconds.
    EXPECT_TRUE(fullMatch(name, R"(replay-Tutorial-time\d{13}\.vornReplay)")) << name;
    EXPECT_EQ(folder().filename(), "replays");
    EXPECT_EQ(folder().parent_path().filename(), "vexlin") << "beside the save slot";
    EXPECT_TRUE(fullMatch(
        read(name), R"(\{"timestamp":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d","noteSpeed":2.5,"replayGameVer":"1.0",)"
                    R"("songNotes":\[100.25,1200,2.35,1234.56,0.3\],"isDownscroll":true,"songDiff":2,)"
                    R"("songName":"tutorial"\})"))
        << read(name);
    // Finished replays begin with "replay-", so an entry with another first letter would be a
    // leftover of the write.
    for (const auto& entry : fs::directory_iterator(folder()))
        EXPECT_EQ(entry.path().filename().string()[0], 'r') << "no temporary file is left";

    std::string reason;
    const auto rep = Replay::LoadReplay(name, &reason);
    ASSERT_TRUE(rep) << reason;
    EXPECT_EQ(rep->replay["songName"], Dynamic("tutorial"));
    EXPECT_EQ(rep->replay["songDiff"], Dynamic(int32_t(2)));
    EXPECT_EQ(rep->replay["noteSpeed"], Dynamic(2.5));
    EXPECT_EQ(rep->replay["isDownscroll"], Dynamic(true));
    EXPECT_EQ(rep->replay["replayGameVer"], Dynamic("1.0"));
    EXPECT_TRUE(rep->replay["timestamp"].isString());
    const auto& notes = *rep->replay["songNotes"].getArray();
    ASSERT_EQ(notes.size(), 5u);
    EXPECT_EQ(notes[1], Dynamic(int32_t(1200)));
    EXPECT_EQ(notes[3], Dynamic(1234.56));
    // The summary is the last message of a successful load, and its note count is that of the list
    // read back, not of the list saved.
    EXPECT_EQ(SaveSlot::lines().back(),
              "basic replay data:\nSong Name: tutorial\nSong Diff: 2\nNotes Length: 5");
    EXPECT_EQ(Replay::listReplays(), std::vector<std::string>{name});
}

// The longest play a chart allows, every note and sustain piece hit at the longest times a song
// may have, is written and read back whole; one hit time more is refused.
TEST_F(ReplayTest, TheLongestPlayReadsBackAndOneHitMoreIsRefused) {
    std::vector<double> times(Replay::maxNotes);
    // 86400000 ms is 24 hours, and the quarter adds decimals, so an entry such as 86400000.25 with
    // its comma takes 12 bytes. With 65536 entries that is about 786 KB, which also has to stay
    // within Replay::maxFileBytes.
    for (std::size_t i = 0; i < times.size(); ++i) times[i] = 86400000.25 + static_cast<double>(i);
    const std::string name = save(times);
    std::string reason;
    const auto rep = Replay::LoadReplay(name, &reason);
    ASSERT_TRUE(rep) << reason;
    EXPECT_EQ(rep->replay["songNotes"].getArray()->size(), Replay::maxNotes);

    std::string text = read(name);
    // Finds the end of the note list by the key that follows it, which relies on the fixed key
    // order of the written text. The added 5 is a valid time, so only the count can be at fault.
    text.insert(text.find("],\"isDownscroll\""), ",5");
    write("over.vornReplay", text);
    EXPECT_EQ(Replay::LoadReplay("over.vornReplay", &reason), nullptr);
    // The limit is met while the JSON text is parsed, before the notes are looked at one by one.
    // Replay::maxNotes has to agree with it, or a replay could be saved that does not load.
    EXPECT_EQ(reason, "replay over.vornReplay: JSON text holds a list or object of more than 65536 entries");
}

TEST_F(ReplayTest, RecordedSpeed) {
    // A saved speed above 1 is recorded as it is. With 1, 0.9 or a value that is no number, the
    // song's own 1.3 is recorded instead. A whole 3 is written without a decimal point.
    const struct {
        Dynamic saved;
        const char* written;
    } cases[] = {{int32_t(1), "1.3"}, {0.9, "1.3"}, {1.1, "1.1"}, {int32_t(3), "3"}, {"fast", "1.3"}};
    for (const auto& c : cases) {
        SaveSlot::set("scrollSpeed", c.saved);
        const std::string text = read(save());
        // The closing comma is part of the search, so 1.3 does not match a longer number such as
        // 1.35.
        EXPECT_NE(text.find(std::string("\"noteSpeed\":") + c.written + ","), std::string::npos)
            << c.saved.toString() << ": " << text;
    }
}

TEST_F(ReplayTest, FormOfEmptyAndOddValues) {
    // With nothing set in the slot, downscroll is written as false. The difficulty 1 comes from
    // SetUp, and an empty note list is still written as [].
    const std::string empty = read(save());
    EXPECT_NE(empty.find(R"("songNotes":[],"isDownscroll":false,"songDiff":1,"songName":"tutorial"})"),
              std::string::npos)
        << empty;

    // toJsonText writes a fixed set of keys in a fixed order, whatever order they were set in.
    // Keys the record lacks become null, "extra" is dropped, and infinity, which JSON cannot
    // express, becomes null too.
    Dynamic record = Dynamic::record();
    record.getRecord()->set("songName", "a\"b\\c\n");
    record.getRecord()->set("songNotes",
                            Dynamic::array({std::numeric_limits<double>::infinity(), 1e21, 5e-7}));
    record.getRecord()->set("extra", true);
    EXPECT_EQ(Replay::toJsonText(record),
              R"({"timestamp":null,"noteSpeed":null,"replayGameVer":null,)"
              R"("songNotes":[null,1e+21,5e-07],"isDownscroll":null,"songDiff":null,)"
              R"("songName":"a\"b\\c\n"})");
}

TEST_F(ReplayTest, SongNamesAreSanitisedForTheFileName) {
    // Replacement works byte by byte: "../../" gives six underscores, and the two UTF-8 bytes of
    // the last letter in the sixth name give two. Spaces stay, and an empty name becomes "song" so
    // the file name keeps its middle part.
    const struct {
        const char* song;
        const char* part;
    } cases[] = {
        {"Tutorial", "Tutorial"},
        {"../../etc/passwd", "______etc_passwd"},
        {"Sire Fray", "Sire Fray"},
        {"C:\\x:y", "C__x_y"},
        {"", "song"},
        {"caf\xc3\xa9", "caf__"},
    };
    for (const auto& c : cases) EXPECT_EQ(Replay::sanitiseSongName(c.song), c.part) << c.song;
    // A cap on length keeps the whole file name within what a file system accepts, since the
    // prefix, time and extension are added to it.
    EXPECT_EQ(Replay::sanitiseSongName(std::string(300, 'x')).size(), 64u);

    // Only the file name is sanitised. The record keeps the song name with its slashes, so the
    // save succeeds inside the folder and the later load refuses the content.
    play("../../outside", 1, 1);
    const std::string name = save();
    EXPECT_TRUE(name.starts_with("replay-______outside-time")) << name;
    EXPECT_TRUE(fs::exists(folder() / name));
    EXPECT_EQ(Replay::LoadReplay(name), nullptr) << "a song name that is no id does not load";
}

TEST_F(ReplayTest, AFailedWriteLosesNothing) {
    EXPECT_FALSE(fs::exists(folder()));
    save();
    EXPECT_TRUE(fs::is_directory(folder())) << "created when missing";
    fs::remove_all(folder());
    // A plain file now has the folder's name, so the folder can neither be created nor written
    // into. This makes the save fail without depending on permissions, which would not stop a test
    // run as root.
    std::ofstream(folder()) << "in the way";
    SaveSlot::lines().clear();
    EXPECT_FALSE(vudizi::make<Replay>("")->SaveReplay({1, 2, 3}));
    ASSERT_FALSE(SaveSlot::lines().empty());
    EXPECT_TRUE(SaveSlot::lines().back().starts_with("replay not saved: ")) << SaveSlot::lines().back();

    // Without a current song there is nothing to record, so SaveReplay returns no name instead of
    // failing on the null reference.
    PlayState::SONG = nullptr;
    EXPECT_FALSE(vudizi::make<Replay>("")->SaveReplay({}));
    vudizi::VzG::save->destroy();
    // The song is put back so that the destroyed save is the one thing left that can make this
    // call fail.
    play("Tutorial", 1, 1);
    EXPECT_FALSE(vudizi::make<Replay>("")->SaveReplay({}));
}

TEST_F(ReplayTest, ARefusedWriteLeavesTheFolderAsItWas) {
    const std::string kept = save({1});
    const std::string before = read(kept);
    // The hook is asked at each step of the writer and returns an errno value, or 0 to let the
    // step go on. Failing only WRITE means the steps before it have run, so there may be something
    // to tidy up.
    platform::AtomicFileWriter::setFailureHook([](const fs::path&, platform::AtomicFileWriter::Step step) {
        return step == platform::AtomicFileWriter::Step::WRITE ? ENOSPC : 0;
    });
    SaveSlot::lines().clear();
    const auto refused = vudizi::make<Replay>("")->SaveReplay({2});
    // The hook is static and would outlive this test. It is removed before the first ASSERT,
    // because a failing ASSERT returns at once and would leave later tests with failing writes.
    platform::AtomicFileWriter::setFailureHook({});
    EXPECT_FALSE(refused);
    ASSERT_FALSE(SaveSlot::lines().empty());
    EXPECT_TRUE(SaveSlot::lines().back().starts_with("replay not saved: ")) << SaveSlot::lines().back();
    EXPECT_NE(SaveSlot::lines().back().find("No space left on device"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename());
    // Looks at the raw folder and not at listReplays(), which leaves out some names and could hide
    // a leftover.
    EXPECT_EQ(names, std::vector<std::string>{kept}) << "no part of the refused replay stays";
    EXPECT_EQ(read(kept), before);
}

TEST_F(ReplayTest, TwoSavesWriteTwoFiles) {
    const std::string first = save({1});
    const std::string second = save({2});
    // Both saves may fall in the same millisecond. The names must differ either way, by the time
    // or by the suffix.
    EXPECT_NE(first, second);
    EXPECT_EQ(Replay::listReplays().size(), 2u);
}

TEST_F(ReplayTest, ANameTakenInTheSameMillisecondGetsASuffix) {
    save(); // makes the folder
    const struct {
        const char* planted; // what already lies in the folder, made before the name is chosen
        const char* expected;
    } cases[] = {
        {nullptr, "replay-tutorial-time1000.vornReplay"},
        {"replay-tutorial-time1000.vornReplay", "replay-tutorial-time1000-2.vornReplay"},
        {"replay-tutorial-time1000-2.vornReplay", "replay-tutorial-time1000-3.vornReplay"},
    };
    // Planted files stay from one round to the next: in the third, time1000 and time1000-2 both
    // exist, so the answer is time1000-3. The time is passed in, which makes the clash repeatable.
    for (const auto& c : cases) {
        if (c.planted) write(c.planted, good());
        EXPECT_EQ(Replay::freeFileName(folder(), "tutorial", 1000), c.expected)
            << (c.planted ? c.planted : "");
    }
    fs::create_directory(folder() / "replay-tutorial-time2000.vornReplay");
    // The link's target does not exist, and fs::exists follows links and would call this name
    // free. The check has to look at the entry itself.
    fs::create_symlink(folder() / "nowhere", folder() / "replay-tutorial-time2000-2.vornReplay");
    EXPECT_EQ(Replay::freeFileName(folder(), "tutorial", 2000), "replay-tutorial-time2000-3.vornReplay")
        << "a folder and a dangling link are taken too";
    EXPECT_EQ(read("replay-tutorial-time1000.vornReplay"), good()) << "nothing planted was replaced";
}

TEST_F(ReplayTest, BadFilesFailWithAReason) {
    // Swaps one piece of a valid text. If the piece is not there, the expectation fails and
    // replace() then throws std::out_of_range, so a changed good() cannot quietly turn a bad case
    // into a valid one.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Most entries change one member of good() and leave the rest valid, so that member alone must
    // cause the refusal. Difficulty 3 sits just above the accepted 2, 1.5 must not be rounded, and
    // 1 is not taken as a boolean.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not json", "{\"songName\":"},
        {"empty", ""},
        {"a list", "[1,2,3]"},
        {"no name", replaced(good(), R"(,"songName":"tutorial")", "")},
        {"name no string", replaced(good(), R"("tutorial")", "7")},
        {"name a path", replaced(good(), R"("tutorial")", R"("../../secret")")},
        {"diff out of range", replaced(good(), R"("songDiff":2)", R"("songDiff":3)")},
        {"diff a fraction", replaced(good(), R"("songDiff":2)", R"("songDiff":1.5)")},
        {"diff a string", replaced(good(), R"("songDiff":2)", R"("songDiff":"2")")},
        {"notes missing", replaced(good(), R"("songNotes":[100.25,1200],)", "")},
        {"notes no list", replaced(good(), "[100.25,1200]", "100")},
        {"a note no number", replaced(good(), "[100.25,1200]", R"([100.25,"x"])")},
        {"a negative note", replaced(good(), "[100.25,1200]", "[-5]")},
        {"downscroll a number", replaced(good(), R"("isDownscroll":true)", R"("isDownscroll":1)")},
        {"speed zero", replaced(good(), R"("noteSpeed":2.5)", R"("noteSpeed":0)")},
        {"speed huge", replaced(good(), R"("noteSpeed":2.5)", R"("noteSpeed":1e300)")},
        {"speed null", replaced(good(), R"("noteSpeed":2.5)", R"("noteSpeed":null)")},
        {"version missing", replaced(good(), R"("replayGameVer":"1.0",)", "")},
        {"timestamp a number", replaced(good(), R"("2021-09-02 15:03:05")", "5")},
        {"deep", std::string(100, '[') + std::string(100, ']')},
    };
    write("good.vornReplay", good());
    // The unchanged text has to load first; otherwise the cases below could fail for a reason they
    // share.
    ASSERT_TRUE(Replay::LoadReplay("good.vornReplay"));
    for (const auto& c : cases) {
        write("bad.vornReplay", c.text);
        SaveSlot::lines().clear();
        std::string reason;
        EXPECT_EQ(Replay::LoadReplay("bad.vornReplay", &reason), nullptr) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
        // A failed load traces two messages, the second with the same reason the caller receives.
        // The list is cleared in each round to make the count hold.
        ASSERT_EQ(SaveSlot::lines().size(), 2u) << c.what;
        EXPECT_EQ(SaveSlot::lines()[1], "failed!\n" + reason) << c.what;
    }

    // The file still holds the last case of the table. LoadFromJSON has to check everything before
    // it replaces the record, or a failure would leave a mix of old and new values.
    auto rep = vudizi::make<Replay>("bad.vornReplay");
    EXPECT_FALSE(rep->LoadFromJSON());
    EXPECT_EQ(rep->replay["songName"], Dynamic("Tutorial")) << "a failed load keeps the record it had";
    EXPECT_FALSE(rep->error.empty());
}

TEST_F(ReplayTest, OnlyBareNamesFromTheFolderAreOpened) {
    write("good.vornReplay", good());
    // The text outside the folder is valid on purpose, so a name that reached it would load and
    // show up here as a failure.
    std::ofstream(folder().parent_path() / "outside.vornReplay") << good();
    fs::create_symlink(folder().parent_path() / "outside.vornReplay", folder() / "link.vornReplay");
    fs::create_directories(folder() / "sub.vornReplay");
    write(".hidden.vornReplay", good());
    // Joining a folder with an absolute path such as /etc/hostname drops the folder altogether, so
    // names must be checked before they are joined. The link and the subfolder have acceptable
    // names and must be refused for what they are.
    for (const char* name : {"../outside.vornReplay", "/etc/hostname", "sub.vornReplay/x", "link.vornReplay",
                             "sub.vornReplay", "missing.vornReplay", "", ".hidden.vornReplay", "a\\b"}) {
        std::string reason;
        EXPECT_EQ(Replay::LoadReplay(name, &reason), nullptr) << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
    // The list follows the same rules as loading: the link, the subfolder and the hidden file have
    // the right extension and are still left out.
    EXPECT_EQ(Replay::listReplays(), std::vector<std::string>{"good.vornReplay"});

    // One byte above the limit. The message must speak of the size, because a text of blanks would
    // fail as JSON as well.
    write("big.vornReplay", std::string(Replay::maxFileBytes + 1, ' '));
    std::string reason;
    EXPECT_EQ(Replay::LoadReplay("big.vornReplay", &reason), nullptr);
    EXPECT_NE(reason.find("too large"), std::string::npos) << reason;
}

TEST_F(ReplayTest, ExtraMembersStay) {
    // Takes off the closing brace, adds a member and closes the record again. Loading keeps the
    // unknown member, while toJsonText leaves such members out.
    write("extra.vornReplay", good().substr(0, good().size() - 1) + R"(,"mod":"x"})");
    const auto rep = Replay::LoadReplay("extra.vornReplay");
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->replay["mod"], Dynamic("x"));
}

} // namespace
