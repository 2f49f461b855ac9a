/*
 * Exercises the life of a save slot against real files in a temporary folder: bind, change the
 * record in data, flush, then close or erase. The platform's shared objects sit between the slot
 * and the disk and are held in memory, so a test that wants to prove something was stored discards
 * them and binds a new save. Failures are expected as false results and callback values, with the
 * data in memory left intact for another attempt.
 */
#include "engine/core/VzSave.h"
#include "platform/display/SharedObject.h"
#include "tests/common/TempDir.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

using namespace vudizi;
using util::VzSave;

namespace {

// Every test gets a data folder of its own, and a fresh "run" of the storage.
class VzSaveTest : public ::testing::Test {
protected:
    // The variable has to point at the temporary folder before the first bind, or saves would land
    // in the user's own data folder. Leftover objects are dropped so no earlier test's record is
    // found.
    void SetUp() override {
        environment.set("XDG_DATA_HOME", dir.path().string());
        platform::SharedObject::discardAll();
    }
    void TearDown() override {
        platform::SharedObject::discardAll();
        environment.restore();
    }
    static void newRun() { platform::SharedObject::discardAll(); }
    // Searches the whole tree by extension, so the tests need not know which subfolders the
    // storage creates.
    [[nodiscard]] bool anySaveFile() const {
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.path().extension() == ".sol") return true;
        return false;
    }

    // Members are destroyed in reverse order, so the environment object goes before the folder.
    vztest::TempDir dir;
    vztest::ScopedEnvironment environment;
};

} // namespace

TEST_F(VzSaveTest, BindFlushAndFindTheFieldInANewRun) {
    auto save = make<VzSave>();
    ASSERT_TRUE(save->bind("thrummet", std::string("vexlin")));
    ASSERT_TRUE(save->data.isRecord());
    EXPECT_TRUE(save->data.getRecord()->empty());
    // Flushing an empty record succeeds without writing a file.
    EXPECT_TRUE(save->flush());
    EXPECT_FALSE(anySaveFile());

    save->data.getRecord()->set("downscroll", true);
    save->data.getRecord()->set("offset", int32_t(12));
    bool reported = false;
    // The callback has to run before flush returns, because the flag is read on the next line.
    EXPECT_TRUE(save->flush(0, [&](bool ok) { reported = ok; }));
    EXPECT_TRUE(reported);

    newRun();
    auto again = make<VzSave>();
    ASSERT_TRUE(again->bind("thrummet", std::string("vexlin")));
    EXPECT_EQ(again->data["downscroll"], Dynamic(true));
    // The number must come back as an integer, not merely as an equal floating-point value.
    EXPECT_TRUE(again->data["offset"].isInt());
}

TEST_F(VzSaveTest, NamesTheStorageRefusesLeaveTheSlotUnbound) {
    for (const char* bad : {"has space", "colon:name", "", "a#b"}) {
        auto save = make<VzSave>();
        // A refused name is not an error to catch: bind returns false, data stays null, and flush
        // and erase on the unbound slot return false too.
        EXPECT_FALSE(save->bind(bad)) << bad;
        EXPECT_FALSE(save->checkBinding());
        EXPECT_TRUE(save->data.isNull());
        EXPECT_FALSE(save->flush());
        EXPECT_FALSE(save->erase());
    }
}

TEST_F(VzSaveTest, CloseReportsAndUnbinds) {
    auto save = make<VzSave>();
    ASSERT_TRUE(save->bind("slot"));
    save->data.getRecord()->set("a", int32_t(1));
    bool reported = false;
    EXPECT_TRUE(save->close(0, [&](bool ok) { reported = ok; }));
    EXPECT_TRUE(reported);
    EXPECT_FALSE(save->checkBinding());
    EXPECT_TRUE(save->data.isNull());
    // A later bind starts without the close request.
    ASSERT_TRUE(save->bind("slot"));
    // A close request left over from before would unbind the slot during this flush, which the
    // next check would reveal.
    EXPECT_TRUE(save->flush());
    EXPECT_TRUE(save->checkBinding());
}

