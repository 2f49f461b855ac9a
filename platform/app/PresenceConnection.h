#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One connection to the presence endpoint of a chat client running for the same user: a local
// stream socket carrying frames of a little-endian opcode, a little-endian length and that many
// bytes of JSON. The socket is non-blocking and only the thread that owns this object touches it;
// nothing is registered with the system. A frame longer than MAX_FRAME is refused from its header,
// before anything is allocated for it, and the connection is dropped.
class PresenceConnection {
public:
    static constexpr uint32_t MAX_FRAME = 64 * 1024;
    enum class Opcode : uint32_t { HANDSHAKE = 0, FRAME = 1, CLOSE = 2, PING = 3, PONG = 4 };

    // What the endpoint shows; absent optionals are left out of what is sent.
    struct Activity {
        std::string details;
        std::optional<std::string> state;
        std::string largeImageKey;
        std::string largeImageText;
        std::optional<std::string> smallImageKey;
        std::optional<int64_t> startTimestamp;
        std::optional<int64_t> endTimestamp;
        bool operator==(const Activity&) const = default;
    };

    // Called from process(), on the owning thread.
    struct Handlers {
        std::function<void()> ready;
        std::function<void(int32_t code, const std::string& message)> error;
        std::function<void(int32_t code, const std::string& message)> disconnected;
    };

    PresenceConnection() = default;
    ~PresenceConnection();
    PresenceConnection(const PresenceConnection&) = delete;
    PresenceConnection& operator=(const PresenceConnection&) = delete;

    // The sockets an endpoint listens on: "discord-ipc-0" to "-9" in $XDG_RUNTIME_DIR, else in
    // $TMPDIR, else in /tmp. Paths too long for a socket address are left out.
    [[nodiscard]] static std::vector<std::string> endpointPaths();
    // A connected non-blocking socket to the first endpoint that is a socket of this user's and
    // accepts, or -1.
    [[nodiscard]] static int connectLocal();

    // Takes a connected stream socket (closed with this object) and sends the handshake.
    void open(int fd, std::string_view clientId);
    [[nodiscard]] bool isOpen() const { return _fd >= 0; }
    // The endpoint has answered the handshake.
    [[nodiscard]] bool isReady() const { return _ready; }
    // Reads what has arrived and runs the handlers of its events; then sends what is queued.
    void process(const Handlers& handlers);
    // Queues the activity for the next send; false when the connection is not ready.
    bool setActivity(const Activity& activity, int64_t pid);
    void close();

    // The JSON payload of a frame (for tests of the wire form).
    [[nodiscard]] static std::vector<uint8_t> frame(Opcode op, std::string_view payload);
    [[nodiscard]] static std::string activityCommand(const Activity& activity, int64_t pid, uint64_t nonce);

private:
    void queue(Opcode op, std::string_view payload);
    void flush(const Handlers& handlers);
    // False when the connection went while handling it.
    bool handleFrame(uint32_t op, std::string_view payload, const Handlers& handlers);
    void drop(const Handlers& handlers, int32_t code, const std::string& message, bool asError);

    int _fd = -1;
    bool _ready = false;
    uint64_t _nonce = 0;
    std::vector<uint8_t> _in;
    std::vector<uint8_t> _out;
};

} // namespace platform
