/*
 * Drives the preloader with a fake clock and hand-sent frame events, so the minimum display time,
 * percentage text and finish can be checked without waiting. A test shows a preloader on a stage,
 * advances time through frame() and counts the unload events that come back; the logo's alpha
 * bands are reached by calling update() directly. The clock is static and captures the fixture, so
 * it is set before a preloader is shown and cleared before the fixture goes.
 */
#include "engine/system/VzPreloader.h"

#include "engine/core/VzG.h"
#include "engine/system/GraphicLogo.h"
#include "engine/system/GraphicLogoLight.h"
#include "engine/system/GraphicVirtualInput.h"
#include "engine/system/VzVersion.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vudizi::make;
using vudizi::Ref;
using vudizi::system::DefaultPreloader;
using vudizi::system::VzBasePreloader;
using vudizi::system::VzPreloader;

namespace {

class VzPreloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        vudizi::VzG::staticInit();
        VzBasePreloader::clock = [this] { return now; };
        // Odd on both sides, to show that halving truncates: 1281 gives 640 and 721 gives 360.
        stage = make<platform::Stage>(1281, 721);
    }
    // A display object listening to itself is kept alive by its listeners.
    void TearDown() override {
        for (const auto& p : shown) p->removeAllEventListeners();
        shown.clear();
        // The lambda holds this fixture's address and would dangle once the test object is
        // destroyed.
        VzBasePreloader::clock = nullptr;
        vudizi::VzG::staticInit();
    }

    // Listens before the preloader joins the stage, so an early unload would be counted too, and
    // remembers it so that TearDown can remove its listeners.
    Ref<VzPreloader> show(double minDisplayTime) {
        auto preloader = make<VzPreloader>(minDisplayTime);
        preloader->addEventListener(DefaultPreloader::UNLOAD,
                                    platform::EventListener::lambda([this](platform::Event&) { ++unloads; }));
        stage->addChild(preloader);
        shown.push_back(preloader);
        return preloader;
    }
    void frame(double milliseconds) {
        // Time moves before the event goes out, so the frame handlers already see the new time.
        now += milliseconds;
        platform::Event event(platform::Event::ENTER_FRAME);
        stage->broadcastEvent(event);
    }

    double now = 1.7e12;
    Ref<platform::Stage> stage;
    int unloads = 0;
    std::vector<Ref<VzPreloader>> shown;
};

TEST_F(VzPreloaderTest, WithoutMinimumTimeItFinishesOnItsFirstFrame) {
    auto preloader = show(0);
    EXPECT_EQ(preloader->drawWidth(), 640) << "odd stage sizes are halved and truncated";
    EXPECT_EQ(preloader->drawHeight(), 360);
    EXPECT_EQ(stage->get_scaleMode(), platform::StageScaleMode::NO_SCALE);
    // Taken before the frame, because finishing clears the preloader's buffer. These references
    // let the final text and alpha be read afterwards.
    const auto buffer = preloader->buffer();
    const auto text = preloader->text();
    ASSERT_TRUE(buffer);
    frame(16);
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(preloader->destroyed());
    EXPECT_EQ(preloader->buffer(), nullptr);
    EXPECT_EQ(buffer->get_parent(), nullptr) << "the buffer is taken off the preloader";
    EXPECT_EQ(text->get_text(), vudizi::VzG::VERSION->toString() + " 100%");
    EXPECT_NEAR(buffer->get_alpha(), 0, 1e-9) << "drawn once at 100 %, faded out";
    frame(16);
    EXPECT_EQ(unloads, 1);
}

TEST_F(VzPreloaderTest, MinimumDisplayTimeHoldsThePercentageBack) {
    auto preloader = show(2);
    const auto text = preloader->text();
    const auto bar = preloader->bar();
    struct Step {
        double advance;
        const char* percent;
    };
    // The advances add up to 0, 500, 1200 and 1999 of 2000 milliseconds. The last is 99.95 percent
    // and must read 99, so the text truncates and does not round.
    for (const Step s : {Step{0, " 0%"}, Step{500, " 25%"}, Step{700, " 60%"}, Step{799, " 99%"}}) {
        frame(s.advance);
        EXPECT_EQ(unloads, 0);
        EXPECT_EQ(text->get_text(), vudizi::VzG::VERSION->toString() + s.percent);
    }
    // The bar uses the untruncated fraction: 632 times 0.9995 is about 631.68.
    EXPECT_NEAR(bar->get_scaleX(), (640 - 8) * 1999.0 / 2000, 1e-6);
    EXPECT_DOUBLE_EQ(preloader->logo()->get_alpha(), 1) << "past a quarter the logo is shown";
    frame(1);
    EXPECT_EQ(unloads, 1) << "finishes at the first frame at or after two seconds";
    EXPECT_TRUE(preloader->destroyed());
}

TEST_F(VzPreloaderTest, AlphaBandsOfTheLogo) {
    auto preloader = show(0);
    const auto logo = preloader->logo();
    const auto glow = preloader->logoGlow();
    preloader->update(0.05);
    EXPECT_EQ(logo->get_alpha(), 0);
    EXPECT_EQ(glow->get_alpha(), 0);
    preloader->update(0.6);
    EXPECT_EQ(logo->get_alpha(), 1);
    EXPECT_NEAR(glow->get_alpha(), (0.6 - 0.45) / 0.45, 1e-12);
    // These values lie between or on the edges of the bands, so the alphas set at 0.6 must stay.
    // The glow remains at a third, which makes the order of the calls matter.
    for (double unchanged : {0.7, 0.75, 0.8, 0.9}) {
        preloader->update(unchanged);
        EXPECT_EQ(logo->get_alpha(), 1) << unchanged;
        EXPECT_NEAR(glow->get_alpha(), (0.6 - 0.45) / 0.45, 1e-12) << unchanged;
    }
    preloader->update(0.85);
    EXPECT_EQ(logo->get_alpha(), 0);
    EXPECT_NEAR(glow->get_alpha(), 0.5, 1e-9);
    // Halfway through the last tenth the whole buffer is half faded; at 1 it is gone, as the first
    // test shows.
    preloader->update(0.95);
    EXPECT_NEAR(preloader->buffer()->get_alpha(), 0.5, 1e-9);
}

TEST_F(VzPreloaderTest, EmbeddedImageClassesIgnoreTheSize) {
    auto light = make<vudizi::system::GraphicLogoLight>(0, 0);
    EXPECT_EQ(light->width(), 64);
    auto logo = make<vudizi::system::GraphicLogo>(5, 5);
    EXPECT_EQ(logo->width(), 100);
    EXPECT_EQ(logo->height(), 100);
    auto pad = make<vudizi::system::GraphicVirtualInput>(0, 0);
    EXPECT_EQ(pad->width(), 399);
}

} // namespace
