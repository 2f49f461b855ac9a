/*
 * Follows a ui state from creation through layout loading, text lookup, cursor and focus, resizing
 * and events to its destruction. Most cases enter a RecordingState into a TransitionHarness and
 * read back the steps and events it logged while passing them to the real state. Cases with layout
 * files set up in a fixed order: temporary folder, asset root, files, library, and then the
 * harness. The harness sits in an inner block there, so it ends before the assets are reset and
 * the folder goes.
 */
#include "engine/addons/ui/VzUIState.h"
#include "engine/addons/transition/TransitionData.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUI.h"
#include "engine/addons/ui/VzUICursor.h"
#include "engine/addons/ui/VzUISprite.h"
#include "engine/addons/ui/VzUITooltipManager.h"
#include "engine/addons/ui/interfaces/ICursorPointable.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/game/VzSubState.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Error.h"
#include "kit/Trace.h"
#include "platform/display/Assets.h"
#include "tests/common/TempDir.h"
#include "tests/engine/addons/TransitionHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace vztest {
namespace {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::addons::ui::U;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUICursor;
using vudizi::addons::ui::VzUIState;
using vudizi::addons::ui::XmlAccess;

// The cache key of a small bitmap that createUI also puts on the layout's clean-up list. Whether
// the key is still cached tells whether the clean-up has run.
constexpr const char* CACHED_KEY = "ui-state-test-scaled";

// A plain widget the focus cursor may land on.
class PointableSprite : public vudizi::addons::ui::VzUISprite,
                        public vudizi::addons::ui::interfaces::ICursorPointable {};

// Records what create does, in order, through the state's overridable steps and the layout's
// announcement; the layout it makes holds three widgets, the first of them hidden.
class RecordingState : public VzUIState {
public:
    std::vector<std::string> log;
    std::vector<std::string> events;

    // Needs to be called before the state is entered, as the layout is read during create.
    void setLayout(const std::string& id) { _xml_id = id; }
    void setMakeCursor(bool value) { _makeCursor = value; }
    [[nodiscard]] bool hasPendingVars() const { return _ui_vars.has_value(); }
    [[nodiscard]] bool reloadPending() const { return _reload; }
    [[nodiscard]] int32_t countdown() const { return _reload_countdown; }

