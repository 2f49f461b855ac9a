/*
 * Runs the main menu: builds the backgrounds and four items, moves the selection, and leads to the
 * chosen screen. An item's index, stored as its ID, ties the sprite to its entry in optionShit and
 * to curSelected. Input in update() goes to changeItem(), which restyles the items and moves the
 * camera target, or to accept(), which plays the exit effects and ends in goToState(). The static
 * flags outlive the screen, so the items' entrance is animated only the first time the menu is
 * created.
 */
#include "source/menus/MainMenuState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzSave.h"
#include "engine/core/VzTimer.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/VzFlicker.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/sprites/text/VzText.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzEase.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/Dynamic.h"
#include "kit/Trace.h"
#include "source/menus/DiscordClient.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/OptionsMenu.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/KeyboardScheme.h"
#include "source/rhythm/Main.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/VornEngineData.h"

#include <cmath>

namespace game {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::tweens::VzEase;
using vudizi::tweens::VzTween;

bool MainMenuState::firstStart = true;
std::string MainMenuState::nightly;
// Built from nightly, which must stay defined above it: statics in one source file are initialised
// in the order of their definitions.
std::string MainMenuState::vornEngineVer = "1.5.2" + MainMenuState::nightly;
std::string MainMenuState::gameVer = "0.2.7.1";
bool MainMenuState::finishedFunnyMove = false;
const std::array<std::string, 3> MainMenuState::donatePages = {
    "https://thrummet.example.org/shop",
    "https://thrummet.example.org/donate",
    "https://thrummet.example.org/support",
};
std::function<void(const std::string&)> MainMenuState::openPage;

// Puts the changeable statics back to their starting values, so the next menu plays its entrance
// again. nightly is cleared before vornEngineVer is rebuilt from it.
void MainMenuState::staticInit() {
    firstStart = true;
    nightly.clear();
    vornEngineVer = "1.5.2" + nightly;
    gameVer = "0.2.7.1";
    finishedFunnyMove = false;
    openPage = nullptr;
}

const vudizi::ClassInfo& MainMenuState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<MainMenuState>("MainMenuState", &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<MainMenuState>()); })
            .done();
    return info;
}

namespace {

Ref<VzSprite> menuBackground(double x, const std::string& image) {
    auto sprite = make<VzSprite>(x, 0, Paths::image(image));
    sprite->scrollFactor->set(0, 0.1);
    // The 1.1 enlargement leaves a margin for the slight scrolling that the 0.1 factor allows. The
    // hitbox is updated before centring so that the centring works from the enlarged size.
    sprite->setGraphicSize(static_cast<int32_t>(sprite->width * 1.1));
    sprite->updateHitbox();
    sprite->screenCenter();
    sprite->set_antialiasing(true);
    return sprite;
}

} // namespace

// Scales the lerp inversely with the frame rate so the camera's speed stays about the same: a cap
// of 60 gives 0.6, 120 gives 0.3. NaN and infinity also count as 60.
double MainMenuState::followLerpFor(double fpsCap) {
    const double cap = fpsCap > 0 && std::isfinite(fpsCap) ? fpsCap : 60;
    return 0.6 * 60 / cap;
}

std::string MainMenuState::versionLine() {
    return gameVer + (Main::watermarks ? " QTW - " + vornEngineVer + " Vorn Engine" : std::string());
}

