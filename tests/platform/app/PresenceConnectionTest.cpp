/*
 * Drives a PresenceConnection over local sockets and checks the frames it sends and the callbacks
 * it makes. PresencePeer plays the endpoint: the connection is opened on the peer's client end,
 * sends a hello, and accepts activities once a ready message has come back. Sending, receiving and
 * callbacks take place in process(), so tests must keep calling it, mostly through processUntil.
 * Callbacks are collected in a Seen record. The last two tests cover how the endpoint paths are
 * formed and how connectLocal picks one of them.
 */
#include "platform/app/PresenceConnection.h"

#include "tests/common/TempDir.h"
#include "tests/support/PresencePeer.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using platform::PresenceConnection;
using Opcode = platform::PresenceConnection::Opcode;
using vztest::PresencePeer;

namespace {

// Counts and stores callbacks in order of arrival, as pairs of code and message.
struct Seen {
    int ready = 0;
    std::vector<std::pair<int32_t, std::string>> errors;
    std::vector<std::pair<int32_t, std::string>> disconnects;
};

// The handlers hold a reference to seen, so it must outlive them and must not be moved.
PresenceConnection::Handlers handlersFor(Seen& seen) {
    PresenceConnection::Handlers h;
    h.ready = [&seen] { ++seen.ready; };
    h.error = [&seen](int32_t code, const std::string& m) { seen.errors.emplace_back(code, m); };
    h.disconnected = [&seen](int32_t code, const std::string& m) { seen.disconnects.emplace_back(code, m); };
    return h;
}

// Runs process() until the condition holds or a second has passed.
template <class Done>
bool processUntil(PresenceConnection& c, const PresenceConnection::Handlers& h, Done done) {
    // At most 200 rounds of 5 ms. The condition is tested before each round, so nothing is
    // processed if it already holds, and once more on return, so success in the last round counts.
    for (int i = 0; i < 200 && !done(); ++i) {
        c.process(h);
        usleep(5000);
    }
    return done();
}

class PresenceConnectionTest : public testing::Test {
protected:
    void SetUp() override {
        // Opens on an already connected socket, so no real endpoint is needed. The second argument
        // is the client id that the hello must repeat.
        connection.open(peer.takeClientEnd(), "123456789012345678");
        handlers = handlersFor(seen);
    }
    // Takes the connection from open to ready. An ASSERT that fails here ends only this helper,
    // not the test that called it.
    void handshake() {
        // A single call must put the hello on the wire, since the peer reads right after it.
        connection.process(handlers);
        const auto hello = peer.read();
        ASSERT_TRUE(hello);
        EXPECT_EQ(hello->op, 0u);
        EXPECT_EQ(hello->body, (nlohmann::json{{"v", 1}, {"client_id", "123456789012345678"}}));
        peer.sendReady();
        ASSERT_TRUE(processUntil(connection, handlers, [&] { return connection.isReady(); }));
    }
    PresencePeer peer;
    PresenceConnection connection;
    Seen seen;
    PresenceConnection::Handlers handlers;
};

TEST_F(PresenceConnectionTest, HandshakeThenReadyThenActivityInTheEndpointsForm) {
    PresenceConnection::Activity activity;
    activity.details = "In the Menus";
    activity.largeImageKey = "icon";
    activity.largeImageText = "thrummet";
    // The refusal is the return value false. The activity is not queued either: the first frame
    // the peer reads in handshake() must be the hello.
    EXPECT_FALSE(connection.setActivity(activity, 42)) << "nothing is sent before the endpoint is ready";
    handshake();
    EXPECT_EQ(seen.ready, 1);

    ASSERT_TRUE(connection.setActivity(activity, 42));
    // setActivity accepts the activity, and process() is then run so that the frame is written
    // before the peer reads.
    connection.process(handlers);
    auto sent = peer.read();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->op, 1u);
    EXPECT_EQ(sent->body["cmd"], "SET_ACTIVITY");
    EXPECT_EQ(sent->body["args"]["pid"], 42);
    // No state, small image or timers: none of them goes on the wire.
    EXPECT_EQ(sent->body["args"]["activity"],
              (nlohmann::json{{"details", "In the Menus"},
                              {"assets", {{"large_image", "icon"}, {"large_text", "thrummet"}}}}));

