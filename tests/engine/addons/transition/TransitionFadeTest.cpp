/*
 * Checks the fade effect: a coloured cover that changes its alpha, slides straight or slides
 * diagonally over the game. The direction decides the cover's size and picture when the effect is
 * built; setTweenValues then picks the properties and their end points, and start hands them to
 * the tween manager. When the tween ends, a timer is started, and only that timer calls the finish
 * callback. The tests move the global tween and timer managers by hand, so the order of their
 * updates decides in which step a fade finishes.
 */
#include "engine/addons/transition/TransitionFade.h"
#include "engine/addons/transition/GraphicDiagonalGradient.h"
#include "engine/addons/transition/Transition.h"
#include "engine/addons/transition/TransitionData.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "platform/display/BitmapData.h"
#include "tests/engine/addons/TransitionHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace vztest {
namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::addons::transition::EffectStatus;
using vudizi::addons::transition::GraphicDiagonalGradient;
using vudizi::addons::transition::TransitionData;
using vudizi::addons::transition::TransitionFade;

// The literal is too big for a signed 32-bit value, so it is written as unsigned and cast, which
// keeps the ARGB bits.
constexpr int32_t RED = static_cast<int32_t>(0xFFFF0000u);

// The duration of 0.5 s is what the tests below divide into updates of 0.25 s or 0.125 s.
Ref<TransitionData> fadeData(double dx, double dy) {
    return make<TransitionData>("fade", RED, 0.5, make<vudizi::math::VzPoint>(dx, dy), std::nullopt,
                                make<vudizi::math::VzRect>(10, 20, 40, 30));
}

// Game 160 x 90, region (10, 20, 40, 30): straight wipes are twice the region along their
// axis, diagonal ones three times the game size.
struct FadeCase {
    // The cover values are those for fading in. An empty str2 means that a single property moves,
    // and the second pair then stays 0.
    double dx, dy;
    const char* str;
    const char* str2;
    double width, height;
    double coverStart, coverEnd, coverStart2, coverEnd2;
    bool flipX, flipY;
};

// Going right, an 80 wide cover starts at -80, just outside the game, and ends at 0. Going left it
// starts at the game's right edge, 160, and ends at -40. A diagonal cover going left ends at 160 -
// 480 = -320. Only diagonal covers are flipped; straight ones have their gradient drawn the right
// way round.
const FadeCase FADES[] = {
    {0, 0, "alpha", "", 40, 30, 0, 1, 0, 0, false, false},
    {1, 0, "x", "", 80, 30, -80, 0, 0, 0, false, false},
    {-1, 0, "x", "", 80, 30, 160, -40, 0, 0, false, false},
    {0, 1, "y", "", 40, 60, -60, 0, 0, 0, false, false},
    {0, -1, "y", "", 40, 60, 90, -30, 0, 0, false, false},
    {1, 1, "x", "y", 480, 270, -480, 0, -270, 0, false, false},
    {-1, 1, "x", "y", 480, 270, 160, -320, -270, 0, true, false},
    {1, -1, "x", "y", 480, 270, -480, 0, 90, -180, false, true},
    {-1, -1, "x", "y", 480, 270, 160, -320, 90, -180, true, true},
};

// Reads the property that a tween string names; a name other than alpha or x counts as y.
double valueOf(const vudizi::VzSprite& sprite, const std::string& name) {
    if (name == "alpha") return sprite.alpha;
    return name == "x" ? sprite.x : sprite.y;
}

