/*
 * Stores saves through SharedObject in a temporary data folder, then drops the objects in memory
 * and opens the slots again to see what the disk really holds. The central promise is that a save
 * is not lost: a flush replaces the file as a whole, the previous save stays as a .bak, and
 * damaged files are moved to .bad. A file that could not be read at all locks the slot, so flush()
 * throws instead of writing over it. Failures come from hooks, permissions, descriptor limits and
 * altered files.
 */
#include "platform/display/SharedObject.h"
#include "kit/Error.h"
#include "kit/Trace.h"
#include "platform/display/AtomicFileWriter.h"
#include "platform/display/FileReader.h"
#include "tests/common/TempDir.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/capability.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::SharedObject;
using platform::SharedObjectFlushStatus;
using vudizi::Dynamic;
namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty string, so checks for absence use fs::exists instead.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Root ignores permission bits; dropping the override capability for the scope makes a
// read-only folder read-only for this thread too.
class WithoutPermissionOverride {
public:
    // Header pid 0 means the calling thread. Version 3 of the interface uses two data structures
    // of 32 bits each; the three capabilities cleared here are in the first. If either call fails,
    // _changed stays false and the destructor does nothing.
    WithoutPermissionOverride() {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header, _saved) != 0) return;
        __user_cap_data_struct reduced[2] = {_saved[0], _saved[1]};
        // Only the effective bits are cleared. The permitted set keeps them, which is what lets
        // the destructor raise them again.
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        _changed = syscall(SYS_capset, &header, reduced) == 0;
    }
    ~WithoutPermissionOverride() {
        if (!_changed) return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        syscall(SYS_capset, &header, _saved);
    }

private:
    __user_cap_data_struct _saved[2]{};
    bool _changed = false;
};

// Gives each test its own data folder and resets the state SharedObject keeps for the whole
// process: open objects, the company name and the simulated failure. SetUp and TearDown both reset
// it, so a test neither inherits nor leaves any.
class SharedObjectTest : public testing::Test {
protected:
    void SetUp() override {
        environment.set("XDG_DATA_HOME", dir.path().string());
        // Objects still cached from another test would be returned by getLocal without looking
        // into this test's folder.
        SharedObject::discardAll();
        SharedObject::setCompany("Studio");
        SharedObject::setFailAfterTemporaryFile(false);
    }
    void TearDown() override {
        SharedObject::setFailAfterTemporaryFile(false);
        SharedObject::discardAll();
        SharedObject::setCompany("");
        environment.restore();
    }
    // A new run: nothing of the previous one stays in memory.
    vudizi::Ref<SharedObject> reopen() {
        // Discarding does not flush: changes not yet written are lost, as in a crash. A Ref the
        // test still holds stays valid but is no longer the slot's object.
        SharedObject::discardAll();
        return SharedObject::getLocal("thrummet", "vexlin");
    }
    // The path is built from the data folder, the company, the local path and the name, with .sol
    // appended.
    fs::path saveFile() const { return dir.path() / "Studio" / "vexlin" / "thrummet.sol"; }

    vztest::TempDir dir;
    vztest::ScopedEnvironment environment;
};

} // namespace

