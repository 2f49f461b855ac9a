// Process start to the title screen: the real program started as a child (offscreen video, no
// sound device, an empty data folder), timed by its own state report. Two figures: the first
// frame the title screen draws, and the first frame of its scene, from which Enter acts (the
// title waits one second by design before it builds the scene).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

double steadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The report time ("ms=") of the first line that holds `needle`, or a negative number.
double reportedAt(const fs::path& report, const std::string& needle) {
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos && line.rfind("ms=", 0) == 0)
            return std::atof(line.c_str() + 3);
    return -1;
}

// One start of the program; returns the milliseconds from before the fork to the frame the
// report names, or a negative number when it never came.
double startOnce(const fs::path& folder, const std::string& needle) {
    const fs::path report = folder / "report.txt";
    const fs::path data = folder / "data";
    fs::remove(report);
    fs::create_directories(data);

    const double start = steadyMs();
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        setenv("HOME", data.c_str(), 1);
        setenv("THRUMMET_STATE_REPORT", report.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execl(VZ_PROGRAM, VZ_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    double at = -1;
    const double deadline = start + 20000;
    while (at < 0 && steadyMs() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        at = reportedAt(report, needle);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break;
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return at < 0 ? -1 : at - start;
}

void measure(benchmark::State& state, const std::string& needle) {
    const fs::path folder = fs::temp_directory_path() / ("bench-startup-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // A first start warms the file cache and the driver's shader cache.
    (void)startOnce(folder, needle);
    for (auto _ : state) {
        const double ms = startOnce(folder, needle);
        if (ms < 0) {
            state.SkipWithError("the program never reached the title screen");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

void BM_StartToFirstTitleFrame(benchmark::State& state) { measure(state, "state=TitleState"); }
BENCHMARK(BM_StartToFirstTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartToInteractiveTitle(benchmark::State& state) { measure(state, "scene=1"); }
BENCHMARK(BM_StartToInteractiveTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
