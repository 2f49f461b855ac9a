/*
 * Runs a program as a child with fork and execve, follows it with waitpid and reads its output
 * back from the log file. The constructor leaves the pid in _pid, and running() fills _exitCode
 * once the child has ended. wait() polls running(), and terminate() sends SIGTERM before it waits.
 * runCommand() stands apart and captures a command's output through a pipe.
 */
#include "tests/source/window/session/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace sessiontest {

namespace {

// The result points into the given strings, so they must stay alive and unchanged while it is
// used; the closing null marks the end for execve and posix_spawnp.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

GameProcess::GameProcess(Options options) : _options(std::move(options)) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [key, value] : _options.environment) env[key] = value;
    std::vector<std::string> envStrings;
    for (const auto& [key, value] : env) envStrings.push_back(key + "=" + value);

    std::vector<std::string> args{_options.program.string()};
    args.insert(args.end(), _options.arguments.begin(), _options.arguments.end());

    // fork rather than posix_spawn: the child must change its folder before it starts.
    const std::string log = _options.logFile.string();
    const std::string folder = _options.workingFolder.string();
    // Built before the fork, so the child allocates nothing before execve.
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(envStrings);
    _pid = fork();
    if (_pid < 0) throw std::runtime_error("fork failed");
    if (_pid == 0) {
        // Opened before chdir, so a relative log path is resolved from the parent's folder, as it
        // is in log().
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) dup2(null, 0);
        if (chdir(folder.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
}

GameProcess::~GameProcess() {
    if (running()) {
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
    }
}

void GameProcess::reap(int status) {
    // A signal becomes 128 plus its number, so SIGKILL (9) gives 137.
    if (WIFEXITED(status))
        _exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        _exitCode = 128 + WTERMSIG(status);
    else
        _exitCode = -1;
}

bool GameProcess::running() {
    // A child can be reaped only once, so a stored code answers without another waitpid.
    if (_exitCode || _pid <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(_pid, &status, WNOHANG);
    if (r == 0) return true;
    if (r == _pid)
        reap(status);
    else
        _exitCode = -1;
    return false;
}

std::optional<int> GameProcess::wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(_pid, SIGKILL);
            int status = 0;
            waitpid(_pid, &status, 0);
            _exitCode = std::nullopt;
            // With _pid at -1, running() stays false and no later call signals a pid the system
            // may have reused.
            _pid = -1;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return _exitCode;
}

std::optional<int> GameProcess::terminate(std::chrono::milliseconds timeout) {
    if (running()) kill(_pid, SIGTERM);
    return wait(timeout);
}

std::string GameProcess::log() const {
    std::ifstream in(_options.logFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string GameProcess::logTail(std::size_t lines) const {
    const std::string text = log();
    std::size_t at = text.size();
    // Walks back past lines + 1 newlines, since the last one usually ends the text. With lines =
    // 2, "a\nb\nc\n" stops at index 1 and gives "\nb\nc\n", so the newline before the first kept
    // line is included.
    for (std::size_t n = 0; n <= lines && at > 0;) {
        --at;
        if (text[at] == '\n') ++n;
    }
    return text.substr(at);
}

std::string runCommand(const std::vector<std::string>& argv, int* exitCode) {
    int pipes[2];
    if (pipe(pipes) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipes[0]);
    std::vector<std::string> args = argv;
    std::vector<char*> raw = pointers(args);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before the loop, or read() would never report the end
    // of the output.
    close(pipes[1]);
    std::string out;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(pipes[0], buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipes[0]);
    int status = 0;
    // Waiting only after the output is drained keeps a command that fills the pipe from blocking
    // forever.
    if (spawned == 0) waitpid(pid, &status, 0);
    if (exitCode) *exitCode = spawned == 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

} // namespace sessiontest
