/*
 * Checks a sprite that shows the frame of another sprite after sending it through a chain of
 * effects. An update advances the active effects and, if wanted, the target's animation. A draw
 * takes the target's frame afresh, hands the bitmap from one active effect to the next and adds up
 * their offsets, and that sum then shifts the sprite on screen. A logging effect shows the order
 * of calls, while a wave effect gives sizes and offsets that can be worked out by hand.
 */
#include "engine/addons/effects/chainable/VzEffectSprite.h"

#include "engine/addons/effects/chainable/VzWaveEffect.h"
#include "engine/core/VzPoint.h"
#include "tests/engine/addons/AddonRenderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace vudizi;
using namespace vudizi::addons::effects::chainable;

namespace {

// An effect that notes when it runs and widens the bitmap by one pixel.
class NotingEffect : public IVzEffect {
public:
    // The log belongs to the test and is held by plain pointer. It must outlive the effect, since
    // destroy still writes to it.
    NotingEffect(std::vector<std::string>* log_, std::string name_) : log(log_), name(std::move(name_)) {}
    bool get_active() const override { return active; }
    // The offset stays null unless a test sets one, so the chain also has to cope with an effect
    // that has none.
    const Ref<math::VzPoint>& get_offset() const override { return offset; }
    void update(double) override { log->push_back(name + " update"); }
    Ref<platform::BitmapData> apply(Ref<platform::BitmapData> bitmap) override {
        log->push_back(name + " apply");
        // The extra column is on the right and transparent. The added width shows later that this
        // effect's result, not the original frame, was passed on.
        auto wider = make<platform::BitmapData>(bitmap->width() + 1, bitmap->height(), true, 0);
        wider->copyPixels(*bitmap, bitmap->rect(), platform::Point(0, 0));
        return wider;
    }
    void destroy() override { log->push_back(name + " destroy"); }

    std::vector<std::string>* log;
    std::string name;
    bool active = true;
    Ref<math::VzPoint> offset;
};

class EffectSpriteTest : public vztest::SpriteTest {
protected:
    // A 4 by 3 target that keeps its frame pixels, as the effect sprite needs in the tile method.
    static Ref<VzSprite> target(uint32_t fill = 0xFFFF0000u) {
        auto t = make<VzSprite>(0, 0, bitmap(4, 3, fill));
        t->set_useFramePixels(true);
        return t;
    }
    static Ref<VzEffectSprite> onCamera(Ref<VzEffectSprite> sprite, const Ref<VzCamera>& cam) {
        // The sprite gets a list with this one camera, so the draw does not depend on which
        // cameras are the default.
        sprite->set_cameras(std::make_shared<VzCameraList>(VzCameraList{cam}));
        return sprite;
    }
};

} // namespace

TEST_F(EffectSpriteTest, DrawRunsTheWaveAndDisplacesThePicture) {
    auto cam = camera();
    auto wave = make<VzWaveEffect>(VzWaveMode::ALL, 3);
    auto sprite = onCamera(make<VzEffectSprite>(target(), VzEffectSprite::Effects{wave}), cam);
    sprite->set_x(10);
    sprite->draw();
    auto pixels = sprite->get_pixels();
    ASSERT_TRUE(pixels);
    // The wave needs room for its strength on both sides: 4 + 2 x 3 = 10. The picture then has to
    // start 3 to the left, so x = 10 becomes 7 on screen.
    EXPECT_EQ(pixels->width(), 10);
    EXPECT_EQ(pixels->height(), 3);
    EXPECT_EQ(sprite->frameWidth, 10);
    EXPECT_EQ(sprite->get_effectOffset()->x, -3);
    EXPECT_EQ(sprite->get_effectOffset()->y, 0);
    auto position = sprite->getScreenPosition(nullptr, cam.get());
    EXPECT_EQ(position->x, 7) << "one horizontal wave draws strength pixels to the left";
    EXPECT_EQ(position->y, 0);

    // A second draw starts from the target's frame again: the offset does not pile up.
    sprite->draw();
    EXPECT_EQ(sprite->get_pixels()->width(), 10);
    EXPECT_EQ(sprite->get_effectOffset()->x, -3);
}

