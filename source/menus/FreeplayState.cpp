/*
 * Builds the song list from a text file and lets the player pick a song and a difficulty to play.
 * create fills songs first, then makes one letter row and one icon per entry, so songs, grpSongs
 * and iconArray share the index curSelected. changeSelection and changeDiff set the target score;
 * update moves the shown score towards it, fades the preview music in and acts on key presses.
 * accept loads the chart and fills static fields of PlayState before it switches state.
 */
#include "source/menus/FreeplayState.h"

#include "engine/core/VzG.h"
#include "engine/sprites/VzSprite.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "source/menus/DiscordClient.h"
#include "source/menus/LoadingState.h"
#include "source/menus/MainMenuState.h"
#include "source/play/PlayState.h"
#include "source/rhythm/ChartError.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/CoolUtil.h"
#include "source/rhythm/Highscore.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/Song.h"
#include "source/rhythm/VornEngineData.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace game {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

const vudizi::ClassInfo& FreeplayState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<FreeplayState>("FreeplayState", &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<FreeplayState>()); })
            .done();
    return info;
}

namespace {

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = line.find(':', start);
        // Empty fields are kept, so "a::3" gives "a", "" and "3". Even an empty line gives one
        // field, which lets parseRow read fields[0] unchecked. The views point into line and must
        // not outlive it.
        fields.push_back(
            line.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) return fields;
        start = colon + 1;
    }
}

} // namespace

SongMetadata FreeplayState::parseRow(std::string_view line) {
    const std::vector<std::string_view> fields = splitFields(line);
    // A missing or unreadable week counts as 0, and fields past the third are ignored.
    const int32_t week = fields.size() > 2 ? vudizi::num::parseInt(fields[2]).value_or(0) : 0;
    std::string_view title = fields[0];
    if (title.size() > MAX_TITLE_LETTERS) {
        vudizi::trace("a free-play title of " + std::to_string(title.size()) + " letters keeps its first " +
                      std::to_string(MAX_TITLE_LETTERS));
        title = title.substr(0, MAX_TITLE_LETTERS);
    }
    return SongMetadata(std::string(title), week, fields.size() > 1 ? std::string(fields[1]) : std::string());
}

std::string FreeplayState::scoreKey(std::string_view title) {
    std::string key(title);
    // Blanks are replaced before the comparisons, so "Sire Fray" becomes "Sire-Fray" and then
    // "Sirefray". The match is case-sensitive: "sire fray" stays "sire-fray".
    std::replace(key.begin(), key.end(), ' ', '-');
    if (key == "Sire-Fray") return "Sirefray";
    if (key == "Wharfton-Nice") return "Wharfton";
    return key;
}

std::string FreeplayState::songFolder(std::string_view title) { return Paths::songKey(title); }

vudizi::Ref<Song> FreeplayState::loadChart(std::string_view title, int32_t difficulty) {
    return Song::loadFromJson(Highscore::formatSong(scoreKey(title), difficulty), songFolder(title), title);
}

int32_t FreeplayState::nextLerpScore(int32_t shown, int32_t target) {
    const int32_t next = vudizi::num::floorInt(shown + (static_cast<double>(target) - shown) * 0.4);
    // Without the snap, rounding down would stall a rising score: 998 on the way to 1000 gives
    // 998.8, which floors to 998 again. From 985 the step gives 991, which is within 10 and
    // becomes 1000.
    return std::abs(static_cast<double>(next) - target) <= 10 ? target : next;
}

void FreeplayState::addSong(const std::string& songName, int32_t weekNum, const std::string& songCharacter) {
    songs.emplace_back(songName, weekNum, songCharacter);
}

void FreeplayState::addWeek(const std::vector<std::string>& weekSongs, int32_t weekNum,
                            const std::vector<std::string>& songCharacters) {
    for (std::size_t i = 0; i < weekSongs.size(); ++i) {
        // A single character serves the whole week; otherwise characters pair with songs by index,
        // and songs past the end get an empty name.
        const std::size_t which = songCharacters.size() == 1 ? 0 : i;
        addSong(weekSongs[i], weekNum, which < songCharacters.size() ? songCharacters[which] : std::string());
    }
}

