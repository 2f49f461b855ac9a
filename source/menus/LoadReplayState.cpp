/*
 * Lists the replay files of a folder as menu rows and starts the play screen with the chosen one.
 * create fills controlsStrings, actualNames and replayDetails in step, so that curSelected means
 * the same replay in each. changeSelection moves that index and restyles the rows, and accept
 * loads the replay and its chart before it sets the PlayState statics and switches. The week
 * tables built in create are there for accept, which looks up a song's proper spelling and week in
 * them.
 */
#include "source/menus/LoadReplayState.h"

#include "engine/core/VzG.h"
#include "engine/sprites/VzSprite.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/AsciiCase.h"
#include "kit/Dynamic.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "kit/VzUnicodeUtil.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/LoadingState.h"
#include "source/menus/OptionsMenu.h"
#include "source/play/PlayState.h"
#include "source/rhythm/ChartError.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/CoolUtil.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/Replay.h"
#include "source/rhythm/Song.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

namespace game {

namespace fs = std::filesystem;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

const vudizi::ClassInfo& LoadReplayState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<LoadReplayState>("LoadReplayState", &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<LoadReplayState>()); })
            .done();
    return info;
}

namespace {

// Stands in as the only row when there is no replay to list, and accept compares the row with it
// so that it cannot be played.
constexpr const char* NO_REPLAYS = "No Replays...";
constexpr const char* NO_DETAILS = "Replay Details - \nnone";

// The next UTF-16 code unit of the text: a code point above the basic plane gives its high
// surrogate first and leaves its low one in `pending`.
uint16_t nextUnit(std::string_view text, std::size_t& offset, uint16_t& pending) {
    // Zero can mean that nothing is pending, because a low surrogate is at least 0xDC00.
    if (pending) return std::exchange(pending, uint16_t(0));
    const int32_t code = vudizi::util::VzUnicodeUtil::decode(text, offset);
    if (code < 0x10000) return static_cast<uint16_t>(code);
    // For U+1F600 the offset is 0xF600: its low ten bits, 0x200, give 0xDE00 here, and the rest,
    // 0x3D, gives 0xD83D below.
    pending = static_cast<uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    return static_cast<uint16_t>(0xD800 + ((code - 0x10000) >> 10));
}

// Orders UTF-8 names by their UTF-16 units, which differs from byte order above the basic plane:
// U+1F600 starts with 0xD83D and so comes before U+FF01, while its UTF-8 bytes would put it after.
bool codeUnitLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    uint16_t pa = 0, pb = 0;
    // A string is not finished while a low surrogate is pending, even when its bytes are used up.
    while ((i < a.size() || pa) && (j < b.size() || pb)) {
        const uint16_t ua = nextUnit(a, i, pa);
        const uint16_t ub = nextUnit(b, j, pb);
        if (ua != ub) return ua < ub;
    }
    // Reached when one string is a prefix of the other: the shorter is less, and equal strings
    // give false, as std::sort requires of its comparison.
    return (j < b.size() || pb) && !(i < a.size() || pa);
}

std::string details(const Replay& replay) {
    const vudizi::Dynamic& r = replay.replay;
    // Any difference from Replay::version reads as OUTDATED, a newer version included.
    return "Replay Details - \nDate Created: " + r["timestamp"].toString() +
           "\nSong: " + r["songName"].asString() +
           "\nReplay Version: " + (r["replayGameVer"].toString() != Replay::version ? "OUTDATED" : "Latest");
}

struct ListedReplay {
    // The bare file name, which is also what LoadReplay is given; the row's text is derived from
    // it.
    std::string name;
    int32_t songDiff = 1;
    std::string details;
};

