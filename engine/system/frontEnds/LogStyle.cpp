/*
 * Fills in a log style's fields and builds the five shared styles that log calls refer to.
 */
#include "engine/system/frontEnds/LogStyle.h"

namespace vudizi::system::debug::log {

// These stay null until staticInit has run, so it must come before the first use of a predefined
// style.
Ref<LogStyle> LogStyle::NORMAL;
Ref<LogStyle> LogStyle::WARNING;
Ref<LogStyle> LogStyle::ERROR;
Ref<LogStyle> LogStyle::NOTICE;
Ref<LogStyle> LogStyle::CONSOLE;

void LogStyle::construct(const std::optional<std::string>& prefix, const std::optional<std::string>& color,
                         int32_t size, bool bold, bool italic, bool underlined,
                         std::optional<std::string> errorSound, bool openConsole,
                         std::function<void()> callbackFunction) {
    this->prefix = prefix.value_or("");
    // An explicit nullopt ends up with the same white, FFFFFF, as an omitted argument.
    this->color = color.value_or("FFFFFF");
    this->size = size;
    this->bold = bold;
    this->italic = italic;
    this->underlined = underlined;
    this->errorSound = std::move(errorSound);
    this->openConsole = openConsole;
    this->callbackFunction = std::move(callbackFunction);
}

void LogStyle::staticInit() {
    NORMAL = make<LogStyle>();
    // WARNING and ERROR alone name a sound and open the console; NOTICE and CONSOLE differ from
    // NORMAL just in prefix and colour.
    WARNING = make<LogStyle>("[WARNING] ", "D9F85C", 12, false, false, false, "vudizi/sounds/beep", true);
    ERROR = make<LogStyle>("[ERROR] ", "FF8888", 12, false, false, false, "vudizi/sounds/beep", true);
    NOTICE = make<LogStyle>("[NOTICE] ", "5CF878", 12, false, false, false);
    CONSOLE = make<LogStyle>("> ", "5A96FA", 12, false, false, false);
}

} // namespace vudizi::system::debug::log