    activity.state = "Acc: 100%";
    activity.smallImageKey = "bf";
    activity.startTimestamp = 1700000000;
    // A negative end time is still a set value and must be sent as it is, unlike the timers left
    // unset above.
    activity.endTimestamp = -1;
    ASSERT_TRUE(connection.setActivity(activity, 42));
    connection.process(handlers);
    sent = peer.read();
    ASSERT_TRUE(sent);
    const auto& record = sent->body["args"]["activity"];
    EXPECT_EQ(record["state"], "Acc: 100%");
    EXPECT_EQ(record["assets"]["small_image"], "bf");
    EXPECT_EQ(record["timestamps"], (nlohmann::json{{"start", 1700000000}, {"end", -1}}));
    // Comparing with a default json value, which is null, requires a nonce to be present without
    // fixing its content.
    EXPECT_NE(sent->body["nonce"], nlohmann::json());
}

TEST_F(PresenceConnectionTest, AFrameSplitAcrossWritesIsReadWhole) {
    connection.process(handlers);
    ASSERT_TRUE(peer.read());
    const std::vector<uint8_t> bytes = PresenceConnection::frame(
        Opcode::FRAME, R"({"cmd":"DISPATCH","evt":"ERROR","data":{"code":4000,"message":"bad id"}})");
    // Five bytes end inside the 8-byte header, after the opcode and the first byte of the length.
    // The connection must keep them and wait, without reporting an error.
    peer.sendRaw({bytes.begin(), bytes.begin() + 5});
    connection.process(handlers);
    EXPECT_TRUE(seen.errors.empty());
    peer.sendRaw({bytes.begin() + 5, bytes.end()});
    ASSERT_TRUE(processUntil(connection, handlers, [&] { return !seen.errors.empty(); }));
    EXPECT_EQ(seen.errors.front(), (std::pair<int32_t, std::string>{4000, "bad id"}));
    // An ERROR message from the endpoint goes to the error handler but does not close the
    // connection.
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(PresenceConnectionTest, PingIsAnsweredWithThePayload) {
    handshake();
    peer.send(Opcode::PING, {{"n", 7}});
    // Two rounds, so the answer may be written in the round after the one that reads the ping.
    connection.process(handlers);
    connection.process(handlers);
    const auto pong = peer.read();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->op, 4u);
    EXPECT_EQ(pong->body, (nlohmann::json{{"n", 7}}));
}

TEST(PresenceConnectionLimitTest, AnOversizedFrameIsRefusedFromItsHeaderAndTheConnectionDropped) {
    // One byte over the limit, and the largest length the four-byte field can hold.
    for (const uint32_t length : {PresenceConnection::MAX_FRAME + 1, 0xFFFFFFFFu}) {
        SCOPED_TRACE(length);
        PresencePeer peer;
        PresenceConnection connection;
        Seen seen;
        const auto handlers = handlersFor(seen);
        connection.open(peer.takeClientEnd(), "1");
        connection.process(handlers);
        ASSERT_TRUE(peer.read());
        // Only the header: the refusal must not wait for (or make room for) the body.
        std::vector<uint8_t> header = PresenceConnection::frame(Opcode::FRAME, "");
        // Bytes 4 to 7 of the header hold the length, lowest byte first. For 65537 they become 1,
        // 0, 1, 0.
        for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>(length >> (8 * i));
        peer.sendRaw(header);
        ASSERT_TRUE(processUntil(connection, handlers, [&] { return !connection.isOpen(); }));
        ASSERT_EQ(seen.errors.size(), 1u);
        EXPECT_NE(seen.errors.front().second.find("exceeds the limit of 65536"), std::string::npos);
        // A refused frame is reported through the error handler alone, so the owner is not told
        // twice about one event.
        EXPECT_TRUE(seen.disconnects.empty());
        // The socket must really be closed, not just marked closed on this side.
        EXPECT_TRUE(peer.sawClose());
    }
    // A frame of exactly the limit is still read.
    PresencePeer peer;
    PresenceConnection connection;
    Seen seen;
    const auto handlers = handlersFor(seen);
    connection.open(peer.takeClientEnd(), "1");
    const std::string padding(PresenceConnection::MAX_FRAME - 60, ' ');
    std::string body = R"({"cmd":"DISPATCH","evt":"READY","data":{}})";
    body += padding;
    // The message has 42 characters and the padding 65476, which makes 65518; resize fills the
    // last 18 with spaces. Trailing spaces are valid JSON whitespace, so the body still parses.
    body.resize(PresenceConnection::MAX_FRAME, ' ');
    peer.sendRaw(PresenceConnection::frame(Opcode::FRAME, body));
    ASSERT_TRUE(processUntil(connection, handlers, [&] { return connection.isReady(); }));
    EXPECT_TRUE(seen.errors.empty());
}