// The readable replays of the folder, each read once: what its row and its details show.
std::vector<ListedReplay> readableReplays() {
    std::vector<std::string> names;
    const auto folder = Replay::replayFolder();
    std::error_code ec;
    // The error_code forms do not throw for a folder that cannot be opened or read on: the loop
    // ends and the names found so far are kept.
    if (folder)
        for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
    // A directory iterator gives its entries in no set order, so the sort is what makes the list
    // the same each time.
    std::sort(names.begin(), names.end(), codeUnitLess);
    std::string listing;
    for (const std::string& name : names) listing += (listing.empty() ? "" : ",") + name;
    vudizi::trace("[" + listing + "]");

    std::vector<ListedReplay> out;
    for (const std::string& name : names) {
        // The folder can be dereferenced without a check here, since there are names only if it
        // was found.
        const fs::path file = *folder / name;
        std::error_code statError;
        // symlink_status does not follow links, so a link is left out even when it points to a
        // regular file, as are folders and files that have gone since the listing.
        if (fs::symlink_status(file, statError).type() != fs::file_type::regular) {
            vudizi::trace("left out " + name + ": not a regular file");
            continue;
        }
        const std::uintmax_t bytes = fs::file_size(file, statError);
        // Checked before the size is used: on failure file_size returns the largest value of its
        // type, which would be reported as a file that is too large.
        if (statError) {
            vudizi::trace("left out " + name + ": " + statError.message());
            continue;
        }
        // Tested before LoadReplay, so an oversized file is not read at all.
        if (bytes > LoadReplayState::maxListedBytes) {
            vudizi::trace("left out " + name + ": too large for a replay");
            continue;
        }
        std::string reason;
        const Ref<Replay> replay = Replay::LoadReplay(name, &reason);
        if (!replay) {
            vudizi::trace("left out " + name + ": " + reason);
            continue;
        }
        out.push_back({name, replay->replay["songDiff"].asInt(), details(*replay)});
    }
    return out;
}

} // namespace

// The names come in the order of the rows, because both are built from readableReplays. Each call
// goes through the whole folder again.
std::vector<std::string> LoadReplayState::listedReplays() {
    std::vector<std::string> names;
    for (ListedReplay& listed : readableReplays()) names.push_back(std::move(listed.name));
    return names;
}

std::string LoadReplayState::rowText(const std::string& fileName, int32_t songDiff) {
    // Cuts the name before the first "time": "replay-roses-time1" becomes "replay-roses-",
    // followed by a space and the difficulty. Without that word find gives npos and the whole name
    // stays; a difficulty without a string shows as NORMAL.
    return fileName.substr(0, fileName.find("time")) + " " +
           CoolUtil::difficultyString(songDiff).value_or("NORMAL");
}

void LoadReplayState::construct(const Ref<vudizi::addons::transition::TransitionData>& transIn,
                                const Ref<vudizi::addons::transition::TransitionData>& transOut) {
    // addSong and create only append, so lists left from an earlier run would double the rows and
    // break the shared index.
    songs.clear();
    controlsStrings.clear();
    actualNames.clear();
    replayDetails.clear();
    curSelected = 0;
    MusicBeatState::construct(transIn, transOut);
}

void LoadReplayState::addSong(const std::string& songName, int32_t weekNum,
                              const std::string& songCharacter) {
    songs.emplace_back(songName, weekNum, songCharacter);
}

void LoadReplayState::addWeek(const std::vector<std::string>& weekSongs, int32_t weekNum,
                              const std::vector<std::string>& songCharacters) {
    std::size_t num = 0;
    for (const std::string& song : weekSongs) {
        addSong(song, weekNum, num < songCharacters.size() ? songCharacters[num] : std::string());
        // A single character serves the whole week, so the index stays at 0; otherwise song and
        // character go in pairs, and songs beyond the last character get an empty one.
        if (songCharacters.size() != 1) ++num;
    }
}

// Expects songName in lower case, as only the listed title is folded: "sire fray" finds week 1
// while "Sire Fray" would not. An unknown song gives week 0.
int32_t LoadReplayState::getWeekNumbFromSong(const std::string& songName) const {
    int32_t week = 0;
    for (const SongMetadata& song : songs)
        if (vudizi::asciiLower(song.songName) == songName) week = song.week;
    return week;
}