void FreeplayState::create() {
    std::size_t letters = 0;
    for (const std::string& line : CoolUtil::coolTextFile(Paths::txt("freeplaySonglist"))) {
        SongMetadata row = parseRow(line);
        letters += row.songName.size();
        // letters already includes this row, so the row that would pass the limit is dropped along
        // with everything after it. 64 titles of 256 letters reach 16384 exactly and still fit.
        if (songs.size() == MAX_ROWS || letters > MAX_LIST_LETTERS) {
            vudizi::trace("the free-play list shows its first " + std::to_string(songs.size()) +
                          " songs; the rest is left out");
            break;
        }
        songs.push_back(std::move(row));
    }
    // A list that already holds the bonus song (a mod appending it) plays the same chart from
    // that row: a second row of the same name would only repeat it.
    const std::string bonusFolder = songFolder(BONUS_SONG);
    const bool listed = std::any_of(songs.begin(), songs.end(), [&](const SongMetadata& row) {
        return songFolder(row.songName) == bonusFolder;
    });
    // Comes after the limits, so this row can be added on top of them, and before the loop below,
    // which builds the row and icon of each entry.
    if (VornEngineData::getBool("beatVexlin") && !listed) addSong(std::string(BONUS_SONG), 3, "Vexlin");

    DiscordClient::changePresence("In the Freeplay Menu", std::nullopt);

    add(make<vudizi::VzSprite>(0, 0, Paths::image("menuBGBlue")));
    grpSongs = make<vudizi::group::VzTypedGroup<Alphabet>>();
    add(grpSongs);

    for (std::size_t i = 0; i < songs.size(); ++i) {
        // Rows start 70 apart, at 30, 100, 170. targetY is the distance from the selected row,
        // which equals the index while row 0 is selected.
        auto row = make<Alphabet>(0, 70.0 * static_cast<double>(i) + 30, songs[i].songName, true, false);
        row->isMenuItem = true;
        row->targetY = static_cast<double>(i);
        grpSongs->add(row);
        const std::string& character = songs[i].songCharacter;
        auto icon =
            make<HealthIcon>(character.empty() ? std::nullopt : std::optional<std::string>(character));
        icon->sprTracker = row;
        iconArray.push_back(icon);
        add(icon);
    }

    scoreText = make<vudizi::text::VzText>(VzG::width * 0.7, 5, 0, std::string(), 32);
    scoreText->setFormat(Paths::font("vcr.ttf"), 32, vudizi::util::VzColor(static_cast<int32_t>(0xFFFFFFFFu)),
                         vudizi::text::VzTextAlign::RIGHT);
    // The box and the difficulty text are placed from scoreText, so that one is made first. On a
    // screen 1000 wide the box starts at 694 and is 350 wide, running past the right edge.
    auto scoreBG = make<vudizi::VzSprite>(scoreText->x - 6, 0);
    scoreBG->makeGraphic(vudizi::num::truncInt(VzG::width * 0.35), 66,
                         vudizi::util::VzColor(static_cast<int32_t>(0xFF000000u)));
    scoreBG->set_alpha(0.6);
    add(scoreBG);
    diffText = make<vudizi::text::VzText>(scoreText->x, scoreText->y + 36, 0, std::string(), 24);
    diffText->set_font(scoreText->get_font());
    add(diffText);
    add(scoreText);

    // A change of 0 applies the starting state: score, music, highlights and label. The two calls
    // need the rows, icons and diffText made above.
    changeSelection(0);
    changeDiff(0);

    selector = make<vudizi::text::VzText>();
    selector->set_size(40);
    selector->set_text(std::string(">"));

    MusicBeatState::create();
}

