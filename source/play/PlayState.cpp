/*
 * Runs a song from chart to result. create sets up cameras, stage, characters, notes and HUD in a
 * fixed order, then an intro leads to startCountdown, and update starts the song when the clock
 * reaches zero. From then on update moves the clock, spawns and places notes, and ends with the
 * key handling, while stepHit and beatHit drive what follows the rhythm. Hits and misses meet in
 * shared counters for score, health and accuracy. endSong stores the result and picks the next
 * state; the statics carry song, playlist and replay from one state to the next.
 */
#include "source/play/PlayState.h"

#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzMath.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRandom.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzSave.h"
#include "engine/core/VzSort.h"
#include "engine/game/VzSubState.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzEase.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/NumTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/AsciiCase.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/Assets.h"
#include "source/menus/StoryMenuState.h"
#include "source/modchart/ModchartState.h"
#include "source/play/LutemirPause.h"
#include "source/play/ScorePopUp.h"
#include "source/play/StageCatalogue.h"
#include "source/rhythm/ChartError.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/ConvertScore.h"
#include "source/rhythm/CoolUtil.h"
#include "source/rhythm/EtternaFunctions.h"
#include "source/rhythm/HelperFunctions.h"
#include "source/rhythm/Highscore.h"
#include "source/rhythm/Main.h"
#include "source/rhythm/Paths.h"
#include "source/rhythm/Ratings.h"
#include "source/rhythm/SaveData.h"
#include "source/rhythm/Section.h"
#include "source/rhythm/VornEngineData.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

namespace game {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::onlyCamera;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::text::VzText;
using vudizi::tweens::endValues;

PlayState* PlayState::instance = nullptr;
bool PlayState::playCutscene = false;
std::string PlayState::curStage;
Ref<Song> PlayState::SONG;
bool PlayState::isStoryMode = false;
int32_t PlayState::storyWeek = 0;
std::vector<std::string> PlayState::storyPlaylist;
int32_t PlayState::storyDifficulty = 1;
int32_t PlayState::weekSong = 0;
int32_t PlayState::shits = 0;
int32_t PlayState::bads = 0;
int32_t PlayState::goods = 0;
int32_t PlayState::sicks = 0;
Ref<VzSprite> PlayState::songPosBG;
Ref<vudizi::ui::VzBar> PlayState::songPosBar;
Ref<Replay> PlayState::rep;
bool PlayState::loadRep = false;
std::optional<std::array<Dynamic, 3>> PlayState::ownReplaySettings;
std::array<bool, 4> PlayState::noteBools = {false, false, false, false};
Ref<Character> PlayState::dad;
Ref<Character> PlayState::gf;
Ref<Boyfriend> PlayState::boyfriend;
Ref<vudizi::VzObject> PlayState::prevCamFollow;
Ref<PlayState::SpriteGroup> PlayState::strumLineNotes;
Ref<PlayState::SpriteGroup> PlayState::playerStrums;
Ref<PlayState::SpriteGroup> PlayState::cpuStrums;
int32_t PlayState::misses = 0;
bool PlayState::offsetTesting = false;
int32_t PlayState::campaignScore = 0;
double PlayState::daPixelZoom = 6;
bool PlayState::theFunne = true;
int32_t PlayState::repPresses = 0;
int32_t PlayState::repReleases = 0;
double PlayState::timeCurrently = 0;
double PlayState::timeCurrentlyR = 0;
double PlayState::songOffset = 0;
Ref<ModchartHost> PlayState::luaModchart;
double PlayState::songRate = 1.5;

// The table gives members a name that can be looked up at run time. The bars depend on it: the
// health bar is bound to the text \"health\" and the song bar to \"songPositionBar\", so renaming
// or dropping either entry would cut the bar off from its value.
const vudizi::ClassInfo& PlayState::staticClass() {
    static const vudizi::ClassInfo& info =
        vudizi::ClassInfo::define<PlayState>("PlayState", &MusicBeatState::staticClass())
            .factory([] { return Ref<vudizi::RefCounted>(make<PlayState>()); })
            .field("health", &PlayState::health)
            .field("songPositionBar", &PlayState::songPositionBar)
            .field("songScore", &PlayState::songScore)
            .field("combo", &PlayState::combo)
            .field("accuracy", &PlayState::accuracy)
            .field("defaultCamZoom", &PlayState::defaultCamZoom)
            .field("songLength", &PlayState::songLength)
            .field("camZooming", &PlayState::camZooming)
            .field("paused", &PlayState::paused)
            .field("curSection", &PlayState::curSection)
            .field("gfSpeed", &PlayState::gfSpeed)
            .field("curSong", &PlayState::curSong)
            .field("totalNotesHit", &PlayState::totalNotesHit)
            .field("totalPlayed", &PlayState::totalPlayed)
            .field("songScoreDef", &PlayState::songScoreDef)
            .field("nps", &PlayState::nps)
            .field("maxNPS", &PlayState::maxNPS)
            .field("songStarted", &PlayState::songStarted)
            .field("startingSong", &PlayState::startingSong)
            .field("generatedMusic", &PlayState::generatedMusic)
            .field("executeModchart", &PlayState::executeModchart)
            .field("vornEngineWatermark", &PlayState::vornEngineWatermark)
            .field("vocals", &PlayState::vocals)
            .field("notes", &PlayState::notes)
            .field("strumLine", &PlayState::strumLine)
            .field("camFollow", &PlayState::camFollow)
            .field("healthBarBG", &PlayState::healthBarBG)
            .field("healthBar", &PlayState::healthBar)
            .field("iconP1", &PlayState::iconP1)
            .field("iconP2", &PlayState::iconP2)
            .field("camHUD", &PlayState::camHUD)
            .field("camGame", &PlayState::camGame)
            .field("scoreTxt", &PlayState::scoreTxt)
            .field("replayTxt", &PlayState::replayTxt)
            .field("botPlayState", &PlayState::botPlayState)
            .field("speen", &PlayState::speen)
            .field("currentTimingShown", &PlayState::currentTimingShown)
            .field("wiggleShit", &PlayState::wiggleShit)
            .field("halloweenBG", &PlayState::halloweenBG)
            .field("bg6", &PlayState::bg6)
            .field("theSky", &PlayState::theSky)
            .field("theCloud", &PlayState::theCloud)
            .field("grpLimoDancers", &PlayState::grpLimoDancers)
            .field("limo", &PlayState::limo)
            .field("fastCar", &PlayState::fastCar)
            .field("upperBoppers", &PlayState::upperBoppers)
            .field("bottomBoppers", &PlayState::bottomBoppers)
            .field("santa", &PlayState::santa)
            .field("wharftonCityLights", &PlayState::wharftonCityLights)
            .field("wharftonTrain", &PlayState::wharftonTrain)
            .field("trainSound", &PlayState::trainSound)
            .field("bgGirls", &PlayState::bgGirls)
            .field("evilTrail", &PlayState::evilTrail)
            .done();
    return info;
}

namespace {

// The largest gap, in milliseconds, that stepHit lets stand between the music's own time and the
// Conductor's clock before it resynchronises them.
constexpr double RESYNC_LIMIT_MS = 20;

bool saveBool(std::string_view name) { return VornEngineData::getBool(name); }

std::string hyphenated(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), ' ', '-');
    return out;
}

std::string boolText(bool value) { return value ? "true" : "false"; }

// A bar fills its picture less a 4-pixel frame on each side; a picture too small for the frame
// (or none, for a missing or broken file) leaves a bar of no size rather than a negative one.
int32_t barSide(double pictureSide) { return std::max(0, vudizi::num::truncInt(pictureSide - 8)); }

// The path is looked up on the first call and kept for the life of the program.
const std::string& hudFont() {
    static const std::string font = Paths::font("vcr.ttf");
    return font;
}

void hudStyle(VzText& text, int32_t size, const char* align) {
    text.setFormat(hudFont(), size, static_cast<int32_t>(0xFFFFFFFFu), vudizi::text::VzTextAlign(align),
                   vudizi::text::VzTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000u));
}

// Returns a reference to a list that lives as long as the program. An unknown key gets an empty
// list, which chooseDialogue reads as a sign to look for a text file instead.
const std::vector<std::string>& fixedDialogue(std::string_view key) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> dobbelin = {":dad:So you came back for another round.",
                                                      ":bf:Beep bop!", ":dad:Then keep up this time.",
                                                      ":bf:Skee-bop!"};
    static const std::vector<std::string> sirefray = {":dad:Louder than last time, then.", ":bf:Bap!",
                                                      ":dad:We'll see about that."};
    static const std::vector<std::string> quenlow = {":dad:One more song before you go.", ":bf:Beep!"};
    static const std::vector<std::string> tutorial = {":dad:Let's warm up first.", ":bf:Beep boop!"};
    if (key == "dobbelin") return dobbelin;
    if (key == "sirefray") return sirefray;
    if (key == "quenlow") return quenlow;
    if (key == "tutorial") return tutorial;
    return none;
}

} // namespace

// Puts the statics back to their start values. They outlive a single PlayState, so a static added
// to the class needs its line here as well as its definition above.
void PlayState::staticInit() {
    instance = nullptr;
    playCutscene = false;
    curStage.clear();
    SONG = nullptr;
    isStoryMode = false;
    storyWeek = 0;
    storyPlaylist.clear();
    storyDifficulty = 1;
    weekSong = 0;
    shits = bads = goods = sicks = 0;
    songPosBG = nullptr;
    songPosBar = nullptr;
    rep = nullptr;
    loadRep = false;
    ownReplaySettings.reset();
    noteBools = {false, false, false, false};
    dad = gf = boyfriend = nullptr;
    prevCamFollow = nullptr;
    strumLineNotes = playerStrums = cpuStrums = nullptr;
    misses = 0;
    offsetTesting = false;
    campaignScore = 0;
    daPixelZoom = 6;
    theFunne = true;
    repPresses = repReleases = 0;
    timeCurrently = timeCurrentlyR = 0;
    songOffset = 0;
    luaModchart = nullptr;
    songRate = 1.5;
    // The links belong to the screen's start-up: whatever runs the statics' start-up gets them.
    PlayStateLinks::staticInit();
}

std::string PlayState::songTitle() { return SONG && SONG->song ? *SONG->song : std::string(); }

// Turns a title into a folder name, or nothing when the key fails Paths::isSafeName. The offset
// folders, the voices and the instrumental are found through this check, so a title from a chart
// cannot pick a folder name that the check refuses.
std::optional<std::string> PlayState::songFolder(std::string_view title) {
    std::string key = Paths::songKey(title);
    if (!Paths::isSafeName(key)) return std::nullopt;
    return key;
}

std::optional<std::filesystem::path> PlayState::offsetFolder(std::string_view title) {
    const std::optional<std::string> folder = songFolder(title);
    if (!folder) return std::nullopt;
    return platform::Assets::root() / "assets" / "data" / *folder;
}

// Reads the number a file name spells: 5.offset gives 5 and -12.5.offset gives -12.5, because the
// cut is made at the first \".off\" and not at the first dot. Names without a usable number give
// nothing, so callers can skip them.
std::optional<double> PlayState::offsetOfFileName(std::string_view name) {
    if (!name.ends_with(".offset")) return std::nullopt;
    const std::string value(name.substr(0, name.find(".off")));
    // strtod would skip leading blanks by itself, so a name starting with one is turned away here.
    if (value.empty() || std::isspace(static_cast<unsigned char>(value.front()))) return std::nullopt;
    char* end = nullptr;
    const double parsed = std::strtod(value.c_str(), &end);
    // The whole text must be consumed, which rejects 5ms.offset, and the value must be finite,
    // which rejects nan.offset and inf.offset.
    if (end != value.c_str() + value.size() || !std::isfinite(parsed)) return std::nullopt;
    return parsed;
}

// The player's own folder for this song's offset, kept apart from the pack's data. Nothing is
// returned when the title gives no folder name or there is no save folder.
std::optional<std::filesystem::path> PlayState::savedOffsetFolder(std::string_view title) {
    const std::optional<std::string> folder = songFolder(title);
    const std::optional<std::filesystem::path> saves = Replay::saveFolder();
    if (!folder || !saves) return std::nullopt;
    return *saves / "offsets" / *folder;
}

std::vector<std::filesystem::path> PlayState::offsetFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return files;
    // The error_code forms keep a folder that vanishes or cannot be read from throwing; the walk
    // then ends with what was found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (!it->is_directory(error) && it->path().filename().string().ends_with(".offset"))
            files.push_back(it->path());
    // Sorting makes the choice of file the same on every system. The order is that of text, not
    // numbers: 10.offset comes before 5.offset, so with both present 5 is the value that wins.
    std::sort(files.begin(), files.end());
    return files;
}

namespace {

// Reads the offset files of one folder into `offset` (the last valid name in order wins); false
// when the folder holds none.
bool readOffsetIn(const std::filesystem::path& folder, double& offset) {
    const std::vector<std::filesystem::path> files = PlayState::offsetFiles(folder);
    for (const std::filesystem::path& file : files) {
        vudizi::trace("Found offset file: " + file.string());
        if (const std::optional<double> value = PlayState::offsetOfFileName(file.filename().string()))
            offset = *value;
    }
    // The answer depends on files being there, not on their names being readable. A folder holding
    // just an unreadable name therefore still ends the search, with the offset left as it was.
    return !files.empty();
}

} // namespace

void PlayState::readOffsetFile() {
    // A song without a file of its own has no offset; it must not inherit the previous song's.
    songOffset = 0;
    const std::string title = songTitle();
    // The player's saved folder is asked first, and the pack's folder counts only when the first
    // holds no offset file.
    for (const auto& folder : {savedOffsetFolder(title), offsetFolder(title)})
        if (folder && readOffsetIn(*folder, songOffset)) return;
}

// Lays the chart out as plain records, without making sprites. Each playable entry becomes a head
// followed by its held pieces, chained through index and prevIndex in chart order, and at the end
// the list is sorted by time. The index values survive the sort, so generateSong can still build
// the sprites in chart order.
std::vector<ChartNote> PlayState::chartNotes(const Song& song, double offset, double stepCrochet,
                                             double gameWidth) {
    std::vector<ChartNote> out;
    const double shift = gameWidth / 2;
    // The chart keeps what its file says; play lays out only real notes, none held for longer
    // than the sustain cap.
    const double sustainCap = song.sustainCap();
    for (const Ref<Section>& section : song.notes) {
        if (!section) continue;
        for (const NoteEntry& entry : section->sectionNotes) {
            if (!entry.playable()) continue;
            const double sustain = std::min(entry.sustainLength, sustainCap);
            double time = entry.strumTime + offset;
            // Written as a negated test so that a time that is not a number also becomes 0. A
            // negative offset can push early notes below zero; those start at 0 as well.
            if (!(time >= 0)) time = 0;
            // Lanes 4 to 7 belong to the other side of the section. Entry 5 in a section the
            // player must hit becomes lane 1 for the opponent; in an opponent section the same
            // entry is the player's.
            const int32_t lane = entry.noteData % 4;
            const bool mustPress = entry.noteData > 3 ? !section->mustHitSection : section->mustHitSection;

            ChartNote head;
            head.strumTime = time;
            head.noteData = lane;
            head.sustainLength = sustain;
            head.index = static_cast<int32_t>(out.size());
            head.prevIndex = head.index - 1;
            out.push_back(head);
            const std::size_t headAt = out.size() - 1;

            // Whole steps only: a sustain of 320 ms with 100 ms steps gives 3 pieces, and the
            // remaining 20 ms are dropped.
            const double steps = std::floor(sustain / stepCrochet);
            // The range is limited before the cast because turning an infinite or oversized double
            // into an int is undefined. A step length of zero gives a value that is not finite and
            // so no pieces.
            const int32_t pieces =
                std::isfinite(steps) && steps > 0
                    ? static_cast<int32_t>(std::min<double>(steps, Song::MAX_SUSTAIN_STEPS))
                    : 0;
            for (int32_t k = 0; k < pieces; ++k) {
                ChartNote piece;
                // The first piece sits one step after the head. For a head at 1000 ms and 100 ms
                // steps the pieces lie at 1100, 1200 and 1300.
                piece.strumTime = time + stepCrochet * k + stepCrochet;
                piece.noteData = lane;
                piece.isSustainNote = true;
                piece.mustPress = mustPress;
                piece.xShift = mustPress ? shift : 0;
                piece.index = static_cast<int32_t>(out.size());
                piece.prevIndex = piece.index - 1;
                out.push_back(piece);
            }
            // The head is reached by its position because pushing the pieces may have moved the
            // vector's storage; a reference taken earlier could dangle.
            out[headAt].mustPress = mustPress;
            out[headAt].xShift = mustPress ? shift : 0;
        }
    }
    // The stable sort keeps notes of equal time in chart order, so a chord comes out the same way
    // each time the song is laid out.
    std::stable_sort(out.begin(), out.end(),
                     [](const ChartNote& a, const ChartNote& b) { return sortByShit(a, b) < 0; });
    return out;
}