TEST_F(SharedObjectTest, NestedDataRoundTripsWithItsTypes) {
    auto so = SharedObject::getLocal("thrummet", "vexlin");
    EXPECT_TRUE(so->data.isRecord());
    EXPECT_TRUE(so->data.getRecord()->empty());
    // The same name and path give the same object while it is open; the same name without a path
    // is another slot.
    EXPECT_EQ(SharedObject::getLocal("thrummet", "vexlin"), so);
    EXPECT_NE(SharedObject::getLocal("thrummet"), so);

    auto* rec = so->data.getRecord();
    rec->set("int", 42);
    // Has to come back as a float, so the saved text must keep it distinguishable from an integer.
    rec->set("whole double", 2.0);
    rec->set("double", 0.1);
    rec->set("text", "Vexlin \"week\"\n");
    rec->set("flag", false);
    Dynamic inner = Dynamic::record();
    inner.getRecord()->set("scores",
                           Dynamic::array({Dynamic(1), Dynamic(2.5), Dynamic("x"), Dynamic(nullptr)}));
    rec->set("nested", inner);
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_EQ(so->filePath(), saveFile());
    ASSERT_TRUE(fs::exists(saveFile()));

    const auto back = reopen();
    EXPECT_NE(back, so);
    EXPECT_TRUE(back->loadReport().empty());
    const Dynamic& d = back->data;
    // The keys come back in the order they were set, not sorted.
    EXPECT_EQ(d.getRecord()->keys(),
              (std::vector<std::string>{"int", "whole double", "double", "text", "flag", "nested"}));
    EXPECT_TRUE(d["int"].isInt());
    EXPECT_EQ(d["int"].asInt(), 42);
    EXPECT_TRUE(d["whole double"].isFloat());
    EXPECT_DOUBLE_EQ(d["whole double"].asFloat(), 2.0);
    EXPECT_DOUBLE_EQ(d["double"].asFloat(), 0.1);
    EXPECT_EQ(d["text"].asString(), "Vexlin \"week\"\n");
    EXPECT_TRUE(d["flag"].isBool());
    const Dynamic& scores = d["nested"]["scores"];
    ASSERT_TRUE(scores.isArray());
    EXPECT_TRUE(scores.at(0).isInt());
    EXPECT_TRUE(scores.at(1).isFloat());
    EXPECT_EQ(scores.at(2).asString(), "x");
    EXPECT_TRUE(scores.at(3).isNull());
}

TEST_F(SharedObjectTest, NamesThatTheStorageRefusesThrow) {
    // Refused are the empty name, each of these special characters, and ".." as the whole name or
    // a part of it. A single dot inside a name is fine, as the last line of the test shows.
    const std::string refused[] = {"",   "a b", "a~", "a%", "a&", "a\\", "a;",   "a:",   "a\"", "a'",
                                   "a,", "a<",  "a>", "a?", "a#", "..",  "../x", "x/..", "a\n"};
    for (const std::string& name : refused) {
        try {
            (void)SharedObject::getLocal(name);
            ADD_FAILURE() << "accepted \"" << name << "\"";
        } catch (const vudizi::Error& e) {
            EXPECT_STREQ(e.what(), "Error #2134: Cannot create SharedObject.") << name;
        }
    }
    // The local path is checked as well: stepping up with ".." throws, while slashes around it are
    // accepted.
    EXPECT_THROW((void)SharedObject::getLocal("ok", "../../elsewhere"), vudizi::Error);
    EXPECT_NO_THROW((void)SharedObject::getLocal("ok", "/vexlin/"));
    EXPECT_NO_THROW((void)SharedObject::getLocal("with.dot-and_underscore"));
}

TEST_F(SharedObjectTest, EmptyDataIsNotWrittenAndClearDeletesTheFiles) {
    auto so = SharedObject::getLocal("thrummet", "vexlin");
    // Reports success although there was nothing to store and no file was made.
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_FALSE(fs::exists(saveFile()));

    so->data.getRecord()->set("a", 1);
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    // The second flush finds a save in place and keeps it as the backup; the first had none to
    // keep.
    so->data.getRecord()->set("a", 2);
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_TRUE(fs::exists(saveFile().string() + ".bak"));
    // Empties the object in memory and removes both files, without needing a flush.
    so->clear();
    EXPECT_TRUE(so->data.getRecord()->empty());
    EXPECT_FALSE(fs::exists(saveFile()));
    // A backup left behind would bring the cleared data back at the next start.
    EXPECT_FALSE(fs::exists(saveFile().string() + ".bak"));
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_FALSE(fs::exists(saveFile()));
    EXPECT_TRUE(reopen()->data.getRecord()->empty());
}

TEST_F(SharedObjectTest, AFlushCutShortLeavesThePreviousSave) {
    auto so = SharedObject::getLocal("thrummet", "vexlin");
    so->data.getRecord()->set("score", 100);
    ASSERT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    const std::string before = readText(saveFile());

    so->data.getRecord()->set("score", 200);
    // Stops the flush after the temporary file is written but before it takes the save's place, as
    // a crash at that moment would.
    SharedObject::setFailAfterTemporaryFile(true);
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::PENDING);
    EXPECT_EQ(readText(saveFile()), before);
    EXPECT_EQ(so->data["score"].asInt(), 200); // what is in memory stays

    SharedObject::setFailAfterTemporaryFile(false);
    // The simulated failure is switched off, but 200 was never stored, so the new object loads
    // 100. The empty report shows that the interrupted flush does not count as damage.
    const auto next = reopen();
    EXPECT_EQ(next->data["score"].asInt(), 100);
    EXPECT_TRUE(next->loadReport().empty());
    next->data.getRecord()->set("score", 300);
    EXPECT_EQ(next->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_EQ(reopen()->data["score"].asInt(), 300);
}

