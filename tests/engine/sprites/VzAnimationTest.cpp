/*
 * Exercises sprite animations on generated sheets, from playback timing to the bookkeeping of
 * names and frame lists. Tests build a sprite with numbered or named frames, add animations
 * through its controller, advance the sprite by fixed steps and read the sheet frame it shows.
 * Timing tests depend on the exact number of steps taken since play. The prefix tests put several
 * sprites on one sheet and check that changing one sprite's animations leaves the others alone.
 * The rest cover frame changes, removal, copying and prerotated angles.
 */
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/core/VzG.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/sprites/animation/VzPrerotatedAnimation.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "tests/engine/sprites/SpriteFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using vudizi::Ref;
using vudizi::VzSprite;
using vudizi::animation::VzPrerotatedAnimation;

namespace vztest {
namespace {

// Passed straight to the sprite's update, so no game clock is involved. Five steps make 1/24 s and
// two make 1/60 s.
constexpr double STEP = 1.0 / 120;

class AnimationTest : public SpriteTest {
protected:
    // The sprite's frame position after each of `steps` fixed steps; -1 marks a finished animation's step.
    static std::vector<int> run(VzSprite& sprite, int steps) {
        std::vector<int> shown;
        for (int i = 0; i < steps; ++i) {
            sprite.update(STEP);
            shown.push_back(sprite.animation->frameIndex);
        }
        return shown;
    }
    // Writes an expected sequence as pairs of value and count: {{10, 2}, {11, 1}} becomes 10, 10,
    // 11.
    static std::vector<int> repeat(std::initializer_list<std::pair<int, int>> runs) {
        std::vector<int> out;
        for (auto [value, count] : runs) out.insert(out.end(), count, value);
        return out;
    }
};

TEST_F(AnimationTest, FrameSequencesAtFixedStepsFinishOnceAndLoop) {
    struct Case {
        const char* label;
        bool looped;
        bool reversed;
        int steps;
        std::vector<int> expected;
        int finishCalls;
        bool finished;
    };
    // Frames [10, 11, 12, 13] at 24 per second: a frame is due on every fifth step (the sixth step is the
    // first strictly past 1/24 s) and a non-looping run ends at step 21, past 4/24 s.
    const std::vector<Case> cases = {
        {"forward once", false, false, 25, repeat({{10, 5}, {11, 5}, {12, 5}, {13, 10}}), 1, true},
        {"forward looped", true, false, 25, repeat({{10, 5}, {11, 5}, {12, 5}, {13, 5}, {10, 5}}), 0, false},
        {"reversed once", false, true, 25, repeat({{13, 5}, {12, 5}, {11, 5}, {10, 10}}), 1, true},
        {"reversed looped", true, true, 25, repeat({{13, 5}, {12, 5}, {11, 5}, {10, 5}, {13, 5}}), 0, false},
    };
    // Each case gets its own sprite and counter, so no finish call or play position carries over
    // to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto sprite = gridSprite(16);
        int finishCalls = 0;
        sprite->animation->finishCallback = [&](const auto& name) {
            EXPECT_EQ(name, "walk");
            ++finishCalls;
        };
        sprite->animation->add("walk", std::vector<int>{10, 11, 12, 13}, 24, c.looped);
        sprite->animation->play("walk", false, c.reversed);
        // play shows the first frame at once, before any step; reversed, that is the last entry of
        // the list.
        EXPECT_EQ(sprite->animation->frameIndex, c.reversed ? 13 : 10);
        EXPECT_EQ(run(*sprite, c.steps), c.expected);
        EXPECT_EQ(finishCalls, c.finishCalls);
        EXPECT_EQ(sprite->animation->get_finished(), c.finished);
        if (c.finished) {
            // curFrame is a position in the animation's list, not a sheet frame: 3 stands for
            // sheet frame 13, and 0 for 10 when reversed.
            EXPECT_EQ(sprite->animation->get_curAnim()->curFrame, c.reversed ? 0 : 3);
        }
    }
}

TEST_F(AnimationTest, ZeroRateShowsTheChosenFrameAndReportsFinishingTwice) {
    auto sprite = gridSprite(8);
    int finishCalls = 0;
    sprite->animation->finishCallback = [&](const auto&) { ++finishCalls; };
    sprite->animation->add("still", std::vector<int>{3, 4, 5}, 0);
    // The fourth argument is the position to start at, so list entry 1 shows sheet frame 4. At
    // rate 0 the animation is finished as soon as it is played, and both reports arrive during
    // this call.
    sprite->animation->play("still", false, false, 1);
    EXPECT_EQ(sprite->animation->frameIndex, 4);
    EXPECT_TRUE(sprite->animation->get_finished());
    EXPECT_EQ(finishCalls, 2);
    run(*sprite, 50);
    EXPECT_EQ(sprite->animation->frameIndex, 4);
}

TEST_F(AnimationTest, RateZeroOnARunningAnimationFreezesWithoutFinishing) {
    auto sprite = gridSprite(8);
    sprite->animation->add("walk", std::vector<int>{0, 1, 2, 3}, 24);
    sprite->animation->play("walk");
    // The sixth step is the first past 1/24 s, so the second frame is showing when the rate drops
    // to 0. The 30 steps that follow would cover six more frames at the old rate.
    run(*sprite, 6);
    sprite->animation->get_curAnim()->set_frameRate(0);
    run(*sprite, 30);
    EXPECT_EQ(sprite->animation->frameIndex, 1);
    // Unlike an animation played at rate 0 from the start, one whose rate drops to 0 while running
    // is not finished, so code waiting for the finish would wait on.
    EXPECT_FALSE(sprite->animation->get_finished());
}

TEST_F(AnimationTest, PlayRestartsOnlyWhenForcedFinishedOrReversed) {
    auto sprite = gridSprite(8);
    auto& anims = *sprite->animation;
    anims.add("idle", std::vector<int>{0, 1, 2, 3}, 24, false);
    anims.play("idle");
    run(*sprite, 6);
    // Six steps have brought frame 1; a plain play of the running animation must not reset it, so
    // callers can call play on each update.
    anims.play("idle");
    EXPECT_EQ(anims.frameIndex, 1) << "an unfinished animation goes on";
    anims.play("idle", true);
    EXPECT_EQ(anims.frameIndex, 0) << "force restarts";
    // A run of four frames ends at step 21, so 30 steps after the forced restart are enough to
    // finish it.
    run(*sprite, 30);
    EXPECT_TRUE(anims.get_finished());
    anims.play("idle");
    EXPECT_EQ(anims.frameIndex, 0) << "a finished animation restarts";
    EXPECT_FALSE(anims.get_finished());
    anims.play("idle", false, true);
    EXPECT_EQ(anims.frameIndex, 3) << "a change of direction restarts from the end";
    // An unknown name leaves the current animation as it is, whereas no name at all stops it: it
    // then counts as finished and get_name has nothing to give.
    anims.play("missing");
    EXPECT_EQ(anims.get_name(), "idle");
    anims.play(std::nullopt);
    EXPECT_TRUE(anims.get_finished());
    EXPECT_EQ(anims.get_name(), std::nullopt);
}

TEST_F(AnimationTest, ResetAndFinishEachReportOnce) {
    auto sprite = gridSprite(8);
    int finishCalls = 0;
    sprite->animation->finishCallback = [&](const auto&) { ++finishCalls; };
    sprite->animation->add("a", std::vector<int>{2, 3, 4}, 24);
    sprite->animation->play("a");
    // finish jumps to the last entry, sheet frame 4, and reports.
    sprite->animation->finish();
    EXPECT_EQ(finishCalls, 1);
    EXPECT_EQ(sprite->animation->frameIndex, 4);
    // reset goes back to the first entry, sheet frame 2, and reports as well, so a finish callback
    // can run although the animation did not play to its end.
    sprite->animation->reset();
    EXPECT_EQ(finishCalls, 2);
    EXPECT_EQ(sprite->animation->frameIndex, 2);
}

TEST_F(AnimationTest, AddDropsOutOfRangeFramesInACopy) {
    auto sprite = gridSprite(6);
    auto list = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{0, 5, 9});
    // The sheet has frames 0 to 5, so 9 is dropped. The filtering works on a copy and leaves the
    // caller's list intact.
    sprite->animation->add("a", list, 24);
    EXPECT_EQ(*sprite->animation->getByName("a")->frames, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(*list, (std::vector<int32_t>{0, 5, 9}));
    auto kept = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1, 2});
    sprite->animation->add("b", kept, 24);
    // With nothing to drop, the animation keeps the caller's own list, so append changes it too. 3
    // is added and 7, beyond the sheet, is left out.
    sprite->animation->append("b", {3, 7});
    EXPECT_EQ(*kept, (std::vector<int32_t>{1, 2, 3})) << "an untouched list is shared and grows";
    // When no frame remains, no animation is added under that name at all.
    sprite->animation->add("none", std::vector<int32_t>{6, 8});
    EXPECT_FALSE(sprite->animation->getByName("none"));
}