void FreeplayState::changeSelection(std::optional<int32_t> change) {
    VzG::sound->play(Paths::sound("scrollMenu"), 0.4);
    const int32_t count = static_cast<int32_t>(songs.size());
    // An empty list (a missing list file) has no row to select, preview or score.
    if (count == 0) return;
    curSelected = vudizi::num::wrapAdd(curSelected, change.value_or(0));
    // A step past an end lands on the opposite end and does not carry the excess over: with 5
    // songs, 3 plus 3 gives 0, not 1.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    const SongMetadata& row = songs[static_cast<std::size_t>(curSelected)];
    intendedScore = Highscore::getScore(scoreKey(row.songName), curDifficulty);
    VzG::sound->playMusic(Paths::inst(row.songName), 0);

    for (const Ref<HealthIcon>& icon : iconArray) icon->set_alpha(0.6);
    iconArray[static_cast<std::size_t>(curSelected)]->set_alpha(1);

    int32_t k = 0;
    for (const Ref<Alphabet>& item : grpSongs->members) {
        if (!item) continue;
        // With row 2 selected the rows get -2, -1, 0, 1 and so on. Empty group places are skipped
        // without counting, so k stays in step with songs.
        item->targetY = k - curSelected;
        item->set_alpha(item->targetY == 0 ? 1 : 0.6);
        ++k;
    }
}

void FreeplayState::changeDiff(std::optional<int32_t> change) {
    curDifficulty = vudizi::num::wrapAdd(curDifficulty, change.value_or(0));
    // Difficulties run from 0 to 2 and wrap around. The label changes even when the list is empty;
    // just the score lookup needs a song.
    if (curDifficulty < 0) curDifficulty = 2;
    if (curDifficulty > 2) curDifficulty = 0;
    if (!songs.empty())
        intendedScore = Highscore::getScore(scoreKey(songs[static_cast<std::size_t>(curSelected)].songName),
                                            curDifficulty);
    diffText->set_text(CoolUtil::difficultyString(curDifficulty).value_or("NORMAL"));
}

void FreeplayState::update(double elapsed) {
    MusicBeatState::update(elapsed);

    // changeSelection starts the music at volume 0. At half a unit per second it needs about 1.4 s
    // to reach 0.7, and the last step may end slightly above that.
    if (VzG::sound->music && VzG::sound->music->get_volume() < 0.7)
        VzG::sound->music->set_volume(VzG::sound->music->get_volume() + 0.5 * VzG::elapsed);

    lerpScore = nextLerpScore(lerpScore, intendedScore);
    scoreText->set_text("PERSONAL BEST:" + vudizi::num::toText(lerpScore));

    Controls* controls = PlayerSettings::player1Controls();
    // Without controls the fade and the score still run; just the input is skipped.
    if (!controls) return;
    if (controls->get_UP_P()) changeSelection(-1);
    if (controls->get_DOWN_P()) changeSelection(1);
    if (controls->get_LEFT_P()) changeDiff(-1);
    if (controls->get_RIGHT_P()) changeDiff(1);
    if (controls->get_BACK()) VzG::switchState(make<MainMenuState>());
    if (controls->get_ACCEPT()) accept();
}

void FreeplayState::accept() {
    if (songs.empty()) return;
    const SongMetadata& row = songs[static_cast<std::size_t>(curSelected)];
    // A blank line of the list makes a row without a title, which names no chart.
    if (row.songName.empty()) return;
    // A chart that cannot be read leaves the player on this list with the reason.
    try {
        // If loadChart throws, the assignment does not happen, so the previous SONG and the fields
        // set below keep their values. Exceptions other than ChartError pass through to the
        // caller.
        PlayState::SONG = loadChart(row.songName, curDifficulty);
    } catch (const ChartError& error) {
        CoolUtil::showMessage(error.what());
        return;
    }
    PlayState::isStoryMode = false;
    // A replay watched before is over: this song is the player's own.
    PlayState::loadRep = false;
    PlayState::storyDifficulty = curDifficulty;
    PlayState::storyWeek = row.week;
    vudizi::trace("CUR WEEK" + vudizi::num::toText(PlayState::storyWeek));
    VzG::switchState(LoadingState::getNextState(make<PlayState>(), false));
}

void FreeplayState::destroy() {
    // The base teardown runs while the references below still hold their objects.
    MusicBeatState::destroy();
    grpSongs = nullptr;
    iconArray.clear();
    scoreText = nullptr;
    diffText = nullptr;
    selector = nullptr;
}

} // namespace game
