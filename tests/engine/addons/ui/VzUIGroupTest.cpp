/*
 * Checks which interfaces the UI widgets answer to and how a group turns its members into bounds.
 * A table of factories pairs each class with the interface letters it must produce. For the
 * bounds, small group subclasses override the size setters, so what calcBounds passes on can be
 * read back. That record is cleared first, because add and remove recount too while autoBounds is
 * set. One test keeps two groups in step, one updated through its adds and one recounted in full,
 * and demands equal sizes.
 */
#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUICursor.h"
#include "engine/addons/ui/VzUILine.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/addons/ui/VzUISprite.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/addons/ui/VzUITileTest.h"
#include "engine/addons/ui/interfaces/ICursorPointable.h"
#include "engine/addons/ui/interfaces/IHasParams.h"
#include "engine/addons/ui/interfaces/ILabeled.h"
#include "engine/addons/ui/interfaces/IResizable.h"
#include "engine/addons/ui/interfaces/IVzUIButton.h"
#include "engine/addons/ui/interfaces/IVzUIClickable.h"
#include "engine/addons/ui/interfaces/IVzUIWidget.h"
#include "engine/core/VzRect.h"
#include "tests/engine/graphics/GraphicsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzSprite;
using vudizi::addons::ui::LineAxis;
using vudizi::addons::ui::VzUI9SliceSprite;
using vudizi::addons::ui::VzUICursor;
using vudizi::addons::ui::VzUIGroup;
using vudizi::addons::ui::VzUILine;
using vudizi::addons::ui::VzUIRegion;
using vudizi::addons::ui::VzUISprite;
using vudizi::addons::ui::VzUIText;
using vudizi::addons::ui::VzUITileTest;
namespace ifc = vudizi::addons::ui::interfaces;

// Which of the kit's seven interfaces an object answers to, in the order widget, resizable,
// params, clickable, labeled, button, cursor-pointable.
std::string uiGroupTestInterfaces(VzSprite* object) {
    // dynamic_cast goes by the object's run-time type, so a plain VzSprite pointer is enough to
    // ask for an interface. Each interface has a fixed place in the string and '-' marks a miss,
    // so a mismatch shows which one differs: VzUIText gives "WRP----".
    std::string answer;
    answer += dynamic_cast<ifc::IVzUIWidget*>(object) ? 'W' : '-';
    answer += dynamic_cast<ifc::IResizable*>(object) ? 'R' : '-';
    answer += dynamic_cast<ifc::IHasParams*>(object) ? 'P' : '-';
    answer += dynamic_cast<ifc::IVzUIClickable*>(object) ? 'C' : '-';
    answer += dynamic_cast<ifc::ILabeled*>(object) ? 'L' : '-';
    answer += dynamic_cast<ifc::IVzUIButton*>(object) ? 'B' : '-';
    answer += dynamic_cast<ifc::ICursorPointable*>(object) ? 'X' : '-';
    return answer;
}

struct InterfaceRow {
    const char* className;
    std::function<Ref<VzSprite>()> makeOne;
    const char* expected;
};

class UIGroupTest : public vztest::GraphicsTest {
protected:
    void TearDown() override {
        // Called on the class, so what it clears is shared and could carry over into the next
        // test. It goes before the base TearDown, while the graphics fixture is still up.
        VzUI9SliceSprite::resetCaches();
        GraphicsTest::TearDown();
    }
};

