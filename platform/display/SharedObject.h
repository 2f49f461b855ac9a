#pragma once

#include "kit/Dynamic.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/SharedObjectFlushStatus.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A named record of plain data kept between runs: one file per name, "<name>.sol", in the
// folder <data folder>/<company>/<localPath>, where the data folder is $XDG_DATA_HOME or else
// ~/.local/share. The file is the record as JSON text (ints and doubles kept apart).
//
// Writes are atomic and durable: the text goes to a temporary file in the same folder, which is
// synced; the previous file is kept as "<name>.sol.bak"; the temporary file is renamed over the
// save and the folder synced. A save read whole that does not parse is never overwritten: it is
// moved aside to "<name>.sol.bad" (numbered when taken), the backup is read instead, and the
// problem is reported in loadReport() and on the trace. A save or backup that cannot be read at
// all (an open or read error, not a regular file, too large) stays where it is and the slot
// refuses to flush for the rest of the run, so a passing error never costs the save.
class SharedObject : public EventDispatcher {
public:
    SharedObject() = default;
    ~SharedObject() override = default;

    // The object of that name and folder, the same one when asked again during the run, with
    // its data read from the stored file when there is one. Throws vudizi::Error
    // "Error #2134: Cannot create SharedObject." for an empty name, a name containing a space or
    // one of ~ % & \ ; : " ' , < > ? #, and for names or folders that would leave the data
    // folder (".." parts, control characters).
    [[nodiscard]] static vudizi::Ref<SharedObject>
    getLocal(std::string_view name, std::optional<std::string_view> localPath = std::nullopt,
             bool secure = false);
    // Flushes every object opened so far; the application calls it at exit.
    static void flushAll();
    // Forgets every opened object without writing, as a new run would start. For tests and tools.
    static void discardAll();
    // The company folder under the data folder; the application sets it from its configuration.
    static void setCompany(std::string_view company);

    // The stored record. Replacing it with anything but a record is undone at the next flush.
    vudizi::Dynamic data;

    // Writes the data: FLUSHED, or PENDING when the file cannot be written (the reason is
    // traced). An empty record is written only over a save that holds keys. Throws vudizi::Error
    // naming the key for a value a save cannot keep (NaN, an infinity, text that is not UTF-8),
    // and for a slot whose stored file could not be read at getLocal, which no flush of the run
    // writes over. minDiskSpace is accepted and unused.
    SharedObjectFlushStatus flush(int32_t minDiskSpace = 0);
    // Replaces the data by an empty record and deletes the stored file and its backup.
    void clear();

    [[nodiscard]] const std::filesystem::path& filePath() const { return _file; }
    // Empty when the stored data was read cleanly (or there was none); else what went wrong.
    [[nodiscard]] const std::string& loadReport() const { return _loadReport; }
    // Whether the stored file could not be read, so that flush refuses to write over it.
    [[nodiscard]] bool unreadable() const { return _unreadable; }

    // The record a save file's text holds; null when the text is not a save (not JSON, cut
    // short, not a record, too large or too deep). Never throws.
    [[nodiscard]] static std::optional<vudizi::Dynamic> parseSaveText(std::string_view text);

    // Test seam: makes the next flushes fail right after the temporary file is written, before
    // it replaces the save (through AtomicFileWriter's failure hook, which it takes over).
    static void setFailAfterTemporaryFile(bool fail);

private:
    void load();
    bool writeFile(const std::string& text);

    std::filesystem::path _folder;
    std::filesystem::path _file;
    std::string _loadReport;
    bool _unreadable = false;
};

} // namespace platform