TEST_F(SharedObjectTest, DamagedSavesAreKeptAsideAndTheBackupIsRead) {
    // Two flushes leave week 2 in the save and week 1 in the backup, so the number loaded later
    // tells which file was read.
    auto so = SharedObject::getLocal("thrummet", "vexlin");
    so->data.getRecord()->set("week", 1);
    ASSERT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    so->data.getRecord()->set("week", 2);
    ASSERT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);

    struct Damage {
        const char* what;
        std::function<std::string(const std::string&)> make;
    };
    // Each entry turns the good text into a damaged one. The last is valid JSON but not a record,
    // which a save must be.
    const Damage damages[] = {
        {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"garbage", [](const std::string&) { return std::string("\x01\xff not a save"); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"not a record", [](const std::string&) { return std::string("[1, 2, 3]"); }},
    };
    // Taken once before the loop, because each round overwrites the save.
    const std::string good = readText(saveFile());
    const std::string backup = readText(saveFile().string() + ".bak");
    for (const Damage& damage : damages) {
        const std::string bad = damage.make(good);
        writeText(saveFile(), bad);
        writeText(saveFile().string() + ".bak", backup);
        // With an older .bad file in place, the new one would get a numbered name and the checks
        // below would look at the wrong file.
        fs::remove(saveFile().string() + ".bad");
        const auto loaded = reopen();
        EXPECT_EQ(loaded->data["week"].asInt(), 1) << damage.what;
        EXPECT_NE(loaded->loadReport().find("thrummet.sol.bad"), std::string::npos) << loaded->loadReport();
        EXPECT_EQ(readText(saveFile().string() + ".bad"), bad) << damage.what;
        // The damaged file is moved, not copied, so the save's name is free.
        EXPECT_FALSE(fs::exists(saveFile()));
        // The next flush writes a new save; the backup and the kept file stay as they are.
        loaded->data.getRecord()->set("week", 3);
        EXPECT_EQ(loaded->flush(), SharedObjectFlushStatus::FLUSHED);
        // The flush found no current save to turn into a backup, so the good week 1 survives.
        EXPECT_EQ(readText(saveFile().string() + ".bak"), backup);
        EXPECT_EQ(readText(saveFile().string() + ".bad"), bad);
        EXPECT_EQ(reopen()->data["week"].asInt(), 3);
    }
}

TEST_F(SharedObjectTest, ADamagedSaveWithoutBackupStartsEmptyButIsKept) {
    fs::create_directories(saveFile().parent_path());
    // A record cut off after its first entry. The week in it must not be salvaged: the slot starts
    // empty.
    writeText(saveFile(), "{\"week\": 1,");
    const auto so = reopen();
    EXPECT_TRUE(so->data.getRecord()->empty());
    EXPECT_FALSE(so->loadReport().empty());
    EXPECT_EQ(readText(saveFile().string() + ".bad"), "{\"week\": 1,");
    // A second damaged file does not replace the first one kept.
    writeText(saveFile(), "junk");
    (void)reopen();
    EXPECT_EQ(readText(saveFile().string() + ".bad"), "{\"week\": 1,");
    // The name .bad is taken, so the next damaged file gets a number.
    EXPECT_EQ(readText(saveFile().string() + ".bad1"), "junk");
}

TEST_F(SharedObjectTest, AReadOnlyFolderGivesPending) {
    auto so = SharedObject::getLocal("thrummet", "vexlin");
    so->data.getRecord()->set("a", 1);
    ASSERT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    const std::string before = readText(saveFile());
    so->data.getRecord()->set("a", 2);
    // Read and search stay allowed but write does not, so the save can still be read while no new
    // file can be created beside it.
    fs::permissions(saveFile().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        // Lives only for this block, so the capabilities are back before the permissions are
        // restored.
        const WithoutPermissionOverride asUser;
        EXPECT_EQ(so->flush(), SharedObjectFlushStatus::PENDING);
        // Here the missing folder "deeper" would have to be created inside the read-only one; that
        // failure is PENDING as well.
        auto other = SharedObject::getLocal("other", "vexlin/deeper");
        other->data.getRecord()->set("b", 1);
        EXPECT_EQ(other->flush(), SharedObjectFlushStatus::PENDING);
    }
    fs::permissions(saveFile().parent_path(), fs::perms::owner_all);
    EXPECT_EQ(readText(saveFile()), before);
    // The object kept its unsaved change, so the same flush succeeds once the folder is writable.
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
}

