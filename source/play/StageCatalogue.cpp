/*
 * Turns a stage id into the scenery behind a song. build looks the id up in a static table,
 * records the entry's stage name in PlayState::curStage, applies its camera zoom and runs the one
 * builder for that name, which creates sprites and adds them to the play state from back to front.
 * Sprites that are needed after the build are also stored in PlayState members. adjustPositions is
 * the second step: it reads curStage back and shifts the characters, so it must follow build and
 * needs dad, gf and boyfriend to exist.
 */
#include "source/play/StageCatalogue.h"
#include "source/play/StageTable.h"

#include "engine/addons/effects/VzTrail.h"
#include "engine/core/VzG.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "kit/AsciiCase.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "source/play/BackgroundDancer.h"
#include "source/play/BackgroundGirls.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/VornEngineData.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace game {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;

namespace {

constexpr const auto& STAGES = table::kStages;

using Library = Paths::Library;

// Loads a single picture; layers with named animations go through atlas instead. Leaving out the
// library passes nullopt on to Paths.
Ref<VzSprite> image(double x, double y, std::string_view key, Library library = std::nullopt) {
    Ref<VzSprite> sprite = make<VzSprite>(x, y);
    sprite->loadGraphic(Paths::image(key, library));
    return sprite;
}

Ref<VzSprite> atlas(double x, double y, std::string_view key, Library library = std::nullopt) {
    Ref<VzSprite> sprite = make<VzSprite>(x, y);
    sprite->setFrames(Paths::getSparrowAtlas(key, library));
    return sprite;
}

// Scales from the width the sprite has at the time, so the factor is relative to that and not to
// the source picture. A width of 1001 with k 0.75 asks for 750. The hit box is not updated here;
// callers that want it to follow the new size call updateHitbox afterwards.
void size(VzSprite& sprite, double k) {
    sprite.setGraphicSize(vudizi::num::truncInt(sprite.get_width() * k));
}

// Used just on layers loaded as plain pictures; layers with animations are left active.
void still(VzSprite& sprite) { sprite.active = false; }

bool distractions() { return VornEngineData::getBool("distractions"); }

// The mod week's third song under its spaced title.
std::string spacedCutsceneTitle() {
    // The replacement is done on a copy: "a-b" would become "a b". buildGearwheel compares the
    // result with a lowercased title, so the constant has to be lowercase to match.
    std::string title(PlayState::CUTSCENE_SONG);
    std::replace(title.begin(), title.end(), '-', ' ');
    return title;
}

void buildBonus(PlayState& play) {
    struct Layer {
        const char* key;
        // Position, then the factor handed to size.
        double x, y, k;
    };
    // The order of the rows is the order of adding, so it is also the stacking, with the sky at
    // the back.
    static constexpr Layer LAYERS[] = {
        {"sky", -642, -351, 0.75},  {"mountain", -642, -351, 0.75}, {"stars", -642, -351, 0.7},
        {"wall", -942, -101, 0.58}, {"wall2", -342, -111, 0.58},    {"floor", -642, -301, 0.99},
        {"above", -642, -41, 0.55}, {"side", -642, -101, 0.62},     {"side2", -682, -101, 0.62},
    };
    for (const Layer& layer : LAYERS) {
        Ref<VzSprite> sprite = image(layer.x, layer.y, std::string("vexlin/BG/bonus/") + layer.key);
        sprite->antialiasing = true;
        sprite->scrollFactor->set(0.9, 0.9);
        still(*sprite);
        // No updateHitbox follows, so the positions in the table go with a hit box that ignores
        // the scaling.
        size(*sprite, layer.k);
        play.add(sprite);
    }
    static constexpr double SPOT_X[] = {350, 820, 1220, 1680, -120};
    for (int32_t i = 0; i < 5; ++i) {
        // The name serves twice, as the atlas file and as the animation prefix. Index 0 gives
        // "spotlight1" at x 350 and index 4 gives "spotlight5" at x -120, so the loop's count has
        // to match SPOT_X.
        const std::string name = "spotlight" + std::to_string(i + 1);
        Ref<VzSprite> spot = atlas(SPOT_X[i], 40, "vexlin/BG/bonus/" + name, "shared");
        spot->animation->addByPrefix("dance", name, 24, true);
        spot->animation->play("dance");
        spot->updateHitbox();
        spot->antialiasing = true;
        spot->scrollFactor->set(0.9, 0.9);
        size(*spot, 0.62);
        play.add(spot);
    }
    // Added last, so the glow lies over the walls and the spotlights.
    Ref<VzSprite> glow = atlas(-1000, -700, "vexlin/BG/bonus/glow", "shared");
    glow->animation->addByPrefix("dance", "glow", 24, true);
    glow->animation->play("dance");
    glow->updateHitbox();
    glow->antialiasing = true;
    glow->scrollFactor->set(0.9, 0.9);
    size(*glow, 0.59);
    play.add(glow);
}

// Layers are added as sky, BG, clouds, floor, gearwheel and dirt; moving a block changes what
// covers what.
void buildField(PlayState& play) {
    Ref<VzSprite> sky = image(-1280, -770, "vexlin/BG/first/sky");
    sky->antialiasing = true;
    sky->scrollFactor->set(0.9, 0.9);
    still(*sky);
    size(*sky, 0.96);
    play.add(sky);

    Ref<VzSprite> bg = image(-1280, -770, "vexlin/BG/first/BG");
    bg->antialiasing = true;
    // The one layer of this stage at full scroll; the others move at 0.9, so they shift slightly
    // against it as the camera pans.
    bg->scrollFactor->set(1, 1);
    still(*bg);
    size(*bg, 0.96);
    play.add(bg);

    Ref<VzSprite> clouds = image(-1280, -600, "vexlin/BG/first/CLOUDS");
    // Runs before size, so the hit box keeps the unscaled picture's dimensions. The floor,
    // gearwheel and dirt below follow the same order, and swapping the two calls would change
    // where they appear.
    clouds->updateHitbox();
    clouds->antialiasing = true;
    clouds->scrollFactor->set(0.9, 0.9);
    still(*clouds);
    size(*clouds, 0.96);
    play.add(clouds);

    Ref<VzSprite> floor = atlas(-1800, 390, "vexlin/BG/first/floor", "shared");
    floor->animation->addByPrefix("calm", "GRASS", 24, true);
    floor->animation->play("calm");
    floor->updateHitbox();
    floor->antialiasing = true;
    floor->scrollFactor->set(0.9, 0.9);
    size(*floor, 0.92);
    play.add(floor);

    Ref<VzSprite> gear = atlas(-1000, -995, "vexlin/BG/first/gearwheel", "shared");
    gear->animation->addByPrefix("spin", "BIGGEARWHEEL", 24, true);
    gear->animation->play("spin");
    gear->antialiasing = true;
    gear->scrollFactor->set(0.9, 0.9);
    gear->updateHitbox();
    size(*gear, 0.8);
    play.add(gear);

    Ref<VzSprite> dirt = image(-1180, -770, "vexlin/BG/first/DIRT");
    dirt->updateHitbox();
    dirt->antialiasing = true;
    dirt->scrollFactor->set(0.9, 0.9);
    still(*dirt);
    size(*dirt, 0.8);
    play.add(dirt);
}

void buildHalloween(PlayState& play) {
    play.halloweenLevel = true;
    play.halloweenBG = atlas(-200, -100, "halloween_bg", "week2");
    play.halloweenBG->animation->addByPrefix("idle", "halloweem bg0");
    // Registered without looping and not started here: the sprite is kept in the play state so
    // that the strike can be triggered later, over the idle picture.
    play.halloweenBG->animation->addByPrefix("lightning", "halloweem bg lightning strike", 24, false);
    play.halloweenBG->animation->play("idle");
    play.halloweenBG->antialiasing = true;
    play.add(play.halloweenBG);
    play.isHalloween = true;
}

// A still, antialiased layer at scroll 0.9 with its hit box following its size.
Ref<VzSprite> gearwheelLayer(PlayState& play, double x, double y, std::string_view key) {
    Ref<VzSprite> sprite = image(x, y, key);
    sprite->updateHitbox();
    sprite->antialiasing = true;
    sprite->scrollFactor->set(0.9, 0.9);
    still(*sprite);
    play.add(sprite);
    return sprite;
}

void buildGearwheel(PlayState& play) {
    Ref<VzSprite> back = image(-1860, -1385, "vexlin/BG/second/theBG");
    back->antialiasing = true;
    back->scrollFactor->set(0.9, 0.9);
    still(*back);
    play.add(back);

    const std::string title = PlayState::songTitle();
    // Decided by song and not by stage: on other songs bg6 is not assigned here, so code that uses
    // it has to allow for that. The particles go in before the smoke and therefore lie behind it.
    // Their animation is registered but not started.
    if (vudizi::asciiLower(title) == spacedCutsceneTitle()) {
        play.bg6 = atlas(750, 318, "vexlin/BG/second/particles");
        play.bg6->animation->addByPrefix("vibe", "Particles", 24, false);
        play.bg6->scrollFactor->set(0.9, 0.9);
        play.add(play.bg6);
    }

    Ref<VzSprite> smoke = atlas(-1584, -600, "vexlin/BG/second/smoke");
    smoke->animation->addByPrefix("idle", "Symbol 3 instance 1", 24, true);
    smoke->animation->play("idle");
    smoke->antialiasing = true;
    // With the origin in the top left corner the doubling grows right and down only: a frame 1000
    // wide would span x -1584 to 416.
    smoke->origin->set(0, 0);
    smoke->scale->set(2, 2);
    play.add(smoke);

    (void)gearwheelLayer(play, -2300, 0, "vexlin/BG/second/middleground");
    (void)gearwheelLayer(play, -1350, -920, "vexlin/BG/second/gearwheel");
    // Starts far above the other layers, at y -8970, and is kept in the play state for later use.
    play.theSky = gearwheelLayer(play, -1423, -8970, "vexlin/BG/second/cloud");
    (void)gearwheelLayer(play, -1797, -2759, "vexlin/BG/second/transition stuff");
    // Created but not added, unlike theSky, so it stays out of the scene until something adds it.
    play.theCloud = image(-5000, 0, "vexlin/BG/second/theCloud");

    // Only their graphics matter here: construction replaces both right after the stage.
    PlayState::dad = make<Character>(0, -10000, "vexlin-fall");
    PlayState::boyfriend = make<Boyfriend>(1040, -10000, "bf-fail");
}

void buildLimo(PlayState& play) {
    Ref<VzSprite> sky = image(-120, -50, "limo/limoSunset", "week4");
    sky->scrollFactor->set(0.1, 0.1);
    play.add(sky);

    Ref<VzSprite> bgLimo = atlas(-200, 480, "limo/bgLimo", "week4");
    bgLimo->animation->addByPrefix("drive", "background limo pink", 24, true);
    bgLimo->animation->play("drive");
    bgLimo->scrollFactor->set(0.4, 0.4);
    play.add(bgLimo);

    // With distractions off the dancer group is neither created nor added, so grpLimoDancers has
    // to be tested before use.
    if (distractions()) {
        play.grpLimoDancers = make<PlayState::DancerGroup>();
        play.add(play.grpLimoDancers);
        for (int32_t i = 0; i < 5; ++i) {
            // The five dancers stand 370 apart, at x 130, 500, 870, 1240 and 1610. Their y follows
            // the limo behind them: 480 - 400 = 80. They share its scroll factor of 0.4, which
            // keeps them on its roof as the camera moves.
            Ref<BackgroundDancer> dancer = make<BackgroundDancer>(130 + 370 * i, bgLimo->y - 400);
            dancer->scrollFactor->set(0.4, 0.4);
            play.grpLimoDancers->add(dancer);
        }
    }

    // Prepared and set running but not added here, which leaves its place in front of or behind
    // the characters open.
    play.limo = atlas(-120, 550, "limo/limoDrive", "week4");
    play.limo->animation->addByPrefix("drive", "Limo stage", 24, true);
    play.limo->animation->play("drive");
    play.limo->antialiasing = true;

    // Also not added here: adjustPositions does that, after resetFastCar, when distractions are
    // on.
    play.fastCar = image(-300, 160, "limo/fastCarLol", "week4");
}

// Antialiased layer of the mall stages at a scroll factor; sized and its hit box updated when
// k is given.
Ref<VzSprite> mallLayer(double x, double y, std::string_view key, double scroll, bool isStill,
                        std::optional<double> k, bool animated = false) {
    // The flag chooses between a frame atlas and a plain picture; with an atlas the caller still
    // has to register the animations on the sprite it gets back.
    Ref<VzSprite> sprite = animated ? atlas(x, y, key, "week5") : image(x, y, key, "week5");
    sprite->antialiasing = true;
    sprite->scrollFactor->set(scroll, scroll);
    if (isStill) still(*sprite);
    // No k means the loaded size and an untouched hit box. Passing 1, as for the bottom boppers,
    // keeps the scale but still runs updateHitbox.
    if (k) {
        size(*sprite, *k);
        sprite->updateHitbox();
    }
    return sprite;
}

void buildMall(PlayState& play) {
    // Decides just whether the crowd and santa are added. They are built and stored either way, so
    // the members are valid objects even with distractions off.
    const bool shown = distractions();
    play.add(mallLayer(-1000, -500, "christmas/bgWalls", 0.2, true, 0.8));

    play.upperBoppers = mallLayer(-240, -90, "christmas/upperBop", 0.33, false, 0.85, true);
    play.upperBoppers->animation->addByPrefix("bop", "Upper Crowd Bob", 24, false);
    // Added between the walls and the escalator, so the upper crowd stands behind the escalator.
    // Each conditional add in this builder sits at its own depth for the same reason.
    if (shown) play.add(play.upperBoppers);

    play.add(mallLayer(-1100, -600, "christmas/bgEscalator", 0.3, true, 0.9));
    play.add(mallLayer(370, -250, "christmas/christmasTree", 0.4, false, std::nullopt));

    play.bottomBoppers = mallLayer(-300, 140, "christmas/bottomBop", 0.9, false, 1, true);
    play.bottomBoppers->animation->addByPrefix("bop", "Bottom Level Boppers", 24, false);
    if (shown) play.add(play.bottomBoppers);

    // Built with image and not mallLayer, because it keeps the default scroll factor.
    Ref<VzSprite> snow = image(-600, 700, "christmas/fgSnow", "week5");
    still(*snow);
    snow->antialiasing = true;
    play.add(snow);

    play.santa = atlas(-840, 150, "christmas/santa", "week5");
    play.santa->animation->addByPrefix("idle", "santa idle in fear", 24, false);
    play.santa->antialiasing = true;
    if (shown) play.add(play.santa);
}

// Stores nothing in the play state and does not look at the distractions setting: all three layers
// are fixed scenery.
void buildMallEvil(PlayState& play) {
    play.add(mallLayer(-400, -500, "christmas/evilBG", 0.2, true, 0.8));
    play.add(mallLayer(300, -300, "christmas/evilTree", 0.2, false, std::nullopt));
    Ref<VzSprite> snow = image(-200, 700, "christmas/evilSnow", "week5");
    snow->antialiasing = true;
    play.add(snow);
}

void buildWharfton(PlayState& play) {
    const bool shown = distractions();
    Ref<VzSprite> sky = image(-100, 0, "wharfton/sky", "week3");
    sky->scrollFactor->set(0.1, 0.1);
    play.add(sky);

    Ref<VzSprite> city = image(-10, 0, "wharfton/city", "week3");
    city->scrollFactor->set(0.3, 0.3);
    size(*city, 0.85);
    city->updateHitbox();
    play.add(city);

    // The group exists even when it is not shown, so code that works on the lights need not check
    // the setting first.
    play.wharftonCityLights = make<PlayState::SpriteGroup>();
    if (shown) play.add(play.wharftonCityLights);
    for (int32_t i = 0; i < 5; ++i) {
        // Each light takes the city's x of -10 and its y of 0, and below also its scroll factor
        // and 0.85 scale, so the windows stay lined up with the buildings. Changing one of these
        // on the city means changing it here too.
        Ref<VzSprite> light = image(city->x, 0, "wharfton/win" + std::to_string(i), "week3");
        light->scrollFactor->set(0.3, 0.3);
        // All five start hidden; which one is lit is decided outside this builder.
        light->set_visible(false);
        size(*light, 0.85);
        light->updateHitbox();
        light->antialiasing = true;
        play.wharftonCityLights->add(light);
    }

    Ref<VzSprite> behind = image(-40, 50, "wharfton/behindTrain", "week3");
    play.add(behind);

    // Waits at x 2000, to the right of the scenery's starting points, and goes in before the
    // street so that it passes behind it.
    play.wharftonTrain = image(2000, 360, "wharfton/train", "week3");
    if (shown) play.add(play.wharftonTrain);

    play.trainSound = make<vudizi::system::VzSound>();
    play.trainSound->loadEmbedded(Paths::sound("train_passes", "week3"));
    // Without a sound front end the sound is still loaded and stored, just not put in the shared
    // list.
    if (VzG::sound) VzG::sound->list->add(play.trainSound);

    play.add(image(-40, behind->y, "wharfton/street", "week3"));
}

void buildSchool(PlayState& play) {
    struct Layer {
        const char* key;
        // Position, then separate scroll factors for x and y, since the school moves at 0.6 across
        // but 0.9 up and down.
        double x, y, sx, sy;
    };
    static constexpr Layer LAYERS[] = {
        {"weeb/weebSky", 0, 0, 0.1, 0.1},
        {"weeb/weebSchool", -200, 0, 0.6, 0.9},
        {"weeb/weebStreet", -200, 0, 0.95, 0.95},
        {"weeb/weebTreesBack", -30, 130, 0.9, 0.9},
    };
    // Keeps the sprites in table order so that they can be picked out by index for resizing.
    std::vector<Ref<VzSprite>> layers;
    for (const Layer& layer : LAYERS) {
        Ref<VzSprite> sprite = image(layer.x, layer.y, layer.key, "week6");
        sprite->scrollFactor->set(layer.sx, layer.sy);
        play.add(sprite);
        layers.push_back(sprite);
    }
    // These names depend on the row order of LAYERS: a row inserted or moved there would silently
    // resize the wrong sprite. They refer into the vector, so nothing may be pushed to it after
    // this.
    const Ref<VzSprite>& bgSky = layers[0];
    const Ref<VzSprite>& bgSchool = layers[1];
    const Ref<VzSprite>& bgStreet = layers[2];
    const Ref<VzSprite>& fgTrees = layers[3];

    Ref<VzSprite> bgTrees = make<VzSprite>(-580, -800);
    bgTrees->setFrames(Paths::getPackerAtlas("weeb/weebTrees", "week6"));
    // The tree animation is given as frame numbers, not as a name prefix: frames 0 to 18 in order,
    // at 12 a second, so one loop takes about 1.6 s.
    std::vector<int32_t> loop(19);
    for (int32_t i = 0; i < 19; ++i) loop[static_cast<std::size_t>(i)] = i;
    bgTrees->animation->add("treeLoop", loop, 12, true);
    bgTrees->animation->play("treeLoop");
    bgTrees->scrollFactor->set(0.85, 0.85);
    play.add(bgTrees);

    Ref<VzSprite> leaves = atlas(-200, -40, "weeb/petals", "week6");
    leaves->scrollFactor->set(0.85, 0.85);
    leaves->animation->addByPrefix("leaves", "PETALS ALL", 24, true);
    leaves->animation->play("leaves");
    play.add(leaves);

    // Read before the sky is resized, because the other widths derive from it. A sky 300 wide
    // gives 1800 for sky, school, street and leaves, 2520 for the trees behind and 1440 for the
    // fgTrees layer.
    const int32_t w = vudizi::num::truncInt(bgSky->get_width() * 6);
    bgSky->setGraphicSize(w);
    bgSchool->setGraphicSize(w);
    bgStreet->setGraphicSize(w);
    bgTrees->setGraphicSize(vudizi::num::truncInt(w * 1.4));
    fgTrees->setGraphicSize(vudizi::num::truncInt(w * 0.8));
    leaves->setGraphicSize(w);
    // Has to come after the resizing above, so that each hit box takes the new size.
    for (const Ref<VzSprite>& sprite : {fgTrees, bgSky, bgSchool, bgStreet, bgTrees, leaves})
        sprite->updateHitbox();
    // Smoothing would blur the enlarged pixel art.
    for (const Ref<VzSprite>& sprite : {bgSky, bgSchool, bgStreet, fgTrees, bgTrees, leaves})
        sprite->antialiasing = false;

    play.bgGirls = make<BackgroundGirls>(-100, 190);
    play.bgGirls->scrollFactor->set(0.9, 0.9);
    const std::string title = PlayState::songTitle();
    // The scared look belongs to one song and is skipped with distractions off, when the girls are
    // not added anyway.
    if (Paths::songKey(title) == "roses" && distractions()) play.bgGirls->getScared();
    // Enlarged by the same pixel zoom that the pixel style of the score pop-up uses.
    play.bgGirls->setGraphicSize(vudizi::num::truncInt(play.bgGirls->get_width() * PlayState::daPixelZoom));
    play.bgGirls->updateHitbox();
    if (distractions()) play.add(play.bgGirls);
}

void buildSchoolEvil(PlayState& play) {
    Ref<VzSprite> bg = atlas(400, 200, "weeb/animatedEvilSchool", "week6");
    bg->animation->addByPrefix("idle", "background 2", 24, true);
    bg->animation->play("idle");
    bg->scrollFactor->set(0.8, 0.9);
    // Scales the sprite directly and leaves the hit box alone, so the position of 400, 200 belongs
    // to the unscaled frame.
    bg->scale->set(6, 6);
    play.add(bg);
}

// The fallback scenery, used for every stage name that has no builder of its own.
void buildPlainStage(PlayState& play) {
    Ref<VzSprite> back = image(-600, -200, "stageback");
    back->antialiasing = true;
    back->scrollFactor->set(0.9, 0.9);
    still(*back);
    play.add(back);

    Ref<VzSprite> front = image(-650, 600, "stagefront");
    size(*front, 1.1);
    front->updateHitbox();
    front->antialiasing = true;
    front->scrollFactor->set(0.9, 0.9);
    still(*front);
    play.add(front);

    Ref<VzSprite> curtains = image(-500, -300, "stagecurtains");
    size(*curtains, 0.9);
    curtains->updateHitbox();
    curtains->antialiasing = true;
    // Above 1, so the curtains slide faster than the characters' plane and look closer to the
    // viewer.
    curtains->scrollFactor->set(1.3, 1.3);
    still(*curtains);
    play.add(curtains);
}

// The offsets are relative, so applying them twice shifts an object twice. An axis with offset 0
// is left alone and its setter is not called.
void move(vudizi::VzObject& object, double dx, double dy) {
    if (dx != 0) object.set_x(object.x + dx);
    if (dy != 0) object.set_y(object.y + dy);
}

} // namespace

