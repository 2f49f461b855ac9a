#pragma once

#include "engine/core/VzTypedGroup.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/text/VzText.h"
#include "engine/system/VzSound.h"
#include "kit/Ref.h"
#include "platform/display/FileReference.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/HealthIcon.h"
#include "source/MusicBeatState.h"
#include "source/Note.h"
#include "source/Song.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Event;
}

namespace game {

// The chart editor: the chart of the song being played (PlayState::SONG, edited in place),
// shown a section at a time on an eight-lane grid, played against the song and saved as a chart
// file, to a file the user names or to the save slot's "autosave" entry.
class ChartingState : public MusicBeatState {
public:
    // The section shown when the editor was last left with Enter; where the next visit starts.
    static int32_t lastSection;
    static void staticInit();

    // The save dialog under way, or null.
    vudizi::Ref<platform::FileReference> _file;
    bool playClaps = false;
    int32_t snap = 1;
    int32_t curSection = 0;
    vudizi::Ref<vudizi::text::VzText> bpmTxt;
    vudizi::Ref<vudizi::VzSprite> strumLine;
    int32_t GRID_SIZE = 40;
    vudizi::Ref<vudizi::VzSprite> dummyArrow;
    vudizi::Ref<vudizi::group::VzTypedGroup<Note>> curRenderedNotes;
    vudizi::Ref<vudizi::group::VzTypedGroup<vudizi::VzSprite>> curRenderedSustains;
    vudizi::Ref<vudizi::VzSprite> gridBG;
    vudizi::Ref<Song> _song;
    double tempBpm = 0;
    vudizi::Ref<vudizi::VzSprite> gridBlackLine;
    vudizi::Ref<vudizi::system::VzSound> vocals;
    vudizi::Ref<Character> player2;
    vudizi::Ref<Boyfriend> player1;
    vudizi::Ref<HealthIcon> leftIcon;
    vudizi::Ref<HealthIcon> rightIcon;
    vudizi::Ref<Note> lastNote;
    std::vector<vudizi::Ref<Note>> claps;
    vudizi::Ref<vudizi::text::VzText> snapText;
    bool doSnapShit = true;

    ChartingState() = default;
    ~ChartingState() override = default;

    void construct(const vudizi::Ref<vudizi::addons::transition::TransitionData>& transIn = nullptr,
                   const vudizi::Ref<vudizi::addons::transition::TransitionData>& transOut = nullptr);

    // Offers the chart as a file named after its song, lower-cased, + ".json". One dialog at a
    // time: a save while one is open does nothing.
    void saveLevel();
    // The dialog's three ends, all alike: the listeners go and the reference with them.
    void onSaveComplete(platform::Event& event);
    void onSaveCancel(platform::Event& event);
    void onSaveError(platform::Event& event);
    // The chart text into the save slot's "autosave" entry, flushed.
    void autosaveSong();
    // The autosaved chart, or the chart file of the title, becomes the current chart and the
    // editor opens anew on it. A missing or unreadable one is traced and the editor stays.
    void loadAutosave();
    void loadJson(std::string_view song);

    // Where charts go when the desktop has no save dialog: "charts" beside the save slot.
    [[nodiscard]] static std::filesystem::path fallbackChartFolder();

private:
    void endSave();
    void reenter();
};

} // namespace game
