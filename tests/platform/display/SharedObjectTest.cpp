#include "platform/display/SharedObject.h"
#include "kit/Error.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using platform::SharedObject;
using platform::SharedObjectFlushStatus;
using vudizi::Dynamic;
namespace fs = std::filesystem;

namespace {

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
    WithoutPermissionOverride() {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header, _saved) != 0) return;
        __user_cap_data_struct reduced[2] = {_saved[0], _saved[1]};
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

class SharedObjectTest : public testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("XDG_DATA_HOME");
        if (previous) savedDataHome = previous;
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        SharedObject::discardAll();
        SharedObject::setCompany("Studio");
        SharedObject::setFailAfterTemporaryFile(false);
    }
    void TearDown() override {
        SharedObject::setFailAfterTemporaryFile(false);
        SharedObject::discardAll();
        SharedObject::setCompany("");
        setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    }
    // A new run: nothing of the previous one stays in memory.
    vudizi::Ref<SharedObject> reopen() {
        SharedObject::discardAll();
        return SharedObject::getLocal("thrummet", "vexlin");
    }
    fs::path saveFile() const { return dir.path() / "Studio" / "vexlin" / "thrummet.sol"; }

    vztest::TempDir dir;
    std::string savedDataHome;
};

} // namespace

TEST_F(SharedObjectTest, NestedDataRoundTripsWithItsTypes) {
    auto so = SharedObject::getLocal("thrummet", "vexlin");
    EXPECT_TRUE(so->data.isRecord());
    EXPECT_TRUE(so->data.getRecord()->empty());
    EXPECT_EQ(SharedObject::getLocal("thrummet", "vexlin"), so);
    EXPECT_NE(SharedObject::getLocal("thrummet"), so);

    auto* rec = so->data.getRecord();
    rec->set("int", 42);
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
    EXPECT_THROW((void)SharedObject::getLocal("ok", "../../elsewhere"), vudizi::Error);
    EXPECT_NO_THROW((void)SharedObject::getLocal("ok", "/vexlin/"));
    EXPECT_NO_THROW((void)SharedObject::getLocal("with.dot-and_underscore"));
}

TEST_F(SharedObjectTest, EmptyDataIsNotWrittenAndClearDeletesTheFiles) {
    auto so = SharedObject::getLocal("thrummet", "vexlin");
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_FALSE(fs::exists(saveFile()));

    so->data.getRecord()->set("a", 1);
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    so->data.getRecord()->set("a", 2);
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_TRUE(fs::exists(saveFile().string() + ".bak"));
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
    SharedObject::setFailAfterTemporaryFile(true);
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::PENDING);
    EXPECT_EQ(readText(saveFile()), before);
    EXPECT_EQ(so->data["score"].asInt(), 200); // what is in memory stays

    SharedObject::setFailAfterTemporaryFile(false);
    const auto next = reopen();
    EXPECT_EQ(next->data["score"].asInt(), 100);
    EXPECT_TRUE(next->loadReport().empty());
    next->data.getRecord()->set("score", 300);
    EXPECT_EQ(next->flush(), SharedObjectFlushStatus::FLUSHED);
    EXPECT_EQ(reopen()->data["score"].asInt(), 300);
}

