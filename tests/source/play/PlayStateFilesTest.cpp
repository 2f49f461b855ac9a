#include "source/play/PlayState.h"

#include "engine/ui/VzBar.h"
#include "source/play/Character.h"
#include "source/rhythm/Conductor.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

// The pictures and sheet descriptions a pack or a mod gives the play screen, taken as they come
// from the files: a song starts and plays whatever they hold.
namespace {

using game::Conductor;
using game::PlayState;
using gametest::PlayStateHarness;
using vudizi::Dynamic;

const char* const kChart =
    R"({"song": "Tune", "bpm": 120, "needsVoices": true, "speed": 1, "player1": "bf", "player2": "dad",)"
    R"( "notes": [{"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": []}]})";

// Enters the song in a harness of its own, made with the given change to the files, and plays a
// second of it with the music held to the song's clock; the play screen it played on.
PlayState* playASecond(PlayStateHarness& harness) {
    harness.setSave("songPosition", Dynamic(true));
    PlayState* play = nullptr;
    EXPECT_NO_THROW(play = &harness.enter(PlayStateHarness::chart(kChart)));
    if (!play) return nullptr;
    harness.clock->position = [](double position) { return position; };
    EXPECT_TRUE(harness.stepUntil([&] { return play->songStarted && Conductor::songPosition > 1000; }));
    EXPECT_EQ(harness.current(), play) << "still playing";
    return play;
}

TEST(PlayStateFiles, AHealthBarPictureTooSmallMissingOrBrokenLeavesBarsOfNoSize) {
    const struct {
        const char* what;
        std::function<void(PlayStateHarness&)> picture;
    } cases[] = {
        {"4x4", [](PlayStateHarness& h) { h.writePng("assets/images/healthBar.png", 4, 4); }},
        {"1x40", [](PlayStateHarness& h) { h.writePng("assets/images/healthBar.png", 1, 40); }},
        {"8x8", [](PlayStateHarness& h) { h.writePng("assets/images/healthBar.png", 8, 8); }},
        {"broken",
         [](PlayStateHarness& h) { h.assets.write("assets/images/healthBar.png", "not a picture"); }},
        {"missing",
         [](PlayStateHarness& h) {
             std::filesystem::remove(h.assets.dir.path() / "assets/images/healthBar.png");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayStateHarness harness{[&](PlayStateHarness& h) {
            h.writeSong("tune", 8);
            c.picture(h);
        }};
        PlayState* play = playASecond(harness);
        ASSERT_TRUE(play);
        for (const auto& [bar, picture] : {std::pair(play->healthBar.get(), play->healthBarBG.get()),
                                           std::pair(play->songPosBar.get(), play->songPosBG.get())}) {
            ASSERT_TRUE(bar && picture);
            EXPECT_EQ(bar->get_width(), std::max(0.0, picture->get_width() - 8));
            EXPECT_EQ(bar->get_height(), std::max(0.0, picture->get_height() - 8));
        }
    }
}

// One number of the girlfriend's sheet description, the x of its first frame, made bad in every
// way a stranger's file can: the sheet is drawn without frames, the trace says why, the song plays.
TEST(PlayStateFiles, ABadNumberInASheetDescriptionDrawsTheSheetWithoutFrames) {
    const std::string description = "assets/images/vexlin/assets/GF_assets.xml";
    const struct {
        const char* x;
        bool refused;
    } cases[] = {
        {"-100000", true},
        {"2147483648", true},
        {"1e308", true},
        {"NaN", true},
        {"abc", true},
        {"", true},
        // 16 frames of 8 pixels make the sheet 128 wide: a frame from 128 on lies off it.
        {"128", true},
        {"-0.5", false},
        {"0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("x=\"") + c.x + "\"");
        PlayStateHarness harness{[&](PlayStateHarness& h) {
            h.writeSong("tune", 8);
            std::ifstream in(h.assets.dir.path() / description);
            std::stringstream text;
            text << in.rdbuf();
            std::string xml = text.str();
            const std::size_t at = xml.find(" x=\"0\"");
            ASSERT_NE(at, std::string::npos);
            xml.replace(at, 6, std::string(" x=\"") + c.x + "\"");
            h.assets.write(description, xml);
        }};
        const vztest::TraceCapture trace;
        ASSERT_TRUE(playASecond(harness));
        ASSERT_TRUE(PlayState::gf);
        EXPECT_EQ(PlayState::gf->frames == nullptr, c.refused);
        const bool traced = std::any_of(trace.lines.begin(), trace.lines.end(), [&](const std::string& line) {
            return line.find("GF_assets") != std::string::npos &&
                   line.ends_with(": the sheet is drawn without frames");
        });
        EXPECT_EQ(traced, c.refused);
    }
}

} // namespace
