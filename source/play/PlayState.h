#pragma once

#include "engine/addons/effects/VzTrail.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/graphics/VzCamera.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/text/VzText.h"
#include "engine/system/VzSound.h"
#include "engine/system/VzSoundGroup.h"
#include "engine/ui/VzBar.h"
#include "kit/ClassInfo.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"
#include "source/play/BackgroundDancer.h"
#include "source/play/BackgroundGirls.h"
#include "source/play/Boyfriend.h"
#include "source/play/Character.h"
#include "source/play/HealthIcon.h"
#include "source/play/Note.h"
#include "source/play/VexlinThing.h"
#include "source/play/WiggleEffect.h"
#include "source/rhythm/ChartNote.h"
#include "source/rhythm/MusicBeatState.h"
#include "source/rhythm/PlayStateLinks.h"
#include "source/rhythm/Replay.h"
#include "source/rhythm/Song.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// The gameplay screen: one song of a chart played against the player. Its statics are the
// hand-over area between the menus and the screen and between the songs of a story week; they
// keep their values from one song to the next except where construction resets them.
class PlayState : public MusicBeatState {
    VZ_CLASS_INFO()
public:
    using SpriteGroup = vudizi::group::VzTypedGroup<vudizi::VzSprite>;
    using NoteGroup = vudizi::group::VzTypedGroup<Note>;
    using DancerGroup = vudizi::group::VzTypedGroup<BackgroundDancer>;

    // The hyphenated id of the mod week's song that opens with a video and closes with its end
    // dialogue.
    static constexpr std::string_view CUTSCENE_SONG = "opening-act";

    static PlayState* instance;
    static bool playCutscene;
    static std::string curStage;
    static vudizi::Ref<Song> SONG;
    // The title of the chart in PlayState::SONG; empty without one.
    [[nodiscard]] static std::string songTitle();
    static bool isStoryMode;
    static int32_t storyWeek;
    static std::vector<std::string> storyPlaylist;
    static int32_t storyDifficulty;
    static int32_t weekSong;
    // How many hits of the song were rated each way, the worst ("shit") first.
    static int32_t shits;
    static int32_t bads;
    static int32_t goods;
    static int32_t sicks;
    static vudizi::Ref<vudizi::VzSprite> songPosBG;
    static vudizi::Ref<vudizi::ui::VzBar> songPosBar;
    static vudizi::Ref<Replay> rep;
    static bool loadRep;
    static std::array<bool, 4> noteBools;
    static vudizi::Ref<Character> dad;
    static vudizi::Ref<Character> gf;
    static vudizi::Ref<Boyfriend> boyfriend;
    static vudizi::Ref<vudizi::VzObject> prevCamFollow;
    static vudizi::Ref<SpriteGroup> strumLineNotes;
    static vudizi::Ref<SpriteGroup> playerStrums;
    static vudizi::Ref<SpriteGroup> cpuStrums;
    static int32_t misses;
    static bool offsetTesting;
    static int32_t campaignScore;
    static double daPixelZoom;
    static bool theFunne;
    static int32_t repPresses;
    static int32_t repReleases;
    static double timeCurrently;
    static double timeCurrentlyR;
    static double songOffset;
    static vudizi::Ref<ModchartHost> luaModchart;
    static double songRate;

    // Every static back to its start value.
    static void staticInit();