TEST_F(SharedObjectTest, DamagedSavesAreKeptAsideAndTheBackupIsRead) {
    auto so = SharedObject::getLocal("thrummet", "vexlin");
    so->data.getRecord()->set("week", 1);
    ASSERT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    so->data.getRecord()->set("week", 2);
    ASSERT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);

    struct Damage {
        const char* what;
        std::function<std::string(const std::string&)> make;
    };
    const Damage damages[] = {
        {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"garbage", [](const std::string&) { return std::string("\x01\xff not a save"); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"not a record", [](const std::string&) { return std::string("[1, 2, 3]"); }},
    };
    const std::string good = readText(saveFile());
    const std::string backup = readText(saveFile().string() + ".bak");
    for (const Damage& damage : damages) {
        const std::string bad = damage.make(good);
        writeText(saveFile(), bad);
        writeText(saveFile().string() + ".bak", backup);
        fs::remove(saveFile().string() + ".bad");
        const auto loaded = reopen();
        EXPECT_EQ(loaded->data["week"].asInt(), 1) << damage.what;
        EXPECT_NE(loaded->loadReport().find("thrummet.sol.bad"), std::string::npos) << loaded->loadReport();
        EXPECT_EQ(readText(saveFile().string() + ".bad"), bad) << damage.what;
        EXPECT_FALSE(fs::exists(saveFile()));
        // The next flush writes a new save; the backup and the kept file stay as they are.
        loaded->data.getRecord()->set("week", 3);
        EXPECT_EQ(loaded->flush(), SharedObjectFlushStatus::FLUSHED);
        EXPECT_EQ(readText(saveFile().string() + ".bak"), backup);
        EXPECT_EQ(readText(saveFile().string() + ".bad"), bad);
        EXPECT_EQ(reopen()->data["week"].asInt(), 3);
    }
}

TEST_F(SharedObjectTest, ADamagedSaveWithoutBackupStartsEmptyButIsKept) {
    fs::create_directories(saveFile().parent_path());
    writeText(saveFile(), "{\"week\": 1,");
    const auto so = reopen();
    EXPECT_TRUE(so->data.getRecord()->empty());
    EXPECT_FALSE(so->loadReport().empty());
    EXPECT_EQ(readText(saveFile().string() + ".bad"), "{\"week\": 1,");
    // A second damaged file does not replace the first one kept.
    writeText(saveFile(), "junk");
    (void)reopen();
    EXPECT_EQ(readText(saveFile().string() + ".bad"), "{\"week\": 1,");
    EXPECT_EQ(readText(saveFile().string() + ".bad1"), "junk");
}

TEST_F(SharedObjectTest, AReadOnlyFolderGivesPending) {
    auto so = SharedObject::getLocal("thrummet", "vexlin");
    so->data.getRecord()->set("a", 1);
    ASSERT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
    const std::string before = readText(saveFile());
    so->data.getRecord()->set("a", 2);
    fs::permissions(saveFile().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        const WithoutPermissionOverride asUser;
        EXPECT_EQ(so->flush(), SharedObjectFlushStatus::PENDING);
        auto other = SharedObject::getLocal("other", "vexlin/deeper");
        other->data.getRecord()->set("b", 1);
        EXPECT_EQ(other->flush(), SharedObjectFlushStatus::PENDING);
    }
    fs::permissions(saveFile().parent_path(), fs::perms::owner_all);
    EXPECT_EQ(readText(saveFile()), before);
    EXPECT_EQ(so->flush(), SharedObjectFlushStatus::FLUSHED);
}

TEST_F(SharedObjectTest, FlushAllWritesEveryOpenObject) {
    auto a = SharedObject::getLocal("a");
    auto b = SharedObject::getLocal("b", "sub");
    a->data.getRecord()->set("x", 1);
    b->data.getRecord()->set("y", 2);
    SharedObject::flushAll();
    EXPECT_TRUE(fs::exists(dir.path() / "Studio" / "a.sol"));
    EXPECT_TRUE(fs::exists(dir.path() / "Studio" / "sub" / "b.sol"));
}

TEST(SharedObjectText, OnlyRecordsAreSaves) {
    EXPECT_TRUE(SharedObject::parseSaveText("{}").has_value());
    EXPECT_TRUE(SharedObject::parseSaveText("{\"a\": [1, {\"b\": 2.5}]}").has_value());
    EXPECT_FALSE(SharedObject::parseSaveText("").has_value());
    EXPECT_FALSE(SharedObject::parseSaveText("3").has_value());
    EXPECT_FALSE(SharedObject::parseSaveText("{\"a\": ").has_value());
    EXPECT_FALSE(SharedObject::parseSaveText(std::string(200, '[') + std::string(200, ']')).has_value());
}
