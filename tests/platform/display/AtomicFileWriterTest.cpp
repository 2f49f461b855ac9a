/*
 * Checks that AtomicFileWriter replaces a file whole or leaves it as it was. A write goes to a
 * temporary file beside the target, which is synced and then put in the target's place, with an
 * optional backup of the old content. The outcome comes back as a Result with an errno and a
 * reason. The tests compare the content and also the full list of names in the folder, so a
 * forgotten temporary file fails them. A static failure hook makes single steps fail; it outlives
 * a test, so the fixture clears it.
 */
#include "platform/display/AtomicFileWriter.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using platform::AtomicFileWriter;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened also reads as "", so an empty result does not prove that the file
// exists; names() does.
std::string atomicTestRead(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AtomicFileWriterTest : public testing::Test {
protected:
    void TearDown() override { AtomicFileWriter::setFailureHook({}); }

    // Every name in the folder, so that a left-over temporary file shows.
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.path())) found.push_back(entry.path().filename());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(found.begin(), found.end());
        return found;
    }
    [[nodiscard]] fs::path target() const { return dir.path() / "layout.xml"; }

    vztest::TempDir dir;
};

TEST_F(AtomicFileWriterTest, WritesAndReplacesWholeFilesLeavingNothingElse) {
    ASSERT_TRUE(AtomicFileWriter::write(target(), "first").written());
    EXPECT_EQ(atomicTestRead(target()), "first");
    const AtomicFileWriter::Result second = AtomicFileWriter::write(target(), "the second, longer");
    EXPECT_TRUE(second.written());
    EXPECT_EQ(second.error(), 0);
    EXPECT_EQ(atomicTestRead(target()), "the second, longer");
    // Empty content is a valid write: it leaves an empty file, not a missing one.
    ASSERT_TRUE(AtomicFileWriter::write(target(), "").written());
    EXPECT_EQ(atomicTestRead(target()), "");
    EXPECT_EQ(names(), std::vector<std::string>{"layout.xml"});
}

TEST_F(AtomicFileWriterTest, TheBackupHoldsThePreviousContent) {
    const fs::path backup = dir.path() / "layout.xml.bak";
    ASSERT_TRUE(AtomicFileWriter::write(target(), "one", {.backup = backup}).written());
    EXPECT_FALSE(fs::exists(backup)) << "nothing to keep the first time";
    // The backup takes the content being replaced: "one" moves to layout.xml.bak as "two" takes
    // its place.
    ASSERT_TRUE(AtomicFileWriter::write(target(), "two", {.backup = backup}).written());
    EXPECT_EQ(atomicTestRead(backup), "one");
    EXPECT_EQ(atomicTestRead(target()), "two");
    EXPECT_EQ(names(), (std::vector<std::string>{"layout.xml", "layout.xml.bak"}));
}

TEST_F(AtomicFileWriterTest, AFailureAtAnyStepKeepsTheOldFileAndSaysWhere) {
    struct Case {
        // The step that is made to fail, the errno it fails with, and the end of the message
        // expected for it. For WRITE and SYNC the text starts after the file's name, so the
        // temporary name is left open; a failed REPLACE names the target itself.
        AtomicFileWriter::Step step;
        int error;
        const char* why;
    };
    const Case cases[] = {
        {AtomicFileWriter::Step::CREATE, EACCES, "layout.xml.tmp cannot be written (Permission denied)"},
        {AtomicFileWriter::Step::WRITE, ENOSPC, " cannot be written (No space left on device)"},
        {AtomicFileWriter::Step::SYNC, EIO, " cannot be written (Input/output error)"},
        {AtomicFileWriter::Step::REPLACE, EXDEV, "layout.xml cannot be replaced (Invalid cross-device link)"},
    };
    ASSERT_TRUE(AtomicFileWriter::write(target(), "kept").written());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The hook is asked with the target's path, not the temporary one. A value other than 0
        // fails the step with that errno, and 0 lets it go on. It refers to the loop's c, so it
        // must be replaced or cleared before a write outside the loop.
        AtomicFileWriter::setFailureHook([&](const fs::path& path, AtomicFileWriter::Step step) {
            return path == target() && step == c.step ? c.error : 0;
        });
        const AtomicFileWriter::Result result =
            AtomicFileWriter::write(target(), "lost", {.backup = dir.path() / "layout.xml.bak"});
        EXPECT_FALSE(result.written());
        EXPECT_EQ(result.error(), c.error);
        EXPECT_TRUE(result.why().ends_with(c.why)) << result.why();
        EXPECT_NE(result.why().find("layout.xml"), std::string::npos) << result.why();
        EXPECT_EQ(atomicTestRead(target()), "kept");
        // A backup was asked for here too, yet neither it nor a temporary file may remain, even
        // when the last step is the one that fails.
        EXPECT_EQ(names(), std::vector<std::string>{"layout.xml"});
    }
    AtomicFileWriter::setFailureHook({});
    EXPECT_TRUE(AtomicFileWriter::write(target(), "after").written())
        << "a failure leaves nothing in the way";
}