TEST_F(AnimationTest, AddByPrefixSortsByNumericSuffix) {
    auto sprite = namedSprite({"walk1", "walk10", "run1", "walk2", "walk alt", "walk3.png"});
    sprite->animation->addByPrefix("walk", "walk");
    // "walk alt" has no number and sorts as 0; the first name decides the postfix (none here).
    EXPECT_EQ(*sprite->animation->getByName("walk")->frames, (std::vector<int32_t>{4, 0, 3, 5, 1}));
    auto dotted = namedSprite({"a10.png", "a2.png", "a1.png"});
    // Sorted by number, not as text: a1, a2, a10 are frames 2, 1, 0, where text order would put
    // a10 before a2. The names share the ending .png, which does not disturb the numbers.
    dotted->animation->addByPrefix("a", "a");
    EXPECT_EQ(*dotted->animation->getByName("a")->frames, (std::vector<int32_t>{2, 1, 0}));
    // A prefix that matches no frame adds nothing, so getByName answers null.
    dotted->animation->addByPrefix("b", "b");
    EXPECT_FALSE(dotted->animation->getByName("b"));
}

TEST_F(AnimationTest, SpritesOfOneSheetFindTheFramesItHoldsAtEachLookup) {
    auto first = namedSprite({"walk2", "walk1", "run1"});
    const auto sheet = first->frames;
    first->animation->addByPrefix("walk", "walk");
    // Appending puts the matches after the existing entries without sorting the whole again: walk1
    // and walk2 give 1, 0, then run1 adds 2.
    first->animation->appendByPrefix("walk", "run");
    EXPECT_EQ(*first->animation->getByName("walk")->frames, (std::vector<int32_t>{1, 0, 2}));
    // A frame added after a lookup is found by the next one; the first sprite's lists stay its own.
    sheet->addAtlasFrame(vudizi::math::VzRect::get(0, 0, 8, 8), vudizi::math::VzPoint::get(8, 8),
                         vudizi::math::VzPoint::get(0, 0), std::string("walk0"));
    auto second = vudizi::make<VzSprite>();
    second->set_frames(sheet);
    second->animation->addByPrefix("walk", "walk");
    // walk0 joined the sheet as frame 3 and sorts first by its number, giving 3, 1, 0.
    EXPECT_EQ(*second->animation->getByName("walk")->frames, (std::vector<int32_t>{3, 1, 0}));
    EXPECT_EQ(*first->animation->getByName("walk")->frames, (std::vector<int32_t>{1, 0, 2}));
    second->animation->addByPrefix("walk again", "walk");
    EXPECT_EQ(*second->animation->getByName("walk again")->frames, (std::vector<int32_t>{3, 1, 0}));
}

