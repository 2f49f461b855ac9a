// The save slot's handling of the files it finds: whatever lies at the save's place and its
// backup's, opening the slot never hangs or throws, never loses a file it could not read, and a
// slot that can be flushed writes what a later run reads back.
#include "kit/Error.h"
#include "platform/display/SharedObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::SharedObject;

namespace {

fs::path& dataFolder() {
    static fs::path folder;
    return folder;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void check(bool holds) {
    if (!holds) std::abort();
}

// What lies at one of the slot's file names: nothing, a file with these bytes, a FIFO or a folder.
enum Kind { NONE, REGULAR, FIFO, FOLDER };

void place(const fs::path& path, Kind kind, std::string_view bytes) {
    if (kind == REGULAR) std::ofstream(path, std::ios::binary) << bytes;
    if (kind == FIFO) check(mkfifo(path.c_str(), 0644) == 0);
    if (kind == FOLDER) fs::create_directory(path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A flush syncs the save, its backup and their folder to the disk, three waits on the disk
    // per input that the run spent most of its time in: the slot's files live in memory where
    // the system keeps a memory file system, which syncs at once.
    std::error_code ec;
    const bool inMemory = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0;
    std::string pattern = inMemory ? "/dev/shm/vzfuzz-save-XXXXXX" : "/tmp/vzfuzz-save-XXXXXX";
    check(mkdtemp(pattern.data()) != nullptr);
    dataFolder() = pattern;
    std::atexit([] { fs::remove_all(dataFolder()); });
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    SharedObject::setCompany("");
    return 0;
}

// The first byte says what lies at the save's and the backup's names; the rest is split between
// their contents.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto mainKind = static_cast<Kind>(data[0] & 3);
    const auto backupKind = static_cast<Kind>((data[0] >> 2) & 3);
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view mainBytes = rest.substr(0, rest.size() / 2);
    const std::string_view backupBytes = rest.substr(rest.size() / 2);

    const fs::path folder = dataFolder() / "slots";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "slot.sol";
    const fs::path backup = folder / "slot.sol.bak";
    place(file, mainKind, mainBytes);
    place(backup, backupKind, backupBytes);

    SharedObject::discardAll();
    const auto so = SharedObject::getLocal("slot", "slots");
    const bool mainParses = mainKind == REGULAR && SharedObject::parseSaveText(mainBytes).has_value();
    if (mainKind == FIFO || mainKind == FOLDER) {
        // Not read, not moved, not written over.
        check(so->unreadable());
        check(fs::symlink_status(file).type() ==
              (mainKind == FIFO ? fs::file_type::fifo : fs::file_type::directory));
    } else if (mainKind == REGULAR && !mainParses) {
        // A damaged save is kept, byte for byte, under another name.
        check(!fs::exists(file));
        check(readText(folder / "slot.sol.bad") == mainBytes);
    } else if (mainParses) {
        check(!so->unreadable() && so->loadReport().empty());
        check(readText(file) == mainBytes);
    }

    try {
        so->data.getRecord()->set("fuzz", 1);
        const bool flushed = so->flush() == platform::SharedObjectFlushStatus::FLUSHED;
        check(!so->unreadable());
        if (flushed) {
            SharedObject::discardAll();
            const auto again = SharedObject::getLocal("slot", "slots");
            check(again->loadReport().empty());
            check(again->data.getRecord()->size() == so->data.getRecord()->size());
        }
    } catch (const vudizi::Error&) {
        // Refused: a slot whose files could not be read, or a value a save cannot keep.
    }
    SharedObject::discardAll();
    return 0;
}