TEST(TransitionFade, TweenValuesForEveryDirection) {
    for (const FadeCase& c : FADES) {
        SCOPED_TRACE(testing::Message() << "direction (" << c.dx << ", " << c.dy << ")");
        TransitionHarness harness;
        const auto fade = make<TransitionFade>(fadeData(c.dx, c.dy));
        ASSERT_TRUE(fade->back);
        EXPECT_DOUBLE_EQ(fade->back->width, c.width);
        EXPECT_DOUBLE_EQ(fade->back->height, c.height);
        EXPECT_EQ(fade->back->flipX, c.flipX);
        EXPECT_EQ(fade->back->flipY, c.flipY);

        fade->setTweenValues(EffectStatus::IN, c.dx, c.dy);
        EXPECT_EQ(fade->tweenStr, c.str);
        EXPECT_EQ(fade->tweenStr2, c.str2);
        EXPECT_DOUBLE_EQ(fade->tweenValStart, c.coverStart);
        EXPECT_DOUBLE_EQ(fade->tweenValEnd, c.coverEnd);
        EXPECT_DOUBLE_EQ(fade->tweenValStart2, c.coverStart2);
        EXPECT_DOUBLE_EQ(fade->tweenValEnd2, c.coverEnd2);

        for (const int32_t uncovering : {EffectStatus::OUT, EffectStatus::FULL}) {
            fade->setTweenValues(uncovering, c.dx, c.dy);
            EXPECT_DOUBLE_EQ(fade->tweenValStart, c.coverEnd) << "uncovering runs the pair backwards";
            EXPECT_DOUBLE_EQ(fade->tweenValEnd, c.coverStart);
            EXPECT_DOUBLE_EQ(fade->tweenValStart2, c.coverEnd2);
            EXPECT_DOUBLE_EQ(fade->tweenValEnd2, c.coverStart2);
        }

        // The tween moves back from the start values to the end values in the duration.
        fade->start(EffectStatus::IN);
        EXPECT_DOUBLE_EQ(valueOf(*fade->back, c.str), c.coverStart);
        vudizi::tweens::VzTween::globalManager->update(0.25);
        // The tween is linear, so half the duration gives the middle: -40 on the way from -80 to
        // 0.
        EXPECT_NEAR(valueOf(*fade->back, c.str), (c.coverStart + c.coverEnd) / 2, 1e-9);
        vudizi::tweens::VzTween::globalManager->update(0.25);
        EXPECT_DOUBLE_EQ(valueOf(*fade->back, c.str), c.coverEnd);
        // Tests the first character, so this is skipped when str2 is empty and only x or alpha
        // moves.
        if (*c.str2) {
            EXPECT_DOUBLE_EQ(valueOf(*fade->back, c.str2), c.coverEnd2);
        }
        fade->destroy();
    }
}

TEST(TransitionFade, CoverPicturesHaveASoftLeadingEdge) {
    TransitionHarness harness;
    // Pixels are ARGB, so the shift leaves the alpha as 0 to 255.
    auto alphaAt = [](const TransitionFade& fade, int32_t x, int32_t y) {
        return fade.back->get_pixels()->getPixel32(x, y) >> 24;
    };
    const auto solid = make<TransitionFade>(fadeData(0, 0));
    EXPECT_DOUBLE_EQ(solid->back->x, 10);
    EXPECT_DOUBLE_EQ(solid->back->y, 20);
    EXPECT_EQ(solid->back->get_pixels()->getPixel32(39, 29), 0xFFFF0000u);

    // The cover is 40 x 60: rows 0 to 29 are solid and hide the region at the end, and the soft
    // rows 30 to 59 go ahead of them.
    const auto down = make<TransitionFade>(fadeData(0, 1));
    EXPECT_EQ(alphaAt(*down, 0, 0), 0xFFu);
    EXPECT_EQ(alphaAt(*down, 0, 29), 0xFFu);
    EXPECT_LT(alphaAt(*down, 0, 59), 0x20u) << "the lower half fades out";
    EXPECT_GT(alphaAt(*down, 0, 30), alphaAt(*down, 0, 45));

    const auto up = make<TransitionFade>(fadeData(0, -1));
    EXPECT_LT(alphaAt(*up, 0, 0), 0x20u) << "the upper half fades in";
    EXPECT_EQ(alphaAt(*up, 0, 59), 0xFFu);

    const auto left = make<TransitionFade>(fadeData(-1, 0));
    EXPECT_LT(alphaAt(*left, 0, 0), 0x20u);
    EXPECT_EQ(alphaAt(*left, 79, 0), 0xFFu);
}

