/*
 * Checks the health icons against their table, using one generated grid picture in place of real
 * art. The set-up draws a plain grid large enough for all the cells, and each icon registers every
 * name over it but plays just its own. Because all the cells look alike, a test recognises the one
 * shown by comparing frame objects, not pixels. The last test covers following another sprite,
 * where the icon's position is worked out again on update from the tracked sprite's place and
 * width.
 */
#include "source/play/HealthIcon.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "engine/sprites/VzTypedSpriteGroup.h"
#include "source/play/CharacterTable.h"
#include "tests/source/play/StageArtFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vudizi;
using game::HealthIcon;
namespace table = game::table;

namespace {

class HealthIconTest : public gametest::StageArtTest {
protected:
    static constexpr int COLUMNS = 9;

    void SetUp() override {
        StageArtTest::SetUp();
        const int cell = table::kIconCellSize;
        // Rounds up so that a part-filled last row still gets its height: 27 cells need 3 rows, 28
        // need 4.
        const int rows = (table::kIconCellCount + COLUMNS - 1) / COLUMNS;
        auto grid = make<platform::BitmapData>(COLUMNS * cell, rows * cell, true, 0xFF000000u);
        const auto path = assets->dir.path() / "assets/images/iconGrid.png";
        std::filesystem::create_directories(path.parent_path());
        grid->savePNG(path);
        registerLibraries();
    }
    // The grid cell the icon shows.
    static int32_t shownCell(const HealthIcon& icon) {
        const auto& all = icon.frames->frames;
        // Compares identity, so the result is the position in the frame list, which the table's
        // cell numbers are checked against. It is -1 when the icon shows a frame from outside that
        // list.
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == icon.frame) return int32_t(i);
        return -1;
    }
};

