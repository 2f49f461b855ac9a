/*
 * Drops log entries, and switches the global trace function between the one saved at construction
 * and processTraceData, which passes traces on to VzG::log.
 */
#include "engine/system/frontEnds/LogFrontEnd.h"

#include "engine/core/VzG.h"
#include "engine/system/frontEnds/LogStyle.h"

namespace vudizi::system::frontEnds {

// Read before this object redirects anything, so set_redirectTraces(false) can put back the
// function that was in place at construction.
LogFrontEnd::LogFrontEnd() : _standardTraceFunction(getTraceFunction()) {}
LogFrontEnd::~LogFrontEnd() = default;

void LogFrontEnd::add(const Dynamic&) {}
void LogFrontEnd::warn(const Dynamic&) {}
void LogFrontEnd::error(const Dynamic&) {}
void LogFrontEnd::notice(const Dynamic&) {}
void LogFrontEnd::advanced(const Dynamic&, const Ref<debug::log::LogStyle>&, bool) {}
void LogFrontEnd::clear() {}

bool LogFrontEnd::set_redirectTraces(bool value) {
    redirectTraces = value;
    setTraceFunction(value ? &LogFrontEnd::processTraceData : _standardTraceFunction);
    return value;
}

void LogFrontEnd::processTraceData(std::string_view data, const SourceLocation&) {
    // The trace's position is not part of the entry, as it has no extra parameters here.
    if (!VzG::log) return;
    // A static function has no log of its own, hence the global one.
    VzG::log->advanced(Dynamic::array({Dynamic(std::string(data))}), debug::log::LogStyle::NORMAL);
}

} // namespace vudizi::system::frontEnds
