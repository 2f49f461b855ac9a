/*
 * Drives the presence client through its static interface while a socket-pair peer plays the
 * endpoint, and checks the frames on the wire, the record waiting in the slot and the traced
 * lines. Settings and worker are static, so the fixture resets them around each test; a test fills
 * in the settings first and then calls initialize. The worker runs on its own thread, so results
 * are awaited by a blocking read on the peer or by polling the trace. The command-line and
 * timestamp rules are checked without a worker.
 */
#include "source/menus/DiscordClient.h"

#include "kit/Trace.h"
#include "tests/support/PresencePeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using game::DiscordClient;
using Opcode = platform::PresenceConnection::Opcode;
using vztest::PresencePeer;

namespace {

constexpr const char* APP_ID = "123456789012345678";

// Trace lines, collected from the main thread and the worker alike.
struct Lines {
    // Guards the line list; the worker may append while a test is counting, so both writers and
    // readers take it.
    std::mutex mutex;
    std::vector<std::string> lines;
    static Lines& get() {
        static Lines l;
        return l;
    }
    static void add(std::string_view message, const vudizi::SourceLocation&) {
        const std::lock_guard lock(get().mutex);
        get().lines.emplace_back(message);
    }
    // Matches whole lines only; each comparison adds 0 or 1 to the count.
    static int count(std::string_view line) {
        const std::lock_guard lock(get().mutex);
        int n = 0;
        for (const auto& l : get().lines) n += l == line;
        return n;
    }
    // Prefix match, for messages whose tail a test does not want to pin down.
    static bool any(std::string_view prefix) {
        const std::lock_guard lock(get().mutex);
        for (const auto& l : get().lines)
            if (l.starts_with(prefix)) return true;
        return false;
    }
};

// Polls up to 500 times with 10 ms between, so about five seconds at most. The condition is
// evaluated again for the result, so it must be repeatable and cheap, and one that turns true
// during the last sleep still counts.
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

class DiscordClientTest : public testing::Test {
protected:
    void SetUp() override {
        // Static settings outlive a test, so an application id or connect callback left by the
        // previous one has to go before this one starts.
        DiscordClient::staticInit();
        {
            const std::lock_guard lock(Lines::get().mutex);
            Lines::get().lines.clear();
        }
        vudizi::setTraceFunction(&Lines::add);
    }
    void TearDown() override {
        // The connect callbacks of some tests refer to locals of the test body, so the client must
        // not keep them into the next test.
        DiscordClient::staticInit();
        vudizi::setTraceFunction(nullptr);
    }
    // Presence on, pumping quickly, connected once to the peer's socket pair.
    void useOnce(PresencePeer& peer) {
        DiscordClient::settings.applicationId = APP_ID;
        DiscordClient::settings.pumpInterval = std::chrono::milliseconds(5);
        const int fd = peer.takeClientEnd();
        // The descriptor is handed out once; later attempts get -1, so a reconnect cannot reuse a
        // number that has already been given away. The flag sits behind a shared pointer because
        // std::function needs a copyable callable and an atomic is not, and all copies then share
        // one flag.
        DiscordClient::settings.connect = [fd, used = std::make_shared<std::atomic<bool>>(false)] {
            return used->exchange(true) ? -1 : fd;
        };
    }
};

TEST_F(DiscordClientTest, WithoutAnApplicationIdEveryCallReturnsAtOnce) {
    std::atomic<int> connects = 0;
    // The comma expression counts the attempt and then yields -1, which stands for no connection.
    DiscordClient::settings.connect = [&connects] { return ++connects, -1; };
    DiscordClient::initialize();
    EXPECT_FALSE(DiscordClient::running());
    DiscordClient::changePresence("In the Freeplay Menu", std::nullopt);
    EXPECT_FALSE(DiscordClient::pendingPresence());
    DiscordClient::shutdown();
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(Lines::count("Discord Client initialized"), 0);
}

// The id must be digits of limited length: 18 digits pass, 21 are refused with a warning. With the
// argument given twice, a bad later value wins over a good earlier one: "5" followed by "x" leaves
// the id empty, and so the client disabled.
TEST_F(DiscordClientTest, TheApplicationIdComesOnlyFromTheCommandLineSetting) {
    struct Case {
        std::vector<const char*> args;
        std::string id;
        std::size_t warnings;
    } cases[] = {
        {{}, "", 0},
        {{"--presence-app-id=123456789012345678"}, "123456789012345678", 0},
        {{"--other", "--presence-app-id=42"}, "42", 0},
        {{"--presence-app-id="}, "", 1},
        {{"--presence-app-id=12ab"}, "", 1},
        {{"--presence-app-id=123456789012345678901"}, "", 1},
        {{"--presence-app-id=5", "--presence-app-id=x"}, "", 1},
    };
    for (const Case& c : cases) {
        // Without this reset, the cases that expect an empty id could inherit the one set by the
        // case before.
        DiscordClient::staticInit();
        const auto warnings = DiscordClient::applyCommandLine(c.args);
        EXPECT_EQ(DiscordClient::settings.applicationId, c.id) << testing::PrintToString(c.args);
        EXPECT_EQ(warnings.size(), c.warnings) << testing::PrintToString(c.args);
        EXPECT_EQ(DiscordClient::enabled(), !c.id.empty());
    }
}

// The clock and the offset are in milliseconds, the results in seconds. With the flag and a
// positive offset the end is absolute: 999 gives (1765432109876 + 999) / 1000 = 1765432110, one
// more than the start. Without the flag, or with a negative offset, the offset alone is divided,
// truncating toward zero, so -1500 becomes -1. A missing, zero, NaN or infinite offset gives 0.
TEST_F(DiscordClientTest, TimestampsFollowTheFlagAndTheSignOfTheOffset) {
    constexpr int64_t T = 1765432109876;
    struct Case {
        bool flag;
        std::optional<double> end;
        int64_t start, endSeconds;
    } cases[] = {
        {false, std::nullopt, 0, 0},
        {true, 90000, T / 1000, (T + 90000) / 1000},
        {false, 90000, 0, 90},
        {true, std::nullopt, T / 1000, 0},
        {true, 0, T / 1000, 0},
        {true, -1500, T / 1000, -1},
        {false, -90000, 0, -90},
        {true, 999, T / 1000, (T + 999) / 1000},
        {true, std::numeric_limits<double>::quiet_NaN(), T / 1000, 0},
        {true, std::numeric_limits<double>::infinity(), T / 1000, 0},
    };
    for (const Case& c : cases) {
        const auto p = DiscordClient::presenceFor("Playing", "Acc", "bf", c.flag, c.end, T);
        // The -7 only labels a missing offset in the failure message; no case uses it as a value.
        EXPECT_EQ(p.startTimestamp, c.start) << c.flag << " " << c.end.value_or(-7);
        EXPECT_EQ(p.endTimestamp, c.endSeconds) << c.flag << " " << c.end.value_or(-7);
    }
}

TEST_F(DiscordClientTest, ChangePresenceLeavesTheWholeRecordForTheWorker) {
    DiscordClient::settings.applicationId = APP_ID;
    // No worker has been started, so nothing takes the record out of the slot and it can be
    // inspected.
    DiscordClient::changePresence("In the Story Mode Menu", std::nullopt);
    auto p = DiscordClient::pendingPresence();
    ASSERT_TRUE(p);
    DiscordClient::Presence expected;
    expected.details = "In the Story Mode Menu";
    expected.largeImageKey = "icon";
    expected.largeImageText = "thrummet";
    // The timestamps are optional fields and the records are compared whole; zero here is a value
    // that is set, not an absent one.
    expected.startTimestamp = 0;
    expected.endTimestamp = 0;
    EXPECT_EQ(*p, expected);

    // Read before the call, so it is a lower bound for the start time; the two seconds of slack
    // above it cover a slow run.
    const auto before =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    DiscordClient::changePresence("Vexlin: Everfixed (HARD) A", "Acc: 90% | Score: 10 | Misses: 0",
                                  std::string("vexlin"), true, 90000);
    p = DiscordClient::pendingPresence();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->state, "Acc: 90% | Score: 10 | Misses: 0");
    EXPECT_EQ(p->smallImageKey, "vexlin");
    ASSERT_TRUE(p->startTimestamp && p->endTimestamp);
    EXPECT_GE(*p->startTimestamp, before);
    EXPECT_LE(*p->startTimestamp, before + 2);
    // Taken from one clock reading, the difference is exactly 90, because 90000 ms is a whole
    // number of seconds; 89 is tolerated as well.
    EXPECT_GE(*p->endTimestamp - *p->startTimestamp, 89);
    EXPECT_LE(*p->endTimestamp - *p->startTimestamp, 90);
}

