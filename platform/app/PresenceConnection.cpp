/*
 * Speaks a framed JSON protocol over a local Unix socket to report the player's activity. open()
 * takes a connected descriptor, such as connectLocal() returns, and queues the handshake; the
 * owner then calls process() again and again, which sends what waits in _out, collects input in
 * _in and passes whole frames to handleFrame(). setActivity() is refused until the endpoint has
 * answered READY. Sending and receiving happen only inside process() and never block, and a
 * failure there ends in drop(), which closes the connection before telling a handler.
 */
#include "platform/app/PresenceConnection.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

// Bytes read in one process() call at most, so a peer that never stops sending cannot hold the
// owning thread.
constexpr std::size_t READ_BUDGET = 4 * PresenceConnection::MAX_FRAME;
// Bytes waiting to be sent at most; a peer that stops reading loses the connection.
constexpr std::size_t WRITE_LIMIT = 4 * PresenceConnection::MAX_FRAME;
// Nesting of the endpoint's JSON at most.
constexpr int MAX_DEPTH = 32;

// Built byte by byte, so neither the alignment of p nor the machine's byte order matters: 01 02 00
// 00 reads as 513.
uint32_t readLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void writeLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// With exceptions off, bad text yields a discarded value that is not an object, which
// handleFrame() tests for. Values nested deeper than MAX_DEPTH are dropped by the callback.
Json parseBounded(std::string_view text) {
    const Json::parser_callback_t limit = [](int depth, Json::parse_event_t, Json&) {
        return depth <= MAX_DEPTH;
    };
    return Json::parse(text.begin(), text.end(), limit, false);
}

int32_t codeOf(const Json& record) {
    const auto it = record.find("code");
    if (it == record.end() || !it->is_number_integer()) return 0;
    const int64_t code = it->get<int64_t>();
    // A code that does not fit 32 bits counts as none: 3000000000 gives 0.
    return code < INT32_MIN || code > INT32_MAX ? 0 : static_cast<int32_t>(code);
}

std::string messageOf(const Json& record) {
    const auto it = record.find("message");
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool setNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

} // namespace

PresenceConnection::~PresenceConnection() { close(); }

std::vector<std::string> PresenceConnection::endpointPaths() {
    std::string folder = "/tmp";
    // The first variable that is set and not empty decides the folder; the later ones are then not
    // tried, even if no endpoint is found there.
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            folder = value;
            break;
        }
    }
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) {
        std::string path = folder + "/discord-ipc-" + std::to_string(i);
        // Strictly shorter, because connectLocal() copies the terminating zero into sun_path as
        // well.
        if (path.size() < sizeof(sockaddr_un::sun_path)) paths.push_back(std::move(path));
    }
    return paths;
}

// Returns the first endpoint that accepts, in the order of the paths, or -1. The caller owns the
// descriptor and has to close it or hand it to open().
int PresenceConnection::connectLocal() {
    for (const std::string& path : endpointPaths()) {
        // The fallback folders are shared with other users: only a socket of this user's own is an
        // endpoint worth telling what the player does.
        struct stat info {};
        // lstat does not follow links, so a symbolic link to a socket is skipped too.
        if (lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != geteuid()) continue;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return fd;
        ::close(fd);
    }
    return -1;
}

// Takes ownership of fd, which is closed here if it can't be made non-blocking. An earlier
// connection is closed first, without a call to any handler. The handshake is only queued and
// leaves with the next process().
void PresenceConnection::open(int fd, std::string_view clientId) {
    close();
    if (fd < 0) return;
    if (!setNonBlocking(fd)) {
        ::close(fd);
        return;
    }
    _fd = fd;
    Json handshake = Json::object();
    handshake["v"] = 1;
    handshake["client_id"] = std::string(clientId);
    queue(Opcode::HANDSHAKE, handshake.dump());
}

// Can be called repeatedly, since _fd is -1 afterwards. Both buffers are emptied so that half a
// frame of one connection can't run into the next; _nonce is kept and goes on counting.
void PresenceConnection::close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _ready = false;
    _in.clear();
    _out.clear();
}