int32_t PlayState::sortByShit(const ChartNote& a, const ChartNote& b) {
    if (a.strumTime < b.strumTime) return -1;
    if (b.strumTime < a.strumTime) return 1;
    return 0;
}

// Needs SONG to be set and makes the vocals, the note group and the waiting sprites. The tempo is
// set first because the layout uses Conductor::stepCrochet, and the per-song offset must be read
// before chartNotes, which adds it to the global one.
void PlayState::generateSong(std::string_view) {
    Conductor::changeBPM(SONG->bpm);
    curSong = songTitle();

    vocals = make<vudizi::system::VzSound>();
    const std::optional<std::string> folder = songFolder(curSong);
    // The sound object exists even when the song has no voices or no usable folder, so startSong
    // can play it without a check; it simply has nothing loaded.
    if (SONG->needsVoices && folder) vocals->loadEmbedded(Paths::voices(*folder), false, false);
    vudizi::trace("loaded vocals");
    if (VzG::sound) VzG::sound->list->add(vocals);

    notes = make<NoteGroup>();
    add(notes);

    readOffsetFile();
    const std::vector<ChartNote> laidOut = chartNotes(*SONG, VornEngineData::getFloat("offset") + songOffset,
                                                      Conductor::stepCrochet, VzG::width);
    // The sprites are made in chart order, each following the one made before it, then taken in
    // time order.
    std::vector<Ref<Note>> made(laidOut.size());
    // Undoes the time sort: slot i points at the record whose index is i. The indexes run from 0
    // to size - 1 without gaps, as chartNotes hands them out, so each slot is filled.
    std::vector<const ChartNote*> byIndex(laidOut.size());
    for (const ChartNote& n : laidOut) byIndex[static_cast<std::size_t>(n.index)] = &n;
    for (std::size_t i = 0; i < byIndex.size(); ++i) {
        const ChartNote& n = *byIndex[i];
        // Index order means the previous sprite is already made. It has to be, since a held
        // piece's constructor stretches the piece before it. The first note has prevIndex -1, gets
        // null and so becomes its own predecessor.
        const Ref<Note> previous = n.prevIndex >= 0 ? made[static_cast<std::size_t>(n.prevIndex)] : nullptr;
        Ref<Note> sprite = n.isSustainNote ? make<Note>(n.strumTime, n.noteData, previous, true)
                                           : make<Note>(n.strumTime, n.noteData, previous);
        if (!n.isSustainNote) sprite->sustainLength = n.sustainLength;
        sprite->scrollFactor->set();
        sprite->mustPress = n.mustPress;
        sprite->set_x(sprite->x + n.xShift);
        made[i] = sprite;
    }
    unspawnNotes.clear();
    unspawnNotes.reserve(laidOut.size());
    // Spawning takes notes from the front, so the list must be in time order and not in the order
    // of making.
    for (const ChartNote& n : laidOut) unspawnNotes.push_back(made[static_cast<std::size_t>(n.index)]);
    generatedMusic = true;
}

// Makes one side's four arrows, player 0 for the opponent and 1 for the player. They go into that
// side's group and also into strumLineNotes, where the opponent's must come first: noteStep and
// updateModchart take its entries 0 to 3 as the opponent's arrows.
void PlayState::generateStaticArrows(int32_t player) {
    static const char* const STATIC_PREFIX[] = {"arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"};
    static const char* const LANE_NAME[] = {"left", "down", "up", "right"};
    const std::string style = SONG && SONG->noteStyle ? *SONG->noteStyle : "normal";

    for (int32_t i = 0; i < 4; ++i) {
        Ref<VzSprite> arrow = make<VzSprite>(0, strumLine->y);
        if (style == "pixel") {
            arrow->loadGraphic(Paths::image("weeb/pixelUI/arrows-pixels"), true, 17, 17);
            arrow->animation->add("green", std::vector<int32_t>{6});
            arrow->animation->add("red", std::vector<int32_t>{7});
            arrow->animation->add("blue", std::vector<int32_t>{5});
            arrow->animation->add("purplel", std::vector<int32_t>{4});
            arrow->setGraphicSize(vudizi::num::truncInt(arrow->get_width() * daPixelZoom));
            arrow->updateHitbox();
            arrow->antialiasing = false;
            arrow->set_x(arrow->x + Note::swagWidth * i);
            arrow->animation->add("static", std::vector<int32_t>{i});
            // The sheet has four cells to a row, one per lane, so the next pose of a lane lies 4
            // cells further on. For lane 2 this gives static 2, pressed 6 and 10, confirm 14 and
            // 18.
            arrow->animation->add("pressed", std::vector<int32_t>{4 + i, 8 + i}, 12, false);
            arrow->animation->add("confirm", std::vector<int32_t>{12 + i, 16 + i}, i == 2 ? 12 : 24, false);
        } else {
            arrow->setFrames(Paths::getSparrowAtlas("NOTE_assets"));
            arrow->animation->addByPrefix("green", "arrowUP");
            arrow->animation->addByPrefix("blue", "arrowDOWN");
            arrow->animation->addByPrefix("purple", "arrowLEFT");
            arrow->animation->addByPrefix("red", "arrowRIGHT");
            arrow->antialiasing = true;
            arrow->setGraphicSize(vudizi::num::truncInt(arrow->get_width() * 0.7));
            arrow->set_x(arrow->x + Note::swagWidth * i);
            const std::string lane = LANE_NAME[i];
            arrow->animation->addByPrefix("static", STATIC_PREFIX[i]);
            arrow->animation->addByPrefix("pressed", lane + " press", 24, false);
            arrow->animation->addByPrefix("confirm", lane + " confirm", 24, false);
        }
        arrow->updateHitbox();
        arrow->scrollFactor->set();

        // Outside story mode the arrows drop in: they start 10 pixels high and invisible, and the
        // tween returns them to their place. The delays of 0.5, 0.7, 0.9 and 1.1 seconds make them
        // arrive one after another.
        if (!isStoryMode) {
            arrow->set_y(arrow->y - 10);
            arrow->set_alpha(0);
            vudizi::tweens::TweenOptions options;
            options.ease = vudizi::tweens::EaseFunction(&vudizi::tweens::VzEase::circOut);
            options.startDelay = 0.5 + 0.2 * i;
            vudizi::tweens::VzTween::tween(Dynamic(arrow), endValues({{"y", arrow->y + 10}, {"alpha", 1}}), 1,
                                           options);
        }

        arrow->ID = i;
        if (player == 0)
            cpuStrums->add(arrow);
        else if (player == 1)
            playerStrums->add(arrow);
        arrow->animation->play("static");
        arrow->set_x(arrow->x + 50);
        // The player's side is shifted by half the screen. On a screen 1280 wide the player's lane
        // 2 stands at 2 * 112 + 50 + 640 = 914, the same sum a Note gets from its constructor plus
        // the chart's xShift, so arrows and notes line up.
        arrow->set_x(arrow->x + (VzG::width / 2.0) * player);
        for (const Ref<VzSprite>& cpu : cpuStrums->members)
            if (cpu) cpu->centerOffsets();
        strumLineNotes->add(arrow);
    }
}

// Without a dialogue box the countdown starts at once. With one, the box itself calls
// startCountdown when it is finished, through the callback it was given in create, so this method
// must not do it too.
void PlayState::showItBitch(const Ref<vudizi::VzBasic>& box) {
    if (!box) {
        startCountdown();
        return;
    }
    inCutscene = true;
    add(box);
}

// Makes the arrows, then runs the script's start hook, which therefore finds the arrows in place.
// The clock is set five beats before zero and update counts it up, so the song begins when it
// reaches 0; at 120 beats per minute that is from -2500 ms.
void PlayState::startCountdown() {
    inCutscene = false;
    generateStaticArrows(0);
    generateStaticArrows(1);

    if (executeModchart && PlayStateLinks::createModchartState) {
        luaModchart = PlayStateLinks::createModchartState();
        if (luaModchart) luaModchart->executeState("start", {Dynamic(songTitle())});
    }

    talking = false;
    startedCountdown = true;
    Conductor::songPosition = -5 * Conductor::crochet;

    countdownTick = 0;
    // The timer ticks five times, one beat apart, and drives the images and sounds. It does not
    // start the song: that is left to the clock in update. It is kept in a member so that pausing
    // can stop it and destroy can cancel it.
    startTimer = make<vudizi::util::VzTimer>();
    startTimer->start(
        Conductor::crochet / 1000, [this](vudizi::util::VzTimer& timer) { countdownStep(timer); }, 5);
}

void PlayState::countdownStep(vudizi::util::VzTimer&) {
    if (dad) dad->dance();
    if (gf) gf->dance();
    if (boyfriend) boyfriend->playAnim("idle");
    const bool pixel = curStage == "school" || curStage == "schoolEvil";
    static const char* const DEFAULT_IMAGES[] = {"ready", "set", "go"};
    static const char* const PIXEL_IMAGES[] = {"weeb/pixelUI/ready-pixel", "weeb/pixelUI/set-pixel",
                                               "weeb/pixelUI/date-pixel"};
    static const char* const SOUNDS[] = {"intro3", "intro2", "intro1", "introGo"};
    const std::string suffix = pixel ? "-pixel" : "";
    // The tick runs from 0 to 4. Ticks 0 to 3 play a sound, ticks 1 to 3 also show a picture,
    // hence the tick - 1 below, and tick 4 just lets the characters dance.
    const int32_t tick = countdownTick;

    if (tick >= 1 && tick <= 3) {
        const char* image = (pixel ? PIXEL_IMAGES : DEFAULT_IMAGES)[tick - 1];
        Ref<VzSprite> sprite = make<VzSprite>();
        sprite->loadGraphic(Paths::image(image));
        sprite->scrollFactor->set();
        if (tick == 1) sprite->updateHitbox();
        if (curStage.starts_with("school"))
            sprite->setGraphicSize(vudizi::num::truncInt(sprite->get_width() * daPixelZoom));
        if (tick == 3) sprite->updateHitbox();
        sprite->screenCenter();
        add(sprite);
        sprite->set_y(sprite->y + 100);

        vudizi::tweens::TweenOptions options;
        options.ease = vudizi::tweens::EaseFunction(&vudizi::tweens::VzEase::cubeInOut);
        // A finished count-in image leaves the screen, so that restarts do not pile them up.
        options.onComplete = vudizi::tweens::TweenCallback::lambda([this, sprite](vudizi::tweens::VzTween&) {
            remove(sprite);
            sprite->destroy();
        });
        vudizi::tweens::VzTween::tween(Dynamic(sprite), endValues({{"y", sprite->y}, {"alpha", 0}}),
                                       Conductor::crochet / 1000, options);
    }
    if (tick >= 0 && tick <= 3 && VzG::sound) VzG::sound->play(Paths::sound(SOUNDS[tick] + suffix), 0.6);
    countdownTick++;
}

// Called by update when the clock first reaches zero. Clearing startingSong first matters, since
// that flag is what sends update here and what tells closeSubState whether there is music to
// resume.
void PlayState::startSong() {
    startingSong = false;
    songStarted = true;
    previousFrameTime = VzG::game ? VzG::game->ticks : 0;
    lastReportedPlayheadPosition = 0;

    // The instrumental is loaded even when the screen was paused in this frame: it then waits,
    // paused at its start, for the pause menu to close.
    const std::optional<std::string> folder = songFolder(curSong);
    if (folder) {
        VzG::sound->playMusic(Paths::inst(*folder), 1, false);
    } else {
        // A title without a usable folder still gets an empty sound, so that the lines below,
        // which use music without a check, have an object to work on.
        VzG::sound->music = make<vudizi::system::VzSound>();
    }
    const Ref<vudizi::system::VzSound> music = VzG::sound->music;
    if (paused) {
        music->pause();
        music->set_time(0);
    }
    // The end of the instrumental is what ends the song.
    music->onComplete = [this] { endSong(); };
    if (!paused) vocals->play();
    songLength = music->get_length();

    if (saveBool("songPosition")) {
        remove(songPosBG);
        remove(songPosBar);
        songPosBG = make<VzSprite>(0, 10);
        songPosBG->loadGraphic(Paths::image("healthBar"));
        if (saveBool("downscroll")) songPosBG->set_y(VzG::height * 0.9 + 45);
        songPosBG->screenCenter(vudizi::util::VzAxes::X);
        songPosBG->scrollFactor->set();
        add(songPosBG);

        songPosBar = make<vudizi::ui::VzBar>(
            songPosBG->x + 4, songPosBG->y + 4, vudizi::ui::VzBarFillDirection::LEFT_TO_RIGHT,
            barSide(songPosBG->get_width()), barSide(songPosBG->get_height()), Ref<vudizi::RefCounted>(this),
            "songPositionBar", 0, songLength - 1000);
        songPosBar->numDivisions = 1000;
        songPosBar->scrollFactor->set();
        songPosBar->createFilledBar(static_cast<int32_t>(0xFF808080u), static_cast<int32_t>(0xFF00FF00u));
        add(songPosBar);

        Ref<VzText> name =
            make<VzText>(songPosBG->x + songPosBG->get_width() / 2 - 20, songPosBG->y, 0, songTitle(), 16);
        if (saveBool("downscroll")) name->set_y(name->y - 3);
        hudStyle(*name, 16, "right");
        name->scrollFactor->set();
        add(name);
        songPosBG->set_cameras(onlyCamera(camHUD));
        songPosBar->set_cameras(onlyCamera(camHUD));
        name->set_cameras(onlyCamera(camHUD));
    }

    static const char* const HEADBANG[] = {"Dobbelin", "Wharfton Nice", "Crackvane", "Mossglint",
                                           "Tallowfen"};
    allowedToHeadbang = std::find(std::begin(HEADBANG), std::end(HEADBANG), curSong) != std::end(HEADBANG);

    publishPresence(playingDetails(), scoreState(true), false);
}

// Brings the vocals and the clock to the music's position, which is taken as the truth. With
// resyncingVocals off it corrects the clock alone and starts no sound; continueStoryWeek relies on
// this to keep stopped music silent during the closing dialogue.
void PlayState::resyncVocals() {
    const Ref<vudizi::system::VzSound> music = VzG::sound ? VzG::sound->music : nullptr;
    if (!music) return;
    if (!resyncingVocals) {
        Conductor::songPosition = music->get_time();
        return;
    }
    // The vocals are paused while their time is moved and start again after it, so both tracks go
    // on from the same position.
    vocals->pause();
    music->play();
    Conductor::songPosition = music->get_time();
    vocals->set_time(Conductor::songPosition);
    vocals->play();
    publishPresence(playingDetails(), scoreState(true), false);
}

void PlayState::stepHit() {
    MusicBeatState::stepHit();

    const Ref<vudizi::system::VzSound> music = VzG::sound ? VzG::sound->music : nullptr;
    // The clock is advanced by frame times and drifts from the sound. With the clock at 5000 ms,
    // music anywhere from 4980 to 5020 is left alone, while 5021 triggers a resync.
    if (music && (music->get_time() > Conductor::songPosition + RESYNC_LIMIT_MS ||
                  music->get_time() < Conductor::songPosition - RESYNC_LIMIT_MS))
        resyncVocals();

    if (moveSky) sendCloud();

    if (executeModchart && luaModchart) {
        luaModchart->setVar("curStep", Dynamic(curStep));
        luaModchart->executeState("stepHit", {Dynamic(curStep)});
    }

    if (music) songLength = music->get_length();
    publishPresence(playingDetails(), scoreState(false), true);
}

namespace {

// Reads a script variable as a number; a missing or non-numeric value counts as 0, so a script
// that never sets an angle leaves the camera straight.
double modchartNumber(ModchartHost& host, std::string_view name) {
    const Dynamic value = host.getVar(name, "float");
    return value.isNumber() ? value.asFloat() : 0;
}

// Numbers count as true when not 0 (the host writes booleans as 1 and 0), a script's own
// boolean as itself.
bool modchartFlag(ModchartHost& host, std::string_view name) {
    const Dynamic value = host.getVar(name, "bool");
    if (value.isBool()) return value.asBool();
    return value.isNumber() && value.asFloat() != 0;
}

} // namespace

