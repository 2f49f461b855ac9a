/*
 * Checks the stage table and the play screens built from it. The id test asks the catalogue
 * directly, while the others enter a screen through the harness from a small JSON chart and read
 * its member list, props and character positions. Member order stands for draw order. The
 * characters are static members of PlayState, so a test finishes with one screen, or copies the
 * numbers it needs, before it enters the next.
 */
#include "source/play/StageCatalogue.h"

#include "engine/core/VzG.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "kit/Numbers.h"
#include "source/play/PlayState.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/source/play/StageArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::PlayState;
using game::StageCatalogue;
using gametest::PlayStateHarness;
using vudizi::Dynamic;
using vudizi::Ref;
using vudizi::VzG;

namespace {

// The arguments are pasted into the JSON unescaped, so a quote or backslash in one would break the
// chart. The title matters because some props depend on the song, such as bg6 on gearwheel.
std::string stageChart(const std::string& stage, const std::string& title = "Tune",
                       const std::string& player1 = "bf") {
    return R"({"song": ")" + title + R"(", "bpm": 120, "needsVoices": false, "speed": 1, "player1": ")" +
           player1 + R"(", "player2": "dad", "notes": [], "stage": ")" + stage + "\"}";
}

// What the screen's members before the girlfriend are: the image a sprite shows (its file name
// without folder and extension) or "group".
std::vector<std::string> layersBehind(const PlayState& play) {
    std::vector<std::string> out;
    for (const auto& member : play.members) {
        if (member == PlayState::gf) break;
        if (auto* sprite = dynamic_cast<vudizi::VzSprite*>(member.get())) {
            // A sprite without a graphic or key still takes its place in the list, so the layers
            // after it keep their positions.
            std::string key = sprite->graphic && sprite->graphic->key ? *sprite->graphic->key : "?";
            // With no slash, find_last_of gives npos and adding 1 wraps to 0, so the whole key is
            // kept. A key such as "images/limo/bgLimo.png" becomes "bgLimo.png" here and "bgLimo"
            // after the cut at the last dot.
            key = key.substr(key.find_last_of('/') + 1);
            out.push_back(key.substr(0, key.rfind('.')));
        } else {
            out.push_back("group");
        }
    }
    return out;
}

class StageCatalogueTest : public testing::Test {
protected:
    PlayState& enter(const std::string& stage, bool distractions, const std::string& title = "Tune") {
        // The save is written before entering, so the setting is in place when the screen is
        // built.
        harness.setSave("distractions", Dynamic(distractions));
        return harness.enter(PlayStateHarness::chart(stageChart(stage, title)));
    }
    PlayStateHarness harness{[](PlayStateHarness& h) { gametest::copyStageArt(h.assets); }};
};

TEST(StageCatalogueIds, ExactIdsAndZooms) {
    struct Case {
        const char* id;
        const char* curStage;
        std::optional<double> zoom;
    };
    // Eleven rows name an id of the table; the last four match none and get the "stage" entry. The
    // match is exact: "LIMO" is not "limo", and "spooky" is the curStage of the "halloween" entry,
    // not an id. An empty zoom expects an entry that holds none.
    const Case cases[] = {
        {"bonus", "bonus", 0.53},         {"field", "field", 0.5},      {"halloween", "spooky", {}},
        {"gearwheel", "gearwheel", 0.52}, {"limo", "limo", 0.9},        {"mall", "mall", 0.8},
        {"mallEvil", "mallEvil", {}},     {"wharfton", "wharfton", {}}, {"school", "school", {}},
        {"schoolEvil", "schoolEvil", {}}, {"stage", "stage", 0.9},      {"Stage", "stage", 0.9},
        {"spooky", "stage", 0.9},         {"", "stage", 0.9},           {"LIMO", "stage", 0.9},
    };
    for (const Case& c : cases) {
        const StageCatalogue::Entry& e = StageCatalogue::select(c.id);
        EXPECT_STREQ(e.curStage, c.curStage) << c.id;
        EXPECT_EQ(e.zoom, c.zoom) << c.id;
    }
    EXPECT_EQ(StageCatalogue::entries().size(), 11u);
}