// Later widgets add their rows here: callers decide what a widget can do from this answer alone.
TEST_F(UIGroupTest, EveryClassAnswersForExactlyItsInterfaces) {
    // The strings are exact, so an interface gained by accident fails just as a lost one does. A
    // group is a widget but not resizable, a check box is clickable and labeled but neither
    // resizable nor a button, and the plain VzSprite is the counter-example that answers to
    // nothing.
    const std::vector<InterfaceRow> rows = {
        {"VzUIGroup", [] { return make<VzUIGroup>(); }, "W------"},
        {"VzUISprite", [] { return make<VzUISprite>(); }, "WR-----"},
        {"VzUIRegion", [] { return make<VzUIRegion>(); }, "WR-----"},
        {"VzUILine", [] { return make<VzUILine>(0, 0, LineAxis::HORIZONTAL, 10, 1, 0xFFFFFF); }, "WR-----"},
        {"VzUITileTest", [] { return make<VzUITileTest>(0, 0, 4, 4, 2, 2); }, "WR-----"},
        {"VzUICursor", [] { return make<VzUICursor>(nullptr); }, "WR-----"},
        {"VzUI9SliceSprite",
         [] { return make<VzUI9SliceSprite>(0, 0, nullptr, platform::Rectangle(0, 0, 20, 20)); }, "WR-----"},
        {"VzUIText", [] { return make<VzUIText>(); }, "WRP----"},
        {"VzUITypedButton", [] { return make<vudizi::addons::ui::VzUITypedButton<VzSprite>>(); }, "WRPC-BX"},
        {"VzUISpriteButton", [] { return make<vudizi::addons::ui::VzUISpriteButton>(); }, "WRPC-BX"},
        {"VzUIButton", [] { return make<vudizi::addons::ui::VzUIButton>(); }, "WRPCLBX"},
        {"VzUICheckBox",
         [] { return make<vudizi::addons::ui::VzUICheckBox>(0, 0, nullptr, nullptr, std::nullopt); },
         "W-PCL-X"},
        {"VzSprite", [] { return make<VzSprite>(); }, "-------"},
    };
    for (const InterfaceRow& row : rows) {
        const Ref<VzSprite> object = row.makeOne();
        EXPECT_EQ(uiGroupTestInterfaces(object.get()), row.expected) << row.className;
        object->destroy();
    }
}

// Keeps what calcBounds hands to the size setters, as the list and the radio group do.
class SizeKeepingGroup : public VzUIGroup {
public:
    // One list for both setters, so their order can be compared as well as their values.
    // std::to_string writes six decimals, which makes 30 read as "w30.000000".
    std::vector<std::string> calls;
    double set_width(double value) override {
        calls.push_back("w" + std::to_string(value));
        return value;
    }
    double set_height(double value) override {
        calls.push_back("h" + std::to_string(value));
        return value;
    }
};

Ref<VzUIRegion> uiGroupTestRegion(double x, double y, double w, double h) {
    return make<VzUIRegion>(x, y, w, h);
}

TEST_F(UIGroupTest, AnEmptyGroupPassesZeroHeightThenWidthAndLeavesTheRectangle) {
    auto group = make<SizeKeepingGroup>(5, 5);
    auto rect = vudizi::math::VzRect::get(1, 2, 3, 4);
    group->calls.clear();
    group->calcBounds(rect);
    // With no members the height goes first, the reverse of the order for a group that has some,
    // so an overriding setter must not rely on one order.
    EXPECT_EQ(group->calls, (std::vector<std::string>{"h0.000000", "w0.000000"}));
    EXPECT_EQ(rect->x, 1);
    EXPECT_EQ(rect->y, 2);
    EXPECT_EQ(rect->width, 3);
    EXPECT_EQ(rect->height, 4);
    rect->put();
    group->destroy();
}