std::span<const StageCatalogue::Entry> StageCatalogue::entries() { return STAGES; }

const StageCatalogue::Entry& StageCatalogue::select(std::string_view id) {
    // The first matching row wins, so a duplicate id further down would have no effect.
    for (const Entry& entry : STAGES)
        if (id == entry.id) return entry;
    // An unknown or empty id gets the last row. That row therefore has to stay the default stage,
    // new rows go above it, and the table must not be empty.
    return STAGES[std::size(STAGES) - 1];
}

void StageCatalogue::build(PlayState& play, std::string_view id) {
    const Entry& chosen = select(id);
    PlayState::curStage = chosen.curStage;
    // An entry without a zoom keeps whatever defaultCamZoom already holds.
    if (chosen.zoom) play.defaultCamZoom = *chosen.zoom;

    // The choice goes by the entry's stage name and not by the id, so several ids can share one
    // builder. A name added to the table needs a branch here, and one in adjustPositions if its
    // characters have to move.
    const std::string_view stage = chosen.curStage;
    if (stage == "bonus")
        buildBonus(play);
    else if (stage == "field")
        buildField(play);
    else if (stage == "spooky")
        buildHalloween(play);
    else if (stage == "gearwheel")
        buildGearwheel(play);
    else if (stage == "limo")
        buildLimo(play);
    else if (stage == "mall")
        buildMall(play);
    else if (stage == "mallEvil")
        buildMallEvil(play);
    else if (stage == "wharfton")
        buildWharfton(play);
    else if (stage == "school")
        buildSchool(play);
    else if (stage == "schoolEvil")
        buildSchoolEvil(play);
    else
        buildPlainStage(play);
}

