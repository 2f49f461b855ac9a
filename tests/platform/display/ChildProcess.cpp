/*
 * Starts the running test program a second time and waits for it to end. The child gets the
 * parent's environment without the entries named in set or unset, then the new values and the
 * marker that tells tests they are in the child.
 */
#include "tests/platform/display/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

extern char** environ;

namespace vztest {

int ChildProcess::run() const {
    std::vector<std::string> env;
    auto replaced = [&](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('='));
        if (std::find(unset.begin(), unset.end(), name) != unset.end()) return true;
        return std::any_of(set.begin(), set.end(), [&](const auto& kv) { return kv.first == name; });
    };
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env.emplace_back(*e);
    for (const auto& [name, value] : set) env.push_back(name + "=" + value);
    env.push_back(std::string(CHILD_ENV) + "=1");

    // These pointers lead into the strings of env, so env must not change from here until the
    // spawn.
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    std::string filterArg = "--gtest_filter=" + filter;
    std::vector<char*> argv{exe.data(), filterArg.data(), nullptr};

    pid_t pid = 0;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace vztest