TEST_F(UIGroupTest, WidgetsCountTheirSizeAndPlainSpritesOnlyTheirPosition) {
    // A plain 100 by 50 sprite at (10, 20): only its corner counts.
    auto lone = make<SizeKeepingGroup>();
    auto plain = make<VzSprite>(10, 20);
    // The graphic gives the sprite a real size. Were it counted, the setters would get 100 and 50
    // instead of the zeros below.
    plain->makeGraphic(100, 50);
    lone->add(plain);
    lone->calls.clear();
    auto rect = vudizi::math::VzRect::get();
    lone->calcBounds(rect);
    EXPECT_EQ(lone->calls, (std::vector<std::string>{"w0.000000", "h0.000000"}));
    EXPECT_EQ(rect->x, 10);
    EXPECT_EQ(rect->y, 20);

    // A widget 30 by 40 at (-5, 5) and the plain sprite: left -5, right 25, top 5, bottom 45.
    auto mixed = make<SizeKeepingGroup>();
    mixed->add(make<VzSprite>(10, 20));
    mixed->add(uiGroupTestRegion(-5, 5, 30, 40));
    mixed->calls.clear();
    mixed->calcBounds(rect);
    EXPECT_EQ(mixed->calls, (std::vector<std::string>{"w30.000000", "h40.000000"}));
    EXPECT_EQ(rect->x, -5);
    EXPECT_EQ(rect->y, 5);

    // A plain group reports the size computed from its members, whatever calcBounds passed on.
    auto plainGroup = make<VzUIGroup>();
    plainGroup->add(uiGroupTestRegion(0, 0, 30, 40));
    plainGroup->add(uiGroupTestRegion(50, 0, 10, 10));
    plainGroup->calcBounds(rect);
    // From 0 to the second region's right edge, 50 + 10; the empty stretch between 30 and 50
    // counts too. The height is the larger of 40 and 10.
    EXPECT_EQ(rect->width, 60);
    EXPECT_EQ(rect->height, 40);
    rect->put();
    for (auto* g :
         {static_cast<VzUIGroup*>(lone.get()), static_cast<VzUIGroup*>(mixed.get()), plainGroup.get()})
        g->destroy();
}

TEST_F(UIGroupTest, MembersAllNullPassMinusInfinityAndWritePlusInfinity) {
    auto group = make<SizeKeepingGroup>();
    auto a = make<VzSprite>();
    group->add(a);
    group->remove(a);
    // ASSERT, because the next line indexes slot 0. The slot also keeps the group from counting as
    // empty, which is why infinities follow instead of zeros.
    ASSERT_EQ(group->get_length(), 1) << "remove without splice keeps the slot";
    ASSERT_FALSE(group->get_members()[0]);
    group->calls.clear();
    auto rect = vudizi::math::VzRect::get();
    group->calcBounds(rect);
    // A null member moves no edge, so the minimum is still plus infinity and the maximum minus
    // infinity; maximum less minimum is then minus infinity.
    EXPECT_EQ(group->calls, (std::vector<std::string>{"w-inf", "h-inf"}));
    EXPECT_EQ(rect->x, std::numeric_limits<double>::infinity());
    EXPECT_EQ(rect->y, std::numeric_limits<double>::infinity());
    rect->put();
    group->destroy();
}

TEST_F(UIGroupTest, AddAndRemoveRecomputeTheBoundsOnlyWithAutoBounds) {
    for (const bool autoBounds : {true, false}) {
        auto group = make<SizeKeepingGroup>();
        group->autoBounds = autoBounds;
        group->calls.clear();
        auto region = uiGroupTestRegion(0, 0, 8, 8);
        group->add(region);
        // A recount makes two calls, one per axis. The list is not cleared in between, so the add
        // brings it to 2 and the remove to 4, even though that remove leaves the group empty.
        EXPECT_EQ(group->calls.size(), autoBounds ? 2u : 0u);
        group->remove(region, true);
        EXPECT_EQ(group->calls.size(), autoBounds ? 4u : 0u);
        EXPECT_EQ(group->get_length(), 0) << "a spliced member leaves no slot";
        group->destroy();
    }
}

// The size the group last passed on, as it was.
class LastSizeGroup : public VzUIGroup {
public:
    double width = 0;
    double height = 0;
    double set_width(double value) override { return width = value; }
    double set_height(double value) override { return height = value; }
};

