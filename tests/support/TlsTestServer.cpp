/*
 * Runs a small HTTPS server on the loopback address for tests. The constructor makes a key and a
 * self-signed certificate, writes the certificate to a file that a client can load as its trust
 * anchor, opens the listener and starts a thread. That thread accepts one connection at a time and
 * either answers with the fixed reply or, in silent mode, says nothing. The test's thread and the
 * server's share the stop flag, the connection count and the last request, which has a mutex.
 */
#include "tests/support/TlsTestServer.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/ecp.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace vztest {

// The configuration keeps pointers to the generator, the certificate and the key, so they live
// together here for as long as the server does.
struct TlsTestServer::Tls {
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_pk_context key;
    mbedtls_x509_crt certificate;
    mbedtls_ssl_config config;

    // Every context is initialised before any step that can fail, so the destructor can free them
    // all even when the server's constructor throws halfway.
    Tls() {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_pk_init(&key);
        mbedtls_x509_crt_init(&certificate);
        mbedtls_ssl_config_init(&config);
    }
    ~Tls() {
        mbedtls_ssl_config_free(&config);
        mbedtls_x509_crt_free(&certificate);
        mbedtls_pk_free(&key);
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }
};

namespace {

void check(int result, const char* what) {
    if (result != 0)
        throw std::runtime_error(std::string("test TLS server: ") + what + " " + std::to_string(result));
}

// Writes never raise SIGPIPE when the client has already gone.
int sendQuietly(void* context, const unsigned char* data, size_t size) {
    // Stands in for mbedTLS's own send callback. A partial count is fine, as the library calls
    // again for the rest.
    const int fd = static_cast<mbedtls_net_context*>(context)->fd;
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    return sent >= 0 ? static_cast<int>(sent) : MBEDTLS_ERR_NET_SEND_FAILED;
}

} // namespace

std::string TlsTestServer::okReply(const std::string& body) {
    // The length is in bytes: the body "hello" gives Content-Length: 5.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TlsTestServer::TlsTestServer(const std::string& certificateName, const std::filesystem::path& certificateFile,
                             Mode mode, std::string reply)
    : _tls(std::make_unique<Tls>()), _mode(mode), _reply(std::move(reply)) {
    Tls& t = *_tls;
    // Seeding comes first, because making the key and signing the certificate both draw on this
    // generator.
    check(mbedtls_ctr_drbg_seed(&t.drbg, mbedtls_entropy_func, &t.entropy, nullptr, 0), "seed");
    check(mbedtls_pk_setup(&t.key, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)), "key set-up");
    check(
        mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(t.key), mbedtls_ctr_drbg_random, &t.drbg),
        "key");

    mbedtls_x509write_cert writer;
    mbedtls_x509write_crt_init(&writer);
    mbedtls_mpi serial;
    mbedtls_mpi_init(&serial);
    mbedtls_mpi_lset(&serial, 1);
    const std::string subject = "CN=" + certificateName + ",O=Thrummet tests";
    mbedtls_x509write_crt_set_version(&writer, MBEDTLS_X509_CRT_VERSION_3);
    mbedtls_x509write_crt_set_md_alg(&writer, MBEDTLS_MD_SHA256);
    mbedtls_x509write_crt_set_subject_key(&writer, &t.key);
    // Subject and issuer share one key and one name, which makes the certificate self-signed.
    mbedtls_x509write_crt_set_issuer_key(&writer, &t.key);
    check(mbedtls_x509write_crt_set_subject_name(&writer, subject.c_str()), "subject");
    check(mbedtls_x509write_crt_set_issuer_name(&writer, subject.c_str()), "issuer");
    check(mbedtls_x509write_crt_set_serial(&writer, &serial), "serial");
    check(mbedtls_x509write_crt_set_validity(&writer, "20200101000000", "20991231235959"), "validity");
    // Marked as an authority, so that a client can verify the certificate against itself; path
    // length 0 allows no intermediate authority below it.
    check(mbedtls_x509write_crt_set_basic_constraints(&writer, 1, 0), "constraints");
    std::vector<unsigned char> pem(4096);
    check(mbedtls_x509write_crt_pem(&writer, pem.data(), pem.size(), mbedtls_ctr_drbg_random, &t.drbg),
          "write");
    mbedtls_mpi_free(&serial);
    mbedtls_x509write_crt_free(&writer);
    const std::string pemText(reinterpret_cast<const char*>(pem.data()));
    std::ofstream(certificateFile, std::ios::binary) << pemText;
    // The PEM parser wants the terminating null counted in the length, hence the extra 1.
    check(mbedtls_x509_crt_parse(&t.certificate, pem.data(), pemText.size() + 1), "parse");

    check(mbedtls_ssl_config_defaults(&t.config, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM,
                                      MBEDTLS_SSL_PRESET_DEFAULT),
          "config");
    mbedtls_ssl_conf_rng(&t.config, mbedtls_ctr_drbg_random, &t.drbg);
    check(mbedtls_ssl_conf_own_cert(&t.config, &t.certificate, &t.key), "own certificate");

    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, read back below, so servers running side by side do
    // not collide.
    address.sin_port = 0;
    if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listener, 8) != 0)
        throw std::runtime_error("test TLS server: cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    // Started last, once everything that serve() uses is in place.
    _thread = std::thread([this] { serve(); });
}

