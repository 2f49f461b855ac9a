#pragma once

#include "platform/display/EventDispatcher.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The display kit's file reference, for its one use here: offering text to be saved as a file
// the user names. save() opens the desktop's save dialog with a suggested name on a worker
// thread, writes the text to the chosen path (atomically: a failed write keeps the old file), and
// the outcome arrives later, on the main thread, as one of the events "complete", "cancel" and
// "ioError", dispatched by deliverFinished() (the application calls it once a frame).
//
// The dialog is whichever of the programs "zenity" and "kdialog" is found on PATH at the time
// (they belong to the desktop, not to this program's dependencies), started with an argument
// vector, never through a shell, so nothing in the name can become a command:
//   zenity --file-selection --save --confirm-overwrite --filename=<name>
//   kdialog --getsavefilename <name>
// Exit 0 with a path: the file is written ("complete", or "ioError" when it cannot be); exit 1:
// "cancel"; anything else: "ioError". With neither program, the text is written to
// fallbackFolder/<fallbackName, else the suggested name> (the folder is created) and reported
// "complete"; with no fallback folder either, "ioError". After an "ioError", failure() says why.
//
//   auto file = vudizi::make<FileReference>();
//   file->fallbackFolder = dataFolder / "charts";
//   file->addEventListener(Event::COMPLETE, onDone);
//   file->save(chartText, "my song.json");     // dialog, or dataFolder/charts/my song.json
class FileReference : public EventDispatcher {
public:
    static constexpr std::string_view CANCEL = "cancel";
    static constexpr std::string_view IO_ERROR = "ioError";

    FileReference() = default;
    ~FileReference() override = default;

    // Where a save goes when the desktop has no dialog program; empty: nowhere.
    std::filesystem::path fallbackFolder;
    // The file name the save takes there; empty: the suggested one. A dialog still suggests the
    // suggested name: there the user chooses.
    std::string fallbackName;

    // Starts the save; a save already under way on this reference makes this call do nothing.
    void save(std::string data, std::string_view defaultFileName);
    [[nodiscard]] bool saving() const { return _pending != nullptr; }
    // Where the last save ended up (empty while saving, after a cancel or after an error).
    [[nodiscard]] const std::filesystem::path& savedPath() const { return _savedPath; }
    // Why the last save ended in "ioError", in words for the user (empty otherwise), e.g.
    // "the save dialog zenity ended with code 5".
    [[nodiscard]] const std::string& failure() const { return _failure; }

    // Main thread: dispatches the event of every save that has ended since the last call.
    static void deliverFinished();
    // The suggested name as a dialog or the fallback folder can take it: "/", "\", NUL and other
    // control characters become "_"; an empty or dot-only name becomes "_".
    [[nodiscard]] static std::string safeFileName(std::string_view name);
    // The first executable of that name on PATH; empty when there is none.
    [[nodiscard]] static std::filesystem::path findOnPath(std::string_view program);

    struct Pending;

private:
    std::shared_ptr<Pending> _pending;
    std::filesystem::path _savedPath;
    std::string _failure;
};

} // namespace platform