void MainMenuState::create() {
    DiscordClient::changePresence("In the Menus", std::nullopt);
    // Music that is already playing carries on, so coming back from another menu does not restart
    // the track.
    if (!VzG::sound->music || !VzG::sound->music->get_playing())
        VzG::sound->playMusic(Paths::music("freakyMenu"));
    persistentUpdate = true;
    persistentDraw = true;

    add(menuBackground(-100, "menuBG"));

    // A one-pixel object for the camera to follow; changeItem() moves it to the selected item.
    camFollow = make<vudizi::VzObject>(0, 0, 1, 1);
    add(camFollow);

    // Stays hidden until accept() flickers it over the normal background, which was added earlier
    // and so lies beneath it.
    magenta = menuBackground(-80, "menuDesat");
    magenta->set_visible(false);
    magenta->set_color(vudizi::util::VzColor(0xFFFD719B));
    add(magenta);

    menuItems = make<vudizi::group::VzTypedGroup<VzSprite>>();
    add(menuItems);

    if (VornEngineData::getBool("beatVexlin")) {
        auto trophy = make<VzSprite>(0, 0, Paths::image("vexlin/trophy", "shared"));
        trophy->set_x(VzG::width - (trophy->width + 30));
        trophy->set_y(VzG::height - (trophy->height - 30));
        trophy->scrollFactor->set(0, 0);
        add(trophy);
    }

    const auto atlas = Paths::getSparrowAtlas("QTW_main_menu_assets");
    for (std::size_t i = 0; i < optionShit.size(); ++i) {
        const std::string& name = optionShit[i];
        // Starts below the bottom edge, at 1.6 screen heights, which is where the first entrance
        // begins its slide.
        auto item = make<VzSprite>(0, VzG::height * 1.6);
        item->set_frames(atlas);
        // The entries of optionShit double as atlas prefixes, such as "story mode basic", and as
        // the keys compared in accept() and goToState(). Changing one means changing the atlas
        // names and those comparisons too.
        item->animation->addByPrefix("idle", name + " basic", 24);
        item->animation->addByPrefix("selected", name + " white", 24);
        item->animation->play("idle");
        item->ID = static_cast<int32_t>(i);
        item->screenCenter(vudizi::util::VzAxes::X);
        menuItems->add(item);
        item->scrollFactor->set(0, 0);
        item->set_antialiasing(true);
        // Rows are 160 apart: 60, 220, 380 and 540.
        const double y = 60 + 160 * static_cast<double>(i);
        // On the first start the items slide in over 1, 1.25, 1.5 and 1.75 seconds. The first to
        // arrive sets finishedFunnyMove, which unlocks selection, and changeItem(0) then
        // highlights the current item. On later visits the items are placed directly.
        if (firstStart) {
            vudizi::tweens::TweenOptions options;
            options.ease = vudizi::tweens::EaseFunction(&VzEase::expoInOut);
            options.onComplete = vudizi::tweens::TweenCallback::lambda([this](vudizi::tweens::VzTween&) {
                finishedFunnyMove = true;
                changeItem(0);
            });
            vudizi::Dynamic values = vudizi::Dynamic::record();
            values.getRecord()->set("y", vudizi::Dynamic(y));
            VzTween::tween(item, values, 1 + 0.25 * static_cast<double>(i), options);
        } else {
            item->set_y(y);
        }
    }
    // Cleared only after the loop, so that all four items take the same branch.
    firstStart = false;

    // Without a save record the cap is 0, which followLerpFor() treats as 60.
    const double cap = VzG::save && VzG::save->data.isRecord() ? VornEngineData::getFloat("fpsCap") : 0;
    VzG::camera->follow(camFollow, vudizi::VzCameraFollowStyle::LOCKON, followLerpFor(cap));

    auto version = make<vudizi::text::VzText>(5, VzG::height - 18, 0, versionLine(), 12);
    version->scrollFactor->set(0, 0);
    version->setFormat("VCR OSD Mono", 16, vudizi::util::VzColor(static_cast<int32_t>(0xFFFFFFFFu)),
                       vudizi::text::VzTextAlign::LEFT, vudizi::text::VzTextBorderStyle::OUTLINE,
                       vudizi::util::VzColor(static_cast<int32_t>(0xFF000000u)));
    add(version);

    if (Controls* controls = PlayerSettings::player1Controls())
        controls->setKeyboardScheme(
            VornEngineData::getBool("dfjk") ? KeyboardScheme::Solo() : KeyboardScheme::Duo(true), true);

    // During the first entrance this only sets the idle look, since selection is still locked; on
    // later visits it highlights the first item and aims the camera at it.
    changeItem(0);
    MusicBeatState::create();
}

// Moves the selection by step and wraps at both ends: with four items, 3 + 1 becomes 0 and 0 - 1
// becomes 3. Until finishedFunnyMove is set the step is ignored and no item is highlighted. A step
// of 0 just refreshes the look.
void MainMenuState::changeItem(int32_t step) {
    const int32_t count = static_cast<int32_t>(menuItems->members.size());
    if (finishedFunnyMove) {
        curSelected += step;
        if (curSelected >= count) curSelected = 0;
        if (curSelected < 0) curSelected = count - 1;
    }
    for (const Ref<VzSprite>& item : menuItems->members) {
        if (!item) continue;
        item->animation->play("idle");
        if (item->ID == curSelected && finishedFunnyMove) {
            item->animation->play("selected");
            const auto mid = item->getGraphicMidpoint();
            camFollow->setPosition(mid->x, mid->y);
        }
        // The idle and selected frames can differ in size, so the hitbox is refreshed for both;
        // update() then centres the items again from it.
        item->updateHitbox();
    }
}

