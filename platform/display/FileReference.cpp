/*
 * Saves text on a detached worker thread and reports the outcome on the thread that calls
 * deliverFinished(). The worker runs a dialog program and writes to the path it prints, or writes
 * into the fallback folder when no program is found. It works on its own copies and on the shared
 * Pending record, whose done flag publishes the outcome. The in-flight list has no lock, so save()
 * and deliverFinished() must run on the same thread.
 */
#include "platform/display/FileReference.h"

#include "platform/display/AtomicFileWriter.h"
#include "platform/display/Event.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

// POSIX leaves this declaration to the program. The dialog is started with this environment, which
// holds the desktop's display settings.
extern char** environ;

namespace platform {

namespace fs = std::filesystem;

// Shared by the reference, the in-flight list and the detached worker, so it lives until the last
// of them lets go.
struct FileReference::Pending {
    std::atomic<bool> done{false};
    // Written by the worker before `done`, read by the main thread after it.
    std::string outcome;
    // Set only after a successful write, so it stays empty after a cancel or an error.
    fs::path path;
    std::string failure;
};

namespace {

// References whose save is under way, kept alive until their event has been dispatched.
struct InFlight {
    vudizi::Ref<FileReference> file;
    std::shared_ptr<FileReference::Pending> pending;
};
std::vector<InFlight>& inFlight() {
    static std::vector<InFlight> list;
    return list;
}

constexpr std::size_t MAX_DIALOG_OUTPUT = 64 * 1024;

struct DialogRun {
    bool started = false;
    // The errno of a failed start.
    int startError = 0;
    int exitCode = -1;
    // The signal that ended the dialog, 0 when it exited.
    int signal = 0;
    std::string output;
};

// Stores the reason and returns the event name, so a caller can fail in one return statement.
std::string failed(FileReference::Pending& pending, std::string why) {
    pending.failure = std::move(why);
    return std::string(FileReference::IO_ERROR);
}

// Runs the dialog with its arguments as they are (no shell) and collects what it prints.
DialogRun runDialog(const fs::path& program, const std::vector<std::string>& args) {
    DialogRun run;
    int out[2];
    // With O_CLOEXEC the dialog does not inherit the two pipe ends themselves, only the copy that
    // dup2 makes as its standard output.
    if (pipe2(out, O_CLOEXEC) != 0) {
        run.startError = errno;
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    // The argument vector needs writable pointers, so the strings are copied; the copies must
    // outlive the spawn call.
    std::vector<std::string> owned = args;
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, name.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process holds a write end open, the read loop below would never see the end of
    // the output.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        // posix_spawnp returns the error number instead of setting errno.
        run.startError = spawned;
        return run;
    }
    run.started = true;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Output past the cap is still read but dropped, because a full pipe would block the
        // dialog. The size is tested before the append, so the kept text can pass the cap by less
        // than one buffer.
        if (run.output.size() < MAX_DIALOG_OUTPUT) run.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    // Waiting collects the exit status and keeps the ended dialog from staying behind as a zombie
    // process.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

std::string writeTo(const fs::path& path, const std::string& data, FileReference::Pending& pending) {
    const AtomicFileWriter::Result written = AtomicFileWriter::write(path, data);
    if (!written.written()) return failed(pending, written.why());
    pending.path = path;
    return std::string(Event::COMPLETE);
}

// Returns the type of the event to dispatch: complete, cancel or ioError. The path or the reason
// goes into pending.
std::string saveOnWorker(const std::string& data, const std::string& name, const fs::path& fallback,
                         const std::string& fallbackName, FileReference::Pending& pending) {
    std::vector<std::string> args;
    fs::path program = FileReference::findOnPath("zenity");
    if (!program.empty()) {
        args = {"--file-selection", "--save", "--confirm-overwrite", "--filename=" + name};
    } else {
        program = FileReference::findOnPath("kdialog");
        if (!program.empty()) args = {"--getsavefilename", name};
    }
    if (program.empty()) {
        if (fallback.empty()) return failed(pending, "there is no save dialog and no folder to save into");
        std::error_code error;
        // The form with an error code does not throw for a file system error; an exception leaving
        // the worker thread would end the program. A folder that already exists is no error.
        fs::create_directories(fallback, error);
        if (error) return failed(pending, fallback.string() + " cannot be made (" + error.message() + ")");
        return writeTo(fallback / fallbackName, data, pending);
    }
    const std::string dialog = "the save dialog " + program.filename().string();
    const DialogRun run = runDialog(program, args);
    if (!run.started)
        return failed(pending, dialog + " could not be started (" +
                                   std::system_category().message(run.startError) + ")");
    if (run.exitCode == 1) return std::string(FileReference::CANCEL);
    // A dialog ended by a signal has exit code -1, so this test must come before the next one,
    // which would report it as code -1.
    if (run.signal != 0)
        return failed(pending, dialog + " was ended by signal " + std::to_string(run.signal));
    if (run.exitCode != 0)
        return failed(pending, dialog + " ended with code " + std::to_string(run.exitCode));
    // The printed path ends with a line break: "/tmp/a.json\n" becomes "/tmp/a.json".
    std::string chosen = run.output;
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    const fs::path path(chosen);
    // A relative path would depend on the working directory, and a NUL would cut the path short in
    // system calls.
    if (chosen.empty() || !path.is_absolute() || chosen.find('\0') != std::string::npos)
        return failed(pending, dialog + " named no file to save to");
    return writeTo(path, data, pending);
}

} // namespace

std::string FileReference::safeFileName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would count as control
        // characters; the cast lets them through unchanged.
        const auto u = static_cast<unsigned char>(c);
        out.push_back(c == '/' || c == '\\' || u < 0x20 || u == 0x7f ? '_' : c);
    }
    if (out.empty() || out == "." || out == "..") out = "_";
    return out;
}

