#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vztest {

// Runs this test program again with a gtest filter and a changed environment, for tests that
// need process-wide state of their own (an audio device opened with other settings). Returns
// the child's exit status, or -1 when it did not exit normally.
struct ChildProcess {
    std::string filter;
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;

    [[nodiscard]] int run() const;
};

// Set in the child: tests meant to run only there skip themselves elsewhere.
inline constexpr const char* CHILD_ENV = "VZ_TEST_CHILD";

} // namespace vztest
