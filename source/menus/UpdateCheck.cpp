/*
 * Runs one GET of the version path on a detached worker thread and hands its outcome to a callback
 * on the thread that polls. applyCommandLine fills the static settings, construct copies them into
 * a request and starts the worker, and poll must then be called repeatedly. Worker and poller
 * share one heap block, whose done flag publishes the result.
 */
#include "source/menus/UpdateCheck.h"

#include <string_view>
#include <thread>

namespace game {

const std::string UpdateCheck::path = "/Morvask/Vorn-Engine/master/version.downloadMe";
UpdateCheck::Settings UpdateCheck::settings;

void UpdateCheck::staticInit() { settings = Settings(); }

std::vector<std::string> UpdateCheck::applyCommandLine(std::span<const char* const> args) {
    static constexpr std::string_view option = "--update-check-host=";
    std::vector<std::string> warnings;
    for (const char* arg : args) {
        if (!arg) continue;
        const std::string_view text(arg);
        if (!text.starts_with(option)) continue;
        const std::string host(text.substr(option.size()));
        if (host.empty() || platform::HttpsGet::isValidHost(host)) {
            // An empty host is accepted and turns the check off without a warning. When the option
            // is repeated, the last one decides.
            settings.host = host;
        } else {
            settings.host.clear();
            warnings.push_back("Ignoring " + std::string(option) + ": \"" + host + "\" is not a host name");
        }
    }
    return warnings;
}

void UpdateCheck::construct(Done onDone) {
    _onDone = std::move(onDone);
    _shared = std::make_shared<Shared>();
    platform::HttpsGet::Request request;
    request.host = settings.host;
    request.port = settings.port;
    request.path = path;
    request.trustedRoots = settings.trustedRoots;
    request.timeout = settings.timeout;
    request.maxBytes = settings.maxBytes;
    // A name lookup is not bounded by the socket deadline; the main thread stops waiting a
    // little after the deadline all the same.
    _giveUpAt = std::chrono::steady_clock::now() + settings.timeout + std::chrono::milliseconds(250);
    // The worker holds the shared block and a copy of the request, not this object, so it may
    // outlive the check.
    std::thread([shared = _shared, request] {
        shared->result = platform::HttpsGet::run(request);
        shared->done.store(true, std::memory_order_release);
    }).detach();
}

UpdateCheck::~UpdateCheck() = default;

bool UpdateCheck::workerFinished() const { return _shared && _shared->done.load(std::memory_order_acquire); }

void UpdateCheck::poll() {
    if (_delivered) return;
    std::optional<std::string> error;
    if (workerFinished()) {
        if (!_shared->result.ok) error = _shared->result.error;
    } else if (std::chrono::steady_clock::now() >= _giveUpAt) {
        error = "timed out";
    } else {
        return;
    }
    // Set before the callback runs, so a poll from inside it returns at once. The callback is
    // called from a local copy in case it releases this check.
    _delivered = true;
    const Done done = _onDone;
    if (done) done(error);
}

} // namespace game
