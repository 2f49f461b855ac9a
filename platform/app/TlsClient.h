#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// One TLS 1.2 client connection with every step bounded by a single deadline. The server's
// certificate chain must verify against the trusted roots (a folder of certificates or one
// bundle file) and name the host asked for; there is no way to turn the check off.
class TlsClient {
public:
    using Clock = std::chrono::steady_clock;

    TlsClient();
    ~TlsClient();
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    // Connects to host:port and completes the handshake before the deadline. On failure the
    // reason is in error() and the connection is closed.
    bool connect(const std::string& host, uint16_t port, const std::string& trustedRoots,
                 Clock::time_point deadline);
    // Writes every byte before the deadline.
    bool writeAll(const char* data, std::size_t size);
    // Up to size bytes; 0 at the server's end of the stream, -1 on failure or when the deadline
    // passes first.
    long read(char* into, std::size_t size);
    void close();

    [[nodiscard]] const std::string& error() const { return _error; }

private:
    struct Session;
    bool fail(const std::string& what);
    bool fail(const std::string& what, int code);
    // Waits until the socket can read (or write); false when the deadline passes first.
    bool waitFor(bool forWrite);

    std::unique_ptr<Session> _session;
    Clock::time_point _deadline;
    std::string _error;
};

} // namespace platform
