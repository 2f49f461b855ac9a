/*
 * Steps a small game through the harness and checks how a transitionable state holds back a switch
 * until its cover has finished, and how a new state starts covered and then uncovers itself. The
 * usual path is to enter a state, ask for a switch with VzG::switchState, step, and compare the
 * current state, the requested state and the open sub-state. The skip flags and default
 * descriptions are static members of the state class, so each test sets them before the call that
 * reads them: before making a state, or before requesting a switch. The closing test checks the
 * defaults of a description by itself.
 */
#include "engine/addons/transition/VzTransitionableState.h"
#include "engine/addons/transition/Transition.h"
#include "engine/addons/transition/TransitionData.h"
#include "engine/addons/transition/TransitionEffect.h"
#include "engine/core/VzPoint.h"
#include "engine/game/VzSubState.h"
#include "tests/engine/addons/TransitionHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vztest {
namespace {

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzState;
using vudizi::addons::transition::Transition;
using vudizi::addons::transition::TransitionData;
using vudizi::addons::transition::VzTransitionableState;

// 0.05 s: six steps of motion at 120 steps a second.
Ref<TransitionData> description(const std::string& type) {
    return make<TransitionData>(type, vudizi::util::VzColor::WHITE, 0.05);
}

// The state being left, with what it had open at each step.
class LeavingState : public VzTransitionableState {};

struct LeaveCase {
    const char* name;
    const char* outType; // null: no description at all
    bool skipNextTransOut;
    // True when the request is recorded within the switchState call itself, false when the leaving
    // state holds it back behind its cover.
    bool allowedAtOnce;
    // The skip flag is used up only where there was a cover to skip: the "fade" row turns it from
    // true to false, while the null and "wipe" rows leave it true for a later state.
    bool flagAfter;
    bool opensCover;
    // Steps from the request to the switch: the cover's motion, the step in which its finishing
    // timer fires, and the step that switches.
    int32_t minSteps;
    // For the fade, six steps of motion, one for the timer and one for the switch make 8, so the
    // row allows 7 to 9. The tiles take 23 to 28 with the same duration.
    int32_t maxSteps;
};

class TransitionHandshake : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(TransitionHandshake, SwitchesToTheFirstTargetOnceTheCoverHasFinished) {
    const LeaveCase& c = GetParam();
    TransitionHarness harness;
    const auto leaving = make<LeavingState>(nullptr, c.outType ? description(c.outType) : nullptr);
    harness.enter(leaving);
    ASSERT_EQ(harness.current(), leaving.get());
    ASSERT_FALSE(leaving->subState) << "no entering transition was asked for";

    // Set after entering and before the first request, because that request is what reads the flag
    // and may clear it.
    VzTransitionableState::skipNextTransOut = c.skipNextTransOut;
    const auto first = make<VzState>();
    const auto second = make<VzState>();
    VzG::switchState(first);
    EXPECT_EQ(harness.requested() == first.get(), c.allowedAtOnce);
    EXPECT_EQ(VzTransitionableState::skipNextTransOut, c.flagAfter);
    // In the FadeSkipped row the flag is already false by now, yet this request must pass as well:
    // a skip covers the whole departure, not just one request.
    VzG::switchState(second);
    if (!c.allowedAtOnce) {
        EXPECT_EQ(harness.requested(), leaving.get()) << "a second target is refused";
    }

