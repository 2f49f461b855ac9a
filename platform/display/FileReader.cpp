/*
 * Opens a file without waiting, checks what the descriptor refers to, then reads it in blocks
 * under a byte cap. The type and size come from the open descriptor, not the path, so they
 * describe the very file that is read. A failure is returned as a fresh Result, without the bytes
 * read so far. A failure hook, when set, is asked first and can end the read before the open.
 */
#include "platform/display/FileReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FileReader::FailureHook& failureHook() {
    static FileReader::FailureHook hook;
    return hook;
}

// Closes the descriptor on each way out of read(). It cannot be copied, because two owners would
// close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return _fd; }

private:
    int _fd;
};

FileReader::Result failed(FileReader::Status status, int error = 0) {
    FileReader::Result result;
    result.status = status;
    result.error = error;
    return result;
}

} // namespace

// The limit must be the one given to read(), since the result does not store it.
std::string FileReader::Result::why(std::size_t limit) const {
    switch (status) {
    case Status::READ: return "was read";
    case Status::MISSING: return "does not exist";
    case Status::NOT_REGULAR: return "is not a regular file";
    case Status::TOO_LARGE: return "is larger than the limit of " + std::to_string(limit) + " bytes";
    case Status::FAILED: break;
    }
    return std::string("cannot be read (") + std::strerror(error) + ")";
}

std::size_t FileReader::limitFor(AssetType type) {
    switch (type) {
    case AssetType::TEXT: return TEXT_LIMIT;
    case AssetType::IMAGE:
    case AssetType::FONT: return IMAGE_LIMIT;
    case AssetType::SOUND:
    case AssetType::MUSIC:
    case AssetType::BINARY: return SOUND_LIMIT;
    }
    // A type not listed above gets the smallest cap.
    return TEXT_LIMIT;
}

void FileReader::setFailureHook(FailureHook hook) { failureHook() = std::move(hook); }

FileReader::Result FileReader::read(const std::filesystem::path& path, std::size_t limit) {
    if (const FailureHook& hook = failureHook()) {
        if (const int error = hook(path))
            return failed(error == ENOENT ? Status::MISSING : Status::FAILED, error);
    }
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one.
    int fd;
    // A signal can interrupt the open before it is done; that is no failure, so it is tried again.
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return failed(errno == ENOENT ? Status::MISSING : Status::FAILED, errno);
    const Descriptor file(fd);
    struct stat info {};
    // errno is copied into the result before the descriptor is closed, so the close cannot
    // overwrite it.
    if (::fstat(fd, &info) != 0) return failed(Status::FAILED, errno);
    if (!S_ISREG(info.st_mode)) return failed(Status::NOT_REGULAR);
    if (info.st_size < 0 || static_cast<uintmax_t>(info.st_size) > limit) return failed(Status::TOO_LARGE);
    // Only the open needed O_NONBLOCK; the other flags are kept.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return failed(Status::FAILED, errno);

    Result result;
    result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    // The size seen by fstat may be stale (a file still growing): the cap holds for what is read.
    uint8_t block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(Status::FAILED, errno);
        if (n == 0) break;
        // Tested before the insert, so bytes never exceeds the limit: with a limit of 100000, one
        // block of 65536 fits and a second full one would make 131072 and is refused.
        if (result.bytes.size() + static_cast<std::size_t>(n) > limit) return failed(Status::TOO_LARGE);
        result.bytes.insert(result.bytes.end(), block, block + n);
    }
    result.status = Status::READ;
    return result;
}

} // namespace platform
