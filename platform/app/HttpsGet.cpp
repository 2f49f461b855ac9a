/*
 * Performs one GET over TLS and judges it by the status line alone. run() checks the host and
 * path, connects, sends a fixed set of headers, then reads until the peer ends the stream. Each
 * failure returns early with a text in error and ok still false; ok is set only at the very end.
 */
#include "platform/app/HttpsGet.h"

#include "platform/app/TlsClient.h"

#include <algorithm>
#include <vector>

namespace platform {

bool HttpsGet::isValidHost(const std::string& host) {
    // 253 characters is the longest a DNS name can be in text form.
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.') return false;
    for (const char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-'))
            return false;
    return true;
}

HttpsGet::Result HttpsGet::run(const Request& request) {
    Result result;
    if (!isValidHost(request.host)) {
        result.error = "bad host name";
        return result;
    }
    // The path goes into the request line as it stands: a space would end it early, and a line
    // break would start a header of its own.
    if (request.path.empty() || request.path.front() != '/' ||
        request.path.find_first_of("\r\n ") != std::string::npos) {
        result.error = "bad request path";
        return result;
    }
    const auto deadline = TlsClient::Clock::now() + request.timeout;
    TlsClient tls;
    if (!tls.connect(request.host, request.port, request.trustedRoots, deadline)) {
        result.error = tls.error();
        return result;
    }
    std::string hostHeader = request.host;
    if (request.port != 443) hostHeader += ":" + std::to_string(request.port);
    // "Connection: close" makes the end of the stream mark the end of the reply, so the loop below
    // needs no content length.
    const std::string head = "GET " + request.path + " HTTP/1.1\r\nHost: " + hostHeader +
                             "\r\nAccept: text/plain\r\nConnection: close\r\n\r\n";
    if (!tls.writeAll(head.data(), head.size())) {
        result.error = tls.error();
        return result;
    }
    // Only the status line is kept; the rest is counted and dropped.
    std::string statusLine;
    bool statusDone = false;
    std::vector<char> buffer(16 * 1024);
    for (;;) {
        if (result.bytesRead >= request.maxBytes) {
            result.error = "reply larger than " + std::to_string(request.maxBytes) + " bytes";
            return result;
        }
        // Never asks for more than the cap leaves: with 60000 of 65536 bytes read, want is 5536.
        // Headers count towards the cap as well as the body.
        const std::size_t want = std::min(buffer.size(), request.maxBytes - result.bytesRead);
        const long got = tls.read(buffer.data(), want);
        if (got < 0) {
            result.error = tls.error();
            return result;
        }
        if (got == 0) break;
        result.bytesRead += static_cast<std::size_t>(got);
        // Past 256 characters the line is no longer stored, but the search for its end goes on.
        for (long i = 0; i < got && !statusDone; ++i) {
            if (buffer[static_cast<std::size_t>(i)] == '\n')
                statusDone = true;
            else if (statusLine.size() < 256)
                statusLine += buffer[static_cast<std::size_t>(i)];
        }
    }
    if (!statusDone || statusLine.compare(0, 5, "HTTP/") != 0) {
        result.error = "malformed reply";
        return result;
    }
    // In "HTTP/1.1 200 OK" the blank is at 8, so the digits are at 9 to 11 and the line needs at
    // least 12 characters.
    const std::size_t blank = statusLine.find(' ');
    if (blank == std::string::npos || blank + 4 > statusLine.size()) {
        result.error = "malformed reply";
        return result;
    }
    int status = 0;
    for (std::size_t i = blank + 1; i < blank + 4; ++i) {
        const char c = statusLine[i];
        if (c < '0' || c > '9') {
            result.error = "malformed reply";
            return result;
        }
        status = status * 10 + (c - '0');
    }
    // Stored before the range check, so a caller can still read a 404 from a failed result.
    result.status = status;
    if (status < 200 || status > 299) {
        result.error = "HTTP status " + std::to_string(status);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace platform
