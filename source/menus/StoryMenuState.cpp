/*
 * Builds and runs the week selection. create lays the pieces out in order of dependency, since the
 * banner places the titles and the first title places the difficulty arrows. From then on update
 * moves the shown score toward intendedScore, keeps the padlocks level with their titles and turns
 * key presses into changeWeek, changeDifficulty and selectWeek. The first two change curWeek and
 * curDifficulty, which index the week tables and pick the score to show. selectWeek hands the
 * choice to PlayState's statics and starts the timer that leaves the screen, while movedBack and
 * selectedWeek block further navigation.
 */
#include "source/menus/StoryMenuState.h"

#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/AsciiCase.h"
#include "kit/Dynamic.h"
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
#include "source/rhythm/PlayStateLinks.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/Song.h"

#include <algorithm>
#include <cmath>

namespace game {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::util::argb;

// staticInit repeats this value; change both together, or a run after a reset starts with other
// locks than the first run.
std::vector<bool> StoryMenuState::weekUnlocked = std::vector<bool>(8, true);

void StoryMenuState::staticInit() { weekUnlocked = std::vector<bool>(8, true); }

const vudizi::ClassInfo& StoryMenuState::staticClass() {
    // The class record is built on the first call, and later calls return the same one.
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<StoryMenuState>("StoryMenuState", &MusicBeatState::staticClass())
            .factory([] { return vudizi::Ref<vudizi::RefCounted>(vudizi::make<StoryMenuState>()); })
            .done();
    return info;
}

// The sign is tested before the cast, because a negative week would become a huge index. With
// eight flags, weeks 0 to 7 follow their own flag, while -1 and 8 count as locked.
bool StoryMenuState::isWeekUnlocked(int32_t week) {
    return week >= 0 && static_cast<std::size_t>(week) < weekUnlocked.size() &&
           weekUnlocked[static_cast<std::size_t>(week)];
}

// Letter case is kept, so "Gearwheel Carousel" gives "Gearwheel-Carousel"; selectWeek lowers the
// case afterwards.
std::string StoryMenuState::songId(std::string_view title) {
    std::string id(title);
    std::replace(id.begin(), id.end(), ' ', '-');
    return id;
}

double StoryMenuState::difficultyOffset(int32_t difficulty) { return difficulty == 1 ? 70 : 20; }

// From 0 toward 100 the steps are 50, 75, 87, 93, 96, 98 and then 100, because 99 is within 1 of
// the target. Without that last rule 99 would give 99.5, floor to 99 and stay there. The
// subtraction is done in double, so two distant scores cannot overflow an int32_t.
int32_t StoryMenuState::nextLerpScore(int32_t shown, int32_t target) {
    const int32_t next = vudizi::num::floorInt(shown + (static_cast<double>(target) - shown) * 0.5);
    return std::abs(static_cast<double>(next) - target) <= 1 ? target : next;
}

void StoryMenuState::create() {
    DiscordClient::changePresence("In the Story Mode Menu", std::nullopt);

    transIn = vudizi::addons::transition::VzTransitionableState::defaultTransIn;
    transOut = vudizi::addons::transition::VzTransitionableState::defaultTransOut;

    // Restarts the menu song only when a music object exists and has stopped; a song still playing
    // from the previous menu goes on without a break.
    if (VzG::sound->music && !VzG::sound->music->get_playing())
        VzG::sound->playMusic(Paths::music("freakyMenu"));

    persistentUpdate = true;
    persistentDraw = true;

    // Both helpers only create their objects. They are added further down, but the banner must
    // exist now because addWeeks reads its position and height.
    makeScoreTexts();
    makeBanner();

    grpWeekText = make<vudizi::group::VzTypedGroup<MenuItem>>();
    add(grpWeekText);
    auto blackBar = make<VzSprite>(0, 0);
    blackBar->makeGraphic(VzG::width, 56, argb(0xFF000000));
    add(blackBar);
    grpWeekCharacters = make<vudizi::group::VzTypedGroup<MenuCharacter>>();
    grpLocks = make<vudizi::group::VzTypedGroup<VzSprite>>();
    add(grpLocks);
    vudizi::trace("Line 70");

    const auto uiAtlas = Paths::getSparrowAtlas("campaign_menu_UI_assets");
    addWeeks(uiAtlas);
    vudizi::trace("Line 96");

    // The order of these three matters: updateText gives figure i the name in column i of
    // weekCharacters, and selectWeek plays the confirm animation on the one at index 1.
    grpWeekCharacters->add(make<MenuCharacter>(0, 100, 0.5, false));
    grpWeekCharacters->add(make<MenuCharacter>(450, 25, 0.9, true));
    grpWeekCharacters->add(make<MenuCharacter>(850, 100, 0.5, true));
    difficultySelectors = make<vudizi::group::VzGroup>();
    add(difficultySelectors);
    vudizi::trace("Line 124");

    // Has to follow addWeeks, since the arrows are placed from the first week title.
    makeDifficultySelectors(uiAtlas);
    vudizi::trace("Line 150");

    add(_banner);
    add(grpWeekCharacters);

    makeTracklist();
    add(txtTracklist);
    add(scoreText);
    add(txtWeekTitle);

    // Needs the figures and the track list built above, and fills both for the starting week.
    updateText();
    vudizi::trace("Line 165");
    MusicBeatState::create();
}

// The score given here is only a placeholder; update replaces the text on its first run.
void StoryMenuState::makeScoreTexts() {
    scoreText = make<vudizi::text::VzText>(10, 10, 0, std::string("SCORE: 49324858"), 36);
    scoreText->setFormat(std::string("VCR OSD Mono"), 32);
    txtWeekTitle = make<vudizi::text::VzText>(VzG::width * 0.7, 10, 0, std::string(), 32);
    txtWeekTitle->setFormat(std::string("VCR OSD Mono"), 32, argb(0xFFFFFFFF),
                            vudizi::text::VzTextAlign::RIGHT);
    txtWeekTitle->set_alpha(0.7);
}

void StoryMenuState::makeBanner() {
    // The banner starts at 56, the height of the black bar made in create, so it begins right
    // where the bar ends.
    _banner = make<VzSprite>(0, 56);
    _banner->set_frames(Paths::getSparrowAtlas("vexlin_storymenu", "preload"));
    _banner->animation->addByPrefix("vexlin", "yellow bg", 24);
    _banner->animation->play("vexlin");
}

void StoryMenuState::addWeeks(const UiAtlas& uiAtlas) {
    for (std::size_t i = 0; i < weekData.size(); ++i) {
        const auto week = static_cast<int32_t>(i);
        // All titles start 10 below the banner's lower edge; the next line moves title i down by i
        // times its height plus 20. With a height of 100, titles 0, 1 and 2 stand 0, 120 and 240
        // below that start.
        auto item = make<MenuItem>(0, _banner->y + _banner->height + 10, week);
        // A sprite group's own size fields stay 0: its size is its members' span.
        item->set_y(item->y + (item->get_height() + 20) * static_cast<double>(i));
        // The same distance changeWeek computes as index minus curWeek, with curWeek still 0.
        item->targetY = static_cast<double>(i);
        grpWeekText->add(item);
        item->screenCenter(vudizi::util::VzAxes::X);
        item->set_antialiasing(true);
        if (item->week) item->week->set_antialiasing(true);
        // Comes after screenCenter because addLock reads the title's final x.
        if (!isWeekUnlocked(week)) addLock(*item, week, uiAtlas);
    }
}

void StoryMenuState::addLock(MenuItem& item, int32_t week, const UiAtlas& uiAtlas) {
    // Only x is given, 10 to the right of the title. The y comes from update, which finds the
    // title again through the lock's ID.
    auto lock = make<VzSprite>(item.get_width() + 10 + item.x);
    lock->set_frames(uiAtlas);
    lock->animation->addByPrefix("lock", "lock", 30);
    lock->animation->play("lock");
    lock->ID = week;
    lock->set_antialiasing(true);
    grpLocks->add(lock);
}

void StoryMenuState::makeDifficultySelectors(const UiAtlas& uiAtlas) {
    // front() needs at least one title, so weekData must not be empty.
    const Ref<MenuItem>& first = grpWeekText->members.front();
    leftArrow = make<VzSprite>(first->x + first->get_width() + 10, first->y + 10);
    leftArrow->set_frames(uiAtlas);
    leftArrow->animation->addByPrefix("idle", "arrow left", 30);
    leftArrow->animation->addByPrefix("press", "arrow push left", 30);
    leftArrow->animation->play("idle");
    sprDifficulty = make<VzSprite>(leftArrow->x + 130, leftArrow->y);
    sprDifficulty->set_frames(uiAtlas);
    sprDifficulty->animation->addByPrefix("easy", "EASY", 30);
    sprDifficulty->animation->addByPrefix("normal", "NORMAL", 30);
    sprDifficulty->animation->addByPrefix("hard", "HARD", 30);
    sprDifficulty->animation->play("easy");
    // A change of 0 keeps the starting difficulty 1, so "normal" replaces the "easy" played just
    // above, and the week's score is looked up. Both leftArrow and sprDifficulty must exist by
    // now, and the right arrow is placed afterwards from the picture's width.
    changeDifficulty(0);
    rightArrow = make<VzSprite>(sprDifficulty->x + sprDifficulty->width + 50, leftArrow->y);
    rightArrow->set_frames(uiAtlas);
    rightArrow->animation->addByPrefix("idle", "arrow right", 30);
    rightArrow->animation->addByPrefix("press", "arrow push right", 24, false);
    rightArrow->animation->play("idle");
    difficultySelectors->add(leftArrow);
    difficultySelectors->add(sprDifficulty);
    difficultySelectors->add(rightArrow);
}

void StoryMenuState::makeTracklist() {
    txtTracklist = make<vudizi::text::VzText>(VzG::width * 0.05, _banner->x + _banner->height + 100, 0,
                                              std::string("Tracks"), 32);
    txtTracklist->set_alignment(vudizi::text::VzTextAlign::CENTER);
    txtTracklist->set_font(Paths::font("vcr.ttf"));
    txtTracklist->set_color(argb(0xFFE55777));
}

void StoryMenuState::update(double elapsed) {
    lerpScore = nextLerpScore(lerpScore, intendedScore);
    scoreText->set_text("WEEK SCORE:" + vudizi::num::toText(lerpScore));

    // curWeek is used as an index without a check here and in updateText. changeWeek keeps it
    // below weekData.size(), so weekNames and weekCharacters need at least as many entries as
    // weekData.
    txtWeekTitle->set_text(vudizi::asciiUpper(weekNames[static_cast<std::size_t>(curWeek)]));
    // The width of the text just set, measured now, not the one it had before.
    txtWeekTitle->set_x(VzG::width - (txtWeekTitle->get_width() + 10));

    difficultySelectors->set_visible(isWeekUnlocked(curWeek));

    // A lock's ID is the index of its week title. Locks without a matching title keep their y.
    for (const Ref<VzSprite>& lock : grpLocks->members) {
        if (!lock) continue;
        const auto& items = grpWeekText->members;
        if (lock->ID >= 0 && static_cast<std::size_t>(lock->ID) < items.size() &&
            items[static_cast<std::size_t>(lock->ID)])
            lock->set_y(items[static_cast<std::size_t>(lock->ID)]->y);
    }

    Controls* controls = PlayerSettings::player1Controls();
    if (controls && !movedBack) {
        // Once a week is chosen, the week and the difficulty can no longer change under the
        // pending switch to the play screen.
        if (!selectedWeek) {
            if (controls->get_UP_P()) changeWeek(-1);
            if (controls->get_DOWN_P()) changeWeek(1);
            rightArrow->animation->play(controls->get_RIGHT() ? "press" : "idle");
            leftArrow->animation->play(controls->get_LEFT() ? "press" : "idle");
            if (controls->get_RIGHT_P()) changeDifficulty(1);
            if (controls->get_LEFT_P()) changeDifficulty(-1);
        }
        if (controls->get_ACCEPT()) selectWeek();
    }
    if (controls && controls->get_BACK() && !movedBack && !selectedWeek) {
        VzG::sound->play(Paths::sound("cancelMenu"));
        // Set before the switch so that later frames of this state take no more input.
        movedBack = true;
        VzG::switchState(make<MainMenuState>());
    }

    MusicBeatState::update(elapsed);
}

// An absent change counts as 0, which still replays the scroll sound and refreshes the texts.
// Stepping past either end wraps: with three weeks, 2 plus 1 gives 0 and 0 minus 1 gives 2.
void StoryMenuState::changeWeek(std::optional<int32_t> change) {
    const auto count = static_cast<int32_t>(weekData.size());
    curWeek = vudizi::num::wrapAdd(curWeek, change.value_or(0));
    if (curWeek >= count) curWeek = 0;
    if (curWeek < 0) curWeek = count - 1;
    int32_t k = 0;
    for (const Ref<MenuItem>& item : grpWeekText->members) {
        if (!item) continue;
        // Positions are relative to the chosen week: with three weeks and curWeek 1 they become
        // -1, 0 and 1. Only the title at 0 is drawn at full strength, and only if its week is
        // unlocked.
        item->targetY = k - curWeek;
        item->set_alpha(item->targetY == 0 && isWeekUnlocked(curWeek) ? 1 : 0.6);
        ++k;
    }
    VzG::sound->play(Paths::sound("scrollMenu"));
    updateText();
}

// Wraps within 0 to 2, so hard plus 1 gives easy and easy minus 1 gives hard. The two tests must
// come before the names table is indexed.
void StoryMenuState::changeDifficulty(std::optional<int32_t> change) {
    curDifficulty = vudizi::num::wrapAdd(curDifficulty, change.value_or(0));
    if (curDifficulty < 0) curDifficulty = 2;
    if (curDifficulty > 2) curDifficulty = 0;
    sprDifficulty->offset->set_x(0);
    static const char* const names[] = {"easy", "normal", "hard"};
    sprDifficulty->animation->play(names[curDifficulty]);
    sprDifficulty->offset->set_x(difficultyOffset(curDifficulty));
    // The new picture starts invisible 15 above the left arrow, and the tween below carries it to
    // 15 below while fading it in. With the arrow at 400 it moves from 385 to 415.
    sprDifficulty->set_alpha(0);
    sprDifficulty->set_y(leftArrow->y - 15);
    intendedScore = Highscore::getWeekScore(curWeek, curDifficulty);
    // The tween takes its targets as a record of property names, so the keys must match the
    // sprite's own "y" and "alpha".
    vudizi::Dynamic values = vudizi::Dynamic::record();
    values.getRecord()->set("y", vudizi::Dynamic(leftArrow->y + 15));
    values.getRecord()->set("alpha", vudizi::Dynamic(1.0));
    vudizi::tweens::VzTween::tween(sprDifficulty, values, 0.07);
}

void StoryMenuState::updateText() {
    const auto& names = weekCharacters[static_cast<std::size_t>(curWeek)];
    const auto& figures = grpWeekCharacters->members;
    // Runs over at most three figures, fewer if the group is smaller, and skips empty places in
    // it.
    for (std::size_t i = 0; i < 3 && i < figures.size(); ++i)
        if (figures[i]) figures[i]->setCharacter(i < names.size() ? names[i] : std::string());

    // The heading ends in a line break and each song starts with one, which leaves a blank line
    // between the heading and the first song.
    std::string tracks = "Tracks\n";
    for (const std::string& song : weekData[static_cast<std::size_t>(curWeek)]) tracks += "\n" + song;
    txtTracklist->set_text(vudizi::asciiUpper(tracks));
    // Centring has to follow set_text because it depends on the width of the new text. The shift
    // then puts the middle of the list at 15% of the screen width, half minus 35%.
    txtTracklist->screenCenter(vudizi::util::VzAxes::X);
    txtTracklist->set_x(txtTracklist->x - VzG::width * 0.35);
    txtTracklist->set_text(txtTracklist->text + "\n");

    // The score depends on week and difficulty, so it is looked up here as well as in
    // changeDifficulty. Only the target changes; update moves the shown number.
    intendedScore = Highscore::getWeekScore(curWeek, curDifficulty);
}

void StoryMenuState::selectWeek() {
    if (!isWeekUnlocked(curWeek)) return;
    // The sound, the flashing and the figure's pose run once per choice; a chart that fails to
    // load clears the flag, so they can run again.
    if (!stopspamming) {
        VzG::sound->play(Paths::sound("confirmMenu"));
        grpWeekText->members[static_cast<std::size_t>(curWeek)]->startFlashing();
        const auto& figures = grpWeekCharacters->members;
        if (figures.size() > 1 && figures[1]) figures[1]->animation->play("bfConfirm");
        stopspamming = true;
    }

    PlayState::storyPlaylist = weekData[static_cast<std::size_t>(curWeek)];
    PlayState::isStoryMode = true;
    selectedWeek = true;

    const std::string suffix = curDifficulty == 0 ? "-easy" : curDifficulty == 2 ? "-hard" : "";
    PlayState::storyDifficulty = curDifficulty;

    // For "Opening Act" the id is "opening-act", and on hard the chart name becomes
    // "opening-act-hard" while the second argument stays "opening-act". front() needs the week to
    // have at least one song.
    const std::string id = vudizi::asciiLower(songId(PlayState::storyPlaylist.front()));
    try {
        PlayState::SONG = Song::loadFromJson(id + suffix, id, PlayState::storyPlaylist.front());
    } catch (const ChartError& error) {
        // The player sees the reason and stays in the menu. Clearing both flags gives navigation
        // back, and returning here means that no timer is started.
        CoolUtil::showMessage(error.what());
        selectedWeek = false;
        stopspamming = false;
        return;
    }
    PlayState::storyWeek = curWeek;
    // A replay watched before is over: the week is the player's own.
    PlayState::loadRep = false;
    PlayState::campaignScore = 0;

    // The delay leaves time for the confirm sound and the flashing. The callback captures nothing:
    // the play screen is created only when it fires and finds the choice in PlayState's statics.
    startTimer(1, [] {
        const Ref<vudizi::VzState> video =
            PlayStateLinks::videoState(std::string(OPENING_VIDEO), make<PlayState>());
        VzG::switchState(LoadingState::getNextState(video, true));
    });
}

// The base class is torn down first, while these references still keep the objects alive. The
// fields are null afterwards, so update must not run again on this state.
void StoryMenuState::destroy() {
    MusicBeatState::destroy();
    scoreText = nullptr;
    txtWeekTitle = nullptr;
    txtTracklist = nullptr;
    grpWeekText = nullptr;
    grpWeekCharacters = nullptr;
    grpLocks = nullptr;
    difficultySelectors = nullptr;
    sprDifficulty = nullptr;
    leftArrow = nullptr;
    rightArrow = nullptr;
    _banner = nullptr;
}

} // namespace game
