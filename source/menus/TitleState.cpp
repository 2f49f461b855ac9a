/*
 * Starts the game's services and shows the title scene. create loads mods, settings and scores,
 * then waits a second before startIntro builds the scene under a black cover. Beats drive the
 * intro text in beatHit until skipIntro removes the cover, at beat 8 or on Enter. A further Enter
 * leads through runUpdateCheck to openMainMenu. The static initialized outlives the screen, so a
 * later visit keeps the music and goes straight to the uncovered scene, while _introStarted guards
 * the fields that are null before the scene exists.
 */
#include "source/menus/TitleState.h"

#include "engine/addons/transition/GraphicTransTileDiamond.h"
#include "engine/addons/transition/TransitionData.h"
#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRandom.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzSave.h"
#include "engine/core/VzTimer.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/VzKeyboard.h"
#include "engine/input/VzMouse.h"
#include "engine/input/lists/VzGamepadButtonList.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/Error.h"
#include "kit/Trace.h"
#include "modloader/Modlayer.h"
#include "modloader/ModlayerError.h"
#include "platform/display/AssetLibrary.h"
#include "platform/display/Assets.h"
#include "source/menus/DiscordClient.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/CoolUtil.h"
#include "source/rhythm/Highscore.h"
#include "source/rhythm/Main.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/Replay.h"
#include "source/rhythm/VornEngineData.h"

#include <filesystem>
#include <system_error>

namespace game {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
namespace transition = vudizi::addons::transition;

bool TitleState::initialized = false;

void TitleState::staticInit() { initialized = false; }

const vudizi::ClassInfo& TitleState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<TitleState>("TitleState", &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<TitleState>()); })
            .done();
    return info;
}

namespace {

// Only the sign of directionY differs between the two callers in setDefaultFades, so the fade in
// and the fade out run in opposite directions.
Ref<transition::TransitionData> blackFade(double duration, double directionY) {
    transition::TransitionTileData tiles;
    tiles.asset = transition::GraphicTransTileDiamond::bitmapClass();
    tiles.width = 32;
    tiles.height = 32;
    return make<transition::TransitionData>("fade", vudizi::util::VzColor(0xFF000000), duration,
                                            make<vudizi::math::VzPoint>(0, directionY), tiles,
                                            make<vudizi::math::VzRect>(-1000, -1000, 3000, 1500));
}

// Keyboard Enter or Start on the gamepad used last. Either device may be absent, and the answer is
// true only for the frame of the press.
bool enterPressed() {
    if (VzG::keys && VzG::keys->justPressed->get_ENTER()) return true;
    const auto& pad = VzG::gamepads ? VzG::gamepads->lastActive : nullptr;
    return pad && pad->justPressed->get_START();
}

} // namespace

// Cuts the text at line breaks and each line at "--", so "a--b" followed by a line "c" gives {a,
// b} and {c}. Nothing is dropped for being empty: an empty text gives one line with one empty
// piece, and a final line break adds another such line.
std::vector<std::vector<std::string>> TitleState::splitIntroText(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::size_t lineStart = 0;
    for (;;) {
        // Tested before a line is read, so lines beyond the list's limit are left out.
        if (CoolUtil::listIsFull(lines.size())) break;
        const std::size_t lineEnd = text.find('\n', lineStart);
        const std::string line =
            text.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
        std::vector<std::string> pieces;
        std::size_t pieceStart = 0;
        for (;;) {
            const std::size_t cut = line.find("--", pieceStart);
            if (cut == std::string::npos) {
                pieces.push_back(line.substr(pieceStart));
                break;
            }
            pieces.push_back(line.substr(pieceStart, cut - pieceStart));
            // Skips both characters of the separator; a third dash would begin the next piece.
            pieceStart = cut + 2;
        }
        lines.push_back(std::move(pieces));
        if (lineEnd == std::string::npos) break;
        lineStart = lineEnd + 1;
    }
    return lines;
}