    bool halloweenLevel = false;
    double songLength = 0;
    vudizi::Ref<vudizi::text::VzText> vornEngineWatermark;
    std::string storyDifficultyText;
    std::string iconRPC;
    std::string detailsText;
    std::string detailsPausedText;
    vudizi::Ref<vudizi::system::VzSound> vocals;
    vudizi::Ref<NoteGroup> notes;
    // The chart's notes and sustain pieces in time order, not yet on screen.
    std::vector<vudizi::Ref<Note>> unspawnNotes;
    bool moveSky = false;
    vudizi::Ref<vudizi::VzSprite> strumLine;
    int32_t curSection = 0;
    vudizi::Ref<vudizi::VzObject> camFollow;
    bool camZooming = false;
    std::string curSong;
    int32_t gfSpeed = 1;
    double health = 1;
    int32_t combo = 0;
    double accuracy = 0;
    double accuracyDefault = 0;
    double totalNotesHit = 0;
    double totalNotesHitDefault = 0;
    int32_t totalPlayed = 0;
    bool ss = false;
    vudizi::Ref<vudizi::VzSprite> healthBarBG;
    vudizi::Ref<vudizi::ui::VzBar> healthBar;
    double songPositionBar = 0;
    bool generatedMusic = false;
    bool startingSong = false;
    vudizi::Ref<HealthIcon> iconP1;
    vudizi::Ref<HealthIcon> iconP2;
    vudizi::Ref<vudizi::VzCamera> camHUD;
    vudizi::Ref<vudizi::VzCamera> camGame;
    int32_t currentFrames = 0;
    std::vector<std::string> dialogue = {":dad:Ready when you are.", ":bf:Beep!"};
    bool isHalloween = false;
    bool useRegularCamera = true;
    bool fc = true;
    bool talking = true;
    int32_t songScore = 0;
    int32_t songScoreDef = 0;
    vudizi::Ref<vudizi::text::VzText> scoreTxt;
    vudizi::Ref<vudizi::text::VzText> replayTxt;
    double defaultCamZoom = 1.05;
    bool inCutscene = false;
    bool triggeredAlready = false;
    bool allowedToHeadbang = false;
    vudizi::Ref<vudizi::text::VzText> botPlayState;
    std::vector<double> saveNotes;
    bool executeModchart = false;
    vudizi::Ref<VexlinThing> speen;
    bool resyncingVocals = true;
    vudizi::Ref<vudizi::util::VzTimer> startTimer;
    bool perfectMode = false;
    int32_t previousFrameTime = 0;
    int32_t lastReportedPlayheadPosition = 0;
    double songTime = 0;
    bool songStarted = false;
    int32_t debugNum = 0;
    bool paused = false;
    bool startedCountdown = false;
    bool canPause = true;
    int32_t nps = 0;
    int32_t maxNPS = 0;
    // Set by the first song end, so that a second one (the instrumental's completion after the
    // frame has already ended the song) does nothing.
    bool endingSong = false;
    std::vector<double> hits;
    double offsetTest = 0;
    int32_t timeShown = 0;
    int32_t mashing = 0;
    int32_t mashViolations = 0;
    int32_t etternaModeScore = 0;
    // Wall-clock times (ms) of the recent hits, newest first.
    std::vector<double> notesHitArray;
    vudizi::Ref<vudizi::text::VzText> currentTimingShown;
    // Wave effects the song's script made; they advance with the frame.
    std::vector<vudizi::Ref<WiggleEffect>> luaWiggles;

    // The stage's animated objects and the state of its random events.
    // The wave shader effect of the stage.
    vudizi::Ref<WiggleEffect> wiggleShit;
    vudizi::Ref<vudizi::VzSprite> halloweenBG;
    vudizi::Ref<vudizi::VzSprite> bg6;
    vudizi::Ref<vudizi::VzSprite> theSky;
    vudizi::Ref<vudizi::VzSprite> theCloud;
    vudizi::Ref<DancerGroup> grpLimoDancers;
    vudizi::Ref<vudizi::VzSprite> limo;
    vudizi::Ref<vudizi::VzSprite> fastCar;
    bool fastCarCanDrive = true;
    vudizi::Ref<vudizi::VzSprite> upperBoppers;
    vudizi::Ref<vudizi::VzSprite> bottomBoppers;
    vudizi::Ref<vudizi::VzSprite> santa;
    vudizi::Ref<SpriteGroup> wharftonCityLights;
    int32_t curLight = 0;
    vudizi::Ref<vudizi::VzSprite> wharftonTrain;
    vudizi::Ref<vudizi::system::VzSound> trainSound;
    bool trainMoving = false;
    int32_t trainCooldown = 0;
    int32_t trainCars = 8;
    bool trainFinishing = false;
    bool startedMoving = false;
    double trainFrameTiming = 0;
    vudizi::Ref<BackgroundGirls> bgGirls;
    vudizi::Ref<vudizi::addons::effects::VzTrail> evilTrail;
    int32_t lightningStrikeBeat = 0;
    int32_t lightningOffset = 8;

    PlayState() = default;
    ~PlayState() override = default;

    void create() override;
    void update(double elapsed) override;
    void openSubState(const vudizi::Ref<vudizi::VzSubState>& subState) override;
    void closeSubState() override;
    void stepHit() override;
    void beatHit() override;
    void destroy() override;

    void generateSong(std::string_view dataPath);
    void generateStaticArrows(int32_t player);
    // Orders two chart notes by their time.
    [[nodiscard]] static int32_t sortByShit(const ChartNote& a, const ChartNote& b);

    void startCountdown();
    void showItBitch(const vudizi::Ref<vudizi::VzBasic>& dialogueBox);
    void startSong();
    void resyncVocals();
    void endSong();