    bool coverSeen = false;
    bool uncoveredBeforeSwitch = false;
    int32_t steps = 0;
    // The limit of 100 ends the loop if the switch never comes; the check against maxSteps then
    // fails instead of the test hanging.
    while (harness.current() == leaving.get() && steps < 100) {
        harness.step();
        ++steps;
        // The switching step is counted but not inspected, so closing the sub-state as part of the
        // switch cannot be mistaken for an early uncovering.
        if (harness.current() != leaving.get()) break;
        coverSeen = coverSeen || bool(leaving->subState);
        // Finished but without a sub-state, while still the current state, would mean that a bare
        // screen was shown between cover and switch.
        if (leaving->transOutFinished && !leaving->subState) uncoveredBeforeSwitch = true;
    }
    EXPECT_EQ(coverSeen, c.opensCover);
    EXPECT_FALSE(uncoveredBeforeSwitch) << "the screen stays covered until the switch";
    // Without a cover both requests are recorded before any step runs, so the second replaces the
    // first. With a cover the second is refused and the first is kept.
    if (c.allowedAtOnce && !c.opensCover) {
        EXPECT_EQ(harness.current(), second.get()) << "the last request recorded before the step wins";
    } else {
        EXPECT_EQ(harness.current(), first.get()) << "the first target wins";
    }
    EXPECT_GE(steps, c.minSteps);
    EXPECT_LE(steps, c.maxSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, TransitionHandshake,
    ::testing::Values(LeaveCase{"NoDescription", nullptr, false, true, false, false, 1, 1},
                      LeaveCase{"NoDescriptionKeepsTheSkipFlag", nullptr, true, true, true, false, 1, 1},
                      LeaveCase{"TypeNone", "none", false, true, false, false, 1, 1},
                      LeaveCase{"UnknownTypeIsNone", "wipe", true, true, true, false, 1, 1},
                      LeaveCase{"Fade", "fade", false, false, false, true, 7, 9},
                      LeaveCase{"Tiles", "tiles", false, false, false, true, 23, 28},
                      LeaveCase{"FadeSkipped", "fade", true, true, false, false, 1, 1}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST(TransitionHandshake, EveryRequestIsAllowedOnceTheCoverHasFinished) {
    TransitionHarness harness;
    const auto leaving = make<LeavingState>(nullptr, description("fade"));
    harness.enter(leaving);
    const auto first = make<VzState>();
    // This request is held back and starts the cover; the loop below then steps until the cover
    // reports that it has finished.
    VzG::switchState(first);
    int32_t guard = 0;
    while (!leaving->transOutFinished && guard++ < 100) harness.step();
    ASSERT_TRUE(leaving->transOutFinished);
    // Finishing the cover passes on the target it was holding, without a further switchState call.
    EXPECT_EQ(harness.requested(), first.get());
    const auto later = make<VzState>();
    // Asked between the end of the cover and the next step, this target is no longer refused and
    // replaces the first one.
    VzG::switchState(later);
    EXPECT_EQ(harness.requested(), later.get());
    EXPECT_TRUE(leaving->exiting());
    harness.step();
    EXPECT_EQ(harness.current(), later.get());
}

// A sub-state that notes whether it was opened and whether it was ended.
class Overlay : public vudizi::VzSubState {
public:
    bool created = false;
    bool destroyed = false;
    void create() override { created = true; }
    void destroy() override {
        destroyed = true;
        vudizi::VzSubState::destroy();
    }
};

struct OverlayCase {
    const char* name;
    // False is the control row: the state stays, so the overlay must open normally.
    bool leaving;
    bool skipNextTransOut;
    // Steps between the switch request and the opening of the sub-state.
    int32_t stepsBefore;
};

class SubStateOverALeavingState : public ::testing::TestWithParam<OverlayCase> {};

// A sub-state opened over the cover would close it, and the switch it holds back would never
// come: a leaving state keeps its cover and ends the other sub-state unopened.
TEST_P(SubStateOverALeavingState, IsRefusedAndTheSwitchGoesThrough) {
    const OverlayCase& c = GetParam();
    TransitionHarness harness;
    const auto state = make<LeavingState>(nullptr, description("fade"));
    harness.enter(state);
    VzTransitionableState::skipNextTransOut = c.skipNextTransOut;
    const auto next = make<VzState>();
    if (c.leaving) VzG::switchState(next);
    // Zero steps puts the overlay in the same step as the request. The skipped row needs zero, as
    // a single step would already switch and fail the assertion below. Three steps fall inside the
    // fade, which takes at least seven.
    harness.step(c.stepsBefore);
    ASSERT_EQ(harness.current(), state.get());

    const auto overlay = make<Overlay>();
    // This only asks for the overlay; the outcome is read after the step that follows.
    state->openSubState(overlay);
    harness.step();
    if (!c.leaving) {
        EXPECT_EQ(state->subState, overlay);
        EXPECT_TRUE(overlay->created);
        EXPECT_FALSE(overlay->destroyed);
        return;
    }
    EXPECT_TRUE(overlay->destroyed);
    EXPECT_FALSE(overlay->created);
    // In the skipped row the step above has already switched, so there is no cover left to look
    // at.
    if (harness.current() == state.get()) {
        EXPECT_TRUE(vudizi::refCast<Transition>(state->subState)) << "the cover stays open";
    }
    // Twenty steps are well beyond the nine that a fade may take, so a switch still missing here
    // is one that was lost.
    harness.step(20);
    EXPECT_EQ(harness.current(), next.get());
}

INSTANTIATE_TEST_SUITE_P(Opened, SubStateOverALeavingState,
                         ::testing::Values(OverlayCase{"InTheStepOfTheRequest", true, false, 0},
                                           OverlayCase{"WhileTheCoverMoves", true, false, 3},
                                           OverlayCase{"AfterASkippedCover", true, true, 0},
                                           OverlayCase{"OverAStateThatStays", false, false, 3}),
                         [](const ::testing::TestParamInfo<OverlayCase>& info) {
                             return std::string(info.param.name);
                         });

struct EnterCase {
    const char* name;
    const char* inType;
    bool skipNextTransIn;
    bool opensCover;
    // As with leaving, the flag is cleared only when a real transition was skipped; a null or
    // "none" description leaves it true.
    bool flagAfter;
};

class TransitionEntering : public ::testing::TestWithParam<EnterCase> {};

TEST_P(TransitionEntering, UncoversTheNewStateUnlessSkipped) {
    const EnterCase& c = GetParam();
    TransitionHarness harness;
    // Must come before the state is made and entered, since entering is where the flag is read.
    VzTransitionableState::skipNextTransIn = c.skipNextTransIn;
    const auto entering = make<VzTransitionableState>(c.inType ? description(c.inType) : nullptr, nullptr);
    harness.enter(entering);
    EXPECT_EQ(VzTransitionableState::skipNextTransIn, c.flagAfter);
    harness.step();
    EXPECT_EQ(bool(entering->subState), c.opensCover);
    if (!c.opensCover) return;
    // Keeps the transition alive after the state lets go of it, so that its effect can still be
    // read at the end.
    const auto cover = vudizi::refCast<Transition>(entering->subState);
    ASSERT_TRUE(cover);
    // Six steps of motion plus a margin for the finishing timer and the closing.
    harness.step(12);
    EXPECT_FALSE(entering->subState) << "the entering transition closes itself";
    EXPECT_TRUE(cover->effect() == nullptr) << "closing destroyed it";
}

INSTANTIATE_TEST_SUITE_P(
    Entering, TransitionEntering,
    ::testing::Values(EnterCase{"Fade", "fade", false, true, false},
                      EnterCase{"FadeSkipped", "fade", true, false, false},
                      EnterCase{"NoDescriptionKeepsTheSkipFlag", nullptr, true, false, true},
                      EnterCase{"NoneKeepsTheSkipFlag", "none", true, false, true},
                      EnterCase{"UnknownTypeIsNone", "wipe", false, false, false}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

TEST(TransitionHandshake, TheFirstDrawnFrameOfANewStateIsCovered) {
    TransitionHarness harness;
    const auto entering = make<VzTransitionableState>(description("fade"), nullptr);
    harness.enter(entering);
    // Read without a further step: a cover that opened one step later would let the new state show
    // bare for a frame.
    const auto cover = vudizi::refCast<Transition>(entering->subState);
    ASSERT_TRUE(cover && cover->effect()) << "opened in the step that created the state";
    const auto back = cover->effect()->get_members().at(0);
    // The limit is below 1 because the motion may already have advanced once: one of six even
    // steps from 1 leaves about 0.83.
    EXPECT_GT(back->alpha, 0.8) << "uncovering starts from a full cover";
}

TEST(TransitionHandshake, DefaultsFillOnlyWhatIsMissing) {
    TransitionHarness harness;
    const auto defaultIn = description("fade");
    const auto defaultOut = description("tiles");
    const auto own = description("fade");
    VzTransitionableState::defaultTransIn = defaultIn;
    VzTransitionableState::defaultTransOut = defaultOut;
    // The first argument is given and must win over its default; the second is null and must be
    // filled. Both own and defaultIn have type "fade", so the comparison has to be by reference,
    // not by type.
    const auto state = make<VzTransitionableState>(own, nullptr);
    EXPECT_EQ(state->transIn, own);
    EXPECT_EQ(state->transOut, defaultOut);
    EXPECT_TRUE(state->get_hasTransIn());
    // Destroying drops the state's references only. The defaults are shared between states, so
    // their contents have to survive.
    state->destroy();
    EXPECT_FALSE(state->transIn);
    EXPECT_FALSE(state->transOut);
    EXPECT_EQ(defaultIn->type, "fade") << "the shared descriptions are not destroyed";
}

TEST(TransitionHandshake, WithoutDescriptionsNoSubStateIsEverOpened) {
    TransitionHarness harness;
    const auto plain = make<VzTransitionableState>();
    harness.enter(plain);
    EXPECT_FALSE(plain->subState);
    const auto next = make<VzState>();
    VzG::switchState(next);
    EXPECT_EQ(harness.requested(), next.get());
    EXPECT_FALSE(plain->subState);
}

TEST(TransitionData, DefaultsCoverTheWholeGameInWhite) {
    TransitionHarness harness;
    const auto data = make<TransitionData>();
    EXPECT_EQ(data->type, "fade");
    // Both sides are cast to a signed 32-bit value, so opaque white compares as -1 on each.
    EXPECT_EQ(static_cast<int32_t>(data->color), static_cast<int32_t>(0xFFFFFFFFu));
    EXPECT_DOUBLE_EQ(data->duration, 1.0);
    EXPECT_DOUBLE_EQ(data->direction->x, 0);
    EXPECT_DOUBLE_EQ(data->direction->y, 0);
    EXPECT_DOUBLE_EQ(data->region->width, TransitionHarness::WIDTH);
    EXPECT_DOUBLE_EQ(data->region->height, TransitionHarness::HEIGHT);
    ASSERT_TRUE(data->tweenOptions);
    EXPECT_FALSE(data->tweenOptions->onComplete);
    data->destroy();
    // A second destroy must do nothing, even though the first has already dropped the fields.
    data->destroy();
    EXPECT_FALSE(data->tweenOptions);
    EXPECT_FALSE(data->region);
}

} // namespace
} // namespace vztest
