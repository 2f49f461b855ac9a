/*
 * Plays the far end of a presence connection over a Unix socket pair, keeping one descriptor and
 * offering the other to the client under test. Outgoing frames are built by
 * PresenceConnection::frame, while read() takes incoming ones apart itself: eight header bytes
 * with opcode and length, then that many bytes of JSON. Waiting is done in polls of 20 ms, so that
 * the deadline is checked between them.
 */
#pragma once

#include "platform/app/PresenceConnection.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace vztest {

// The endpoint's end of a local socket pair: reads and writes presence frames with a deadline,
// so a test that goes wrong fails instead of hanging.
class PresencePeer {
public:
    struct Frame {
        uint32_t op = 0;
        nlohmann::json body;
    };

    PresencePeer() {
        int fds[2];
        // If the pair cannot be made, both descriptors stay -1, which the closing code skips.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
            _peer = fds[0];
            clientEnd = fds[1];
        }
    }
    ~PresencePeer() {
        closePeer();
        if (clientEnd >= 0) ::close(clientEnd);
    }
    PresencePeer(const PresencePeer&) = delete;
    PresencePeer& operator=(const PresencePeer&) = delete;

    // Hands the client's end over to whoever closes it.
    int takeClientEnd() {
        const int fd = clientEnd;
        // Forgetting the descriptor keeps the destructor from closing it a second time; another
        // call returns -1.
        clientEnd = -1;
        return fd;
    }
    void closePeer() {
        if (_peer >= 0) ::close(_peer);
        _peer = -1;
    }

    void sendRaw(const std::vector<uint8_t>& bytes) const {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // A stream socket may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns
            // a closed client end into an error instead of a SIGPIPE that would end the test
            // process.
            const ssize_t n = ::send(_peer, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }
    void send(platform::PresenceConnection::Opcode op, const nlohmann::json& body) const {
        sendRaw(platform::PresenceConnection::frame(op, body.dump()));
    }
    void sendReady() const {
        send(platform::PresenceConnection::Opcode::FRAME,
             {{"cmd", "DISPATCH"}, {"evt", "READY"}, {"data", {{"v", 1}}}});
    }

    // The next whole frame, or none when the deadline passes or the client end closes.
    std::optional<Frame> read(std::chrono::milliseconds deadline = std::chrono::milliseconds(5000)) {
        std::vector<uint8_t> header;
        if (!readBytes(header, 8, deadline)) return std::nullopt;
        const uint32_t op = le32(header.data());
        const uint32_t length = le32(header.data() + 4);
        std::vector<uint8_t> payload;
        // The payload gets a fresh deadline, so one read can last about twice the time given.
        if (!readBytes(payload, length, deadline)) return std::nullopt;
        Frame frame;
        frame.op = op;
        // With exceptions off, malformed JSON yields a discarded value, and the frame is still
        // returned with its opcode.
        frame.body = nlohmann::json::parse(payload.begin(), payload.end(), nullptr, false);
        return frame;
    }
    // Whether the client closed its end before the deadline.
    bool sawClose(std::chrono::milliseconds deadline = std::chrono::milliseconds(5000)) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        uint8_t byte = 0;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{_peer, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            // The end of the stream shows only after pending bytes are consumed, so unread frames
            // are dropped here.
            const ssize_t n = ::recv(_peer, &byte, 1, 0);
            if (n == 0) return true;
            if (n < 0 && errno != EINTR && errno != EAGAIN) return true;
        }
        return false;
    }

    int clientEnd = -1;

private:
    static uint32_t le32(const uint8_t* p) {
        // Independent of the host's byte order: 2C 01 00 00 gives 44 + 1 * 256 = 300.
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    bool readBytes(std::vector<uint8_t>& out, std::size_t count, std::chrono::milliseconds deadline) const {
        const auto until = std::chrono::steady_clock::now() + deadline;
        out.resize(count);
        std::size_t got = 0;
        // A count of zero succeeds without touching the socket, so an empty payload is no failure.
        while (got < count) {
            if (std::chrono::steady_clock::now() >= until) return false;
            pollfd p{_peer, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(_peer, out.data() + got, count - got, 0);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    }

    int _peer = -1;
};

} // namespace vztest