// One frame's exchange with the script. The current position and zooms go in, the update hook
// runs, and then the values it left behind are applied to cameras, HUD and arrows. Reading them
// before the hook would show the script's changes a frame late.
void PlayState::updateModchart(double elapsed) {
    if (!executeModchart || !luaModchart || !songStarted) return;
    luaModchart->setVar("songPos", Dynamic(Conductor::songPosition));
    luaModchart->setVar("hudZoom", Dynamic(camHUD ? camHUD->zoom : 1.0));
    luaModchart->setVar("cameraZoom", Dynamic(VzG::camera ? VzG::camera->zoom : 1.0));
    luaModchart->executeState("update", {Dynamic(elapsed)});

    // The wiggles see what the script set in this frame's hook, before the camera reads it.
    for (const Ref<WiggleEffect>& wiggle : luaWiggles) {
        vudizi::trace("wiggle le gaming");
        if (wiggle) wiggle->update(elapsed);
    }

    // The angles are written back each frame, so whatever other code gave these cameras is
    // replaced as long as a script runs.
    if (VzG::camera) VzG::camera->set_angle(modchartNumber(*luaModchart, "cameraAngle"));
    if (camHUD) camHUD->set_angle(modchartNumber(*luaModchart, "camHudAngle"));

    const bool hud = !modchartFlag(*luaModchart, "showOnlyStrums");
    for (vudizi::VzBasic* part :
         std::initializer_list<vudizi::VzBasic*>{healthBarBG.get(), healthBar.get(), iconP1.get(),
                                                 iconP2.get(), scoreTxt.get(), vornEngineWatermark.get()})
        if (part) part->set_visible(hud);

    const bool opponent = modchartFlag(*luaModchart, "strumLine1Visible");
    const bool player = modchartFlag(*luaModchart, "strumLine2Visible");
    // The first four members are the opponent's arrows, as startCountdown makes that side first.
    if (strumLineNotes)
        for (std::size_t i = 0; i < 4 && i < strumLineNotes->members.size(); ++i)
            if (strumLineNotes->members[i]) strumLineNotes->members[i]->set_visible(opponent);
    if (playerStrums)
        for (const auto& strum : playerStrums->members)
            if (strum) strum->set_visible(player);
}

void PlayState::reportKeysPressed(const std::array<bool, 4>& pressed) {
    static constexpr std::array<std::string_view, 4> LANES = {"left", "down", "up", "right"};
    if (!executeModchart || !luaModchart) return;
    for (std::size_t lane = 0; lane < LANES.size(); ++lane)
        if (pressed[lane]) luaModchart->executeState("keyPressed", {Dynamic(LANES[lane])});
}

void PlayState::reportNote(std::string_view hook, int32_t lane) {
    if (!executeModchart || !luaModchart) return;
    luaModchart->executeState(hook, {Dynamic(lane), Dynamic(Conductor::songPosition)});
}

std::pair<int32_t, int32_t> PlayState::modchartFollowOffset() const {
    if (!luaModchart) return {0, 0};
    return {vudizi::num::truncInt(modchartNumber(*luaModchart, "followXOffset")),
            vudizi::num::truncInt(modchartNumber(*luaModchart, "followYOffset"))};
}

// Finishes the song once: the replay or the borrowed settings are dealt with first, then the
// script is stopped, the sound muted and the score saved, and last the next state is chosen. The
// branches for offset testing and free play return early, so what follows them applies to story
// mode alone.
void PlayState::endSong() {
    // The music's callback is not the only way the state could come here; the flag makes a second
    // call do nothing, so a score or a playlist entry is not counted twice.
    if (endingSong) return;
    endingSong = true;

    // A played song stores its hit times. A watched one has nothing new to store and gives the
    // player's settings back instead.
    if (!loadRep) {
        if (rep) (void)rep->SaveReplay(saveNotes);
    } else {
        giveBackReplaySettings();
    }

    const Dynamic& cap = SaveData::field("fpsCap");
    if (cap.isNumber() && cap.asFloat() > 290) Main::get().setFPSCap(290);

    if (luaModchart) {
        luaModchart->die();
        luaModchart = nullptr;
    }

    canPause = false;
    const Ref<vudizi::system::VzSound> music = VzG::sound ? VzG::sound->music : nullptr;
    if (music) music->set_volume(0);
    if (vocals) vocals->set_volume(0);

    const std::string title = songTitle();
    if (SONG && SONG->validScore) {
        std::string name = hyphenated(title);
        // These two songs keep their scores under a key that differs from their hyphenated title;
        // changing it would separate players from scores already saved.
        if (name == "Sire-Fray") name = "Sirefray";
        if (name == "Wharfton-Nice") name = "Wharfton";
        Highscore::saveScore(name, songScore, storyDifficulty);
    }

    if (offsetTesting) {
        VzG::sound->playMusic(Paths::music("freakyMenu"));
        offsetTesting = false;
        requestSwitch(PlayStateLinks::getNextState(PlayStateLinks::optionsMenu(), false));
        SaveData::setField("offset", Dynamic(offsetTest));
        return;
    }

    if (!isStoryMode) {
        vudizi::trace("WENT BACK TO FREEPLAY??");
        requestSwitch(PlayStateLinks::freeplayState());
        return;
    }

    // The week's total is added up before the finished song leaves the playlist. The front entry
    // is the song just played, so an empty list after the erase means the week is over.
    campaignScore = vudizi::num::wrapAdd(campaignScore, songScore);
    if (!storyPlaylist.empty()) storyPlaylist.erase(storyPlaylist.begin());

    if (storyPlaylist.empty())
        endStoryWeek(title);
    else
        continueStoryWeek(title, music);
}

// Writes back what borrowReplaySettings kept, or the values false, 1 and false when nothing was
// kept. The store is emptied afterwards, so the next replay keeps the settings the player has by
// then and not these.
void PlayState::giveBackReplaySettings() {
    // Watching a replay borrowed these settings; the player gets their own back.
    const std::array<Dynamic, 3> own =
        ownReplaySettings ? *ownReplaySettings
                          : std::array<Dynamic, 3>{Dynamic(false), Dynamic(1), Dynamic(false)};
    SaveData::setField("botplay", own[0]);
    SaveData::setField("scrollSpeed", own[1]);
    SaveData::setField("downscroll", own[2]);
    ownReplaySettings.reset();
}

// Closes a story week: menu music and transitions come back, the next week is unlocked, the week
// score is stored and the unlock flags are written to the save. campaignScore must already hold
// the last song's points.
void PlayState::endStoryWeek(const std::string& title) {
    VzG::sound->playMusic(Paths::music("freakyMenu"));
    transIn = vudizi::addons::transition::VzTransitionableState::defaultTransIn;
    transOut = vudizi::addons::transition::VzTransitionableState::defaultTransOut;
    if (vudizi::asciiLower(title) == "everfixed") {
        SaveData::setField("beatVexlin", Dynamic(true));
        requestSwitch(PlayStateLinks::getNextState(
            PlayStateLinks::videoState("assets/videos/vexlin credits sequence update.webm",
                                       PlayStateLinks::storyMenuState()),
            false));
    } else {
        requestSwitch(PlayStateLinks::storyMenuState());
    }
    if (luaModchart) {
        luaModchart->die();
        luaModchart = nullptr;
    }
    std::vector<bool>& unlocked = StoryMenuState::weekUnlocked;
    if (!unlocked.empty()) {
        // The index is held inside the list. After week 3 of a list of 8 flags, flag 4 is set;
        // after the last week the last flag is simply set again.
        const std::size_t next = std::min<std::size_t>(
            static_cast<std::size_t>(std::max(0, vudizi::num::wrapAdd(storyWeek, 1))), unlocked.size() - 1);
        unlocked[next] = true;
    }
    if (SONG && SONG->validScore) Highscore::saveWeekScore(storyWeek, campaignScore, storyDifficulty);
    Dynamic flags = Dynamic::array();
    for (const bool flag : unlocked) flags.getArray()->push_back(Dynamic(flag));
    SaveData::setField("weekUnlocked", flags);
    // The flags are flushed at once, so the unlock does not depend on a later save; a failure is
    // traced and play goes on.
    if (VzG::save && !VzG::save->flush()) vudizi::trace("The unlocked weeks were not saved");
}

// Prepares the next song of the week. The playlist's front is already the next song, since endSong
// removed the finished one. The transitions are skipped and the camera target handed on, so the
// change looks like one continuous scene.
void PlayState::continueStoryWeek(const std::string& title, const Ref<vudizi::system::VzSound>& music) {
    // The suffix selects the chart file: difficulty 0 adds -easy and 2 adds -hard, while 1 uses
    // the plain name.
    const std::string suffix = storyDifficulty == 0 ? "-easy" : storyDifficulty == 2 ? "-hard" : "";
    vudizi::trace("LOADING NEXT SONG");
    const std::string next = Paths::songKey(storyPlaylist.front());
    vudizi::trace(next + suffix);
    vudizi::addons::transition::VzTransitionableState::skipNextTransIn = true;
    vudizi::addons::transition::VzTransitionableState::skipNextTransOut = true;
    // followCamera in the next PlayState picks this object up, so its camera starts where this one
    // stood.
    prevCamFollow = camFollow;
    if (music) music->stop();

    if (songFolder(title) == std::optional<std::string>(CUTSCENE_SONG) && PlayStateLinks::dialogueBox) {
        inCutscene = true;
        camZooming = false;
        // From here on a drift found by stepHit may move the clock but must not start the stopped
        // tracks again.
        resyncingVocals = false;
        if (music) music->stop();
        if (vocals) vocals->stop();
        paused = true;
        if (boyfriend) boyfriend->stunned = true;
        dialogue = CoolUtil::coolTextFile(Paths::txt(std::string(CUTSCENE_SONG) + "/endDialogue"));
        // The song name and suffix are copied into the callback because it runs when the dialogue
        // ends, long after this method has returned. If no box is made, the next song is loaded
        // directly below.
        Ref<vudizi::VzBasic> box = PlayStateLinks::dialogueBox(
            false, dialogue, [this, next, suffix] { nextStorySong(next, suffix); });
        if (box) {
            if (auto* object = dynamic_cast<vudizi::VzObject*>(box.get())) object->scrollFactor->set();
            box->set_cameras(onlyCamera(camHUD));
            add(box);
            return;
        }
    }
    nextStorySong(next, suffix);
}

// Loads the chart into SONG before the new PlayState is asked for, since its create reads SONG. A
// chart that cannot be used shows its message and leads back to the story menu.
void PlayState::nextStorySong(const std::string& next, const std::string& suffix) {
    try {
        SONG = Song::loadFromJson(next + suffix, storyPlaylist.front(), storyPlaylist.front());
    } catch (const ChartError& error) {
        CoolUtil::showMessage(error.what());
        requestSwitch(PlayStateLinks::storyMenuState());
        return;
    }
    if (next == "gearwheel-carousel")
        requestSwitch(PlayStateLinks::getNextState(
            PlayStateLinks::videoState("assets/videos/cutscene_2_final.webm", make<PlayState>()), false));
    else
        requestSwitch(PlayStateLinks::getNextState(make<PlayState>(), false));
}

void PlayState::requestSwitch(const Ref<vudizi::VzState>& next) { VzG::switchState(next); }

// Stops music, vocals and the countdown timer before a sub-state opens, but only if paused is
// already set. Callers such as the pause key and gameOver therefore set the flag first.
void PlayState::openSubState(const Ref<vudizi::VzSubState>& sub) {
    if (paused) {
        if (VzG::sound && VzG::sound->music) {
            VzG::sound->music->pause();
            if (vocals) vocals->pause();
        }
        publishPresence("PAUSED on " + songTitle() + " (" + storyDifficultyText + ") " +
                            Ratings::GenerateLetterRank(accuracy),
                        scoreState(false), false);
        // A countdown still running is frozen and goes on from the same tick when the sub-state
        // closes.
        if (startTimer && !startTimer->finished) startTimer->active = false;
    }
    MusicBeatState::openSubState(sub);
}

// Undoes what openSubState stopped. paused is cleared here, so sub-states need not know about it.
void PlayState::closeSubState() {
    if (paused) {
        // During the countdown there is no song to resume, and a resync would start the music too
        // early; hence the test of startingSong.
        if (VzG::sound && VzG::sound->music && !startingSong) resyncVocals();
        if (startTimer && !startTimer->finished) startTimer->active = true;
        paused = false;
        // A finished timer means the song is under way, so the status shows score and remaining
        // time; before that it shows the title alone.
        if (startTimer && startTimer->finished)
            publishPresence(playingDetails(), scoreState(true), true);
        else
            publishPresence(detailsText,
                            songTitle() + " (" + storyDifficultyText + ") " +
                                Ratings::GenerateLetterRank(accuracy),
                            false);
    }
    MusicBeatState::closeSubState();
}

// Zooms in over four steps, which is one beat: with 125 ms steps it takes half a second.
void PlayState::tweenCamIn() {
    vudizi::tweens::TweenOptions options;
    options.ease = vudizi::tweens::EaseFunction(&vudizi::tweens::VzEase::elasticInOut);
    vudizi::tweens::VzTween::num(
        VzG::camera->zoom, 1.3, Conductor::stepCrochet * 4 / 1000, options,
        vudizi::Delegate<void(double)>::lambda([](double zoom) { VzG::camera->set_zoom(zoom); }));
}

namespace {

bool startsWithSing(const Character& character) {
    const auto name = character.animation->get_name();
    return name && name->starts_with("sing");
}

double gameRandomFloat(double min, double max) { return VzG::random->float_(min, max); }

int32_t gameRandomInt(int32_t min, int32_t max) { return VzG::random->int_(min, max); }

// A percentage: chance(10) is true for about one draw in ten.
bool chance(double percent) { return gameRandomFloat(0, 100) < percent; }

} // namespace

// Runs once per beat. The script hears of the beat before the game reacts to it, and within a
// character's poses the later call wins: boyfriend first falls back to idle and may then be given
// his cheer.
void PlayState::beatHit() {
    MusicBeatState::beatHit();

    if (generatedMusic && notes) sortNotesByY();

    if (executeModchart && luaModchart) {
        luaModchart->setVar("curBeat", Dynamic(curBeat));
        luaModchart->executeState("beatHit", {Dynamic(curBeat)});
    }

    if (vudizi::asciiLower(songTitle()) == "everfixed" && curBeat == 202) startFallSequence();

    if (curSong == "Tutorial" && dad && dad->curCharacter == "gf") {
        // Odd beats sway left and even beats right, so the girlfriend standing in as the opponent
        // keeps dancing.
        const char* name = curBeat % 2 == 1 ? "danceLeft" : "danceRight";
        if (dad->animOffsets.contains(name)) dad->playAnim(name);
    }

    // A section lasts 16 steps, so step 37 lies in section 2. Steps before the song give a
    // negative index and are left out.
    const double sectionIndex = std::floor(curStep / 16.0);
    if (SONG && sectionIndex >= 0 && sectionIndex < static_cast<double>(SONG->notes.size())) {
        if (const Ref<Section>& section = SONG->notes[static_cast<std::size_t>(sectionIndex)]) {
            // A section can change the tempo, but a value that Song::playableTempo refuses is
            // ignored, because step and beat lengths are derived from it.
            if (section->changeBPM && Song::playableTempo(section->bpm)) Conductor::changeBPM(section->bpm);
            // A singing pose is not cut short by the beat; the opponent dances again once the pose
            // has ended.
            if (dad && !startsWithSing(*dad) && dad->curCharacter != "gf") dad->dance();
        }
    }

    if (wiggleShit) wiggleShit->update(Conductor::crochet);

    bumpCameras();

    for (const Ref<HealthIcon>& icon : {iconP1, iconP2}) {
        if (!icon) continue;
        // A jump in size on the beat; placeIcons pulls the icons back towards their normal size on
        // the following frames.
        icon->setGraphicSize(vudizi::num::truncInt(icon->get_width() + 30));
        icon->updateHitbox();
    }

    // A speed below 1 would divide by zero; it dances on every beat then.
    if (gf && curBeat % std::max(1, gfSpeed) == 0) gf->dance();

    if (boyfriend && !startsWithSing(*boyfriend)) boyfriend->playAnim("idle");

    if (boyfriend && curBeat % 8 == 7 && curSong == "Dobbelin") boyfriend->playAnim("hey", true);

    if (boyfriend && dad && curBeat % 16 == 15 && songTitle() == "Tutorial" && dad->curCharacter == "gf" &&
        curBeat > 16 && curBeat < 48) {
        boyfriend->playAnim("hey", true);
        dad->playAnim("cheer", true);
    }

    const bool shown = saveBool("distractions");
    animateStage(shown);

    // Past the chance, more beats than lightningOffset must have gone by since the last strike.
    // That offset is drawn anew with each strike, between 8 and 24.
    if (isHalloween && chance(10) && curBeat > lightningStrikeBeat + lightningOffset && shown)
        lightningStrikeShit();
}

