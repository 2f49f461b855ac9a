#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vztest {

// A TLS server on 127.0.0.1 with a self-signed certificate made when it starts, for one name.
// It serves connections one after another until destroyed; each gets the same behaviour.
class TlsTestServer {
public:
    enum class Mode {
        // Handshake, read the request, send the reply text.
        REPLY,
        // Accept the connection and never say a word.
        SILENT,
    };

    // Writes the certificate (PEM) to certificateFile, which a client can trust as its root.
    TlsTestServer(const std::string& certificateName, const std::filesystem::path& certificateFile,
                  Mode mode = Mode::REPLY, std::string reply = "");
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    [[nodiscard]] uint16_t port() const { return _port; }
    // The head of the last request read (up to the blank line).
    [[nodiscard]] std::string lastRequest() const;
    [[nodiscard]] int connections() const { return _connections.load(); }

    static std::string okReply(const std::string& body);

private:
    struct Tls;
    void serve();
    void handle(int fd);

    std::unique_ptr<Tls> _tls;
    Mode _mode;
    std::string _reply;
    int _listener = -1;
    uint16_t _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _connections{0};
    mutable std::mutex _lock;
    std::string _lastRequest;
    std::thread _thread;
};

} // namespace vztest
