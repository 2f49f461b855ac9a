/*
 * Checks the sound front end inside a running game: volume and mute, the tray that shows them, the
 * setting kept between runs, and playing, pausing and reusing sounds. A change of volume or mute
 * shows the tray, the setting is stored by the time the tray has hidden, and the next start reads
 * it back. The sounds are generated tones from a library the fixture installs. The fixture
 * redirects the data folder before the game starts and stops the sounds before it ends.
 */
#include "engine/system/frontEnds/SoundFrontEnd.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzSave.h"
#include "engine/game/VzState.h"
#include "engine/input/VzKey.h"
#include "engine/system/VzSound.h"
#include "engine/system/ui/VzSoundTray.h"
#include "platform/display/SharedObject.h"
#include "platform/display/Sound.h"
#include "platform/display/SoundChannel.h"
#include "tests/common/TempDir.h"
#include "tests/engine/input/InputHarness.h"
#include "tests/engine/system/SoundFixture.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::input::VzKey;
using vudizi::system::VzSound;

namespace {

class SoundFrontEndTest : public vztest::InputHarness {
protected:
    void SetUp() override {
        // Each test starts with no saved setting.
        environment.set("XDG_DATA_HOME", dataHome.path().string());
        // Shared objects stay in memory apart from their files, so an old one could bring another
        // test's volume into this one.
        platform::SharedObject::discardAll();
        // Made by the first test and then shared by the suite. Tests compare against this very
        // object, so it must not be replaced halfway.
        if (!tone) tone = vztest::toneSound(1.0);
        library.add("sounds/hit", tone);
        library.add("music/song", tone, "MUSIC");
        library.add("vudizi/sounds/beep.ogg", vztest::toneSound(0.05));
        InputHarness::SetUp();
    }
    // A playing channel keeps its sound alive through its listener: stop everything first.
    void TearDown() override {
        if (VzG::sound) VzG::sound->destroy(true);
        InputHarness::TearDown();
        platform::SharedObject::discardAll();
        environment.restore();
    }

    // A new run of the program: everything in memory is gone, the files stay.
    void restart() {
        if (VzG::sound) VzG::sound->destroy(true);
        // Calls the base class directly: the fixture's own TearDown() would restore the
        // environment, and the next start would no longer look in the same data folder.
        InputHarness::TearDown();
        platform::SharedObject::discardAll();
        InputHarness::SetUp();
    }

    // A whole press and release, with a frame after each so that the game sees both changes.
    void release(int32_t keyCode) {
        key(keyCode, true);
        frame(10);
        key(keyCode, false);
        frame(10);
    }

    // Only a bar with alpha of exactly 1 counts as lit.
    [[nodiscard]] int litBars() const {
        int lit = 0;
        for (const auto& bar : game->soundTray->bars()) lit += bar->get_alpha() == 1.0 ? 1 : 0;
        return lit;
    }

    // Runs frames until the tray has hidden again.
    void letTrayHide() {
        // The limit of 400 frames makes a tray that never hides fail the assertion instead of
        // hanging the test.
        for (int i = 0; i < 400 && game->soundTray->active; ++i) frame(10);
        ASSERT_FALSE(game->soundTray->active);
    }

    // An entry counts when it holds the very sound registered as the beep. Empty slots in the list
    // are skipped.
    [[nodiscard]] int beeps() const {
        int count = 0;
        for (const auto& s : VzG::sound->list->members)
            if (s && s->sound() == library.sounds.at("vudizi/sounds/beep.ogg").sound) ++count;
        return count;
    }

