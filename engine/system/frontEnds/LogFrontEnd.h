#pragma once

#include "kit/Dynamic.h"
#include "kit/Ref.h"
#include "kit/Trace.h"

#include <string_view>

namespace vudizi::system::debug::log {
class LogStyle;
}

namespace vudizi::system::frontEnds {

// The debugger's log. The system has no overlay to show it, so entries are accepted and
// dropped; what acts is the trace redirection.
class LogFrontEnd : public RefCounted {
public:
    LogFrontEnd();
    ~LogFrontEnd() override;

    // Write through set_redirectTraces.
    bool redirectTraces = false;

    void add(const Dynamic& data);
    void warn(const Dynamic& data);
    void error(const Dynamic& data);
    void notice(const Dynamic& data);
    void advanced(const Dynamic& data, const Ref<debug::log::LogStyle>& style = nullptr,
                  bool fireOnce = false);
    void clear();

    bool set_redirectTraces(bool value);
    [[nodiscard]] bool get_redirectTraces() const { return redirectTraces; }

    // The trace function while traces are redirected: hands the trace to the log.
    static void processTraceData(std::string_view data, const SourceLocation& where);

private:
    TraceFunction _standardTraceFunction;
};

} // namespace vudizi::system::frontEnds
