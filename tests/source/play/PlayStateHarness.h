#pragma once

#include "engine/addons/ui/VzUIState.h"
#include "engine/core/VzBasic.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzSave.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/system/VzAssets.h"
#include "engine/system/VzSound.h"
#include "engine/system/frontEnds/PluginFrontEnd.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "kit/Dynamic.h"
#include "platform/display/PngCodec.h"
#include "platform/display/SharedObject.h"
#include "source/menus/StoryMenuState.h"
#include "source/play/CharacterTable.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/Highscore.h"
#include "source/rhythm/PlayStateLinks.h"
#include "source/rhythm/PlayerSettings.h"
#include "source/rhythm/Song.h"
#include "tests/source/play/StageArtFixture.h"
#include "tests/source/rhythm/AssetFolder.h"
#include "tests/source/rhythm/MainHarness.h"
#include "tests/support/OggTone.h"
#include "tests/support/ScopedEnvironment.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace gametest {

// The player's controls let go and the settings' statics at their start: what a test that made
// the player with PlayerSettings::init leaves behind.
inline void resetPlayerSettings() {
    if (game::PlayerSettings::player1 && game::PlayerSettings::player1->controls)
        game::PlayerSettings::player1->controls->destroy();
    game::PlayerSettings::staticInit();
}

// Sets the music's position before every engine step's screen update, after the sound front
// end has read the channel: the position the screen sees is exactly the one the test asks for.
class MusicClock : public vudizi::VzBasic {
public:
    // The music's position as a function of the song clock at the start of the step; none
    // leaves the music to its channel.
    std::function<double(double songPosition)> position;

    void update(double) override {
        if (!position || !vudizi::VzG::sound || !vudizi::VzG::sound->music) return;
        vudizi::VzG::sound->music->set_time(position(game::Conductor::songPosition));
    }
};

// The play screen in a game of its own, headless: the program root over a stage, a temporary
// asset folder with small images, atlases and Ogg files of its own, and engine steps run one
// at a time with the elapsed time the test chooses. 1/128 s is exact in binary, so song
// positions add up without rounding.
class PlayStateHarness {
public:
    static constexpr double STEP = 1.0 / 128;

    // With a display root, the game runs on that root's stage (an application's, whose key
    // events then reach it).
    explicit PlayStateHarness(const std::function<void(PlayStateHarness&)>& fixtures = nullptr,
                              const vudizi::Ref<platform::Sprite>& hostRoot = nullptr) {
        // The save slot and the replay folder beside it live in a data folder of this harness.
        environment.set("XDG_DATA_HOME", dataHome.path().string());
        platform::SharedObject::discardAll();
        resetStatics();
        writeDefaultFixtures();
        if (fixtures) fixtures(*this);
        for (const char* name : {"default", "songs", "shared", "week4", "week6"}) assets.library(name);
        main.emplace(1280, 720, nullptr, nullptr, hostRoot);
        game().getTimer = [this] { return ticks; };
        clock = vudizi::make<MusicClock>();
        vudizi::VzG::plugins->add(clock);
        // Each harness starts from empty settings, whatever an earlier one flushed.
        vudizi::VzG::save->data = vudizi::Dynamic::record();
    }
    ~PlayStateHarness() {
        if (vudizi::util::VzTimer::globalManager) vudizi::util::VzTimer::globalManager->clear();
        if (vudizi::tweens::VzTween::globalManager) vudizi::tweens::VzTween::globalManager->clear();
        if (game()._requestedState && game()._requestedState != game()._state)
            game()._requestedState->destroy();
        if (vudizi::VzG::sound) vudizi::VzG::sound->destroy(true);
        main.reset();
        // Decoded sounds are cached by id, and the next harness writes other songs under the
        // same ids into its own folder.
        vudizi::system::VzAssets::clearSoundCache();
        resetStatics();
        platform::SharedObject::discardAll();
        environment.restore();
    }
    PlayStateHarness(const PlayStateHarness&) = delete;
    PlayStateHarness& operator=(const PlayStateHarness&) = delete;