std::vector<std::vector<std::string>> TitleState::getIntroTextShit() {
    const std::string id = Paths::txt("introText");
    const auto text = platform::Assets::getText(id);
    // Nothing on screen shows these lines, so a missing file is no reason to stop the game.
    if (!text) {
        vudizi::trace("No intro text at " + id);
        return {};
    }
    return splitIntroText(*text);
}

void TitleState::create() {
    modlayer::Modlayer::InitParams params;
    params.modRoot = "mods";
    params.dirs = {"introMod"};
    // A broken mod costs its own files, and the player learns why; a mod folder that is not
    // there is the common case of no mod at all and says nothing.
    params.errorCallback = [](const modlayer::ModlayerError& error) {
        if (error.code == "missing_mod" || error.severity == modlayer::ModlayerErrorType::NOTICE) return;
        const char* level = error.severity == modlayer::ModlayerErrorType::ERROR     ? "[ERROR] "
                            : error.severity == modlayer::ModlayerErrorType::WARNING ? "[WARNING] "
                                                                                     : "[NOTICE] ";
        vudizi::trace(std::string(level) + "mod loader (" + error.code + "): " + error.message);
    };
    // Set up before the first asset is read below, so the intro text is looked up with the mods in
    // place.
    modlayer::Modlayer::init(params);

    const auto defaults = platform::Assets::getLibrary("default");
    vudizi::trace("Loaded " + std::to_string(defaults ? defaults->list().size() : 0) + " assets (DEFAULT)");

    PlayerSettings::init();
    DiscordClient::initialize();

    const auto wacky = getIntroTextShit();
    // With no lines to pick from there is no object, and curWacky keeps its value.
    if (const auto* picked = VzG::random->getObject(wacky)) curWacky = *picked;

    MusicBeatState::create();

    VzG::save->bind("thrummet", std::string("vexlin"));
    // The replay folder belongs to the save slot, so it can only be made once the slot is bound.
    if (const auto folder = Replay::replayFolder()) {
        // The error_code overload reports a failure instead of throwing, so the game goes on
        // without the folder. A folder that already exists is no error.
        std::error_code ec;
        std::filesystem::create_directories(*folder, ec);
        if (ec) vudizi::trace("Cannot create the replay folder " + folder->string() + ": " + ec.message());
    }

    // These two stay behind the bind above, as the replay folder does, so that they work with the
    // bound slot.
    VornEngineData::initSave();
    Highscore::load();

    // Only the presence of the saved field counts; its contents are not read. The first week is
    // then forced open, and a list of fewer than four flags gets one more at its front. The eight
    // flags set by StoryMenuState::staticInit pass through unchanged.
    if (VzG::save->data.isRecord() && !VzG::save->data["weekUnlocked"].isNull()) {
        auto& weeks = StoryMenuState::weekUnlocked;
        if (weeks.size() < 4) weeks.insert(weeks.begin(), true);
        if (!weeks.empty() && !weeks.front()) weeks.front() = true;
    }

    startTimer(1, [this] { startIntro(); });
}

// These are the shared defaults that screens copy into their own transIn and transOut, as
// startIntro and StoryMenuState::create do.
void TitleState::setDefaultFades() {
    transition::VzTransitionableState::defaultTransIn = blackFade(1, -1);
    transition::VzTransitionableState::defaultTransOut = blackFade(0.7, 1);
}

