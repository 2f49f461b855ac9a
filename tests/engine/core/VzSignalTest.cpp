/*
 * Pins down which listeners a signal calls, in what order, and what happens when they change the
 * signal while it is dispatching. Probes append their names to a log owned by the fixture, so each
 * expectation is a list of names. During a dispatch, remove() only queues a handler, whereas add()
 * and removeAll() change the list at once. Most of the subtle results follow from that difference
 * and from the walk going by position. Once the dispatch ends, even through an exception, the
 * queue is applied and the processing flag is cleared.
 */
#include "engine/core/VzTypedSignal.h"
#include "kit/Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vudizi;
using vudizi::util::VzSignal0;
using vudizi::util::VzSignal2;
using vudizi::util::VzTypedSignal;

namespace {

using Signal = VzTypedSignal<void()>;
using Listener = Signal::Listener;

// Each listener logs its name, then runs an optional action on the signal.
class Probe : public RefCounted {
public:
    // Keeps only a pointer to the log, so the vector must outlive the probe.
    Probe(std::string name_, std::vector<std::string>& log_) : name(std::move(name_)), log(&log_) {}
    void onSignal() {
        log->push_back(name);
        // A copy: the action may replace itself.
        if (auto act = action) act();
    }
    // Builds a new listener object on every call. Tests that add with one and remove with another
    // therefore rely on the signal comparing object and method, not the identity of the listener.
    Listener listener() { return Listener(this, &Probe::onSignal); }
    std::string name;
    std::vector<std::string>* log;
    std::function<void()> action;
};

// Members are public because the lambdas in the reentrancy table reach them through a SignalTest
// reference, and a derived test class may not use protected members that way.
class SignalTest : public ::testing::Test {
public:
    Ref<Probe> probe(const std::string& name) { return make<Probe>(name, log); }
    // Clears the log first, so the returned copy covers this one dispatch only.
    std::vector<std::string> dispatch() {
        log.clear();
        signal->dispatch();
        return log;
    }
    Ref<Signal> signal = make<Signal>();
    std::vector<std::string> log;
    using Log = std::vector<std::string>;
};

} // namespace

// Checked at compile time: the signature with two arguments must select exactly the two-argument
// signal class.
static_assert(std::is_same_v<VzTypedSignal<void(int, float)>, VzSignal2<int, float>>);

TEST_F(SignalTest, SameListenerTwiceIsOneEntry) {
    Ref<Probe> a = probe("a");
    signal->add(a->listener());
    signal->add(Listener(a, &Probe::onSignal)); // a fresh reference to the same method
    EXPECT_EQ(signal->handlers.size(), 1u);
    EXPECT_EQ(dispatch(), Log{"a"});
    EXPECT_TRUE(signal->has(a->listener()));
    signal->remove(a->listener());
    EXPECT_FALSE(signal->has(a->listener()));
    EXPECT_EQ(dispatch(), Log{});
}

TEST_F(SignalTest, SameMethodOfTwoObjectsIsTwoListeners) {
    Ref<Probe> a = probe("a"), b = probe("b");
    signal->add(a->listener());
    signal->add(b->listener());
    EXPECT_EQ(dispatch(), (Log{"a", "b"}));
    signal->remove(b->listener());
    EXPECT_EQ(dispatch(), Log{"a"});
}

TEST_F(SignalTest, AddOnceRunsOnlyOnce) {
    Ref<Probe> a = probe("a");
    signal->addOnce(a->listener());
    EXPECT_EQ(dispatch(), Log{"a"});
    // The handler is gone after its single run, so the same listener could be added again in
    // either manner.
    EXPECT_FALSE(signal->has(a->listener()));
    EXPECT_EQ(dispatch(), Log{});
}

TEST_F(SignalTest, MixingAddAndAddOnceThrowsAndKeepsTheFirst) {
    // Both orders of mixing, add then addOnce and the reverse, raise this same text.
    const std::string message =
        "You cannot addOnce() then add() the same listener without removing the relationship first.";
    Ref<Probe> a = probe("a"), b = probe("b");
    signal->add(a->listener());
    signal->addOnce(b->listener());
    try {
        signal->addOnce(a->listener());
        // Reached only when nothing was thrown. FAIL() then records the failure and returns from
        // the test.
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), message);
    }
    try {
        signal->add(b->listener());
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), message);
    }
    // The refused calls must leave both entries and their flags as first set: a permanent, b for
    // one run.
    ASSERT_EQ(signal->handlers.size(), 2u);
    EXPECT_FALSE(signal->handlers[0]->dispatchOnce);
    EXPECT_TRUE(signal->handlers[1]->dispatchOnce);
}