TEST_F(SharedObjectTest, FlushAllWritesEveryOpenObject) {
    auto a = SharedObject::getLocal("a");
    auto b = SharedObject::getLocal("b", "sub");
    a->data.getRecord()->set("x", 1);
    // The slots lie in different folders, and neither is flushed by itself.
    b->data.getRecord()->set("y", 2);
    SharedObject::flushAll();
    EXPECT_TRUE(fs::exists(dir.path() / "Studio" / "a.sol"));
    EXPECT_TRUE(fs::exists(dir.path() / "Studio" / "sub" / "b.sol"));
}

// A save's text must be one complete record. Empty text, a bare number, an array or an unfinished
// record gives no value rather than an empty record, so the caller can tell damage from a save
// with nothing in it.
TEST(SharedObjectText, OnlyRecordsAreSaves) {
    EXPECT_TRUE(SharedObject::parseSaveText("{}").has_value());
    EXPECT_TRUE(SharedObject::parseSaveText("{\"a\": [1, {\"b\": 2.5}]}").has_value());
    EXPECT_FALSE(SharedObject::parseSaveText("").has_value());
    EXPECT_FALSE(SharedObject::parseSaveText("3").has_value());
    EXPECT_FALSE(SharedObject::parseSaveText("{\"a\": ").has_value());
    EXPECT_FALSE(SharedObject::parseSaveText(std::string(200, '[') + std::string(200, ']')).has_value());
}

namespace {

// Shared storage that the trace callback can reach without capturing anything.
std::string& traced() {
    static std::string text;
    return text;
}

// Keeps what is traced for the scope, for tests of what the slot reports.
class TraceCapture {
public:
    // Remembers the current trace function before replacing it, and clears the text of an earlier
    // capture. Captures should not be nested, since they share one text and the inner one would
    // erase the outer's.
    TraceCapture() : _previous(vudizi::getTraceFunction()) {
        traced().clear();
        vudizi::setTraceFunction([](std::string_view message, const vudizi::SourceLocation&) {
            traced() += std::string(message) + "\n";
        });
    }
    ~TraceCapture() { vudizi::setTraceFunction(_previous); }
    [[nodiscard]] const std::string& text() const { return traced(); }

private:
    vudizi::TraceFunction _previous;
};

// Adds failure hooks and a known pair of files to the base fixture. A typical test calls
// storeTwoRuns(), breaks something, and then uses the two expect helpers to show that the slot
// refuses to write and that the disk is unchanged.
class SharedObjectFileTest : public SharedObjectTest {
protected:
    void TearDown() override {
        // Both hooks are static. They are removed before the base class cleans up, so no injected
        // error reaches that step or the next test.
        platform::FileReader::setFailureHook(nullptr);
        platform::AtomicFileWriter::setFailureHook({});
        SharedObjectTest::TearDown();
    }
    // A save of two runs: the file holds week 2, its backup week 1.
    void storeTwoRuns() {
        auto so = reopen();
        so->data.getRecord()->set("week", 1);
        ASSERT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
        so->data.getRecord()->set("week", 2);
        ASSERT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
        // Forces the next getLocal to read from disk. The texts kept below are what
        // expectFilesAsStored() compares with later.
        SharedObject::discardAll();
        save = readText(saveFile());
        backup = readText(bakFile());
    }
    fs::path bakFile() const { return saveFile().string() + ".bak"; }
    // The slot refuses to write over what it could not read, and the files stay as they were.
    void expectKeptAndRefused(const vudizi::Ref<SharedObject>& so, const std::string& what) {
        EXPECT_TRUE(so->unreadable()) << what;
        EXPECT_FALSE(so->loadReport().empty()) << what;
        EXPECT_TRUE(so->data.getRecord()->empty()) << what;
        // Gives the flush something to write, so the exception comes from the lock and not from
        // empty data being skipped.
        so->data.getRecord()->set("week", 0);
        EXPECT_THROW((void)so->flush(), vudizi::Error) << what;
        // flushAll has to get past a slot that refuses, so the same refusal must not escape from
        // it.
        EXPECT_NO_THROW(SharedObject::flushAll()) << what;
    }
    // Compares whole texts, so a rewritten file with other content is noticed. A .bad file would
    // mean that a readable save was wrongly treated as damaged.
    void expectFilesAsStored(const std::string& what) {
        EXPECT_EQ(readText(saveFile()), save) << what;
        EXPECT_EQ(readText(bakFile()), backup) << what;
        EXPECT_FALSE(fs::exists(saveFile().string() + ".bad")) << what;
    }
    std::string save, backup;
};

} // namespace