TlsTestServer::~TlsTestServer() {
    // The order matters: the thread polls the listener until it sees the flag, so the descriptor
    // is closed only after the join.
    _stop = true;
    if (_thread.joinable()) _thread.join();
    if (_listener >= 0) ::close(_listener);
}

std::string TlsTestServer::lastRequest() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _lastRequest;
}

void TlsTestServer::serve() {
    while (!_stop) {
        pollfd p{_listener, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Counted before the handshake, so a client that refuses the certificate is counted too.
        ++_connections;
        handle(fd);
        ::close(fd);
    }
}

void TlsTestServer::handle(int fd) {
    if (_mode == Mode::SILENT) {
        // Hold the connection open without a word until the client gives up or the test ends.
        char sink[256];
        // Incoming bytes are read and dropped, so that the client's close is noticed; the 20 ms
        // poll lets the stop flag end the wait.
        while (!_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && ::recv(fd, sink, sizeof sink, 0) <= 0) return;
        }
        return;
    }
    // Two seconds bound each single receive or send, so a stalled client cannot block the thread,
    // and with it the destructor's join, without end.
    timeval limit{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    mbedtls_net_context net;
    net.fd = fd;
    mbedtls_ssl_context ssl;
    mbedtls_ssl_init(&ssl);
    if (mbedtls_ssl_setup(&ssl, &_tls->config) == 0) {
        mbedtls_ssl_set_bio(&ssl, &net, sendQuietly, mbedtls_net_recv, nullptr);
        if (mbedtls_ssl_handshake(&ssl) == 0) {
            std::string request;
            unsigned char buffer[1024];
            // Reading stops at the blank line after the headers. The size is checked before a read
            // of up to 1024 bytes, so the request can reach 16383 + 1024 = 17407 bytes.
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
                const int got = mbedtls_ssl_read(&ssl, buffer, sizeof buffer);
                if (got <= 0) break;
                request.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got));
            }
            {
                std::lock_guard<std::mutex> guard(_lock);
                // Without a blank line, find gives npos and all that arrived is kept. Storing it
                // before the reply means a client that has its answer can already ask for
                // lastRequest().
                _lastRequest = request.substr(0, request.find("\r\n\r\n"));
            }
            std::size_t sent = 0;
            while (sent < _reply.size()) {
                // One call may take only part of a long reply, since a TLS record has a size
                // limit.
                const int wrote = mbedtls_ssl_write(
                    &ssl, reinterpret_cast<const unsigned char*>(_reply.data()) + sent, _reply.size() - sent);
                if (wrote <= 0) break;
                sent += static_cast<std::size_t>(wrote);
            }
            // Tells the client that the data ended here on purpose and was not cut off.
            mbedtls_ssl_close_notify(&ssl);
        }
    }
    mbedtls_ssl_free(&ssl);
}

} // namespace vztest
