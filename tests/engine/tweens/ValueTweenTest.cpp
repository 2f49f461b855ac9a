/*
 * Checks the tweens that produce a value, namely an angle, a colour or a plain number, and what
 * becomes of a manager's tweens on a state switch. The angle and colour tweens also write their
 * value to a sprite, and the tests compare the two, since the sprite may be given a converted
 * form. The number tween hands its value to a callback instead. Delays are crossed in separate
 * update steps, because the value shown while waiting is part of what is checked.
 */
#include "TweenTestSupport.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzPath.h"
#include "engine/tweens/misc/AngleTween.h"
#include "engine/tweens/misc/ColorTween.h"
#include "engine/tweens/misc/NumTween.h"
#include "kit/ClassInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vudizi::tweens::testing {
namespace {

using misc::AngleTween;
using misc::ColorTween;
using misc::NumTween;

// An object with the colour members of a sprite.
class ColouredObject : public VzObject {
    VZ_CLASS_INFO()
public:
    int32_t color = -1;
    double alpha = 1;
    // Records the setter calls in order, so that a test can see that nothing was written, or what
    // was written first.
    std::vector<std::string> writes;

    [[nodiscard]] int32_t get_color() const { return color; }
    int32_t set_color(int32_t value) {
        writes.push_back("color");
        return color = value;
    }
    [[nodiscard]] double get_alpha() const { return alpha; }
    double set_alpha(double value) {
        writes.push_back("alpha");
        return alpha = value;
    }
};

const ClassInfo& ColouredObject::staticClass() {
    // The class info of VzObject is passed as the parent, and both members go through accessors so
    // that their writes are recorded.
    static const ClassInfo& info =
        ClassInfo::define<ColouredObject>("test.tweens.ColouredObject", &VzObject::staticClass())
            .prop("color", &ColouredObject::get_color, &ColouredObject::set_color)
            .prop("alpha", &ColouredObject::get_alpha, &ColouredObject::set_alpha)
            .done();
    return info;
}

TEST_F(TweenTest, AngleTweenShowsTheAngleModulo360) {
    struct Case {
        double from, to, shownAtSetUp, shownAtEnd;
    };
    // The remainder keeps its sign: -400 is shown as -40, not as 320, and -30 stays as it is.
    const Case cases[] = {{0, 720, 0, 0}, {-30, 0, -30, 0}, {370, 10, 10, 10}, {0, -400, 0, -40}};
    for (const Case& c : cases) {
        const Ref<VzObject> sprite = make<VzObject>();
        const Ref<AngleTween> t = VzTween::angle(sprite, c.from, c.to, 1);
        // No update has run yet, so the start angle must have been written when the tween was set
        // up.
        EXPECT_EQ(sprite->angle, c.shownAtSetUp) << c.from;
        manager->update(1);
        EXPECT_EQ(sprite->angle, c.shownAtEnd) << c.to;
        // Only the sprite gets the reduced angle. The tween keeps the full value, such as 720.
        EXPECT_EQ(t->angle, c.to);
    }
    const Ref<VzObject> sprite = make<VzObject>();
    const Ref<AngleTween> t = VzTween::angle(sprite, 0, 90, 1);
    EXPECT_TRUE(t->isTweenOf(sprite, "angle"));
    EXPECT_TRUE(t->isTweenOf(sprite));
    EXPECT_FALSE(t->isTweenOf(sprite, "x"));
    EXPECT_TRUE(VzTween::angle(nullptr, 0, 90, 1)->active) << "the sprite is optional";
}

TEST_F(TweenTest, ColorTweenBlendsChannelByChannel) {
    const Ref<ColouredObject> sprite = make<ColouredObject>();
    TweenOptions options;
    options.startDelay = 1;
    const Ref<ColorTween> t = VzTween::color(sprite, 2, util::VzColor(static_cast<int32_t>(0xFF000000)),
                                             util::VzColor(-1), options);
    EXPECT_TRUE(sprite->writes.empty()) << "the sprite is not touched before the first update";
    manager->update(0.5);
    EXPECT_EQ(static_cast<uint32_t>(sprite->color), 0xFF000000u) << "held at the start colour in the delay";
    EXPECT_EQ(sprite->writes, (std::vector<std::string>{"color", "alpha"}));
    manager->update(1.5);
    // Two seconds have passed, one of them the delay, so the two-second blend is halfway. Each
    // colour channel is at 127.5, which is cut to 0x7F, while the alpha channel stays at 0xFF.
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(t->color)), 0xFF7F7F7Fu);
    EXPECT_EQ(sprite->color, static_cast<int32_t>(t->color));
    EXPECT_EQ(sprite->alpha, 1);

    const Ref<ColouredObject> fading = make<ColouredObject>();
    VzTween::color(fading, 1, util::VzColor(static_cast<int32_t>(0x80FF0000)), util::VzColor(0x00FF0000));
    manager->update(0.5);
    // The alpha channel falls from 0x80 to 0, so halfway it is 0x40, and red is 0xFF at both ends.
    // The sprite's alpha member receives the same channel as a fraction, 64 / 255.
    EXPECT_EQ(static_cast<uint32_t>(fading->color), 0x40FF0000u);
    EXPECT_DOUBLE_EQ(fading->alpha, 0x40 / 255.0);

    EXPECT_TRUE(t->isTweenOf(sprite, "color"));
    EXPECT_TRUE(t->isTweenOf(sprite));
    EXPECT_FALSE(t->isTweenOf(sprite, "angle"));
}

