/*
 * Checks how a state opens, updates, draws, closes and destroys a substate laid over it. The
 * substates, their callbacks and the parent's opened and closed signals all write to one list of
 * events, so a single comparison covers both what happened and in which order. Opening and closing
 * are requests that take effect inside the parent's tryUpdate, which is why the tests call it
 * after each request. Whether the parent itself goes on updating or drawing beneath an open
 * substate is read from counters.
 */
#include "engine/game/VzSubState.h"
#include "engine/core/VzG.h"
#include "engine/game/VzState.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/frontEnds/InputFrontEnd.h"
#include "kit/Delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vudizi;

namespace {

// Shared by the helpers and the tests of this file. SetUp empties it, and tests that look at a
// later phase clear it again themselves.
std::vector<std::string> events;

class Sub : public VzSubState {
public:
    std::string name;
    int32_t updates = 0;
    int32_t draws = 0;
    void create() override { events.push_back("create " + name); }
    // The entry is written before the base class update, so it stands ahead of anything that
    // update may log.
    void update(double e) override {
        updates++;
        events.push_back("update " + name);
        VzSubState::update(e);
    }
    void draw() override {
        draws++;
        VzSubState::draw();
    }
    void destroy() override {
        events.push_back("destroy " + name);
        VzSubState::destroy();
    }
};

class Parent : public VzState {
public:
    int32_t updates = 0;
    int32_t memberDraws = 0;
    void update(double e) override {
        updates++;
        VzState::update(e);
    }
};

class CountingDraw : public VzBasic {
public:
    // Must be set before the first draw, which writes through it without a check.
    int32_t* counter = nullptr;
    void draw() override { ++*counter; }
};

class CountingKeys : public input::VzKeyboard {
public:
    int32_t resets = 0;
    // Only counts the call and leaves the base class reset out, so the test sees how often the
    // inputs were told to reset.
    void reset() override { resets++; }
};

// The callbacks copy the name, since the argument is often a temporary string that is gone by the
// time they run.
Ref<Sub> sub(const std::string& name) {
    auto s = make<Sub>();
    s->name = name;
    s->openCallback = [name] { events.push_back("open " + name); };
    s->closeCallback = [name] { events.push_back("close " + name); };
    return s;
}

class VzSubStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        VzG::staticInit();
        events.clear();
        parent = make<Parent>();
        // The casts to Sub hold because the tests open no other kind of substate on this parent.
        parent->get_subStateOpened()->add(Delegate<void(const Ref<VzSubState>&)>::lambda(
            [](const Ref<VzSubState>& s) { events.push_back("opened " + static_cast<Sub&>(*s).name); }));
        parent->get_subStateClosed()->add(Delegate<void(const Ref<VzSubState>&)>::lambda(
            [](const Ref<VzSubState>& s) { events.push_back("closed " + static_cast<Sub&>(*s).name); }));
    }
    void TearDown() override {
        // One test destroys the parent itself, so this can be the second call on the same object
        // and destroy has to bear that.
        parent->destroy();
        VzG::staticInit();
    }
    Ref<Parent> parent;
};

} // namespace

TEST_F(VzSubStateTest, OpeningIsDeferredAndTheNewSubstateUpdatesInTheSameStep) {
    auto a = sub("a");
    parent->openSubState(a);
    EXPECT_EQ(parent->subState, nullptr);
    parent->tryUpdate(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"create a", "open a", "opened a", "update a"}));
    // The parent had no substate when the step began, so it updated once before the new one
    // opened. In the next step the open substate takes its place and the count stays at 1.
    EXPECT_EQ(parent->updates, 1);
    parent->tryUpdate(0.1);
    EXPECT_EQ(parent->updates, 1);
    EXPECT_EQ(a->updates, 2);
}