    // Members are destroyed in reverse order: the library uninstalls itself first, then the
    // environment goes, and the folder it pointed to goes last.
    vztest::TempDir dataHome;
    vztest::ScopedEnvironment environment;
    vztest::TestSoundLibrary library;
    // Let go before the sound system's statics are torn down at exit.
    static void TearDownTestSuite() { tone = nullptr; }
    static inline Ref<platform::Sound> tone;
};

TEST_F(SoundFrontEndTest, ConstructedDefaults) {
    auto& s = *VzG::sound;
    EXPECT_EQ(s.volumeUpKeys, (std::vector<int32_t>{187, 107}));
    EXPECT_EQ(s.volumeDownKeys, (std::vector<int32_t>{189, 109}));
    EXPECT_EQ(s.muteKeys, (std::vector<int32_t>{48, 96}));
    EXPECT_DOUBLE_EQ(s.volume, 1.0);
    EXPECT_FALSE(s.muted);
    EXPECT_TRUE(s.soundTrayEnabled);
    EXPECT_EQ(s.music, nullptr);
    EXPECT_FALSE(game->soundTray->active);
    EXPECT_FALSE(game->soundTray->get_visible());
    // Hidden means parked directly above the screen, at minus its own height.
    EXPECT_DOUBLE_EQ(game->soundTray->get_y(), -game->soundTray->get_height());
}

TEST_F(SoundFrontEndTest, VolumeKeysActOnReleaseWithTheirSteps) {
    auto& s = *VzG::sound;
    key(VzKey::MINUS, true);
    for (int i = 0; i < 5; ++i) frame(10);
    EXPECT_DOUBLE_EQ(s.volume, 1.0) << "holding a key changes nothing";
    EXPECT_FALSE(game->soundTray->active);
    key(VzKey::MINUS, false);
    frame(10);
    EXPECT_NEAR(s.volume, 0.9, 1e-12);
    EXPECT_TRUE(game->soundTray->active);
    EXPECT_EQ(litBars(), 9);

    // The first step goes from 0.9 to 1.0 and the other two must stay there. They still beep, so
    // with the earlier step down there are 1 + 3 = 4 beeps.
    for (int i = 0; i < 3; ++i) release(VzKey::PLUS);
    EXPECT_DOUBLE_EQ(s.volume, 1.0);
    EXPECT_EQ(litBars(), 10);
    EXPECT_EQ(beeps(), 4) << "every change shows the tray with a beep";

    // The keypad zero and the 0 key both toggle mute, so the second undoes the first. The bars go
    // dark while muted and come back with the volume unchanged.
    release(VzKey::NUMPADZERO);
    EXPECT_TRUE(s.muted);
    EXPECT_EQ(litBars(), 0);
    release(VzKey::ZERO);
    EXPECT_FALSE(s.muted);
    EXPECT_EQ(litBars(), 10);

    s.toggleMuted();
    s.changeVolume(-0.55);
    EXPECT_FALSE(s.muted) << "changing the volume unmutes";
    EXPECT_NEAR(s.volume, 0.45, 1e-12);
    EXPECT_EQ(litBars(), 5) << "0.45 lights floor(4.5 + 0.5) bars";
}

TEST_F(SoundFrontEndTest, VolumeHandlerHearsTheAudibleVolume) {
    auto& s = *VzG::sound;
    std::vector<double> heard;
    s.volumeHandler = [&](double v) { heard.push_back(v); };
    s.set_volume(0.5);
    s.toggleMuted();
    s.set_volume(0.7);
    s.toggleMuted();
    s.muted = true;
    // Setting 0.5 reports 0.5, muting reports 0, setting 0.7 while muted still reports 0, and
    // unmuting reports 0.7. Writing the muted field directly tells the handler nothing, so there
    // is no fifth value.
    EXPECT_EQ(heard, (std::vector<double>{0.5, 0.0, 0.0, 0.7}));
}

TEST_F(SoundFrontEndTest, TrayTimingAndSavedSetting) {
    auto& tray = *game->soundTray;
    VzG::sound->changeVolume(-0.3);
    EXPECT_DOUBLE_EQ(tray.get_y(), 0);
    EXPECT_TRUE(tray.get_visible());
    // The tray takes milliseconds: 600 + 300 leaves 0.1 of the one-second timer, the next 200 uses
    // that up, and the 10 after it gives the first movement.
    tray.update(600);
    tray.update(300);
    EXPECT_DOUBLE_EQ(tray.get_y(), 0) << "fully shown for one second";
    tray.update(200);
    EXPECT_DOUBLE_EQ(tray.get_y(), 0) << "the step that ends the timer does not move it";
    tray.update(10);
    // 10 ms is 0.01 seconds, at a speed of two screen heights per second.
    EXPECT_NEAR(tray.get_y(), -0.01 * VzG::height * 2, 1e-9);
    tray.show(true);
    EXPECT_DOUBLE_EQ(tray.get_y(), 0) << "show snaps it back";
    EXPECT_DOUBLE_EQ(tray.timer(), 1);

    // The setting is read only after this loop, because it is stored when the tray hides. 200
    // steps of 10 ms are enough for the second on the timer and the slide after it.
    for (int i = 0; i < 200 && tray.active; ++i) tray.update(10);
    EXPECT_FALSE(tray.active);
    EXPECT_FALSE(tray.get_visible());
    EXPECT_NEAR(VzG::save->data["volume"].asFloat(), 0.7, 1e-12);
    EXPECT_FALSE(VzG::save->data["mute"].asBool(true));
}

TEST_F(SoundFrontEndTest, VolumeAndMuteComeBackAfterTheGameBindsItsOwnSlot) {
    release(VzKey::MINUS);
    release(VzKey::MINUS);
    release(VzKey::ZERO);
    // The title screen binds the game's slot before the tray has hidden.
    ASSERT_TRUE(VzG::save->bind("thrummet"));
    // By the time the tray hides, VzG::save is bound to another slot. The setting must still go to
    // its own.
    letTrayHide();
    EXPECT_FALSE(VzG::save->data.getRecord()->has("volume")) << "the game's slot is left alone";

    restart();
    // Two steps down from 1.0 give 0.8. The mute key came last, since a later volume change would
    // have unmuted.
    EXPECT_NEAR(VzG::sound->volume, 0.8, 1e-12);
    EXPECT_TRUE(VzG::sound->muted);
}

TEST_F(SoundFrontEndTest, SavedValuesOfTheWrongTypeAreIgnored) {
    struct Case {
        vudizi::Dynamic volume;
        vudizi::Dynamic mute;
        double expectedVolume;
        bool expectedMute;
    };
    // The two values are judged separately: a wrong type gives the default for that value alone,
    // volume 1.0 or not muted, as in the last row, where 0.25 is kept beside an empty mute. The
    // number 3 has the right type but ends at 1.0.
    const Case cases[] = {
        {vudizi::Dynamic(std::string("loud")), vudizi::Dynamic(1), 1.0, false},
        {vudizi::Dynamic(3), vudizi::Dynamic(true), 1.0, true},
        // A save cannot hold NaN: what an edited or older file gives instead is null.
        {vudizi::Dynamic(), vudizi::Dynamic(std::string("yes")), 1.0, false},
        {vudizi::Dynamic(0.25), vudizi::Dynamic(), 0.25, false},
    };
    for (const Case& c : cases) {
        auto slot = make<vudizi::util::VzSave>();
        ASSERT_TRUE(slot->bind("vudizi"));
        slot->data.getRecord()->set("volume", c.volume);
        slot->data.getRecord()->set("mute", c.mute);
        slot->data.getRecord()->set("other", vudizi::Dynamic(1));
        // Must reach the file before restart(), which discards everything in memory.
        ASSERT_TRUE(slot->flush());
        restart();
        EXPECT_DOUBLE_EQ(VzG::sound->volume, c.expectedVolume) << c.volume.toString();
        EXPECT_EQ(VzG::sound->muted, c.expectedMute) << c.mute.toString();
    }
}

TEST_F(SoundFrontEndTest, PlayRecyclesAndMusicSurvivesAStateSwitch) {
    auto& s = *VzG::sound;
    auto effect = s.play("sounds/hit");
    ASSERT_TRUE(effect->get_playing());
    EXPECT_TRUE(effect->autoDestroy);
    EXPECT_EQ(effect->get_group(), s.defaultSoundGroup);
    auto nothing = s.play("not/a/sound");
    EXPECT_FALSE(nothing->get_playing()) << "an id that is no sound plays nothing, quietly";

    s.playMusic("music/song", 0.6);
    ASSERT_TRUE(s.music);
    // Used only to compare identity later; it does not keep the sound alive.
    const VzSound* music = s.music.get();
    EXPECT_TRUE(s.music->get_playing());
    EXPECT_TRUE(s.music->looped);
    EXPECT_TRUE(s.music->persist);
    EXPECT_DOUBLE_EQ(s.music->get_volume(), 0.6);
    EXPECT_EQ(s.music->get_group(), s.defaultMusicGroup);
    // Lets the track get past 30 first, so that a position below 30 after the next playMusic()
    // shows a restart.
    ASSERT_TRUE(vztest::pumpUntil([&] { return s.music->get_time() > 30; }, [&] { frame(10); }));

    s.playMusic("music/song");
    EXPECT_EQ(s.music.get(), music) << "the music object is reused";
    EXPECT_LT(s.music->channel()->get_position(), 30) << "and the new track starts from the beginning";
    for (const auto& member : s.list->members) EXPECT_NE(member.get(), music) << "music is not in the list";

    // Taken before the switch: if the size is the same after another play(), that call took over
    // an old entry instead of adding one.
    const auto listSize = s.list->members.size();
    VzG::switchState(make<vudizi::VzState>());
    frame(10);
    frame(10);
    EXPECT_FALSE(effect->exists);
    EXPECT_TRUE(s.defaultSoundGroup->sounds.empty());
    ASSERT_TRUE(s.music);
    EXPECT_TRUE(s.music->get_playing()) << "the music keeps playing across the switch";

    auto again = s.play("sounds/hit");
    EXPECT_EQ(s.list->members.size(), listSize) << "a destroyed entry is reused";
    EXPECT_TRUE(again->get_playing());

    // Passing true ends the music too, which the state switch had spared.
    s.destroy(true);
    EXPECT_EQ(s.music, nullptr);
    EXPECT_FALSE(again->exists);
}

TEST_F(SoundFrontEndTest, FocusLossPausesAndKeepsWhatTheGameHadPaused) {
    auto& s = *VzG::sound;
    s.playMusic("music/song");
    auto effect = s.play("sounds/hit");
    // Paused by the game before focus is lost, so onFocus() must leave it that way. The plain
    // resume() further down makes no such distinction.
    effect->pause();
    s.onFocusLost();
    EXPECT_FALSE(s.music->get_playing());
    s.onFocus();
    EXPECT_TRUE(s.music->get_playing());
    EXPECT_FALSE(effect->get_playing());

    s.pause();
    EXPECT_FALSE(s.music->get_playing());
    s.resume();
    EXPECT_TRUE(s.music->get_playing());
    EXPECT_TRUE(effect->get_playing()) << "resume also resumes what the game had paused";
}

TEST_F(SoundFrontEndTest, LoadAndStreamWithoutAnythingGiveNull) {
    auto& s = *VzG::sound;
    EXPECT_EQ(s.load(), nullptr);
    EXPECT_EQ(s.stream(nullptr), nullptr);
    // The calls that gave null must not leave an unused entry behind.
    EXPECT_TRUE(s.list->members.empty());
    int loads = 0;
    auto sound = s.load(tone, 0.5, false, nullptr, false, false, nullptr, nullptr, [&] { ++loads; });
    EXPECT_EQ(loads, 1) << "onLoad runs at once for a loaded sound";
    EXPECT_FALSE(sound->get_playing());
    EXPECT_DOUBLE_EQ(sound->get_volume(), 0.5);
    // cache() returns the library's own sound object, and null for an id the library does not
    // hold.
    EXPECT_EQ(s.cache("music/song"), tone);
    EXPECT_EQ(s.cache("images/none"), nullptr);
}

} // namespace