TEST_F(SharedObjectFileTest, ReadErrorsKeepTheSaveAndRefuseToWriteOverIt) {
    storeTwoRuns();
    // Errors that say nothing about the file's content, paired with the system's text that the
    // report must contain.
    const std::pair<int, const char*> errors[] = {
        {EMFILE, "Too many open files"},    {ENFILE, "Too many open files in system"},
        {EACCES, "Permission denied"},      {EIO, "Input/output error"},
        {EINTR, "Interrupted system call"},
    };
    for (const auto& [error, text] : errors) {
        const int injected = error;
        const fs::path target = saveFile();
        // Fails only the save itself; 0 lets other paths through. The intact backup could
        // therefore be read, yet it must not stand in for a save that may still be good.
        platform::FileReader::setFailureHook(
            [injected, target](const fs::path& path) { return path == target ? injected : 0; });
        const auto so = reopen();
        EXPECT_NE(so->loadReport().find(text), std::string::npos) << so->loadReport();
        expectKeptAndRefused(so, text);
        // Removed before the reopen below, which must find week 2 again.
        platform::FileReader::setFailureHook(nullptr);
        expectFilesAsStored(text);
        // The next run reads the save that a passing error kept.
        EXPECT_EQ(reopen()->data["week"].asInt(), 2) << text;
    }
}

TEST_F(SharedObjectFileTest, AFailedBackupReadIsReportedAndTheBackupKept) {
    storeTwoRuns();
    // With the save gone, only the backup holds data. If its read error were taken for a missing
    // file, the slot would start empty and a flush would make week 1 stale.
    fs::remove(saveFile());
    save.clear();
    const fs::path target = bakFile();
    platform::FileReader::setFailureHook([target](const fs::path& path) { return path == target ? EIO : 0; });
    const auto so = reopen();
    EXPECT_NE(so->loadReport().find("thrummet.sol.bak cannot be read (Input/output error)"),
              std::string::npos)
        << so->loadReport();
    expectKeptAndRefused(so, "backup");
    platform::FileReader::setFailureHook(nullptr);
    EXPECT_FALSE(fs::exists(saveFile()));
    EXPECT_EQ(readText(bakFile()), backup);
    // Once the error has passed, the same backup is read normally.
    EXPECT_EQ(reopen()->data["week"].asInt(), 1);
}

