/*
 * Exercises the display list through its public calls: child lists, event flow, transforms,
 * bounds, focus and pointer hits. The event tests build a small tree of named sprites, let a Log
 * write down what the listeners hear, and compare the whole list, so a missing, extra or misplaced
 * event fails the test. Bounds and pointer tests use boxes of fixed size in place of drawn
 * content. Names must be set before Log listens, because they are copied into the listener at that
 * point.
 */
#include "kit/Error.h"
#include "platform/display/FocusEvent.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Transform.h"
#include "tests/support/ErrorMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ColorTransform;
using platform::DisplayObject;
using platform::Event;
using platform::EventListener;
using platform::EventPhase;
using platform::Matrix;
using platform::Point;
using platform::Rectangle;
using platform::Shape;
using platform::Sprite;
using platform::Stage;
using vudizi::make;
using vudizi::Ref;

namespace {

// A sprite that draws a solid rectangle, as drawn content would.
class ListBox : public Sprite {
public:
    // Takes the size given to make, as in make<ListBox>(40, 20).
    void construct(double w, double h) { size = Rectangle(0, 0, w, h); }
    [[nodiscard]] Rectangle getContentBounds() const override { return size; }
    // Answers from the same rectangle as the bounds, so the hit area and the reported size cannot
    // drift apart.
    [[nodiscard]] bool hitTestContent(double x, double y) const override { return size.contains(x, y); }
    Rectangle size;
};

// The same fixed box built on Shape, for the pointer test that needs content which does not take
// the pointer itself.
class BoxShape : public Shape {
public:
    void construct(double w, double h) { size = Rectangle(0, 0, w, h); }
    [[nodiscard]] Rectangle getContentBounds() const override { return size; }
    [[nodiscard]] bool hitTestContent(double x, double y) const override { return size.contains(x, y); }
    Rectangle size;
};

// Records "<name>:<type>:<phase>" for every event its listeners hear.
struct Log {
    std::vector<std::string> lines;
    EventListener listener(const std::string& who) {
        // The listener keeps a pointer to this Log and its own copy of the name. The Log must
        // therefore outlive every dispatch that can reach the listener. The last number is the
        // phase: 1 capture, 2 target, 3 bubbling.
        return EventListener::lambda([this, who](Event& e) {
            lines.push_back(who + ":" + e.type + ":" + std::to_string(static_cast<int>(e.eventPhase)));
        });
    }
    void listen(DisplayObject& o, std::string_view type, bool capture = false) {
        // The "^" marks a capture listener, so one object can be logged in both roles and told
        // apart.
        o.addEventListener(type, listener(o.name + (capture ? "^" : "")), capture);
    }
};

Ref<Sprite> named(const std::string& n) {
    auto s = make<Sprite>();
    s->name = n;
    return s;
}

} // namespace

TEST(DisplayObjectContainer, ChildListOperations) {
    auto parent = named("p");
    auto a = named("a"), b = named("b"), c = named("c");
    parent->addChild(a);
    parent->addChild(b);
    // Inserting at 0 shifts the others up: the order is now c, a, b, which puts b at index 2.
    parent->addChildAt(c, 0);
    ASSERT_EQ(parent->get_numChildren(), 3);
    EXPECT_EQ(parent->getChildAt(0), c);
    EXPECT_EQ(parent->getChildIndex(b.get()), 2);
    EXPECT_EQ(a->get_parent(), parent.get());
    EXPECT_EQ(parent->getChildByName("a"), a);
    EXPECT_EQ(parent->getChildByName("zz"), nullptr);

    // The index counts in the list after the move: c, a, b becomes a, b, c.
    parent->setChildIndex(c, 2);
    EXPECT_EQ(parent->getChildAt(2), c);
    // From a, b, c to b, c, a, still three children and not four.
    parent->addChild(a); // already a child: moves to the top
    EXPECT_EQ(parent->getChildAt(2), a);
    EXPECT_EQ(parent->get_numChildren(), 3);

    auto other = named("o");
    other->addChild(b); // taken from its first parent
    EXPECT_EQ(parent->get_numChildren(), 2);
    EXPECT_EQ(b->get_parent(), other.get());

    // An object counts as contained in itself.
    EXPECT_TRUE(parent->contains(parent.get()));
    EXPECT_TRUE(parent->contains(a.get()));
    EXPECT_FALSE(parent->contains(b.get()));
    // With parent inside other, a is a grandchild of other, so contains has to search below the
    // direct children.
    other->addChild(parent);
    EXPECT_TRUE(other->contains(a.get()));

    // After b left, the list is c, a, so index 0 gives back c.
    EXPECT_EQ(parent->removeChildAt(0), c);
    EXPECT_EQ(c->get_parent(), nullptr);
    parent->removeChild(a);
    EXPECT_EQ(parent->get_numChildren(), 0);
}