void LoadReplayState::create() {
    auto bg = make<vudizi::VzSprite>(0, 0, Paths::image("menuDesat"));
    bg->set_color(vudizi::util::VzColor(static_cast<int32_t>(0xFFEA71FDu)));
    bg->setGraphicSize(vudizi::num::truncInt(bg->get_width() * 1.1));
    bg->updateHitbox();
    bg->screenCenter();
    bg->set_antialiasing(true);

    // The base game's weeks; each title sits in the week whose library would hold its chart.
    addWeek({"Dobbelin", "Quenlow", "Sire Fray"}, 1, {"dad"});
    addWeek({"Hollowick", "Gravenmoor", "Grislemaw"}, 2, {"spooky"});
    addWeek({"Zibo", "Wharfton Nice", "Crackvane"}, 3, {"zibo"});
    addWeek({"Velvetine", "Loftrise", "Zelnor"}, 4, {"mom"});
    addWeek({"Mossglint", "Tallowfen", "Frostgrave Fair"}, 5,
            {"parents-christmas", "parents-christmas", "monster-christmas"});
    addWeek({"Sorvane", "Roses", "Thorns"}, 6, {"sorvane", "sorvane", "spirit"});

    for (ListedReplay& listed : readableReplays()) {
        // The row text has to be made before the next line moves the name away.
        controlsStrings.push_back(rowText(listed.name, listed.songDiff));
        actualNames.push_back(std::move(listed.name));
        replayDetails.push_back(std::move(listed.details));
    }
    // Only controlsStrings gets the placeholder. actualNames and replayDetails stay empty, so
    // their bounds checks fail for it and the details keep their opening text.
    if (controlsStrings.empty()) controlsStrings.emplace_back(NO_REPLAYS);

    add(bg);
    grpControls = make<vudizi::group::VzTypedGroup<Alphabet>>();
    add(grpControls);
    for (std::size_t i = 0; i < controlsStrings.size(); ++i) {
        // The rows start 70 apart, at 30, 100, 170 and so on.
        auto row = make<Alphabet>(0, 30 + 70.0 * static_cast<double>(i), controlsStrings[i], true, false);
        row->isMenuItem = true;
        row->targetY = static_cast<double>(i);
        grpControls->add(row);
    }

    const auto footer = [this](double y, const std::string& text) {
        auto line = make<vudizi::text::VzText>(5, y, 0, text, 12);
        line->scrollFactor->set(0, 0);
        line->setFormat(std::string("VCR OSD Mono"), 16,
                        vudizi::util::VzColor(static_cast<int32_t>(0xFFFFFFFFu)),
                        vudizi::text::VzTextAlign::LEFT, vudizi::text::VzTextBorderStyle::OUTLINE,
                        vudizi::util::VzColor(static_cast<int32_t>(0xFF000000u)));
        add(line);
        return line;
    };
    versionShit =
        footer(VzG::height - 34,
               "Replay Loader (ESCAPE TO GO BACK)\nNOTICE!!!! Replays are in a beta stage, and they "
               "are probably not 100% correct. expect misses and other stuff that isn't there!");
    poggerDetails = footer(34, NO_DETAILS);

    // Styles the rows and shows the first replay's details without moving. It uses grpControls and
    // poggerDetails unchecked, so both must exist by now.
    changeSelection(0);
    MusicBeatState::create();
}

