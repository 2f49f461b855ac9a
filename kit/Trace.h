#pragma once

#include <string>
#include <string_view>

namespace vudizi {

// The caller's file and line, taken where the default argument is evaluated (std::source_location
// is not available to every compiler the project builds with).
struct SourceLocation {
    const char* file = "";
    int line = 0;
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            int line = __builtin_LINE()) {
        return {file, line};
    }
};

// Diagnostic output through the installed trace function; the standard one prints
// "file:line: message" on standard output.
void trace(std::string_view message, SourceLocation where = SourceLocation::current());

using TraceFunction = void (*)(std::string_view message, const SourceLocation& where);
void standardTrace(std::string_view message, const SourceLocation& where);
[[nodiscard]] TraceFunction getTraceFunction();
// Null puts the standard function back.
void setTraceFunction(TraceFunction function);

// The line trace() prints, without the newline.
[[nodiscard]] std::string traceLine(std::string_view message, const SourceLocation& where);

} // namespace vudizi