TEST_F(SharedObjectFileTest, DescriptorsRunningOutBeforeOpeningKeepTheSave) {
    storeTwoRuns();
    // A child process takes the lowered limit, so the test program keeps its own descriptors.
    // storeTwoRuns() emptied the cache before the fork, which makes the child load from disk.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Every descriptor the lowered limit allows is taken, as a program leaking them would.
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        // Lowers only the soft limit; 64 keeps the loop below short.
        limit.rlim_cur = 64;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(10);
        std::vector<int> taken;
        // Duplicates stderr until no descriptor is left. The errno check after it confirms that
        // the limit was the reason.
        for (int fd; (fd = dup(2)) >= 0;) taken.push_back(fd);
        if (errno != EMFILE) _exit(11);
        const auto so = SharedObject::getLocal("thrummet", "vexlin");
        // Descriptors are free again before the flush, so its exception must come from the failed
        // load and not from another failed open.
        for (const int fd : taken) close(fd);
        // Exit codes 10 to 13 tell the parent which step went wrong. _exit also skips destructors
        // and exit handlers, which belong to the parent's copy of the fixture.
        if (!so->unreadable() || so->loadReport().find("Too many open files") == std::string::npos) _exit(12);
        so->data.getRecord()->set("week", 0);
        try {
            (void)so->flush();
            _exit(13);
        } catch (const vudizi::Error&) {
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expectFilesAsStored("descriptors");
    EXPECT_EQ(reopen()->data["week"].asInt(), 2);
}

TEST_F(SharedObjectFileTest, AFolderThatCannotBeSearchedIsAnErrorNotAnAbort) {
    storeTwoRuns();
    // Without search permission the system cannot even say whether the save exists, so "not found"
    // must not be assumed.
    fs::permissions(saveFile().parent_path(), fs::perms::none);
    {
        const WithoutPermissionOverride asUser;
        const auto so = reopen();
        // Root keeps reading a mode-000 folder when the capability cannot be dropped.
        if (so->unreadable()) {
            EXPECT_NE(so->loadReport().find("Permission denied"), std::string::npos) << so->loadReport();
            expectKeptAndRefused(so, "mode 000");
            // Below it nothing can be known to be missing either.
            expectKeptAndRefused(SharedObject::getLocal("other", "vexlin/deeper"), "below mode 000");
        }
    }
    // Needed before the files can be compared, since readText would give empty strings for a
    // folder it cannot enter.
    fs::permissions(saveFile().parent_path(), fs::perms::owner_all);
    expectFilesAsStored("mode 000");
}

TEST_F(SharedObjectFileTest, ASlotNameTooLongForTheFileSystemIsAnErrorStatus) {
    // 300 characters are more than the usual limit of 255 bytes for one name, so looking the file
    // up fails with an error other than "not found".
    const std::string name(300, 's');
    // With its folder missing the name is never looked up; the folder of a slot used before is there.
    fs::create_directories(dir.path() / "Studio");
    vudizi::Ref<SharedObject> so;
    ASSERT_NO_THROW(so = SharedObject::getLocal(name));
    EXPECT_TRUE(so->unreadable());
    EXPECT_NE(so->loadReport().find("File name too long"), std::string::npos) << so->loadReport();
    so->data.getRecord()->set("a", 1);
    // The lock holds although no such file can exist, because the lookup ended in an error.
    EXPECT_THROW((void)so->flush(), vudizi::Error);
}

TEST_F(SharedObjectFileTest, ASaveThatIsNotARegularFileIsRefusedAtOnce) {
    fs::create_directories(saveFile().parent_path());
    // Opening a fifo for reading normally blocks until a writer appears, and this one has none.
    ASSERT_EQ(mkfifo(saveFile().c_str(), 0644), 0);
    const auto so = reopen(); // with a blocking open this waits for a writer for ever
    EXPECT_NE(so->loadReport().find("is not a regular file"), std::string::npos) << so->loadReport();
    expectKeptAndRefused(so, "fifo");
    // Unlike a damaged save, it is left in place and not renamed to .bad.
    EXPECT_TRUE(fs::is_fifo(saveFile()));
}

// A save larger than the slot reads is damaged for good, as one that does not parse is: it is
// kept aside, the backup is read in its place, and the slot writes again.
TEST_F(SharedObjectFileTest, AnOversizedSaveIsKeptAsideAndTheBackupRead) {
    // 64 MiB plus one byte, 67108865, the smallest size that is over the limit.
    const std::uintmax_t oversized = (std::uintmax_t(64) << 20) + 1;
    storeTwoRuns();
    fs::resize_file(saveFile(), oversized); // sparse: nothing is written
    auto so = reopen();
    EXPECT_NE(so->loadReport().find("larger than the limit"), std::string::npos) << so->loadReport();
    EXPECT_NE(so->loadReport().find("was read instead"), std::string::npos) << so->loadReport();
    // Too large counts as damage, not as a failed read, so the slot stays writable.
    EXPECT_FALSE(so->unreadable());
    EXPECT_EQ(so->data["week"].asInt(), 1);
    EXPECT_EQ(fs::file_size(saveFile().string() + ".bad"), oversized) << "kept as it was";
    so->data.getRecord()->set("week", 3);
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_EQ(reopen()->data["week"].asInt(), 3);

    // An oversized backup beside it is kept aside as well, and the slot starts empty.
    SharedObject::discardAll();
    // The flush of week 3 recreated the save, so both files exist again and both are now pushed
    // over the limit.
    fs::resize_file(saveFile(), oversized);
    fs::resize_file(bakFile(), oversized);
    so = reopen();
    EXPECT_FALSE(so->unreadable()) << so->loadReport();
    EXPECT_TRUE(so->data.getRecord()->empty());
    EXPECT_NE(so->loadReport().find("the backup is not readable either"), std::string::npos)
        << so->loadReport();
    so->data.getRecord()->set("week", 4);
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_EQ(reopen()->data["week"].asInt(), 4);
}

// The slot never writes a save it would refuse to read: the flush is refused and traced, and
// the files on disk stay as they were.
TEST_F(SharedObjectFileTest, AFlushOverTheReadLimitIsRefused) {
    storeTwoRuns();
    const auto so = reopen();
    // The text alone is 8 bytes short of 64 MiB, but its key, the quotes and the braces take the
    // file over. The limit must therefore apply to the finished text, not to one value.
    so->data.getRecord()->set("autosave", std::string((std::size_t(64) << 20) - 8, 'x'));
    const TraceCapture trace;
    EXPECT_THROW((void)so->flush(), vudizi::Error);
    EXPECT_NE(trace.text().find("more than the 64 MB a save may hold; nothing was written"),
              std::string::npos)
        << trace.text().substr(0, 300);
    expectFilesAsStored("over the limit");
    // The refusal depends on the data and is not remembered: without the large value the same
    // object writes again.
    EXPECT_TRUE(so->data.getRecord()->remove("autosave"));
    so->data.getRecord()->set("week", 3);
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED) << "a smaller flush writes";
    EXPECT_EQ(reopen()->data["week"].asInt(), 3);
}