void StageCatalogue::adjustPositions(PlayState& play) {
    // All three are dereferenced before the stage is looked at, so each must be set whatever the
    // stage. They must also be the final characters: the temporary ones made by buildGearwheel
    // would take their offsets with them when replaced.
    Character& dad = *PlayState::dad;
    Character& gf = *PlayState::gf;
    Boyfriend& bf = *PlayState::boyfriend;
    const std::string& stage = PlayState::curStage;
    // Shared by both school stages; dad keeps his place on either.
    const auto school = [&] {
        move(bf, 200, 220);
        move(gf, 180, 300);
    };
    // Stages without a branch, such as "spooky" and "wharfton", leave the characters where they
    // were constructed.
    if (stage == "bonus") {
        move(dad, 580, 850);
        move(bf, 800, 860);
        move(gf, 700, 780);
    } else if (stage == "field") {
        move(dad, -170, 100);
        move(bf, 160, 100);
        move(gf, 20, 0);
    } else if (stage == "gearwheel") {
        move(bf, 270, 100);
        move(dad, -200, 100);
        vudizi::trace(vudizi::num::toText(dad.x));
        vudizi::trace(vudizi::num::toText(dad.y));
        vudizi::trace(vudizi::num::toText(bf.x));
        vudizi::trace(vudizi::num::toText(bf.y));
    } else if (stage == "limo") {
        // Together with the next call this moves him by 260, -220.
        move(bf, 0, -220);
        move(bf, 260, 0);
        if (distractions()) {
            // Reset first, so that the car is in its starting state when it enters the scene.
            // Adding it here and not in buildLimo puts it above the layers added there.
            play.resetFastCar();
            play.add(play.fastCar);
        }
    } else if (stage == "mall") {
        move(bf, 200, 0);
    } else if (stage == "mallEvil") {
        move(bf, 320, 0);
        move(dad, 0, -80);
    } else if (stage == "school") {
        school();
    } else if (stage == "schoolEvil") {
        if (distractions()) {
            // Made here and not in buildSchoolEvil because the trail is tied to dad, who has to
            // exist by then.
            play.evilTrail = make<vudizi::addons::effects::VzTrail>(
                PlayState::dad, vudizi::graphics::VzGraphicAsset{}, 4, 24, 0.3, 0.069);
            play.add(play.evilTrail);
        }
        school();
    }
}

} // namespace game