void PlayState::sortNotesByY() {
    // Ascending y with downscroll; a removed member's empty slot goes last either way.
    const int32_t order = saveBool("downscroll") ? -1 : 1;
    notes->sort(
        [](int32_t o, const Ref<Note>& a, const Ref<Note>& b) {
            if (!a || !b) return a ? -1 : b ? 1 : 0;
            return vudizi::util::VzSort::byY(o, a, b);
        },
        order);
}

// Gives both cameras a small push that update lets fade away. Nothing is added once the game
// camera is at 1.35 or more, which stops repeated bumps from piling up.
void PlayState::bumpCameras() {
    // In this stretch of this song the bump comes on every beat. On a beat divisible by 4 the
    // general rule below is checked as well, so the two add up to 0.03 for the game and 0.06 for
    // the HUD.
    if (vudizi::asciiLower(curSong) == "zelnor" && curBeat >= 168 && curBeat <= 199 && camZooming &&
        VzG::camera->zoom < 1.35) {
        VzG::camera->set_zoom(VzG::camera->zoom + 0.015);
        camHUD->set_zoom(camHUD->zoom + 0.03);
    }
    if (camZooming && VzG::camera->zoom < 1.35 && curBeat % 4 == 0) {
        VzG::camera->set_zoom(VzG::camera->zoom + 0.015);
        camHUD->set_zoom(camHUD->zoom + 0.03);
    }
}

void PlayState::animateStage(bool shown) {
    if (curStage == "limo") {
        if (!shown) return;
        if (grpLimoDancers)
            for (const Ref<BackgroundDancer>& dancer : grpLimoDancers->members)
                if (dancer) dancer->dance();
        if (chance(10) && fastCarCanDrive) fastCarDrive();
    } else if (curStage == "mall") {
        if (!shown) return;
        upperBoppers->animation->play("bop", true);
        bottomBoppers->animation->play("bop", true);
        santa->animation->play("idle", true);
    } else if (curStage == "wharfton") {
        if (shown) {
            // Counts the beats on which no train is running. After a train it restarts between -4
            // and 0 and must exceed 8, so at least 9 to 13 beats pass before the next one may
            // leave.
            if (!trainMoving) trainCooldown += 1;
            if (curBeat % 4 == 0 && wharftonCityLights) {
                for (const Ref<VzSprite>& light : wharftonCityLights->members)
                    if (light) light->set_visible(false);
                curLight = gameRandomInt(0, wharftonCityLights->length - 1);
                if (const Ref<VzSprite>& light =
                        wharftonCityLights->members[static_cast<std::size_t>(curLight)])
                    light->set_visible(true);
            }
        }
        // The chance is drawn on every such beat, whether the train may leave or not.
        if (curBeat % 8 == 4 && chance(30) && !trainMoving && trainCooldown > 8 && shown) {
            trainCooldown = gameRandomInt(-4, 0);
            trainStart();
        }
    } else if (curStage == "school") {
        if (shown && bgGirls) bgGirls->dance();
    }
}

// Plays the falling scene in stages. After 0.7 seconds the girlfriend reacts; after 3.4 the camera
// target drops for one second; then both singers are replaced by falling versions high above the
// stage, which come down 1 second later in 0.4 seconds. The sky starts moving with the opponent's
// landing, about 5.8 seconds in.
void PlayState::startFallSequence() {
    // Keeps sectionFrame from pulling the camera target back to a singer while the tweens below
    // move it.
    useRegularCamera = false;
    camFollow->set_y(510);
    camFollow->set_x(780);

    speen->set_visible(true);
    speen->setPosition(dad->x - 340, dad->y - 630);
    speen->animation->play("thething");

    dad->set_visible(false);
    boyfriend->set_visible(false);

    auto cry = make<vudizi::util::VzTimer>();
    cry->start(0.7, [](vudizi::util::VzTimer&) {
        if (gf) gf->playAnim("vexlin", true);
    });

    vudizi::tweens::TweenOptions camera;
    camera.ease = vudizi::tweens::EaseFunction(&vudizi::tweens::VzEase::quadInOut);
    camera.startDelay = 3.4;
    camera.onComplete = vudizi::tweens::TweenCallback::lambda([this](vudizi::tweens::VzTween&) {
        remove(dad);
        dad = make<Character>(-100, -10000, "vexlin-fall");
        add(dad);
        vudizi::tweens::TweenOptions fall;
        fall.startDelay = 1;
        fall.onComplete =
            vudizi::tweens::TweenCallback::lambda([this](vudizi::tweens::VzTween&) { moveSky = true; });
        vudizi::tweens::VzTween::tween(Dynamic(dad), endValues({{"y", -8300}}), 0.4, fall);

        remove(boyfriend);
        boyfriend = make<Boyfriend>(1040, -10000, "bf-fail");
        add(boyfriend);
        vudizi::tweens::TweenOptions bfFall;
        bfFall.startDelay = 1;
        vudizi::tweens::VzTween::tween(Dynamic(boyfriend), endValues({{"y", -8200}}), 0.4, bfFall);
    });
    vudizi::tweens::VzTween::tween(Dynamic(camFollow), endValues({{"y", -8000}}), 1, camera);
}

// Called on each step while the sky moves, and lets a cloud through on about one step in 17. The
// copy starts one and a half screens below the camera target and rises to the same distance above
// it in under half a second.
void PlayState::sendCloud() {
    if (gameRandomInt(0, 16) != 1 || !theCloud) return;
    Ref<VzSprite> cloud = theCloud->clone();
    cloud->setPosition(gameRandomInt(-1400, 1100), camFollow->y + 1.5 * VzG::height);
    // Taking the singers out and adding them again moves them to the end of the draw order, over
    // earlier clouds; the new cloud is added last and passes in front of them.
    remove(dad);
    remove(boyfriend);
    add(dad);
    add(boyfriend);
    add(cloud);
    const double s = gameRandomFloat(0.8, 1);
    cloud->scale->set(s, s);
    vudizi::tweens::TweenOptions options;
    options.onComplete =
        vudizi::tweens::TweenCallback::lambda([this, cloud](vudizi::tweens::VzTween&) { remove(cloud); });
    vudizi::tweens::VzTween::tween(Dynamic(cloud), endValues({{"y", camFollow->y - 1.5 * VzG::height}}),
                                   gameRandomFloat(0.4, 0.5), options);
}

void PlayState::fastCarDrive() {
    if (!saveBool("distractions")) return;
    VzG::sound->play(Paths::soundRandom("carPass", 0, 1), 0.7);
    // A step that measured no time would give the car an infinite speed: the nominal step
    // stands in for it.
    const double elapsed = VzG::elapsed > 0 ? VzG::elapsed : 1.0 / std::max(1, VzG::updateFramerate);
    // Dividing by the frame time makes the distance per frame the same at any frame rate. A draw
    // of 170 at 60 frames a second gives 170 * 60 * 3 = 30600 pixels a second, or 510 per frame.
    fastCar->velocity->x = gameRandomInt(170, 220) / elapsed * 3;
    // Blocks a second start until resetFastCar, two seconds later, has put the car back off
    // screen.
    fastCarCanDrive = false;
    auto timer = make<vudizi::util::VzTimer>();
    timer->start(2, [this](vudizi::util::VzTimer&) { resetFastCar(); });
}

void PlayState::resetFastCar() {
    if (!saveBool("distractions") || !fastCar) return;
    fastCar->set_x(-12600);
    fastCar->set_y(gameRandomInt(140, 250));
    fastCar->velocity->x = 0;
    fastCarCanDrive = true;
}

void PlayState::trainStart() {
    if (!saveBool("distractions")) return;
    trainMoving = true;
    if (trainSound && !trainSound->get_playing()) trainSound->play(true);
}

// One tick of the train's movement. The train waits until its sound has played for 4.7 seconds,
// then moves 400 pixels left per tick; update calls this at a fixed rate, as the step is not
// scaled by time.
void PlayState::updateTrainPos() {
    if (!saveBool("distractions")) return;
    if (trainSound && trainSound->get_time() >= 4700) {
        startedMoving = true;
        if (gf) gf->playAnim("hairBlow");
    }
    if (!startedMoving) return;
    wharftonTrain->set_x(wharftonTrain->x - 400);
    // A few cars are made to look like a long train: past -2000 the sprite jumps back to -1150,
    // which it leaves again after three ticks. Each jump uses up one of the 8 cars, and after the
    // last the train runs on to -4000.
    if (wharftonTrain->x < -2000 && !trainFinishing) {
        wharftonTrain->set_x(-1150);
        trainCars -= 1;
        if (trainCars <= 0) trainFinishing = true;
    }
    if (wharftonTrain->x < -4000 && trainFinishing) trainReset();
}

// Puts the train back right of the screen and restores the car count, so the next trainStart finds
// the same state as the first.
void PlayState::trainReset() {
    if (!saveBool("distractions")) return;
    if (gf) gf->playAnim("hairFall");
    wharftonTrain->set_x(VzG::width + 200);
    trainMoving = false;
    trainCars = 8;
    trainFinishing = false;
    startedMoving = false;
}

// Records the beat and draws a new waiting time, which beatHit checks before it allows another
// strike.
void PlayState::lightningStrikeShit() {
    VzG::sound->play(Paths::soundRandom("thunder_", 1, 2));
    halloweenBG->animation->play("lightning");
    lightningStrikeBeat = curBeat;
    lightningOffset = gameRandomInt(8, 24);
    boyfriend->playAnim("scared", true);
    gf->playAnim("scared", true);
}

void PlayState::schoolIntro(const Ref<vudizi::VzBasic>& box) {
    const auto overlay = [](uint32_t colour) {
        Ref<VzSprite> sprite = make<VzSprite>(-100, -100);
        sprite->makeGraphic(VzG::width * 2, VzG::height * 2, static_cast<int32_t>(colour));
        sprite->scrollFactor->set();
        return sprite;
    };
    Ref<VzSprite> black = overlay(0xFF000000u);
    add(black);
    Ref<VzSprite> red = overlay(0xFFFF1B31u);
    Ref<VzSprite> senpaiEvil = make<VzSprite>();
    senpaiEvil->setFrames(Paths::getSparrowAtlas("weeb/sorvaneCrazy"));
    senpaiEvil->animation->addByPrefix("idle", "Sorvane Pre Explosion", 24, false);
    senpaiEvil->setGraphicSize(vudizi::num::truncInt(senpaiEvil->get_width() * 6));
    senpaiEvil->scrollFactor->set();
    senpaiEvil->updateHitbox();
    senpaiEvil->screenCenter();

    const std::string key = Paths::songKey(songTitle());
    // These two songs skip the visible black cover, but the timer still runs on the removed
    // sprite, so the timing stays the same for all three.
    if (key == "roses" || key == "thorns") {
        remove(black);
        if (key == "thorns") add(red);
    }

    // The alpha moves by 0.15 from 1 (or 0), which never lands exactly on 0 (or 1): the steps
    // are counted instead, seven of them for each fade.
    constexpr int32_t FADE_STEPS = 7;
    // The counter is shared through a pointer because the timer's callback is called repeatedly
    // and may be copied; a captured number would be fixed inside the lambda.
    auto fadeSteps = std::make_shared<int32_t>(0);
    auto fade = make<vudizi::util::VzTimer>();
    fade->start(0.3, [this, box, black, red, senpaiEvil, key, fadeSteps](vudizi::util::VzTimer& timer) {
        black->set_alpha(black->alpha - 0.15);
        if (++*fadeSteps < FADE_STEPS) {
            timer.reset(0.3);
            return;
        }
        if (box) {
            inCutscene = true;
            if (key == "thorns") {
                add(senpaiEvil);
                senpaiEvil->set_alpha(0);
                auto appearSteps = std::make_shared<int32_t>(0);
                auto appear = make<vudizi::util::VzTimer>();
                appear->start(0.3, [this, box, red, senpaiEvil, appearSteps](vudizi::util::VzTimer& t) {
                    senpaiEvil->set_alpha(senpaiEvil->alpha + 0.15);
                    if (++*appearSteps < FADE_STEPS) {
                        t.reset();
                        return;
                    }
                    senpaiEvil->animation->play("idle");
                    // The dialogue waits for the sound: its end callback clears the scene and
                    // fades in from white, and the box is added when that fade is over. The
                    // separate 3.2 second timer starts the fade to white while the sound still
                    // plays.
                    VzG::sound->play(Paths::sound("Sorvane_Dies"), 1, false, nullptr, true,
                                     [this, box, red, senpaiEvil] {
                                         remove(senpaiEvil);
                                         remove(red);
                                         VzG::camera->fade(
                                             vudizi::util::VzColor(0xFFFFFFFFu), 0.01, true,
                                             [this, box] { add(box); }, true);
                                     });
                    auto white = make<vudizi::util::VzTimer>();
                    white->start(3.2, [](vudizi::util::VzTimer&) {
                        VzG::camera->fade(vudizi::util::VzColor(0xFFFFFFFFu), 1.6, false);
                    });
                });
            } else {
                add(box);
            }
        } else {
            startCountdown();
        }
        remove(black);
    });
}

void PlayState::addObject(const Ref<vudizi::VzBasic>& object) { insert(memberCount(), object); }

void PlayState::removeObject(const Ref<vudizi::VzBasic>& object) { remove(object, true); }

std::string PlayState::playingDetails() const {
    return detailsText + " " + songTitle() + " (" + storyDifficultyText + ") " +
           Ratings::GenerateLetterRank(accuracy);
}

std::string PlayState::scoreState(bool lineBreak) const {
    return std::string(lineBreak ? "\nAcc: " : "Acc: ") +
           vudizi::num::toText(HelperFunctions::truncateFloat(accuracy, 2)) +
           "% | Score: " + vudizi::num::toText(songScore) + " | Misses: " + vudizi::num::toText(misses);
}

// Does nothing when no presence link is set. With the timer it passes the time left in the song: a
// length of 120000 at position 45000 gives 75000 ms.
void PlayState::publishPresence(const std::string& details, const std::string& state, bool withTimer) {
    if (!PlayStateLinks::changePresence) return;
    PlayStateLinks::changePresence(details, state, iconRPC, withTimer,
                                   withTimer ? songLength - Conductor::songPosition : 0);
}

namespace {

// How long before its time a note joins the screen. At speed 1 a note travels 0.45 pixels per ms,
// so it enters 3500 * 0.45 = 1575 pixels from its arrow.
constexpr double SPAWN_LEAD_MS = 3500;
constexpr double SCROLL_PX_PER_MS = 0.45;
constexpr double ICON_SIZE = 150;
constexpr double ICON_EASE = 0.09;
constexpr double ICON_OFFSET = 26;
constexpr double HEALTH_MAX = 2;
constexpr double ZOOM_KEEP = 0.95;
constexpr double PASS_HEALTH_LOSS = 0.075;
constexpr double MISS_HEALTH_LOSS = 0.04;
constexpr double DUPLICATE_WINDOW_MS = 10;
constexpr int32_t MASH_LIMIT = 8;
constexpr int32_t WHITE = static_cast<int32_t>(0xFFFFFFFFu);
constexpr int32_t RED = static_cast<int32_t>(0xFFFF0000u);
// The "wharfton" train moves at this rate, whatever the frame rate.
constexpr double TRAIN_FRAME_S = 1.0 / 24;
// The falling stage's sky rises this far each frame and starts over below the wrap line.
constexpr double SKY_SCROLL_PX = 40;
// The jump is 4327 pixels, which at 40 pixels a frame is about 109 frames of movement before the
// sky starts over.
constexpr double SKY_WRAP_AT_Y = -13297;
constexpr double SKY_WRAP_TO_Y = -8970;
// The chance that Enter opens the alternate pause screen in place of the pause menu.
constexpr double LUTEMIR_PAUSE_PERCENT = 0.1;

const char* const SING[] = {"singLEFT", "singDOWN", "singUP", "singRIGHT"};
const char* const SING_MISS[] = {"singLEFTmiss", "singDOWNmiss", "singUPmiss", "singRIGHTmiss"};
const char* const LANE_KEY[] = {"left", "down", "up", "right"};

bool keyJustPressed(int32_t code) {
    return VzG::keys && VzG::keys->checkStatus(code, vudizi::input::VzInputState::JUST_PRESSED);
}

std::string_view animName(const VzSprite& sprite) {
    if (!sprite.animation) return {};
    const auto& current = sprite.animation->get_curAnim();
    if (!current || !current->name) return {};
    return *current->name;
}

bool animFinished(const VzSprite& sprite) {
    if (!sprite.animation) return true;
    const auto& current = sprite.animation->get_curAnim();
    return !current || current->finished;
}

void setCurrentFrame(VzSprite& sprite, int32_t frame) {
    if (!sprite.animation) return;
    const auto& current = sprite.animation->get_curAnim();
    if (current) current->set_curFrame(frame);
}

double wallClockMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// The confirm pose's offsets sit 10 px up and left of centre, the down arrow's a little further.
void confirmOffset(VzSprite& strum) {
    strum.offset->x -= 10;
    strum.offset->y -= 10;
    if (strum.ID == 1) {
        strum.offset->x -= 4;
        strum.offset->y -= 2.5;
    }
}

// Finds the section of a step, or null outside the song. Truncation means steps -15 to -1 still
// fall into section 0, so the camera has a section to follow just before the song begins.
const Section* sectionAt(const Song& song, int32_t curStep) {
    const double index = std::trunc(curStep / 16.0);
    if (index < 0 || index >= static_cast<double>(song.notes.size())) return nullptr;
    return song.notes[static_cast<std::size_t>(index)].get();
}

// Whether girlfriend may cheer on this beat of the song, and whether she does.
struct CheerRule {
    const char* song;
    bool (*inRange)(int32_t beat);
    bool (*cheers)(int32_t beat);
};

constexpr CheerRule CHEERS[] = {
    {"Crackvane", [](int32_t b) { return b > 30 && b < 190 && !(b >= 90 && b <= 128); },
     [](int32_t b) { return b % 4 == 2; }},
    {"Dobbelin", [](int32_t b) { return b > 5 && b < 130; }, [](int32_t b) { return b % 8 == 7; }},
    {"Mossglint", [](int32_t b) { return b < 65 || (b > 130 && b < 145); },
     [](int32_t b) { return b % 16 == 15; }},
    {"Tallowfen", [](int32_t b) { return b > 10 && b < 220 && b != 111; },
     [](int32_t b) { return b % 8 == 7; }},
    {"Wharfton Nice", [](int32_t b) { return b < 250 && b != 184 && b != 216; },
     [](int32_t b) { return b % 16 == 8; }},
};

} // namespace