    void tweenCamIn();
    void fastCarDrive();
    void resetFastCar();
    void trainStart();
    void updateTrainPos();
    void trainReset();
    // Strikes the spooky stage's lightning: thunder, the flash animation, the next strike's beat.
    void lightningStrikeShit();
    void schoolIntro(const vudizi::Ref<vudizi::VzBasic>& dialogueBox);

    // The script's side of the frame while the song plays: the clock and zooms written, the
    // "update" hook, then the camera angles, the HUD's and strum lines' visibility read back.
    void updateModchart(double elapsed);
    // "keyPressed" for each lane that went down this step, in lane order: left, down, up, right.
    void reportKeysPressed(const std::array<bool, 4>& pressed);
    // A note hook ("playerOneSing", "playerTwoSing", "playerOneMiss") with the lane and the
    // song position.
    void reportNote(std::string_view hook, int32_t lane);
    // The script's follow offsets, truncated to integers, that move the camera's side point.
    [[nodiscard]] std::pair<int32_t, int32_t> modchartFollowOffset() const;
    // Reads the lanes' keys each frame and hits, holds or misses the player's notes.
    void keyShit();
    void goodNoteHit(const vudizi::Ref<Note>& note, bool skipMashRelief = true);
    void noteMiss(int32_t direction = 1, const vudizi::Ref<Note>& note = nullptr);
    [[nodiscard]] int32_t getKeyPresses(const vudizi::Ref<Note>& note);
    void noteCheck(const std::array<bool, 4>& controlArray, const vudizi::Ref<Note>& note);
    void popUpScore(const vudizi::Ref<Note>& note);
    void updateAccuracy();
    [[nodiscard]] static bool NearlyEquals(double value1, double value2, double tolerance = 10);

    // In front of every member, whatever gaps earlier removals left in the list.
    void addObject(const vudizi::Ref<vudizi::VzBasic>& object);
    // Out of the member list without leaving a gap that a later add would fill.
    void removeObject(const vudizi::Ref<vudizi::VzBasic>& object);

    // The chart's notes and sustain pieces laid out from its sections, in time order; `offset`
    // is added to every entry's time (the save's offset and the song's own).
    [[nodiscard]] static std::vector<ChartNote> chartNotes(const Song& song, double offset,
                                                           double stepCrochet, double gameWidth);
    // The folder a song title stands for under the song, data and script roots, or none when the
    // title could reach outside one folder (a path separator, "..", a drive or library prefix).
    [[nodiscard]] static std::optional<std::string> songFolder(std::string_view title);
    // The song's offset-file folder in the asset pack, which may be read-only and is replaced by
    // the next build: read, never written.
    [[nodiscard]] static std::optional<std::filesystem::path> offsetFolder(std::string_view title);
    // The song's offset-file folder among the player's files, beside the save slot
    // (offsets/<song folder>): read first and the one an offset change writes. None while no
    // save slot is bound.
    [[nodiscard]] static std::optional<std::filesystem::path> savedOffsetFolder(std::string_view title);
    // The offset a file name carries ("-12.5.offset" carries -12.5); none for a name that is not
    // an offset file or whose value is not a finite number.
    [[nodiscard]] static std::optional<double> offsetOfFileName(std::string_view name);
    // The folder's files whose names end in ".offset", in name order: the last one that carries
    // a value is the one a song reads. Empty for a folder that cannot be listed.
    [[nodiscard]] static std::vector<std::filesystem::path> offsetFiles(const std::filesystem::path& folder);
    // Reads the song's offset file into songOffset: the player's own folder first, then the
    // pack's; 0 when neither has one. Writes nothing.
    void readOffsetFile();