TEST_F(VzSaveTest, WritesAfterEraseAreStillSaved) {
    auto save = make<VzSave>();
    ASSERT_TRUE(save->bind("slot"));
    save->data.getRecord()->set("old", int32_t(1));
    ASSERT_TRUE(save->flush());
    ASSERT_TRUE(anySaveFile());

    ASSERT_TRUE(save->erase());
    // Erasing deletes the file but keeps the slot bound to an empty record, and flushing that
    // record does not bring the file back.
    EXPECT_TRUE(save->checkBinding());
    EXPECT_TRUE(save->data.getRecord()->empty());
    EXPECT_TRUE(save->flush());
    EXPECT_FALSE(anySaveFile());

    // The record reached through data after the erase must be the one the storage writes. If the
    // two had parted, this value would be lost without any failure.
    save->data.getRecord()->set("new", int32_t(2));
    ASSERT_TRUE(save->flush());
    newRun();
    auto again = make<VzSave>();
    ASSERT_TRUE(again->bind("slot"));
    EXPECT_TRUE(again->data["old"].isNull());
    EXPECT_EQ(again->data["new"], Dynamic(int32_t(2)));
}

TEST_F(VzSaveTest, RebindingKeepsNoLinkToTheFirstSlot) {
    auto save = make<VzSave>();
    ASSERT_TRUE(save->bind("vudizi"));
    // Keeps a handle on the first slot's record. If the second bind reused that record, the volume
    // set below would show up in it.
    const Dynamic first = save->data;
    ASSERT_TRUE(save->bind("thrummet", std::string("vexlin")));
    save->data.getRecord()->set("volume", 0.5);
    ASSERT_TRUE(save->flush());
    EXPECT_TRUE(first.getRecord()->empty());
    newRun();
    auto engine = make<VzSave>();
    ASSERT_TRUE(engine->bind("vudizi"));
    EXPECT_TRUE(engine->data.getRecord()->empty());
}

TEST_F(VzSaveTest, AFailedWriteIsPendingAndKeepsTheData) {
    auto save = make<VzSave>();
    ASSERT_TRUE(save->bind("slot"));
    save->data.getRecord()->set("a", int32_t(1));
    platform::SharedObject::setFailAfterTemporaryFile(true);
    // Starts as true, so the check below passes only if the callback really delivered false.
    bool reported = true;
    EXPECT_FALSE(save->flush(0, [&](bool ok) { reported = ok; }));
    // The switch is static and would affect later writes, so it is turned off before the final
    // flush, which must succeed with the same data.
    platform::SharedObject::setFailAfterTemporaryFile(false);
    EXPECT_FALSE(reported);
    EXPECT_EQ(save->data["a"], Dynamic(int32_t(1)));
    EXPECT_TRUE(save->flush());
}

TEST_F(VzSaveTest, StoredFilesThatCannotBeReadGiveAFailedFlushNotAnAbort) {
    const std::filesystem::path folder = dir.path() / "vexlin";
    std::filesystem::create_directories(folder);
    // Opening a FIFO for reading normally blocks until a writer appears, so a bind that simply
    // opened the path would hang here.
    ASSERT_EQ(mkfifo((folder / "thrummet.sol").c_str(), 0644), 0);
    struct Case {
        const char* what;
        std::string name;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"a FIFO save", "thrummet", std::string("vexlin")},
        {"a name too long for the file system", std::string(300, 'n'), std::nullopt},
    };
    for (const Case& c : cases) {
        newRun();
        auto save = make<VzSave>();
        // Binding still succeeds with an empty record although nothing could be loaded. The
        // failure shows only at the flush. The second name has 300 characters, above the usual
        // limit of 255 bytes for a file name.
        ASSERT_TRUE(save->bind(c.name, c.path)) << c.what;
        save->data.getRecord()->set("a", int32_t(1));
        bool reported = true;
        EXPECT_FALSE(save->flush(0, [&](bool ok) { reported = ok; })) << c.what;
        EXPECT_FALSE(reported) << c.what;
        EXPECT_EQ(save->data["a"], Dynamic(int32_t(1))) << c.what;
    }
    // The failed flush must not have replaced the FIFO with a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "thrummet.sol"));
}

TEST_F(VzSaveTest, AValueASaveCannotKeepFailsTheFlush) {
    auto save = make<VzSave>();
    ASSERT_TRUE(save->bind("slot"));
    // NaN makes the whole flush fail before any save file appears. Replacing the value is enough
    // to make the same slot writable again.
    save->data.getRecord()->set("volume", std::nan(""));
    EXPECT_FALSE(save->flush());
    EXPECT_FALSE(anySaveFile());
    save->data.getRecord()->set("volume", 0.5);
    EXPECT_TRUE(save->flush());
}