    // Logged before the base call, so the entry marks when the step begins.
    Ref<VzUICursor> createCursor() override {
        log.push_back("cursor");
        return VzUIState::createCursor();
    }
    // Logs whether the tooltip manager already exists at this point, then lets the base build the
    // layout object and adds the test's own widgets to it.
    Ref<VzUI> createUI(const XmlAccess& data, vudizi::addons::ui::interfaces::IEventGetter* sandbox,
                       VzUI* superIndex, const Ref<vudizi::addons::ui::interfaces::IFireTongue>& tongue,
                       const std::string& liveFilePath) override {
        log.push_back(std::string("ui, tooltips ") + (tooltips ? "made" : "missing"));
        Ref<VzUI> made = VzUIState::createUI(data, sandbox, superIndex, tongue, liveFilePath);
        // The last two spots share a row, and the third is further left. With the first sprite
        // hidden, reading order therefore starts at index 2 and not at index 1, which was added
        // earlier.
        const double spots[][2] = {{0, 0}, {50, 40}, {10, 40}};
        for (const auto& spot : spots) made->add(make<PointableSprite>(spot[0], spot[1]));
        made->get_members()[0]->set_visible(false);
        // Without a bitmap front end nothing is cached, and cached() then answers false as well.
        if (VzG::bitmap) {
            (void)VzG::bitmap->create(2, 2, vudizi::util::VzColor::WHITE, false, std::string(CACHED_KEY));
            made->addToCleanup(CACHED_KEY);
        }
        return made;
    }
    // Each name goes into both lists: events holds nothing else, while log shows where the event
    // falls among the creation steps.
    void getEvent(const std::string& name, const Dynamic&, const Dynamic&, const Dynamic&) override {
        events.push_back(name);
        log.push_back(name);
    }
    // The cache is looked at before the base opens the sub-state, so the entry describes the
    // moment of the request.
    void openSubState(const Ref<vudizi::VzSubState>& subState) override {
        log.push_back(std::string("open sub-state, cache ") + (cached() ? "kept" : "cleaned"));
        VzUIState::openSubState(subState);
    }
    // Written after the base call, which makes it the last entry and shows the cache as create
    // leaves it.
    void create() override {
        VzUIState::create();
        log.push_back(std::string("created, cache ") + (cached() ? "kept" : "cleaned"));
    }
    static bool cached() { return VzG::bitmap && VzG::bitmap->get(std::string(CACHED_KEY)); }
};

Ref<vudizi::addons::transition::TransitionData> fade() {
    return make<vudizi::addons::transition::TransitionData>("fade", vudizi::util::VzColor::WHITE, 0.05);
}

TEST(VzUIState, CreateOrder) {
    TransitionHarness harness;
    // An intro transition is given but no outro. It is the intro that makes create open a
    // sub-state; the state without transitions in the next test has none.
    const auto state = make<RecordingState>(fade(), nullptr);
    state->setMakeCursor(true);
    harness.enter(state);
    // The clean-up must wait until the sub-state has been opened, which is why the cache is kept
    // in the fourth entry and cleaned in the last.
    EXPECT_EQ(state->log, (std::vector<std::string>{"cursor", "ui, tooltips made", "finish_load",
                                                    "open sub-state, cache kept", "created, cache cleaned"}));
    ASSERT_TRUE(state->ui());
    ASSERT_TRUE(state->cursor);
    // The cursor is made first but added second, so creation order and member order differ.
    ASSERT_EQ(state->members.size(), 2u);
    EXPECT_EQ(state->members[0], state->ui());
    EXPECT_EQ(state->members[1], state->cursor) << "the cursor is a member after the layout";
    // The hidden sprite is counted among the cursor's widgets, it is just not chosen as the
    // starting one.
    ASSERT_EQ(state->cursor->widgets().size(), 3u);
    EXPECT_EQ(state->cursor->getCurrentWidget(), state->ui()->get_members()[2])
        << "starts on the first visible widget in reading order";
    ASSERT_TRUE(state->tooltips);
    EXPECT_EQ(state->tooltips->state, state.get());
}

TEST(VzUIState, WithoutALayoutTheUIIsEmptyAndThereIsNoCursor) {
    TransitionHarness harness;
    const auto state = make<VzUIState>();
    harness.enter(state);
    // A layout object exists even without a layout id, so callers can use ui() after creation. It
    // just has no members and no data.
    ASSERT_TRUE(state->ui());
    EXPECT_EQ(state->ui()->get_length(), 0);
    EXPECT_FALSE(state->ui()->data());
    EXPECT_TRUE(state->tooltips);
    EXPECT_FALSE(state->cursor);
    EXPECT_FALSE(state->subState);
}

TEST(VzUIState, UIVariablesAreHandedOverAndCleared) {
    TransitionHarness harness;
    const auto state = make<RecordingState>();
    // No layout exists yet, so the value is held by the state and handed over on entry. Once the
    // layout is there, the setter passes values straight on and nothing is left pending.
    state->setUIVariable("mode", "edit");
    EXPECT_TRUE(state->hasPendingVars());
    harness.enter(state);
    EXPECT_FALSE(state->hasPendingVars());
    EXPECT_EQ(state->ui()->getVariable("mode"), "edit");
    state->setUIVariable("mode", "play");
    EXPECT_EQ(state->ui()->getVariable("mode"), "play");
    EXPECT_FALSE(state->hasPendingVars());
}

// Echoes the context and the flag, so an answer shows both that it came from the provider and
// which context was passed.
class StateTongue : public vudizi::addons::ui::interfaces::IFireTongue {
public:
    std::string get(const std::string& flag, const std::string& context, bool) override {
        return "[" + context + ":" + flag + "]";
    }
};

TEST(VzUIState, TextComesFromTheProviderThenTheFallbackThenTheFlag) {
    TransitionHarness harness;
    const auto state = make<VzUIState>();
    // With neither a provider nor a fallback the flag itself is the text.
    EXPECT_EQ(state->getText("$HELLO"), "$HELLO");
    std::string seenContext;
    state->getTextFallback = [&](const std::string& flag, const std::string& context, bool) {
        seenContext = context;
        return flag + "!";
    };
    EXPECT_EQ(state->getText("$HELLO"), "$HELLO!");
    // The context was left out of the call, so this is the default one.
    EXPECT_EQ(seenContext, "ui");
    // Set before the state is entered. From then on the provider's answer wins, although the
    // fallback is still in place.
    VzUIState::static_tongue = make<StateTongue>();
    harness.enter(state);
    EXPECT_EQ(state->getText("$HELLO", "menu"), "[menu:$HELLO]");
    EXPECT_EQ(state->get_tongue(), VzUIState::static_tongue);
    EXPECT_TRUE(state->ui()->getTextFallback) << "the fallback reaches the layout";
}

TEST(VzUIState, TheCursorHidesWhileASubStateIsOpen) {
    TransitionHarness harness;
    const auto state = make<RecordingState>();
    state->setMakeCursor(true);
    state->hideCursorOnSubstate = true;
    harness.enter(state);
    ASSERT_TRUE(state->cursor);
    state->openSubState(make<vudizi::VzSubState>());
    EXPECT_FALSE(state->cursor->visible);
    state->closeSubState();
    EXPECT_TRUE(state->cursor->visible);

    // Closing a sub-state has to restore the cursor's earlier visibility. Simply showing it would
    // reveal a cursor that the game had hidden itself.
    state->cursor->set_visible(false);
    state->openSubState(make<vudizi::VzSubState>());
    state->closeSubState();
    EXPECT_FALSE(state->cursor->visible) << "a cursor hidden before stays hidden";

    state->cursor->set_visible(true);
    state->hideCursorOnSubstate = false;
    state->openSubState(make<vudizi::VzSubState>());
    EXPECT_TRUE(state->cursor->visible);
}

TEST(VzUIState, AResizeRebuildsTheUIAtTheNextUpdateWhenAsked) {
    TransitionHarness harness;
    const auto state = make<RecordingState>();
    harness.enter(state);
    // This handle keeps the old layout object alive after the rebuild, so it can be compared with
    // the new one and its released group can be read.
    const Ref<VzUI> before = state->ui();
    state->onResize(320, 180);
    EXPECT_FALSE(state->reloadPending());
    harness.step();
    EXPECT_EQ(state->ui(), before);

    state->reload_ui_on_resize = true;
    state->onResize(320, 180);
    // Two resizes before an update leave one pending rebuild with a countdown of 1, not 2.
    state->onResize(320, 180);
    EXPECT_TRUE(state->reloadPending());
    EXPECT_EQ(state->countdown(), 1);
    // One update brings the countdown to 0, clears the pending flag and swaps the layout.
    harness.step();
    EXPECT_FALSE(state->reloadPending());
    EXPECT_EQ(state->countdown(), 0);
    ASSERT_TRUE(state->ui());
    EXPECT_NE(state->ui(), before);
    EXPECT_EQ(before->group, nullptr) << "the old layout was destroyed";
    EXPECT_EQ(state->members.back(), state->ui());
}

TEST(VzUIState, DestroyReleasesTheUIAndTheTooltipsFirst) {
    TransitionHarness harness;
    const auto state = make<RecordingState>(fade(), fade());
    harness.enter(state);
    // The layout and the tooltips are held here so that they can still be inspected after the
    // state has let go of its own handles.
    const Ref<VzUI> ui = state->ui();
    const auto tooltips = state->tooltips;
    const std::size_t members = state->members.size();
    state->destroy();
    EXPECT_TRUE(state->destroyed);
    EXPECT_FALSE(state->ui());
    EXPECT_FALSE(state->tooltips);
    // The manager must drop its pointer back to the state, which would otherwise outlive the state
    // it points to.
    EXPECT_EQ(tooltips->state, nullptr);
    EXPECT_EQ(ui->group, nullptr);
    EXPECT_FALSE(state->transIn);
    EXPECT_FALSE(state->transOut);
    (void)members;
    // By now the handles are empty, and a second destroy has to cope with that.
    state->destroy();
}

// The assets read from a folder of the test's own while it lives, put back however the test ends.
class OwnAssets {
public:
    // The reset comes before the new root, so libraries loaded by an earlier test are not carried
    // over.
    explicit OwnAssets(const std::filesystem::path& root) {
        platform::Assets::reset();
        platform::Assets::setRoot(root);
    }
    ~OwnAssets() { platform::Assets::reset(); }
    // Not copyable, because the end of a copy would reset the assets while the first object still
    // needs them.
    OwnAssets(const OwnAssets&) = delete;
    OwnAssets& operator=(const OwnAssets&) = delete;
};

TEST(VzUIState, LayoutTextErrorsAreSwallowed) {
    TempDir dir;
    const OwnAssets assets(dir.path());
    // The folders are made first, since an output stream fails quietly when its folder does not
    // exist.
    std::filesystem::create_directories(dir.path() / "assets/xml");
    std::filesystem::create_directories(dir.path() / "manifest");
    std::ofstream(dir.path() / "manifest/default.json") << R"({"name": "default", "rootPath": "assets"})";
    std::ofstream(dir.path() / "assets/xml/good.xml") << "<data><sprite id=\"a\"/></data>";
    std::ofstream(dir.path() / "assets/xml/broken.xml") << "<data><sprite";
    std::ofstream(dir.path() / "assets/xml/comment.xml") << "<!-- nothing -->";
    platform::Assets::loadLibrary("default");
    {
        TransitionHarness harness;
        const auto good = make<RecordingState>();
        good->setLayout("good");
        harness.enter(good);
        EXPECT_EQ(good->events, std::vector<std::string>{"finish_load"});
        ASSERT_TRUE(good->ui()->data());
        EXPECT_STREQ(good->ui()->data().node.name(), "data");

        // Three ways to have no layout: text cut off inside a tag, a document with no element, and
        // no file at all. None of them may throw out of create or send "finish_load".
        for (const char* id : {"broken", "comment", "missing"}) {
            SCOPED_TRACE(id);
            const auto state = make<RecordingState>();
            state->setLayout(id);
            EXPECT_NO_THROW(harness.enter(state));
            EXPECT_TRUE(state->events.empty()) << "nothing was loaded";
            EXPECT_FALSE(state->ui()->data());
        }
    }
    // One level down the cases differ: a missing file gives an empty result, while bad text
    // throws. The state above turns both into a layout without data.
    EXPECT_FALSE(U::getXML("missing"));
    EXPECT_THROW((void)U::getXML("broken"), vudizi::Error);
    EXPECT_THROW((void)U::getXML("comment"), vudizi::Error) << "a document without an element is refused";
    // The "raw:" form takes the path as written, without the layout folder, and the extension is
    // still added.
    EXPECT_TRUE(U::getXML("raw:assets/xml/good"));
    // With false as the last argument the whole document node is returned instead of its first
    // element.
    EXPECT_EQ(U::getXML("good", "assets/xml/", false).node.type(), pugi::node_document);
}

// Static storage, because the trace function below captures nothing and needs a place it can
// reach.
std::vector<std::string>& refusalTraces() {
    static std::vector<std::string> lines;
    return lines;
}

// Keeps the traces in refusalTraces() while it lives, and puts the trace function back however
// the test ends.
class KeepRefusals {
public:
    // The current trace function is saved in the initialiser, before the body replaces it.
    KeepRefusals() : _kept(vudizi::getTraceFunction()) {
        vudizi::setTraceFunction([](std::string_view message, const vudizi::SourceLocation&) {
            refusalTraces().emplace_back(message);
        });
    }
    ~KeepRefusals() {
        vudizi::setTraceFunction(_kept);
        refusalTraces().clear();
    }
    // Not copyable, as each copy would put the trace function back and clear the lines when it
    // ends.
    KeepRefusals(const KeepRefusals&) = delete;
    KeepRefusals& operator=(const KeepRefusals&) = delete;

private:
    vudizi::TraceFunction _kept;
};

TEST(VzUIState, AScreenWhoseLayoutIsRefusedSaysSoAndGoesOn) {
    TempDir dir;
    const OwnAssets assets(dir.path());
    std::filesystem::create_directories(dir.path() / "assets/xml");
    std::filesystem::create_directories(dir.path() / "manifest");
    std::ofstream(dir.path() / "manifest/default.json") << R"({"name": "default", "rootPath": "assets"})";
    std::ofstream(dir.path() / "assets/xml/loop.xml")
        << R"(<data><default id="layout"><layout/></default><layout id="x"/></data>)";
    std::ofstream(dir.path() / "assets/xml/huge.xml")
        << R"(<data><box id="a" width="16000" height="16000"/><box id="b" width="16000" height="16000"/></data>)";
    platform::Assets::loadLibrary("default");
    const KeepRefusals refusals;
    {
        TransitionHarness harness;
        // In "loop" the definition named "layout" contains a layout element that resolves to the
        // same definition again, without end. In "huge" each box asks for 16000 * 16000 =
        // 256,000,000 pixels.
        const struct {
            const char* id;
            const char* refusal;
        } cases[] = {
            {"loop", "Layout refused: A layout holds itself through its definitions"},
            {"huge", "Layout refused: The layout: a bitmap of 16000x16000 is past its bitmap budget"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            // The list is shared by both cases, so the front line must belong to the current one.
            refusalTraces().clear();
            const auto state = make<RecordingState>();
            state->setLayout(c.id);
            EXPECT_NO_THROW(harness.enter(state));
            ASSERT_FALSE(refusalTraces().empty());
            // Just the beginning is compared, so the message may go on with further detail.
            EXPECT_TRUE(refusalTraces().front().starts_with(c.refusal)) << refusalTraces().front();
            // Unlike text that cannot be read, a refused layout still announces that loading has
            // finished.
            EXPECT_EQ(state->events, std::vector<std::string>{"finish_load"});
            // The three sprites added in createUI are gone as well: a refusal empties the whole
            // layout.
            EXPECT_EQ(state->ui()->get_length(), 0) << "the screen runs without its layout";
            // Two more updates show that the empty screen keeps running after create.
            EXPECT_NO_THROW(harness.step(2));
        }
    }
}

TEST(VzUIState, ALayoutOutsideTheLayoutFolderIsReadByItsWholeId) {
    TempDir dir;
    const OwnAssets assets(dir.path());
    std::filesystem::create_directories(dir.path() / "assets/screens");
    std::filesystem::create_directories(dir.path() / "manifest");
    std::ofstream(dir.path() / "manifest/default.json") << R"({"name": "default", "rootPath": "assets"})";
    std::ofstream(dir.path() / "assets/screens/menu.xml") << "<menu/>";
    platform::Assets::loadLibrary("default");
    {
        TransitionHarness harness;
        const auto state = make<RecordingState>();
        // Under the layout folder this id would lead to assets/xml/assets/screens/menu.xml, which
        // does not exist. The second try takes the id as a path from the root.
        state->setLayout("assets/screens/menu");
        harness.enter(state);
        ASSERT_TRUE(state->ui()->data()) << "the second try reads the id + \".xml\"";
        EXPECT_STREQ(state->ui()->data().node.name(), "menu");
    }
}

TEST(VzUIState, EventsReachTheLeafUIStateOnly) {
    TransitionHarness harness;
    const auto state = make<RecordingState>();
    harness.enter(state);
    // Drops the "finish_load" of the entry, so the counts below cover just the events sent here.
    state->events.clear();
    VzUI::event("click_button", nullptr, nullptr);
    EXPECT_EQ(state->events, std::vector<std::string>{"click_button"});

    state->openSubState(make<vudizi::VzSubState>());
    // The step lets the requested sub-state take its place before the next event is sent.
    harness.step();
    ASSERT_TRUE(state->subState);
    VzUI::event("click_button", nullptr, nullptr);
    // The count stays at 1: the state underneath does not hear an event while something else is on
    // top.
    EXPECT_EQ(state->events.size(), 1u) << "a plain sub-state on top hears nothing";

    state->closeSubState();
    harness.step();
    // Without a cursor, cursor events and forced focus still have to work.
    state->cursor = nullptr;
    state->onCursorEvent("cursor_click", state->ui()->get_members()[1]);
    EXPECT_EQ(state->events.back(), "cursor_click");
    state->forceFocus(true, state->ui()->get_members()[1]);
    EXPECT_EQ(state->ui()->get_focus(), state->ui()->get_members()[1]);
    // With false the call takes the focus away from the widget that holds it, leaving the layout
    // with none.
    state->forceFocus(false, state->ui()->get_members()[1]);
    EXPECT_FALSE(state->ui()->get_focus());
}

} // namespace
} // namespace vztest
