/*
 * Checks the character table in two ways: its raw data against literal lists, and the figures
 * built from it against expectations worked out again here. For each id the helpers read the
 * loaded atlas and the table entry, apply the side filter and the left and right exchange, and
 * predict the frames, rate and looping of each animation. The tests then build a figure per id, on
 * both sides where the side matters, and compare. The atlases have to be written before the first
 * figure is built, and the step length is a static shared with the code under test.
 */
#include "source/play/CharacterTable.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "source/play/Character.h"
#include "tests/source/play/StageArtFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vudizi;
using game::Character;
namespace table = game::table;

namespace {

class CharacterTableTest : public gametest::StageArtTest {
protected:
    using FrameList = std::vector<int32_t>;

    // Where the fixture atlas keeps the frames an animation of the table asks for.
    static FrameList expectedFrames(const VzSprite& sprite, const table::AnimationEntry& a) {
        // The result holds positions in the loaded frame list, not the numbers in the frame names.
        // An index list keeps its own order and repeats, while a prefix alone takes the matching
        // frames sorted by number.
        const auto& frames = sprite.frames->frames;
        auto nameAt = [&](std::size_t i) { return frames[i]->name.value_or(""); };
        FrameList out;
        if (a.byIndices) {
            for (const int32_t index : a.indices) {
                char digits[16];
                // Frame names end in four padded digits, so index 7 looks for the prefix followed
                // by "0007". An index with no such frame adds nothing, which the size and content
                // checks later bring to light.
                std::snprintf(digits, sizeof digits, "%04d", index);
                const std::string wanted = std::string(a.prefix) + digits;
                for (std::size_t i = 0; i < frames.size(); ++i)
                    if (nameAt(i) == wanted) out.push_back(int32_t(i));
            }
            return out;
        }
        // Pairs of name number and list position sort by number first, so the animation order does
        // not depend on the atlas order. The last four characters of a matching name must be
        // digits, or std::stoi throws.
        std::vector<std::pair<int, int32_t>> numbered;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const std::string name = nameAt(i);
            if (name.starts_with(a.prefix))
                numbered.emplace_back(std::stoi(name.substr(name.size() - 4)), int32_t(i));
        }
        std::sort(numbered.begin(), numbered.end());
        for (const auto& n : numbered) out.push_back(n.second);
        return out;
    }

    struct Expected {
        FrameList frames;
        int32_t frameRate = 0;
        bool looped = false;
    };

    // What each animation name of an id holds on one side of the stage, by the table's rules.
    static std::map<std::string, Expected>
    expectedAnimations(const VzSprite& sprite, const table::CharacterEntry& entry, bool player) {
        // A later entry with the same name and a fitting side replaces an earlier one, so the map
        // size is the number of distinct names the figure should register.
        std::map<std::string, Expected> out;
        for (const auto& a : entry.animations) {
            // Entries marked for one side are dropped on the other; those with neither mark count
            // for both.
            if (a.side == table::Side::PLAYER && !player) continue;
            if (a.side == table::Side::OPPONENT && player) continue;
            out[std::string(a.name)] = {expectedFrames(sprite, a), a.frameRate, a.looped};
        }
        // Ids outside the bf family are mirrored on the player's side, so left and right trade
        // frames there. Only the frames move: rate and looping stay with the name.
        if (player && !entry.id.starts_with("bf")) {
            auto exchange = [&](const std::string& l, const std::string& r) {
                // Both names must exist before the swap, because operator[] would otherwise add an
                // empty animation to the expected set.
                if (out.contains(l) && out.contains(r)) std::swap(out[l].frames, out[r].frames);
            };
            exchange("singLEFT", "singRIGHT");
            exchange("singLEFTmiss", "singRIGHTmiss");
        }
        return out;
    }
};