TEST_F(HealthIconTest, TheTableListsTheThirtyNamesInRegistrationOrder) {
    const std::vector<std::string_view> order{"bf",           "bf-qm",
                                              "bf-bonus",     "bf-fail",
                                              "bf-car",       "bf-christmas",
                                              "bf-pixel",     "spooky",
                                              "zibo",         "mom",
                                              "mom-car",      "gritholt",
                                              "face",         "dad",
                                              "sorvane",      "sorvane-angry",
                                              "spirit",       "bf-old",
                                              "gf",           "gf-qm",
                                              "gf-bonus",     "gf-christmas",
                                              "gf-pixel",     "parents-christmas",
                                              "monster",      "monster-christmas",
                                              "Vexlin",       "Vexlin-qm",
                                              "Vexlin-bonus", "vexlin-fall"};
    // Ends the test on a size mismatch before the loop indexes both lists.
    ASSERT_EQ(table::kIcons.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(table::kIcons[i].name, order[i]);
    EXPECT_EQ(std::vector<int32_t>(table::findIcon("Vexlin")->cells.begin(),
                                   table::findIcon("Vexlin")->cells.end()),
              (std::vector<int32_t>{24, 25, 26}));
    // Cell lists differ in length: three for the name above, a single one here. Code that picks a
    // cell must not assume a fixed count.
    EXPECT_EQ(table::findIcon("gf")->cells.size(), 1u);
}

TEST_F(HealthIconTest, EveryNameShowsItsCellsWithoutAdvancing) {
    for (const auto& entry : table::kIcons) {
        for (const bool player : {false, true}) {
            SCOPED_TRACE(std::string(entry.name) + (player ? " for the player" : ""));
            auto icon = make<HealthIcon>(std::string(entry.name), player);
            // Each icon holds the animations of all the names, not only its own, which allows a
            // later change of name without building a new icon.
            EXPECT_EQ(icon->animation->getNameList().size(), table::kIcons.size());
            const auto anim = icon->animation->getByName(std::string(entry.name));
            ASSERT_TRUE(anim);
            EXPECT_EQ(*anim->frames, std::vector<int32_t>(entry.cells.begin(), entry.cells.end()));
            // A rate of 0 keeps the animation on its first cell however much time passes; the 5 s
            // update below puts that to the test.
            EXPECT_EQ(anim->frameRate, 0);
            EXPECT_FALSE(anim->looped);
            // The mirroring belongs to the animation and not to the sprite. The sprite's own flipX
            // stays false, while checkFlipX() combines the two and reports the result.
            EXPECT_EQ(anim->flipX, player);
            EXPECT_FALSE(anim->flipY);
            EXPECT_EQ(icon->animation->get_curAnim(), anim);
            EXPECT_EQ(icon->checkFlipX(), player);
            EXPECT_FALSE(icon->flipX);
            icon->update(5);
            EXPECT_EQ(shownCell(*icon), entry.cells[0]);
            EXPECT_EQ(icon->antialiasing, !entry.pixelArt);
            EXPECT_EQ(icon->scrollFactor->x, 0);
            EXPECT_EQ(icon->scrollFactor->y, 0);
            EXPECT_EQ(icon->frameWidth, table::kIconCellSize);
        }
    }
}

TEST_F(HealthIconTest, SmoothingIsOffForThePixelArtNamesOnly) {
    // The second argument is left out, so these icons take the default side; smoothing depends on
    // the name alone.
    for (const char* name : {"bf-pixel", "gf-pixel", "sorvane", "sorvane-angry", "spirit"})
        EXPECT_FALSE(make<HealthIcon>(std::string(name))->antialiasing) << name;
    for (const char* name : {"bf", "dad", "gf", "Vexlin"})
        EXPECT_TRUE(make<HealthIcon>(std::string(name))->antialiasing) << name;
}

TEST_F(HealthIconTest, ANameWithoutCellsShowsTheFirstCell) {
    auto icon = make<HealthIcon>(std::string("gf-car"), true);
    EXPECT_FALSE(icon->animation->get_curAnim());
    // With no animation to play, the sprite keeps the frame it got when the grid was loaded, which
    // is the first.
    EXPECT_EQ(shownCell(*icon), 0);
    EXPECT_TRUE(icon->antialiasing);
    // The icon was made for the player, but the flip is carried by an animation and none is
    // current.
    EXPECT_FALSE(icon->checkFlipX());
    EXPECT_EQ(make<HealthIcon>(std::nullopt)->animation->get_curAnim()->name, "bf");
}

TEST_F(HealthIconTest, ATrackedSpriteCarriesTheIconToItsRight) {
    auto icon = make<HealthIcon>();
    // Without a tracked sprite an update leaves the position as it was set.
    icon->setPosition(7, 8);
    icon->update(0.1);
    EXPECT_EQ(icon->x, 7);
    EXPECT_EQ(icon->y, 8);

    auto text = make<VzSprite>(100, 50);
    text->set_width(200);
    icon->sprTracker = text;
    icon->update(0.1);
    // The icon stands 10 to the right of the tracked sprite and 30 above its top: 100 + 200 + 10 =
    // 310, and 50 - 30 = 20.
    EXPECT_EQ(icon->x, 310);
    EXPECT_EQ(icon->y, 20);
    // Moving only the tracked sprite shows that its position is read again on each update: 0 + 200
    // + 10 = 210.
    text->set_x(0);
    icon->update(0.1);
    EXPECT_EQ(icon->x, 210);

    // A row of sprite letters is a group, as wide as its letters reach.
    auto row = make<group::VzTypedSpriteGroup<VzSprite>>(40, 50);
    // The letters start 100 apart and are 60 wide, so the row spans 160.
    for (const double at : {40.0, 140.0}) {
        auto letter = make<VzSprite>(at, 50);
        letter->makeGraphic(60, 60);
        row->add(letter);
    }
    icon->sprTracker = row;
    icon->update(0.1);
    EXPECT_EQ(icon->x, 40 + 160 + 10);
}

} // namespace