// What listeners do to the signal while it dispatches.
TEST_F(SignalTest, ReentrancyTable) {
    // setup installs the actions. first is the log of the dispatch in which they run, and second
    // is the log of the next dispatch with the actions cleared, which shows what state was left
    // behind.
    struct Case {
        const char* name;
        std::function<void(SignalTest&, Probe& a, Probe& b, Probe& c)> setup;
        Log first, second;
    };
    const Case cases[] = {
        {"a removes b, which still runs this time",
         [](SignalTest& t, Probe& a, Probe& b, Probe&) {
             // The removal is only queued, so the walk still reaches b. The handler leaves the
             // list when the dispatch is over.
             a.action = [&t, &b] { t.signal->remove(b.listener()); };
         },
         {"a", "b", "c"},
         {"a", "c"}},
        {"a adds c, which runs in the same dispatch, last",
         [](SignalTest& t, Probe& a, Probe&, Probe& c) {
             // Takes c out beforehand, leaving a and b. The walk must look at the current length,
             // because c is appended at index 2 while a is running and is still called.
             t.signal->remove(c.listener());
             a.action = [&t, &c] { t.signal->add(c.listener()); };
         },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"a removes and re-adds b: b ends up removed",
         [](SignalTest& t, Probe& a, Probe& b, Probe&) {
             // At the time of the add, b is still in the list, so no second entry is made. The
             // queued removal then takes out the only one.
             a.action = [&t, &b] {
                 t.signal->remove(b.listener());
                 t.signal->add(b.listener());
             };
         },
         {"a", "b", "c"},
         {"a", "c"}},
        {"a removes all and adds c: the walk has passed c's new place, so c waits for the next",
         [](SignalTest& t, Probe& a, Probe&, Probe& c) {
             a.action = [&t, &a, &c] {
                 // Empties the list immediately. c then lands at index 0, while the walk continues
                 // from index 1 and finds nothing there.
                 t.signal->removeAll();
                 // Clearing the action from inside itself works because onSignal runs a copy,
                 // which keeps the captures alive.
                 a.action = nullptr;
                 t.signal->add(c.listener());
             };
         },
         {"a"},
         {"c"}},
        {"b removes itself",
         [](SignalTest& t, Probe&, Probe& b, Probe&) {
             b.action = [&t, &b] { t.signal->remove(b.listener()); };
         },
         {"a", "b", "c"},
         {"a", "c"}},
        {"has() still sees a handler queued for removal",
         [](SignalTest& t, Probe& a, Probe& b, Probe&) {
             a.action = [&t, &b] {
                 t.signal->remove(b.listener());
                 if (!t.signal->has(b.listener())) t.log.push_back("lost");
             };
         },
         {"a", "b", "c"},
         {"a", "c"}},
    };
    for (const Case& c : cases) {
        signal = make<Signal>();
        Ref<Probe> pa = probe("a"), pb = probe("b"), pc = probe("c");
        signal->add(pa->listener());
        signal->add(pb->listener());
        signal->add(pc->listener());
        c.setup(*this, *pa, *pb, *pc);
        EXPECT_EQ(dispatch(), c.first) << c.name;
        // Without this the second dispatch would repeat the changes instead of showing their
        // result.
        pa->action = pb->action = pc->action = nullptr;
        EXPECT_EQ(dispatch(), c.second) << c.name;
        // A handler left in the queue, or a flag left set, would distort later removals even when
        // both logs are right.
        EXPECT_TRUE(signal->pendingRemove.empty()) << c.name;
        EXPECT_FALSE(signal->processingListeners) << c.name;
    }
}

