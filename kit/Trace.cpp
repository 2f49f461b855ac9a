/*
 * Sends diagnostics through one replaceable function pointer: trace passes the message and its
 * location on, and standardTrace formats them and writes a line to standard output.
 */
#include "kit/Trace.h"

#include <cstdio>
#include <string>

namespace vudizi {

std::string traceLine(std::string_view message, const SourceLocation& where) {
    std::string line = where.file;
    line += ':';
    line += std::to_string(where.line);
    line += ": ";
    line += message;
    return line;
}

namespace {
TraceFunction installed = &standardTrace;
}

TraceFunction getTraceFunction() { return installed; }

// Keeps `installed` non-null, which lets trace call it without a check.
void setTraceFunction(TraceFunction function) { installed = function ? function : &standardTrace; }

void trace(std::string_view message, SourceLocation where) { installed(message, where); }

void standardTrace(std::string_view message, const SourceLocation& where) {
    const std::string line = traceLine(message, where);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed per message, so buffered lines are not lost if the program ends abruptly.
    std::fflush(stdout);
}

} // namespace vudizi