// One frame of play. The script runs first, then the base class, the keys for pausing and editing,
// the icons, the clock, the camera, the health check, spawning and the notes. The player's keys
// are handled last, so hits are judged against notes already moved to this frame's position.
void PlayState::update(double elapsed) {
    perfectMode = false;

    if (saveBool("botplay") && keyJustPressed(vudizi::input::VzKey::ONE))
        camHUD->set_visible(!camHUD->visible);

    if (executeModchart && luaModchart && songStarted) luaFrame(elapsed);

    // New hits are put at the front, so the oldest is at the back and the loop can stop at the
    // first one still inside the last second. With hits at 5200, 4900 and 4100 and the time 5300,
    // the last one goes and nps is 2.
    const double now = wallClockMs();
    while (!notesHitArray.empty() && notesHitArray.back() + 1000 < now) notesHitArray.pop_back();
    nps = static_cast<int32_t>(notesHitArray.size());
    maxNPS = std::max(maxNPS, nps);

    if (keyJustPressed(vudizi::input::VzKey::NINE) && iconP1 && iconP1->animation) {
        if (animName(*iconP1) == "bf-old")
            iconP1->animation->play(SONG->player1.value_or("bf"));
        else
            iconP1->animation->play("bf-old");
    }

    if (curStage == "wharfton" && trainMoving) {
        // The train's tick is held to at most 24 a second by adding up frame times, because
        // updateTrainPos moves a fixed distance per call.
        trainFrameTiming += elapsed;
        if (trainFrameTiming >= TRAIN_FRAME_S) {
            updateTrainPos();
            trainFrameTiming = 0;
        }
    }

    MusicBeatState::update(elapsed);

    scoreTxt->set_text(Ratings::CalculateRanking(songScore, songScoreDef, nps, maxNPS, accuracy));
    if (!saveBool("accuracyDisplay")) scoreTxt->set_text("Score: " + vudizi::num::toText(songScore));

    if (keyJustPressed(vudizi::input::VzKey::ENTER) && startedCountdown && canPause &&
        PlayStateLinks::pauseSubState) {
        // Stops updates below the menu but keeps the play screen drawn behind it. paused has to be
        // set before openSubState, which stops the sound only when it sees the flag.
        persistentUpdate = false;
        persistentDraw = true;
        paused = true;
        // The value is a percentage, so 0.1 means about one pause in a thousand.
        if (chance(LUTEMIR_PAUSE_PERCENT)) {
            vudizi::trace("LUTEMIR MAN EASTER EGG");
            requestSwitch(make<LutemirPause>());
        } else {
            const Ref<vudizi::math::VzPoint> at = boyfriend->getScreenPosition();
            openSubState(PlayStateLinks::pauseSubState(at->x, at->y));
        }
    }

    if (keyJustPressed(vudizi::input::VzKey::SEVEN) && PlayStateLinks::chartingState) {
        if (PlayStateLinks::changePresence) PlayStateLinks::changePresence("Chart Editor", "", "", true, 0);
        requestSwitch(PlayStateLinks::chartingState());
        if (luaModchart) {
            luaModchart->die();
            luaModchart = nullptr;
        }
    }

    placeIcons();

    // The clock runs on frame time both before and after the start. Before the start it climbs
    // from its negative value and calls startSong at 0; afterwards it feeds the song bar, and
    // stepHit corrects it against the music.
    if (startingSong) {
        if (startedCountdown) {
            Conductor::songPosition += VzG::elapsed * 1000;
            if (Conductor::songPosition >= 0) startSong();
        }
    } else {
        Conductor::songPosition += VzG::elapsed * 1000;
        songPositionBar = Conductor::songPosition;
        if (!paused) {
            const int32_t ticks = VzG::game ? VzG::game->ticks : 0;
            songTime += ticks - previousFrameTime;
            previousFrameTime = ticks;
            if (Conductor::songPosition != Conductor::lastSongPos) {
                // The time counted in ticks is averaged with the clock whenever the clock has
                // moved, which smooths out the jumps of either one.
                songTime = (songTime + Conductor::songPosition) * 0.5;
                Conductor::lastSongPos = Conductor::songPosition;
            }
        }
    }

    // sectionFrame uses the section without testing it, so this check must stay in front of the
    // call.
    if (generatedMusic && SONG && sectionAt(*SONG, curStep)) sectionFrame();

    if (camZooming) {
        // Keeps 95 percent of the distance to the resting zoom on each frame. A bump of 0.015 is
        // 0.01425 one frame later and fades towards the resting value.
        VzG::camera->set_zoom(defaultCamZoom + (VzG::camera->zoom - defaultCamZoom) * ZOOM_KEEP);
        camHUD->set_zoom(1 + (camHUD->zoom - 1) * ZOOM_KEEP);
    }

    if (curSong == "Quenlow") {
        if (curBeat == 16) {
            camZooming = true;
            gfSpeed = 2;
        } else if (curBeat == 48 || curBeat == 112) {
            gfSpeed = 1;
        } else if (curBeat == 80) {
            gfSpeed = 2;
        }
    }
    if (curSong == "Dobbelin" && curBeat >= 128 && curBeat <= 130 && vocals) vocals->set_volume(0);

    if (health <= 0) gameOver();
    if (saveBool("resetButton") && keyJustPressed(vudizi::input::VzKey::R) && !inCutscene) gameOver();

    // The list is in time order, so looking at the front is enough. At most one note joins per
    // frame, and a chord therefore comes in over several frames, well ahead of its time.
    if (!unspawnNotes.empty() && unspawnNotes.front() &&
        unspawnNotes.front()->strumTime - Conductor::songPosition < SPAWN_LEAD_MS) {
        notes->add(unspawnNotes.front());
        unspawnNotes.erase(unspawnNotes.begin());
    }

    if (generatedMusic) {
        if (moveSky && theSky) {
            theSky->set_y(theSky->y - SKY_SCROLL_PX);
            if (theSky->y <= SKY_WRAP_AT_Y) theSky->set_y(SKY_WRAP_TO_Y);
        }
        // Walks a copy, since noteStep may take notes out of the group. A note can also be dropped
        // by the handling of an earlier one, so alive is asked again here.
        for (const Ref<Note>& note : snapshotNotes())
            if (note->alive) noteStep(note);
    }

    if (saveBool("cpuStrums"))
        for (const Ref<VzSprite>& strum : cpuStrums->members)
            if (strum && animFinished(*strum)) {
                strum->animation->play("static");
                strum->centerOffsets();
            }

    // Keys are ignored while a dialogue or intro is on screen.
    if (!inCutscene) keyShit();
}

void PlayState::luaFrame(double elapsed) { updateModchart(elapsed); }

// Lets the icons shrink back after a beat and keeps them where the two colours of the bar meet. An
// icon 180 wide loses 9 percent of the 30 it has too much: 180 - 2.7, cut to 177.
void PlayState::placeIcons() {
    for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        const double width = icon->get_width();
        icon->setGraphicSize(std::trunc(width + (ICON_SIZE - width) * ICON_EASE), 0);
    }
    iconP1->updateHitbox();
    iconP2->updateHitbox();

    // The bar fills from the right, so the meeting point lies at 100 minus the percentage. At 50
    // percent it is the middle: player one's icon begins 26 pixels left of it, and an opponent
    // icon of 150 pixels begins 124 left of it, so they overlap slightly.
    const double share = (100 - healthBar->get_percent()) * 0.01;
    iconP1->set_x(healthBar->x + healthBar->get_width() * share - ICON_OFFSET);
    iconP2->set_x(healthBar->x + healthBar->get_width() * share - (iconP2->get_width() - ICON_OFFSET));

    // Gains in scoreRating can carry health a little past the maximum; it is cut back here on the
    // next frame.
    if (health > HEALTH_MAX) health = HEALTH_MAX;

    const double percent = healthBar->get_percent();
    // Below half health the player's icon shows frame 1 and the opponent's frame 2; above 80
    // percent the opponent's shows frame 1. In between both show frame 0.
    setCurrentFrame(*iconP1, percent < 50 ? 1 : 0);
    setCurrentFrame(*iconP2, percent > 80 ? 1 : percent < 50 ? 2 : 0);
}

// Follows the current section: girlfriend's cheers on listed beats, the script's view of whose
// turn it is, and the camera target. update calls it only when the section exists.
void PlayState::sectionFrame() {
    const Section& section = *sectionAt(*SONG, curStep);

    if (allowedToHeadbang && gf) {
        const std::string_view pose = animName(*gf);
        if (pose == "danceLeft" || pose == "danceRight" || pose == "idle") {
            for (const CheerRule& rule : CHEERS) {
                if (curSong != rule.song || !rule.inRange(curBeat)) continue;
                if (rule.cheers(curBeat)) {
                    // The method runs many times during one beat. The flag lets the cheer start
                    // once and is cleared on the next beat of the range that is not a cheer beat.
                    if (!triggeredAlready) {
                        gf->playAnim("cheer");
                        triggeredAlready = true;
                    }
                } else {
                    triggeredAlready = false;
                }
            }
        }
    }

    if (luaModchart) luaModchart->setVar("mustHit", Dynamic(section.mustHitSection ? 1 : 0));

    const auto followOffsets = [] {
        if (!luaModchart) return std::pair<double, double>{0, 0};
        return std::pair<double, double>{std::trunc(luaModchart->getVar("followXOffset", "float").asFloat()),
                                         std::trunc(luaModchart->getVar("followYOffset", "float").asFloat())};
    };

    const Ref<vudizi::math::VzPoint> dadMid = dad->getGraphicMidpoint();
    // The test on x leaves the target alone once it stands at the normal spot beside the opponent.
    // The general position is set first, and the branches by character then replace the
    // coordinates that need something else.
    if (camFollow->x != dadMid->x + 150 && !section.mustHitSection && useRegularCamera) {
        const auto [ox, oy] = followOffsets();
        camFollow->setPosition(dadMid->x + 150 + ox, dadMid->y - 100 + oy);
        if (luaModchart) luaModchart->executeState("playerTwoTurn", {});
        const std::string& id = dad->curCharacter;
        if (id == "Vexlin") {
            camFollow->set_y(dadMid->y - 200);
        } else if (id == "Vexlin-bonus") {
            camFollow->set_y(dadMid->y + 75);
            camFollow->set_x(dadMid->x + 155);
        } else if (id == "Vexlin-qm") {
            camFollow->set_y(dadMid->y + 85);
        } else if (id == "mom") {
            camFollow->set_y(dadMid->y);
        } else if (id == "sorvane" || id == "sorvane-angry") {
            camFollow->set_y(dadMid->y - 430);
            camFollow->set_x(dadMid->x - 100);
        }
        // A miss mutes the vocals; for this character they are turned back up as her turn begins.
        if (id == "mom" && vocals) vocals->set_volume(1);
    }

    const Ref<vudizi::math::VzPoint> bfMid = boyfriend->getGraphicMidpoint();
    if (section.mustHitSection && camFollow->x != bfMid->x - 100 && useRegularCamera) {
        const auto [ox, oy] = followOffsets();
        camFollow->setPosition(bfMid->x - 100 + ox, bfMid->y - 100 + oy);
        if (luaModchart) luaModchart->executeState("playerOneTurn", {});
        // The same scheme for the player's turn, but here the stage and not the character decides
        // the correction.
        if (curStage == "bonus") {
            camFollow->set_y(bfMid->y - 130);
        } else if (curStage == "field") {
            camFollow->set_y(bfMid->y - 120);
        } else if (curStage == "gearwheel") {
            camFollow->set_y(bfMid->y - 150);
        } else if (curStage == "limo") {
            camFollow->set_x(bfMid->x - 300);
        } else if (curStage == "mall") {
            camFollow->set_y(bfMid->y - 200);
        } else if (curStage == "school" || curStage == "schoolEvil") {
            camFollow->set_x(bfMid->x - 200);
            camFollow->set_y(bfMid->y - 200);
        }
    }
    // The midpoints come from a pool and are given back; they must not be used after this.
    dadMid->put();
    bfMid->put();
    vudizi::trace(vudizi::num::toText(camFollow->x) + " " + vudizi::num::toText(camFollow->y));
}

// Stops play and opens the game over sub-state. stunned makes noteMiss return at once, and paused
// is set before openSubState so that it also halts the countdown timer.
void PlayState::gameOver() {
    boyfriend->stunned = true;
    persistentUpdate = false;
    persistentDraw = false;
    paused = true;
    if (vocals) vocals->stop();
    if (VzG::sound && VzG::sound->music) VzG::sound->music->stop();

    const Ref<vudizi::math::VzPoint> at = boyfriend->getScreenPosition();
    // The coordinates are copied out first, because the point goes back to its pool on the next
    // line.
    const double x = at->x, y = at->y;
    at->put();
    if (PlayStateLinks::gameOverSubstate) openSubState(PlayStateLinks::gameOverSubstate(x, y));

    if (PlayStateLinks::changePresence)
        PlayStateLinks::changePresence(
            "GAME OVER -- " + songTitle() + " (" + storyDifficultyText + ") " +
                Ratings::GenerateLetterRank(accuracy),
            "\nAcc: " + vudizi::num::toText(HelperFunctions::truncateFloat(accuracy, 2)) +
                "% | Score: " + vudizi::num::toText(songScore) + " | Misses: " + vudizi::num::toText(misses),
            iconRPC, false, 0);
}

// Fills one shared list with the notes in play, so that notes can be dropped while it is walked
// and no new list is made per call. The next call refills the same list: do not call this from
// inside a loop over its result.
std::vector<Ref<Note>>& PlayState::snapshotNotes() {
    noteWalk.clear();
    for (const Ref<Note>& note : notes->members)
        if (note && note->exists && note->alive) noteWalk.push_back(note);
    return noteWalk;
}

void PlayState::dropNote(const Ref<Note>& note, bool destroyIt) {
    // The caller's reference may be the group's own slot, which the removal changes. The copy
    // keeps the note alive until the method is done with it.
    const Ref<Note> held = note;
    held->kill();
    notes->remove(held, true);
    if (destroyIt) held->destroy();
}

