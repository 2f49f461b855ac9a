/*
 * Saves text through FileReference and checks the event, the failure message and the file on disk.
 * Small shell scripts named after the dialog programs stand in for them, so a test decides what
 * the user "answered" by the script's output and exit code. save() only starts the work; its
 * outcome reaches the listeners when the test calls deliverFinished(), which is why the tests poll
 * with a deadline. PATH and the write failure hook belong to the whole process and are put back
 * after each test.
 */
#include "platform/display/FileReference.h"

#include "platform/display/AtomicFileWriter.h"
#include "platform/display/Event.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Event;
using platform::EventListener;
using platform::FileReference;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A folder of stand-in dialog programs that is the whole PATH while the test runs.
class FileReferenceTest : public testing::Test {
protected:
    // With bin as the only PATH entry, a dialog installed on the machine cannot be found. The
    // folder starts empty, so a test that calls no standIn runs without a dialog.
    void SetUp() override {
        const char* path = std::getenv("PATH");
        // An unset PATH is kept apart from an empty one, so that TearDown can unset it again.
        previousPath = path ? std::optional<std::string>(path) : std::nullopt;
        fs::create_directories(bin);
        setenv("PATH", bin.c_str(), 1);
    }
    void TearDown() override {
        // The hook is static and would otherwise make saves in later tests fail.
        platform::AtomicFileWriter::setFailureHook(nullptr);
        if (previousPath)
            setenv("PATH", previousPath->c_str(), 1);
        else
            unsetenv("PATH");
    }

    // A dialog that records its arguments one a line, prints `answer` and exits with `code`.
    void standIn(const std::string& name, const std::string& answer, int code) {
        const fs::path script = bin / name;
        // The answer and the folder's path are placed inside single quotes, so neither may contain
        // one. An empty answer still prints a newline, and the args file is overwritten on each
        // run.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << (dir.path() / "args").string() << "'\nprintf '%s\\n' '" << answer
                              << "'\nexit " << code << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    // Saves and waits for the event the main thread is handed; empty when none came in time.
    std::string saveAndWait(FileReference& file, const std::string& data, const std::string& name) {
        // Stays empty until a listener runs, so it is both the result and the loop's stop
        // condition.
        std::string seen;
        auto record = [&seen](Event& e) { seen = e.type; };
        const EventListener listener = EventListener::lambda(record);
        // One listener serves all three outcomes and is kept in a variable, because the same one
        // is needed to remove it below.
        for (const auto type : {Event::COMPLETE, FileReference::CANCEL, FileReference::IO_ERROR})
            file.addEventListener(type, listener);
        file.save(data, name);
        // Not before the main thread asks for it.
        EXPECT_TRUE(seen.empty());
        // The deadline turns a lost event into an empty result and a failed expectation instead of
        // a hang. A steady clock is unaffected by changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen.empty() && std::chrono::steady_clock::now() < deadline) {
            FileReference::deliverFinished();
            if (seen.empty()) std::this_thread::yield();
        }
        // The listener refers to the local `seen`, so it must be gone from the file before this
        // function returns.
        for (const auto type : {Event::COMPLETE, FileReference::CANCEL, FileReference::IO_ERROR})
            file.removeEventListener(type, listener);
        return seen;
    }

    // Must stay declared before bin, whose initialiser uses it; members are initialised in
    // declaration order.
    vztest::TempDir dir;
    fs::path bin = dir.path() / "bin";
    std::optional<std::string> previousPath;
};

TEST_F(FileReferenceTest, TheDialogsAnswerDecidesTheEvent) {
    // With pathGiven false the program prints an empty line in place of a path. args is compared
    // only for a completed save, so the other rows leave it empty.
    struct Case {
        const char* program;
        int exitCode;
        bool pathGiven;
        const char* event;
        std::vector<std::string> args;
        // Why an "ioError" came, as the user is told.
        std::string failure = "";
    };
    // Exit code 0 with a path completes, 1 means the user cancelled, and another code such as 5 is
    // an error. Code 0 without a path is an error too, since there is nowhere to write.
    const std::vector<Case> cases = {
        {"zenity",
         0,
         true,
         "complete",
         {"--file-selection", "--save", "--confirm-overwrite", "--filename=my song.json"}},
        {"zenity", 1, false, "cancel", {}},
        {"zenity", 5, false, "ioError", {}, "the save dialog zenity ended with code 5"},
        {"zenity", 0, false, "ioError", {}, "the save dialog zenity named no file to save to"},
        {"kdialog", 0, true, "complete", {"--getsavefilename", "my song.json"}},
        {"kdialog", 1, false, "cancel", {}},
    };
    for (const Case& c : cases) {
        // Emptying the folder leaves one dialog program at a time, so the zenity of an earlier row
        // cannot answer for kdialog.
        fs::remove_all(bin);
        fs::create_directories(bin);
        const fs::path target = dir.path() / "chosen.json";
        // A file from an earlier completed row would break the check that nothing was written.
        fs::remove(target);
        standIn(c.program, c.pathGiven ? target.string() : "", c.exitCode);
        auto file = vudizi::make<FileReference>();
        EXPECT_EQ(saveAndWait(*file, "{\"song\":{}}", "my song.json"), c.event)
            << c.program << " " << c.exitCode;
        EXPECT_FALSE(file->saving());
        EXPECT_EQ(file->failure(), c.failure) << c.program << " " << c.exitCode;
        if (std::string(c.event) == "complete") {
            EXPECT_EQ(readWhole(target), "{\"song\":{}}");
            EXPECT_EQ(file->savedPath(), target);
            EXPECT_EQ(readLines(dir.path() / "args"), c.args);
        } else {
            EXPECT_FALSE(fs::exists(target)) << "only a completed save writes";
        }
    }
}

