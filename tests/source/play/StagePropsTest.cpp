/*
 * Checks how the background props pick and switch their animations and when the effect sprite
 * hides itself. SetUp writes small atlases from the same tables that describe the props, so the
 * girls and the dancer find their frames without the real art. The tests then step time by hand
 * with update and compare the names of the frames an animation would show. The effect sprite gets
 * a plain bitmap sheet instead.
 */
#include "engine/graphics/frames/VzFramesCollection.h"
#include "source/play/BackgroundDancer.h"
#include "source/play/BackgroundGirls.h"
#include "source/play/CharacterTable.h"
#include "source/play/VexlinThing.h"
#include "tests/source/play/StageArtFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vudizi;
namespace table = game::table;

namespace {

class StagePropsTest : public gametest::StageArtTest {
protected:
    void SetUp() override {
        StageArtTest::SetUp();
        gametest::StageArtAtlas girls;
        girls.addAnimations(table::kBackgroundGirls.animations);
        girls.addAnimations(table::kBackgroundGirlsScared.animations);
        girls.addNumbered("BG girls group", 30);
        // The normal and the scared frames go into one atlas, the one named by the normal girls'
        // table entry.
        girls.write(*assets, table::kBackgroundGirls.atlas, table::kBackgroundGirls.library,
                    table::AtlasKind::SPARROW);
        gametest::StageArtAtlas dancer;
        dancer.addAnimations(table::kBackgroundDancer.animations);
        dancer.write(*assets, table::kBackgroundDancer.atlas, table::kBackgroundDancer.library,
                     table::AtlasKind::SPARROW);
        registerLibraries();
    }
    // An animation holds indices into the sprite's frames, so they are turned into names to
    // compare. The sprite must have a current animation, since the result of get_curAnim is not
    // checked for null.
    static std::vector<std::string> shownNames(const VzSprite& sprite) {
        std::vector<std::string> out;
        for (const int32_t i : *sprite.animation->get_curAnim()->frames)
            out.push_back(sprite.frames->frames[std::size_t(i)]->name.value_or(""));
        return out;
    }
    // Both ends are included: 0 to 13 gives fourteen names, the first ending in 0000 and the last
    // in 0013.
    static std::vector<std::string> named(const std::string& prefix, int first, int last) {
        std::vector<std::string> out;
        for (int i = first; i <= last; ++i) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%04d", i);
            out.push_back(prefix + digits);
        }
        return out;
    }
};

TEST_F(StagePropsTest, GirlsStartOnTheLeftDanceAndAlternateFromTheRight) {
    auto girls = make<game::BackgroundGirls>(30, 40);
    EXPECT_EQ(girls->x, 30);
    EXPECT_EQ(girls->y, 40);
    EXPECT_FALSE(girls->danceDir);
    EXPECT_EQ(currentName(*girls), "danceLeft");
    // Index 14 belongs to neither dance.
    EXPECT_EQ(shownNames(*girls), named("BG girls group", 0, 13));
    const auto anim = girls->animation->get_curAnim();
    EXPECT_EQ(anim->frameRate, 24);
    EXPECT_FALSE(anim->looped);

    // At 24 frames a second 0.2 seconds is 4.8 frames, so the dance has left frame 0 but not
    // ended. A curFrame of 0 after the next dance therefore shows a real restart.
    girls->update(0.2);
    girls->dance();
    EXPECT_EQ(currentName(*girls), "danceRight");
    EXPECT_EQ(girls->animation->get_curAnim()->curFrame, 0);
    EXPECT_EQ(shownNames(*girls), named("BG girls group", 15, 29));
    girls->update(0.2);
    girls->dance();
    EXPECT_EQ(currentName(*girls), "danceLeft");
    EXPECT_EQ(girls->animation->get_curAnim()->curFrame, 0) << "forced, though still running";
    girls->update(0.1);
    girls->dance();
    EXPECT_EQ(currentName(*girls), "danceRight");
}

TEST_F(StagePropsTest, ScaredGirlsKeepTheAlternation) {
    auto girls = make<game::BackgroundGirls>(0, 0);
    girls->dance();
    // getScared takes a step of the alternation itself: the dance before it went right, so it
    // shows the left one. On fresh girls, which start on the left, it shows the right one.
    girls->getScared();
    EXPECT_EQ(currentName(*girls), "danceLeft");
    EXPECT_EQ(shownNames(*girls), named("BG fangirls dissuaded", 0, 13));
    girls->dance();
    EXPECT_EQ(shownNames(*girls), named("BG fangirls dissuaded", 15, 29));
    EXPECT_EQ(girls->animation->get_curAnim()->frameRate, 24);
    EXPECT_FALSE(girls->animation->get_curAnim()->looped);

    auto fresh = make<game::BackgroundGirls>(0, 0);
    fresh->getScared();
    EXPECT_EQ(currentName(*fresh), "danceRight");
}

TEST_F(StagePropsTest, TheDancerIsSmoothAndAlternatesToo) {
    auto dancer = make<game::BackgroundDancer>(5, 6);
    EXPECT_TRUE(dancer->antialiasing);
    EXPECT_EQ(currentName(*dancer), "danceLeft");
    EXPECT_EQ(shownNames(*dancer), named("bg dancer sketch PINK", 0, 14));
    dancer->dance();
    EXPECT_EQ(currentName(*dancer), "danceRight");
    EXPECT_EQ(shownNames(*dancer), named("bg dancer sketch PINK", 15, 29));
    dancer->dance();
    EXPECT_EQ(currentName(*dancer), "danceLeft");
    EXPECT_TRUE(dancer->danceDir == false);
}

TEST_F(StagePropsTest, TheEffectSpriteHidesOnlyOnceItsAnimationHasFinished) {
    auto thing = make<game::VexlinThing>(3, 4);
    EXPECT_EQ(thing->x, 3);
    for (int i = 0; i < 5; ++i) thing->update(1);
    EXPECT_TRUE(thing->visible) << "no current animation";

    // A sheet of 32 by 8 cut into 8 by 8 tiles gives four frames, the indices 0 to 3 that "burst"
    // plays.
    thing->loadGraphic(bitmap(32, 8), true, 8, 8);
    thing->animation->add("burst", std::vector<int32_t>{0, 1, 2, 3}, 24, false);
    thing->animation->play("burst");
    // Four frames at 24 a second last about 0.167 seconds: 0.05 is still inside, and the further
    // 0.2 makes 0.25 and passes the end.
    thing->update(0.05);
    EXPECT_TRUE(thing->visible);
    thing->update(0.2);
    EXPECT_FALSE(thing->visible) << "hidden in the frame that finishes it";

    thing->set_visible(true);
    thing->animation->play("burst", true);
    // The replay must clear the finished state of the first run, or this short update would hide
    // the sprite again.
    thing->update(0.01);
    EXPECT_TRUE(thing->visible);
    thing->update(0.3);
    EXPECT_FALSE(thing->visible);

    thing->set_visible(true);
    thing->animation->add("loop", std::vector<int32_t>{0, 1}, 24, true);
    thing->animation->play("loop");
    // One second in all is 24 frames, twelve rounds of the two-frame loop. A looped animation does
    // not finish, so the sprite stays visible.
    for (int i = 0; i < 10; ++i) thing->update(0.1);
    EXPECT_TRUE(thing->visible);
}

} // namespace
