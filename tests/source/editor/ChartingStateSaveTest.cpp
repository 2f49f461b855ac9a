#include "source/editor/ChartingState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/Trace.h"
#include "platform/display/FileReference.h"
#include "platform/display/SharedObject.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Paths.h"
#include "tests/common/TempDir.h"
#include "tests/source/rhythm/AssetFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::ChartingState;
using game::PlayState;
using game::Song;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}
void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// An editor over a save slot and a data folder of the test's own, on a PATH without any save
// dialog program, so that saved charts go to the data folder.
class ChartingStateSaveTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
        setenv("PATH", (dir.path() / "bin").c_str(), 1);
        platform::SharedObject::discardAll();
        game::Paths::staticInit();
        PlayState::staticInit();
        ChartingState::staticInit();
        VzG::save = make<vudizi::util::VzSave>();
        VzG::save->bind("thrummet", std::string("vexlin"));
        traced().clear();
        vudizi::setTraceFunction(
            [](std::string_view line, const vudizi::SourceLocation&) { traced().emplace_back(line); });
        editor = make<ChartingState>();
    }
    void TearDown() override {
        editor->destroy();
        editor = nullptr;
        vudizi::setTraceFunction(nullptr);
        VzG::save->destroy();
        VzG::save = nullptr;
        PlayState::staticInit();
        platform::SharedObject::discardAll();
        restore("XDG_DATA_HOME", previousData);
        restore("PATH", previousPath);
    }

    static Ref<Song> chart(const std::string& title) {
        auto song = make<Song>(std::optional<std::string>(title), std::vector<Ref<game::Section>>{}, 150.0);
        auto section = make<game::Section>();
        section->sectionNotes = {{400, 6, 250}};
        song->notes.push_back(section);
        return song;
    }

    // Saves the editor's chart and waits for the dialog's end; the file it went to.
    fs::path saveAndWait() {
        editor->saveLevel();
        const Ref<platform::FileReference> file = editor->_file;
        if (!file) return {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (editor->_file && std::chrono::steady_clock::now() < deadline) {
            platform::FileReference::deliverFinished();
            std::this_thread::yield();
        }
        EXPECT_FALSE(editor->_file) << "the dialog's end clears the reference";
        EXPECT_FALSE(file->hasEventListener("complete"));
        return file->savedPath();
    }

    vztest::TempDir dir;
    std::optional<std::string> previousData = environment("XDG_DATA_HOME");
    std::optional<std::string> previousPath = environment("PATH");
    static std::vector<std::string>& traced() {
        static std::vector<std::string> lines;
        return lines;
    }
    Ref<ChartingState> editor;
};

// In the song's data folder form, as the pack and a mod's data folder hold its chart.
TEST_F(ChartingStateSaveTest, WithoutADialogTheChartLandsBesideTheSaveSlotAndReadsBack) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"My Song", "my-song/my-song.json"},
        {"Sire Fray", "sirefray/sirefray.json"},
        {"Wharfton Nice", "wharfton/wharfton.json"},
        {"a/b", "a_b/a_b.json"}};
    const fs::path charts =
        VzG::save
            ? platform::SharedObject::getLocal("thrummet", "vexlin")->filePath().parent_path() / "charts"
            : fs::path();
    for (const auto& [title, file] : names) {
        editor->_song = chart(title);
        const fs::path saved = saveAndWait();
        EXPECT_EQ(saved, charts / file) << title;
        std::ifstream in(saved, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), editor->_song->toChartText());
        const Ref<Song> back = Song::parseJSONshit(text.str());
        EXPECT_EQ(back->song, title);
        EXPECT_EQ(back->notes.at(0)->sectionNotes, editor->_song->notes[0]->sectionNotes);
    }
}

TEST_F(ChartingStateSaveTest, NoChartNoDialog) {
    editor->_song = nullptr;
    editor->saveLevel();
    EXPECT_FALSE(editor->_file);
}

TEST_F(ChartingStateSaveTest, TheAutosaveRoundTripsAndSetsValidScore) {
    editor->_song = chart("Test");
    ASSERT_FALSE(editor->_song->validScore);
    editor->autosaveSong();
    const std::string stored = VzG::save->data["autosave"].asString();
    EXPECT_EQ(stored, editor->_song->toChartText());
    EXPECT_NE(stored.find("\"validScore\":false"), std::string::npos);
    // Flushed: a new run reads it from the file.
    platform::SharedObject::discardAll();
    EXPECT_EQ(platform::SharedObject::getLocal("thrummet", "vexlin")->data["autosave"].asString(), stored);

    editor->loadAutosave();
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Test");
    EXPECT_TRUE(PlayState::SONG->validScore);
    EXPECT_EQ(PlayState::SONG->notes.at(0)->sectionNotes, editor->_song->notes[0]->sectionNotes);
}