TEST_F(StageCatalogueTest, LayersInOrderWithTheirProps) {
    struct Case {
        const char* stage;
        bool distractions;
        std::vector<std::string> layers;
    };
    // Rows with distractions off show what the setting removes: limo loses its group and the
    // passing car, school loses bgFreaks but keeps petals. The limousine is in neither limo row
    // because it comes after the girlfriend, where layersBehind stops.
    const std::vector<Case> cases = {
        {"bonus",
         true,
         {"sky", "mountain", "stars", "wall", "wall2", "floor", "above", "side", "side2", "spotlight1",
          "spotlight2", "spotlight3", "spotlight4", "spotlight5", "glow"}},
        {"field", true, {"sky", "BG", "CLOUDS", "floor", "gearwheel", "DIRT"}},
        {"halloween", true, {"halloween_bg"}},
        {"gearwheel", true, {"theBG", "smoke", "middleground", "gearwheel", "cloud", "transition stuff"}},
        {"limo", true, {"limoSunset", "bgLimo", "group", "fastCarLol"}},
        {"limo", false, {"limoSunset", "bgLimo"}},
        {"mall",
         true,
         {"bgWalls", "upperBop", "bgEscalator", "christmasTree", "bottomBop", "fgSnow", "santa"}},
        {"mall", false, {"bgWalls", "bgEscalator", "christmasTree", "fgSnow"}},
        {"mallEvil", true, {"evilBG", "evilTree", "evilSnow"}},
        {"wharfton", true, {"sky", "city", "group", "behindTrain", "train", "street"}},
        {"wharfton", false, {"sky", "city", "behindTrain", "street"}},
        {"school",
         true,
         {"weebSky", "weebSchool", "weebStreet", "weebTreesBack", "weebTrees", "petals", "bgFreaks"}},
        {"school", false, {"weebSky", "weebSchool", "weebStreet", "weebTreesBack", "weebTrees", "petals"}},
        {"schoolEvil", false, {"animatedEvilSchool"}},
        {"stage", true, {"stageback", "stagefront", "stagecurtains"}},
        {"nowhere", true, {"stageback", "stagefront", "stagecurtains"}},
    };
    for (const Case& c : cases) {
        PlayState& play = enter(c.stage, c.distractions);
        EXPECT_EQ(layersBehind(play), c.layers) << c.stage << " distractions " << c.distractions;
    }
}

TEST_F(StageCatalogueTest, LayerSettingsFollowTheirOperations) {
    PlayState& stage = enter("stage", true);
    const auto& front = dynamic_cast<vudizi::VzSprite&>(*stage.members[1]);
    EXPECT_EQ(front.x, -650);
    // The scaled width is cut to a whole number: a frame 101 wide would give 111, not 111.1.
    EXPECT_NEAR(front.get_width(), vudizi::num::truncInt(front.frameWidth * 1.1), 1e-6);
    EXPECT_FALSE(front.active);
    EXPECT_TRUE(front.antialiasing);
    EXPECT_EQ(front.scrollFactor->x, 0.9);

    PlayState& school = enter("school", true);
    const auto& sky = dynamic_cast<vudizi::VzSprite&>(*school.members[0]);
    const auto& trees = dynamic_cast<vudizi::VzSprite&>(*school.members[4]);
    // The trees are sized from the sky's scaled width, not from their own frame. With a sky frame
    // 301 wide, w is 1806 and the trees' 2528.4 is cut to 2528.
    const int32_t w = sky.frameWidth * 6;
    EXPECT_NEAR(sky.get_width(), w, 1e-6);
    EXPECT_NEAR(trees.get_width(), vudizi::num::truncInt(w * 1.4), 1e-6);
    EXPECT_FALSE(trees.antialiasing);
    EXPECT_EQ(trees.animation->get_name(), std::optional<std::string>("treeLoop"));
    EXPECT_EQ(trees.animation->get_curAnim()->get_numFrames(), 19);
}

