/*
 * Opens a TCP connection, runs an mbed TLS handshake over it and then moves bytes through the
 * encrypted session. connect() has to succeed first; it also sets the deadline that later
 * writeAll() and read() calls go on spending. The socket is non-blocking, so the send and receive
 * callbacks report that they would block, and the library call is repeated once waitFor() has
 * polled the socket. Failures go through fail(), which records the reason and destroys the
 * Session, so a new connect() is needed before more data can move.
 */
#include "platform/app/TlsClient.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

// Once connect() has wired them, the members point at one another: ssl at config and fd, config at
// roots and drbg, drbg at entropy. The object must therefore keep its address, which is why it
// lives on the heap and cannot be copied.
struct TlsClient::Session {
    int fd = -1;
    bool tlsReady = false;
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_x509_crt roots;
    mbedtls_ssl_config config;
    mbedtls_ssl_context ssl;

    // Every context is initialised before any step can fail, so the destructor can free them all
    // even when connect() stopped halfway.
    Session() {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_x509_crt_init(&roots);
        mbedtls_ssl_config_init(&config);
        mbedtls_ssl_init(&ssl);
    }
    // The closing notice travels through the socket, so it is sent before the descriptor is
    // closed. The contexts are then freed in reverse order of use, each before the ones it points
    // at.
    ~Session() {
        if (tlsReady) mbedtls_ssl_close_notify(&ssl);
        if (fd >= 0) ::close(fd);
        mbedtls_ssl_free(&ssl);
        mbedtls_ssl_config_free(&config);
        mbedtls_x509_crt_free(&roots);
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

namespace {

// A full send buffer or an interrupting signal becomes WANT_WRITE, which makes the library hand
// control back to the caller's wait loop. MSG_NOSIGNAL turns a write to a closed peer into an
// error code instead of a SIGPIPE that would end the process.
int sendRaw(void* context, const unsigned char* data, size_t size) {
    const int fd = *static_cast<int*>(context);
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<int>(sent);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_WRITE;
    return MBEDTLS_ERR_NET_SEND_FAILED;
}

// The counterpart of sendRaw(): no data yet becomes WANT_READ. A result of 0 means the peer closed
// its side and is passed on as it is.
int receiveRaw(void* context, unsigned char* into, size_t size) {
    const int fd = *static_cast<int*>(context);
    const ssize_t got = ::recv(fd, into, size, 0);
    if (got >= 0) return static_cast<int>(got);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_READ;
    return MBEDTLS_ERR_NET_RECV_FAILED;
}

std::string describe(int code) {
    char text[160];
    mbedtls_strerror(code, text, sizeof text);
    return text;
}

} // namespace

// Constructor and destructor are defined here because unique_ptr needs the complete Session type
// to delete it.
TlsClient::TlsClient() = default;

TlsClient::~TlsClient() = default;

// The result is false in every case, so callers can return it directly. The Session is gone
// afterwards: references into it, such as s in connect(), must not be used again.
bool TlsClient::fail(const std::string& what) {
    _error = what;
    close();
    return false;
}

bool TlsClient::fail(const std::string& what, int code) { return fail(what + ": " + describe(code)); }

// With 0.4 ms left the wait is 1 ms; rounded down it would be 0 and count as expired. An error or
// hang-up on the socket also makes poll() return above 0, and the caller's repeated call then
// meets the actual error.
bool TlsClient::waitFor(bool forWrite) {
    // Rounded up: poll counts whole milliseconds, and a truncated wait gave up just before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(_deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{_session->fd, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    int ready;
    do {
        ready = ::poll(&p, 1, static_cast<int>(left));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

bool TlsClient::connect(const std::string& host, uint16_t port, const std::string& trustedRoots,
                        Clock::time_point deadline) {
    close();
    _error.clear();
    // Stored before the first waitFor(), which measures against it. It is not renewed per call, so
    // connecting, writing and reading all share the same time.
    _deadline = deadline;
    _session = std::make_unique<Session>();
    Session& s = *_session;

    std::error_code ec;
    // parse_path returns a positive count of files it could not parse, so only a negative result
    // is an error here. A version still at 0 shows that no certificate was stored in the list.
    const int rootsResult = std::filesystem::is_directory(trustedRoots, ec)
                                ? mbedtls_x509_crt_parse_path(&s.roots, trustedRoots.c_str())
                                : mbedtls_x509_crt_parse_file(&s.roots, trustedRoots.c_str());
    // A folder may hold files that are not certificates; only no usable root at all is fatal.
    if (rootsResult < 0 || s.roots.version == 0) return fail("no trusted roots in " + trustedRoots);

    // The size passed leaves out the terminating zero: 13 - 1 = 12 bytes.
    static constexpr unsigned char personal[] = "thrummet-tls";
    if (const int r =
            mbedtls_ctr_drbg_seed(&s.drbg, mbedtls_entropy_func, &s.entropy, personal, sizeof personal - 1))
        return fail("random generator", r);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int r = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); r != 0 || !found)
        return fail("cannot resolve " + host + ": " + ::gai_strerror(r));
    std::string connectError = "cannot connect to " + host;
    // Tries the resolved addresses in order, IPv4 or IPv6, until one connects. If none does,
    // connectError holds the reason of the last attempt.
    for (addrinfo* a = found; a && s.fd < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // Stored before connecting because waitFor() polls the Session's descriptor, and so that
        // the destructor closes it.
        s.fd = fd;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
        int soError = errno;
        // A non-blocking connect becomes writable when it has finished, whether it succeeded or
        // not; SO_ERROR tells which, and replaces soError with the real cause.
        if (soError == EINPROGRESS && waitFor(true)) {
            socklen_t length = sizeof soError;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) == 0 && soError == 0) break;
        } else if (soError == EINPROGRESS) {
            soError = ETIMEDOUT;
        }
        connectError = "cannot connect to " + host + ": " + std::strerror(soError);
        ::close(fd);
        s.fd = -1;
    }
    ::freeaddrinfo(found);
    if (s.fd < 0) return fail(connectError);

