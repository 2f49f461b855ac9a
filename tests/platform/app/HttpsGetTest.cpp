/*
 * Runs HttpsGet::run against a TLS server started inside the test and checks the status, request
 * text, error text and elapsed time. A test starts a TlsTestServer first, because the request
 * needs the server's port and the certificate file named by roots. requestTo then builds a request
 * that should succeed, and the failure tests change one part of it. Errors are compared as text,
 * so the wording of HttpsGet's messages is part of what is tested.
 */
#include "platform/app/HttpsGet.h"

#include "tests/common/TempDir.h"
#include "tests/support/TlsTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using platform::HttpsGet;
using vztest::TlsTestServer;

namespace {

class HttpsGetTest : public testing::Test {
protected:
    // The path, roots file and 3000 ms timeout are shared defaults. The server must already be
    // running, since its port is read here.
    HttpsGet::Request requestTo(const TlsTestServer& server, const std::string& host = "localhost") const {
        HttpsGet::Request request;
        request.host = host;
        request.port = server.port();
        request.path = "/Morvask/Vorn-Engine/master/version.downloadMe";
        request.trustedRoots = roots.string();
        request.timeout = std::chrono::milliseconds(3000);
        return request;
    }
    // Must stay declared before roots, whose initialiser calls dir.path(); members are initialised
    // in declaration order.
    vztest::TempDir dir;
    std::filesystem::path roots = dir.path() / "roots.pem";
};

TEST_F(HttpsGetTest, GoodReplyOverVerifiedTls) {
    TlsTestServer server("localhost", roots, TlsTestServer::Mode::REPLY, TlsTestServer::okReply("1.5.2\n"));
    const auto result = HttpsGet::run(requestTo(server));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.status, 200);
    const std::string head = server.lastRequest();
    EXPECT_EQ(head.substr(0, head.find("\r\n")),
              "GET /Morvask/Vorn-Engine/master/version.downloadMe HTTP/1.1");
    // The leading line break ties the match to the start of a header line. The port belongs in the
    // value because the test server does not listen on the default HTTPS port.
    EXPECT_NE(head.find("\r\nHost: localhost:" + std::to_string(server.port())), std::string::npos);
}

TEST_F(HttpsGetTest, RefusedReplies) {
    const std::string big(100 * 1024, 'x');
    const struct {
        const char* what;
        std::string certificateName;
        TlsTestServer::Mode mode;
        std::string reply;
        std::string error;
    } cases[] = {
        {"certificate for another name", "elsewhere.invalid", TlsTestServer::Mode::REPLY,
         TlsTestServer::okReply("1.5.2\n"), "certificate rejected"},
        {"reply over the cap", "localhost", TlsTestServer::Mode::REPLY, TlsTestServer::okReply(big),
         "reply larger than 65536 bytes"},
        {"redirect is not followed", "localhost", TlsTestServer::Mode::REPLY,
         "HTTP/1.1 301 Moved\r\nLocation: https://localhost/\r\nContent-Length: 0\r\n\r\n",
         "HTTP status 301"},
        {"not found", "localhost", TlsTestServer::Mode::REPLY, "HTTP/1.1 404 Not Found\r\n\r\n",
         "HTTP status 404"},
        {"not HTTP", "localhost", TlsTestServer::Mode::REPLY, "hello", "malformed reply"},
    };
    for (const auto& c : cases) {
        TlsTestServer server(c.certificateName, roots, c.mode, c.reply);
        const auto result = HttpsGet::run(requestTo(server));
        EXPECT_FALSE(result.ok) << c.what;
        // Compares just the expected prefix, so "certificate rejected" may be followed by further
        // detail from the TLS library.
        EXPECT_EQ(result.error.substr(0, c.error.size()), c.error) << c.what << ": " << result.error;
        // The cap is on bytes read, not only on the reported error: for the 102400-byte body the
        // client must stop by 65536.
        EXPECT_LE(result.bytesRead, 64u * 1024u) << c.what;
    }
}

TEST_F(HttpsGetTest, SilentServerTimesOutAtTheDeadline) {
    TlsTestServer server("localhost", roots, TlsTestServer::Mode::SILENT);
    auto request = requestTo(server);
    request.timeout = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    const auto result = HttpsGet::run(request);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "TLS handshake timed out");
    EXPECT_GE(took, std::chrono::milliseconds(300));
    // The upper bound lies below requestTo's 3000 ms default, so a client that ignored the 300 ms
    // set here would fail.
    EXPECT_LT(took, std::chrono::milliseconds(2500));
}

TEST_F(HttpsGetTest, UntrustedServerAndBadInput) {
    TlsTestServer server("localhost", roots, TlsTestServer::Mode::REPLY, TlsTestServer::okReply("x"));
    // A second certificate overwrites the trusted file: the first server is no longer trusted.
    TlsTestServer other("localhost", dir.path() / "other.pem");
    auto request = requestTo(server);
    request.trustedRoots = (dir.path() / "other.pem").string();
    // The expected text is exactly 20 characters long, hence the substr length.
    EXPECT_EQ(HttpsGet::run(request).error.substr(0, 20), "certificate rejected");

    // The system's roots load, and do not vouch for a test certificate.
    request.trustedRoots = "/etc/ssl/certs";
    EXPECT_EQ(HttpsGet::run(request).error.substr(0, 20), "certificate rejected");

    request.trustedRoots = (dir.path() / "missing.pem").string();
    EXPECT_EQ(HttpsGet::run(request).error, "no trusted roots in " + request.trustedRoots);

    // Covers an empty name, a space, a line break that would start a second header, a path
    // separator and a leading dash. The server is running, so the error has to come from the name
    // check.
    for (const char* host : {"", "local host", "localhost\r\nX: y", "a/b", "-x"}) {
        auto bad = requestTo(server, host);
        EXPECT_EQ(HttpsGet::run(bad).error, "bad host name") << host;
    }
    auto badPath = requestTo(server);
    badPath.path = "/a b";
    EXPECT_EQ(HttpsGet::run(badPath).error, "bad request path");
    EXPECT_TRUE(HttpsGet::isValidHost("raw.example.org"));
}

} // namespace