TEST(DisplayObjectContainer, BadArgumentsThrowTheKitErrors) {
    auto parent = named("p");
    auto child = named("c");
    auto stranger = named("s");
    parent->addChild(child);
    EXPECT_EQ(vztest::errorOf([&] { parent->removeChild(stranger); }),
              "Error #2025: The supplied DisplayObject must be a child of the caller.");
    EXPECT_EQ(vztest::errorOf([&] { (void)parent->getChildIndex(stranger.get()); }),
              "Error #2025: The supplied DisplayObject must be a child of the caller.");
    EXPECT_EQ(vztest::errorOf([&] { parent->removeChildAt(1); }),
              "Error #2006: The supplied index is out of bounds.");
    EXPECT_EQ(vztest::errorOf([&] { (void)parent->getChildAt(-1); }),
              "Error #2006: The supplied index is out of bounds.");
    // There is one child, so 2 is beyond even the slot just after the last one.
    EXPECT_EQ(vztest::errorOf([&] { parent->addChildAt(stranger, 2); }),
              "Error #2006: The supplied index is out of bounds.");
    EXPECT_EQ(vztest::errorOf([&] { parent->addChild(nullptr); }),
              "Error #2007: Parameter child must be non-null.");
    EXPECT_EQ(vztest::errorOf([&] { parent->addChild(parent); }),
              "Error #2024: An object cannot be added as a child of itself.");
    // child already sits inside parent, so this would close a loop in the tree. Just the first 11
    // characters are compared, which leaves the wording after the number free.
    EXPECT_EQ(vztest::errorOf([&] { child->addChild(parent); }).substr(0, 11), "Error #2150");
    // None of the failed calls above may have changed the list.
    EXPECT_EQ(parent->get_numChildren(), 1);
}

TEST(DisplayObjectContainer, AddedAndStageEventsReachTheWholeSubtree) {
    auto stage = make<Stage>(640, 480);
    auto root = named("root"), leaf = named("leaf");
    // Joined before the listeners exist, so this step leaves nothing in the log.
    root->addChild(leaf);
    Log log;
    for (auto* o : {static_cast<DisplayObject*>(root.get()), static_cast<DisplayObject*>(leaf.get())}) {
        log.listen(*o, Event::ADDED);
        log.listen(*o, Event::ADDED_TO_STAGE);
        log.listen(*o, Event::REMOVED);
        log.listen(*o, Event::REMOVED_FROM_STAGE);
    }
    // "added" goes to the object that was added, here root, while "addedToStage" goes to each
    // object of the subtree, parent before child. That is why leaf has no "added" line.
    stage->addChild(root);
    EXPECT_EQ(leaf->get_stage(), stage.get());
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"root:added:2", "root:addedToStage:2", "leaf:addedToStage:2"}));

    log.lines.clear();
    stage->removeChild(root);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"root:removed:2", "root:removedFromStage:2",
                                                   "leaf:removedFromStage:2"}));
    EXPECT_EQ(leaf->get_stage(), nullptr);

    // Off the stage only "added" is heard, and it bubbles to the new parent.
    log.lines.clear();
    auto late = named("late");
    log.listen(*late, Event::ADDED_TO_STAGE);
    // late is the target but listens for "addedToStage" alone, which is not sent because leaf is
    // off the stage. Its "added" is heard in the bubbling phase by leaf and then root.
    leaf->addChild(late);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"leaf:added:3", "root:added:3"}));
}