// Places one note for this frame and settles its fate: it takes height and looks from its arrow,
// an opponent's note is sung when due, and a player's note that is too late costs health and is
// dropped. Notes a script has taken over keep the position the script gave them.
void PlayState::noteStep(const Ref<Note>& note) {
    const bool visible = !note->tooLate;
    note->set_visible(visible);
    note->active = visible;

    const int32_t lane = note->noteData;
    const std::size_t slot = static_cast<std::size_t>(std::floor(std::abs(static_cast<double>(lane))));
    // The player's notes follow the player's arrows. The opponent's look in the full list, where
    // the first four entries are the opponent's arrows.
    const Ref<SpriteGroup>& side = note->mustPress ? playerStrums : strumLineNotes;
    VzSprite* strum = slot < side->members.size() ? side->members[slot].get() : nullptr;
    VzSprite* laneStrum =
        slot < strumLineNotes->members.size() ? strumLineNotes->members[slot].get() : nullptr;

    if (!note->modifiedByLua && strum) {
        const double saved = VornEngineData::scrollSpeed();
        // A saved speed of 1 means the chart's speed, as in the Note constructor; the stretch of
        // held pieces was computed there, so both places must use the same rule.
        const double speed = vudizi::math::VzMath::roundDecimal(saved == 1 ? SONG->speed : saved, 2);
        const bool downscroll = saveBool("downscroll");
        // Negative while the note is still to come. One second early at speed 2 it is 0.45 * -1000
        // * 2 = -900, which puts the note 900 pixels below the arrow, or above it with downscroll.
        const double travel = SCROLL_PX_PER_MS * (Conductor::songPosition - note->strumTime) * speed;
        if (downscroll) {
            note->set_y(strum->y + travel);
            if (note->isSustainNote) {
                // With downscroll the tail end is moved by the height of the piece before it, and
                // a middle piece by half its own height, so the pieces join.
                if (animName(*note).ends_with("end") && note->prevNote)
                    note->set_y(note->y + note->prevNote->get_height());
                else
                    note->set_y(note->y + note->get_height() * 0.5);
            }
        } else {
            note->set_y(strum->y - travel);
            if (note->isSustainNote) note->set_y(note->y - note->get_height() * 0.5);
        }
        if (note->isSustainNote && laneStrum) clipSustain(*note, laneStrum->y, downscroll);
    }

    // The opponent's notes end here: opponentHit destroys the note, so nothing below may touch it
    // any more.
    if (!note->mustPress && note->wasGoodHit) {
        opponentHit(note);
        return;
    }

    if (!note->modifiedByLua) {
        VzSprite* source = note->mustPress ? strum : (note->wasGoodHit ? nullptr : strum);
        // Copying from the arrow makes notes follow arrows that a script moves, hides or turns.
        // Held pieces are not turned, as rotating each piece alone would break the trail.
        if (source) {
            note->set_visible(source->visible);
            note->set_x(source->x);
            if (!note->isSustainNote) note->set_angle(source->angle);
            note->set_alpha(source->alpha);
        }
    }

    if (note->isSustainNote) note->set_x(note->x + note->get_width() * 0.5 + 17);

    if (note->mustPress && note->tooLate) {
        // A long frame can carry the clock past a note's whole window before the bot's turn:
        // the bot still hits what it would have hit, so a replay does not depend on frame times.
        if (saveBool("botplay") && botHits(*note)) {
            goodNoteHit(note, true);
            boyfriend->holdTimer = note->sustainLength;
            return;
        }
        // A held piece already hit costs nothing. Otherwise letting a note pass takes 0.075
        // health, and noteMiss, when it applies, another 0.04, together 0.115.
        if (!(note->isSustainNote && note->wasGoodHit)) {
            health -= PASS_HEALTH_LOSS;
            if (vocals) vocals->set_volume(0);
            if (theFunne) noteMiss(lane, note);
        }
        note->set_visible(false);
        // Destroyed too: a chart's first note holds itself as its previous note until then.
        dropNote(note, true);
    }
}

// Hides the part of a held piece that has gone past the middle of its arrow. The clip rectangle is
// in the picture's own pixels, so screen distances are divided by the scale.
void PlayState::clipSustain(Note& note, double laneStrumY, bool downscroll) {
    const double clipLine = strumLine->y + Note::swagWidth * 0.5;
    // Clipping applies to opponent pieces, to pieces already hit, and to pieces whose predecessor
    // was hit and which cannot be hit at the moment. A trail the player let go of stays whole.
    const bool passed =
        !note.mustPress || note.wasGoodHit || (note.prevNote && note.prevNote->wasGoodHit && !note.canBeHit);
    const bool botplay = saveBool("botplay");
    // One rectangle per piece, reset every frame: the piece is clipped afresh as it moves.
    const auto reuse = [&note](double x, double y, double w, double h) {
        Ref<vudizi::math::VzRect> rect = note.clipRect ? note.clipRect : make<vudizi::math::VzRect>();
        rect->set(x, y, w, h);
        return rect;
    };
    if (downscroll) {
        if (!(botplay || (passed && note.y - note.offset->y * note.scale->y + note.get_height() >= clipLine)))
            return;
        Ref<vudizi::math::VzRect> rect = reuse(0, 0, note.frameWidth * 2, note.frameHeight * 2);
        // With downscroll the upper part stays. For an arrow at 555, half a lane of 56, a piece at
        // 560 and scale 1 the height is 51; in a frame 60 high the rectangle then starts at 9.
        rect->height = (laneStrumY + Note::swagWidth * 0.5 - note.y) / note.scale->y;
        rect->y = note.frameHeight - rect->height;
        note.set_clipRect(rect);
    } else {
        if (!(botplay || (passed && note.y + note.offset->y * note.scale->y <= clipLine))) return;
        Ref<vudizi::math::VzRect> rect =
            reuse(0, 0, note.get_width() / note.scale->x, note.get_height() / note.scale->y);
        // Here the upper part is cut. With the arrow at 50 the line is at 106; a piece at 90 with
        // scale 1 loses its top 16 pixels, and the height shrinks by the same 16 to keep the lower
        // edge in place.
        rect->y = (laneStrumY + Note::swagWidth * 0.5 - note.y) / note.scale->y;
        rect->height -= rect->y;
        note.set_clipRect(rect);
    }
}

void PlayState::opponentHit(const Ref<Note>& note) {
    if (SONG->song.value_or("") != "Tutorial") camZooming = false;
    const Section* section = sectionAt(*SONG, curStep);
    // A section may ask for the alternative singing poses, whose names end in -alt.
    const bool alt = section && section->altAnim;
    const int32_t lane = std::abs(note->noteData);
    if (lane < 4) dad->playAnim(std::string(SING[lane]) + (alt ? "-alt" : ""), true);

    if (saveBool("cpuStrums"))
        for (const Ref<VzSprite>& strum : cpuStrums->members) {
            if (!strum) continue;
            if (lane == strum->ID) strum->animation->play("confirm", true);
            strum->centerOffsets();
            if (animName(*strum) == "confirm" && !curStage.starts_with("school")) confirmOffset(*strum);
        }

    if (luaModchart)
        luaModchart->executeState("playerTwoSing", {Dynamic(lane), Dynamic(Conductor::songPosition)});
    // Restarts the opponent's pose timer for the new note, and the vocals come back in case a miss
    // by the player had muted them.
    dad->holdTimer = 0;
    if (SONG->needsVoices && vocals) vocals->set_volume(1);

    // This is the last use of the note: dropNote takes it out of the group and destroys it.
    note->active = false;
    dropNote(note, true);
}

namespace {

bool anyLane(const std::array<bool, 4>& lanes) {
    return std::find(lanes.begin(), lanes.end(), true) != lanes.end();
}

bool laneIsSet(const std::array<bool, 4>& lanes, int32_t lane) {
    return lane >= 0 && lane < 4 && lanes[static_cast<std::size_t>(lane)];
}

} // namespace

// Turns one frame's keys into hits. Held keys take held pieces, fresh presses go through
// hitPressedLanes, and with botplay the bot plays instead; at the end boyfriend's pose and the
// arrows are brought up to date. Both arrays are in lane order: left, down, up, right.
void PlayState::keyShit() {
    Controls* controls = get_controls();
    std::array<bool, 4> hold{}, press{};
    if (controls) {
        hold = {controls->get_LEFT(), controls->get_DOWN(), controls->get_UP(), controls->get_RIGHT()};
        press = {controls->get_LEFT_P(), controls->get_DOWN_P(), controls->get_UP_P(),
                 controls->get_RIGHT_P()};
    }

    if (luaModchart)
        for (int32_t lane = 0; lane < 4; ++lane)
            if (press[lane]) luaModchart->executeState("keyPressed", {Dynamic(std::string(LANE_KEY[lane]))});

    const bool botplay = saveBool("botplay");
    // Cleared after the script was told of the presses, so a script still hears them with botplay
    // on while the game ignores them.
    if (botplay) hold = press = {};

    // Holding a key is enough for the pieces of a trail; the arrow at its start needs a fresh
    // press.
    if (anyLane(hold) && generatedMusic)
        for (const Ref<Note>& note : snapshotNotes())
            if (note->alive && note->isSustainNote && note->canBeHit && note->mustPress &&
                laneIsSet(hold, note->noteData))
                goodNoteHit(note, true);

    if (anyLane(press) && generatedMusic) hitPressedLanes(press, botplay);

    if (botplay) botPlayHits();

    // The singing pose is kept for four steps, converted from milliseconds to seconds: 0.4 seconds
    // with 100 ms steps. A held key keeps it longer, except with botplay, and miss poses are left
    // to end by themselves.
    if (boyfriend->holdTimer > Conductor::stepCrochet * 4 * 0.001 && (!anyLane(hold) || botplay)) {
        const std::string_view pose = animName(*boyfriend);
        if (pose.starts_with("sing") && !pose.ends_with("miss")) boyfriend->playAnim("idle");
    }

    strumArrowsFrame(hold, press);
}

// Judges fresh presses against at most one note per lane. If each pressed lane has a hittable
// note, those notes are hit. If one pressed lane has none, no note is hit by this press, even
// where another lane would match.
void PlayState::hitPressedLanes(const std::array<bool, 4>& press, bool botplay) {
    boyfriend->holdTimer = 0;
    collectHittableNotes();

    std::stable_sort(possibleNotes.begin(), possibleNotes.end(), [](const Ref<Note>& a, const Ref<Note>& b) {
        return std::trunc(a->strumTime - b->strumTime) < 0;
    });

    bool unhittablePress = false;
    for (int32_t lane = 0; lane < 4; ++lane)
        if (press[lane] && std::find(laneList.begin(), laneList.end(), lane) == laneList.end())
            unhittablePress = true;

    if (!possibleNotes.empty() && !unhittablePress) {
        for (const Ref<Note>& note : possibleNotes) {
            if (!laneIsSet(press, note->noteData)) continue;
            if (mashViolations != 0) mashViolations--;
            scoreTxt->set_color(WHITE);
            goodNoteHit(note, true);
        }
    } else if (!saveBool("ghost")) {
        // Without ghost tapping a wrong press costs a miss for each pressed lane.
        for (int32_t lane = 0; lane < 4; ++lane)
            if (press[lane]) noteMiss(lane, nullptr);
    }

    if (unhittablePress && !possibleNotes.empty() && saveBool("ghost") && !botplay) {
        // With ghost tapping, stray presses are free at first. The counter rises with each one, so
        // nine in a row bring it to 9, and the tenth is over the limit and counts as a miss.
        if (mashViolations > MASH_LIMIT) {
            vudizi::trace("mash violations " + vudizi::num::toText(mashViolations));
            scoreTxt->set_color(RED);
            noteMiss(0, nullptr);
        } else {
            mashViolations++;
        }
    }
    possibleNotes.clear();
}

// Picks one candidate per lane from the notes in play. A second note in a lane either counts as a
// double, replaces the candidate if it is earlier, or is ignored; after that the lane is settled
// and further notes are passed over.
void PlayState::collectHittableNotes() {
    possibleNotes.clear();
    laneList.clear();
    duplicateNotes.clear();
    std::array<bool, 4> settled{};

    for (const Ref<Note>& note : snapshotNotes()) {
        if (!note->alive || !note->canBeHit || !note->mustPress || note->tooLate || note->wasGoodHit)
            continue;
        if (laneIsSet(settled, note->noteData)) continue;
        if (std::find(laneList.begin(), laneList.end(), note->noteData) == laneList.end()) {
            possibleNotes.push_back(note);
            laneList.push_back(note->noteData);
            continue;
        }
        if (note->noteData >= 0 && note->noteData < 4)
            settled[static_cast<std::size_t>(note->noteData)] = true;
        const auto entry =
            std::find_if(possibleNotes.begin(), possibleNotes.end(),
                         [&note](const Ref<Note>& n) { return n->noteData == note->noteData; });
        if (entry == possibleNotes.end()) continue;
        // Two notes at 1000 and 1004 ms are the same note charted twice: the second is set aside
        // and dropped. At 1000 and 1010 both are real, and the later one waits for its own press.
        if (std::abs(note->strumTime - (*entry)->strumTime) < DUPLICATE_WINDOW_MS) {
            duplicateNotes.push_back(note);
        } else if (note->strumTime < (*entry)->strumTime) {
            // laneList keeps the lane, which is still occupied by the earlier note that takes the
            // place.
            possibleNotes.erase(entry);
            possibleNotes.push_back(note);
        }
    }
    vudizi::trace("\nCURRENT LINE:\n" + Dynamic::array({Dynamic(settled[0]), Dynamic(settled[1]),
                                                        Dynamic(settled[2]), Dynamic(settled[3])})
                                            .toString());

    // Dropped after the walk, so a double cannot turn into a miss when it passes the arrows.
    for (const Ref<Note>& duplicate : duplicateNotes) dropNote(duplicate, true);
    duplicateNotes.clear();
}

// Plays the player's notes once they have crossed the strum line, which is above it normally and
// below it with downscroll. Notes already too late are included, so a slow frame does not make the
// bot miss.
void PlayState::botPlayHits() {
    const double strumY = strumLine->y;
    const bool downscroll = saveBool("downscroll");
    for (const Ref<Note>& note : snapshotNotes()) {
        if (!note->alive || !note->mustPress || !(note->canBeHit || note->tooLate)) continue;
        if (!(downscroll ? note->y > strumY : note->y < strumY)) continue;
        if (!botHits(*note)) continue;
        goodNoteHit(note, true);
        boyfriend->holdTimer = note->sustainLength;
    }
}

// Decides whether the bot takes a note. Plain botplay takes them all; while a replay is watched,
// only notes whose time is in its record are hit, and the others are missed as the player missed
// them.
bool PlayState::botHits(const Note& note) const {
    if (!loadRep) return true;
    // The times are compared for equality, which works because goodNoteHit records them cut to the
    // same two decimals. A different precision in one of the two places would make recorded hits
    // fail to match.
    const double time = HelperFunctions::truncateFloat(note.strumTime, 2);
    static const Dynamic none;
    const Dynamic& recorded = rep ? rep->replay["songNotes"] : none;
    if (const auto* list = recorded.isArray() ? recorded.getArray() : nullptr)
        for (const Dynamic& value : *list)
            if (value.isNumber() && value.asFloat() == time) return true;
    return false;
}

// Sets the pose of the player's arrows: a press shows pressed unless a hit already lit the arrow,
// and a lane that is not held goes back to static. Since goodNoteHit ran earlier in the frame, the
// lit pose is kept while the key stays down.
void PlayState::strumArrowsFrame(const std::array<bool, 4>& hold, const std::array<bool, 4>& press) {
    const bool pixel = curStage.starts_with("school");
    for (const Ref<VzSprite>& strum : playerStrums->members) {
        if (!strum) continue;
        const bool inLane = strum->ID >= 0 && strum->ID < 4;
        const std::size_t lane = static_cast<std::size_t>(inLane ? strum->ID : 0);
        if (inLane && press[lane] && animName(*strum) != "confirm") strum->animation->play("pressed");
        if (!inLane || !hold[lane]) strum->animation->play("static");

        if (animName(*strum) == "confirm" && !pixel) {
            // Offsets are centred first and then shifted, so the correction does not add up from
            // frame to frame.
            strum->centerOffsets();
            confirmOffset(*strum);
        } else {
            strum->centerOffsets();
            if (animName(*strum) == "pressed" && !pixel) {
                switch (strum->ID) {
                case 0: strum->offset->y += 1; break;
                case 1: strum->offset->x -= 1; break;
                case 2: strum->offset->y -= 1; break;
                case 3:
                    strum->offset->x += 1;
                    strum->offset->y -= 1;
                    break;
                default: break;
                }
            }
        }
    }
}