TEST_F(VzSubStateTest, LifecycleTable) {
    struct Case {
        const char* what;
        bool destroySubStates;
        std::vector<std::string> expected;
    };
    // The start of each description also selects the branch below, so rewording a row can send it
    // to the wrong steps. In the first row the close finds nothing open and does not cancel the
    // waiting open.
    const std::vector<Case> cases = {
        {"open then close in one step opens", true, {"create a", "open a", "opened a", "update a"}},
        {"open b over a closes a first",
         true,
         {"close a", "closed a", "destroy a", "create b", "open b", "opened b", "update b"}},
        {"reopen without destroying creates once", false, {"open a", "opened a", "update a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new parent and an empty list by calling the fixture's own set-up and
        // tear-down by hand.
        SetUp();
        parent->destroySubStates = c.destroySubStates;
        auto a = sub("a");
        const std::string what = c.what;
        if (what.starts_with("open then close")) {
            parent->openSubState(a);
            parent->closeSubState();
            parent->tryUpdate(0.1);
        } else if (what.starts_with("open b")) {
            parent->openSubState(a);
            parent->tryUpdate(0.1);
            events.clear();
            parent->openSubState(sub("b"));
            parent->tryUpdate(0.1);
        } else {
            parent->openSubState(a);
            parent->tryUpdate(0.1);
            // With destroySubStates off, a survives being closed. That is why the same object can
            // be opened again, and why no second create entry is expected.
            a->close();
            parent->tryUpdate(0.1);
            EXPECT_EQ(parent->subState, nullptr);
            events.clear();
            parent->openSubState(a);
            parent->tryUpdate(0.1);
            // Updated once when reopened: the parent had no substate while a was closed.
        }
        EXPECT_EQ(events, c.expected);
        TearDown();
    }
    // The last row has torn the fixture down, and the test framework will call TearDown once more,
    // so it needs a parent to destroy.
    SetUp();
}

TEST_F(VzSubStateTest, CloseOfASubstateThatIsNotOpenDoesNothing) {
    auto a = sub("a");
    a->close();
    parent->openSubState(a);
    parent->tryUpdate(0.1);
    parent->openSubState(sub("b"));
    parent->tryUpdate(0.1);
    events.clear();
    // By now b has replaced a, so a request from a must not close b. The step shows nothing but
    // the update of b.
    a->close();
    parent->tryUpdate(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"update b"}));
}

TEST_F(VzSubStateTest, OpeningResetsInputsUnlessTheParentKeepsUpdating) {
    auto keys = make<CountingKeys>();
    VzG::inputs->add(keys);
    parent->openSubState(sub("a"));
    parent->tryUpdate(0.1);
    EXPECT_EQ(keys->resets, 1);
    // Updated once, before the substate opened.
    EXPECT_EQ(parent->updates, 1);

    parent->closeSubState();
    parent->tryUpdate(0.1);
    parent->persistentUpdate = true;
    parent->openSubState(sub("b"));
    parent->tryUpdate(0.1);
    // The count is still 1: with persistentUpdate on, opening b did not reset the inputs.
    EXPECT_EQ(keys->resets, 1);
    parent->tryUpdate(0.1);
    // One update came before a opened, none in the step that closed it, and one in each of the two
    // steps after persistentUpdate was set, which makes 3.
    EXPECT_EQ(parent->updates, 3);
}

TEST_F(VzSubStateTest, PersistentDrawDecidesWhetherTheParentsMembersDraw) {
    int32_t memberDraws = 0;
    auto m = make<CountingDraw>();
    m->counter = &memberDraws;
    parent->add(m);
    auto a = sub("a");
    parent->openSubState(a);
    parent->tryUpdate(0.1);
    parent->draw();
    EXPECT_EQ(memberDraws, 1);
    EXPECT_EQ(a->draws, 1);
    // Turns off the parent's members only: the substate is drawn again, while the member count
    // stays at 1.
    parent->persistentDraw = false;
    parent->draw();
    EXPECT_EQ(memberDraws, 1);
    EXPECT_EQ(a->draws, 2);
}

TEST_F(VzSubStateTest, DestroyingTheParentDestroysItsOpenSubstateEvenWhenItKeepsThem) {
    // Keeping substates applies to closing them. When the parent itself goes, the open one is
    // destroyed all the same, and its callbacks are cleared with it.
    parent->destroySubStates = false;
    auto a = sub("a");
    parent->openSubState(a);
    parent->tryUpdate(0.1);
    events.clear();
    parent->destroy();
    EXPECT_EQ(events, (std::vector<std::string>{"destroy a"}));
    EXPECT_EQ(parent->subState, nullptr);
    EXPECT_FALSE(a->openCallback);
    EXPECT_EQ(a->get_bgColor(), 0u);
}