fs::path FileReference::findOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (!path || program.empty() || program.find('/') != std::string_view::npos) return {};
    const std::string_view all(path);
    std::size_t start = 0;
    while (start <= all.size()) {
        // The last folder has no colon after it, so npos is cut to the length. "/a::/b" gives
        // "/a", then an empty part that is skipped, then "/b"; start becomes 7, past the length of
        // 6, and the loop ends.
        const std::size_t end = std::min(all.find(':', start), all.size());
        const std::string_view folder = all.substr(start, end - start);
        start = end + 1;
        if (folder.empty()) continue;
        const fs::path candidate = fs::path(folder) / program;
        std::error_code error;
        if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

void FileReference::save(std::string data, std::string_view defaultFileName) {
    if (_pending) return;
    _savedPath.clear();
    _failure.clear();
    _pending = std::make_shared<Pending>();
    // Keeps the object alive even when the caller drops its own reference before the save ends.
    inFlight().push_back({vudizi::Ref<FileReference>(this), _pending});
    std::string name = safeFileName(defaultFileName);
    std::string nameThere = fallbackName.empty() ? name : safeFileName(fallbackName);
    // The worker captures copies and not this object, so fallbackFolder may change while it runs.
    std::thread([pending = _pending, data = std::move(data), name = std::move(name),
                 nameThere = std::move(nameThere), fallback = fallbackFolder] {
        pending->outcome = saveOnWorker(data, name, fallback, nameThere, *pending);
        // Pairs with the acquire load in deliverFinished(): a thread that sees true also sees the
        // outcome, path and failure written before it.
        pending->done.store(true, std::memory_order_release);
    }).detach();
}

void FileReference::deliverFinished() {
    std::vector<InFlight>& list = inFlight();
    // Taken out before dispatching: a listener may start another save, which adds to the list.
    std::vector<InFlight> ended;
    for (std::size_t i = 0; i < list.size();) {
        if (list[i].pending->done.load(std::memory_order_acquire)) {
            ended.push_back(std::move(list[i]));
            // The next item slides into this index, so i is not advanced.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (InFlight& item : ended) {
        FileReference& file = *item.file;
        // Cleared before the dispatch so that a listener can call save() on this same reference;
        // the path and the reason are set by then too.
        file._pending.reset();
        file._savedPath = item.pending->path;
        file._failure = item.pending->failure;
        Event event(item.pending->outcome);
        file.dispatchEvent(event);
    }
}

} // namespace platform
