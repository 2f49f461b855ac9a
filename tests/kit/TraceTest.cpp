/*
 * Checks that a trace line carries file, line and message, and that trace prints it to standard
 * output.
 */
#include "kit/Trace.h"

#include <gtest/gtest.h>

#include <string>

using namespace vudizi;

TEST(Trace, PrintsFileLineAndMessage) {
    const SourceLocation where = SourceLocation::current();
    // The location was taken on the line above, so the two statements must stay adjacent.
    EXPECT_EQ(where.line, __LINE__ - 1);
    const std::string line = traceLine("hello", where);
    EXPECT_EQ(line, std::string(where.file) + ":" + std::to_string(where.line) + ": hello");
    EXPECT_EQ(line.rfind("tests/kit/TraceTest.cpp:", 0), 0u) << "paths print relative to the project";
    testing::internal::CaptureStdout();
    trace("beat");
    EXPECT_NE(testing::internal::GetCapturedStdout().find(": beat\n"), std::string::npos);
}