TEST(DisplayObjectContainer, AListenerMayMoveTheChildWhileItIsAdded) {
    auto stage = make<Stage>(100, 100);
    auto a = named("a"), b = named("b"), child = named("child");
    stage->addChild(a);
    stage->addChild(b);
    child->addEventListener(Event::ADDED_TO_STAGE,
                            EventListener::lambda([&](Event&) { stage->removeChild(b); }));
    // The listener takes b off the stage while this call is still telling child that it arrived.
    // child leaves along with b, so neither may end with a stale stage, and a is the one child
    // left.
    b->addChild(child);
    EXPECT_EQ(child->get_stage(), nullptr);
    EXPECT_EQ(b->get_stage(), nullptr);
    EXPECT_EQ(stage->get_numChildren(), 1);
}

TEST(DisplayObjectContainer, AListenerMayPlaceARemovedChildElsewhere) {
    auto first = named("first"), second = named("second"), third = named("third"), child = named("child");
    first->addChild(child);
    child->addEventListener(Event::REMOVED, EventListener::lambda([&](Event&) {
                                // The event has to come while first is still the parent, otherwise
                                // this condition fails and child does not reach third.
                                if (child->get_parent() == first.get()) third->addChild(child);
                            }));
    // Taking child out of first runs the listener, which places it in third in the middle of this
    // call. The listener's choice wins: second must stay empty, and child must not end up in two
    // lists.
    second->addChild(child);
    EXPECT_EQ(child->get_parent(), third.get());
    EXPECT_EQ(first->get_numChildren(), 0);
    EXPECT_EQ(second->get_numChildren(), 0);
    EXPECT_EQ(third->get_numChildren(), 1);
}

TEST(DisplayObject, CaptureTargetBubbleOrderAndStopping) {
    auto stage = make<Stage>(100, 100);
    auto mid = named("mid"), leaf = named("leaf");
    stage->addChild(mid);
    mid->addChild(leaf);
    Log log;
    for (DisplayObject* o : {static_cast<DisplayObject*>(stage.get()), static_cast<DisplayObject*>(mid.get()),
                             static_cast<DisplayObject*>(leaf.get())}) {
        log.listen(*o, "ping", true);
        log.listen(*o, "ping");
    }
    // The second argument makes the event bubble. The capture listener on leaf stays silent,
    // because leaf is the target and capture covers its ancestors.
    Event bubbling("ping", true);
    leaf->dispatchEvent(bubbling);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"stage^:ping:1", "mid^:ping:1", "leaf:ping:2",
                                                   "mid:ping:3", "stage:ping:3"}));
    EXPECT_EQ(bubbling.target, leaf.get());

    log.lines.clear();
    // Without bubbling the capture phase still runs from the top down, and the event ends at the
    // target.
    Event flat("ping");
    leaf->dispatchEvent(flat);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"stage^:ping:1", "mid^:ping:1", "leaf:ping:2"}));

    // stopPropagation lets the rest of the current object's listeners run;
    // stopImmediatePropagation stops at once.
    log.lines.clear();
    // Priority 10 runs this ahead of mid's logging listener. mid still logs its line, but the
    // event does not climb on to stage.
    mid->addEventListener("ping", EventListener::lambda([](Event& e) { e.stopPropagation(); }), false, 10);
    Event stopped("ping", true);
    leaf->dispatchEvent(stopped);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"stage^:ping:1", "mid^:ping:1", "leaf:ping:2", "mid:ping:3"}));

    log.lines.clear();
    // Runs before leaf's own logging listener, so even the "leaf" line is missing. The stopper on
    // mid is still registered but is not reached.
    leaf->addEventListener("ping", EventListener::lambda([](Event& e) { e.stopImmediatePropagation(); }),
                           false, 10);
    Event immediate("ping", true);
    leaf->dispatchEvent(immediate);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"stage^:ping:1", "mid^:ping:1"}));
}