TEST_F(AtomicFileWriterTest, RealFailuresAreReportedNotThrown) {
    // The writer does not make missing parent folders; it reports ENOENT.
    const AtomicFileWriter::Result noFolder = AtomicFileWriter::write(dir.path() / "missing" / "x.xml", "x");
    EXPECT_FALSE(noFolder.written());
    EXPECT_EQ(noFolder.error(), ENOENT);

    // A folder in the target's place is not replaced by a file.
    fs::create_directories(dir.path() / "folder.xml" / "inside");
    EXPECT_FALSE(AtomicFileWriter::write(dir.path() / "folder.xml", "x").written());
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder.xml" / "inside"));
    EXPECT_FALSE(fs::exists(dir.path() / "folder.xml.tmp"));
}

// Whatever lies at the name a temporary file once had, or at any name beside the target, is
// never opened: a FIFO would block the write for ever, and a hard link to a file elsewhere would
// have the write go through to that file. The write goes on under a fresh name, and the thing in
// the way is left as it was.
TEST_F(AtomicFileWriterTest, WhatLiesAtATemporaryNameIsNeverOpened) {
    const fs::path outside = dir.path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "notes.txt") << "not yours";
    // The name that the first temporary file would take, and the one the failure test above sees
    // in its message. Each case puts something else there first.
    const fs::path fixed = dir.path() / "layout.xml.tmp";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(fixed.c_str(), 0644), 0); }},
        {"a hard link", [&] { fs::create_hard_link(outside / "notes.txt", fixed); }},
        {"a folder", [&] { fs::create_directories(fixed); }},
        {"a symbolic link", [&] { fs::create_symlink(outside / "notes.txt", fixed); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An ASSERT inside the lambda leaves only the lambda; this wrapper ends the test as well
        // when the obstacle could not be made.
        ASSERT_NO_FATAL_FAILURE(c.make());
        // Run aside, so that a write that blocks is seen within the deadline rather than hanging.
        auto written =
            std::async(std::launch::async, [&] { return AtomicFileWriter::write(target(), c.what); });
        if (written.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the write blocks";
            // Opening a FIFO to write waits for a reader, so this open frees a stuck writer;
            // O_NONBLOCK keeps it from waiting in turn. The reader stays open until the write has
            // ended, because writing to a FIFO without a reader fails. Without this the wait below
            // would hang.
            const int reader = ::open(fixed.c_str(), O_RDONLY | O_NONBLOCK);
            written.wait();
            if (reader >= 0) ::close(reader);
        }
        const AtomicFileWriter::Result result = written.get();
        EXPECT_TRUE(result.written()) << result.why();
        EXPECT_EQ(atomicTestRead(target()), c.what);
        EXPECT_EQ(atomicTestRead(outside / "notes.txt"), "not yours");
        // The layout.xml.tmp in this list is the obstacle, still in place; a further name would be
        // a temporary file left behind.
        EXPECT_EQ(names(), (std::vector<std::string>{"layout.xml", "layout.xml.tmp", "outside"}))
            << "only the target changed";
        // Removes the link and not the file it leads to, so notes.txt is there for the next case.
        fs::remove(fixed);
    }
    // The second link went with its case, so just the original name is left.
    EXPECT_EQ(fs::hard_link_count(outside / "notes.txt"), 1u);
}

// Writes at the same time, from two threads, each make a temporary file of their own: the target
// ends whole, as one of them wrote it.
TEST_F(AtomicFileWriterTest, WritesAtOnceEachUseTheirOwnTemporaryFile) {
    // Two long texts of different letters: a target mixed from two writes would equal neither of
    // them.
    const std::string a(200000, 'a'), b(200000, 'b');
    std::vector<std::future<AtomicFileWriter::Result>> writes;
    for (int i = 0; i < 8; ++i)
        writes.push_back(std::async(std::launch::async,
                                    [&, i] { return AtomicFileWriter::write(target(), i % 2 ? a : b); }));
    // All eight must succeed, though the later ones replace the work of the earlier; which text
    // ends up in the file is left open.
    for (auto& w : writes) EXPECT_TRUE(w.get().written());
    const std::string last = atomicTestRead(target());
    EXPECT_TRUE(last == a || last == b);
    EXPECT_EQ(names(), std::vector<std::string>{"layout.xml"});
}

TEST_F(AtomicFileWriterTest, WithoutReplaceATakenNameIsKept) {
    ASSERT_TRUE(AtomicFileWriter::write(target(), "theirs").written());
    // With replace off a taken name ends in EEXIST, and the temporary file is cleared away as
    // after other failures.
    const AtomicFileWriter::Result refused = AtomicFileWriter::write(target(), "mine", {.replace = false});
    EXPECT_FALSE(refused.written());
    EXPECT_EQ(refused.error(), EEXIST);
    EXPECT_EQ(atomicTestRead(target()), "theirs");
    EXPECT_EQ(names(), std::vector<std::string>{"layout.xml"});

    // A free name is written as usual, so the option forbids replacing and not creating.
    const fs::path fresh = dir.path() / "fresh.xml";
    EXPECT_TRUE(AtomicFileWriter::write(fresh, "mine", {.replace = false}).written());
    EXPECT_EQ(atomicTestRead(fresh), "mine");
    EXPECT_EQ(names(), (std::vector<std::string>{"fresh.xml", "layout.xml"}));
}

} // namespace