void TitleState::startIntro() {
    _introStarted = true;
    // Runs on the first visit only. The diamond picture is kept even when no sprite uses it,
    // because later transitions need it again. The song starts silent and rises to 0.7 over four
    // seconds; on a later visit it is left as it is.
    if (!initialized) {
        const auto diamond =
            vudizi::graphics::VzGraphic::fromClass(transition::GraphicTransTileDiamond::bitmapClass());
        diamond->persist = true;
        diamond->set_destroyOnNoUse(false);
        setDefaultFades();
        VzG::sound->playMusic(Paths::music("freakyMenu"), 0);
        if (VzG::sound->music) VzG::sound->music->fadeIn(4, 0, 0.7);
    }
    // Must follow setDefaultFades, or the first visit would copy defaults that are not set yet.
    transIn = transition::VzTransitionableState::defaultTransIn;
    transOut = transition::VzTransitionableState::defaultTransOut;

    // At 102 beats a minute a beat lasts about 0.59 seconds, so the eight beats up to skipIntro
    // take about 4.7 seconds.
    Conductor::changeBPM(102);
    persistentUpdate = true;

    auto bg = make<VzSprite>(-320, -240);
    bg->set_frames(Paths::getSparrowAtlas("VexlinBG"));
    bg->set_antialiasing(true);
    bg->animation->addByPrefix("bump", "TitleBG", 24);
    bg->animation->play("bump");
    bg->updateHitbox();
    add(bg);

    logoBl = Main::watermarks ? make<VzSprite>(0, 0) : make<VzSprite>(-150, -100);
    logoBl->set_frames(Paths::getSparrowAtlas(Main::watermarks ? "VornEngineLogoBumpin" : "logoBumpin"));
    logoBl->set_antialiasing(true);
    logoBl->animation->addByPrefix("bump", "logo bumpin", 24);
    logoBl->animation->play("bump");
    logoBl->updateHitbox();

    gfDance = make<VzSprite>(510, -147);
    gfDance->set_frames(Paths::getSparrowAtlas("Vexlin"));
    // The left sway takes frame 30 and then 0 to 14, the right sway 15 to 29, so the two share the
    // 31 frames without overlap. Neither loops, because beatHit starts the other one on the next
    // beat.
    std::vector<int32_t> left = {30};
    for (int32_t i = 0; i <= 14; ++i) left.push_back(i);
    std::vector<int32_t> right;
    for (int32_t i = 15; i <= 29; ++i) right.push_back(i);
    gfDance->animation->addByIndices("danceLeft", "vexlinvibe", left, "", 24, false);
    gfDance->animation->addByIndices("danceRight", "vexlinvibe", right, "", 24, false);
    gfDance->set_antialiasing(true);
    add(logoBl);
    add(gfDance);

    titleText = make<VzSprite>(100, VzG::height * 0.8);
    titleText->set_frames(Paths::getSparrowAtlas("titleEnter"));
    titleText->animation->addByPrefix("idle", "Press Enter to Begin", 24);
    titleText->animation->addByPrefix("press", "ENTER PRESSED", 24);
    titleText->set_antialiasing(true);
    titleText->animation->play("idle");
    titleText->updateHitbox();
    add(titleText);

    // Added after the scene so that the cover lies over it. The cover is the group's first member,
    // and the text lines follow it. textGroup is not added to the screen; it only records the
    // lines for counting and deleting.
    credGroup = make<vudizi::group::VzGroup>();
    add(credGroup);
    textGroup = make<vudizi::group::VzTypedGroup<Alphabet>>();
    blackScreen = make<VzSprite>();
    blackScreen->makeGraphic(VzG::width, VzG::height, vudizi::util::VzColor(0xFF000000));
    credGroup->add(blackScreen);

    if (VzG::mouse) VzG::mouse->set_visible(false);

    // A first visit sets the flag only at the end, after the checks above have used it.
    if (initialized)
        skipIntro();
    else
        initialized = true;
}

void TitleState::addMoreText(const std::string& text) {
    auto line = make<Alphabet>(0, 0, text, true, false);
    line->screenCenter(vudizi::util::VzAxes::X);
    // Must run before the line joins textGroup, whose length gives the row. The lines of beats 5,
    // 6 and 7 are moved down by 200, 260 and 320.
    line->set_y(line->y + 200 + textGroup->length * 60);
    credGroup->add(line);
    textGroup->add(line);
}

// Rows are counted from the list's own index, not from textGroup, so lines already on screen would
// be overlapped unless deleteCoolText ran first.
void TitleState::createCoolText(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto line = make<Alphabet>(0, 0, lines[i], true, false);
        line->screenCenter(vudizi::util::VzAxes::X);
        line->set_y(line->y + 200 + static_cast<double>(i) * 60);
        credGroup->add(line);
        textGroup->add(line);
    }
}

