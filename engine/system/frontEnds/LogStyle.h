#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vudizi::system::debug::log {

// How a log entry would be shown: prefix, colour (RRGGBB), size and emphasis, the sound it
// plays and whether it opens the console.
class LogStyle : public RefCounted {
public:
    LogStyle() = default;
    void construct(const std::optional<std::string>& prefix = std::string(),
                   const std::optional<std::string>& color = std::string("FFFFFF"), int32_t size = 12,
                   bool bold = false, bool italic = false, bool underlined = false,
                   std::optional<std::string> errorSound = std::nullopt, bool openConsole = false,
                   std::function<void()> callbackFunction = nullptr);

    std::string prefix;
    std::string color = "FFFFFF";
    int32_t size = 12;
    bool bold = false;
    bool italic = false;
    bool underlined = false;
    std::optional<std::string> errorSound;
    bool openConsole = false;
    std::function<void()> callbackFunction;

    static Ref<LogStyle> NORMAL;
    static Ref<LogStyle> WARNING;
    static Ref<LogStyle> ERROR;
    static Ref<LogStyle> NOTICE;
    static Ref<LogStyle> CONSOLE;
    // Creates the five predefined styles; run by the engine's static set-up.
    static void staticInit();
};

} // namespace vudizi::system::debug::log
