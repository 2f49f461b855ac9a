#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sessiontest {

// The program as a child process: its own working folder and environment, its output in a file.
class GameProcess {
public:
    struct Options {
        std::filesystem::path program;
        std::filesystem::path workingFolder;
        std::filesystem::path logFile;
        // Added to (or replacing in) the test's own environment.
        std::map<std::string, std::string> environment;
        std::vector<std::string> arguments;
    };

    explicit GameProcess(Options options);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    [[nodiscard]] pid_t pid() const noexcept { return _pid; }
    // True while the child runs; once it ended, exitCode() holds what it gave.
    [[nodiscard]] bool running();
    [[nodiscard]] std::optional<int> exitCode() const noexcept { return _exitCode; }
    // Waits for the end, up to `timeout`; the child is killed when it does not end in time.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // Asks the program to quit as the window's close would, then waits.
    std::optional<int> terminate(std::chrono::milliseconds timeout);
    [[nodiscard]] std::string log() const;
    [[nodiscard]] std::string logTail(std::size_t lines = 30) const;

private:
    void reap(int status);

    Options _options;
    pid_t _pid = -1;
    std::optional<int> _exitCode;
};

// Runs a command to its end and returns its standard output (empty when it failed to start).
std::string runCommand(const std::vector<std::string>& argv, int* exitCode = nullptr);

} // namespace sessiontest