TEST_F(PresenceConnectionTest, ACloseFrameOrAClosedPeerDisconnects) {
    handshake();
    peer.send(Opcode::CLOSE, {{"code", 4001}, {"message", "bye"}});
    ASSERT_TRUE(processUntil(connection, handlers, [&] { return !connection.isOpen(); }));
    ASSERT_EQ(seen.disconnects.size(), 1u);
    // Code and message are taken from the body of the close frame.
    EXPECT_EQ(seen.disconnects.front(), (std::pair<int32_t, std::string>{4001, "bye"}));
    EXPECT_FALSE(connection.isReady());

    PresencePeer second;
    // The same object is opened again after a disconnect. seen is not reset, so the second
    // disconnect brings the count to 2.
    connection.open(second.takeClientEnd(), "1");
    connection.process(handlers);
    ASSERT_TRUE(second.read());
    second.closePeer();
    ASSERT_TRUE(processUntil(connection, handlers, [&] { return !connection.isOpen(); }));
    ASSERT_EQ(seen.disconnects.size(), 2u);
    // A peer that closes the socket without a close frame supplies no code, so 0 is reported.
    EXPECT_EQ(seen.disconnects.back().first, 0);
}

TEST(PresenceEndpointTest, EndpointsLieInTheUsersRuntimeFolder) {
    vztest::ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", "/run/user/1000");
    const auto paths = PresenceConnection::endpointPaths();
    ASSERT_EQ(paths.size(), 10u);
    EXPECT_EQ(paths.front(), "/run/user/1000/discord-ipc-0");
    EXPECT_EQ(paths.back(), "/run/user/1000/discord-ipc-9");
    // A Unix socket address has a small fixed path buffer, 108 bytes on Linux. Paths that do not
    // fit must be left out, not shortened, since a shortened path would name another file.
    environment.set("XDG_RUNTIME_DIR", std::string(200, 'x'));
    EXPECT_TRUE(PresenceConnection::endpointPaths().empty()) << "too long for a socket address";
}

TEST(PresenceEndpointTest, OnlyAListeningSocketOfTheUsersOwnIsConnected) {
    vztest::TempDir dir;
    vztest::ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", dir.path().string());
    EXPECT_EQ(PresenceConnection::connectLocal(), -1) << "no endpoint at all";

    // An ordinary file takes the first endpoint name, so connectLocal has to go on to the second,
    // where the test listens.
    std::ofstream(dir.path() / "discord-ipc-0") << "not a socket";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir.path() / "discord-ipc-1").string();
    // Guards the memcpy below, which also copies the terminating zero.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Once the socket listens, the kernel completes a connection without accept(), so the test
    // needs no second thread.
    ASSERT_EQ(listen(listener, 1), 0);
    const int fd = PresenceConnection::connectLocal();
    EXPECT_GE(fd, 0) << "the file before it is passed over";
    // The caller owns the returned descriptor and must close it.
    if (fd >= 0) close(fd);
    close(listener);
}

} // namespace