// Books a hit. The rating comes first because the pop-up and score read it; then come pose,
// script, replay record and the lit arrow. The note is destroyed near the end, so whatever needs
// its time or lane has to be done before that.
void PlayState::goodNoteHit(const Ref<Note>& note, bool skipMashRelief) {
    mashing = 0;
    note->rating = Ratings::CalculateRating(std::abs(note->strumTime - Conductor::songPosition));
    if (!note->isSustainNote) notesHitArray.insert(notesHitArray.begin(), wallClockMs());
    if (!skipMashRelief && mashViolations >= 1) mashViolations--;
    if (mashViolations < 0) mashViolations = 0;
    // A note already taken earns nothing a second time.
    if (note->wasGoodHit) return;

    // A held piece gives one full credit of accuracy but no score, rating or combo; those come
    // from arrows alone.
    if (note->isSustainNote) {
        totalNotesHit += 1;
    } else {
        popUpScore(note);
        combo++;
    }

    const int32_t lane = note->noteData;
    if (lane >= 0 && lane < 4) boyfriend->playAnim(SING[lane], true);
    if (luaModchart)
        luaModchart->executeState("playerOneSing", {Dynamic(lane), Dynamic(Conductor::songPosition)});
    // Watching a replay records nothing, so the hit list holds the player's own hits.
    if (!loadRep && note->mustPress) saveNotes.push_back(HelperFunctions::truncateFloat(note->strumTime, 2));

    for (const Ref<VzSprite>& strum : playerStrums->members)
        if (strum && strum->ID == std::abs(lane)) strum->animation->play("confirm", true);

    note->wasGoodHit = true;
    if (vocals) vocals->set_volume(1);
    dropNote(note, true);
    // Comes last, as the credit for this hit has to be in totalNotesHit before the share is worked
    // out.
    updateAccuracy();
}

// Books a miss, from a passed note or a wrong press: health, combo, score and accuracy all suffer.
// direction selects the miss pose; the note itself is not needed.
void PlayState::noteMiss(int32_t direction, const Ref<Note>&) {
    // Once boyfriend is stunned, as after gameOver, further misses change nothing.
    if (boyfriend->stunned) return;
    health -= MISS_HEALTH_LOSS;
    // Tested before the combo is cleared: girlfriend is sad only when a run of more than 5 is lost
    // and she has that animation.
    if (combo > 5 && gf && gf->animOffsets.count("sad")) gf->playAnim("sad");
    combo = 0;
    misses++;
    // Only in this accuracy mode does a miss take away credit; in the others it lowers the share
    // through the larger count alone.
    if (VornEngineData::getInt("accuracyMod") == 1) totalNotesHit -= 1;
    songScore -= 10;

    const int32_t n = VzG::random->int_(1, 3);
    const double volume = VzG::random->float_(0.1, 0.2);
    if (VzG::sound) VzG::sound->play(Paths::sound("missnote" + vudizi::num::toText(n)), volume);

    if (direction >= 0 && direction < 4) boyfriend->playAnim(SING_MISS[direction], true);
    if (luaModchart)
        luaModchart->executeState("playerOneMiss", {Dynamic(direction), Dynamic(Conductor::songPosition)});
    updateAccuracy();
}

int32_t PlayState::getKeyPresses(const Ref<Note>&) {
    int32_t count = 0;
    for (const Ref<Note>& note : notes->members)
        if (note && note->exists && note->alive && note->canBeHit && note->mustPress && !note->tooLate)
            ++count;
    return count == 1 ? 2 : count;
}

void PlayState::noteCheck(const std::array<bool, 4>& controlArray, const Ref<Note>& note) {
    note->rating = Ratings::CalculateRating(std::abs(note->strumTime - Conductor::songPosition));
    if (note->noteData >= 0 && note->noteData < 4 && controlArray[static_cast<std::size_t>(note->noteData)])
        goodNoteHit(note, getKeyPresses(note) < mashing);
}

// Scores an arrow by its distance in milliseconds from the perfect time. The score is booked
// before the pop-up is shown, because a bad rating can reset the combo that the pop-up's digits
// display.
void PlayState::popUpScore(const Ref<Note>& note) {
    const double d = std::abs(Conductor::songPosition - note->strumTime);
    scoreRating(note->rating, d);
    showRatingPopUp(note->rating, d);
    curSection++;
}

// Applies what the rating's table entry says: points, health, combo, counter and credit. A rating
// without an entry earns the default points and touches none of the others.
void PlayState::scoreRating(const std::string& rating, double d) {
    const double wife = EtternaFunctions::wife3(d, Conductor::timeScale);
    if (vocals) vocals->set_volume(1);

    const int32_t mode = VornEngineData::getInt("accuracyMod");
    if (mode == popup::TIMING_CREDIT_MODE) totalNotesHit += wife;

    double points = popup::DEFAULT_POINTS;
    if (const popup::RatingEffect* effect = popup::ratingEffect(rating)) {
        points = effect->points;
        if (effect->breaksCombo) {
            combo = 0;
            misses++;
        }
        // Losses apply in full; gains stop once health has reached the maximum. A gain from just
        // below may overshoot, which placeIcons cuts back.
        if (effect->health < 0 || health < HEALTH_MAX) health += effect->health;
        if (effect->clearsPerfect) ss = false;
        ++*effect->counter;
        if (mode == popup::FIXED_CREDIT_MODE) totalNotesHit += effect->credit;
    }
    // Adding 0.5 and taking the floor rounds to the nearest whole number. wrapAdd keeps an
    // overflowing total defined where a plain int addition would not be.
    songScore = vudizi::num::wrapAdd(songScore, vudizi::num::floorInt(points + 0.5));
    songScoreDef =
        vudizi::num::wrapAdd(songScoreDef, vudizi::num::floorInt(ConvertScore::convertScore(d) + 0.5));
}

// Builds the floating rating picture, the timing text and the combo digits, and starts their
// fades. The completion callbacks take the pieces down again, so a long song does not fill the
// screen with invisible sprites.
void PlayState::showRatingPopUp(const std::string& rating, double d) {
    const popup::PopUpStyle& style = popup::popUpStyle();
    const bool botplay = saveBool("botplay");
    const auto hud = onlyCamera(camHUD);

    const Ref<VzSprite> picture = popup::ratingPicture(style, rating);
    const double shown = botplay ? 0 : HelperFunctions::truncateFloat(d, 3);
    makeTimingText(rating, shown);
    if (shown >= 0.03 && offsetTesting) recordOffsetTest(shown);
    if (!botplay) add(currentTimingShown);

    Ref<VzSprite> comboSpr = popup::popUpPicture(style, "combo");
    comboSpr->set_x(picture->x);
    comboSpr->set_y(picture->y + 100);
    currentTimingShown->set_x(picture->x + 100);
    currentTimingShown->set_y(picture->y + 100);
    popup::applyMotion(*comboSpr, popup::COMBO_MOTION);
    currentTimingShown->acceleration->y = comboSpr->acceleration->y;
    currentTimingShown->velocity->y = comboSpr->velocity->y;
    currentTimingShown->velocity->x = comboSpr->velocity->x;

    if (!botplay) add(picture);

    popup::scalePiece(*picture, style);
    popup::scalePiece(*comboSpr, style);
    const std::array<VzSprite*, 3> pieces{currentTimingShown.get(), comboSpr.get(), picture.get()};
    // Scaling changes the visible size but not the hitbox, so the hitboxes are refreshed after
    // scalePiece.
    for (VzSprite* piece : pieces) piece->updateHitbox();
    for (VzSprite* piece : pieces) piece->set_cameras(hud);

    const std::string digits = popup::comboDigits(combo);
    for (std::size_t i = 0; i < digits.size(); ++i)
        showComboDigit(popup::comboDigit(style, digits[i], i, *picture), hud);

    vudizi::tweens::TweenOptions ratingFade;
    // The text has no tween of its own and fades along with the picture, 0.02 per update. The
    // callback looks at the member, so if a newer text has replaced the old one, it is the newer
    // one that is dimmed.
    ratingFade.onUpdate = vudizi::tweens::TweenCallback::lambda([this](vudizi::tweens::VzTween&) {
        if (currentTimingShown) currentTimingShown->set_alpha(currentTimingShown->alpha - 0.02);
        timeShown++;
    });
    popup::fadePopUpPiece(picture, popup::PIECE_FADE_DELAY, ratingFade);

    vudizi::tweens::TweenOptions comboFade;
    comboFade.onComplete = vudizi::tweens::TweenCallback::lambda(
        [this, comboSpr, picture](vudizi::tweens::VzTween&) { popUpCleanup(comboSpr, picture); });
    popup::fadePopUpPiece(comboSpr, popup::PIECE_FADE_DELAY, comboFade);
}

void PlayState::makeTimingText(const std::string& rating, double shown) {
    if (currentTimingShown) {
        // The replaced text leaves the screen for good.
        remove(currentTimingShown);
        currentTimingShown->destroy();
    }
    currentTimingShown = make<VzText>(0, 0, 0, "0ms");
    // Restarts the age count for the new text; popUpCleanup uses it to tell a fresh text from an
    // old one.
    timeShown = 0;
    // The colour follows the rating; a rating without a table entry keeps the text's default
    // colour.
    if (const popup::RatingEffect* effect = popup::ratingEffect(rating))
        currentTimingShown->set_color(effect->timingColor);
    currentTimingShown->setBorderStyle(vudizi::text::VzTextBorderStyle::OUTLINE,
                                       static_cast<int32_t>(0xFF000000u), 1);
    currentTimingShown->set_text(vudizi::num::toText(shown) + "ms");
    currentTimingShown->set_size(20);
}

void PlayState::recordOffsetTest(double shown) {
    const std::size_t front = std::min<std::size_t>(3, hits.size());
    hits.erase(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(front));
    const std::size_t back = std::min<std::size_t>(3, hits.size());
    hits.resize(hits.size() - back);
    hits.push_back(shown);
    double sum = 0;
    for (const double h : hits) sum += h;
    offsetTest = HelperFunctions::truncateFloat(sum / static_cast<double>(hits.size()), 2);
}

void PlayState::showComboDigit(const Ref<VzSprite>& num, const vudizi::VzCameraListRef& hud) {
    num->set_cameras(hud);
    popup::applyMotion(*num, popup::DIGIT_MOTION);
    add(num);

    vudizi::tweens::TweenOptions fade;
    // A faded digit leaves the screen's members as well, so that they do not pile up.
    fade.onComplete = vudizi::tweens::TweenCallback::lambda([this, num](vudizi::tweens::VzTween&) {
        remove(num);
        num->destroy();
    });
    popup::fadePopUpPiece(num, popup::DIGIT_FADE_DELAY, fade);
}

// Runs when an earlier pop-up has faded. By then the text may belong to a newer hit, whose count
// started again at 0; it is removed only after 20 updates, while the picture, captured by this
// pop-up, goes at once.
void PlayState::popUpCleanup(const Ref<VzSprite>& comboSpr, const Ref<VzSprite>& rating) {
    comboSpr->destroy();
    if (currentTimingShown && timeShown >= 20) {
        remove(currentTimingShown);
        currentTimingShown->destroy();
        currentTimingShown = nullptr;
    }
    remove(rating);
    rating->destroy();
}

// Works out the share of credit over everything judged: 9 credits from 10 judgements give 90.
// Misses can subtract credit, so the result is held at 0 or above. Counting first also keeps the
// division away from zero.
void PlayState::updateAccuracy() {
    totalPlayed++;
    accuracy = std::max(0.0, totalNotesHit / totalPlayed * 100);
    accuracyDefault = std::max(0.0, totalNotesHitDefault / totalPlayed * 100);
}

// Both values are rounded to one decimal before the comparison, so 1.21 and 1.24 are equal here
// for any positive tolerance.
bool PlayState::NearlyEquals(double value1, double value2, double tolerance) {
    return std::abs(vudizi::math::VzMath::roundDecimal(value1, 1) -
                    vudizi::math::VzMath::roundDecimal(value2, 1)) < tolerance;
}

// The wiggle effect is made before the stage so that it exists while StageCatalogue builds on this
// state. A song without a stage passes an empty name.
void PlayState::buildStage() {
    wiggleShit = make<WiggleEffect>();
    StageCatalogue::build(*this, SONG->stage ? *SONG->stage : std::string());
}

// Builds the state in an order that later parts rely on: cameras before sprites, stage before
// characters, borrowed replay settings before anything that reads them, arrows' groups before
// notes, and the HUD before it is put on its camera. The intro comes near the end, because it may
// start the countdown at once.
void PlayState::create() {
    instance = this;

    const Dynamic& cap = SaveData::field("fpsCap");
    // A player with a high cap gets 800 while a song runs; endSong and the pause menu's exit set
    // it back to 290.
    if (cap.isNumber() && cap.asFloat() > 290) Main::get().setFPSCap(800);

    if (VzG::sound && VzG::sound->music) VzG::sound->music->stop();

    // These counters are static and still hold the previous song's numbers.
    sicks = bads = shits = goods = misses = 0;
    repPresses = repReleases = 0;

    if (!SONG) SONG = Song::loadFromJson("tutorial");
    const std::string title = songTitle();
    const std::optional<std::string> songKey = songFolder(title);

    // The host loads the script through the same id and resolution.
    executeModchart = ModchartState::scriptFile(title).has_value();
    vudizi::trace("Mod chart: " + boolText(executeModchart) + " - " +
                  ModchartState::scriptId(title).value_or("none"));

    setStatusTexts();
    createCameras(title);

    Conductor::mapBPMChanges(*SONG);
    Conductor::changeBPM(SONG->bpm);
    vudizi::trace(
        "INFORMATION ABOUT WHAT U PLAYIN WIT:\nFRAMES: " + vudizi::num::toText(Conductor::safeFrames) +
        "\nZONE: " + vudizi::num::toText(Conductor::safeZoneOffset) + "\nTS: " +
        vudizi::num::toText(Conductor::timeScale) + "\nBotPlay : " + boolText(saveBool("botplay")));

    if (songKey) chooseDialogue(*songKey);

    buildStage();
    const Ref<vudizi::math::VzPoint> camPos = buildCharacters();

    // Must come before the strum line, the notes and the HUD, which read downscroll and botplay
    // from the save while they are being built.
    if (loadRep) borrowReplaySettings();

    // The box is made even for songs that will not show it; introChoice decides whether it is
    // used. Its callback is what starts the countdown when the dialogue ends.
    dialogueBox = PlayStateLinks::dialogueBox
                      ? PlayStateLinks::dialogueBox(false, dialogue, [this] { startCountdown(); })
                      : nullptr;
    if (dialogueBox) {
        if (auto* object = dynamic_cast<vudizi::VzObject*>(dialogueBox.get())) object->scrollFactor->set();
    }

    Conductor::songPosition = -5000;

    // The arrows' group joins the screen here and the notes' group in generateSong, so notes are
    // drawn over the arrows.
    buildStrumLine();

    vudizi::trace(SONG->song ? "song looks gucci" : "song is null???");
    generateSong(title);
    vudizi::trace("generated");

    followCamera(*camPos);

    VzG::worldBounds->set(0, 0, VzG::width, VzG::height);
    VzG::fixedTimestep = false;

    buildHud();
    putHudOnCamera();

    // Has to be set before the intro runs: together with startedCountdown it makes update count
    // the clock up to zero and start the song.
    startingSong = true;
    vudizi::trace("starting");

    introChoice();

    // A new recording is started for normal play; when a replay is watched, rep holds its data and
    // must be kept.
    if (!loadRep) rep = make<Replay>("na");

    MusicBeatState::create();
}

void PlayState::setStatusTexts() {
    if (storyDifficulty == 0) storyDifficultyText = "Easy";
    if (storyDifficulty == 1) storyDifficultyText = "Normal";
    if (storyDifficulty == 2) storyDifficultyText = "Hard";
    iconRPC = SONG->player2.value_or("");
    if (iconRPC == "mom-car") iconRPC = "mom";
    if (iconRPC == "monster-christmas") iconRPC = "monster";
    if (iconRPC == "sorvane-angry") iconRPC = "sorvane";
    detailsText = isStoryMode ? "Story Mode: Week " + vudizi::num::toText(storyWeek) : "Freeplay";
    detailsPausedText = "Paused - " + detailsText;
    publishPresence(playingDetails(), scoreState(true), false);
}

// Sets up two cameras: the game camera moves and zooms, the HUD camera lies over it with a clear
// background. Making the game camera the default means that a sprite without a camera of its own
// is drawn in the world, and HUD parts have to be assigned to camHUD.
void PlayState::createCameras(const std::string& title) {
    camGame = make<vudizi::VzCamera>();
    camHUD = make<vudizi::VzCamera>();
    camHUD->bgColor.set_alpha(0);
    VzG::cameras->reset(camGame);
    VzG::cameras->add(camHUD);
    // When a video comes first, both cameras stay hidden so the stage does not flash up;
    // introChoice shows them again for the dialogue.
    if (vudizi::asciiLower(hyphenated(title)) == CUTSCENE_SONG && playCutscene) {
        camHUD->set_visible(false);
        camGame->set_visible(false);
    }
    vudizi::VzCamera::set_defaultCameras(onlyCamera(camGame));
    persistentUpdate = true;
    persistentDraw = true;
}

