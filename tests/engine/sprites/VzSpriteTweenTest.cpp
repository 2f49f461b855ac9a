/*
 * Checks that tweens started through VzTween's static calls reach a real sprite. The fixture
 * installs a manager as VzTween::globalManager, the tweens are started without naming a manager,
 * and the test moves time on by calling update on that manager itself.
 */
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "engine/tweens/misc/ColorTween.h"
#include "engine/tweens/misc/VarTween.h"
#include "kit/Dynamic.h"
#include "tests/engine/sprites/SpriteFixture.h"

namespace vztest {
namespace {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::tweens::VzTween;
using vudizi::tweens::VzTweenManager;

class SpriteTweenTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        manager = make<VzTweenManager>();
        VzTween::globalManager = manager;
    }
    void TearDown() override {
        // The manager is cleared and destroyed while the global pointer still refers to it; the
        // pointer is dropped before the base fixture goes.
        manager->clear();
        manager->destroy();
        VzTween::globalManager = nullptr;
        SpriteTest::TearDown();
    }
    vudizi::Ref<VzTweenManager> manager;
};

TEST_F(SpriteTweenTest, TweensReachTheSpritesMembersByName) {
    auto sprite = make<vudizi::VzSprite>();
    sprite->makeGraphic(4, 4);
    Dynamic values = Dynamic::record();
    values.getRecord()->set("scale.x", Dynamic(3.0));
    values.getRecord()->set("alpha", Dynamic(0.0));
    VzTween::tween(Dynamic(sprite), values, 1);
    manager->update(0.5);
    // Halfway through one second the scale is 1 + (3 - 1) * 0.5 = 2, and alpha has gone from 1 to
    // 0.5.
    EXPECT_DOUBLE_EQ(sprite->scale->x, 2);
    EXPECT_DOUBLE_EQ(sprite->alpha, 0.5);
    EXPECT_TRUE(sprite->useColorTransform) << "the alpha setter ran";

    VzTween::color(sprite, 1, vudizi::util::VzColor(static_cast<int32_t>(0xFF000000)),
                   vudizi::util::VzColor(static_cast<int32_t>(0xFFFFFFFF)));
    manager->update(1);
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int32_t>(sprite->color)) & 0xFFFFFFu, 0xFFFFFFu);
}

} // namespace
} // namespace vztest
