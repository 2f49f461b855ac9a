/*
 * Runs the screen that places the rating sprite and keeps the result in three save fields.
 * construct works out the default position, create builds the stage, the arrows and a HUD camera
 * and moves the sprite to the stored place, and update turns pointer and key input into a new one.
 * storePosition writes the fields, and its changed flag tells the next create whether the
 * coordinates are the player's own or may be overwritten with the defaults. beatHit pushes both
 * camera zooms up and update eases them back, so the two methods meet only in the zoom values.
 */
#include "source/menus/GameplayCustomizeState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "engine/graphics/VzCameraFollowStyle.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/input/VzMouse.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzEase.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/Dynamic.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "source/menus/DiscordClient.h"
#include "source/menus/OptionsMenu.h"
#include "source/play/Note.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/SaveData.h"
#include "source/rhythm/VornEngineData.h"

#include <memory>
#include <optional>
#include <string>

namespace game {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::onlyCamera;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;

const vudizi::ClassInfo& GameplayCustomizeState::staticClass() {
    // The static local runs the registration on the first call only; later calls hand back the
    // same entry.
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<GameplayCustomizeState>("GameplayCustomizeState",
                                                          &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<GameplayCustomizeState>()); })
            .done();
    return info;
}

namespace {

constexpr const char* SHARED = "shared";

// Sets the coordinates and the flag together, so the flag always describes the pair beside it.
// Without a save record nothing is kept and the sprite's new place lasts only as long as the
// screen.
void storePosition(double x, double y, bool changed) {
    vudizi::DynamicRecord* data = SaveData::record();
    if (!data) return;
    data->set("changedHitX", Dynamic(x));
    data->set("changedHitY", Dynamic(y));
    data->set("changedHit", Dynamic(changed));
}

Ref<VzSprite> sharedImage(double x, double y, const char* key) {
    return make<VzSprite>(x, y, Paths::image(key, std::string(SHARED)));
}

} // namespace

void GameplayCustomizeState::construct(const Ref<vudizi::addons::transition::TransitionData>& transIn,
                                       const Ref<vudizi::addons::transition::TransitionData>& transOut) {
    // Scaled from the view size: at 1280 by 720 this gives x = 704 - 135 = 569 and y = 360 - 50 =
    // 310.
    defaultX = VzG::width * 0.55 - 135;
    defaultY = VzG::height * 0.5 - 50;
    MusicBeatState::construct(transIn, transOut);
}

