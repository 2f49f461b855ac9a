/*
 * Runs the menu shown over a paused song and edits that song's timing offset. construct builds
 * music, texts and rows; update feeds key presses to respond, which moves the selection, steps the
 * offset or hands the chosen row's label to accept. The offset lives in PlayState::songOffset and
 * is kept on disk as the name of a file, so a step renames that file. The first step also rebuilds
 * the rows without the resume entry, since a running song's notes were laid out with the old
 * offset.
 */
#include "source/play/PauseSubState.h"

#include "engine/core/VzG.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzEase.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/Dynamic.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/CoolUtil.h"
#include "source/rhythm/Main.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/PlayStateLinks.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/SaveData.h"

#include <fstream>
#include <system_error>

namespace game {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::text::VzText;
using vudizi::tweens::endValues;

namespace {

// The delay and the 0.4 are in seconds, so an item with a delay of 0.3 is fully shown 0.7 seconds
// after the menu opens.
void fadeIn(const Ref<VzSprite>& sprite, Dynamic target, double delay) {
    vudizi::tweens::TweenOptions options;
    options.ease = vudizi::tweens::EaseFunction(&vudizi::tweens::VzEase::quartInOut);
    options.startDelay = delay;
    vudizi::tweens::VzTween::tween(Dynamic(sprite), std::move(target), 0.4, options);
}

// Takes the camera added last, which needs a list that is not empty. On the play screen that is
// the HUD camera, so the menu stays clear of the game camera's zoom and scroll.
vudizi::VzCameraListRef lastCamera() {
    return std::make_shared<vudizi::VzCameraList>(vudizi::VzCameraList{VzG::cameras->list.back()});
}

} // namespace

std::string PauseSubState::offsetLine(double offset) {
    return "Additive Offset (Left, Right): " + vudizi::num::toText(offset) + " - Description - " +
           "Adds value to global offset, per song.";
}

bool PauseSubState::renameOffsetFile(const std::filesystem::path& folder, double newValue) {
    const std::filesystem::path to = folder / (vudizi::num::toText(newValue) + ".offset");
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        vudizi::trace("Could not create the offset file " + to.string() + ": no folder");
        return false;
    }
    // The file the song read is the last one carrying a value, whatever its name spells ("5.0"
    // for 5); the others carrying one would win over the new name at the next start, so they go.
    std::vector<std::filesystem::path> read;
    for (const std::filesystem::path& file : PlayState::offsetFiles(folder))
        if (PlayState::offsetOfFileName(file.filename().string())) read.push_back(file);
    // No file carries a value yet, so an empty one is made: the name alone holds the number, and
    // nothing is written inside.
    if (read.empty()) {
        std::ofstream made(to, std::ios::binary);
        if (made) return true;
        vudizi::trace("Could not create the offset file " + to.string());
        return false;
    }
    // The list is sorted, so its last entry is the one whose value the song took. With 3.offset
    // and 4.offset and a new value of 3, 4.offset is renamed over 3.offset.
    std::filesystem::rename(read.back(), to, error);
    if (error) {
        vudizi::trace("Could not rename the offset file " + read.back().string() + " to " + to.string() +
                      ": " + error.message());
        return false;
    }
    read.pop_back();
    bool alone = true;
    for (const std::filesystem::path& file : read) {
        // The rename may have landed on a name that was already in the list, as 3.offset in that
        // case; removing it here would delete the file just written.
        if (file == to) continue;
        // A file that is already gone makes remove return false without an error, which counts as
        // done. A real failure is traced and the loop goes on with the remaining files.
        if (std::filesystem::remove(file, error) || !error) continue;
        vudizi::trace("Could not remove the old offset file " + file.string() + ": " + error.message());
        alone = false;
    }
    return alone;
}

void PauseSubState::construct(double, double) {
    offsetChanged = false;
    curSelected = 0;
    menuItems = {"Resume", "Restart Song", "Exit to menu"};
    MusicBeatSubstate::construct();

    pauseMusic = make<vudizi::system::VzSound>();
    pauseMusic->loadEmbedded(Paths::music("breakfast"), true, true);
    pauseMusic->set_volume(0);
    // Starts at a random point in the first half of the track, silent at first; update raises the
    // volume.
    pauseMusic->play(false, VzG::random->int_(0, vudizi::num::truncInt(pauseMusic->get_length() / 2)));
    if (VzG::sound) VzG::sound->list->add(pauseMusic);

    Ref<VzSprite> bg = make<VzSprite>();
    bg->makeGraphic(VzG::width, VzG::height, static_cast<int32_t>(0xFF000000u));
    bg->set_alpha(0);
    bg->scrollFactor->set();
    add(bg);

    const std::string font = Paths::font("vcr.ttf");
    Ref<VzText> levelInfo = make<VzText>(20, 15, 0, PlayState::songTitle(), 32);
    levelInfo->scrollFactor->set();
    levelInfo->setFormat(font, 32);
    levelInfo->updateHitbox();
    add(levelInfo);

    Ref<VzText> levelDifficulty =
        make<VzText>(20, 47, 0, CoolUtil::difficultyString(PlayState::storyDifficulty).value_or(""), 32);
    levelDifficulty->scrollFactor->set();
    levelDifficulty->setFormat(font, 32);
    levelDifficulty->updateHitbox();
    add(levelDifficulty);

    for (const Ref<VzText>& text : {levelInfo, levelDifficulty}) {
        text->set_alpha(0);
        // Right-aligns the text 20 pixels from the screen edge. The width is only right after
        // setFormat and updateHitbox have run.
        text->set_x(VzG::width - (text->get_width() + 20));
    }

    fadeIn(bg, endValues({{"alpha", 0.6}}), 0);
    fadeIn(levelInfo, endValues({{"alpha", 1}, {"y", 20}}), 0.3);
    fadeIn(levelDifficulty, endValues({{"alpha", 1}, {"y", levelDifficulty->y + 5}}), 0.5);

    grpMenuShit = make<RowGroup>();
    add(grpMenuShit);

    perSongOffset = make<VzText>(5, VzG::height - 18, 0, offsetLine(PlayState::songOffset), 12);
    perSongOffset->scrollFactor->set();
    perSongOffset->setFormat(std::string("VCR OSD Mono"), 16, static_cast<int32_t>(0xFFFFFFFFu),
                             vudizi::text::VzTextAlign("left"), vudizi::text::VzTextBorderStyle::OUTLINE,
                             static_cast<int32_t>(0xFF000000u));
    add(perSongOffset);

    buildRows();
    changeSelection();
    set_cameras(lastCamera());
}

