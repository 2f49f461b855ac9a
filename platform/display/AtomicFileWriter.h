#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Writes files that the program keeps (saves, replays, layouts, charts) so that a failure or a
// crash at any moment leaves either the complete old file or the complete new one, never a
// mixture and never nothing:
//   1. the bytes go to a temporary file beside the target (target + ".tmp." and a random number,
//      same folder, so the rename below stays on one file system), made afresh by this write and
//      never one that exists already, which is flushed and fsynced;
//   2. with a backup path, the old target is hard-linked there first (renamed there where links
//      are not possible), so that a copy of it exists under one of the two names throughout;
//   3. the temporary file is renamed over the target and the folder is fsynced.
// A failure at any step removes the temporary file, leaves the old target as it was and is
// reported: written() is false and why() names the file and the step, e.g.
//   "/data/x.sol.tmp.3f09a2c41b7e cannot be written (No space left on device)".
// The folder must exist; nothing is created. The call blocks until the data is on disk.
//
//   AtomicFileWriter::Result r = AtomicFileWriter::write(folder / "menu.xml", text);
//   if (!r.written()) report(r.why());
class AtomicFileWriter {
public:
    struct Options {
        // Where the previous content of the target is kept; none keeps no copy.
        std::optional<std::filesystem::path> backup = std::nullopt;
        // False refuses to replace a target that exists (the result's error is then EEXIST):
        // a name taken meanwhile by someone else is never overwritten.
        bool replace = true;
    };

    class Result {
    public:
        Result() = default;
        Result(int error, std::string why) : _error(error), _why(std::move(why)) {}
        [[nodiscard]] bool written() const noexcept { return _why.empty(); }
        // Empty when written.
        [[nodiscard]] const std::string& why() const noexcept { return _why; }
        // The errno of the failed step, 0 when written.
        [[nodiscard]] int error() const noexcept { return _error; }

    private:
        int _error = 0;
        std::string _why;
    };

    // The steps a failure hook can make fail.
    enum class Step { CREATE, WRITE, SYNC, REPLACE };

    [[nodiscard]] static Result write(const std::filesystem::path& target, std::string_view bytes,
                                      const Options& options);
    [[nodiscard]] static Result write(const std::filesystem::path& target, std::string_view bytes) {
        return write(target, bytes, Options{});
    }

    // Test seam: a function that names an errno for a step of the write of a target (0 lets
    // the step run), for the failures a test cannot make happen for real (a full disk, a
    // crash before the rename). An empty function removes it.
    using FailureHook = std::function<int(const std::filesystem::path& target, Step step)>;
    static void setFailureHook(FailureHook hook);
};

} // namespace platform