TEST_F(StageCatalogueTest, DistractionPropsAreBuiltEvenWhenLeftOut) {
    PlayState& mall = enter("mall", false);
    ASSERT_TRUE(mall.upperBoppers && mall.bottomBoppers && mall.santa);
    EXPECT_EQ(std::count(mall.members.begin(), mall.members.end(), mall.santa), 0);

    PlayState& limo = enter("limo", false);
    // With distractions off the dancers are not even made, while the car, like the mall's santa,
    // is made and left out of the members.
    EXPECT_FALSE(limo.grpLimoDancers);
    ASSERT_TRUE(limo.fastCar);
    // A member that is not found gives members.size(), one past the last index, which the check on
    // the passing car relies on.
    const auto at = [&](const Ref<vudizi::VzBasic>& m) {
        return std::find(limo.members.begin(), limo.members.end(), m) - limo.members.begin();
    };
    EXPECT_EQ(at(limo.limo), at(PlayState::gf) + 1) << "the limousine stands between gf and the opponent";
    EXPECT_EQ(at(PlayState::dad), at(limo.limo) + 1);
    EXPECT_EQ(at(limo.fastCar), static_cast<long>(limo.members.size())) << "no passing car";

    PlayState& limoOn = enter("limo", true);
    ASSERT_TRUE(limoOn.grpLimoDancers);
    ASSERT_EQ(limoOn.grpLimoDancers->length, 5);
    EXPECT_EQ(limoOn.grpLimoDancers->members[4]->x, 1610);
    EXPECT_EQ(limoOn.fastCar->x, -12600) << "parked by the reset";

    PlayState& school = enter("school", false, "Roses");
    EXPECT_NE(school.bgGirls->animation->get_name(), std::optional<std::string>("danceLeft-scared"));

    PlayState& gear = enter("gearwheel", true);
    // bg6 depends on the song title and stays null for "Tune". theCloud is made but is no member,
    // even with distractions on.
    EXPECT_FALSE(gear.bg6);
    ASSERT_TRUE(gear.theCloud);
    EXPECT_EQ(std::count(gear.members.begin(), gear.members.end(), gear.theCloud), 0);
    PlayState& third = enter("gearwheel", true, "Opening Act");
    EXPECT_TRUE(third.bg6);
}

TEST_F(StageCatalogueTest, CharacterPositionTable) {
    // The "stage" screen gives the zero point. The chart names the same player and opponent each
    // time, so the differences below come from the change of stage.
    PlayState& base = enter("stage", true);
    const double dadX = PlayState::dad->x, dadY = PlayState::dad->y;
    const double bfX = PlayState::boyfriend->x, bfY = PlayState::boyfriend->y;
    const double gfX = PlayState::gf->x, gfY = PlayState::gf->y;
    (void)base;
    struct Case {
        const char* stage;
        double dad[2], bf[2], gf[2];
    };
    // Each pair is x, then y: on bonus the player stands 800 right of and 860 below his place on
    // "stage".
    const Case cases[] = {
        {"bonus", {580, 850}, {800, 860}, {700, 780}},
        {"field", {-170, 100}, {160, 100}, {20, 0}},
        {"gearwheel", {-200, 100}, {270, 100}, {0, 0}},
        {"limo", {0, 0}, {260, -220}, {0, 0}},
        {"mall", {0, 0}, {200, 0}, {0, 0}},
        {"mallEvil", {0, -80}, {320, 0}, {0, 0}},
        {"school", {0, 0}, {200, 220}, {180, 300}},
        {"schoolEvil", {0, 0}, {200, 220}, {180, 300}},
        {"halloween", {0, 0}, {0, 0}, {0, 0}},
        {"wharfton", {0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        enter(c.stage, true);
        EXPECT_EQ(PlayState::dad->x - dadX, c.dad[0]) << c.stage;
        EXPECT_EQ(PlayState::dad->y - dadY, c.dad[1]) << c.stage;
        EXPECT_EQ(PlayState::boyfriend->x - bfX, c.bf[0]) << c.stage;
        EXPECT_EQ(PlayState::boyfriend->y - bfY, c.bf[1]) << c.stage;
        EXPECT_EQ(PlayState::gf->x - gfX, c.gf[0]) << c.stage;
        EXPECT_EQ(PlayState::gf->y - gfY, c.gf[1]) << c.stage;
    }
}

TEST_F(StageCatalogueTest, TheEvilSchoolTrailOnlyWithDistractions) {
    PlayState& off = enter("schoolEvil", false);
    EXPECT_FALSE(off.evilTrail);
    PlayState& on = enter("schoolEvil", true);
    ASSERT_TRUE(on.evilTrail);
    // If the trail were not a member, find would give end(), which is not before the girlfriend,
    // so the comparison would fail then too.
    const auto trail = std::find(on.members.begin(), on.members.end(), on.evilTrail);
    const auto girl = std::find(on.members.begin(), on.members.end(), PlayState::gf);
    EXPECT_LT(trail, girl) << "drawn behind all three characters";
}

} // namespace
