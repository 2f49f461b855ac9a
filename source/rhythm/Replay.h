#pragma once

#include "kit/Dynamic.h"
#include "kit/DynamicJson.h"
#include "kit/Ref.h"
#include "source/rhythm/Song.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One recorded play of a song: song and difficulty, scroll settings, and the strum times of the
// player's notes that were hit. Replay files live in the "replays" folder beside the save slot's
// file; they are read only by bare name, and every member is checked before a record is taken.
class Replay : public vudizi::RefCounted {
public:
    static const std::string version;
    // Larger files are refused unread.
    static constexpr std::size_t maxFileBytes = 8u << 20;
    // The most hit times a record holds: one for each note and sustain piece a chart may make.
    static constexpr std::size_t maxNotes = static_cast<std::size_t>(Song::MAX_CHART_OBJECTS);
    // How a replay file's text is parsed: a list longer than a record's is refused before it is
    // built.
    static constexpr vudizi::json::Limits jsonLimits{maxFileBytes, 16, maxNotes};

    // The file's name in the replay folder.
    std::string path;
    vudizi::Dynamic replay;
    // Why the last load failed; empty after a good one.
    std::string error;

    void construct(std::string path);

    // Writes a replay of the song just played into a new file, atomically. Never throws: a
    // failure is reported on the trace and in the result, and the song goes on. Gives the file
    // name written.
    std::optional<std::string> SaveReplay(const std::vector<double>& notearray) const;
    // Replaces replay by the record of the file named by path; on failure keeps it, sets error
    // and gives false.
    bool LoadFromJSON();
    // The loaded replay, or null with the reason in *reason.
    [[nodiscard]] static vudizi::Ref<Replay> LoadReplay(const std::string& path,
                                                        std::string* reason = nullptr);

    // The folder of the bound save slot's file, which holds the player's own files. Null while
    // no slot is bound.
    [[nodiscard]] static std::optional<std::filesystem::path> saveFolder();
    // Where replay files go: "replays" beside the bound save slot's file. Null while no slot is
    // bound.
    [[nodiscard]] static std::optional<std::filesystem::path> replayFolder();
    // The replay files of the folder, by bare name, sorted.
    [[nodiscard]] static std::vector<std::string> listReplays();
    // The name a replay of the song part (as sanitiseSongName gives it) saved at the moment ms
    // gets in the folder: "replay-<song>-time<ms>.vornReplay", or with "-2", "-3"... before the
    // extension when that is taken, so that two saves in one millisecond keep both files.
    [[nodiscard]] static std::string freeFileName(const std::filesystem::path& folder,
                                                  std::string_view songPart, long long ms);
    // A name of the file name's song part: letters, digits, "-", "_" and blanks, at most 64.
    [[nodiscard]] static std::string sanitiseSongName(std::string_view name);
    // Null when the record has every member, of the right kind and within range; else why not.
    [[nodiscard]] static std::optional<std::string> validate(const vudizi::Dynamic& record);
    // The file text: one line, members in their fixed order.
    [[nodiscard]] static std::string toJsonText(const vudizi::Dynamic& record);
};

} // namespace game
