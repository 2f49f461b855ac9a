#pragma once

#include "kit/Ref.h"
#include "platform/app/HttpsGet.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace game {

// The title screen's check for a newer version: one HTTPS GET of the version file on a worker
// thread, off unless a host is configured. The outcome is handed to the main thread by poll(),
// once, and at the latest when the whole exchange's time is up.
class UpdateCheck : public vudizi::RefCounted {
public:
    static const std::string path;

    struct Settings {
        // Empty: no check at all.
        std::string host;
        uint16_t port = 443;
        std::string trustedRoots = "/etc/ssl/certs";
        std::chrono::milliseconds timeout{5000};
        std::size_t maxBytes = 64 * 1024;
    };
    static Settings settings;
    static void staticInit();

    // Takes "--update-check-host=<host>" from a command line; a host that is not a plain name
    // leaves the check off and gives a warning.
    static std::vector<std::string> applyCommandLine(std::span<const char* const> args);
    [[nodiscard]] static bool enabled() { return !settings.host.empty(); }

    // Called with no error text on a good reply, with the reason otherwise.
    using Done = std::function<void(const std::optional<std::string>& error)>;

    UpdateCheck() = default;
    ~UpdateCheck() override;
    void construct(Done onDone);

    // Main thread, every step: delivers the outcome once it is there (or overdue).
    void poll();
    [[nodiscard]] bool delivered() const { return _delivered; }
    // Whether the worker has finished (tests wait on it before they end).
    [[nodiscard]] bool workerFinished() const;

private:
    struct Shared {
        std::atomic<bool> done{false};
        platform::HttpsGet::Result result;
    };
    std::shared_ptr<Shared> _shared;
    Done _onDone;
    std::chrono::steady_clock::time_point _giveUpAt;
    bool _delivered = false;
};

} // namespace game