void GameplayCustomizeState::create() {
    DiscordClient::changePresence("Customizing Gameplay", std::nullopt);

    sick = sharedImage(0, 0, "sick");
    sick->scrollFactor->set(0, 0);
    background = sharedImage(-600, -200, "stageback");
    curt = sharedImage(-500, -300, "stagecurtains");
    front = sharedImage(-650, 600, "stagefront");

    Conductor::changeBPM(102);
    persistentUpdate = true;
    MusicBeatState::create();

    camHUD = make<vudizi::VzCamera>();
    // The HUD camera lies over the stage camera, so its own background has to be fully transparent
    // for the stage to show through.
    camHUD->bgColor.set_alpha(0);
    VzG::cameras->add(camHUD);

    for (const Ref<VzSprite>& layer : {background, curt, front}) layer->scrollFactor->set(0.9, 0.9);
    add(background);
    add(front);
    add(curt);

    camFollow = make<vudizi::VzObject>(0, 0, 1, 1);
    dad = make<Character>(100, 100, std::string("dad"));
    bf = make<Boyfriend>(770, 450, std::string("bf"));
    const Ref<vudizi::math::VzPoint> mid = dad->getGraphicMidpoint();
    // Nothing in this class moves camFollow after this, so the view rests on one point, 400 to the
    // right of dad's midpoint.
    camFollow->setPosition(mid->x + 400, mid->y);

    add(bf);
    add(dad);
    add(sick);
    add(camFollow);

    VzG::camera->follow(camFollow, vudizi::VzCameraFollowStyle::LOCKON, 0.01);
    VzG::camera->set_zoom(0.9);
    // Puts the view on the target at once instead of leaving follow to bring it there over the
    // first frames.
    VzG::camera->focusOn(camFollow->getPosition());

    strumLine = make<VzSprite>(0, VornEngineData::getFloat("strumline"));
    strumLine->makeGraphic(VzG::width, 14);
    strumLine->scrollFactor->set(0, 0);
    strumLine->set_alpha(0.4);
    add(strumLine);
    // Replaces the y taken from the strumline setting: at a height of 720 the bar goes to 555. The
    // arrows copy this y, so it must be settled before they are made.
    if (VornEngineData::getBool("downscroll")) strumLine->set_y(VzG::height - 165);

    strumLineNotes = make<SpriteGroup>();
    add(strumLineNotes);
    // This group is not added to the screen. It is a second list of the right-hand row, whose
    // arrows reach the screen through strumLineNotes.
    playerStrums = make<SpriteGroup>();

    sick->set_cameras(onlyCamera(camHUD));
    strumLine->set_cameras(onlyCamera(camHUD));
    playerStrums->set_cameras(onlyCamera(camHUD));

    // Needs strumLine and both groups to exist, as the method uses them without a check.
    generateStaticArrows(0);
    generateStaticArrows(1);

    // Starts 40 below the bottom edge, as the border does; the slideUp calls further down bring
    // both into view.
    text = make<vudizi::text::VzText>(
        5, VzG::height + 40, 0, std::string("Drag around gameplay elements, R to reset, Escape to go back."),
        12);
    text->scrollFactor->set(0, 0);
    text->setFormat(std::string("VCR OSD Mono"), 16, vudizi::util::VzColor(static_cast<int32_t>(0xFFFFFFFFu)),
                    vudizi::text::VzTextAlign::LEFT, vudizi::text::VzTextBorderStyle::OUTLINE,
                    vudizi::util::VzColor(static_cast<int32_t>(0xFF000000u)));

    blackBorder = make<VzSprite>(-30, VzG::height + 40);
    // Sized from the text, so the text must already have its font and size by now.
    blackBorder->makeGraphic(vudizi::num::truncInt(text->get_width()) + 900,
                             vudizi::num::truncInt(text->get_height()) + 600,
                             vudizi::util::VzColor(static_cast<int32_t>(0xFF000000u)));
    blackBorder->set_alpha(0.5);
    add(blackBorder);
    add(text);
    OptionsMenu::slideUp(blackBorder);
    OptionsMenu::slideUp(text);

    // With no placement of the player's own, the defaults go into the record before the position
    // is read back, so a first visit starts from them and not from unset fields.
    if (!VornEngineData::getBool("changedHit")) storePosition(defaultX, defaultY, false);
    sick->setPosition(VornEngineData::getFloat("changedHitX"), VornEngineData::getFloat("changedHitY"));

    _pointer = make<vudizi::math::VzPoint>();
    if (VzG::mouse) VzG::mouse->set_visible(true);
}

// Builds one row of four arrows: player 0 is the left row, player 1 the right one, which is also
// listed in playerStrums. An arrow ends at swagWidth * i + 50 + half the view width * player, so
// at a width of 1280 lane 0 stands at 50 or at 690.
void GameplayCustomizeState::generateStaticArrows(int32_t player) {
    static const char* const STATIC_PREFIX[] = {"arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"};
    static const char* const LANE_NAME[] = {"left", "down", "up", "right"};
    for (int32_t i = 0; i < 4; ++i) {
        Ref<VzSprite> arrow = make<VzSprite>(0, strumLine->y);
        arrow->setFrames(Paths::getSparrowAtlas("NOTE_assets", std::string(SHARED)));
        arrow->animation->addByPrefix("green", "arrowUP");
        arrow->animation->addByPrefix("blue", "arrowDOWN");
        arrow->animation->addByPrefix("purple", "arrowLEFT");
        arrow->animation->addByPrefix("red", "arrowRIGHT");
        arrow->set_antialiasing(true);
        arrow->setGraphicSize(vudizi::num::truncInt(arrow->get_width() * 0.7));
        arrow->set_x(arrow->x + Note::swagWidth * i);
        const std::string lane = LANE_NAME[i];
        // Unlike the four colour animations above, which are the same for each arrow, these three
        // depend on the lane. Only static is started here.
        arrow->animation->addByPrefix("static", STATIC_PREFIX[i]);
        arrow->animation->addByPrefix("pressed", lane + " press", 24, false);
        arrow->animation->addByPrefix("confirm", lane + " confirm", 24, false);
        arrow->updateHitbox();
        arrow->scrollFactor->set(0, 0);
        arrow->ID = i;
        if (player == 1) playerStrums->add(arrow);
        arrow->animation->play("static");
        arrow->set_x(arrow->x + 50);
        arrow->set_x(arrow->x + (VzG::width / 2.0) * player);
        strumLineNotes->add(arrow);
    }
}

