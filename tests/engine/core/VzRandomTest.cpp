/*
 * Checks a seeded generator by the exact values it yields and by how many states each operation
 * uses up. Both matter, because one extra draw shifts every later result for the same seed. Tests
 * therefore often run two generators from equal seeds, or set the current seed back, to compare a
 * result with the state behind it. The initial seed and the current seed are separate, and the
 * normal distribution keeps a spare value between calls, so the order of calls affects what comes
 * out.
 */
#include "engine/core/VzRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace vudizi;
using vudizi::math::VzRandom;
using vudizi::util::VzColor;

namespace {

// The number of states an operation consumed, measured against a twin generator.
int drawsOf(int32_t seed, const std::function<void(VzRandom&)>& op) {
    // Runs the operation once, then steps a twin from the same seed until both states agree; the
    // number of steps is the number of draws.
    Ref<VzRandom> r = make<VzRandom>(seed);
    op(*r);
    Ref<VzRandom> twin = make<VzRandom>(seed);
    // Comparing before generating lets an operation that draws nothing return 0. The sequence does
    // not repeat within 64 steps, so the first match is the true count, and -1 means that none was
    // found.
    for (int n = 0; n < 64; ++n) {
        if (twin->get_currentSeed() == r->get_currentSeed()) return n;
        twin->generate();
    }
    return -1;
}

} // namespace

TEST(VzRandom, MinimalStandardSequence) {
    Ref<VzRandom> r = make<VzRandom>(1);
    // Each state is the previous one times 48271, modulo 2147483647, so seed 1 yields the
    // multiplier itself.
    EXPECT_EQ(r->generate(), 48271);
    // The product is 2330089441, too large for a signed 32-bit integer, hence the wide literals;
    // the remainder is 182605794.
    EXPECT_EQ(r->generate(), static_cast<double>(48271LL * 48271LL % 2147483647LL));
    // The 10000th state from seed 1 of this generator is a known constant.
    Ref<VzRandom> ten = make<VzRandom>(1);
    // Discards 9999 states so that the next call returns the 10000th.
    for (int i = 0; i < 9999; ++i) ten->generate();
    EXPECT_EQ(ten->generate(), 399268537);
}

TEST(VzRandom, SeedsAreClamped) {
    struct Case {
        // Valid states run from 1 to 2147483646. Zero, or the modulus itself, would multiply to
        // zero for ever, so seeds outside the range move to its nearest end.
        int32_t seed, stored;
    } cases[] = {{0, 1}, {-5, 1}, {2147483647, 2147483646}, {12345, 12345}};
    for (const Case& c : cases) {
        Ref<VzRandom> r = make<VzRandom>(c.seed);
        EXPECT_EQ(r->initialSeed, c.stored) << c.seed;
        EXPECT_EQ(r->get_currentSeed(), c.stored) << c.seed;
    }
    Ref<VzRandom> r = make<VzRandom>(7);
    // Changing the current seed leaves the initial one at 7, whereas setting the initial seed
    // below restarts the current one as well.
    EXPECT_EQ(r->set_currentSeed(12345), 12345);
    EXPECT_EQ(r->get_currentSeed(), 12345);
    EXPECT_EQ(r->initialSeed, 7);
    r->set_initialSeed(999);
    EXPECT_EQ(r->get_currentSeed(), 999);
    const int32_t s = r->resetInitialSeed();
    EXPECT_GE(s, 1);
    EXPECT_LE(s, 2147483646);
    EXPECT_EQ(r->initialSeed, s);
    Ref<VzRandom> unseeded = make<VzRandom>();
    EXPECT_GE(unseeded->initialSeed, 1);
}

TEST(VzRandom, SameSeedSameChoices) {
    Ref<VzRandom> a = make<VzRandom>(424242), b = make<VzRandom>(424242);
    const std::vector<std::string> items{"a", "b", "c", "d"};
    // Mixed calls share one sequence, so an operation that drew a different number of states would
    // put all later comparisons out of step.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(a->int_(-10, 10), b->int_(-10, 10));
        EXPECT_EQ(a->float_(2, 5), b->float_(2, 5));
        EXPECT_EQ(a->floatNormal(), b->floatNormal());
        // The result is a pointer into the list, so both generators must be given the same vector
        // for the comparison to hold.
        EXPECT_EQ(a->getObject(items), b->getObject(items));
        EXPECT_EQ(a->color(), b->color());
    }
}