// Eight bytes of header, the opcode and the payload length in little-endian order, then the
// payload: 5 bytes of payload make a frame of 13.
std::vector<uint8_t> PresenceConnection::frame(Opcode op, std::string_view payload) {
    std::vector<uint8_t> out;
    out.reserve(8 + payload.size());
    writeLe32(out, static_cast<uint32_t>(op));
    writeLe32(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::string PresenceConnection::activityCommand(const Activity& activity, int64_t pid, uint64_t nonce) {
    Json record = Json::object();
    record["details"] = activity.details;
    // Optional fields that are unset are left out altogether, not sent as null or empty.
    if (activity.state) record["state"] = *activity.state;
    Json assets = Json::object();
    assets["large_image"] = activity.largeImageKey;
    assets["large_text"] = activity.largeImageText;
    if (activity.smallImageKey) assets["small_image"] = *activity.smallImageKey;
    record["assets"] = assets;
    // Zero means "no timer" to the game; the endpoint is told nothing then.
    Json timestamps = Json::object();
    if (activity.startTimestamp && *activity.startTimestamp != 0)
        timestamps["start"] = *activity.startTimestamp;
    if (activity.endTimestamp && *activity.endTimestamp != 0) timestamps["end"] = *activity.endTimestamp;
    if (!timestamps.empty()) record["timestamps"] = timestamps;
    Json command = Json::object();
    command["cmd"] = "SET_ACTIVITY";
    command["args"] = Json{{"pid", pid}, {"activity", record}};
    command["nonce"] = std::to_string(nonce);
    // Text that is not valid UTF-8 gets replacement characters; the default handler would throw
    // instead.
    return command.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// True means the command was queued, not that it was sent or accepted.
bool PresenceConnection::setActivity(const Activity& activity, int64_t pid) {
    if (!isOpen() || !_ready) return false;
    queue(Opcode::FRAME, activityCommand(activity, pid, ++_nonce));
    return true;
}

void PresenceConnection::queue(Opcode op, std::string_view payload) {
    if (payload.size() > MAX_FRAME) return;
    const std::vector<uint8_t> bytes = frame(op, payload);
    _out.insert(_out.end(), bytes.begin(), bytes.end());
}

void PresenceConnection::drop(const Handlers& handlers, int32_t code, const std::string& message,
                              bool asError) {
    // Closed before the handler runs, so a handler that calls open() does not have its new
    // connection closed behind it.
    close();
    if (asError) {
        if (handlers.error) handlers.error(code, message);
    } else if (handlers.disconnected) {
        handlers.disconnected(code, message);
    }
}

void PresenceConnection::process(const Handlers& handlers) {
    if (!isOpen()) return;
    // Flushed here for what was queued since the last call, and again at the end for replies and
    // commands queued while reading.
    flush(handlers);
    uint8_t chunk[4096];
    std::size_t budget = READ_BUDGET;
    while (isOpen() && budget > 0) {
        const ssize_t got = recv(_fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got == 0) {
            drop(handlers, 0, "the endpoint closed the connection", false);
            return;
        }
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            drop(handlers, errno, std::strerror(errno), false);
            return;
        }
        budget -= std::min(budget, static_cast<std::size_t>(got));
        _in.insert(_in.end(), chunk, chunk + got);
        // Frames are taken out as soon as they are whole, so the buffer never holds more than one
        // frame and one chunk.
        std::size_t used = 0;
        // Each turn takes one whole frame, and used marks where the next begins: after a payload
        // of 100 bytes it has moved on by 108. The bytes are erased once after the loop, not frame
        // by frame.
        while (_in.size() - used >= 8) {
            const uint32_t op = readLe32(_in.data() + used);
            const uint32_t length = readLe32(_in.data() + used + 4);
            // Checked as soon as the header is in, so an oversized frame is refused before its
            // payload is collected.
            if (length > MAX_FRAME) {
                drop(handlers, -1,
                     "a frame of " + std::to_string(length) + " bytes exceeds the limit of " +
                         std::to_string(MAX_FRAME),
                     true);
                return;
            }
            // The loop condition leaves at least 8 bytes, so this can't wrap below zero. An
            // incomplete frame stays in _in for the next read.
            if (_in.size() - used - 8 < length) break;
            const std::string_view payload(reinterpret_cast<const char*>(_in.data() + used + 8), length);
            used += 8 + length;
            // On false the connection was closed and _in emptied, so used no longer fits the
            // buffer and the erase below must be skipped.
            if (!handleFrame(op, payload, handlers)) return;
        }
        _in.erase(_in.begin(), _in.begin() + static_cast<std::ptrdiff_t>(used));
    }
    flush(handlers);
}

// Handles one frame and returns whether reading may go on. A FRAME payload that is not a JSON
// object is ignored, while a CLOSE drops the connection even when its payload can't be read, with
// code 0 and an empty message.
bool PresenceConnection::handleFrame(uint32_t op, std::string_view payload, const Handlers& handlers) {
    const Json message = parseBounded(payload);
    switch (static_cast<Opcode>(op)) {
    case Opcode::FRAME: {
        if (!message.is_object()) return true;
        const Json data =
            message.contains("data") && message["data"].is_object() ? message["data"] : Json::object();
        const auto found = message.find("evt");
        const std::string evt = found != message.end() && found->is_string() ? found->get<std::string>() : "";
        // Only the first READY of a connection calls the handler.
        if (evt == "READY" && !_ready) {
            _ready = true;
            if (handlers.ready) handlers.ready();
        } else if (evt == "ERROR" && handlers.error) {
            handlers.error(codeOf(data), messageOf(data));
        }
        // The handlers above may have called close().
        return isOpen();
    }
    case Opcode::CLOSE: {
        const Json record = message.is_object() ? message : Json::object();
        drop(handlers, codeOf(record), messageOf(record), false);
        return false;
    }
    // The payload goes back unchanged. It points into _in, but queue() copies it before those
    // bytes are erased.
    case Opcode::PING: queue(Opcode::PONG, payload); return true;
    default: return true;
    }
}

void PresenceConnection::flush(const Handlers& handlers) {
    // Measured before sending, so it counts what earlier calls could not deliver plus what was
    // queued since.
    if (_out.size() > WRITE_LIMIT) {
        drop(handlers, -1, "the endpoint does not read what is sent", true);
        return;
    }
    std::size_t sent = 0;
    while (isOpen() && sent < _out.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error; otherwise SIGPIPE could
        // end the process.
        const ssize_t n = send(_fd, _out.data() + sent, _out.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            drop(handlers, errno, std::strerror(errno), false);
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
    // Keeps the unsent rest for the next call: of 1000 bytes with 600 sent, 400 stay, even if that
    // splits a frame.
    if (isOpen()) _out.erase(_out.begin(), _out.begin() + static_cast<std::ptrdiff_t>(sent));
}

} // namespace platform