TEST_F(TweenTest, ABackwardNumberTweenReportsTheStartValueDuringItsDelay) {
    std::vector<double> values;
    TweenOptions options;
    options.type = VzTween::ONESHOT + VzTween::BACKWARD;
    options.startDelay = 0.5;
    VzTween::num(0, 10, 1, options, Delegate<void(double)>::lambda([&](double v) { values.push_back(v); }));
    manager->update(0.25);
    manager->update(0.5);
    // The first step lies within the delay and reports 0. The second ends 0.25 seconds after it,
    // and a backward run from 10 has then come down to 7.5.
    EXPECT_EQ(values, (std::vector<double>{0, 7.5}));
}

TEST_F(TweenTest, AStateSwitchDropsEveryTweenWithoutCompleting) {
    const Ref<system::frontEnds::SignalFrontEnd> saved = VzG::signals;
    // The signals are global, so the old ones are kept and put back at the end. The new ones are
    // in place before the manager is made, so that the dispatch below reaches it.
    VzG::signals = make<system::frontEnds::SignalFrontEnd>();
    const Ref<VzTweenManager> switching = make<VzTweenManager>();
    EXPECT_FALSE(switching->visible);
    int completed = 0;
    TweenOptions options;
    options.onComplete = TweenCallback::lambda([&](VzTween&) { ++completed; });
    const Ref<NumTween> t = switching->num(0, 1, 1, options);
    switching->num(0, 1, 1, options);
    VzG::signals->preStateSwitch->dispatch();
    EXPECT_TRUE(switching->tweens().empty());
    EXPECT_FALSE(t->active);
    EXPECT_FALSE(t->manager);
    // This step would have finished both one-second tweens if the manager still held them, so the
    // count of 0 shows that they were dropped and not completed.
    switching->update(1);
    EXPECT_EQ(completed, 0);

    switching->destroy();
    // The destroyed manager still accepts a tween, which serves as the probe: it would vanish if
    // the signal were still heard.
    switching->num(0, 1, 1);
    VzG::signals->preStateSwitch->dispatch();
    EXPECT_EQ(switching->tweens().size(), 1u) << "a destroyed manager no longer listens";
    switching->clear();
    VzG::signals = saved;
}

} // namespace
} // namespace vudizi::tweens::testing