TEST_F(AnimationTest, PrefixAnimationsOfOneSheetGrowOnlyTheListAppendedTo) {
    auto first = namedSprite({"walk2", "walk1", "run1"});
    auto second = vudizi::make<VzSprite>();
    second->set_frames(first->frames);
    first->animation->addByPrefix("walk", "walk");
    second->animation->addByPrefix("walk", "walk", 12, false);
    second->animation->addByPrefix("stroll", "walk");
    // Appended to before the other sprite's same-prefix animations were ever looked at.
    first->animation->appendByPrefix("walk", "run");
    // Writes into the list directly, past the controller. Even this must not show up on the second
    // sprite, whose animation has the same prefix on the same sheet.
    first->animation->getByName("walk")->frames->push_back(0);
    EXPECT_EQ(*first->animation->getByName("walk")->frames, (std::vector<int32_t>{1, 0, 2, 0}));
    const auto walk = second->animation->getByName("walk");
    ASSERT_TRUE(walk);
    EXPECT_EQ(*walk->frames, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(walk->frameRate, 12);
    EXPECT_FALSE(walk->looped);
    EXPECT_EQ(second->animation->getByName("walk"), walk) << "one animation per name, found again";
    // Two animations of one sprite over the same prefix are separate as well: growing "walk" must
    // leave "stroll" at 1, 0.
    second->animation->append("walk", {2});
    EXPECT_EQ(*second->animation->getByName("stroll")->frames, (std::vector<int32_t>{1, 0}));
    auto third = vudizi::make<VzSprite>();
    third->set_frames(first->frames);
    third->animation->addByPrefix("walk", "walk");
    EXPECT_EQ(*third->animation->getByName("walk")->frames, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(second->animation->getNameList(), (std::vector<std::string>{"stroll", "walk"}));
    // A copy still shares the original's list, whether or not the original was looked at.
    third->animation->addByPrefix("never looked at", "run");
    auto copy = vudizi::make<VzSprite>();
    copy->set_frames(first->frames);
    copy->animation->copyFrom(*third->animation);
    // The append goes through the copy, and the original sees it: run1 is frame 2 and the added 1
    // follows. Unlike two sprites that each add by prefix, a copy and its source share what they
    // hold.
    copy->animation->append("never looked at", {1});
    EXPECT_EQ(*third->animation->getByName("never looked at")->frames, (std::vector<int32_t>{2, 1}));
    third->animation->remove("walk");
    EXPECT_FALSE(third->animation->getByName("walk"));
    // The animation is gone and nothing was playing, so play finds no match and no name becomes
    // current.
    third->animation->play("walk");
    EXPECT_EQ(third->animation->get_name(), std::nullopt);
}

// What a sprite holds after adding, by name: frames, rate, looping and flips.
std::vector<std::string> animationsOf(const VzSprite& sprite) {
    std::vector<std::string> out;
    for (const std::string& name : sprite.animation->getNameList()) {
        const auto anim = sprite.animation->getByName(name);
        std::string line = name + ":";
        for (const int32_t frame : *anim->frames) line += " " + std::to_string(frame);
        line += " @" + std::to_string(anim->frameRate) + (anim->looped ? " loop" : "") +
                (anim->flipX ? " fx" : "") + (anim->flipY ? " fy" : "");
        out.push_back(line);
    }
    return out;
}

// A list added at once leaves each sprite what the same adds one by one leave it: on its first
// sprite, on later sprites of the sheet (which take the list's kept copy), after the sheet gains
// a frame, on another sheet, on a new sheet made where a let-go one was, and on a sprite that
// already has animations of its own.
TEST_F(AnimationTest, PrefixListAddsWhatEachAddByPrefixWould) {
    using List = vudizi::animation::VzAnimationController::PrefixList;
    std::vector<List::Item> many;
    // Twenty items from anim19 down to anim0, so they are added in another order than they are
    // listed.
    for (int i = 0; i < 20; ++i) many.push_back({"anim" + std::to_string(19 - i), i % 2 ? "walk" : "run"});
    const struct {
        const char* what;
        std::vector<List::Item> items;
    } cases[] = {
        {"a note's kind", {{"walkA", "walk"}, {"runA", "run", 12, false, true, false}, {"none", "jump"}}},
        {"a name twice", {{"twice", "walk"}, {"other", "run"}, {"twice", "run", 6, true, false, true}}},
        {"past the scanned few", many},
    };
    const std::vector<std::string> names = {"walk2", "run1", "walk1", "walk3.png"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One list serves all the sprites and sheets of a case, so whatever it keeps from one
        // sheet is put to the test on the next.
        const List list(c.items);
        const auto oneByOne = [&](const Ref<VzSprite>& sprite) {
            for (const List::Item& item : c.items)
                sprite->animation->addByPrefix(item.name, item.prefix, item.frameRate, item.looped,
                                               item.flipX, item.flipY);
            return animationsOf(*sprite);
        };
        const auto atOnce = [&](const Ref<VzSprite>& sprite) {
            sprite->animation->addByPrefixes(list);
            return animationsOf(*sprite);
        };
        auto first = namedSprite(names);
        const auto sheet = first->frames;
        // The expectation comes from a separate sheet with the same names, so making it cannot
        // prepare the sheet under test.
        const auto expected = oneByOne(namedSprite(names));
        EXPECT_EQ(atOnce(first), expected);
        const auto sameSheet = [&] {
            auto sprite = vudizi::make<VzSprite>();
            sprite->set_frames(sheet);
            return sprite;
        };
        auto second = sameSheet();
        EXPECT_EQ(atOnce(second), expected);
        // The copies are the sprites' own: growing one animation changes neither the other
        // sprite's nor what the next sprite takes.
        second->animation->append(c.items.front().name, {0});
        EXPECT_EQ(animationsOf(*first), expected);
        EXPECT_EQ(atOnce(sameSheet()), expected);
        // So are the names: a sprite that replaces, removes or adds one changes only its own.
        second->animation->addByPrefix(c.items.front().name, "run", 5);
        second->animation->remove(c.items.back().name);
        second->animation->add("extra", std::vector<int32_t>{0});
        // In each case "extra" alone is enough to make the lines differ, even where the last item
        // was never added and its removal did nothing.
        EXPECT_NE(animationsOf(*second), expected);
        EXPECT_EQ(animationsOf(*first), expected);
        EXPECT_EQ(atOnce(sameSheet()), expected);

        sheet->addAtlasFrame(vudizi::math::VzRect::get(0, 0, 8, 8), vudizi::math::VzPoint::get(8, 8),
                             vudizi::math::VzPoint::get(0, 0), std::string("walk0"));
        // The sheet has changed, so the earlier expectation no longer holds; the comparison is
        // made with a fresh sprite that gets the same adds one by one.
        EXPECT_EQ(atOnce(sameSheet()), oneByOne(sameSheet())) << "a frame added since";
        const std::vector<std::string> others = {"run2", "run3", "walk9"};
        EXPECT_EQ(atOnce(namedSprite(others)), oneByOne(namedSprite(others))) << "another sheet";
        // A sheet let go of, graphic and all, and a new one of as many frames made after it
        // (mostly where it was), named so that every prefix finds others.
        const std::vector<std::string> since = {"walk7", "run4", "walk6"};
        {
            auto gone = namedSprite(others);
            // Lets the list meet this sheet before the sheet goes away; without that, there would
            // be nothing stale to be caught by the next comparison.
            atOnce(gone);
            // Held on its own so that it can still be removed from the bitmap store after the
            // sprite is destroyed. The enclosing block drops this last local reference before the
            // next sheet is made.
            const Ref<vudizi::graphics::VzGraphic> graphic = gone->graphic;
            gone->destroy();
            gone = nullptr;
            vudizi::VzG::bitmap->remove(graphic);
        }
        EXPECT_EQ(atOnce(namedSprite(since)), oneByOne(namedSprite(since))) << "a sheet made since";

        auto busy = namedSprite(names);
        // Uses the name of the list's last item. Where that item matches frames it replaces this
        // animation; where its prefix matches nothing, as with "none", this one has to stay.
        busy->animation->addByPrefix(c.items.back().name, "walk", 3);
        busy->animation->addByPrefix("own", "run");
        auto busyOneByOne = namedSprite(names);
        busyOneByOne->animation->addByPrefix(c.items.back().name, "walk", 3);
        busyOneByOne->animation->addByPrefix("own", "run");
        EXPECT_EQ(atOnce(busy), oneByOne(busyOneByOne)) << "a sprite with animations of its own";
    }
    // Without frames nothing is added.
    auto bare = vudizi::make<VzSprite>();
    bare->animation->addByPrefixes(List(std::vector<List::Item>{{"walk", "walk"}}));
    EXPECT_TRUE(bare->animation->getNameList().empty());
}

// An animation made from a name is its sprite's own and found again as the same one, whichever
// name was made first and whichever is removed before it, at it or after it; the others are
// still made over their own frames.
TEST_F(AnimationTest, MadeAnimationsKeepTheirNamesThroughRemovals) {
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    // All pairs are tried, 16 in total, so the removal falls before, at and after the animation
    // that was looked up first.
    for (std::size_t made = 0; made < names.size(); ++made) {
        for (std::size_t removed = 0; removed < names.size(); ++removed) {
            SCOPED_TRACE(names[made] + " made, " + names[removed] + " removed");
            auto sprite = namedSprite({"a0", "b0", "c0", "d0"});
            auto& animations = *sprite->animation;
            // Each prefix matches one frame, so the animation at position i must have exactly
            // frame i, and a mix-up of neighbours shows.
            for (const std::string& name : names) animations.addByPrefix(name, name);
            // Just this one is looked up before the removal; the others are asked for afterwards
            // and must still get their own frames.
            const auto first = animations.getByName(names[made]);
            ASSERT_TRUE(first);
            animations.remove(names[removed]);
            for (std::size_t i = 0; i < names.size(); ++i) {
                const auto anim = animations.getByName(names[i]);
                if (i == removed) {
                    EXPECT_FALSE(anim) << names[i];
                    continue;
                }
                ASSERT_TRUE(anim) << names[i];
                EXPECT_EQ(*anim->frames, (std::vector<int32_t>{static_cast<int32_t>(i)})) << names[i];
                // The one looked up earlier must come back as the same object, not as an equal
                // one, because callers may hold on to it.
                EXPECT_EQ(anim == first, i == made) << names[i];
                EXPECT_EQ(animations.getByName(names[i]), anim) << names[i] << " found again";
            }
            if (removed == made) {
                // The test's reference keeps the object alive after the removal, but its frame
                // list is gone, so a held animation has to be checked before its frames are read.
                EXPECT_FALSE(first->frames) << "the removed animation is destroyed";
            }
        }
    }
}

// Names are found by a scan while a sprite has few and through an index by name once it has
// many: whichever way, each name is there once, a later add replaces it, a removal leaves the
// others findable and listings come in name order.
TEST_F(AnimationTest, AnimationsStayFoundByNameAsTheyGrowAndShrink) {
    using Controller = vudizi::animation::VzAnimationController;
    // The sizes lie on both sides of the limit for scanning, with SCANNED and SCANNED + 1 as the
    // last and the first size of each way.
    for (const std::size_t count :
         {std::size_t{3}, Controller::SCANNED, Controller::SCANNED + 1, std::size_t{41}}) {
        SCOPED_TRACE(count);
        auto sprite = gridSprite(64);
        auto& animations = *sprite->animation;
        std::vector<std::string> names;
        // Added in a scrambled order (7 is prime to every count here), each over its own frame.
        for (std::size_t i = 0; i < count; ++i) {
            // Because 7 shares no factor with count, i * 7 % count meets each number once. With 3
            // the order is 0, 1, 2; with 41 it starts 0, 7, 14.
            const std::size_t k = i * 7 % count;
            // Starting from 100 keeps the numbers at three digits, so sorting the names as text
            // agrees with their numeric order.
            names.push_back("anim" + std::to_string(100 + k));
            animations.add(names.back(), std::vector<int32_t>{static_cast<int32_t>(k)});
        }
        // Adds the first name again over frame 63, which no other animation uses. The list of
        // names must not grow by it.
        animations.add(names.front(), std::vector<int32_t>{63});
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(animations.getNameList(), sorted);
        EXPECT_EQ(*animations.getByName(names.front())->frames, (std::vector<int32_t>{63})) << "replaced";
        // Starts at 1 because name 0 was just replaced.
        for (std::size_t i = 1; i < count; ++i)
            EXPECT_EQ((*animations.getByName(names[i])->frames)[0], static_cast<int32_t>(i * 7 % count))
                << names[i];
        // Every other one removed, the first and last added among them.
        for (std::size_t i = 0; i < count; i += 2) animations.remove(names[i]);
        std::vector<std::string> kept;
        for (std::size_t i = 1; i < count; i += 2) kept.push_back(names[i]);
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(animations.getNameList(), kept);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(animations.getByName(names[i]) != nullptr, i % 2 == 1);
        // Checks that adding still works after the removals. "anim000" sorts before the names from
        // anim100 on, which is why it goes to the front of kept below.
        animations.add("anim000", std::vector<int32_t>{1});
        animations.play("anim000");
        EXPECT_EQ(animations.get_name(), "anim000");
        // The copy has as many frames as the source, so no list loses entries and each name
        // carries over.
        auto copy = gridSprite(64);
        copy->animation->copyFrom(animations);
        kept.insert(kept.begin(), "anim000");
        EXPECT_EQ(copy->animation->getNameList(), kept);
    }
}

// Names alike in length, ends or first letter (some looked up through the same shortcut as
// "walk") are each found as themselves only, removed or kept apart from the others, whether added
// over frames or by prefix and kept through new frames.
TEST_F(AnimationTest, NamesAlikeAreFoundOnlyAsThemselves) {
    const std::vector<std::string> added = {"",    "walk", "wa1k", "walks", "Walk",
                                            "alk", "aw",   "ca",   "walk ", "klaw"};
    // Names that were never added but resemble added ones in length or letters; each of them must
    // find nothing.
    const std::vector<std::string> absent = {"wal", "walk  ", "wblk", "w", "cxt", "axxxp", "klaW"};
    auto sprite = gridSprite(16);
    auto& animations = *sprite->animation;
    for (std::size_t i = 0; i < added.size(); ++i)
        animations.add(added[i], std::vector<int32_t>{static_cast<int32_t>(i)});
    // removed is the position of the missing name in added; passing added.size() means that all
    // are present.
    const auto expectFound = [&](std::size_t removed) {
        for (std::size_t i = 0; i < added.size(); ++i) {
            const auto anim = animations.getByName(added[i]);
            if (i == removed) {
                EXPECT_FALSE(anim) << '"' << added[i] << '"';
                continue;
            }
            ASSERT_TRUE(anim) << '"' << added[i] << '"';
            EXPECT_EQ(*anim->frames, (std::vector<int32_t>{static_cast<int32_t>(i)}))
                << '"' << added[i] << '"';
        }
        for (const auto& name : absent) EXPECT_FALSE(animations.getByName(name)) << '"' << name << '"';
    };
    expectFound(added.size());
    animations.remove("walk");
    expectFound(1);
    // Removing a name that is already gone must change nothing, neither for that name nor for
    // those like it.
    animations.remove("walk");
    expectFound(1);

    // One name moving between a sheet's list, frames of its own and the list again.
    auto named = namedSprite({"walk1", "walk0", "run0"});
    auto& byPrefix = *named->animation;
    byPrefix.addByPrefix("aw", "walk");
    byPrefix.addByPrefix("walk", "run", 6, false, true);
    const auto first = byPrefix.getByName("aw");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first->frames, (std::vector<int32_t>{1, 0}));
    // The same name now gets frames given outright, which replaces the animation made by prefix.
    byPrefix.add("aw", std::vector<int32_t>{2});
    EXPECT_EQ(*byPrefix.getByName("aw")->frames, (std::vector<int32_t>{2}));
    byPrefix.addByPrefix("aw", "walk", 12);
    const auto again = byPrefix.getByName("aw");
    ASSERT_TRUE(again);
    // Back to the prefix, the frames equal the first ones, but the animation is a new object with
    // its own rate, so the earlier one must not come back.
    EXPECT_NE(again, first);
    EXPECT_EQ(*again->frames, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(again->frameRate, 12);
    // Even with the same frames passed in, setFrames keeps the animations with their rate, looping
    // and flips, whereas set_frames further down drops them.
    named->setFrames(named->frames);
    const auto walk = byPrefix.getByName("walk");
    ASSERT_TRUE(walk) << "kept through new frames";
    EXPECT_EQ(*walk->frames, (std::vector<int32_t>{2}));
    EXPECT_EQ(walk->frameRate, 6);
    EXPECT_FALSE(walk->looped);
    EXPECT_TRUE(walk->flipX);
    EXPECT_FALSE(walk->flipY);
    EXPECT_EQ(byPrefix.getNameList(), (std::vector<std::string>{"aw", "walk"}));
    byPrefix.play("walk");
    EXPECT_EQ(byPrefix.get_name(), "walk");
    EXPECT_EQ(named->animation->frameIndex, 2);
    named->set_frames(named->frames);
    EXPECT_FALSE(byPrefix.getByName("aw"));
    byPrefix.addByPrefix("aw", "run");
    EXPECT_EQ(*byPrefix.getByName("aw")->frames, (std::vector<int32_t>{2})) << "added again after a clear";
}

TEST_F(AnimationTest, AddByIndicesMatchesNumbersAfterThePrefixOnly) {
    auto sprite = namedSprite({"GF Dancing Beat0000", "GF Dancing Beat0001",
                               "GF Dancing Beat Hair blowing0003", "GF Dancing Beat002",
                               "GF Dancing Beat WHITE0003", "GF Dancing Beat30", "GF Dancing Beat0x1F"});
    // The result follows the order of the request: 30 is frame 5, then 0, 1 and 2 are frames 0, 1
    // and 3. For 3 there is no match, because what follows the prefix in the two names ending in
    // 0003 is not a number as a whole.
    sprite->animation->addByIndices("danceLeft", "GF Dancing Beat", {30, 0, 1, 2, 3}, "", 24, false);
    EXPECT_EQ(*sprite->animation->getByName("danceLeft")->frames, (std::vector<int32_t>{5, 0, 1, 3}));
    // The middle part 0x1F is read as 31, so names in hexadecimal are found by their value.
    EXPECT_EQ(sprite->animation->findSpriteFrame("GF Dancing Beat", 31, ""), 6) << "hexadecimal middle part";
    // Here the middle part must match as text: "0001" and "30" are found, while "1" is not,
    // although 0001 has that value.
    sprite->animation->addByStringIndices("s", "GF Dancing Beat", {"0001", "1", "30"}, "");
    EXPECT_EQ(*sprite->animation->getByName("s")->frames, (std::vector<int32_t>{1, 5}));
    // Full names are looked up in the order given, and an unknown one is passed over without
    // ending the list.
    sprite->animation->addByNames("n", {"GF Dancing Beat30", "nope", "GF Dancing Beat0000"});
    EXPECT_EQ(*sprite->animation->getByName("n")->frames, (std::vector<int32_t>{5, 0}));
}

TEST_F(AnimationTest, FrameIndexWrapsAndFiresTheCallback) {
    auto sprite = gridSprite(5);
    std::vector<std::tuple<std::optional<std::string>, int, int>> calls;
    sprite->animation->callback = [&](const auto& name, int number, int index) {
        calls.emplace_back(name, number, index);
    };
    // Past the end the index wraps by remainder: 7 with 5 frames shows frame 2.
    sprite->animation->set_frameIndex(7);
    EXPECT_EQ(sprite->animation->frameIndex, 2);
    EXPECT_EQ(sprite->frame, sprite->frames->frames[2]);
    sprite->animation->set_frameIndex(-1);
    // A negative index is kept as it is and the sprite shows frame 0, so frameIndex must not be
    // used unchecked as a position in the frames.
    EXPECT_EQ(sprite->animation->frameIndex, -1);
    EXPECT_EQ(sprite->frame, sprite->frames->frames[0]);
    sprite->animation->add("a", std::vector<int>{4, 3}, 24);
    sprite->animation->play("a");
    ASSERT_EQ(calls.size(), 3u);
    // Without an animation the name is empty and the frame number equals the index. With one, the
    // number is the position in the list and the index the sheet frame, as in 0 and 4 for the play
    // call.
    EXPECT_EQ(calls[0], std::make_tuple(std::optional<std::string>(), 2, 2));
    EXPECT_EQ(calls[2], std::make_tuple(std::optional<std::string>("a"), 0, 4));
}

TEST_F(AnimationTest, NewFramesDropAnimationsButSetFramesKeepsAndResumes) {
    auto sprite = gridSprite(8);
    sprite->animation->add("a", std::vector<int>{1, 2, 3, 4}, 24);
    sprite->animation->play("a");
    // Frame 1 shows for steps 1 to 5 and frame 2 up to step 10, so step 11 is the first with frame
    // 3.
    run(*sprite, 11);
    EXPECT_EQ(sprite->animation->frameIndex, 3);
    auto other = gridSprite(8);
    sprite->setFrames(other->frames);
    EXPECT_EQ(sprite->frames, other->frames);
    ASSERT_TRUE(sprite->animation->getByName("a"));
    EXPECT_EQ(sprite->animation->get_name(), "a");
    EXPECT_EQ(sprite->frame, other->frames->frames[3]);
    // The time spent in the current frame survives too: five more steps reach step 16, the first
    // with frame 4.
    EXPECT_EQ(run(*sprite, 5).back(), 4) << "the animation resumes where it was";
    sprite->set_frames(other->frames);
    EXPECT_FALSE(sprite->animation->getByName("a"));
    // The animation was dropped with the old frames, so play finds nothing and no name is current.
    sprite->animation->play("a");
    EXPECT_EQ(sprite->animation->get_name(), std::nullopt);
}

TEST_F(AnimationTest, RemovingThePlayingAnimationLeavesItInertAndSafe) {
    auto sprite = gridSprite(8);
    sprite->animation->add("a", std::vector<int>{1, 2, 3}, 60);
    sprite->animation->play("a");
    sprite->animation->remove("a");
    EXPECT_FALSE(sprite->animation->getByName("a"));
    // At 60 per second three frames last six steps, so an animation that still ran would have
    // moved on long before step 30. The sprite stays on frame 1.
    run(*sprite, 30);
    // finish, reverse, a second remove and destroy must all cope with an animation that was
    // removed while it played.
    sprite->animation->finish();
    sprite->animation->reverse();
    EXPECT_EQ(sprite->animation->frameIndex, 1);
    sprite->animation->remove("a");
    sprite->destroy();
}

TEST_F(AnimationTest, FrameNameAndRandomFrameStopTheAnimation) {
    auto sprite = namedSprite({"a0", "a1", "b0"});
    sprite->animation->addByPrefix("a", "a");
    sprite->animation->play("a");
    // A name the sheet lacks is ignored and the animation plays on; the known name below shows its
    // frame and stops the animation.
    sprite->animation->set_frameName(std::string("nope"));
    EXPECT_EQ(sprite->animation->get_name(), "a");
    sprite->animation->set_frameName(std::string("b0"));
    EXPECT_EQ(sprite->animation->get_name(), std::nullopt);
    EXPECT_EQ(sprite->animation->frameIndex, 2);
    EXPECT_EQ(sprite->animation->get_frameName(), "b0");
}

TEST_F(AnimationTest, CopyFromRebuildsAgainstTheOtherSprite) {
    auto source = gridSprite(8);
    source->animation->add("long", std::vector<int>{1, 7}, 12, false, true);
    source->animation->add("short", std::vector<int>{0, 1}, 12);
    source->animation->play("short");
    auto target = gridSprite(4);
    target->animation->copyFrom(*source->animation);
    // Frame 7 does not exist on the four-frame target, so it is dropped and 1 remains. Flips and
    // the name being played carry over as well.
    EXPECT_EQ(*target->animation->getByName("long")->frames, (std::vector<int32_t>{1}));
    EXPECT_TRUE(target->animation->getByName("long")->flipX);
    EXPECT_EQ(target->animation->get_name(), "short");
}

TEST_F(AnimationTest, PrerotatedAnglesPickSheetFrames) {
    struct Case {
        double baked;
        double angle;
        int frame;
    };
    // The frame is the angle divided by the baked step, rounded and wrapped: 11 / 22.5 is 0.49 and
    // gives 0, 12 gives 1, 359 rounds to 16 and wraps to 0, -90 is -4 and wraps to 12. With 45 the
    // change comes at the whole degree 23, so 22.6 still gives 0.
    const std::vector<Case> cases = {{22.5, 11, 0}, {22.5, 12, 1}, {22.5, 359, 0}, {22.5, -90, 12},
                                     {45, 22.4, 0}, {45, 22.6, 0}, {45, 23, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        auto sprite = gridSprite(16);
        auto anim = vudizi::make<VzPrerotatedAnimation>(sprite->animation.get(), c.baked);
        // The count is the full turn divided by the step, rounded: 360 / 22.5 gives 16 and 360 /
        // 45 gives 8.
        EXPECT_EQ(anim->rotations, static_cast<int>(360 / c.baked + 0.5));
        anim->set_angle(c.angle);
        EXPECT_EQ(anim->curIndex, c.frame);
    }
    auto anim = vudizi::make<VzPrerotatedAnimation>(nullptr, 22.5);
    // NaN has no frame to pick and must throw. The animation has no controller here, which
    // construction allows.
    EXPECT_THROW(anim->set_angle(std::nan("")), vudizi::Error);
    // A step of 800 degrees rounds to 0 rotations: 0.45 + 0.5 is cut to 0. Building it is
    // accepted, and the error comes when an angle is set.
    auto none = vudizi::make<VzPrerotatedAnimation>(nullptr, 800);
    EXPECT_THROW(none->set_angle(10), vudizi::Error);
}

} // namespace
} // namespace vztest
