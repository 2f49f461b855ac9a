/*
 * Hands the newest presence record to the local chat client from a background thread, which keeps
 * socket work off the caller's thread. changePresence builds a record and leaves it in a one-place
 * slot, where a newer record replaces an unsent one; run takes it out once the connection is ready
 * and sends it. Settings must be filled before initialize, because the worker copies them when it
 * starts. After shutdown, initialize starts nothing until staticInit has cleared the started flag.
 */
#include "source/menus/DiscordClient.h"

#include "kit/Trace.h"

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace game {

DiscordClient::Settings DiscordClient::settings;

namespace {

constexpr std::string_view APP_ID_OPTION = "--presence-app-id=";

// What the main thread and the worker share. Made on first use, so it outlives the exit handler
// that joins the worker.
struct Worker {
    // Guards stop, pending and started. The thread object and exitHandlerAdded are used outside
    // it, so initialize, shutdown and staticInit must not overlap one another.
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::optional<DiscordClient::Presence> pending;
    std::thread thread;
    bool started = false;
    bool exitHandlerAdded = false;
};

Worker& worker() {
    static Worker w;
    return w;
}

void shutdownAtExit() { DiscordClient::shutdown(); }

bool isDecimal(std::string_view text) {
    if (text.empty() || text.size() > 20) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

int64_t nowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Milliseconds to whole seconds, cut towards zero; what no integer holds counts as none.
int64_t toSeconds(double milliseconds) {
    const double seconds = std::trunc(milliseconds / 1000);
    // The cast is undefined for NaN, infinity and values beyond int64_t, so they are turned away
    // first. 1999 ms gives 1 and -1999 ms gives -1.
    if (!std::isfinite(seconds) || seconds < -9.0e18 || seconds > 9.0e18) return 0;
    return static_cast<int64_t>(seconds);
}

} // namespace

void DiscordClient::staticInit() {
    // The join comes first because the worker reads settings without the lock. shutdown sets stop
    // even when no worker ran, so the flag is cleared again below.
    shutdown();
    Worker& w = worker();
    {
        const std::lock_guard lock(w.mutex);
        w.pending.reset();
        w.started = false;
        w.stop = false;
    }
    settings = Settings();
}

std::vector<std::string> DiscordClient::applyCommandLine(std::span<const char* const> args) {
    std::vector<std::string> warnings;
    for (const char* arg : args) {
        const std::string_view text(arg ? arg : "");
        if (!text.starts_with(APP_ID_OPTION)) continue;
        const std::string_view id = text.substr(APP_ID_OPTION.size());
        if (isDecimal(id)) {
            // Later options win: a valid id followed by a malformed one ends with an empty id.
            settings.applicationId = std::string(id);
        } else {
            settings.applicationId.clear();
            warnings.push_back("Rich presence stays off: the application id must be decimal digits");
        }
    }
    return warnings;
}

void DiscordClient::initialize() {
    if (!enabled()) return;
    Worker& w = worker();
    {
        const std::lock_guard lock(w.mutex);
        // One worker a process: a later visit to the title screen finds it running.
        if (w.started) return;
        w.started = true;
        w.stop = false;
    }
    if (!w.exitHandlerAdded) {
        w.exitHandlerAdded = true;
        // Registered after worker() built its static object, so at exit the join runs before that
        // object is destroyed; destroying a std::thread that is still joinable would call
        // std::terminate.
        std::atexit(&shutdownAtExit);
    }
    w.thread = std::thread(&DiscordClient::run);
    vudizi::trace("Discord Client initialized");
}

void DiscordClient::shutdown() {
    Worker& w = worker();
    {
        const std::lock_guard lock(w.mutex);
        // Set under the lock so that the worker cannot check the flag, miss the change and then
        // sleep through the notification.
        w.stop = true;
    }
    w.wake.notify_all();
    // Waits for the worker to finish its current pass. A second call finds nothing joinable and
    // returns; the id check keeps the worker from joining itself.
    if (w.thread.joinable() && w.thread.get_id() != std::this_thread::get_id()) w.thread.join();
}

bool DiscordClient::running() {
    Worker& w = worker();
    const std::lock_guard lock(w.mutex);
    return w.started && !w.stop;
}

void DiscordClient::run() {
    vudizi::trace("Discord Client starting...");
    const std::string id = settings.applicationId;
    const std::function<int()> connect =
        settings.connect ? settings.connect : &platform::PresenceConnection::connectLocal;
    const std::chrono::milliseconds interval = settings.pumpInterval;
    platform::PresenceConnection connection;
    connection.open(connect(), id);
    vudizi::trace("Discord Client started.");

    platform::PresenceConnection::Handlers handlers;
    handlers.ready = &DiscordClient::onReady;
    handlers.error = &DiscordClient::onError;
    handlers.disconnected = &DiscordClient::onDisconnected;
    const int64_t pid = static_cast<int64_t>(getpid());
    Worker& w = worker();
    for (;;) {
        if (!connection.isOpen()) connection.open(connect(), id);
        // Runs without the lock held, because onReady goes through publish, which takes the same
        // non-recursive mutex.
        connection.process(handlers);
        if (connection.isReady()) {
            std::optional<Presence> next;
            {
                const std::lock_guard lock(w.mutex);
                // Swapping with an empty optional takes the record and clears the slot in one
                // step. Sending follows after the lock is released, so changePresence does not
                // wait for the socket.
                next.swap(w.pending);
            }
            if (next) {
                (void)connection.setActivity(*next, pid);
                connection.process(handlers);
            }
        }
        std::unique_lock lock(w.mutex);
        // A stop ends the wait at once, but publish does not notify, so a new record may wait a
        // full interval, 2 s by default.
        if (w.wake.wait_for(lock, interval, [&w] { return w.stop; })) break;
    }
    connection.close();
}

void DiscordClient::publish(const Presence& presence) {
    Worker& w = worker();
    const std::lock_guard lock(w.mutex);
    w.pending = presence;
}

void DiscordClient::onReady() {
    Presence presence;
    presence.details = "In the Menus";
    presence.largeImageKey = "icon";
    presence.largeImageText = "thrummet";
    publish(presence);
}

void DiscordClient::onError(int32_t code, const std::string& message) {
    vudizi::trace("Error! " + std::to_string(code) + " : " + message);
}

void DiscordClient::onDisconnected(int32_t code, const std::string& message) {
    vudizi::trace("Disconnected! " + std::to_string(code) + " : " + message);
}

DiscordClient::Presence DiscordClient::presenceFor(const std::string& details,
                                                   const std::optional<std::string>& state,
                                                   const std::optional<std::string>& smallImageKey,
                                                   bool hasStartTimestamp, std::optional<double> endTimestamp,
                                                   int64_t nowMs) {
    const int64_t start = hasStartTimestamp ? nowMs : 0;
    const double offset = endTimestamp && std::isfinite(*endTimestamp) ? *endTimestamp : 0;
    // A zero offset must leave the end at 0 instead of moving it to the start time. With nowMs
    // 10500, a start timestamp and an offset of 2000, end is 12500 and the record holds 10 and 12
    // seconds.
    const double end = offset > 0 ? static_cast<double>(start) + offset : offset;
    Presence presence;
    presence.details = details;
    presence.state = state;
    presence.largeImageKey = "icon";
    presence.largeImageText = "thrummet";
    presence.smallImageKey = smallImageKey;
    presence.startTimestamp = start / 1000;
    presence.endTimestamp = toSeconds(end);
    return presence;
}

void DiscordClient::changePresence(const std::string& details, const std::optional<std::string>& state,
                                   const std::optional<std::string>& smallImageKey, bool hasStartTimestamp,
                                   std::optional<double> endTimestamp) {
    // With presence off no worker would empty the slot, so nothing is put in it.
    if (!enabled()) return;
    publish(presenceFor(details, state, smallImageKey, hasStartTimestamp, endTimestamp, nowMilliseconds()));
}

std::optional<DiscordClient::Presence> DiscordClient::pendingPresence() {
    Worker& w = worker();
    const std::lock_guard lock(w.mutex);
    return w.pending;
}

} // namespace game