TEST_F(UIGroupTest, BoundsKeptThroughAddsAreThoseOfAFullCount) {
    // The same members, one group keeping its bounds as they are added and its twin counting
    // every member again after each step.
    auto kept = make<LastSizeGroup>(3, 4);
    auto counted = make<LastSizeGroup>(3, 4);
    std::vector<std::pair<Ref<VzSprite>, Ref<VzSprite>>> twins;
    const auto addBoth = [&](bool widget, double x, double y, double w, double h) {
        Ref<VzSprite> a;
        Ref<VzSprite> b;
        if (widget) {
            a = uiGroupTestRegion(x, y, w, h);
            b = uiGroupTestRegion(x, y, w, h);
        } else {
            a = make<VzSprite>(x, y);
            b = make<VzSprite>(x, y);
        }
        kept->add(a);
        counted->add(b);
        twins.emplace_back(a, b);
    };
    const auto moveBoth = [&](std::size_t i, double x, double y) {
        twins[i].first->setPosition(x, y);
        twins[i].second->setPosition(x, y);
    };
    const auto expectAFullCount = [&](const char* step) {
        SCOPED_TRACE(step);
        // Only the twin is recounted. Calling calcBounds on kept as well would refresh its bounds
        // and hide an error in them.
        counted->calcBounds();
        // An exact comparison, so fractions such as 0.1 and -5.3 can reveal sums done in another
        // order. NaN never equals NaN, so the step with a widget of NaN width also requires a real
        // number here.
        EXPECT_EQ(kept->width, counted->width);
        EXPECT_EQ(kept->height, counted->height);
        EXPECT_EQ(kept->get_width(), counted->get_width());
    };

    addBoth(true, 0.1, 0.2, 10, 10);
    expectAFullCount("one widget");
    addBoth(false, -5.3, 40, 100, 50);
    expectAFullCount("a plain sprite, counted by its position");
    addBoth(true, 20, 20, 0.7, 0.3);
    expectAFullCount("a third");
    // Index 2 is the member added last. It may move without a call to boundsMoved, and the next
    // add must still take its new place into account.
    moveBoth(2, 300.25, -20);
    addBoth(true, 30, 30, 5, 5);
    expectAFullCount("the one added last placed before the next add");
    moveBoth(0, -50, 0);
    // For a member other than the last one, boundsMoved comes before the next add, so that the
    // kept bounds are not carried on from the old position.
    kept->boundsMoved();
    addBoth(true, 1, 1, 1, 1);
    expectAFullCount("an earlier member moved, as a layout says");
    kept->setPosition(7.5, -2);
    counted->setPosition(7.5, -2);
    addBoth(false, 8, 9, 0, 0);
    expectAFullCount("the group moved with its members");
    addBoth(true, 2, 2, std::nan(""), 4);
    expectAFullCount("a widget of no width");
    kept->remove(twins[3].first, true);
    counted->remove(twins[3].second, true);
    expectAFullCount("a member gone");
    addBoth(true, -400, 500, 2, 2);
    addBoth(true, 0, 0, 1, 1);
    expectAFullCount("adds after a removal");
    kept->destroy();
    counted->destroy();
}

TEST_F(UIGroupTest, HasThisComparesByIdentityAndFloorAllFloorsPositions) {
    auto group = make<VzUIGroup>();
    auto member = uiGroupTestRegion(10.7, -3.2, 4, 4);
    group->add(member);
    EXPECT_TRUE(group->hasThis(member));
    EXPECT_FALSE(group->hasThis(uiGroupTestRegion(10.7, -3.2, 4, 4)));
    group->floorAll();
    EXPECT_EQ(member->x, 10);
    // Floor goes toward minus infinity, so -3.2 becomes -4; cutting off the fraction would give
    // -3.
    EXPECT_EQ(member->y, -4);

    group->setScrollFactor(0, 0.5);
    EXPECT_EQ(member->scrollFactor->y, 0.5);
    EXPECT_EQ(group->scrollFactor->x, 1) << "the group's own scroll factor stays";
    group->destroy();
    // Repeated on purpose: destroying a group a second time must do no harm.
    group->destroy();
}

} // namespace