void GameplayCustomizeState::update(double elapsed) {
    // Taken before the base update, so that whatever it works out from the song position belongs
    // to this frame.
    if (VzG::sound && VzG::sound->music && VzG::sound->music->get_playing())
        Conductor::songPosition = VzG::sound->music->get_time();

    MusicBeatState::update(elapsed);

    // Keeps 95% of the distance from the resting zoom at each call: after a beat 0.915 becomes
    // 0.91425, then about 0.91354. The HUD camera does the same around 1.
    VzG::camera->set_zoom(0.9 + (VzG::camera->zoom - 0.9) * 0.95);
    camHUD->set_zoom(1 + (camHUD->zoom - 1) * 0.95);

    // The pop-up is drawn by the HUD camera, which neither zooms like the stage camera nor
    // scrolls, so the pointer is taken where that camera sees it.
    const auto& mouse = VzG::mouse;
    bool over = false;
    if (mouse) {
        mouse->getWorldPosition(camHUD, _pointer);
        over = sick->overlapsPoint(_pointer, true, camHUD.get());
        if (mouse->get_pressed() && (over || dragging)) {
            dragging = true;
            // Centres the sprite over the pointer and sets its bottom edge on it: a 200 by 100
            // sprite with the pointer at (600, 400) goes to (500, 300).
            sick->set_x(_pointer->x - sick->get_width() / 2);
            sick->set_y(_pointer->y - sick->get_height());
        }
    }

    for (const Ref<SpriteGroup>& group : {playerStrums, strumLineNotes})
        for (const Ref<VzSprite>& arrow : group->members)
            if (arrow) arrow->set_y(strumLine->y);

    // The pointer rests on the pop-up's bottom edge while it is dragged, just outside it, so the
    // release of a drag counts as a drop wherever it ends.
    if (mouse && mouse->get_justReleased() && (over || dragging)) storePosition(sick->x, sick->y, true);
    // Cleared only after the release check above, which still has to know that a drag was under
    // way.
    if (mouse && !mouse->get_pressed()) dragging = false;

    if (VzG::keys && VzG::keys->justPressed->check(vudizi::input::VzKey::R)) {
        sick->setPosition(defaultX, defaultY);
        // The false flag makes the next create write the defaults afresh.
        storePosition(defaultX, defaultY, false);
    }

    Controls* controls = get_controls();
    if (controls && controls->get_BACK()) {
        // Undoes the set_visible(true) of create, so the pointer does not stay on in the menu.
        if (mouse) mouse->set_visible(false);
        if (VzG::sound) VzG::sound->play(Paths::sound("cancelMenu"));
        VzG::switchState(make<OptionsMenu>());
    }
}

void GameplayCustomizeState::beatHit() {
    MusicBeatState::beatHit();
    if (bf) bf->playAnim("idle");
    if (dad) dad->dance();
    VzG::camera->set_zoom(VzG::camera->zoom + 0.015);
    camHUD->set_zoom(camHUD->zoom + 0.01);
    vudizi::trace("beat");
}

void GameplayCustomizeState::destroy() {
    // The base class tears down first, while the members still hold their objects; the references
    // are dropped afterwards.
    MusicBeatState::destroy();
    background = nullptr;
    curt = nullptr;
    front = nullptr;
    sick = nullptr;
    text = nullptr;
    blackBorder = nullptr;
    bf = nullptr;
    dad = nullptr;
    strumLine = nullptr;
    strumLineNotes = nullptr;
    playerStrums = nullptr;
    camHUD = nullptr;
    camFollow = nullptr;
    _pointer = nullptr;
}

} // namespace game
