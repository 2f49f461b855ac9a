#include "platform/display/AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

AtomicFileWriter::FailureHook& atomicWriterHook() {
    static AtomicFileWriter::FailureHook hook;
    return hook;
}

int atomicWriterInjected(const fs::path& target, AtomicFileWriter::Step step) {
    const AtomicFileWriter::FailureHook& hook = atomicWriterHook();
    return hook ? hook(target, step) : 0;
}

AtomicFileWriter::Result atomicWriterFailure(const fs::path& path, const char* step, int error) {
    return {error == 0 ? EIO : error,
            path.string() + " " + step + " (" + std::strerror(error == 0 ? EIO : error) + ")"};
}

bool atomicWriterWriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool atomicWriterPresent(const fs::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 || errno != ENOENT;
}

// Opens a temporary file of a fresh name beside the target, made by this call: a name that
// exists already (a FIFO that would block the open, a hard link to a file elsewhere that the
// write would go through to, a file of an interrupted save) is never opened, only passed over
// for another. The descriptor, or -1 with errno set.
int atomicWriterCreateTemporary(const fs::path& target, fs::path& temporary) {
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}() ^
                                        (uint64_t(::getpid()) << 32 | counter.fetch_add(1))};
    char suffix[32];
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::snprintf(suffix, sizeof suffix, ".tmp.%012llx",
                      static_cast<unsigned long long>((random() ^ counter.fetch_add(1)) & 0xFFFFFFFFFFFFull));
        temporary = target;
        temporary += suffix;
        int fd;
        do {
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                        0644);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void atomicWriterSyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// Keeps the old target under the backup name. A hard link keeps it under its own name as well
// while the backup is replaced; where links are refused the old file is moved instead, and the
// rename that follows puts the new one in its place.
void atomicWriterKeepBackup(const fs::path& target, const fs::path& backup) {
    if (!atomicWriterPresent(target)) return;
    fs::path linkTemporary = backup;
    linkTemporary += ".tmp";
    ::unlink(linkTemporary.c_str());
    if (::link(target.c_str(), linkTemporary.c_str()) == 0) {
        if (::rename(linkTemporary.c_str(), backup.c_str()) != 0) ::unlink(linkTemporary.c_str());
    } else {
        (void)::rename(target.c_str(), backup.c_str());
    }
}

} // namespace

void AtomicFileWriter::setFailureHook(FailureHook hook) { atomicWriterHook() = std::move(hook); }

AtomicFileWriter::Result AtomicFileWriter::write(const fs::path& target, std::string_view bytes,
                                                 const Options& options) {
    fs::path temporary = target;
    temporary += ".tmp";
    if (const int error = atomicWriterInjected(target, Step::CREATE))
        return atomicWriterFailure(temporary, "cannot be written", error);
    const int fd = atomicWriterCreateTemporary(target, temporary);
    if (fd < 0) return atomicWriterFailure(temporary, "cannot be written", errno);

    const auto abandon = [&](const char* step, int error) {
        ::unlink(temporary.c_str());
        return atomicWriterFailure(temporary, step, error);
    };
    int error = atomicWriterInjected(target, Step::WRITE);
    if (error == 0 && !atomicWriterWriteAll(fd, bytes)) error = errno;
    if (error != 0) {
        ::close(fd);
        return abandon("cannot be written", error);
    }
    error = atomicWriterInjected(target, Step::SYNC);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // close reports the delayed write errors of some file systems: it counts as much as fsync.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return abandon("cannot be written", error);

    if (const int injected = atomicWriterInjected(target, Step::REPLACE)) {
        ::unlink(temporary.c_str());
        return atomicWriterFailure(target, "cannot be replaced", injected);
    }
    if (!options.replace) {
        // link refuses a name that exists, so a target that appeared meanwhile is kept.
        if (::link(temporary.c_str(), target.c_str()) != 0) {
            const int linkError = errno;
            ::unlink(temporary.c_str());
            return atomicWriterFailure(target, linkError == EEXIST ? "exists already" : "cannot be created",
                                       linkError);
        }
        ::unlink(temporary.c_str());
    } else {
        if (options.backup) atomicWriterKeepBackup(target, *options.backup);
        if (::rename(temporary.c_str(), target.c_str()) != 0) {
            const int renameError = errno;
            ::unlink(temporary.c_str());
            return atomicWriterFailure(target, "cannot be replaced", renameError);
        }
    }
    atomicWriterSyncFolder(target.parent_path());
    return {};
}

} // namespace platform
