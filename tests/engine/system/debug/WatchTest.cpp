/*
 * Checks that a Tracker built from a title alone behaves as an ordinary window with saved
 * visibility, and that a TrackerProfile keeps and prints what it was given.
 */
#include "engine/system/debug/watch/Watch.h"
#include "engine/system/debug/watch/Tracker.h"
#include "engine/system/debug/watch/TrackerProfile.h"

#include "engine/sprites/VzSprite.h"
#include "tests/engine/system/debug/DebugOverlayFixture.h"

#include <gtest/gtest.h>

namespace vudizi::system::debug::watch {
namespace {

class WatchTest : public vztest::DebugOverlayFixture {};

TEST_F(WatchTest, TrackerWithATitleAloneIsAPlainSavedWindow) {
    auto tracker = make<Tracker>("Tracker");
    EXPECT_EQ(tracker->get_title()->get_text(), "Tracker");
    EXPECT_TRUE(tracker->get_handle()) << "resizable";
    EXPECT_FALSE(tracker->get_closeButton());
    EXPECT_EQ(tracker->get_id(), 0);
    EXPECT_TRUE(tracker->get_visible()) << "from the saved list";
    overlay->addChild(tracker);
    // With no close button it draws on the same id counter as the tracker, hence id 1.
    auto other = make<Watch>("Watch", nullptr, 100, 60);
    overlay->addChild(other);
    EXPECT_EQ(other->get_id(), 1);
    // Two children are in the overlay, so the raised tracker goes from index 0 to 1.
    tracker->setVisible(true);
    EXPECT_EQ(overlay->getChildIndex(tracker.get()), 1) << "always on top: showing raises it";
    tracker->setVisible(false);
    // The tracker's id, 0, is its index in the saved list.
    EXPECT_EQ(saveData()->get("windowSettings").at(0), Dynamic(false));
    EXPECT_TRUE(Tracker::staticClass().isA(Watch::staticClass()));
    EXPECT_TRUE(Watch::staticClass().isA(Window::staticClass()));
    EXPECT_EQ(ClassInfo::byName("vudizi.system.debug.watch.Tracker"), &Tracker::staticClass());
}

TEST_F(WatchTest, ProfileStoresItsValuesAndPrintsThem) {
    auto bare = make<TrackerProfile>(&VzSprite::staticClass());
    EXPECT_EQ(bare->objectClass, &VzSprite::staticClass());
    EXPECT_FALSE(bare->variables);
    EXPECT_FALSE(bare->extensions);
    EXPECT_EQ(bare->toString(), "(variables: null | extensions: null)");

    // Lists print in brackets, joined by commas without spaces, and classes print under their full
    // registered names. An absent list prints as null, as above.
    auto full = make<TrackerProfile>(&VzSprite::staticClass(), std::vector<std::string>{"x", "angle"},
                                     std::vector<const ClassInfo*>{&VzObject::staticClass()});
    EXPECT_EQ(full->toString(), "(variables: [x,angle] | extensions: [vudizi.VzObject])");
}

} // namespace
} // namespace vudizi::system::debug::watch