void MainMenuState::update(double elapsed) {
    // Fades quiet music in by 0.5 a second until it reaches 0.8, so from silence it takes about
    // 1.6 seconds.
    if (VzG::sound->music && VzG::sound->music->get_volume() < 0.8)
        VzG::sound->music->set_volume(VzG::sound->music->get_volume() + 0.5 * elapsed);

    // Once a screen item is accepted, all menu input is ignored, so a second press cannot start
    // another switch during the exit effects.
    if (!selectedSomethin) {
        if (Controls* controls = PlayerSettings::player1Controls()) {
            if (controls->get_UP_P()) {
                VzG::sound->play(Paths::sound("scrollMenu"));
                changeItem(-1);
            }
            if (controls->get_DOWN_P()) {
                VzG::sound->play(Paths::sound("scrollMenu"));
                changeItem(1);
            }
            if (controls->get_BACK()) VzG::switchState(make<TitleState>());
            if (controls->get_ACCEPT()) accept();
        }
    }

    MusicBeatState::update(elapsed);

    // Done after the base update and on each frame, because changing animation alters an item's
    // width and would leave it off centre.
    for (const Ref<VzSprite>& item : menuItems->members)
        if (item) item->screenCenter(vudizi::util::VzAxes::X);
}

void MainMenuState::accept() {
    if (optionShit[static_cast<std::size_t>(curSelected)] == "donate") {
        for (const std::string& page : donatePages) {
            if (openPage)
                openPage(page);
            else
                fancyOpenURL(page);
        }
        // Returns before selectedSomethin is set, so the menu still takes input after the pages
        // are opened.
        return;
    }
    selectedSomethin = true;
    VzG::sound->play(Paths::sound("confirmMenu"));
    const bool flashing = VornEngineData::getBool("flashing");
    if (flashing) vudizi::effects::VzFlicker::flicker(magenta, 1.1, 0.15, false);
    for (const Ref<VzSprite>& item : menuItems->members) {
        if (!item) continue;
        // Only the chosen item carries the call to goToState(), so the switch is requested once.
        // It comes after 1 second either way: at the end of the flicker, or from a plain timer
        // when flashing is turned off.
        if (item->ID == curSelected) {
            if (flashing)
                vudizi::effects::VzFlicker::flicker(item, 1, 0.06, false, false,
                                                    [this](vudizi::effects::VzFlicker&) { goToState(); });
            else
                startTimer(1, [this] { goToState(); });
        } else {
            vudizi::tweens::TweenOptions options;
            options.ease = vudizi::tweens::EaseFunction(&VzEase::quadOut);
            VzSprite* raw = item.get();
            options.onComplete =
                vudizi::tweens::TweenCallback::lambda([raw](vudizi::tweens::VzTween&) { raw->kill(); });
            vudizi::Dynamic values = vudizi::Dynamic::record();
            values.getRecord()->set("alpha", vudizi::Dynamic(0.0));
            // The fade takes 1.3 seconds, a little longer than the 1 second before goToState() is
            // called.
            VzTween::tween(item, values, 1.3, options);
        }
    }
}

// There is no branch for "donate", because accept() handles it and returns without coming here.
void MainMenuState::goToState() {
    const std::string& name = optionShit[static_cast<std::size_t>(curSelected)];
    if (name == "story mode") {
        VzG::switchState(make<StoryMenuState>());
        vudizi::trace("Story Menu Selected");
    } else if (name == "freeplay") {
        VzG::switchState(make<FreeplayState>());
        vudizi::trace("Freeplay Menu Selected");
    } else if (name == "options") {
        VzG::switchState(make<OptionsMenu>());
    }
}

void MainMenuState::destroy() {
    MusicBeatState::destroy();
    menuItems = nullptr;
    magenta = nullptr;
    camFollow = nullptr;
}

} // namespace game