    // The countdown's tick counter (the next tick to run).
    int32_t countdownTick = 0;
    // The player's own values of the settings a watched replay overwrote (botplay, scroll speed,
    // downscroll). Kept by the first screen of the watching only: a restart or a retry builds a
    // new screen over the replay's values, which are not the player's.
    static std::optional<std::array<vudizi::Dynamic, 3>> ownReplaySettings;
    // The player's own settings back after a watched replay borrowed them, and no longer kept.
    static void giveBackReplaySettings();

private:
    void countdownStep(vudizi::util::VzTimer& timer);
    void luaFrame(double elapsed);
    void placeIcons();
    void sectionFrame();
    void gameOver();
    void noteStep(const vudizi::Ref<Note>& note);
    // Whether bot play hits the note: every one, and in a watched replay those it recorded.
    [[nodiscard]] bool botHits(const Note& note) const;
    void opponentHit(const vudizi::Ref<Note>& note);
    void clipSustain(Note& note, double laneStrumY, bool downscroll);
    // Takes the note off the screen's note group; destroyed as well unless only killed.
    void dropNote(const vudizi::Ref<Note>& note, bool destroyIt);
    // A frame with lanes pressed: the hittable notes of the pressed lanes hit, or the presses
    // missed, and mashing on empty lanes counted.
    void hitPressedLanes(const std::array<bool, 4>& press, bool botplay);
    // The earliest hittable note of each lane into possibleNotes and laneList; a second note
    // within the duplicate window of the first is dropped.
    void collectHittableNotes();
    // Bot play (and a watched replay) hits the notes that reached the strum line.
    void botPlayHits();
    void strumArrowsFrame(const std::array<bool, 4>& hold, const std::array<bool, 4>& press);
    // The judgement's effect on score, health, the rating counters and the accuracy credit.
    void scoreRating(const std::string& rating, double d);
    // The rating picture, the timing text and the combo digits flying up and fading on the HUD.
    void showRatingPopUp(const std::string& rating, double d);
    // Replaces the timing text with a new one showing `shown` ms, coloured by the rating.
    void makeTimingText(const std::string& rating, double shown);
    // Drops the three earliest and three latest offset samples and averages the rest with `shown`.
    void recordOffsetTest(double shown);
    // A digit of the combo, drawn on the HUD cameras the rating's other pieces share.
    void showComboDigit(const vudizi::Ref<vudizi::VzSprite>& digit, const vudizi::VzCameraListRef& hud);
    void popUpCleanup(const vudizi::Ref<vudizi::VzSprite>& comboSpr,
                      const vudizi::Ref<vudizi::VzSprite>& rating);
    // The alive notes at the start of a walk: removals during the walk touch the group, not this.
    std::vector<vudizi::Ref<Note>>& snapshotNotes();
    void buildStage();
    // The details and paused texts and the presence icon, then the presence published.
    void setStatusTexts();
    // The game and HUD cameras, the game camera the objects' default.
    void createCameras(const std::string& title);
    void chooseDialogue(const std::string& songKey);
    // Girlfriend, the opponent, the player and the effect sprite, built, placed and added in
    // drawing order; returns the camera's start point.
    [[nodiscard]] vudizi::Ref<vudizi::math::VzPoint> buildCharacters();
    void placeOpponent(const table::OpponentPlacement& placement, vudizi::math::VzPoint& camPos);
    // A watched replay plays itself with its own speed and scroll direction.
    void borrowReplaySettings();
    void buildStrumLine();
    // The camera target made at the start point, unless the last story song handed its own over.
    void followCamera(const vudizi::math::VzPoint& start);
    void putHudOnCamera();
    void buildHud();
    // The song-position bar over its frame, with the song's name.
    void buildSongPositionHud(const std::string& title, bool downscroll);
    void introChoice();
    void blackScreenIntro();
    // The last song of a story week: back to the story menu (through the credits after the mod's
    // last song), the next week unlocked and the week's score saved.
    void endStoryWeek(const std::string& title);
    // The week's next song, after the closing dialogue of the song that has one.
    void continueStoryWeek(const std::string& title, const vudizi::Ref<vudizi::system::VzSound>& music);
    void nextStorySong(const std::string& next, const std::string& suffix);
    void publishPresence(const std::string& details, const std::string& state, bool withTimer);
    [[nodiscard]] std::string playingDetails() const;
    [[nodiscard]] std::string scoreState(bool lineBreak) const;
    void requestSwitch(const vudizi::Ref<vudizi::VzState>& next);
    // The live notes in drawing order, by their y in the scroll direction.
    void sortNotesByY();
    // The beat's zoom bumps of the game and HUD cameras.
    void bumpCameras();
    // The current stage's own beat: dancers, boppers, the train's lights and departure; `shown`
    // is the save's "distractions" option.
    void animateStage(bool shown);
    void startFallSequence();
    void sendCloud();

    vudizi::Ref<vudizi::VzBasic> dialogueBox;
    // Working lists of the note walks and the lane input, kept between frames for their storage.
    std::vector<vudizi::Ref<Note>> noteWalk;
    std::vector<vudizi::Ref<Note>> possibleNotes;
    std::vector<vudizi::Ref<Note>> duplicateNotes;
    std::vector<int32_t> laneList;
};

} // namespace game
