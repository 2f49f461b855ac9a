#pragma once

#include "engine/core/VzTypedGroup.h"
#include "engine/sprites/text/VzText.h"
#include "engine/system/VzSound.h"
#include "kit/Ref.h"
#include "source/rhythm/MusicBeatSubstate.h"
#include "source/text/Alphabet.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace game {

// The pause menu over the play screen: resume, restart or leave, and the song's own timing
// offset moved a millisecond at a time with left and right.
class PauseSubState : public MusicBeatSubstate {
public:
    // The menu rows, in sprite letters; each glides towards its targetY (0 is the selected row).
    using RowGroup = vudizi::group::VzTypedGroup<Alphabet>;

    // The menu's rows of sprite-letter text.
    vudizi::Ref<RowGroup> grpMenuShit;
    std::vector<std::string> menuItems = {"Resume", "Restart Song", "Exit to menu"};
    int32_t curSelected = 0;
    vudizi::Ref<vudizi::system::VzSound> pauseMusic;
    vudizi::Ref<vudizi::text::VzText> perSongOffset;
    bool offsetChanged = false;

    PauseSubState() = default;
    ~PauseSubState() override = default;
    void construct(double x, double y);

    void update(double elapsed) override;
    void changeSelection(int32_t change = 0);
    // One frame's menu keys: the first direction pressed acts, then accept.
    void respond(bool up, bool down, bool left, bool right, bool accepted);
    void destroy() override;

    // The bottom line for an offset value.
    [[nodiscard]] static std::string offsetLine(double offset);
    // Gives the folder's offset file that a song reads the name of the new value and leaves it
    // the folder's only one with a value; a folder without one gets a new file. False (and the
    // reason in the trace log) when that could not be done.
    static bool renameOffsetFile(const std::filesystem::path& folder, double newValue);

private:
    void buildRows();
    void offsetStep(int32_t direction);
    void accept(const std::string& label);
};

} // namespace game