TEST_F(FileReferenceTest, TheNameReachesTheDialogAsOneArgumentAndRunsNothing) {
    const fs::path target = dir.path() / "out.json";
    standIn("zenity", target.string(), 0);
    auto file = vudizi::make<FileReference>();
    // If this name passed through a shell, the quote would end the argument, `touch x` would
    // create x and the redirection would create y. The checks below look for both in the temporary
    // and the current folder.
    const std::string name = "a\"; touch x $(id) `id` > y";
    ASSERT_EQ(saveAndWait(*file, "text", name), "complete");
    EXPECT_EQ(readLines(dir.path() / "args").back(), "--filename=" + name);
    for (const char* planted : {"x", "y"}) {
        EXPECT_FALSE(fs::exists(dir.path() / planted));
        EXPECT_FALSE(fs::exists(fs::current_path() / planted));
    }
}

TEST_F(FileReferenceTest, WithoutADialogTheFileGoesToTheFallbackFolder) {
    auto file = vudizi::make<FileReference>();
    file->fallbackFolder = dir.path() / "data" / "charts";
    // The slash, the backslash and the control character each become an underscore, giving
    // a_b_c_.json. The data/charts folder does not exist yet, so the save has to create it.
    ASSERT_EQ(saveAndWait(*file, "chart", "a/b\\c\x01.json"), "complete");
    EXPECT_EQ(file->savedPath(), dir.path() / "data" / "charts" / "a_b_c_.json");
    EXPECT_EQ(readWhole(file->savedPath()), "chart");

    // A name of its own there, made safe as the suggested one is.
    auto named = vudizi::make<FileReference>();
    named->fallbackFolder = dir.path() / "data" / "charts" / "my-song";
    named->fallbackName = "my-song/x.json";
    ASSERT_EQ(saveAndWait(*named, "chart", "my song.json"), "complete");
    EXPECT_EQ(named->savedPath(), dir.path() / "data" / "charts" / "my-song" / "my-song_x.json");

    auto nowhere = vudizi::make<FileReference>();
    EXPECT_EQ(saveAndWait(*nowhere, "chart", "x.json"), "ioError");
    EXPECT_EQ(nowhere->failure(), "there is no save dialog and no folder to save into");

    // A file where the folder should be: nothing is written, and the user learns which folder.
    std::ofstream(dir.path() / "blocked") << "a file";
    auto blocked = vudizi::make<FileReference>();
    blocked->fallbackFolder = dir.path() / "blocked" / "charts";
    EXPECT_EQ(saveAndWait(*blocked, "chart", "x.json"), "ioError");
    EXPECT_TRUE(blocked->savedPath().empty());
    // rfind with position 0 tests for a prefix; the system's own reason after the bracket is left
    // open.
    EXPECT_EQ(blocked->failure().rfind((dir.path() / "blocked" / "charts").string() + " cannot be made (", 0),
              0u)
        << blocked->failure();
}

TEST_F(FileReferenceTest, ADialogThatCannotStartSaysSo) {
    // Executable by its mode, but no program the system can run.
    std::ofstream(bin / "zenity") << "";
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    auto file = vudizi::make<FileReference>();
    EXPECT_EQ(saveAndWait(*file, "chart", "x.json"), "ioError");
    EXPECT_EQ(file->failure().rfind("the save dialog zenity could not be started (", 0), 0u)
        << file->failure();
}

TEST_F(FileReferenceTest, AFailedWriteKeepsTheOldFile) {
    const fs::path target = dir.path() / "kept.json";
    std::ofstream(target) << "old";
    standIn("zenity", target.string(), 0);
    // The hook returns an errno value to make a step fail and 0 to let it pass. Only the replacing
    // step fails here, so the target must still hold its old text.
    platform::AtomicFileWriter::setFailureHook([](const fs::path&, platform::AtomicFileWriter::Step step) {
        return step == platform::AtomicFileWriter::Step::REPLACE ? ENOSPC : 0;
    });
    auto file = vudizi::make<FileReference>();
    EXPECT_EQ(saveAndWait(*file, "new", "kept.json"), "ioError");
    EXPECT_EQ(readWhole(target), "old");
    EXPECT_NE(file->failure().find("No space left on device"), std::string::npos) << file->failure();
}

TEST_F(FileReferenceTest, ASecondSaveWhileOneIsUnderWayDoesNothing) {
    auto file = vudizi::make<FileReference>();
    file->fallbackFolder = dir.path();
    // No dialog is on the PATH, so the first save goes to the fallback folder. The second call
    // comes while saving() is still true and must leave no file.
    file->save("first", "one.json");
    file->save("second", "two.json");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (file->saving() && std::chrono::steady_clock::now() < deadline) {
        FileReference::deliverFinished();
        std::this_thread::yield();
    }
    EXPECT_EQ(readWhole(dir.path() / "one.json"), "first");
    EXPECT_FALSE(fs::exists(dir.path() / "two.json"));
}

TEST(FileReferenceNames, UnsafeCharactersBecomeUnderscores) {
    // Dots are replaced only when the whole name is empty, "." or ".."; within a longer name they
    // stay. The explicit length 3 keeps the embedded NUL, which would otherwise end the string
    // after "n". Bytes of non-ASCII UTF-8 text pass unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"my song.json", "my song.json"},
        {"a/b.json", "a_b.json"},
        {"..\\..\\x", ".._.._x"},
        {std::string("n\0l", 3), "n_l"},
        {"tab\there", "tab_here"},
        {"", "_"},
        {"..", "_"},
        {".", "_"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(FileReference::safeFileName(in), out) << in;
}

} // namespace