// Checks that a value which would not survive the round trip stops the flush, with a message that
// leads to it. JSON has no form for NaN or infinity, and its text must be valid UTF-8.
TEST_F(SharedObjectFileTest, ValuesJsonCannotKeepAreRefusedNamingTheKey) {
    storeTwoRuns();
    struct Case {
        const char* what;
        std::function<void(Dynamic&)> put;
        const char* named;
    };
    // The named path joins keys with dots and adds array positions in brackets, so the infinity in
    // second place is "scores.best[1]". For a bad key the message names the record around it,
    // which at the top level is "".
    const Case cases[] = {
        {"NaN", [](Dynamic& d) { d.getRecord()->set("volume", std::nan("")); }, "\"volume\" holds nan"},
        {"infinity",
         [](Dynamic& d) {
             Dynamic inner = Dynamic::record();
             inner.getRecord()->set("best", Dynamic::array({Dynamic(1.0), Dynamic(HUGE_VAL)}));
             d.getRecord()->set("scores", inner);
         },
         "\"scores.best[1]\" holds inf"},
        {"text", [](Dynamic& d) { d.getRecord()->set("name", "Vex\xff\xfelin"); },
         "\"name\" holds text that is not UTF-8"},
        {"surrogate", [](Dynamic& d) { d.getRecord()->set("name", "\xed\xa0\x80"); }, "not UTF-8"},
        {"key", [](Dynamic& d) { d.getRecord()->set("k\xc0\xaf", 1); }, "a key in \"\" is not UTF-8"},
    };
    for (const Case& c : cases) {
        // A new object each round, so the value refused in one case does not spoil the next.
        const auto so = reopen();
        c.put(so->data);
        try {
            (void)so->flush();
            ADD_FAILURE() << c.what << " was written";
        } catch (const vudizi::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        expectFilesAsStored(c.what);
    }
    const auto so = reopen();
    // Valid sequences of three and four bytes must pass the same check and come back unchanged.
    so->data.getRecord()->set("name", "Vexlin \xe2\x99\xaa \xf0\x9f\x8e\xb5");
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_EQ(reopen()->data["name"].asString(), "Vexlin \xe2\x99\xaa \xf0\x9f\x8e\xb5");
}

TEST_F(SharedObjectFileTest, ARecordEmptiedKeyByKeyIsWrittenEmpty) {
    storeTwoRuns();
    const auto so = reopen();
    EXPECT_TRUE(so->data.getRecord()->remove("week"));
    // A slot that never held data writes no file when empty, but here a save exists. Skipping the
    // write would bring week 2 back at the next start.
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_TRUE(reopen()->data.getRecord()->empty());
    EXPECT_TRUE(reopen()->loadReport().empty());
}

// What lies at the name a temporary file once had is left alone and does not stop the save.
TEST_F(SharedObjectFileTest, SomethingAtTheTemporaryNameDoesNotStopTheSave) {
    storeTwoRuns();
    // A folder at this name cannot be opened as a file, so a flush that relied on the fixed name
    // would fail.
    fs::create_directories(saveFile().string() + ".tmp");
    const auto so = reopen();
    so->data.getRecord()->set("week", 3);
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_TRUE(fs::is_directory(saveFile().string() + ".tmp"));
    EXPECT_EQ(reopen()->data["week"].asInt(), 3);
}

TEST_F(SharedObjectFileTest, AFullDiskKeepsTheSaveAndItsBackup) {
    storeTwoRuns();
    const auto so = reopen();
    so->data.getRecord()->set("week", 3);
    // Fails the writing step, which comes before anything is replaced, so neither the save nor its
    // backup may change.
    platform::AtomicFileWriter::setFailureHook([](const fs::path&, platform::AtomicFileWriter::Step step) {
        return step == platform::AtomicFileWriter::Step::WRITE ? ENOSPC : 0;
    });
    const TraceCapture trace;
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::PENDING);
    platform::AtomicFileWriter::setFailureHook({});
    // The trailing dot matters: the temporary name continues after .tmp, which keeps it apart from
    // whatever lies at the plain name.
    EXPECT_NE(trace.text().find("thrummet.sol.tmp."), std::string::npos) << trace.text();
    EXPECT_NE(trace.text().find(" cannot be written (No space left on device)"), std::string::npos)
        << trace.text();
    expectFilesAsStored("disk full");
    EXPECT_FALSE(fs::exists(saveFile().string() + ".tmp"));
    // The object still holds week 3 and needs no new change to be written.
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED) << "the next flush writes";
    EXPECT_EQ(reopen()->data["week"].asInt(), 3);
}