TEST_F(DiscordClientTest, TheWorkerHandshakesPublishesOnReadyAndSendsTheLatestRecord) {
    PresencePeer peer;
    useOnce(peer);
    DiscordClient::initialize();
    EXPECT_TRUE(DiscordClient::running());

    // The order is fixed: the client speaks first with opcode 0 and its id, and publishes only
    // after the peer has answered with ready.
    const auto hello = peer.read();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->op, 0u);
    EXPECT_EQ(hello->body["client_id"], APP_ID);
    peer.sendReady();

    // This first activity is the default record. It has to be read here, or the later read would
    // return it in place of the new one.
    auto frame = peer.read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->body["cmd"], "SET_ACTIVITY");
    // The whole object is compared, so an extra state, small image or timestamps key would fail
    // the test.
    EXPECT_EQ(frame->body["args"]["activity"],
              (nlohmann::json{{"details", "In the Menus"},
                              {"assets", {{"large_image", "icon"}, {"large_text", "thrummet"}}}}));

    DiscordClient::changePresence("First", std::nullopt);
    DiscordClient::changePresence("In the Freeplay Menu", std::string("Browsing"), std::string("bf"), true,
                                  90000);
    // Only the latest record of the slot goes out.
    frame = peer.read();
    ASSERT_TRUE(frame);
    const auto& activity = frame->body["args"]["activity"];
    EXPECT_EQ(activity["details"], "In the Freeplay Menu");
    EXPECT_EQ(activity["state"], "Browsing");
    EXPECT_EQ(activity["assets"]["small_image"], "bf");
    const int64_t start = activity["timestamps"]["start"].get<int64_t>();
    const int64_t end = activity["timestamps"]["end"].get<int64_t>();
    EXPECT_GE(end - start, 89);
    EXPECT_LE(end - start, 90);
    // Sending takes the record out of the slot, so nothing is left pending once the frame has
    // arrived.
    EXPECT_FALSE(DiscordClient::pendingPresence());

    EXPECT_EQ(Lines::count("Discord Client initialized"), 1);
    EXPECT_EQ(Lines::count("Discord Client starting..."), 1);
    EXPECT_EQ(Lines::count("Discord Client started."), 1);
}