TEST(DisplayObject, TransformsComposeDownTheList) {
    auto stage = make<Stage>(800, 600);
    auto outer = make<Sprite>();
    auto inner = make<Sprite>();
    stage->addChild(outer);
    outer->addChild(inner);
    outer->set_x(100);
    outer->set_y(50);
    outer->set_scaleX(2);
    outer->set_scaleY(2);
    inner->set_rotation(90);
    inner->set_x(10);
    // At 90 degrees the cosine is 0 and the sine 1, which gives 0, 1, -1, 0, followed by the
    // position 10, 0.
    EXPECT_EQ(inner->get_matrix(), Matrix(0, 1, -1, 0, 10, 0));
    // inner turns (5, 0) into (0, 5) and moves it to (10, 5). outer doubles that to (20, 10) and
    // adds (100, 50), giving (120, 60).
    EXPECT_EQ(inner->localToGlobal({5, 0}), Point(120, 60));
    const Point back = inner->globalToLocal({120, 60});
    EXPECT_DOUBLE_EQ(back.x, 5);
    EXPECT_NEAR(back.y, 0, 1e-12);
    // The pointer is set in stage coordinates, so get_mouseX must undo both transforms to get back
    // to 5.
    stage->setMousePosition(120, 60);
    EXPECT_DOUBLE_EQ(inner->get_mouseX(), 5);

    // A scroll rectangle moves the content so that its corner sits at the object's origin.
    outer->set_scrollRect(Rectangle(5, 0, 100, 100));
    // Local (5, 0) less the corner (5, 0) is (0, 0), so the scale adds nothing and the point lands
    // on outer's position.
    EXPECT_EQ(outer->localToGlobal({5, 0}), Point(100, 50));
}

TEST(DisplayObject, RotationScaleAndMatrix) {
    auto s = make<Sprite>();
    struct Case {
        double in, stored;
    };
    // Angles are brought within -180 to 180 by whole turns: 270 - 360 = -90, -190 + 360 = 170. 540
    // gives 180 and not -180.
    for (const Case c : {Case{0, 0}, Case{270, -90}, Case{-190, 170}, Case{540, 180}, Case{720, 0}}) {
        s->set_rotation(c.in);
        EXPECT_DOUBLE_EQ(s->get_rotation(), c.stored) << c.in;
    }
    s->set_rotation(180);
    s->set_scaleX(3);
    // A half turn negates both axes: 3 becomes -3 and 1 becomes -1. The sign of the zero does not
    // matter, since -0.0 equals 0.
    EXPECT_EQ(s->get_matrix(), Matrix(-3, 0, -0.0, -1, 0, 0));

    Matrix m;
    m.scale(2, -4);
    m.translate(7, 8);
    // This matrix could also be read as scales -2 and 4 with a half turn. The checks below fix the
    // reading: the flip goes into scaleY and the rotation stays 0.
    s->set_matrix(m);
    EXPECT_DOUBLE_EQ(s->get_scaleX(), 2);
    EXPECT_DOUBLE_EQ(s->get_scaleY(), -4);
    EXPECT_DOUBLE_EQ(s->get_rotation(), 0);
    EXPECT_DOUBLE_EQ(s->get_x(), 7);
    // Setting the matrix through the transform acts on the sprite itself, so the identity brings
    // scaleY back from -4 to 1.
    s->get_transform().set_matrix(Matrix());
    EXPECT_DOUBLE_EQ(s->get_scaleY(), 1);

    // Alpha is clamped to the range 0 to 1 and values outside it are not rejected.
    s->set_alpha(1.5);
    EXPECT_DOUBLE_EQ(s->get_alpha(), 1);
    s->set_alpha(-2);
    EXPECT_DOUBLE_EQ(s->get_alpha(), 0);
}

