#pragma once

#include "engine/core/VzTypedGroup.h"
#include "engine/sprites/text/VzText.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "source/rhythm/MusicBeatState.h"
#include "source/rhythm/SongMetadata.h"
#include "source/text/Alphabet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// The replay browser: lists the saved replays and starts the play screen on the chosen one.
class LoadReplayState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    // Files larger than this are not read to be listed.
    static constexpr std::uintmax_t maxListedBytes = 16u << 20;

    int32_t curSelected = 0;
    std::vector<SongMetadata> songs;
    std::vector<std::string> controlsStrings;
    std::vector<std::string> actualNames;
    // The details of each listed replay, index for index with actualNames.
    std::vector<std::string> replayDetails;
    vudizi::Ref<vudizi::group::VzTypedGroup<Alphabet>> grpControls;
    // The notice line at the bottom of the screen.
    vudizi::Ref<vudizi::text::VzText> versionShit;
    vudizi::Ref<vudizi::text::VzText> poggerDetails;

    LoadReplayState() = default;
    ~LoadReplayState() override = default;

    void construct(const vudizi::Ref<vudizi::addons::transition::TransitionData>& transIn = nullptr,
                   const vudizi::Ref<vudizi::addons::transition::TransitionData>& transOut = nullptr);

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    void changeSelection(int32_t change = 0);
    void addSong(const std::string& songName, int32_t weekNum, const std::string& songCharacter);
    void addWeek(const std::vector<std::string>& songs, int32_t weekNum,
                 const std::vector<std::string>& songCharacters = {"bf"});
    [[nodiscard]] int32_t getWeekNumbFromSong(const std::string& songName) const;

    // The names of the replay folder's entries that are regular files small enough and read as
    // replays, sorted by code unit; each other entry is left out with its reason on the trace.
    [[nodiscard]] static std::vector<std::string> listedReplays();
    // "replay-<song>-" and the difficulty, from the file name and the replay's difficulty.
    [[nodiscard]] static std::string rowText(const std::string& fileName, int32_t songDiff);

private:
    void accept();
};

} // namespace game
