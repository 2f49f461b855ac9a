/*
 * Registers listeners on a dispatcher, sends it events and compares what ran with a log or a
 * counter. Listeners come in two forms, a method bound to a counted object and a lambda, and both
 * receive the event by reference, so they can steer the dispatch through it. The tests cover call
 * order, changes to the listener list from inside a listener, stopping and cancelling, and a
 * dispatcher released while it is still dispatching.
 */
#include "platform/display/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Event;
using platform::EventDispatcher;
using platform::EventListener;
using vudizi::make;

namespace {

class Recorder : public vudizi::RefCounted {
public:
    void a(Event&) { log.push_back("a"); }
    void b(Event&) { log.push_back("b"); }
    void c(Event&) { log.push_back("c"); }
    std::vector<std::string> log;
};

} // namespace

// b runs first because of its priority 5, though it was added second; a and c share the default
// priority and keep their insertion order. The repeated a is a newly built EventListener, so it
// must be recognised by its object and method.
TEST(EventDispatcher, PriorityThenInsertionOrderAndNoDuplicates) {
    auto d = make<EventDispatcher>();
    auto r = make<Recorder>();
    d->addEventListener(Event::ENTER_FRAME, EventListener(r, &Recorder::a));
    d->addEventListener(Event::ENTER_FRAME, EventListener(r, &Recorder::b), false, 5);
    d->addEventListener(Event::ENTER_FRAME, EventListener(r, &Recorder::c));
    d->addEventListener(Event::ENTER_FRAME, EventListener(r, &Recorder::a)); // already there
    d->addEventListener(Event::RESIZE, EventListener(r, &Recorder::c));
    Event e(Event::ENTER_FRAME);
    EXPECT_TRUE(d->dispatchEvent(e));
    EXPECT_EQ(r->log, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(e.target, d.get());
    // b and c are still registered for this type, so it keeps its listeners.
    d->removeEventListener(Event::ENTER_FRAME, EventListener(r, &Recorder::a));
    EXPECT_TRUE(d->hasEventListener(Event::ENTER_FRAME));
    d->removeAllEventListeners();
    EXPECT_FALSE(d->hasEventListener(Event::RESIZE));
}

TEST(EventDispatcher, ChangesDuringADispatch) {
    auto d = make<EventDispatcher>();
    std::vector<std::string> log;
    EventListener second = EventListener::lambda([&](Event&) { log.push_back("second"); });
    EventListener late = EventListener::lambda([&](Event&) { log.push_back("late"); });
    EventListener first = EventListener::lambda([&](Event&) {
        log.push_back("first");
        d->removeEventListener("x", second); // removed: not called in this dispatch either
        d->addEventListener("x", late);      // added: waits for the next dispatch
    });
    d->addEventListener("x", first);
    d->addEventListener("x", second);
    Event e("x");
    d->dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    // The event is sent twice, so the state left by the first dispatch is cleared first.
    e.resetDispatchState();
    d->dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(EventDispatcher, StopImmediatePropagationAndPreventDefault) {
    auto d = make<EventDispatcher>();
    int calls = 0;
    d->addEventListener("x", EventListener::lambda([&](Event& e) {
                            ++calls;
                            e.preventDefault();
                            e.stopImmediatePropagation();
                        }));
    d->addEventListener("x", EventListener::lambda([&](Event&) { ++calls; }));
    Event plain("x");
    EXPECT_TRUE(d->dispatchEvent(plain)); // not cancelable
    EXPECT_EQ(calls, 1);
    // The third argument makes the event cancelable, and only then does preventDefault turn the
    // result false.
    Event cancelable("x", false, true);
    EXPECT_FALSE(d->dispatchEvent(cancelable));
}

TEST(EventDispatcher, ListenerMayDropTheLastReference) {
    vudizi::Ref<EventDispatcher> d = make<EventDispatcher>();
    // The lambda holds d by reference and drops the only owner while dispatchEvent is still
    // running on that object.
    d->addEventListener("x", EventListener::lambda([&](Event&) { d = nullptr; }));
    Event e("x");
    d.get()->dispatchEvent(e); // must not touch freed memory (ASan)
    EXPECT_FALSE(d);
}