TEST(TransitionFade, TheDiagonalGradientPicture) {
    TransitionHarness harness;
    const auto raw = make<GraphicDiagonalGradient>(1, 1);
    ASSERT_EQ(raw->width(), 128);
    ASSERT_EQ(raw->height(), 128);
    // The samples follow the sum x + y: white up to 84, mid grey at 127 and black from 170 on,
    // whichever of the two coordinates makes up the sum.
    for (const auto& [x, y, grey] : {std::tuple{0, 0, 255u},
                                     {84, 0, 255u},
                                     {40, 44, 255u},
                                     {100, 27, 128u},
                                     {127, 43, 0u},
                                     {127, 127, 0u}})
        EXPECT_EQ(raw->getPixel32(x, y), 0xFF000000u | grey << 16 | grey << 8 | grey) << x << "," << y;
    EXPECT_GT(GraphicDiagonalGradient::valueAt(100), GraphicDiagonalGradient::valueAt(150));

    const auto fade = make<TransitionFade>(fadeData(1, 1));
    // The cover is 480 x 270, a grid of 3 x 3 game sizes. A (1, 1) fade ends with it at (0, 0), so
    // the game then shows the solid top-left block. The gradient begins at (160, 90), where white
    // has become opaque and black clear.
    const Ref<platform::BitmapData> cover = fade->getGradient();
    ASSERT_EQ(cover->width(), 3 * TransitionHarness::WIDTH);
    ASSERT_EQ(cover->height(), 3 * TransitionHarness::HEIGHT);
    EXPECT_EQ(cover->getPixel32(80, 45), 0xFFFF0000u) << "left and top thirds are the colour";
    EXPECT_EQ(cover->getPixel32(400, 10), 0xFFFF0000u);
    EXPECT_EQ(cover->getPixel32(161, 91) >> 24, 0xFFu) << "opaque towards the block's top-left corner";
    EXPECT_EQ(cover->getPixel32(479, 269) >> 24, 0u) << "clear towards its bottom-right corner";
}

TEST(TransitionFade, WritesItsCompletionIntoTheSharedOptionsAndFinishesOnce) {
    TransitionHarness harness;
    const auto data = fadeData(0, 0);
    const auto first = make<TransitionFade>(data);
    const auto second = make<TransitionFade>(data);
    // Both fades use the same options object, so the second start replaces the completion that the
    // first one wrote.
    first->start(EffectStatus::IN);
    second->start(EffectStatus::OUT);
    EXPECT_TRUE(data->tweenOptions->onComplete ==
                vudizi::tweens::TweenCallback(second.get(), &TransitionFade::finishTween))
        << "the latest fade wins";

    int32_t finished = 0;
    second->finishCallback = vudizi::Delegate<void()>::lambda([&] { ++finished; });
    const auto timer = make<vudizi::util::VzTimer>();
    // Called twice on purpose: the finished flag must hold back the second callback.
    second->onFinish(*timer);
    second->onFinish(*timer);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(second->finished);

    second->destroy();
    EXPECT_FALSE(data->tweenOptions->onComplete) << "a destroyed fade lets go of the options";
    first->destroy();
}

TEST(TransitionFade, FinishesOneStepAfterItsTweenThroughTheSubState) {
    TransitionHarness harness;
    const auto trans = make<vudizi::addons::transition::Transition>(fadeData(1, 0));
    int32_t finished = 0;
    trans->set_finishCallback(vudizi::Delegate<void()>::lambda([&] { ++finished; }));
    trans->setStatus(EffectStatus::EMPTY);
    trans->start(EffectStatus::IN);
    // Timers are updated before tweens. The tween ends in the fourth tick, 4 x 0.125 = 0.5 s,
    // after that tick's timers have run, so the finishing timer has to wait for the fifth.
    auto tick = [&] {
        vudizi::util::VzTimer::globalManager->update(0.125);
        vudizi::tweens::VzTween::globalManager->update(0.125);
        trans->update(0.125);
    };
    for (int32_t i = 0; i < 4; ++i) tick();
    EXPECT_EQ(finished, 0) << "the finishing timer fires in the next step";
    tick();
    EXPECT_EQ(finished, 1);
    trans->destroy();
    EXPECT_FALSE(trans->get_finishCallback());
}

TEST(Transition, UnknownTypesMakeNoEffect) {
    TransitionHarness harness;
    const auto trans = make<vudizi::addons::transition::Transition>(make<TransitionData>("wipe"));
    EXPECT_FALSE(trans->effect());
    // With no effect to hold it, the callback is dropped and an empty one comes back; start and
    // destroy must also cope without an effect.
    EXPECT_FALSE(trans->set_finishCallback(vudizi::Delegate<void()>::lambda([] {})));
    EXPECT_FALSE(trans->get_finishCallback());
    trans->start(EffectStatus::IN);
    trans->destroy();
}

} // namespace
} // namespace vztest