TEST_F(DiscordClientTest, AnOversizedFrameIsRefusedAndReportedAsAnError) {
    PresencePeer peer;
    useOnce(peer);
    DiscordClient::initialize();
    ASSERT_TRUE(peer.read());
    // Eight header bytes, both fields little-endian: opcode 1, then length 0x7FFFFFFF, which is
    // 2147483647. No body follows, so the refusal has to come from the header alone.
    peer.sendRaw({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_TRUE(eventually([] { return Lines::any("Error! -1 : a frame of 2147483647 bytes exceeds"); }));
    EXPECT_TRUE(peer.sawClose());
    EXPECT_TRUE(DiscordClient::running()) << "the worker keeps pumping without an endpoint";
}

TEST_F(DiscordClientTest, AClosingPeerCallsOnDisconnected) {
    PresencePeer peer;
    useOnce(peer);
    DiscordClient::initialize();
    ASSERT_TRUE(peer.read());
    peer.sendReady();
    // Reading the first activity proves that the client has handled ready before the close frame
    // is sent.
    ASSERT_TRUE(peer.read());
    peer.send(Opcode::CLOSE, {{"code", 4000}, {"message", "Invalid Client ID"}});
    EXPECT_TRUE(eventually([] { return Lines::count("Disconnected! 4000 : Invalid Client ID") == 1; }));

    PresencePeer second;
    // The reset also lets initialize start a worker again in this process, now with the second
    // peer's descriptor.
    DiscordClient::staticInit();
    useOnce(second);
    DiscordClient::initialize();
    ASSERT_TRUE(second.read());
    // The socket ends without a close frame, so there is no code or message from the peer and the
    // client reports 0 with its own text.
    second.closePeer();
    EXPECT_TRUE(
        eventually([] { return Lines::any("Disconnected! 0 : the endpoint closed the connection"); }));
}

TEST_F(DiscordClientTest, InitializeStartsOneWorkerAndShutdownJoinsItPromptly) {
    // Captured by reference, so the worker must be joined before this local goes out of scope;
    // shutdown below does that.
    std::atomic<int> connects = 0;
    DiscordClient::settings.applicationId = APP_ID;
    DiscordClient::settings.connect = [&connects] { return ++connects, -1; };
    DiscordClient::initialize();
    // The second call must leave the running worker alone, which the trace counts of 1 below
    // confirm.
    DiscordClient::initialize();
    ASSERT_TRUE(eventually([&connects] { return connects >= 2; })) << "the first pump tries again";
    EXPECT_EQ(Lines::count("Discord Client initialized"), 1);
    EXPECT_EQ(Lines::count("Discord Client starting..."), 1);

    // The worker sleeps its two seconds between pumps; stopping it does not wait them out.
    const auto before = std::chrono::steady_clock::now();
    DiscordClient::shutdown();
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    EXPECT_FALSE(DiscordClient::running());
    const int after = connects;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(connects, after);
    // A later visit to the title screen in the same process starts nothing.
    DiscordClient::initialize();
    EXPECT_FALSE(DiscordClient::running());
}

} // namespace