TEST_F(EffectSpriteTest, DisabledEffectsStillCopyTheFrame) {
    auto cam = camera();
    auto wave = make<VzWaveEffect>(VzWaveMode::ALL, 3);
    auto sprite = onCamera(make<VzEffectSprite>(target(0xFF00FF00u), VzEffectSprite::Effects{wave}), cam);
    sprite->effectsEnabled = false;
    // The wave would move on by its speed times 0.5 here if it were updated, so a time of 0 proves
    // that it was left out.
    sprite->update(0.5);
    sprite->draw();
    EXPECT_DOUBLE_EQ(wave->get_time(), 0) << "disabled effects are not updated";
    ASSERT_TRUE(sprite->get_pixels());
    EXPECT_EQ(sprite->get_pixels()->width(), 4);
    EXPECT_EQ(sprite->get_pixels()->getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(sprite->get_effectOffset()->x, 0);
    EXPECT_EQ(sprite->get_effectOffset()->y, 0);
}

TEST_F(EffectSpriteTest, ChainRunsInOrderSkippingInactiveEffects) {
    std::vector<std::string> log;
    auto first = make<NotingEffect>(&log, "first");
    auto idle = make<NotingEffect>(&log, "idle");
    idle->active = false;
    // The large offset would stand out at once if an inactive effect were counted in the sum.
    idle->offset = math::VzPoint::get(50, 50);
    auto wave = make<VzWaveEffect>(VzWaveMode::ALL, 2, 0.5, 3, 5, VzWaveDirection::VERTICAL);
    auto sprite =
        onCamera(make<VzEffectSprite>(target(), VzEffectSprite::Effects{first, idle, wave}), camera());

    sprite->update(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"first update"}));
    // The wave's speed is 3, so 0.25 seconds advance its time by 0.75.
    EXPECT_DOUBLE_EQ(wave->get_time(), 0.75);

    log.clear();
    sprite->draw();
    EXPECT_EQ(log, (std::vector<std::string>{"first apply"}));
    // The first effect makes the width 4 + 1 = 5, and the vertical wave of strength 2 makes the
    // height 3 + 2 x 2 = 7.
    EXPECT_EQ(sprite->get_pixels()->width(), 5) << "widened by the first effect";
    EXPECT_EQ(sprite->get_pixels()->height(), 7) << "then heightened by the wave";
    EXPECT_EQ(sprite->get_effectOffset()->x, 0) << "an inactive effect's offset is not added";
    EXPECT_EQ(sprite->get_effectOffset()->y, -2);

    log.clear();
    sprite->destroy();
    // Being inactive keeps an effect out of update and apply but not out of destroy.
    EXPECT_EQ(log, (std::vector<std::string>{"first destroy", "idle destroy"}));
    EXPECT_FALSE(wave->offset) << "the wave was destroyed too";
    EXPECT_TRUE(sprite->effects.empty());
    EXPECT_FALSE(sprite->target);
    EXPECT_FALSE(sprite->get_effectOffset());
    sprite->destroy();
}

TEST_F(EffectSpriteTest, UpdateAdvancesTheTargetsAnimation) {
    for (bool follow : {true, false}) {
        auto animated = gridSprite(2);
        animated->animation->add("loop", std::vector<int>{0, 1}, 10);
        animated->animation->play("loop");
        auto sprite = make<VzEffectSprite>(animated);
        sprite->updateTargetAnimation = follow;
        // At 10 frames a second a frame lasts 0.1 seconds, so 0.15 seconds pass exactly one frame
        // change.
        sprite->update(0.15);
        EXPECT_EQ(animated->animation->frameIndex, follow ? 1 : 0) << follow;
    }
}

namespace {
using EffectSpriteRenderTest = vztest::AddonRenderTest;
}

// Each row of the target reaches the screen where the wave sends it, displaced by the offset.
TEST_F(EffectSpriteRenderTest, WaveShiftsTheRowsOnScreen) {
    if (!backgroundReaches()) GTEST_SKIP() << "the camera's own background does not reach the screen";
    constexpr uint32_t kRed = 0xFFFF0000u;
    auto source = make<VzSprite>(0, 0, make<platform::BitmapData>(4, 8, true, kRed));
    source->set_useFramePixels(true);
    auto wave = make<VzWaveEffect>(VzWaveMode::ALL, 4, 0.5, 3, 2);
    // At this time the wave has its crest at row 0, so the first rows move by nearly the full
    // strength.
    wave->_time = std::numbers::pi / 2;
    auto sprite = make<VzEffectSprite>(source, VzEffectSprite::Effects{wave});
    sprite->setPosition(10, 10);
    onCamera(sprite);

    auto pixels = shoot([&] { sprite->draw(); });
    int moved = 0;
    for (int row = 0; row < 8; ++row) {
        // The picture starts at 10 - 4 = 6, and a row lies 4 + 4 x wave value further right, cut
        // to a whole pixel. A wave value of 0 gives 10, the unshifted place, and a value of 1
        // gives 14.
        const int start = 10 - 4 + int(std::trunc(4 + 4 * wave->calculateOffset(row)));
        EXPECT_EQ(pixels->getPixel32(start, 10 + row), kRed) << "row " << row;
        EXPECT_EQ(pixels->getPixel32(start + 3, 10 + row), kRed) << "row " << row;
        // The pixels just outside both ends must be background, which together with the two checks
        // above pins the row to a run of four.
        EXPECT_EQ(pixels->getPixel32(start - 1, 10 + row), kBlue) << "row " << row;
        EXPECT_EQ(pixels->getPixel32(start + 4, 10 + row), kBlue) << "row " << row;
        moved += start != 10 ? 1 : 0;
    }
    // The expected columns come from calculateOffset itself, so a wave that returned 0 throughout
    // would satisfy the loop. This count rules that out.
    EXPECT_GT(moved, 4) << "the wave moves most rows away from the unshifted place";
}
