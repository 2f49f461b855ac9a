#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// One HTTPS GET, synchronous, with a single deadline for the whole exchange. Redirects are not
// followed and the body is read only to be dropped, up to a size cap.
class HttpsGet {
public:
    struct Request {
        std::string host;
        uint16_t port = 443;
        std::string path = "/";
        std::string trustedRoots = "/etc/ssl/certs";
        std::chrono::milliseconds timeout{5000};
        std::size_t maxBytes = 64 * 1024;
    };
    struct Result {
        bool ok = false;
        int status = 0;
        std::size_t bytesRead = 0;
        std::string error;
    };

    HttpsGet() = delete;

    // ok only for a complete 2xx reply within the cap and the deadline.
    [[nodiscard]] static Result run(const Request& request);
    // A plain DNS name or address: letters, digits, dots, dashes, nothing that could end a header.
    [[nodiscard]] static bool isValidHost(const std::string& host);
};

} // namespace platform