void TitleState::deleteCoolText() {
    while (!textGroup->members.empty()) {
        // A reference of its own keeps the line alive through both removals. The second argument
        // takes the entry out of the list instead of leaving a gap, which lets the loop end.
        const Ref<Alphabet> first = textGroup->members.front();
        credGroup->remove(first, true);
        textGroup->remove(first, true);
    }
}

void TitleState::beatHit() {
    MusicBeatState::beatHit();
    // The music can already play on a later visit while the scene is still a second away, and
    // logoBl and gfDance are null until then.
    if (!_introStarted) return;
    logoBl->animation->play("bump");
    danceLeft = !danceLeft;
    gfDance->animation->play(danceLeft ? "danceRight" : "danceLeft");
    switch (curBeat) {
    case 5: addMoreText("Happy Two Year"); break;
    case 6: addMoreText("Anniversary"); break;
    case 7: addMoreText("Quillmere The Movie"); break;
    case 8: skipIntro(); break;
    default: break;
    }
}

void TitleState::skipIntro() {
    // Beat 8 still calls this after an early Enter, and the test keeps the flash from running
    // twice. credGroup leaves the screen but the field still holds it, so lines added by later
    // beats go in unseen.
    if (skippedIntro) return;
    VzG::camera->flash(vudizi::util::VzColor::WHITE, 4);
    remove(credGroup);
    skippedIntro = true;
}

void TitleState::update(double elapsed) {
    // Set before the base update so that it works with this frame's song position.
    if (VzG::sound->music) Conductor::songPosition = VzG::sound->music->get_time();
    if (VzG::keys && VzG::keys->justPressed->get_F()) VzG::set_fullscreen(!VzG::get_fullscreen());

    const bool pressedEnter = enterPressed();
    // Tested before the skip below, so one press cannot do both: the press that ends the intro
    // finds skippedIntro still false here, and only a later press opens the menu. transitioning
    // then blocks repeated presses during the two seconds of the timer.
    if (pressedEnter && !transitioning && skippedIntro) {
        if (VornEngineData::getBool("flashing")) titleText->animation->play("press");
        VzG::camera->flash(vudizi::util::VzColor::WHITE, 1);
        VzG::sound->play(Paths::sound("confirmMenu"), 0.7);
        transitioning = true;
        MainMenuState::firstStart = true;
        startTimer(2, [this] { runUpdateCheck(); });
    }
    // Before the scene exists there is nothing to skip to: an early Enter of a later visit would
    // otherwise leave the black cover up for good.
    if (pressedEnter && !skippedIntro && initialized && _introStarted) skipIntro();

    // The check moves on only through this call, so it needs the screen to keep updating until it
    // has answered.
    if (_updateCheck) _updateCheck->poll();
    MusicBeatState::update(elapsed);
}

void TitleState::runUpdateCheck() {
    if (!UpdateCheck::enabled()) {
        openMainMenu();
        return;
    }
    // A failed check is only traced; the menu opens with or without an error, so being offline
    // does not hold the player here.
    _updateCheck = make<UpdateCheck>([this](const std::optional<std::string>& error) {
        if (error) vudizi::trace("error: " + *error);
        openMainMenu();
    });
}

void TitleState::openMainMenu() {
    // The switch happens once, however often this is called.
    if (_menuOpened) return;
    _menuOpened = true;
    VzG::switchState(make<MainMenuState>());
}

// Dropping _updateCheck matters as well, since its callback holds a plain pointer to this state.
void TitleState::destroy() {
    MusicBeatState::destroy();
    blackScreen = nullptr;
    credGroup = nullptr;
    textGroup = nullptr;
    logoBl = nullptr;
    gfDance = nullptr;
    titleText = nullptr;
    _updateCheck = nullptr;
}

} // namespace game