// At exit every opened slot is flushed: one that cannot be written, or that refuses what it
// holds, is traced by its file and reason, and the slots after it are still written.
TEST_F(SharedObjectFileTest, FlushAllTracesEverySlotItCouldNotSave) {
    struct Case {
        const char* what;
        std::function<void(SharedObject&)> spoil;
        const char* reason;
    };
    // The two rows cover the two ways a slot can fail: a flush that returns PENDING, and one that
    // throws because of its data.
    const Case cases[] = {
        {"disk full",
         [](SharedObject&) {
             platform::AtomicFileWriter::setFailureHook([](const fs::path& target,
                                                           platform::AtomicFileWriter::Step step) {
                 // Limited to this file name so that the slot after it can be written. The hook is
                 // given the final name, not the temporary one.
                 return step == platform::AtomicFileWriter::Step::WRITE && target.filename() == "thrummet.sol"
                            ? ENOSPC
                            : 0;
             });
         },
         " cannot be written (No space left on device)"},
        {"a value a save cannot keep",
         [](SharedObject& so) { so.data.getRecord()->set("volume", std::nan("")); }, "\"volume\" holds nan"},
    };
    for (const Case& c : cases) {
        storeTwoRuns();
        const auto so = reopen();
        so->data.getRecord()->set("week", 3);
        c.spoil(*so);
        // Its file sorts after the save's, so it is flushed after the failure.
        const auto after = SharedObject::getLocal("zz-after");
        after->data.getRecord()->set("kept", 1);
        {
            // The inner block ends the capture before the checks that follow, and each round
            // starts with an empty text.
            const TraceCapture trace;
            EXPECT_NO_THROW(SharedObject::flushAll()) << c.what;
            EXPECT_NE(trace.text().find(saveFile().string()), std::string::npos)
                << c.what << ": " << trace.text();
            EXPECT_NE(trace.text().find(c.reason), std::string::npos) << c.what << ": " << trace.text();
        }
        platform::AtomicFileWriter::setFailureHook({});
        expectFilesAsStored(c.what);
        EXPECT_EQ(SharedObject::getLocal("zz-after")->data["kept"].asInt(), 1) << c.what;
        // The check above may see the object still in memory; after discarding, the value has to
        // come from the file.
        SharedObject::discardAll();
        EXPECT_EQ(SharedObject::getLocal("zz-after")->data["kept"].asInt(), 1) << c.what << ": written";
    }
}