    if (const int r = mbedtls_ssl_config_defaults(&s.config, MBEDTLS_SSL_IS_CLIENT,
                                                  MBEDTLS_SSL_TRANSPORT_STREAM, MBEDTLS_SSL_PRESET_DEFAULT))
        return fail("TLS set-up", r);
    // With REQUIRED, the handshake itself fails when the chain does not verify against the roots.
    mbedtls_ssl_conf_authmode(&s.config, MBEDTLS_SSL_VERIFY_REQUIRED);
    mbedtls_ssl_conf_ca_chain(&s.config, &s.roots, nullptr);
    mbedtls_ssl_conf_rng(&s.config, mbedtls_ctr_drbg_random, &s.drbg);
    if (const int r = mbedtls_ssl_setup(&s.ssl, &s.config)) return fail("TLS set-up", r);
    // Has to precede the handshake: the name is sent to the server and is also what the
    // certificate is matched against.
    if (const int r = mbedtls_ssl_set_hostname(&s.ssl, host.c_str())) return fail("TLS host name", r);
    mbedtls_ssl_set_bio(&s.ssl, &s.fd, sendRaw, receiveRaw, nullptr);

    // Each pass resumes the handshake where it stopped. The library says which direction it is
    // blocked on, and waiting for the other one could use up the deadline for nothing.
    for (;;) {
        const int r = mbedtls_ssl_handshake(&s.ssl);
        if (r == 0) break;
        if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE) {
            if (!waitFor(r == MBEDTLS_ERR_SSL_WANT_WRITE)) return fail("TLS handshake timed out");
            continue;
        }
        if (r == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED) {
            char why[256];
            // The verify result is read out of ssl before fail() destroys it. The text ends in a
            // line break, which is trimmed below.
            mbedtls_x509_crt_verify_info(why, sizeof why, "", mbedtls_ssl_get_verify_result(&s.ssl));
            std::string reason(why);
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
            return fail("certificate rejected: " + reason);
        }
        return fail("TLS handshake", r);
    }
    s.tlsReady = true;
    return true;
}

// A single write may take only part of the data: if 40000 bytes are given and 16384 are accepted,
// the next call starts at 16384 with 23616 left. After a WANT result, done is unchanged, so the
// call is repeated with the same arguments, as the library requires.
bool TlsClient::writeAll(const char* data, std::size_t size) {
    if (!_session || !_session->tlsReady) return fail("not connected");
    std::size_t done = 0;
    while (done < size) {
        const int r = mbedtls_ssl_write(&_session->ssl, reinterpret_cast<const unsigned char*>(data + done),
                                        size - done);
        if (r > 0) {
            done += static_cast<std::size_t>(r);
        } else if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE) {
            if (!waitFor(r == MBEDTLS_ERR_SSL_WANT_WRITE)) return fail("write timed out");
        } else {
            return fail("write", r);
        }
    }
    return true;
}

// Returns as soon as some bytes are there rather than filling the buffer, so callers loop until 0.
// Reaching the end leaves the Session in place, whereas a failure closes it.
long TlsClient::read(char* into, std::size_t size) {
    if (!_session || !_session->tlsReady) {
        fail("not connected");
        return -1;
    }
    for (;;) {
        const int r = mbedtls_ssl_read(&_session->ssl, reinterpret_cast<unsigned char*>(into), size);
        if (r >= 0) return r;
        // The server's orderly closing notice arrives as a negative code and is turned into the
        // plain end of stream.
        if (r == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY) return 0;
        if (r == MBEDTLS_ERR_SSL_WANT_READ || r == MBEDTLS_ERR_SSL_WANT_WRITE) {
            if (!waitFor(r == MBEDTLS_ERR_SSL_WANT_WRITE)) {
                fail("read timed out");
                return -1;
            }
            continue;
        }
        fail("read", r);
        return -1;
    }
}

// Does nothing without a Session, and leaves _error alone so that the reason set by fail()
// outlives the connection.
void TlsClient::close() { _session.reset(); }

} // namespace platform
