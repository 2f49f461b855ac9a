/*
 * Exercises single figures in detail: offsets, dancing, hold timing, mirroring and the final
 * scaling steps. The set-up writes art for every id, and each test builds the ids it needs and
 * then drives them with playAnim, dance and update. State carries over between those calls: the
 * danced flag decides the next half, and the hold timer survives a change of pose. Many checks
 * therefore depend on the order of the calls before them. Mirroring is checked through the names
 * of the frames behind an animation, since the animation names are the same on both sides.
 */
#include "source/play/Character.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "tests/source/play/StageArtFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vudizi;
using game::Character;

namespace {

class CharacterTest : public gametest::StageArtTest {
protected:
    void SetUp() override {
        StageArtTest::SetUp();
        writeEveryCharacter();
    }
    static Ref<Character> build(const std::string& id, bool player = false) {
        return make<Character>(10, 20, id, player);
    }
    // Turns the frame positions of an animation back into atlas names. The animation must exist,
    // as the lookup result is dereferenced unchecked.
    static std::vector<std::string> frameNames(const Character& c, const std::string& anim) {
        std::vector<std::string> out;
        for (const int32_t i : *c.animation->getByName(anim)->frames)
            out.push_back(c.frames->frames[std::size_t(i)]->name.value_or(""));
        return out;
    }
    static bool allStartWith(const std::vector<std::string>& names, const std::string& prefix) {
        // An empty list counts as a failure; otherwise an animation without frames would pass any
        // prefix check.
        if (names.empty()) return false;
        for (const auto& n : names)
            if (!n.starts_with(prefix)) return false;
        return true;
    }
};

TEST_F(CharacterTest, ConstructionPlacesTheSpriteAndKeepsTheId) {
    auto dad = build("dad");
    EXPECT_EQ(dad->x, 10);
    EXPECT_EQ(dad->y, 20);
    EXPECT_EQ(dad->curCharacter, "dad");
    EXPECT_FALSE(dad->isPlayer);
    EXPECT_TRUE(dad->antialiasing);
    EXPECT_FALSE(dad->debugMode);
    EXPECT_EQ(dad->holdTimer, 0);
    EXPECT_EQ(currentName(*dad), "idle");

    auto unnamed = make<Character>(0, 0, std::nullopt);
    EXPECT_EQ(unnamed->curCharacter, "bf");
    EXPECT_TRUE(unnamed->frames);
}

TEST_F(CharacterTest, PlayAnimSetsTheStoredOffsetOrZero) {
    auto dad = build("dad");
    dad->playAnim("singUP");
    EXPECT_EQ(dad->offset->x, -6);
    EXPECT_EQ(dad->offset->y, 50);

    // A one-number offset has y = 0; the stored pair applies although the id lacks "scared",
    // and the current animation keeps playing.
    auto bonus = build("bf-bonus");
    bonus->playAnim("singDOWN");
    bonus->playAnim("scared");
    EXPECT_EQ(currentName(*bonus), "singDOWN");
    EXPECT_EQ(bonus->offset->x, -4);
    EXPECT_EQ(bonus->offset->y, 0);

    // An animation without a stored pair, and a name without an animation, both give (0, 0).
    auto car = build("gf-car");
    car->playAnim("danceLeft");
    // Puts in a value that is neither stored nor zero, so the zeros below can only come from
    // playAnim writing the offset.
    car->offset->set(5, 5);
    car->playAnim("singUP");
    EXPECT_EQ(currentName(*car), "singUP");
    EXPECT_EQ(car->offset->x, 0);
    EXPECT_EQ(car->offset->y, 0);
    car->offset->set(5, 5);
    car->playAnim("nothing-like-this");
    EXPECT_EQ(currentName(*car), "singUP");
    EXPECT_EQ(car->offset->x, 0);

    car->addOffset("singUP", 3, 4);
    // The second call replaces the whole pair. With y left out it becomes 0, so the 4 from the
    // first call must not survive.
    car->addOffset("singUP", 7);
    car->playAnim("singUP");
    EXPECT_EQ(car->offset->x, 7);
    EXPECT_EQ(car->offset->y, 0);
}

TEST_F(CharacterTest, FrameIndicesStopAtTheLastFrame) {
    auto dad = build("dad");
    // The arguments after the name are force, reversed and the starting frame. Frame 10 is past
    // the end of this pose and is cut to the last one.
    dad->playAnim("singLEFT", true, false, 10);
    const auto anim = dad->animation->get_curAnim();
    EXPECT_EQ(anim->curFrame, anim->get_numFrames() - 1);
    // A reversed start counts from the end: 99 is first cut to the last frame, which then maps to
    // frame 0.
    dad->playAnim("idle", true, true, 99);
    EXPECT_EQ(dad->animation->get_curAnim()->curFrame, 0) << "reversed, the last frame is the first";
}

TEST_F(CharacterTest, OnlyGfFollowsItsSingSideForTheNextDance) {
    auto gf = build("gf");
    EXPECT_TRUE(gf->danced);
    EXPECT_EQ(currentName(*gf), "danceRight");
    gf->dance();
    EXPECT_EQ(currentName(*gf), "danceLeft");

    // The left pose sets danced to true, and the next dance toggles it to false, which repeats the
    // left half. Without that rule the dance would have moved on to the right half.
    gf->playAnim("singLEFT");
    gf->dance();
    EXPECT_EQ(currentName(*gf), "danceLeft");
    // The right pose leaves danced at false, so the toggle gives true and the right half.
    gf->playAnim("singRIGHT");
    gf->dance();
    EXPECT_EQ(currentName(*gf), "danceRight");
    // Up and down flip the half, so the next dance repeats the one before.
    gf->playAnim("singUP");
    gf->dance();
    EXPECT_EQ(currentName(*gf), "danceRight");
    gf->playAnim("singDOWN");
    gf->dance();
    EXPECT_EQ(currentName(*gf), "danceRight");

    auto christmas = build("gf-christmas");
    const bool before = christmas->danced;
    // Under the rules of "gf" this pair would end with danced at false: set to true by the left
    // pose, then flipped by the up pose.
    christmas->playAnim("singLEFT");
    christmas->playAnim("singUP");
    EXPECT_EQ(christmas->danced, before);
}

TEST_F(CharacterTest, HairAndReactionPosesHoldTheDance) {
    auto gf = build("gf");
    gf->playAnim("hairBlow");
    gf->dance();
    EXPECT_EQ(currentName(*gf), "hairBlow");

    // Here the pose held is a reaction, not a hair pose. The danced flag must stay put too, or the
    // first dance afterwards would show the wrong half.
    auto qm = build("gf-qm");
    qm->playAnim("vexlin");
    const bool before = qm->danced;
    qm->dance();
    EXPECT_EQ(currentName(*qm), "vexlin");
    EXPECT_EQ(qm->danced, before);

    // A finished hair landing sends only "gf" back to the right half.
    gf->playAnim("hairFall");
    // Stops at the update that finishes the landing, which is still current then. The switch comes
    // with the next update.
    for (int i = 0; i < 40 && !gf->animation->get_curAnim()->finished; ++i) gf->update(0.05);
    ASSERT_EQ(currentName(*gf), "hairFall");
    gf->update(0.01);
    EXPECT_EQ(currentName(*gf), "danceRight");
    // The stored offset of the right half is applied as well, so the change is more than a bare
    // switch of animation.
    EXPECT_EQ(gf->offset->y, -9);

    auto christmas = build("gf-christmas");
    christmas->playAnim("hairFall");
    // Runs 2 s without stopping at the end of the pose, giving a switch every chance to happen.
    for (int i = 0; i < 40; ++i) christmas->update(0.05);
    EXPECT_EQ(currentName(*christmas), "hairFall");
}

TEST_F(CharacterTest, DebugModeStopsTheDance) {
    auto gf = build("gf");
    gf->debugMode = true;
    // Neither the animation nor the flag may move; a toggle behind an unchanged picture would show
    // up in danced.
    gf->dance();
    EXPECT_EQ(currentName(*gf), "danceRight");
    EXPECT_TRUE(gf->danced);
}

TEST_F(CharacterTest, TheTimerGrowsOnlyWhileASingPoseIsCurrent) {
    game::Conductor::stepCrochet = 125;
    auto mom = build("mom");
    mom->playAnim("singUP");
    mom->update(0.125);
    mom->update(0.125);
    EXPECT_EQ(mom->holdTimer, 0.25);
    // Not cleared while no sing pose is current: the screen clears it when the next note plays.
    mom->playAnim("idle");
    mom->update(0.125);
    EXPECT_EQ(mom->holdTimer, 0.25);
    // The timer starts this pose at 0.25, so two more updates reach the limit of 0.5 s, four steps
    // of 125 ms. A timer cleared by playAnim would be at 0.25 here, and the pose would still be
    // current.
    mom->playAnim("singDOWN");
    mom->update(0.125);
    mom->update(0.125);
    EXPECT_EQ(currentName(*mom), "idle");
    EXPECT_EQ(mom->holdTimer, 0);
    // Going back to idle on the hold limit also writes the text "dance" to the trace log.
    EXPECT_NE(std::find(traced().begin(), traced().end(), "dance"), traced().end());
}

TEST_F(CharacterTest, ThePlayerSideMirrorsAndExchangesLeftAndRight) {
    auto vexlin = build("Vexlin", true);
    EXPECT_TRUE(vexlin->flipX);
    // The name still says left, but its frames are the right ones: the flipped sprite makes them
    // point left on screen.
    EXPECT_TRUE(allStartWith(frameNames(*vexlin, "singLEFT"), "VEXLINRIGHT"));
    EXPECT_TRUE(allStartWith(frameNames(*vexlin, "singRIGHT"), "VEXLINLEFT"));
    // This id has no miss poses on the player's side, and the exchange must not create an empty
    // one.
    EXPECT_FALSE(vexlin->animation->getByName("singLEFTmiss"));

    auto opponent = build("Vexlin");
    EXPECT_FALSE(opponent->flipX);
    EXPECT_TRUE(allStartWith(frameNames(*opponent, "singLEFT"), "VEXLINLEFT"));

    // zibo takes direct prefixes on the player's side, which the exchange then crosses.
    for (const bool player : {false, true}) {
        SCOPED_TRACE(player ? "zibo as the player" : "zibo as the opponent");
        auto zibo = build("zibo", player);
        // The trailing 0 is the first digit of the frame number. It keeps out the miss frames,
        // whose names go on with another word after the direction.
        EXPECT_TRUE(allStartWith(frameNames(*zibo, "singLEFT"), "Zibo Note Right0"));
        EXPECT_TRUE(allStartWith(frameNames(*zibo, "singRIGHT"), "Zibo NOTE LEFT0"));
        EXPECT_TRUE(allStartWith(frameNames(*zibo, "singLEFTmiss"), "Zibo Note Right Miss"));
        EXPECT_TRUE(allStartWith(frameNames(*zibo, "singRIGHTmiss"), "Zibo NOTE LEFT miss"));
        // The entry has a flip of its own, so the opponent is flipped and the player's second flip
        // cancels it.
        EXPECT_EQ(zibo->flipX, !player);
    }

    auto bf = build("bf", true);
    EXPECT_FALSE(bf->flipX);
    // The bf family is drawn for the player's side, so its names and frames are not crossed.
    EXPECT_TRUE(allStartWith(frameNames(*bf, "singLEFT"), "BF NOTE LEFT0"));
    EXPECT_TRUE(allStartWith(frameNames(*bf, "singRIGHTmiss"), "BF NOTE RIGHT MISS"));

    // Ids lacking one of the pair keep what they have.
    auto car = build("gf-car", true);
    // Mirroring applies even where there is no pair to exchange.
    EXPECT_TRUE(car->flipX);
    EXPECT_TRUE(allStartWith(frameNames(*car, "singUP"), "GF Dancing Beat Hair blowing CAR"));
}

TEST_F(CharacterTest, ClosingStepsScaleAndSharpenThePixelArt) {
    auto pixel = build("bf-pixel");
    EXPECT_EQ(pixel->scale->x, 6);
    EXPECT_EQ(pixel->scale->y, 6);
    // The hit box is the scaled frame less 100 on each axis, so code that changes the scale
    // afterwards has to set the size again. The other pixel figure below uses the full scaled
    // width.
    EXPECT_EQ(pixel->width, pixel->frameWidth * 6 - 100);
    EXPECT_EQ(pixel->height, pixel->frameHeight * 6 - 100);
    EXPECT_FALSE(pixel->antialiasing);
    EXPECT_TRUE(pixel->flipX);

    auto gfPixel = build("gf-pixel");
    EXPECT_EQ(gfPixel->scale->x, 6);
    EXPECT_EQ(gfPixel->width, gfPixel->frameWidth * 6);
    EXPECT_FALSE(gfPixel->antialiasing);

    for (const char* id : {"sorvane", "sorvane-angry", "spirit"}) {
        auto c = build(id);
        EXPECT_EQ(c->scale->x, 6) << id;
        EXPECT_FALSE(c->antialiasing) << id;
        EXPECT_EQ(currentName(*c), "idle") << id;
    }

    // The death sprite has no idle: the constructor's dance leaves its first death pose current.
    auto dead = build("bf-pixel-dead", true);
    // A dance request for a missing animation leaves the current one alone, so the death pose
    // shown by the entry survives construction.
    EXPECT_EQ(currentName(*dead), "firstDeath");
    EXPECT_FALSE(dead->flipX);
    EXPECT_EQ(dead->offset->x, 0);
}

TEST_F(CharacterTest, AnIdOutsideTheTableBuildsAFigureThatDoesNothing) {
    game::Conductor::stepCrochet = 125;
    for (const bool player : {false, true}) {
        auto stranger = build("nobody-at-all", player);
        EXPECT_FALSE(stranger->animation->get_curAnim());
        EXPECT_TRUE(stranger->animation->getNameList().empty());
        EXPECT_EQ(stranger->flipX, player);
        // Even with no animations at all, playAnim still resets the offset to zero.
        stranger->offset->set(4, 4);
        stranger->playAnim("singUP");
        EXPECT_EQ(stranger->offset->x, 0);
        // Adds up to 1.25 s, well past a hold limit of four steps, yet nothing is counted because
        // no sing pose is current.
        for (int i = 0; i < 10; ++i) stranger->update(0.125);
        stranger->dance();
        EXPECT_FALSE(stranger->animation->get_curAnim());
        EXPECT_EQ(stranger->holdTimer, 0);
    }
}

} // namespace