// Equal bounds need no draw, but a certain bool still uses one. Normal values are made in pairs:
// the first call draws two states, the second uses the spare, the third draws two more, giving 2,
// 2 and 4. Colours draw once for each channel that is not fixed, and grey shares one draw among
// red, green and blue.
TEST(VzRandom, DrawCounts) {
    const std::vector<int32_t> excl{0};
    const std::vector<double> w00{0, 0}, w13{1, 3};
    const std::vector<int> three{1, 2, 3}, empty;
    struct Case {
        const char* name;
        std::function<void(VzRandom&)> op;
        int draws;
    } cases[] = {
        {"int()", [](VzRandom& r) { (void)r.int_(); }, 1},
        {"int(3,3)", [](VzRandom& r) { (void)r.int_(3, 3); }, 0},
        {"int(1,6)", [](VzRandom& r) { (void)r.int_(1, 6); }, 1},
        {"float()", [](VzRandom& r) { (void)r.float_(); }, 1},
        {"float(2,2)", [](VzRandom& r) { (void)r.float_(2, 2); }, 0},
        {"bool(0)", [](VzRandom& r) { (void)r.bool_(0); }, 1},
        {"bool(100)", [](VzRandom& r) { (void)r.bool_(100); }, 1},
        {"sign", [](VzRandom& r) { (void)r.sign(); }, 1},
        {"floatNormal x1", [](VzRandom& r) { (void)r.floatNormal(); }, 2},
        {"floatNormal x2", [](VzRandom& r) { (void)r.floatNormal(), (void)r.floatNormal(); }, 2},
        {"floatNormal x3",
         [](VzRandom& r) { (void)r.floatNormal(), (void)r.floatNormal(), (void)r.floatNormal(); }, 4},
        {"weightedPick(0,0)", [&](VzRandom& r) { (void)r.weightedPick(w00); }, 0},
        {"weightedPick(1,3)", [&](VzRandom& r) { (void)r.weightedPick(w13); }, 1},
        {"getObject(empty)", [&](VzRandom& r) { (void)r.getObject(empty); }, 0},
        {"getObject(three)", [&](VzRandom& r) { (void)r.getObject(three); }, 1},
        {"getObject(one weight, start 2)", [&](VzRandom& r) { (void)r.getObject(three, &w13, 2); }, 0},
        {"color()", [](VzRandom& r) { (void)r.color(); }, 4},
        {"color(alpha)", [](VzRandom& r) { (void)r.color(std::nullopt, std::nullopt, 255); }, 3},
        // Black's alpha is 255, so the alpha bounds 255..255 need no draw.
        {"color(grey, min)",
         [](VzRandom& r) { (void)r.color(VzColor::BLACK, std::nullopt, std::nullopt, true); }, 1},
        {"color(min)", [](VzRandom& r) { (void)r.color(VzColor::fromRGB(0, 0, 0, 0)); }, 4},
        {"color(grey, equal alpha)",
         [](VzRandom& r) { (void)r.color(VzColor::BLACK, VzColor::WHITE, std::nullopt, true); }, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(drawsOf(98765, c.op), c.draws) << c.name;
    // Excludes redraw: with 0 excluded from [0, 1], some seed needs more than one draw.
    int maxDraws = 0;
    // The number of redraws depends on the seed, so it is enough that one of 49 seeds needs a
    // second draw. The value is 1 every time, as 0 is excluded.
    for (int32_t seed = 1; seed < 50; ++seed)
        maxDraws = std::max(maxDraws, drawsOf(seed, [&](VzRandom& r) { EXPECT_EQ(r.int_(0, 1, excl), 1); }));
    EXPECT_GT(maxDraws, 1);
}

TEST(VzRandom, ValuesFollowTheFormulas) {
    Ref<VzRandom> r = make<VzRandom>(1);
    EXPECT_EQ(r->int_(), 48271);
    // Going back to state 1 makes the next call draw 48271 again, so each formula can be checked
    // against the same fraction u.
    r->set_currentSeed(1);
    const double u = 48271.0 / 2147483647;
    EXPECT_EQ(r->float_(), u);
    r->set_currentSeed(1);
    EXPECT_EQ(r->float_(0, 1), u);
    r->set_currentSeed(1);
    // The bounds are exchanged when reversed: a width of 2 above a minimum of 3.
    EXPECT_EQ(r->float_(5, 3), u * 2 + 3);

    Ref<VzRandom> a = make<VzRandom>(555), b = make<VzRandom>(555);
    EXPECT_EQ(a->int_(6, 1), b->int_(1, 6));
    for (int i = 0; i < 500; ++i) {
        const int32_t v = a->int_(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
    }
    // weightedPick of (1, 3) is 1 exactly when u >= 0.25.
    for (int32_t seed = 1; seed < 200; seed += 7) {
        // Both start from the same seed, so q reveals the fraction that p uses for its pick. The
        // weights add up to 4; for seed 1 the fraction is about 0.0000225, and four times that is
        // below 1, which picks index 0.
        Ref<VzRandom> p = make<VzRandom>(seed), q = make<VzRandom>(seed);
        const double uu = q->float_();
        const std::vector<double> w13{1, 3};
        EXPECT_EQ(p->weightedPick(w13), uu * 4 < 1 ? 0 : 1) << seed;
    }
}

TEST(VzRandom, FloatNormalSpareUsesTheCurrentMeanAndDeviation) {
    Ref<VzRandom> r = make<VzRandom>(31337);
    const double first = r->floatNormal(0, 1);
    // This call takes the second half of the pair but applies its own mean of 10 and deviation of
    // 2, not those of the call that made the pair.
    const double spare = r->floatNormal(10, 2);
    // The fields are read after both calls, so this also shows that the second call did not
    // replace the pair.
    EXPECT_DOUBLE_EQ(first, r->_floatNormalRho * r->_floatNormalRand1);
    EXPECT_DOUBLE_EQ(spare, 2 * r->_floatNormalRho * r->_floatNormalRand2 + 10);
}

TEST(VzRandom, GetObjectIndices) {
    const std::vector<std::string> items{"a", "b", "c"};
    Ref<VzRandom> r = make<VzRandom>(3);
    // An empty list gives null, so callers must check before they dereference the result.
    EXPECT_EQ(r->getObject(std::vector<std::string>{}), nullptr);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(*r->getObject(items, nullptr, 5), "c"); // start clamps to 2
    for (int i = 0; i < 50; ++i) {
        const std::string& s = *r->getObject(items, nullptr, 2, 1); // exchanged: 1..2
        EXPECT_TRUE(s == "b" || s == "c");
    }
    // Zero weights are never picked, which leaves only the first item.
    const std::vector<double> onlyFirst{1, 0, 0};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(*r->getObject(items, &onlyFirst), "a");
    // The weights used last remain in a static member shared by all generators, so its contents do
    // not outlast the next weighted call.
    EXPECT_EQ(VzRandom::_arrayFloatHelper, onlyFirst);
}

TEST(VzRandom, ColorBounds) {
    Ref<VzRandom> r = make<VzRandom>(77);
    for (int i = 0; i < 100; ++i) {
        // Bounds are put in order channel by channel: red 10 and 5 gives 5 to 10, while green is
        // already in order and blue is fixed at 30.
        const VzColor c = r->color(VzColor::fromRGB(10, 20, 30, 40), VzColor::fromRGB(5, 25, 30, 50));
        EXPECT_GE(c.get_red(), 5);
        EXPECT_LE(c.get_red(), 10);
        EXPECT_GE(c.get_green(), 20);
        EXPECT_LE(c.get_green(), 25);
        EXPECT_EQ(c.get_blue(), 30);
        EXPECT_GE(c.get_alpha(), 40);
        EXPECT_LE(c.get_alpha(), 50);
        // A grey colour repeats one value in all three channels, and the upper limit tested is the
        // red of the maximum, although its green and blue are 0. The given alpha of 7 is taken as
        // it is.
        const VzColor g = r->color(std::nullopt, VzColor::fromRGB(100, 0, 0), 7, true);
        EXPECT_EQ(g.get_red(), g.get_green());
        EXPECT_EQ(g.get_red(), g.get_blue());
        EXPECT_LE(g.get_red(), 100);
        EXPECT_EQ(g.get_alpha(), 7);
    }
}