// Fixed lines take precedence, then text files for the songs named here. For other songs the
// dialogue is left as it was.
void PlayState::chooseDialogue(const std::string& key) {
    if (!fixedDialogue(key).empty())
        dialogue = fixedDialogue(key);
    else if (key == CUTSCENE_SONG || key == "everfixed")
        dialogue = CoolUtil::coolTextFile(Paths::txt(key + "/dialogue"));
    else if (key == "roses" || key == "sorvane" || key == "thorns")
        dialogue = CoolUtil::coolTextFile(Paths::txt(key + "/" + key + "Dialogue"));
}

// Makes the three characters and returns the point where the camera starts. Girlfriend is made
// first because an opponent may take over her position, and the stage corrects the positions after
// all of them exist.
Ref<vudizi::math::VzPoint> PlayState::buildCharacters() {
    static const char* const GF_VERSIONS[] = {"gf-bonus", "gf-car", "gf-christmas", "gf-pixel", "gf-qm"};
    const std::string wantedGf = SONG->gfVersion.value_or("gf");
    const bool knownGf =
        std::find(std::begin(GF_VERSIONS), std::end(GF_VERSIONS), wantedGf) != std::end(GF_VERSIONS);
    // A version that is not in the list is replaced by the plain gf rather than passed on.
    gf = make<Character>(400, 130, knownGf ? wantedGf : std::string("gf"));
    gf->scrollFactor->set(0.95, 0.95);
    dad = make<Character>(100, 100, SONG->player2);
    Ref<vudizi::math::VzPoint> camPos = dad->getGraphicMidpoint();
    if (const table::OpponentPlacement* placement = table::findOpponentPlacement(SONG->player2.value_or("")))
        placeOpponent(*placement, *camPos);
    boyfriend = make<Boyfriend>(770, 450, SONG->player1);

    speen = make<VexlinThing>(0, 0);
    speen->setFrames(Paths::getSparrowAtlas("vexlin/assets/midsong", "shared"));
    speen->animation->addByPrefix("thething", "Vexlin with BF", 24, false);
    speen->set_visible(false);

    StageCatalogue::adjustPositions(*this);

    // The order of adding is the drawing order: girlfriend at the back, on the limo stage the car
    // in front of her, then opponent, boyfriend and the hidden fall animation on top.
    add(gf);
    if (curStage == "limo") add(limo);
    add(dad);
    add(boyfriend);
    add(speen);
    return camPos;
}

// Applies an opponent's table entry to the sprite and to the camera's start point, which is
// changed in place.
void PlayState::placeOpponent(const table::OpponentPlacement& placement, vudizi::math::VzPoint& camPos) {
    if (placement.takesGfPlace) {
        dad->setPosition(gf->x, gf->y);
        gf->set_visible(false);
        if (isStoryMode) {
            camPos.x += placement.storyCameraX;
            tweenCamIn();
        }
    }
    if (placement.moveX != 0) dad->set_x(dad->x + placement.moveX);
    if (placement.moveY != 0) dad->set_y(dad->y + placement.moveY);
    // Two ways to aim the camera: from the midpoint after the move, or by shifting the point taken
    // before it. With a move of 150 and a camera shift of 0 the first follows the sprite and the
    // second does not.
    if (placement.fromMovedMidpoint) {
        const Ref<vudizi::math::VzPoint> mid = dad->getGraphicMidpoint();
        camPos.set(mid->x + placement.cameraX, mid->y + placement.cameraY);
        return;
    }
    camPos.x += placement.cameraX;
    camPos.y += placement.cameraY;
}

void PlayState::borrowReplaySettings() {
    // A restart or a retry of the watching finds the replay's values in the save: the player's
    // own were kept when the watching began.
    if (!ownReplaySettings)
        ownReplaySettings = std::array<Dynamic, 3>{SaveData::field("botplay"), SaveData::field("scrollSpeed"),
                                                   SaveData::field("downscroll")};
    const Dynamic& record = rep ? rep->replay : Dynamic();
    // The replay plays itself through the bot, with the speed and scroll direction it was recorded
    // with, so notes cross the line as they did then.
    SaveData::setField("botplay", Dynamic(true));
    SaveData::setField("scrollSpeed", record["noteSpeed"]);
    SaveData::setField("downscroll", Dynamic(record["isDownscroll"].asBool()));
}

void PlayState::buildStrumLine() {
    strumLine = make<VzSprite>(0, 50);
    strumLine->makeGraphic(VzG::width, 10);
    strumLine->scrollFactor->set();
    // With downscroll the line sits near the bottom, 165 pixels above the edge; arrows and notes
    // take their height from it.
    if (saveBool("downscroll")) strumLine->set_y(VzG::height - 165);

    strumLineNotes = make<SpriteGroup>();
    add(strumLineNotes);
    playerStrums = make<SpriteGroup>();
    cpuStrums = make<SpriteGroup>();
}

// Creates the object that the camera follows and jumps the camera to it, so the song does not open
// with a long pan. A target handed on by the previous song replaces the new one and is taken over
// once.
void PlayState::followCamera(const vudizi::math::VzPoint& start) {
    camFollow = make<vudizi::VzObject>(0, 0, 1, 1);
    camFollow->setPosition(start.x, start.y);
    if (prevCamFollow) {
        camFollow = prevCamFollow;
        prevCamFollow = nullptr;
    }
    add(camFollow);

    // The measured rate is 0 until the counter has seen a second of frames.
    const double fps = std::max(1.0, Main::get().getFPS());
    // The factor is applied per frame, so it is scaled by the frame rate: 0.02 at 60 frames a
    // second and 0.01 at 120 give about the same speed on screen.
    VzG::camera->follow(camFollow, vudizi::VzCameraFollowStyle::LOCKON, 0.04 * (30 / fps));
    VzG::camera->set_zoom(defaultCamZoom);
    VzG::camera->focusOn(camFollow->getPosition());
}

// Moves the HUD parts from the default game camera to the HUD camera. It needs the objects of
// buildHud, buildStrumLine and generateSong, and uses the song bar under the same option that
// created it.
void PlayState::putHudOnCamera() {
    const auto hud = onlyCamera(camHUD);
    strumLineNotes->set_cameras(hud);
    notes->set_cameras(hud);
    healthBar->set_cameras(hud);
    healthBarBG->set_cameras(hud);
    iconP1->set_cameras(hud);
    iconP2->set_cameras(hud);
    scoreTxt->set_cameras(hud);
    if (dialogueBox) dialogueBox->set_cameras(hud);
    if (saveBool("songPosition")) {
        songPosBG->set_cameras(hud);
        songPosBar->set_cameras(hud);
    }
    vornEngineWatermark->set_cameras(hud);
    // The replay label is on screen only while a replay is watched.
    if (loadRep) replayTxt->set_cameras(hud);
}

// Shows the bar during the countdown with a provisional range of 90000 ms; startSong replaces it
// once the music's length is known.
void PlayState::buildSongPositionHud(const std::string& title, bool downscroll) {
    const double height = VzG::height;
    songPosBG = make<VzSprite>(0, 10);
    songPosBG->loadGraphic(Paths::image("healthBar"));
    if (downscroll) songPosBG->set_y(height * 0.9 + 45);
    songPosBG->screenCenter(vudizi::util::VzAxes::X);
    songPosBG->scrollFactor->set();
    add(songPosBG);

    songPosBar = make<vudizi::ui::VzBar>(songPosBG->x + 4, songPosBG->y + 4,
                                         vudizi::ui::VzBarFillDirection::LEFT_TO_RIGHT,
                                         barSide(songPosBG->get_width()), barSide(songPosBG->get_height()),
                                         Ref<vudizi::RefCounted>(this), "songPositionBar", 0, 90000);
    songPosBar->scrollFactor->set();
    songPosBar->createFilledBar(static_cast<int32_t>(0xFF808080u), static_cast<int32_t>(0xFF00FF00u));
    add(songPosBar);

    Ref<VzText> name =
        make<VzText>(songPosBG->x + songPosBG->get_width() / 2 - 20, songPosBG->y, 0, title, 16);
    if (downscroll) name->set_y(name->y - 3);
    hudStyle(*name, 16, "right");
    name->scrollFactor->set();
    add(name);
    name->set_cameras(onlyCamera(camHUD));
}

void PlayState::buildHud() {
    const bool downscroll = saveBool("downscroll");
    const double width = VzG::width;
    const double height = VzG::height;
    const std::string title = songTitle();

    if (saveBool("songPosition")) buildSongPositionHud(title, downscroll);

    healthBarBG = make<VzSprite>(0, height * 0.9);
    healthBarBG->loadGraphic(Paths::image("healthBar"));
    if (downscroll) healthBarBG->set_y(50);
    healthBarBG->screenCenter(vudizi::util::VzAxes::X);
    healthBarBG->scrollFactor->set();
    add(healthBarBG);

    // The bar reads the member health by name and runs from 0 to 2, so a health of 1 is half. It
    // fills from the right, the player's side, and placeIcons depends on that direction.
    healthBar = make<vudizi::ui::VzBar>(healthBarBG->x + 4, healthBarBG->y + 4,
                                        vudizi::ui::VzBarFillDirection::RIGHT_TO_LEFT,
                                        barSide(healthBarBG->get_width()), barSide(healthBarBG->get_height()),
                                        Ref<vudizi::RefCounted>(this), "health", 0, 2);
    healthBar->scrollFactor->set();
    healthBar->createFilledBar(static_cast<int32_t>(0xFFE5458Cu), static_cast<int32_t>(0xFFCCFF66u));
    add(healthBar);

    const std::string difficulty = storyDifficulty == 2 ? "Hard" : storyDifficulty == 1 ? "Normal" : "Easy";
    vornEngineWatermark = make<VzText>(
        4, healthBarBG->y + 50, 0,
        title + " " + difficulty + (Main::watermarks ? " - VE " + PlayStateLinks::vornEngineVer : ""), 16);
    hudStyle(*vornEngineWatermark, 16, "right");
    vornEngineWatermark->scrollFactor->set();
    add(vornEngineWatermark);
    if (downscroll) vornEngineWatermark->set_y(height * 0.9 + 45);

    scoreTxt = make<VzText>(width * 0.5 - 235, healthBarBG->y + 50, 0, "", 20);
    if (!saveBool("accuracyDisplay")) scoreTxt->set_x(healthBarBG->x + healthBarBG->get_width() / 2);
    hudStyle(*scoreTxt, 16, "center");
    scoreTxt->scrollFactor->set();
    if (offsetTesting) scoreTxt->set_x(scoreTxt->x + 300);
    if (saveBool("botplay")) scoreTxt->set_x(width * 0.5 - 20);
    add(scoreTxt);

    const double labelX = healthBarBG->x + healthBarBG->get_width() / 2 - 75;
    // The labels keep 100 pixels to the health bar on its inner side: below it when the bar is at
    // the top, above it otherwise.
    const double labelY = downscroll ? healthBarBG->y + 100 : healthBarBG->y - 100;
    replayTxt = make<VzText>(labelX, labelY, 0, "REPLAY", 20);
    hudStyle(*replayTxt, 42, "right");
    replayTxt->scrollFactor->set();
    if (loadRep) add(replayTxt);

    botPlayState = make<VzText>(labelX, labelY, 0, "BOTPLAY", 20);
    hudStyle(*botPlayState, 42, "right");
    botPlayState->scrollFactor->set();
    // A replay also runs with botplay on, so the bot label is held back in favour of the replay
    // label, which has the same place.
    if (saveBool("botplay") && !loadRep) add(botPlayState);

    iconP1 = make<HealthIcon>(SONG->player1, true);
    // Centres the icon on the bar's upper edge; the opponent's sits 25 pixels higher. The x
    // positions are set by placeIcons on each update.
    iconP1->set_y(healthBar->y - iconP1->get_height() / 2);
    iconP1->scrollFactor->set();
    add(iconP1);

    iconP2 = make<HealthIcon>(SONG->player2, false);
    iconP2->set_y(healthBar->y - 25 - iconP2->get_height() / 2);
    iconP2->antialiasing = true;
    iconP2->scrollFactor->set();
    add(iconP2);
}

// Chooses how the song opens. Free play goes straight to the countdown; in story mode particular
// songs get a video, a dialogue or a scene. Each path is meant to reach startCountdown in the end,
// directly or through a callback.
void PlayState::introChoice() {
    if (!isStoryMode) {
        startCountdown();
        return;
    }
    const std::string key = vudizi::asciiLower(hyphenated(curSong));
    if (key == CUTSCENE_SONG && playCutscene) {
        vudizi::addons::transition::VzTransitionableState::skipNextTransIn = false;
        vudizi::addons::transition::VzTransitionableState::skipNextTransOut = false;
        requestSwitch(PlayStateLinks::getNextState(
            PlayStateLinks::videoState("assets/videos/FINAL_CUTSCENE_ONE.webm", make<PlayState>()), false));
        // Cleared so that the PlayState shown after the video takes the dialogue branch below
        // instead of asking for the video again.
        playCutscene = false;
    } else if (key == CUTSCENE_SONG) {
        camHUD->set_visible(true);
        camGame->set_visible(true);
        showItBitch(dialogueBox);
    } else if (key == "roses") {
        VzG::sound->play(Paths::sound("ANGRY"));
        schoolIntro(dialogueBox);
    } else if (key == "sorvane" || key == "thorns") {
        schoolIntro(dialogueBox);
    } else if (key == "everfixed") {
        showItBitch(dialogueBox);
    } else if (key == "rimefall-dreadmere") {
        blackScreenIntro();
    } else {
        startCountdown();
    }
}

// Opens on a black screen, then shows the top of the stage close up, and pulls back to the normal
// zoom. The waits of 0.1 and 0.8 seconds and the tween of 2.5 add up to about 3.4 seconds before
// the countdown.
void PlayState::blackScreenIntro() {
    Ref<VzSprite> black = make<VzSprite>();
    black->makeGraphic(vudizi::num::truncInt(VzG::width * 2.0), vudizi::num::truncInt(VzG::height * 2.0),
                       static_cast<int32_t>(0xFF000000u));
    add(black);
    black->scrollFactor->set();
    camHUD->set_visible(false);

    auto first = make<vudizi::util::VzTimer>();
    first->start(0.1, [this, black](vudizi::util::VzTimer&) {
        remove(black);
        VzG::sound->play(Paths::sound("Lights_Turn_On"));
        // The target is moved and the camera set on it at once with focusOn; otherwise the slow
        // follow would show the way there.
        camFollow->set_y(-2050);
        camFollow->set_x(camFollow->x + 200);
        VzG::camera->focusOn(camFollow->getPosition());
        VzG::camera->set_zoom(1.5);
        auto second = make<vudizi::util::VzTimer>();
        second->start(0.8, [this, black](vudizi::util::VzTimer&) {
            camHUD->set_visible(true);
            remove(black);
            vudizi::tweens::TweenOptions options;
            options.ease = vudizi::tweens::EaseFunction(&vudizi::tweens::VzEase::quadInOut);
            options.onComplete =
                vudizi::tweens::TweenCallback::lambda([this](vudizi::tweens::VzTween&) { startCountdown(); });
            vudizi::tweens::VzTween::num(
                VzG::camera->zoom, defaultCamZoom, 2.5, options,
                vudizi::Delegate<void(double)>::lambda([](double zoom) { VzG::camera->set_zoom(zoom); }));
        });
    });
}

// Tears the state down and lets go of what it shares. The notes still waiting need their own pass,
// and the statics for arrows, characters and SONG are left for the next state to replace.
void PlayState::destroy() {
    MusicBeatState::destroy();
    // The countdown's callback holds a plain pointer to this state, so a timer still running must
    // not outlive it.
    if (startTimer) startTimer->cancel();
    startTimer = nullptr;
    vocals = nullptr;
    notes = nullptr;
    // A note that never came on screen is no member of the screen; the first of a chart also
    // holds itself as its previous note.
    for (const Ref<Note>& note : unspawnNotes)
        if (note) note->destroy();
    unspawnNotes.clear();
    strumLine = nullptr;
    camFollow = nullptr;
    healthBarBG = nullptr;
    healthBar = nullptr;
    iconP1 = iconP2 = nullptr;
    camHUD = camGame = nullptr;
    scoreTxt = replayTxt = botPlayState = vornEngineWatermark = nullptr;
    dialogueBox = nullptr;
    // Whatever way the screen is left, its script must not keep running under the next one.
    if (luaModchart) {
        luaModchart->die();
        luaModchart = nullptr;
    }
    // The next PlayState may already have put itself here; the test keeps this one from wiping out
    // its successor's entry.
    if (instance == this) instance = nullptr;
}

} // namespace game
