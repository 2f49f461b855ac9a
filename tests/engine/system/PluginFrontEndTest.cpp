/*
 * Checks the plug-in list: what it starts with, how a second plug-in of the same class is turned
 * away, and which plug-ins get update and draw calls. The plug-ins made here append to one shared
 * log, so a test can compare the exact order of calls. SetUp() empties that log and makes a new
 * front end for each test.
 */
#include "engine/system/frontEnds/PluginFrontEnd.h"

#include "engine/core/VzG.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vudizi::make;
using vudizi::Ref;
using vudizi::VzBasic;
using vudizi::system::frontEnds::PluginFrontEnd;

namespace {

std::vector<std::string> calls;

class CountingPlugin : public VzBasic {
public:
    std::string name;
    // Runs after the update is logged, which lets a test change the list in the middle of a pass.
    // When empty it is skipped.
    std::function<void()> onUpdate;
    void update(double) override {
        calls.push_back("update " + name);
        if (onUpdate) onUpdate();
    }
    void draw() override { calls.push_back("draw " + name); }
};

// Adds nothing but a class name of its own. Duplicates are judged by that name, so it can stand
// beside a CountingPlugin while still being one.
class OtherPlugin : public CountingPlugin {};

Ref<CountingPlugin> plugin(const std::string& name) {
    auto p = make<CountingPlugin>();
    p->name = name;
    return p;
}

class PluginFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        vudizi::VzG::staticInit();
        calls.clear();
        plugins = make<PluginFrontEnd>();
    }
    void TearDown() override {
        plugins = nullptr;
        vudizi::VzG::staticInit();
    }
    Ref<PluginFrontEnd> plugins;
};

TEST_F(PluginFrontEndTest, StartsWithTheTimerThenTheTweenManager) {
    ASSERT_EQ(plugins->list.size(), 2u);
    EXPECT_EQ(plugins->list[0].get(), vudizi::util::VzTimer::globalManager.get());
    EXPECT_EQ(plugins->list[1].get(), vudizi::tweens::VzTween::globalManager.get());
    EXPECT_EQ(plugins->get<vudizi::tweens::VzTweenManager>(), vudizi::tweens::VzTween::globalManager);
    EXPECT_EQ(plugins->get<CountingPlugin>(), nullptr);
    EXPECT_TRUE(plugins->removeType<vudizi::tweens::VzTweenManager>());
    EXPECT_FALSE(plugins->removeType<vudizi::tweens::VzTweenManager>());
    ASSERT_EQ(plugins->list.size(), 1u);
    EXPECT_EQ(plugins->get<vudizi::tweens::VzTweenManager>(), nullptr) << "tweens are no longer updated";
}

TEST_F(PluginFrontEndTest, AddsOneOfEachShortClassName) {
    auto first = plugin("first");
    auto second = plugin("second");
    EXPECT_EQ(plugins->add(first), first);
    EXPECT_EQ(plugins->add(second), second) << "the argument comes back even when it is not added";
    auto other = make<OtherPlugin>();
    plugins->add(other);
    // The timer and tween managers, first and other make 4; second was turned away.
    ASSERT_EQ(plugins->list.size(), 4u);
    EXPECT_EQ(plugins->list[2], first);
    EXPECT_EQ(plugins->list[3].get(), other.get());
    EXPECT_EQ(plugins->get<CountingPlugin>(), first)
        << "a derived plug-in is an instance too, but the first wins";
    EXPECT_EQ(plugins->remove(first), first);
    EXPECT_EQ(plugins->list.size(), 3u);
    // With first gone, the lookup by base class reaches the derived plug-in.
    EXPECT_EQ(plugins->get<CountingPlugin>().get(), other.get());
}

TEST_F(PluginFrontEndTest, UpdatesWhatIsActiveAndDrawsWhatIsVisible) {
    plugins->removeType<VzBasic>();
    auto idle = plugin("idle");
    idle->active = false;
    auto hidden = make<OtherPlugin>();
    hidden->name = "hidden";
    hidden->visible = false;
    plugins->add(idle);
    plugins->add(hidden);
    // It has the same class as idle, so add() would turn it away. That is why onUpdate pushes it
    // straight into the list.
    auto late = make<CountingPlugin>();
    late->name = "late";
    // A plug-in added while the list updates is updated in the same pass.
    hidden->onUpdate = [&] { plugins->list.push_back(late); };
    plugins->update(0.1);
    plugins->draw();
    // idle is inactive but visible, so it is only drawn; hidden is active but invisible, so it is
    // only updated. late gets both, although it joined during the pass.
    EXPECT_EQ(calls, (std::vector<std::string>{"update hidden", "update late", "draw idle", "draw late"}));
}

} // namespace