TEST_F(SignalTest, RemovalQueuedBeforeRemoveAllDoesNotHitTheReAddedListener) {
    Ref<Probe> a = probe("a"), b = probe("b");
    signal->add(a->listener());
    signal->add(b->listener());
    a->action = [this, &b, &a] {
        signal->remove(b->listener()); // queued; then its handler is destroyed by removeAll
        signal->removeAll();
        // This makes a new handler for b. The queue must refer to the old handler rather than to
        // the listener, or the cleanup would delete the new one. b lands at index 0, already
        // passed, so it first runs in the next dispatch.
        signal->add(b->listener());
        a->action = nullptr;
    };
    EXPECT_EQ(dispatch(), Log{"a"});
    EXPECT_TRUE(signal->has(b->listener()));
    EXPECT_EQ(dispatch(), Log{"b"});
}

TEST_F(SignalTest, NullsAndEmptySignal) {
    EXPECT_EQ(dispatch(), Log{});
    // Null listeners are ignored by every call here, and removing a listener that was never added
    // leaves the list untouched.
    signal->add(nullptr);
    signal->addOnce(nullptr);
    signal->remove(nullptr);
    EXPECT_FALSE(signal->has(nullptr));
    EXPECT_TRUE(signal->handlers.empty());
    Ref<Probe> a = probe("a");
    signal->remove(a->listener());
    EXPECT_TRUE(signal->handlers.empty());
}

TEST_F(SignalTest, AThrowingListenerDoesNotLeaveRemovalsDeferred) {
    Ref<Probe> a = probe("a"), b = probe("b");
    signal->add(a->listener());
    signal->add(b->listener());
    a->action = [this, &b] {
        signal->remove(b->listener());
        throw Error("boom");
    };
    // The exception reaches the caller, but the flag must be reset and b's queued removal carried
    // out on the way. With the flag stuck, later removals would only ever be queued.
    EXPECT_THROW(signal->dispatch(), Error);
    EXPECT_FALSE(signal->processingListeners);
    EXPECT_FALSE(signal->has(b->listener()));
}

TEST_F(SignalTest, DestroyEmptiesAndTheDispatchCallableStaysUsable) {
    Ref<Probe> a = probe("a");
    signal->add(a->listener());
    Listener fire = signal->get_dispatch();
    fire();
    EXPECT_EQ(log, Log{"a"});
    signal->destroy();
    EXPECT_TRUE(signal->handlers.empty());
    // Needed because fire() bypasses the fixture's dispatch(), which would have cleared the log.
    log.clear();
    fire();
    EXPECT_EQ(log, Log{});
}

TEST(VzSignal, ArgumentsReachEveryListenerUnchanged) {
    auto signal = make<VzTypedSignal<void(int, const std::string&)>>();
    std::vector<std::string> seen;
    // The two listeners join the same arguments in opposite order, so the result shows both the
    // values received and which listener ran first.
    auto first = VzTypedSignal<void(int, const std::string&)>::Listener::lambda(
        [&](int n, const std::string& s) { seen.push_back(std::to_string(n) + s); });
    auto second = VzTypedSignal<void(int, const std::string&)>::Listener::lambda(
        [&](int n, const std::string& s) { seen.push_back(s + std::to_string(n)); });
    signal->add(first);
    signal->add(second);
    signal->dispatch(7, "x");
    signal->get_dispatch()(8, "y");
    EXPECT_EQ(seen, (std::vector<std::string>{"7x", "x7", "8y", "y8"}));

    auto four = make<VzTypedSignal<void(int, int, int, int)>>();
    int sum = 0;
    four->add(decltype(four)::element_type::Listener::lambda(
        [&](int a, int b, int c, int d) { sum = a + b + c + d; }));
    four->dispatch4(1, 2, 3, 4);
    EXPECT_EQ(sum, 10);
}

TEST(VzSignal, ALambdaListenerSurvivesItsOwnRemoval) {
    auto signal = make<VzSignal0>();
    int calls = 0;
    VzSignal0::Listener self;
    self = VzSignal0::Listener::lambda([&] {
        signal->removeAll(); // drops the handler, and with it the list's copy of this lambda
        ++calls;
    });
    signal->add(self);
    // Drops the test's own copy, so the signal's handler holds the lambda. removeAll() then
    // destroys that handler in the middle of the call, and the increment after it still uses the
    // captures, so dispatch has to keep the callable alive until it returns.
    self = nullptr;
    signal->dispatch();
    EXPECT_EQ(calls, 1);
}