    static void resetStatics() {
        MainHarness::resetStatics();
        vudizi::addons::ui::VzUIState::staticInit();
        game::PlayState::staticInit();
        game::Highscore::staticInit();
        game::Note::staticInit();
        game::StoryMenuState::staticInit();
    }

    [[nodiscard]] vudizi::VzGame& game() const { return *main->main->game; }
    [[nodiscard]] vudizi::VzState* current() const { return game()._state.get(); }
    [[nodiscard]] vudizi::VzState* requested() const { return game()._requestedState.get(); }
    [[nodiscard]] game::PlayState* play() const { return dynamic_cast<game::PlayState*>(current()); }
    [[nodiscard]] vudizi::system::VzSound* music() const {
        return vudizi::VzG::sound ? vudizi::VzG::sound->music.get() : nullptr;
    }

    void setSave(std::string_view field, vudizi::Dynamic value) const {
        vudizi::VzG::save->data.getRecord()->set(field, std::move(value));
    }

    // One engine step of `elapsed` seconds (the rendered frame's real time once the play
    // screen has turned the fixed step off).
    void step(double elapsed = STEP) {
        elapsedMs += elapsed * 1000;
        ticks = static_cast<int32_t>(elapsedMs);
        game().ticks = ticks;
        game()._elapsedMS = elapsed * 1000;
        game().step();
    }
    void steps(int32_t count, double elapsed = STEP) {
        for (int32_t i = 0; i < count; ++i) step(elapsed);
    }
    // Steps until the condition holds; false when it did not within `limit` steps.
    bool stepUntil(const std::function<bool()>& done, int32_t limit = 20000, double elapsed = STEP) {
        for (int32_t i = 0; i < limit && !done(); ++i) step(elapsed);
        return done();
    }
    // Steps until the condition holds; false when it did not within `limit` of wall-clock time.
    // For a song whose audio is played: its position follows the sound device, which plays in
    // real time however fast the steps run.
    bool stepUntilWithin(const std::function<bool()>& done, std::chrono::milliseconds limit,
                         double elapsed = STEP) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) step(elapsed);
        return done();
    }

    // Starts a new play screen on the chart, as the menus do, and runs the step that builds it.
    game::PlayState& enter(const vudizi::Ref<game::Song>& chart) {
        game::PlayState::SONG = chart;
        vudizi::VzG::switchState(vudizi::make<game::PlayState>());
        step();
        return *play();
    }

    // A chart record from the text of its "song" member.
    [[nodiscard]] static vudizi::Ref<game::Song> chart(const std::string& songMember) {
        return game::Song::parseJSONshit("{\"song\": " + songMember + "}");
    }

    void writePng(const std::string& relative, int32_t width, int32_t height,
                  uint32_t color = 0xFFFFFFFF) const {
        assets.write(relative, plainPng(width, height, color));
    }
    // Every harness writes the same fixture images: each is encoded once per process.
    [[nodiscard]] static const std::string& plainPng(int32_t width, int32_t height, uint32_t color) {
        static std::map<std::tuple<int32_t, int32_t, uint32_t>, std::string> encoded;
        const auto key = std::make_tuple(width, height, color);
        if (const auto found = encoded.find(key); found != encoded.end()) return found->second;
        const std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * height, color);
        const std::vector<uint8_t> bytes = platform::PngCodec::encode(pixels, width, height);
        return encoded.emplace(key, std::string(bytes.begin(), bytes.end())).first->second;
    }
    void writeOgg(const std::string& relative, double seconds) const {
        vztest::OggTone tone;
        tone.seconds = seconds;
        const std::vector<uint8_t> bytes = tone.encode();
        assets.write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // A sprite-sheet atlas of equal frames in one row, named after the given frame names.
    void writeAtlas(const std::string& key, const std::vector<std::string>& frameNames, int32_t cell) const {
        writePng("assets/images/" + key + ".png", cell * static_cast<int32_t>(frameNames.size()), cell);
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" + key + ".png\">\n";
        for (std::size_t i = 0; i < frameNames.size(); ++i)
            xml += "  <SubTexture name=\"" + frameNames[i] + "\" x=\"" + std::to_string(i * cell) +
                   "\" y=\"0\" width=\"" + std::to_string(cell) + "\" height=\"" + std::to_string(cell) +
                   "\"/>\n";
        xml += "</TextureAtlas>\n";
        assets.write("assets/images/" + key + ".xml", xml);
    }
    // A song's instrumental and voices under the songs library.
    void writeSong(const std::string& folder, double seconds) const {
        writeOgg("assets/songs/" + folder + "/Inst.ogg", seconds);
        writeOgg("assets/songs/" + folder + "/Voices.ogg", seconds);
    }

    vztest::TempDir dataHome;
    vztest::ScopedEnvironment environment;
    AssetFolder assets;
    std::optional<MainHarness> main;
    vudizi::Ref<MusicClock> clock;
    int32_t ticks = 0;
    double elapsedMs = 0;

    // Sizes of the fixture images, for the geometry the tests expect.
    static constexpr int32_t HEALTH_BAR_WIDTH = 601;
    static constexpr int32_t HEALTH_BAR_HEIGHT = 19;
    static constexpr int32_t NOTE_CELL = 40;
    static constexpr int32_t COUNTDOWN_WIDTH = 60;
    static constexpr int32_t COUNTDOWN_HEIGHT = 30;
    static constexpr int32_t PIXEL_COUNTDOWN_WIDTH = 20;
    static constexpr int32_t PIXEL_COUNTDOWN_HEIGHT = 10;

private:
    void writeDefaultFixtures() const {
        writePng("assets/images/healthBar.png", HEALTH_BAR_WIDTH, HEALTH_BAR_HEIGHT);
        for (const char* name : {"ready", "set", "go"})
            writePng(std::string("assets/images/") + name + ".png", COUNTDOWN_WIDTH, COUNTDOWN_HEIGHT);
        for (const char* name : {"ready-pixel", "set-pixel", "date-pixel"})
            writePng(std::string("assets/images/weeb/pixelUI/") + name + ".png", PIXEL_COUNTDOWN_WIDTH,
                     PIXEL_COUNTDOWN_HEIGHT);
        writePng("assets/images/weeb/pixelUI/arrows-pixels.png", 17 * 4, 17 * 5);
        writePng("assets/week6/images/weeb/pixelUI/arrows-pixels.png", 17 * 4, 17 * 5);
        writePng("assets/week6/images/weeb/pixelUI/arrowEnds.png", 7 * 4, 6 * 2);
        std::vector<std::string> frames;
        for (const char* lane : {"LEFT", "DOWN", "UP", "RIGHT"})
            frames.push_back(std::string("arrow") + lane + "0000");
        for (const char* lane : {"left", "down", "up", "right"}) {
            frames.push_back(std::string(lane) + " press0000");
            frames.push_back(std::string(lane) + " confirm0000");
        }
        for (const char* colour : {"purple", "blue", "green", "red"}) {
            frames.push_back(std::string(colour) + "0000");
            frames.push_back(std::string(colour) + " hold piece0000");
        }
        for (const char* end :
             {"pruple end hold0000", "blue hold end0000", "green hold end0000", "red hold end0000"})
            frames.push_back(end);
        writeAtlas("NOTE_assets", frames, NOTE_CELL);

        // Every character of the table, its icon cells and the mod stage's effect sprite.
        for (const auto& entry : game::table::kCharacters) {
            StageArtAtlas atlas;
            for (const auto& other : game::table::kCharacters)
                if (other.atlas == entry.atlas) atlas.addAnimations(other.animations);
            (void)atlas.write(assets, entry.atlas, entry.library, entry.kind);
        }
        writePng("assets/images/iconGrid.png", 9 * game::table::kIconCellSize,
                 3 * game::table::kIconCellSize);
        StageArtAtlas midsong;
        midsong.addNumbered("Vexlin with BF", 3);
        (void)midsong.write(assets, "vexlin/assets/midsong", "shared", game::table::AtlasKind::SPARROW);
        for (const char* name : {"intro3", "intro2", "intro1", "introGo", "intro3-pixel", "intro2-pixel",
                                 "intro1-pixel", "introGo-pixel"})
            writeOgg(std::string("assets/sounds/") + name + ".ogg", 0.1);
        writeOgg("assets/music/freakyMenu.ogg", 0.5);
    }
};

} // namespace gametest
