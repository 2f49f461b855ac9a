#pragma once

#include "kit/Trace.h"

#include <string>
#include <string_view>
#include <vector>

namespace vztest {

// Collects the trace lines written while it lives, from an empty list, and puts the previous
// trace function back when it goes, however the test ends. One at a time: the lines are the
// process's, as the trace function is.
class TraceCapture {
public:
    TraceCapture() : _previous(vudizi::getTraceFunction()) {
        lines.clear();
        vudizi::setTraceFunction(&record);
    }
    ~TraceCapture() {
        vudizi::setTraceFunction(_previous);
        lines.clear();
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    inline static std::vector<std::string> lines;

private:
    static void record(std::string_view line, const vudizi::SourceLocation&) { lines.emplace_back(line); }

    vudizi::TraceFunction _previous;
};

} // namespace vztest