TEST_F(ChartingStateSaveTest, AMissingOrBrokenChartOnlyTraces) {
    const Ref<Song> before = chart("Before");
    PlayState::SONG = before;
    editor->loadAutosave();
    EXPECT_EQ(traced().back(), "No autosaved chart to load");
    for (const char* text : {"{", "no brace", R"({"chart":{}})", R"({"song":{"bpm":0}})"}) {
        VzG::save->data.getRecord()->set("autosave", std::string(text));
        editor->loadAutosave();
        EXPECT_EQ(PlayState::SONG, before) << text;
    }
    editor->loadJson("No Such Song");
    EXPECT_EQ(PlayState::SONG, before);
    EXPECT_NE(traced().back().find("is missing"), std::string::npos) << traced().back();
}

// The file free play opens for the title at the normal difficulty, whatever case it is typed in.
TEST_F(ChartingStateSaveTest, ReloadReadsTheFileFreePlayReads) {
    gametest::AssetFolder assets;
    assets.write("assets/data/my-song/my-song.json", chart("My Song")->toChartText() + "\n\x01junk");
    assets.write("assets/data/sirefray/sirefray.json", chart("Sire Fray")->toChartText());
    assets.library("default");
    for (const auto& [typed, title] : std::vector<std::pair<std::string, std::string>>{
             {"My Song", "My Song"}, {"my song", "My Song"}, {"Sire Fray", "Sire Fray"}}) {
        PlayState::SONG = nullptr;
        editor->loadJson(typed);
        ASSERT_TRUE(PlayState::SONG) << typed << ": " << traced().back();
        EXPECT_EQ(PlayState::SONG->song, title);
    }
    EXPECT_EQ(ChartingState::lastSection, 0) << "a reload leaves the remembered section alone";
}

// An autosave past the size of a chart file the game reads is not put into the slot, where it
// would only crowd the settings and scores beside it; the editor says so and the last one stays.
TEST_F(ChartingStateSaveTest, AnAutosaveOverTheChartBudgetIsNotStored) {
    editor->_song = chart("Small");
    editor->autosaveSong();
    const std::string kept = VzG::save->data["autosave"].asString();
    editor->_song = chart(std::string((std::size_t(16) << 20) + 1, 'x'));
    editor->autosaveSong();
    EXPECT_EQ(VzG::save->data["autosave"].asString(), kept);
    ASSERT_FALSE(traced().empty());
    EXPECT_NE(traced().back().find("The chart was not autosaved"), std::string::npos) << traced().back();
    EXPECT_NE(traced().back().find("more than the 16 MB a chart may hold"), std::string::npos);
    platform::SharedObject::discardAll();
    EXPECT_EQ(platform::SharedObject::getLocal("thrummet", "vexlin")->data["autosave"].asString(), kept);
}

// Save writes through a temporary file of its own: a FIFO or a hard link left at the name a
// temporary file once had neither blocks the save nor has it write to the linked file, and the
// next Save works as well.
TEST_F(ChartingStateSaveTest, WhatLiesAtTheTemporaryNameNeitherBlocksNorReceivesTheSave) {
    const fs::path charts =
        platform::SharedObject::getLocal("thrummet", "vexlin")->filePath().parent_path() / "charts" / "trap";
    fs::create_directories(charts);
    const fs::path outside = dir.path() / "elsewhere.txt";
    std::ofstream(outside) << "not a chart";
    const fs::path temporary = charts / "trap.json.tmp";
    const auto release = [&] {
        // A save stuck opening the FIFO goes on once a reader comes, so that the test can end.
        const int reader = ::open(temporary.c_str(), O_RDONLY | O_NONBLOCK);
        if (reader >= 0) ::close(reader);
    };
    ASSERT_EQ(::mkfifo(temporary.c_str(), 0644), 0);
    editor->_song = chart("Trap");
    fs::path saved = saveAndWait();
    if (editor->_file) release();
    EXPECT_EQ(saved, charts / "trap.json");
    EXPECT_TRUE(fs::is_fifo(temporary));
    fs::remove(temporary);

    fs::create_hard_link(outside, temporary);
    editor->_song->notes[0]->sectionNotes.push_back({800, 1, 0});
    saved = saveAndWait();
    EXPECT_EQ(saved, charts / "trap.json");
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a chart");
    const Ref<Song> back = Song::parseJSONshit([&] {
        std::ifstream chartFile(charts / "trap.json");
        return std::string(std::istreambuf_iterator<char>(chartFile), {});
    }());
    EXPECT_EQ(back->notes.at(0)->sectionNotes.size(), 2u) << "the second Save wrote";
}

} // namespace
