#pragma once

#include "engine/core/VzTypedGroup.h"
#include "engine/sprites/text/VzText.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "source/play/HealthIcon.h"
#include "source/rhythm/MusicBeatState.h"
#include "source/rhythm/SongMetadata.h"
#include "source/text/Alphabet.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Song;

// The free-play screen: every song of the list as a sprite-letter row with its singer's icon.
// Up and down pick a song and restart its instrumental from silence, left and right the
// difficulty; the best score counts up in the corner and accept goes into the song.
class FreeplayState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    // The bonus song that joins the list once the mod week is beaten.
    static constexpr std::string_view BONUS_SONG = "ashveil revelry";
    // Every song is a row of letter sprites with an icon, built with the screen: a mod's list
    // shows this many songs at most, each title this many letters at most (a song name no
    // replay can hold names no chart either), and this many letters in all.
    static constexpr std::size_t MAX_ROWS = 1000;
    static constexpr std::size_t MAX_TITLE_LETTERS = 256;
    static constexpr std::size_t MAX_LIST_LETTERS = 16384;

    std::vector<SongMetadata> songs;
    vudizi::Ref<vudizi::text::VzText> selector;
    int32_t curSelected = 0;
    int32_t curDifficulty = 1;
    vudizi::Ref<vudizi::text::VzText> scoreText;
    vudizi::Ref<vudizi::text::VzText> diffText;
    int32_t lerpScore = 0;
    int32_t intendedScore = 0;
    vudizi::Ref<vudizi::group::VzTypedGroup<Alphabet>> grpSongs;
    bool curPlaying = false;
    std::vector<vudizi::Ref<HealthIcon>> iconArray;

    FreeplayState() = default;
    ~FreeplayState() override = default;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    void changeSelection(std::optional<int32_t> change = 0);
    void changeDiff(std::optional<int32_t> change = 0);
    void addSong(const std::string& songName, int32_t weekNum, const std::string& songCharacter);
    void addWeek(const std::vector<std::string>& songs, int32_t weekNum,
                 const std::vector<std::string>& songCharacters = {"dad"});

    // One "title:icon:week" line of the list file.
    [[nodiscard]] static SongMetadata parseRow(std::string_view line);
    // The score key (blanks as "-", case kept) and the song folder (the key lower-cased), with the
    // two base songs whose files carry other names mapped.
    [[nodiscard]] static std::string scoreKey(std::string_view title);
    [[nodiscard]] static std::string songFolder(std::string_view title);
    // The chart of the title at the difficulty, as free play opens it: the file named by the
    // score key in the song folder. Throws ChartError for a chart that cannot be read or played.
    [[nodiscard]] static vudizi::Ref<Song> loadChart(std::string_view title, int32_t difficulty);
    // The score lerp of one step: 40 % of the way, snapped once within 10.
    [[nodiscard]] static int32_t nextLerpScore(int32_t shown, int32_t target);

private:
    void accept();
};

} // namespace game
