#pragma once

#include "platform/app/PresenceConnection.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace game {

// Publishes what the player is doing to the chat client running for the same user. Off unless an
// application id is set; then initialize starts one worker per process, which alone owns the
// connection: every pump interval it connects when it is not connected, runs the handlers of
// what the endpoint sent and sends the latest presence that changePresence left in its slot.
// The worker is stopped and joined by shutdown, which also runs at process exit.
class DiscordClient {
public:
    using Presence = platform::PresenceConnection::Activity;

    struct Settings {
        // Empty: every call returns at once.
        std::string applicationId;
        std::chrono::milliseconds pumpInterval{2000};
        // A connected socket to the endpoint, or -1; the local endpoint unless replaced (tests).
        std::function<int()> connect;
    };
    static Settings settings;
    // Stops a running worker and puts every static back (start-up and tests).
    static void staticInit();
    // Takes "--presence-app-id=<id>" from a command line; an id that is not decimal digits
    // leaves presence off and gives a warning.
    static std::vector<std::string> applyCommandLine(std::span<const char* const> args);
    [[nodiscard]] static bool enabled() { return !settings.applicationId.empty(); }

    static void shutdown();
    static void onReady();
    static void onError(int32_t code, const std::string& message);
    static void onDisconnected(int32_t code, const std::string& message);
    static void initialize();
    // The end offset is a remaining duration in milliseconds.
    static void changePresence(const std::string& details, const std::optional<std::string>& state,
                               const std::optional<std::string>& smallImageKey = std::nullopt,
                               bool hasStartTimestamp = false,
                               std::optional<double> endTimestamp = std::nullopt);

    // The record changePresence publishes at the given epoch time in milliseconds.
    [[nodiscard]] static Presence presenceFor(const std::string& details,
                                              const std::optional<std::string>& state,
                                              const std::optional<std::string>& smallImageKey,
                                              bool hasStartTimestamp, std::optional<double> endTimestamp,
                                              int64_t nowMs);
    // The record waiting for the worker's next send.
    [[nodiscard]] static std::optional<Presence> pendingPresence();
    [[nodiscard]] static bool running();

private:
    static void run();
    static void publish(const Presence& presence);
};

} // namespace game