TEST(DisplayObject, ConcatenatedColourAndVisibility) {
    auto stage = make<Stage>(10, 10);
    auto parent = make<Sprite>();
    auto child = make<Shape>();
    stage->addChild(parent);
    parent->addChild(child);
    parent->set_alpha(0.5);
    // This transform has an alpha multiplier of 1, yet the 0.5 set just before must survive it:
    // the 0.25 below is parent's 0.5 times child's 0.5.
    parent->set_colorTransform(ColorTransform(1, 0.5, 1, 1, 10, 0, 0, 0));
    child->get_transform().set_colorTransform(ColorTransform(0.5, 1, 1, 1, 20, 0, 0, 0));
    child->set_alpha(0.5);
    const ColorTransform ct = child->getConcatenatedColorTransform();
    EXPECT_DOUBLE_EQ(ct.alphaMultiplier, 0.25);
    EXPECT_DOUBLE_EQ(ct.redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(ct.greenMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(ct.redOffset, 30); // child's offset passes through the parent's multiplier 1
    EXPECT_TRUE(child->isVisibleInTree());
    // child's own flag is not touched; it becomes hidden through its parent.
    parent->set_visible(false);
    EXPECT_FALSE(child->isVisibleInTree());
}

TEST(DisplayObject, BoundsAndSize) {
    auto parent = make<Sprite>();
    auto box = make<ListBox>(40, 20);
    parent->addChild(box);
    box->set_x(10);
    box->set_scaleX(2);
    EXPECT_DOUBLE_EQ(box->get_width(), 80);
    EXPECT_DOUBLE_EQ(box->get_height(), 20);
    // In parent's coordinates the box starts at x 10 and is 40 * 2 = 80 wide.
    EXPECT_EQ(parent->getBounds(parent.get()), Rectangle(10, 0, 80, 20));
    // With no target the result is in the box's own coordinates, without its position or scale.
    EXPECT_EQ(box->getBounds(nullptr), Rectangle(0, 0, 40, 20));
    // The width is turned into a scale of the unscaled content: 20 / 40 = 0.5, whatever the scale
    // was before.
    box->set_width(20);
    EXPECT_DOUBLE_EQ(box->get_scaleX(), 0.5);
    box->set_rotation(90);
    // The scaled box is 20 by 20, so a quarter turn leaves both sizes at 20. The tolerance allows
    // for rounding in the sine and cosine.
    EXPECT_NEAR(box->get_width(), 20, 1e-9);
    EXPECT_NEAR(box->get_height(), 20, 1e-9);

    auto empty = make<Sprite>();
    empty->set_width(100); // nothing to scale
    // There is no width to divide by, so the scale keeps its value of 1.
    EXPECT_DOUBLE_EQ(empty->get_scaleX(), 1);
    EXPECT_DOUBLE_EQ(empty->get_width(), 0);
}

TEST(Stage, BroadcastReachesListenersOnTheStageInOrder) {
    auto stage = make<Stage>(10, 10);
    stage->name = "stage";
    auto a = named("a"), b = named("b"), off = named("off");
    stage->addChild(a);
    a->addChild(b);
    Log log;
    log.listen(*stage, Event::ENTER_FRAME);
    log.listen(*b, Event::ENTER_FRAME);
    // off has no place in the stage's tree, so it must be absent from both logs.
    log.listen(*off, Event::ENTER_FRAME);
    // Removed during the broadcast: still hears this one.
    a->addEventListener(Event::ENTER_FRAME, EventListener::lambda([&](Event&) {
                            log.lines.push_back("a");
                            // The second broadcast finds b already detached, and removing an
                            // object that is not a child throws.
                            if (b->get_parent()) a->removeChild(b);
                        }));
    Event frame(Event::ENTER_FRAME);
    stage->broadcastEvent(frame);
    // A broadcast goes to each listening object as its own target, so every logged phase is 2 and
    // nothing is captured or bubbled.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"stage:enterFrame:2", "a", "b:enterFrame:2"}));
    log.lines.clear();
    stage->broadcastEvent(frame);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"stage:enterFrame:2", "a"}));
}

TEST(Stage, PropertiesAndFocus) {
    auto stage = make<Stage>(1280, 720);
    EXPECT_EQ(stage->get_stageWidth(), 1280);
    EXPECT_EQ(stage->get_stageHeight(), 720);
    stage->set_scaleMode(platform::StageScaleMode::NO_SCALE);
    stage->set_align(platform::StageAlign::TOP_LEFT);
    EXPECT_EQ(stage->get_scaleMode(), platform::StageScaleMode::NO_SCALE);
    stage->set_frameRate(120);
    EXPECT_DOUBLE_EQ(stage->get_frameRate(), 120);
    // Zero is raised to the lowest rate, 0.01.
    stage->set_frameRate(0);
    EXPECT_DOUBLE_EQ(stage->get_frameRate(), 0.01);
    stage->set_displayState(platform::StageDisplayState::FULL_SCREEN);
    EXPECT_EQ(stage->get_displayState(), platform::StageDisplayState::FULL_SCREEN);

    auto a = named("a"), b = named("b");
    stage->addChild(a);
    stage->addChild(b);
    Log log;
    for (auto* o : {a.get(), b.get()}) {
        log.listen(*o, platform::FocusEvent::FOCUS_IN);
        log.listen(*o, platform::FocusEvent::FOCUS_OUT);
    }
    stage->set_focus(a.get());
    stage->set_focus(b.get());
    // The object losing focus hears about it before the new one gains it.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a:focusIn:2", "a:focusOut:2", "b:focusIn:2"}));
    EXPECT_EQ(stage->get_focus(), b.get());
    stage->removeChild(b); // focus does not stay on an object off the stage
    EXPECT_EQ(stage->get_focus(), nullptr);
    // b is off the stage now, so the request leaves the focus empty.
    stage->set_focus(b.get());
    EXPECT_EQ(stage->get_focus(), nullptr);
}

