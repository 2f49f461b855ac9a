#pragma once

#include "engine/core/VzG.h"
#include "platform/display/KeyboardEvent.h"
#include "source/menus/DiscordClient.h"
#include "source/rhythm/PlayerSettings.h"
#include "tests/source/play/PlayStateHarness.h"

#include <string>
#include <vector>

namespace gametest {

// The story and free-play menus' pictures, atlases, sounds, song list and charts, small and of
// the test's own.
inline void writeMenuFixtures(PlayStateHarness& h, const std::string& songList) {
    h.writePng("assets/images/storymenu/week0.png", 200, 40);
    h.writePng("assets/images/menuBGBlue.png", 64, 36);
    h.writeAtlas("vexlin_storymenu", {"yellow bg0000", "yellow bg0001"}, 50);
    h.writeAtlas("campaign_menu_UI_assets",
                 {"arrow left0000", "arrow push left0000", "arrow right0000", "arrow push right0000",
                  "EASY0000", "NORMAL0000", "HARD0000", "lock0000"},
                 30);
    h.writeAtlas("campaign_menu_UI_characters",
                 {"BF idle dance white0000", "BF HEY!!0000", "GF Dancing Beat WHITE0000",
                  "Dad idle dance BLACK LINE0000", "spooky dance idle BLACK LINES0000", "Zibo Idle Dance0000",
                  "Mom Idle BLACK LINES0000", "Parent Christmas Idle0000", "SORVANE idle Black Lines0000"},
                 20);
    std::vector<std::string> letters;
    // Frames are named like "A bold0000", capitals only, so the atlas has no digits or
    // punctuation.
    for (char c = 'A'; c <= 'Z'; ++c) letters.push_back(std::string(1, c) + " bold0000");
    h.writeAtlas("alphabet", letters, 10);
    for (const char* name : {"scrollMenu", "confirmMenu", "cancelMenu"})
        h.writeOgg(std::string("assets/sounds/") + name + ".ogg", 0.05);
    h.assets.write("assets/data/freeplaySonglist.txt", songList);
    // Each song gets three charts, for example opening-act-easy.json, opening-act.json and
    // opening-act-hard.json. The suffix is also put in the chart's song name, so a test can tell
    // which difficulty was loaded. A songList entry outside these four folders has no chart or
    // audio written here.
    for (const char* folder : {"opening-act", "everfixed", "sirefray", "ashveil-revelry"}) {
        h.writeSong(folder, 0.2);
        for (const char* suffix : {"-easy", "", "-hard"})
            h.assets.write(std::string("assets/data/") + folder + "/" + folder + suffix + ".json",
                           std::string(R"({"song": {"song": ")") + folder + suffix +
                               R"(", "bpm": 150, "notes": []}})");
    }
}

// A key pressed for one engine step, then released.
inline void tap(PlayStateHarness& h, int32_t keyCode) {
    const auto& stage = h.main->stage;
    platform::KeyboardEvent down(platform::KeyboardEvent::KEY_DOWN, true, false, 0, keyCode);
    stage->dispatchEvent(down);
    // The key must still be down during this step; sending both events before stepping would leave
    // no step in which it is held.
    h.step();
    platform::KeyboardEvent up(platform::KeyboardEvent::KEY_UP, true, false, 0, keyCode);
    stage->dispatchEvent(up);
    // Lets the game see the release, so that a following tap of the same key counts as a new
    // press.
    h.step();
}

constexpr int32_t KEY_ENTER = 13;
constexpr int32_t KEY_LEFT = 37;
constexpr int32_t KEY_UP = 38;
constexpr int32_t KEY_RIGHT = 39;
constexpr int32_t KEY_DOWN = 40;

} // namespace gametest