void PauseSubState::buildRows() {
    grpMenuShit->clear();
    for (std::size_t i = 0; i < menuItems.size(); ++i) {
        Ref<Alphabet> row = make<Alphabet>(0, 30 + 70.0 * static_cast<double>(i), menuItems[i], true, false);
        row->isMenuItem = true;
        row->targetY = static_cast<double>(i);
        grpMenuShit->add(row);
    }
}

void PauseSubState::changeSelection(int32_t change) {
    curSelected += change;
    const int32_t count = static_cast<int32_t>(menuItems.size());
    // The selection wraps at both ends: from row 0, up leads to the last row. The second test also
    // repairs an index left over from a longer list: row 2 of three becomes row 0 once the list
    // has two.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;
    for (std::size_t k = 0; k < grpMenuShit->members.size(); ++k) {
        const Ref<Alphabet>& row = grpMenuShit->members[k];
        if (!row) continue;
        row->targetY = static_cast<double>(static_cast<int32_t>(k) - curSelected);
        row->set_alpha(row->targetY == 0 ? 1 : 0.6);
    }
}

void PauseSubState::update(double elapsed) {
    // Adds 0.01 per second, so the music takes about 50 seconds to climb from silence to half
    // volume.
    if (pauseMusic && pauseMusic->get_volume() < 0.5)
        pauseMusic->set_volume(pauseMusic->get_volume() + 0.01 * elapsed);

    MusicBeatSubstate::update(elapsed);

    Controls* controls = PlayerSettings::player1 ? PlayerSettings::player1->controls.get() : nullptr;
    if (!controls) return;
    const bool up = controls->get_UP_P();
    const bool down = controls->get_DOWN_P();
    const bool left = controls->get_LEFT_P();
    const bool right = controls->get_RIGHT_P();
    respond(up, down, left, right, controls->get_ACCEPT());
}

void PauseSubState::respond(bool up, bool down, bool left, bool right, bool accepted) {
    // One direction acts per frame, in the order up, down, left, right. The accept is handled
    // afterwards and so takes the row that the same frame's move selected.
    if (up)
        changeSelection(-1);
    else if (down)
        changeSelection(1);
    else if (left)
        offsetStep(-1);
    else if (right)
        offsetStep(1);

    if (accepted) accept(menuItems[static_cast<std::size_t>(curSelected)]);
}

void PauseSubState::offsetStep(int32_t direction) {
    PlayState::songOffset += direction;
    // The change goes among the player's files, never into the pack.
    if (const auto folder = PlayState::savedOffsetFolder(PlayState::songTitle())) {
        std::error_code error;
        std::filesystem::create_directories(*folder, error);
        if (error)
            vudizi::trace("Could not create the offset folder " + folder->string() + ": " + error.message());
        (void)renameOffsetFile(*folder, PlayState::songOffset);
    }
    perSongOffset->set_text(offsetLine(PlayState::songOffset));
    // The rows are rebuilt on the first change alone; later steps just rename the file and refresh
    // the text.
    if (offsetChanged) return;
    menuItems = {"Restart Song", "Exit to menu"};
    buildRows();
    changeSelection();
    // The rows made by buildRows are new sprites, so the camera has to be handed out again.
    set_cameras(lastCamera());
    offsetChanged = true;
}

void PauseSubState::accept(const std::string& label) {
    if (label == "Resume") {
        close();
    } else if (label == "Restart Song") {
        VzG::switchState(make<PlayState>());
    } else if (label == "Exit to menu") {
        if (PlayState::loadRep) PlayState::giveBackReplaySettings();
        PlayState::loadRep = false;
        if (PlayState::luaModchart) {
            PlayState::luaModchart->die();
            PlayState::luaModchart = nullptr;
        }
        const Dynamic& cap = SaveData::field("fpsCap");
        // The play screen raises a cap above 290 to 800 while a song runs; leaving for the menu
        // brings it back down to 290.
        if (cap.isNumber() && cap.asFloat() > 290) Main::get().setFPSCap(290);
        VzG::switchState(PlayStateLinks::mainMenuState());
    }
}

void PauseSubState::destroy() {
    // The music is held by this menu and by the sound list, so it is destroyed explicitly rather
    // than left playing when the reference is dropped.
    if (pauseMusic) pauseMusic->destroy();
    pauseMusic = nullptr;
    MusicBeatSubstate::destroy();
}

} // namespace game