TEST(Stage, PointerTargetIsTheTopmostInteractiveObject) {
    auto stage = make<Stage>(200, 200);
    auto low = make<ListBox>(100, 100);
    auto high = make<ListBox>(50, 50);
    auto shape = make<BoxShape>(10, 10);
    auto holder = make<Sprite>();
    stage->addChild(low);
    stage->addChild(high);
    stage->addChild(holder);
    holder->addChild(shape);
    // Moves the 10 by 10 shape to x 150 to 160, clear of both boxes.
    holder->set_x(150);
    EXPECT_EQ(stage->pointerTargetAt(10, 10), high.get());
    // Outside the 50 by 50 box on top but inside the 100 by 100 one below it.
    EXPECT_EQ(stage->pointerTargetAt(70, 70), low.get());
    // Nothing lies here, so the stage itself is the target.
    EXPECT_EQ(stage->pointerTargetAt(190, 190), stage.get());
    // Shapes are not interactive: their container takes the event.
    EXPECT_EQ(stage->pointerTargetAt(155, 5), holder.get());

    // Pointer-transparent objects let the pointer through to what lies below.
    high->mouseEnabled = false;
    high->mouseChildren = false;
    EXPECT_EQ(stage->pointerTargetAt(10, 10), low.get());
    // A container that hides its children takes their events itself.
    auto group = make<Sprite>();
    auto inside = make<ListBox>(20, 20);
    group->addChild(inside);
    stage->addChild(group);
    group->mouseChildren = false;
    // inside covers this point and lies above both boxes, but the hit is credited to group, which
    // has no content of its own.
    EXPECT_EQ(stage->pointerTargetAt(5, 5), group.get());
    group->set_visible(false);
    // Hiding group removes inside from the hit test too, and high still lets the pointer through,
    // so low is next.
    EXPECT_EQ(stage->pointerTargetAt(5, 5), low.get());
}

TEST(Stage, AThrowingListenerLeavesTheListUsable) {
    auto stage = make<Stage>(10, 10);
    auto child = named("c");
    stage->addChild(child);
    child->addEventListener(Event::ENTER_FRAME,
                            EventListener::lambda([](Event&) { throw vudizi::Error("listener failed"); }));
    Event frame(Event::ENTER_FRAME);
    EXPECT_THROW(stage->broadcastEvent(frame), vudizi::Error);
    Event ping("ping", true);
    // Checks a direct dispatch as well as the broadcast, since the exception leaves through both.
    EXPECT_THROW(child->dispatchEvent(frame), vudizi::Error);
    child->removeAllEventListeners();
    // The removal must take effect at once, which shows that no dispatch is still counted as
    // running after the throws.
    EXPECT_FALSE(child->hasEventListener(Event::ENTER_FRAME));
    int heard = 0;
    child->addEventListener("ping", EventListener::lambda([&](Event&) { ++heard; }));
    stage->broadcastEvent(frame);
    EXPECT_TRUE(child->dispatchEvent(ping));
    EXPECT_EQ(heard, 1); // added at once, not parked as if a dispatch were still running
}

TEST(Stage, ObjectsOutlivingTheirContainersForgetIt) {
    // Held outside the block, so child lives on when stage and parent are released at its end. Its
    // links upward must be cleared then, or they would point to destroyed objects.
    Ref<Sprite> child = named("c");
    {
        auto stage = make<Stage>(10, 10);
        auto parent = named("p");
        stage->addChild(parent);
        parent->addChild(child);
    }
    EXPECT_EQ(child->get_parent(), nullptr);
    EXPECT_EQ(child->get_stage(), nullptr);
}