void LoadReplayState::changeSelection(int32_t change) {
    if (VzG::sound) VzG::sound->play(Paths::sound("scrollMenu"), 0.4);

    const auto count = static_cast<int32_t>(controlsStrings.size());
    curSelected += change;
    // With five rows, up from 0 gives -1 and so 4, and down from 4 gives 5 and so 0. The
    // placeholder row keeps count at 1 or more, so the result is a valid row.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    // What the list read of each replay when it was built: a move reads no file, and Accept
    // reads the chosen one again.
    if (curSelected >= 0 && curSelected < static_cast<int32_t>(replayDetails.size()))
        poggerDetails->set_text(replayDetails[static_cast<std::size_t>(curSelected)]);

    int32_t k = 0;
    for (const Ref<Alphabet>& row : grpControls->members) {
        if (!row) continue;
        // The distance from the chosen row: with row 2 chosen, five rows get -2, -1, 0, 1 and 2,
        // and only the one at 0 is drawn at full strength.
        row->targetY = k - curSelected;
        row->set_alpha(row->targetY == 0 ? 1 : 0.6);
        ++k;
    }
}

void LoadReplayState::update(double elapsed) {
    MusicBeatState::update(elapsed);

    Controls* controls = get_controls();
    if (!controls) return;
    if (controls->get_BACK()) VzG::switchState(make<OptionsMenu>());
    if (controls->get_UP_P()) changeSelection(-1);
    if (controls->get_DOWN_P()) changeSelection(1);
    if (controls->get_ACCEPT()) accept();
}

void LoadReplayState::accept() {
    if (curSelected < 0 || curSelected >= static_cast<int32_t>(actualNames.size())) return;
    if (controlsStrings[static_cast<std::size_t>(curSelected)] == NO_REPLAYS) return;
    const std::string& name = actualNames[static_cast<std::size_t>(curSelected)];
    vudizi::trace("loading " + name);

    // Ends the attempt on this screen: the reason takes the place of the details until the
    // selection moves, and the player can choose another replay.
    const auto refuse = [this](const std::string& why) {
        vudizi::trace(why);
        poggerDetails->set_text("Replay Details - \n" + why);
    };
    std::string reason;
    // The file may have changed or gone since the list was built, so the result is checked again
    // here.
    const Ref<Replay> replay = Replay::LoadReplay(name, &reason);
    if (!replay) return refuse("This replay can no longer be read: " + reason);

    // Lower case is what both the title search below and getWeekNumbFromSong compare with.
    const std::string song = vudizi::asciiLower(replay->replay["songName"].asString());
    const int32_t songDiff = replay->replay["songDiff"].asInt();
    // Nothing of the play screen is set until the chart is there, so a refused replay leaves
    // the next song to be played as usual.
    // The replay keeps the song's title lower-cased, spaces and all; its chart and folder are
    // named as free play names them, from the title as the song list spells it, since free play's
    // rule folds some titles ("Sire Fray") by their spelling.
    std::string title = song;
    for (const SongMetadata& row : songs)
        if (vudizi::asciiLower(row.songName) == song) {
            // "sire fray" becomes "Sire Fray" again. A song that is in none of the weeks keeps its
            // lower-cased name and is looked up under that.
            title = row.songName;
            break;
        }
    Ref<Song> chart;
    try {
        chart = FreeplayState::loadChart(title, songDiff);
    } catch (const ChartError& e) {
        // Also a song name that is no file name: the chart reader refuses it unread.
        return refuse("This replay's song cannot be played: " + std::string(e.what()));
    }

    // Set together from here on, since no step below can still refuse the replay, and before the
    // switch, so that they are in place when the play screen starts.
    PlayState::rep = replay;
    PlayState::loadRep = true;
    PlayState::SONG = chart;
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = songDiff;
    // Stays 0 for a song outside the week tables.
    PlayState::storyWeek = getWeekNumbFromSong(song);
    VzG::switchState(LoadingState::getNextState(make<PlayState>(), false));
}

void LoadReplayState::destroy() {
    // Only the references to screen objects are dropped after the base teardown; the lists of
    // strings stay until construct clears them.
    MusicBeatState::destroy();
    grpControls = nullptr;
    versionShit = nullptr;
    poggerDetails = nullptr;
}

} // namespace game