TEST_F(CharacterTableTest, TheTableHoldsTheTwentyNineIdsOnce) {
    const std::vector<std::string_view> ids{"bf",
                                            "bf-qm",
                                            "bf-bonus",
                                            "bf-fail",
                                            "bf-car",
                                            "bf-christmas",
                                            "bf-pixel",
                                            "bf-pixel-dead",
                                            "dad",
                                            "gf",
                                            "gf-qm",
                                            "gf-bonus",
                                            "gf-car",
                                            "gf-christmas",
                                            "gf-pixel",
                                            "mom",
                                            "mom-car",
                                            "monster",
                                            "monster-christmas",
                                            "parents-christmas",
                                            "zibo",
                                            "sorvane",
                                            "sorvane-angry",
                                            "spirit",
                                            "spooky",
                                            "Vexlin",
                                            "Vexlin-qm",
                                            "Vexlin-bonus",
                                            "vexlin-fall"};
    // Stops the test on a size mismatch, which keeps the indexed reads below inside both lists.
    ASSERT_EQ(table::kCharacters.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(table::kCharacters[i].id, ids[i]);
        // Comparing addresses proves that the lookup returns the table's own element, and that no
        // earlier entry has the same id.
        EXPECT_EQ(table::findCharacter(ids[i]), &table::kCharacters[i]);
        EXPECT_FALSE(table::kCharacters[i].animations.empty()) << ids[i];
    }
    EXPECT_EQ(table::findCharacter("vexlin"), nullptr) << "ids are case-sensitive";
    EXPECT_EQ(table::findCharacter("BF"), nullptr);

    // Spot checks of data a reader compares with the design.
    const auto* gf = table::findCharacter("gf");
    const auto dance = std::find_if(gf->animations.begin(), gf->animations.end(),
                                    [](const auto& a) { return a.name == "danceLeft"; });
    ASSERT_NE(dance, gf->animations.end());
    // The list opens with frame 30 and then runs from 0 to 14, so sorting it or reading it as a
    // plain range would change the dance.
    EXPECT_EQ(std::vector<int32_t>(dance->indices.begin(), dance->indices.end()),
              (std::vector<int32_t>{30, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(table::findCharacter("spirit")->kind, table::AtlasKind::PACKER);
    EXPECT_EQ(table::findCharacter("dad")->holdSteps, 6.1);
    EXPECT_EQ(table::findCharacter("mom")->holdSteps, 4);
}

TEST_F(CharacterTableTest, EveryAnimationOfEveryIdResolvesToItsFrames) {
    writeEveryCharacter();
    for (const auto& entry : table::kCharacters) {
        for (const bool player : {false, true}) {
            SCOPED_TRACE(std::string(entry.id) + (player ? " as the player" : " as the opponent"));
            auto c = make<Character>(0, 0, std::string(entry.id), player);
            // The expectations below read the sprite's frames, so a failed load has to end the
            // test here.
            ASSERT_TRUE(c->frames) << "the atlas did not load";
            const auto expected = expectedAnimations(*c, entry, player);
            // Equal sizes, together with finding each expected name in the loop, mean that the
            // figure registers no extra animation.
            EXPECT_EQ(c->animation->getNameList().size(), expected.size());
            for (const auto& [name, want] : expected) {
                SCOPED_TRACE(name);
                const auto anim = c->animation->getByName(name);
                ASSERT_TRUE(anim) << "not registered";
                // Guards against a hollow match: if a prefix found no frames, two empty lists
                // would compare equal.
                ASSERT_FALSE(want.frames.empty());
                EXPECT_EQ(*anim->frames, want.frames);
                EXPECT_EQ(anim->frameRate, want.frameRate);
                EXPECT_EQ(anim->looped, want.looped);
            }

            // Repeated names collapse to the last pair given, the same as storing offsets by name
            // one after another.
            std::map<std::string, std::pair<double, double>> offsets;
            for (const auto& o : entry.offsets) offsets[std::string(o.name)] = {o.x, o.y};
            ASSERT_EQ(c->animOffsets.size(), offsets.size());
            for (const auto& [name, xy] : offsets) {
                const auto stored = c->animOffsets.find(name);
                ASSERT_NE(stored, c->animOffsets.end()) << name;
                EXPECT_EQ(stored->second.x, xy.first) << name;
                EXPECT_EQ(stored->second.y, xy.second) << name;
            }

            const bool entryFlips =
                std::any_of(entry.closing.begin(), entry.closing.end(),
                            [](const auto& s) { return s.kind == table::StepKind::FLIP_X; });
            // The player's side flips once more on top of the entry's own flip, so two flips
            // cancel out. An entry without a flip step gives false for the opponent and true for
            // the player; one with a flip step gives the reverse.
            EXPECT_EQ(c->flipX, entryFlips != player);
            EXPECT_EQ(c->curCharacter, entry.id);
            EXPECT_EQ(c->isPlayer, player);
        }
    }
}

TEST_F(CharacterTableTest, EveryIdDancesByItsRule) {
    writeEveryCharacter();
    for (const auto& entry : table::kCharacters) {
        SCOPED_TRACE(std::string(entry.id));
        auto c = make<Character>(0, 0, std::string(entry.id));
        if (entry.dance == table::DanceKind::IDLE) {
            // An id with no idle has nothing to return to, so it is skipped.
            if (!c->animation->getByName("idle")) continue;
            EXPECT_EQ(currentName(*c), "idle");
            c->playAnim("singUP");
            c->dance();
            EXPECT_EQ(currentName(*c), "idle");
            continue;
        }
        // The entry shows the right half, then the constructor's dance toggles to it again.
        EXPECT_TRUE(c->danced);
        EXPECT_EQ(currentName(*c), "danceRight");
        // Each dance call toggles the danced flag and then shows the matching half: true is the
        // right one, false the left.
        c->dance();
        EXPECT_EQ(currentName(*c), "danceLeft");
        c->dance();
        EXPECT_EQ(currentName(*c), "danceRight");
        // A hair pose blocks the toggle as well as the animation, so danced keeps the value it had
        // after the right half.
        if (c->animation->getByName("hairBlow")) {
            c->playAnim("hairBlow");
            c->dance();
            EXPECT_EQ(currentName(*c), "hairBlow");
            EXPECT_TRUE(c->danced);
        }
    }
}

TEST_F(CharacterTableTest, OpponentsOutsideTheBfFamilyReturnToIdleAfterTheirHoldSteps) {
    writeEveryCharacter();
    // 0.125 s steps add up exactly; a step lasts 125 ms, so 4 steps are 0.5 s and 6.1 are 0.7625 s.
    game::Conductor::stepCrochet = 125;
    for (const auto& entry : table::kCharacters) {
        SCOPED_TRACE(std::string(entry.id));
        auto c = make<Character>(0, 0, std::string(entry.id));
        if (!c->animation->getByName("singUP")) continue;
        c->playAnim("singUP");
        // For "dad" six updates reach 0.75 s, just short of 0.7625, and the seventh passes it. For
        // the others three reach 0.375 s and the fourth lands exactly on 0.5.
        const int framesToIdle = entry.id == "dad" ? 7 : 4;
        // Stops one update before the limit, so the pose must still be current.
        for (int i = 1; i < framesToIdle; ++i) c->update(0.125);
        EXPECT_EQ(currentName(*c), "singUP");
        // The first pass is the update that reaches the limit. The rest matter for the bf ids,
        // which get 11 updates in all, 1.375 s, and must still hold the pose.
        for (int i = 0; i < 8; ++i) {
            c->update(0.125);
            if (i == 0 && !entry.id.starts_with("bf")) {
                // Tests only that the sing pose is gone, because dancers return to a dance half
                // and not to "idle".
                EXPECT_NE(currentName(*c), "singUP");
                EXPECT_EQ(c->holdTimer, 0);
            }
        }
        if (entry.id.starts_with("bf")) {
            EXPECT_EQ(currentName(*c), "singUP");
            EXPECT_EQ(c->holdTimer, 0) << "the player's own rules keep this timer";
        }
    }
}

TEST_F(CharacterTableTest, TheFourMarkedAtlasesTraceTheirFrameCount) {
    writeEveryCharacter();
    for (const auto& entry : table::kCharacters) {
        // The trace log is shared by all the figures built in a test. Emptying it first makes
        // front() the first text written while this figure is built.
        traced().clear();
        auto c = make<Character>(0, 0, std::string(entry.id));
        const bool traces =
            entry.id == "bf" || entry.id == "bf-qm" || entry.id == "bf-bonus" || entry.id == "bf-fail";
        EXPECT_EQ(entry.traceFrameCount, traces) << entry.id;
        if (!traces) continue;
        ASSERT_FALSE(traced().empty()) << entry.id;
        // The expected text is the bare frame count of the loaded atlas, with no label around it.
        EXPECT_EQ(traced().front(), std::to_string(c->frames->get_numFrames())) << entry.id;
    }
}

} // namespace
