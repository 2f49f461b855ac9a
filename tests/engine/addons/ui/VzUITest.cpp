/*
 * Checks the layout class: lookups through parent layouts, adding and replacing widgets, merging
 * XML definitions, events, text, focus and the input delay. TestUI fills the indexes by hand and
 * counts the events that reach it, while Owner stands at the top and records what is passed up. A
 * layout has both an owner, which hears its events, and a parent, which its lookups climb to; the
 * tests often use one object for both. The static calls are tested apart, against a real chain of
 * states, because they look for the topmost UI state at the time of the call.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/VzUIState.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/addons/ui/interfaces/IVzUIClickable.h"
#include "engine/addons/ui/interfaces/IVzUIState.h"
#include "engine/core/VzG.h"
#include "engine/game/VzSubState.h"
#include "kit/Error.h"
#include "tests/engine/addons/TransitionHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vztest {
namespace {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUIGroup;
using vudizi::addons::ui::XmlAccess;
namespace interfaces = vudizi::addons::ui::interfaces;

// The document travels with the node because a pugi node is only a handle into it and would dangle
// without it. Text that fails to parse marks the test as failed but does not stop it.
XmlAccess parseData(const std::string& text) {
    auto document = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(document->load_string(text.c_str())) << text;
    return {document, document->document_element()};
}

// Raw format adds no indentation or line breaks, so the result can be compared with a literal
// string.
std::string print(const XmlAccess& access) {
    std::ostringstream out;
    access.node.print(out, "", pugi::format_raw);
    return out.str();
}

// A layout whose indexes the test fills as the loaders would, and which counts the events that
// reach it (the bounced ones included).
class TestUI : public VzUI {
public:
    // Keyed by event name; reading a name that never came adds it with a count of 0.
    std::map<std::string, int> heard;
    VzUI* parentForTest = nullptr;

    // Writes the index directly, so a second group under the same id replaces the first there.
    // Adding the group to the layout as well makes it one of its members.
    void registerGroup(const std::string& id, const Ref<VzUIGroup>& holder, bool addToLayout = true) {
        _group_index[id] = holder;
        if (addToLayout) add(holder);
    }
    // The id is stored as given, so a test that wants an included definition writes the "include:"
    // prefix itself.
    void registerDefinition(const std::string& id, const std::string& text) {
        _definition_index[id] = parseData(text);
    }
    // The ids need not belong to existing widgets; one test relies on that.
    void tag(const std::string& tagName, std::vector<std::string> ids) {
        _tag_index[tagName] = std::move(ids);
    }

    void getEvent(const std::string& name, const Dynamic& sender, const Dynamic& data,
                  const Dynamic& params) override {
        // A runaway echo would overflow the stack; stop it well before.
        if (++heard[name] > 20) {
            ADD_FAILURE() << name << " keeps coming back";
            return;
        }
        // The real handling runs after the count, so dropped echoes are counted too.
        VzUI::getEvent(name, sender, data, params);
    }
};

// An owner that records what it hears and answers requests with their name.
class Owner : public interfaces::IEventGetter {
public:
    std::vector<std::string> events;
    // Runs after the name is recorded, and may release the layout that is sending the event.
    std::function<void(const std::string&)> onEvent;

    void getEvent(const std::string& name, const Dynamic&, const Dynamic&, const Dynamic&) override {
        events.push_back(name);
        if (onEvent) onEvent(name);
    }
    // The prefix shows that the answer came from this owner and not from a layout on the way.
    Dynamic getRequest(const std::string& name, const Dynamic&, const Dynamic&, const Dynamic&) override {
        return Dynamic(std::string("answer:" + name));
    }
};

// Empty data means that nothing is loaded, so the owner hears no event from the construction and
// the tests start with an empty record.
Ref<TestUI> makeUI(interfaces::IEventGetter* owner = nullptr, VzUI* parent = nullptr) {
    return make<TestUI>(XmlAccess{}, owner, parent);
}

// The size is set after construction, so the sprite needs no graphic file to have a width and
// height.
Ref<VzSprite> sprite(double x = 0, double y = 0, double width = 0, double height = 0) {
    auto made = make<VzSprite>(x, y);
    made->set_width(width);
    made->set_height(height);
    return made;
}

class VzUITest : public ::testing::Test {
protected:
    TransitionHarness harness;
};

TEST_F(VzUITest, LookupsClimbTheParentChain) {
    Owner owner;
    const auto root = makeUI(&owner);
    // The root serves both as the owner that hears events and as the parent that lookups climb to.
    const auto nested = makeUI(root.get(), root.get());
    const auto rootOnly = sprite();
    const auto shadowedOuter = sprite();
    const auto shadowedInner = sprite();
    ASSERT_TRUE(root->addAsset(rootOnly, "a"));
    ASSERT_TRUE(root->addAsset(shadowedOuter, "b"));
    ASSERT_TRUE(root->addAsset(nested, "inner"));
    ASSERT_TRUE(nested->addAsset(shadowedInner, "b"));
    const auto rootGroup = make<VzUIGroup>();
    root->registerGroup("panel", rootGroup);
    root->registerDefinition("include:button", "<definition width='4'/>");
    root->registerDefinition("plain", "<definition width='1'/>");
    nested->registerDefinition("plain", "<definition width='2'/>");

    struct Case {
        const char* key;
        bool recursive;
        VzSprite* expected;
    };
    // From the nested layout, "a" is found only by climbing, while "b" gives the nested widget
    // either way because the nearest layout wins.
    const Case cases[] = {
        {"a", true, rootOnly.get()},       {"a", false, nullptr},      {"b", true, shadowedInner.get()},
        {"b", false, shadowedInner.get()}, {"missing", true, nullptr}, {"inner", true, nested.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.recursive ? " recursive" : " here"));
        EXPECT_EQ(nested->getAsset(c.key, c.recursive).get(), c.expected);
        EXPECT_EQ(nested->hasAsset(c.key, c.recursive), c.expected != nullptr);
    }
    EXPECT_EQ(nested->getGroup("panel"), rootGroup);
    EXPECT_FALSE(nested->getGroup("panel", false));
    EXPECT_FALSE(nested->getGroup("a")) << "a widget is no group";

    // The same rule holds for definitions: the nested layout sees its own width 2, and the root
    // still sees 1.
    EXPECT_STREQ(nested->getDefinition("plain").node.attribute("width").value(), "2");
    EXPECT_STREQ(root->getDefinition("plain").node.attribute("width").value(), "1");
    EXPECT_STREQ(nested->getDefinition("button").node.attribute("width").value(), "4")
        << "a key missing everywhere is tried as an included definition";
    EXPECT_FALSE(nested->getDefinition("button", false));
    EXPECT_FALSE(nested->getDefinition("nothing"));

    // The listings do not climb: the root gives its three widgets, and the nested layout gives its
    // own "b" alone.
    EXPECT_EQ(root->getAssetKeys(), (std::vector<std::string>{"a", "b", "inner"}));
    EXPECT_EQ(root->getAllAssets(), (std::vector<Ref<VzSprite>>{rootOnly, shadowedOuter, nested}));
    EXPECT_EQ(nested->getAllAssets(), (std::vector<Ref<VzSprite>>{shadowedInner}));

    // A tag belongs to one layout, but its ids are looked up through the parents: "a" comes from
    // the root, "gone" is skipped, and "b" is the nested one.
    nested->tag("red", {"a", "gone", "b"});
    nested->tag("empty", {});
    EXPECT_EQ(nested->getAssetsWithTag("red"), (std::vector<Ref<VzSprite>>{rootOnly, shadowedInner}));
    EXPECT_FALSE(nested->getAssetsWithTag("empty"));
    EXPECT_FALSE(root->getAssetsWithTag("red")) << "tags are not inherited";
    root->destroy();
    nested->destroy();
}

TEST_F(VzUITest, AddAssetRefusesATakenKeyAndLeavesTheWidgetOut) {
    const auto root = makeUI();
    // Placed away from the origin, so a widget added through it is shifted: x 1 becomes 10 + 1 =
    // 11.
    const auto holder = make<VzUIGroup>(10, 20);
    root->registerGroup("panel", holder);
    const auto first = sprite(1, 2);
    const auto second = sprite();
    EXPECT_TRUE(root->addAsset(first, "w", "panel"));
    EXPECT_TRUE(holder->hasThis(first));
    EXPECT_EQ(first->x, 11) << "added through the group, in its coordinates";
    EXPECT_EQ(root->getAssetGroup("w"), holder);
    // The group can be found from the widget as well as from its key.
    EXPECT_EQ(root->getAssetGroup(std::nullopt, first), holder);
    EXPECT_FALSE(root->getAssetGroup(""));

    // The refusal must come before the widget is added anywhere, or it would be on screen with no
    // key to reach it by.
    EXPECT_FALSE(root->addAsset(second, "w"));
    EXPECT_EQ(root->getAsset("w"), first);
    EXPECT_FALSE(root->hasThis(second));
    EXPECT_FALSE(holder->hasThis(second));

    // An unknown group is not a failure: the widget is still added and the call returns true.
    EXPECT_TRUE(root->addAsset(second, "plain", "no such group"));
    EXPECT_TRUE(root->hasThis(second)) << "without the group, straight into the layout";
    EXPECT_FALSE(root->getAssetGroup("plain"));
    root->destroy();
}

TEST_F(VzUITest, ReplaceInGroupCountsEmptySlotsAndStaysInThisLayout) {
    const auto parent = makeUI();
    const auto root = makeUI(nullptr, parent.get());
    const auto holder = make<VzUIGroup>();
    root->registerGroup("panel", holder);
    const auto before = sprite();
    const auto old = sprite();
    holder->add(before);
    holder->add(old);
    // Removing leaves an empty slot, so "old" stays at index 1. An index that skipped empty slots
    // would be 0 and would hit the wrong place.
    holder->remove(before);
    ASSERT_EQ(holder->group->members.size(), 2u);
    ASSERT_FALSE(holder->group->members[0]);

    const auto fresh = sprite();
    root->replaceInGroup(old, fresh);
    EXPECT_FALSE(holder->group->members[0]) << "the empty slot before is left alone";
    EXPECT_EQ(holder->group->members[1], fresh);

    // With splice set the slot itself goes, so the two slots become one: the empty slot from the
    // earlier removal.
    root->replaceInGroup(fresh, nullptr, true);
    EXPECT_EQ(holder->group->members.size(), 1u) << "spliced out";

    const auto direct = sprite();
    root->add(direct);
    const auto other = sprite();
    root->replaceInGroup(direct, other);
    EXPECT_TRUE(root->hasThis(other)) << "the layout's own members come after its groups";

    const auto parentsOwn = sprite();
    parent->add(parentsOwn);
    // The widget belongs to the parent layout, so the call must leave it alone.
    root->replaceInGroup(parentsOwn, sprite());
    EXPECT_TRUE(parent->hasThis(parentsOwn)) << "parents are not searched";
    root->destroy();
    parent->destroy();
}

TEST_F(VzUITest, ReplaceAssetCentresTheNewWidgetInTheOldOnesPlace) {
    struct Case {
        bool centerX, centerY;
        double x, y;
    };
    // The old widget is 100 by 30 at (10, 40) and the new one 60 by 10. Centred, x is 10 + (100 -
    // 60) / 2 = 30 and y is 40 + (30 - 10) / 2 = 50. An axis that is not centred takes the old
    // corner.
    const Case cases[] = {
        {true, true, 30, 50}, {true, false, 30, 40}, {false, true, 10, 50}, {false, false, 10, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.centerX) + std::to_string(c.centerY));
        const auto root = makeUI();
        const auto old = sprite(10, 40, 100, 30);
        ASSERT_TRUE(root->addAsset(old, "pic"));
        const auto fresh = sprite(0, 0, 60, 10);
        // The last argument keeps the old widget from being destroyed, and so it can be handed
        // back.
        EXPECT_EQ(root->replaceAsset("pic", fresh, c.centerX, c.centerY, false), old);
        EXPECT_DOUBLE_EQ(fresh->x, c.x);
        EXPECT_DOUBLE_EQ(fresh->y, c.y);
        EXPECT_EQ(root->getAsset("pic"), fresh);
        EXPECT_TRUE(root->hasThis(fresh));
        EXPECT_FALSE(root->hasThis(old));
        root->destroy();
    }
    const auto parent = makeUI();
    const auto root = makeUI(nullptr, parent.get());
    ASSERT_TRUE(parent->addAsset(sprite(), "outer"));
    EXPECT_FALSE(root->replaceAsset("outer", sprite())) << "only this layout's widgets are replaced";
    EXPECT_TRUE(parent->getAsset("outer"));
    const auto old = sprite(0, 0, 10, 10);
    ASSERT_TRUE(root->addAsset(old, "pic"));
    // With the default the old widget is destroyed and null comes back, so a null result does not
    // by itself mean that nothing was replaced.
    EXPECT_FALSE(root->replaceAsset("pic", sprite()));
    EXPECT_FALSE(old->exists) << "the old widget is destroyed by default";
    const auto kept = sprite(0, 0, 10, 10);
    ASSERT_TRUE(root->addAsset(kept, "kept"));
    EXPECT_EQ(root->replaceAsset("kept", nullptr, true, true, false), kept)
        << "nothing to place: the slot empties";
    EXPECT_FALSE(root->hasThis(kept));
    EXPECT_FALSE(root->getAsset("kept"));
    root->destroy();
    parent->destroy();
}

// The definition is copied, the node's attributes are laid over the copy, and the node's children
// are put in front of the definition's. With combine set, a child merges with its namesake when
// the name occurs once on both sides.
TEST_F(VzUITest, ConsolidateDataMergesANodeOverItsDefinition) {
    struct Case {
        const char* name;
        const char* data;
        const char* definition;
        bool combine;
        const char* expected;
    };
    // In the first case the id "OK" gives the lower-case name "ok" while the id itself keeps its
    // case; width 50 replaces 100, and height 20 comes from the definition. Without a name or id
    // the name is empty, so the definition's own "d" does not show through. Children are put in
    // front one at a time, so x and then y end up as y, x, z.
    const Case cases[] = {
        {"the node's attributes win", R"(<button id="OK" width="50"/>)",
         R"(<definition name="base" width="100" height="20"/>)", false,
         R"(<button name="ok" width="50" height="20" id="OK"/>)"},
        {"name before id", R"(<sprite name="Logo" id="other"/>)", R"(<definition/>)", false,
         R"(<sprite name="logo" id="other"/>)"},
        {"no id gives an empty name", R"(<sprite x="1"/>)", R"(<definition name="d"/>)", false,
         R"(<sprite name="" x="1"/>)"},
        {"children go in front, in reverse", R"(<box id="b"><x/><y/></box>)",
         R"(<definition><z/></definition>)", false, R"(<box id="b" name="b"><y/><x/><z/></box>)"},
        {"unique children merge when asked", R"(<button id="b"><text size="9"/></button>)",
         R"(<definition><text size="8" font="vcr"/></definition>)", true,
         R"(<button id="b" name="b"><text size="9" font="vcr"/></button>)"},
        {"not merged unless asked", R"(<button id="b"><text size="9"/></button>)",
         R"(<definition><text size="8"/></definition>)", false,
         R"(<button id="b" name="b"><text size="9"/><text size="8"/></button>)"},
        {"a name twice in the node is not unique", R"(<button id="b"><text a="1"/><text a="2"/></button>)",
         R"(<definition><text a="0"/></definition>)", true,
         R"(<button id="b" name="b"><text a="2"/><text a="1"/><text a="0"/></button>)"},
        {"a name twice in the definition is not unique", R"(<button id="b"><text a="1"/></button>)",
         R"(<definition><text a="0"/><text a="9"/></definition>)", true,
         R"(<button id="b" name="b"><text a="1"/><text a="0"/><text a="9"/></button>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlAccess data = parseData(c.data);
        const XmlAccess definition = parseData(c.definition);
        const XmlAccess merged = VzUI::consolidateData(data, definition, c.combine);
        ASSERT_TRUE(merged);
        EXPECT_EQ(print(merged), c.expected);
        // The parent of the merged node is its document, and a document has no parent, so this
        // shows that the node is the top element.
        EXPECT_FALSE(merged.node.parent().parent()) << "a document of its own";
        EXPECT_NE(merged.document, definition.document);
    }
    // Merged once more only to check the input afterwards: many nodes share one definition, so a
    // merge that wrote into it would spoil the next.
    const XmlAccess definition = parseData(R"(<definition width="100"><z/></definition>)");
    const XmlAccess data = parseData(R"(<sprite id="s"/>)");
    (void)VzUI::consolidateData(data, definition);
    EXPECT_EQ(print(definition), R"(<definition width="100"><z/></definition>)")
        << "the definition stays as it was";
    // If one side is empty the other comes back as the same node and not as a copy, so the caller
    // must not change the result freely.
    EXPECT_EQ(VzUI::consolidateData({}, definition).node, definition.node);
    EXPECT_EQ(VzUI::consolidateData(data, {}).node, data.node);

    // Here the node passed is the document itself, which has no tag name, so the merged element is
    // called "Document". It has no id either, hence the empty name.
    auto document = std::make_shared<pugi::xml_document>();
    document->load_string("<child/>");
    const XmlAccess asDocument{document, *document};
    const XmlAccess merged = VzUI::consolidateData(asDocument, definition);
    EXPECT_EQ(print(merged), R"(<Document width="100" name=""><child/><z/></Document>)");
    auto text = std::make_shared<pugi::xml_document>();
    text->load_string("<a>words</a>");
    // The first child of the element is its text, which is neither an element nor a document, so
    // it cannot be merged and the call throws.
    EXPECT_THROW((void)VzUI::consolidateData({text, text->document_element().first_child()}, definition),
                 vudizi::Error);
}

TEST_F(VzUITest, ShowAndToggle) {
    const auto root = makeUI();
    const auto widget = sprite();
    const auto holder = make<VzUIGroup>();
    const auto sameName = make<VzUIGroup>();
    ASSERT_TRUE(root->addAsset(widget, "w"));
    root->registerGroup("g", holder);
    // Shares the key "w" with the widget, to show which of the two a toggle acts on.
    root->registerGroup("w", sameName);
    root->showAsset("w", false);
    EXPECT_FALSE(widget->visible);
    EXPECT_FALSE(widget->active) << "the activity follows the visibility";
    // The third argument sets the activity on its own: the widget stays hidden but active.
    root->showAsset("w", false, true);
    EXPECT_FALSE(widget->visible);
    EXPECT_TRUE(widget->active);
    root->showGroup("g", false);
    EXPECT_FALSE(holder->visible);
    EXPECT_FALSE(holder->active);
    // Returns the new visibility, so a hidden widget gives true and the next call gives false.
    EXPECT_TRUE(root->toggleShow("w"));
    EXPECT_TRUE(widget->visible);
    EXPECT_TRUE(sameName->visible) << "only the widget is toggled";
    EXPECT_FALSE(root->toggleShow("w"));
    EXPECT_TRUE(sameName->visible);
    // No widget has this key, so the group is toggled instead.
    EXPECT_TRUE(root->toggleShow("g"));
    // An unknown key gives false, the same answer as for something just hidden. Showing an unknown
    // key, as below, does nothing.
    EXPECT_FALSE(root->toggleShow("nothing"));
    root->showAsset("nothing");
    root->destroy();
}

TEST_F(VzUITest, VariablesAreInBeforeTheLayoutLoads) {
    // The owner reads the variable through the layout that tells it the load is done.
    struct Reader : Owner {
        // Filled while the event is handled, so it holds what the layout knew at that moment and
        // not what it learned later.
        std::optional<std::string> seen;
        void getEvent(const std::string& name, const Dynamic& sender, const Dynamic& d,
                      const Dynamic& p) override {
            Owner::getEvent(name, sender, d, p);
            // The sender may be something other than a layout, and the cast then gives null.
            if (auto* layout = sender.getObjectAs<VzUI>()) seen = layout->getVariable("mode");
        }
    } reader;
    const VzUI::Variables variables{{"mode", "hard"}};
    // The load runs inside the constructor, so calling setVariable on the finished object would be
    // too late for the reader. That is why the variables go in as an argument.
    const auto made = make<VzUI>(parseData("<data/>"), &reader, nullptr, nullptr, "", &variables);
    EXPECT_EQ(reader.events, std::vector<std::string>{"finish_load"});
    EXPECT_EQ(reader.seen, "hard");
    ASSERT_TRUE(made->addAsset(sprite(), "w"));
    made->setVariable("level", "3");
    made->load(parseData("<data/>"));
    EXPECT_FALSE(made->getAsset("w")) << "a load starts from fresh indexes";
    EXPECT_EQ(made->getVariable("level"), "3") << "but keeps the variables";
    made->destroy();
}

// --- Events

TEST_F(VzUITest, EventsGoToTheOwnerAndOnlyPostLoadGoesDown) {
    Owner owner;
    const auto root = makeUI(&owner);
    const auto nested = makeUI(root.get(), root.get());
    const auto deeper = makeUI(nested.get(), nested.get());
    ASSERT_TRUE(root->addAsset(nested, "nested"));
    ASSERT_TRUE(nested->addAsset(deeper, "deeper"));

    // An ordinary event goes up and not down: the owner hears it and the nested layout's count
    // stays 0.
    root->getEvent("click_button", nullptr, nullptr, nullptr);
    EXPECT_EQ(owner.events, std::vector<std::string>{"click_button"});
    EXPECT_EQ(nested->heard["click_button"], 0);
    EXPECT_EQ(root->getRequest("size", nullptr, nullptr, nullptr).asString(), "answer:size");

    owner.events.clear();
    // The root tells its owner and then the nested layout, which first hands the event back up to
    // the root, where it is dropped, and then passes it to the deeper one. That one hands it up in
    // the same way, so root and nested count 2 and the deepest counts 1.
    root->getEvent("post_load", Dynamic(Ref<VzUI>(root)), nullptr, nullptr);
    EXPECT_EQ(owner.events, std::vector<std::string>{"post_load"}) << "the owner hears it once";
    EXPECT_EQ(deeper->heard["post_load"], 1);
    // Each nested layout hands it back up to its parent, which is still forwarding it and lets
    // it go: without that, parent and child would pass it to each other without end.
    EXPECT_EQ(nested->heard["post_load"], 2);
    EXPECT_EQ(root->heard["post_load"], 2);

    // Sent to a nested layout first, as a layout's post-load pass does.
    owner.events.clear();
    nested->heard.clear();
    root->heard.clear();
    deeper->heard.clear();
    // Starting in the middle, the nested layout first tells the root, the root tells its owner and
    // forwards down, and the nested layout drops that echo before it goes on to the deeper one.
    nested->getEvent("post_load", Dynamic(Ref<VzUI>(root)), nullptr, nullptr);
    EXPECT_EQ(owner.events, std::vector<std::string>{"post_load"});
    EXPECT_EQ(deeper->heard["post_load"], 1);
    EXPECT_EQ(root->heard["post_load"], 1) << "once up; the echo down is dropped by the nested layout";

    const auto orphan = makeUI();
    // A layout without an owner takes events without effect and answers requests with null.
    orphan->getEvent("finish_load", nullptr, nullptr, nullptr);
    EXPECT_TRUE(orphan->getRequest("x", nullptr, nullptr, nullptr).isNull());
    root->destroy();
    nested->destroy();
    deeper->destroy();
}

TEST_F(VzUITest, AnOwnerMayDropTheLayoutWhileItHandlesItsEvent) {
    Owner owner;
    Ref<TestUI> held = makeUI(&owner);
    const auto nested = makeUI(held.get(), held.get());
    ASSERT_TRUE(held->addAsset(nested, "nested"));
    // A plain pointer for the call, since the callback clears the reference while the call is
    // still running.
    VzUI* layout = held.get();
    // Releases the test's reference in the middle of the event. The layout must hold on to itself
    // until it has finished forwarding.
    owner.onEvent = [&](const std::string&) { held = nullptr; };
    layout->getEvent("post_load", nullptr, nullptr, nullptr);
    EXPECT_FALSE(held);
    EXPECT_EQ(nested->heard["post_load"], 1) << "the layout carried on after its owner let go";
    nested->destroy();
}

TEST_F(VzUITest, GetTextTakesTheProviderThenTheFallbackThenTheFlag) {
    struct Tongue : interfaces::IFireTongue {
        std::string get(const std::string& flag, const std::string& context, bool) override {
            return "got " + flag + " in " + context;
        }
    };
    const auto root = makeUI();
    // With neither a provider nor a fallback the flag comes back untouched, and the format code is
    // ignored.
    EXPECT_EQ(root->getText("$PLAY", "data", true, "u"), "$PLAY");
    EXPECT_EQ(root->getText("play game", "data", true, "u"), "play game") << "no code without a source";
    root->getTextFallback = [](const std::string& flag, const std::string& context, bool) {
        return flag + "/" + context;
    };
    // The fallback is now used and the format code applies: "fu_" capitalises each word.
    EXPECT_EQ(root->getText("play game", "menu", true, "fu_"), "Play Game/menu");
    // From here the provider is asked and the fallback is passed over.
    root->set_tongue(make<Tongue>());
    EXPECT_EQ(root->getText("play"), "got play in data");
    // The code is applied to the provider's answer, so its added words become upper case too.
    EXPECT_EQ(root->getText("play", "ui", true, "u"), "GOT PLAY IN UI");

    struct Case {
        const char* text;
        const char* code;
        const char* expected;
    };
    // "fu" raises the first letter of the text, and "fu_" the first of each word, keeping double
    // spaces. Codes are case-sensitive: "FU" is not known and leaves the text alone. Empty text
    // stays empty.
    const Case cases[] = {{"play the game", "fu", "Play the game"},
                          {"play the game", "fu_", "Play The Game"},
                          {"Play The GAME", "l", "play the game"},
                          {"play the game", "u", "PLAY THE GAME"},
                          {"play  the", "fu_", "Play  The"},
                          {"play the game", "FU", "play the game"},
                          {"", "fu", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(VzUI::formatFromCode(c.text, c.code), c.expected) << c.text << " " << c.code;
    root->destroy();
}

TEST_F(VzUITest, TheProviderReachesNestedLayoutsInsideGroups) {
    struct Tongue : interfaces::IFireTongue {
        std::string get(const std::string& flag, const std::string&, bool) override { return flag; }
    };
    const auto root = makeUI();
    const auto outer = make<VzUIGroup>();
    const auto inner = make<VzUIGroup>();
    // Made before the provider is set and placed two groups deep, so it can get the provider only
    // if the layout walks through groups within groups.
    const auto nested = makeUI(root.get(), root.get());
    const auto direct = makeUI(root.get(), root.get());
    inner->add(nested);
    outer->add(inner);
    root->add(outer);
    root->add(direct);
    const auto tongue = make<Tongue>();
    root->set_tongue(tongue);
    EXPECT_EQ(root->get_tongue(), tongue);
    EXPECT_EQ(nested->get_tongue(), tongue);
    EXPECT_EQ(direct->get_tongue(), tongue);
    root->destroy();
}

// --- Focus

// A widget with buttons the layout can switch off; the drop-down stand-in says it is one.
class Clickable : public VzSprite, public interfaces::IVzUIClickable {
public:
    bool skip = false;
    bool dropDown = false;
    bool get_skipButtonUpdate() const override { return skip; }
    // Stores the flag and returns the value now in force.
    bool set_skipButtonUpdate(bool value) override { return skip = value; }
    bool get_isDropDownMenu() const override { return dropDown; }
};

class ClickableGroup : public VzUIGroup, public interfaces::IVzUIClickable {
public:
    // The group has a flag of its own, so the test can tell whether the layout set it here or on
    // the members.
    bool skip = false;
    bool get_skipButtonUpdate() const override { return skip; }
    bool set_skipButtonUpdate(bool value) override { return skip = value; }
};

TEST_F(VzUITest, FocusOnADropDownSuppressesEveryOtherClickable) {
    const auto root = makeUI();
    const auto loose = make<Clickable>();
    const auto inGroup = make<Clickable>();
    const auto deep = make<Clickable>();
    const auto dropDown = make<Clickable>();
    dropDown->dropDown = true;
    const auto otherDropDown = make<Clickable>();
    otherDropDown->dropDown = true;
    // Clickable itself while holding a clickable member; the layout must stop at the group and not
    // go into it.
    const auto tabs = make<ClickableGroup>();
    const auto insideTabs = make<Clickable>();
    tabs->add(insideTabs);
    const auto outer = make<VzUIGroup>();
    const auto inner = make<VzUIGroup>();
    inner->add(deep);
    outer->add(inGroup);
    outer->add(inner);
    outer->add(dropDown);
    root->add(loose);
    root->add(outer);
    root->add(otherDropDown);
    root->add(tabs);
    // Neither a group nor clickable, so the layout has to pass over it.
    root->add(sprite());
    // Taken out and added back, so the walk must also reach a member that has once left its group.
    outer->remove(inGroup);
    outer->add(inGroup);

    // The focused drop-down is left out of this list because it is checked separately.
    const std::vector<Clickable*> others = {loose.get(), inGroup.get(), deep.get(), otherDropDown.get()};
    root->set_focus(loose);
    for (Clickable* widget : others) EXPECT_FALSE(widget->skip) << "focus on a plain widget changes nothing";

    root->set_focus(dropDown);
    for (Clickable* widget : others) EXPECT_TRUE(widget->skip);
    EXPECT_TRUE(tabs->skip);
    EXPECT_FALSE(insideTabs->skip) << "a clickable group takes the flag itself";
    EXPECT_FALSE(dropDown->skip) << "the focused drop-down stays clickable";

    // Clearing the focus must release all the widgets again, or they would stay dead after the
    // drop-down closes.
    root->set_focus(nullptr);
    for (Clickable* widget : others) EXPECT_FALSE(widget->skip);
    EXPECT_FALSE(tabs->skip);
    EXPECT_FALSE(root->get_focus());

    root->set_focus(dropDown);
    // The second drop-down was suppressed by the first, so it has to be released before it can
    // take over. The first one is then suppressed in its turn.
    root->set_focus(otherDropDown);
    EXPECT_TRUE(dropDown->skip) << "moving to another drop-down releases all, then suppresses all but it";
    EXPECT_FALSE(otherDropDown->skip);
    EXPECT_TRUE(loose->skip);
    root->destroy();
}

// --- Routing

// A sub-state that is a UI screen of its own, as a pop-up is.
class UISubState : public vudizi::VzSubState, public interfaces::IVzUIState {
public:
    std::vector<std::string> events;
    // Each entry holds the on or off flag and the widget, in the order of the calls.
    std::vector<std::pair<bool, Ref<VzSprite>>> focus;
    Ref<interfaces::IFireTongue> tongue;

    void getEvent(const std::string& name, const Dynamic&, const Dynamic&, const Dynamic&) override {
        events.push_back(name);
    }
    // Its prefix differs from the screen's, so an answer shows which state gave it.
    Dynamic getRequest(const std::string& name, const Dynamic&, const Dynamic&, const Dynamic&) override {
        return Dynamic(std::string("pop-up:" + name));
    }
    void forceFocus(bool on, const Ref<VzSprite>& widget) override { focus.emplace_back(on, widget); }
    // No tooltips and no cursor: routing has to work without either.
    Ref<vudizi::addons::ui::VzUITooltipManager> get_tooltips() const override { return nullptr; }
    Ref<vudizi::addons::ui::VzUICursor> get_cursor() const override { return nullptr; }
    Ref<interfaces::IFireTongue> get_tongue() const override { return tongue; }
};

class RecordingScreen : public vudizi::addons::ui::VzUIState {
public:
    std::vector<std::string> events;
    // Records the event without calling the base class, so what arrives here goes no further.
    void getEvent(const std::string& name, const Dynamic&, const Dynamic&, const Dynamic&) override {
        events.push_back(name);
    }
    Dynamic getRequest(const std::string& name, const Dynamic&, const Dynamic&, const Dynamic&) override {
        return Dynamic(std::string("screen:" + name));
    }
};

// Changes both the font name and the size, so a test can see from the result whether the provider
// was asked.
struct Swapper : interfaces::IFireTongue {
    std::string get(const std::string& flag, const std::string&, bool) override { return flag; }
    std::string getFont(const std::string& font) override { return font == "vcr" ? "noto" : font; }
    int32_t getFontSize(const std::string&, int32_t size) override { return size * 2; }
};

TEST_F(VzUITest, RoutingFollowsTheStateChainAtEveryCall) {
    const auto screen = make<RecordingScreen>();
    harness.enter(screen);
    // Entering the screen may already have sent events, and the checks below need an empty record.
    screen->events.clear();
    const auto widget = sprite();

    VzUI::event("click_button", Dynamic(widget), nullptr);
    EXPECT_EQ(screen->events, std::vector<std::string>{"click_button"});
    EXPECT_EQ(VzUI::request("ask", nullptr, nullptr).asString(), "screen:ask");
    // A layout counts as root when its owner is the topmost UI state. The screen's own layout
    // qualifies, and so does a loose one with the same owner, but one without an owner does not.
    EXPECT_TRUE(screen->ui()->get_isRoot());
    const auto loose = makeUI(screen.get());
    EXPECT_TRUE(loose->get_isRoot());
    const auto ownerless = makeUI();
    EXPECT_FALSE(ownerless->get_isRoot());

    const auto popUp = make<UISubState>();
    popUp->tongue = make<Swapper>();
    screen->openSubState(popUp);
    harness.step();
    ASSERT_EQ(screen->subState, popUp);
    // A widget of the screen below reports to the pop-up on top.
    VzUI::event("click_button", Dynamic(widget), nullptr);
    EXPECT_EQ(popUp->events, std::vector<std::string>{"click_button"});
    // Still the one event from before, so the screen did not hear this one as well.
    EXPECT_EQ(screen->events.size(), 1u);
    EXPECT_EQ(VzUI::request("ask", nullptr, nullptr).asString(), "pop-up:ask");
    VzUI::forceFocus(true, widget);
    ASSERT_EQ(popUp->focus.size(), 1u);
    EXPECT_EQ(popUp->focus[0].second, widget);
    EXPECT_EQ(VzUI::__getTongue(), popUp->tongue);
    EXPECT_FALSE(screen->ui()->get_isRoot()) << "its owner is no longer on top";
    // The provider turns "vcr" into "noto", the bold style adds "b", and then come the font folder
    // and the extension. The size below doubles from 8 to 16.
    EXPECT_EQ(VzUI::font("vcr", "bold", ".ttf"), "assets/fonts/notob.ttf");
    EXPECT_EQ(VzUI::fontSize("vcr", 8), 16);
    EXPECT_EQ(VzUI::fontStr("vcr", "Bold"), "assets/fonts/notob");

    screen->closeSubState();
    harness.step();
    // An ordinary sub-state that is no UI state. It hides the screen below from routing, so calls
    // must not fall back to that screen.
    const auto plain = make<vudizi::VzSubState>();
    screen->openSubState(plain);
    harness.step();
    ASSERT_EQ(screen->subState, plain);
    // No UI leaf: nothing is delivered and nothing answers.
    VzUI::event("click_button", Dynamic(widget), nullptr);
    VzUI::forceFocus(true, widget);
    EXPECT_EQ(screen->events.size(), 1u);
    EXPECT_EQ(popUp->events.size(), 1u);
    EXPECT_TRUE(VzUI::request("ask", nullptr, nullptr).isNull());
    EXPECT_FALSE(VzUI::getLeafUIState());
    EXPECT_FALSE(VzUI::__getTongue());
    EXPECT_FALSE(screen->ui()->get_isRoot());
    // Without a UI state there is no provider, so size and font name stay as they were given.
    EXPECT_EQ(VzUI::fontSize("vcr", 8), 8);
    EXPECT_EQ(VzUI::fontStr("vcr"), "assets/fonts/vcr");
    loose->destroy();
    ownerless->destroy();
}

TEST_F(VzUITest, FontStrStyleSuffixes) {
    struct Case {
        const char* face;
        const char* style;
        const char* expected;
    };
    // Case does not matter, and bold with italic in either order gives "z". "both" begins like "b"
    // but is not a known style, so it adds nothing. A face that already has the folder does not
    // get it twice.
    const Case cases[] = {
        {"vcr", "Bold", "assets/fonts/vcrb"},
        {"vcr", "b", "assets/fonts/vcrb"},
        {"assets/fonts/vcr", "italic", "assets/fonts/vcri"},
        {"vcr", "boldi", "assets/fonts/vcrz"},
        {"vcr", "Italic-Bold", "assets/fonts/vcrz"},
        {"vcr", "ibold", "assets/fonts/vcrz"},
        {"vcr", "z", "assets/fonts/vcrz"},
        {"vcr", "regular", "assets/fonts/vcr"},
        {"vcr", "", "assets/fonts/vcr"},
        {"vcr", "both", "assets/fonts/vcr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VzUI::fontStr(c.face, c.style), c.expected) << c.face << " " << c.style;
}

// --- Update

class CountingSprite : public VzSprite {
public:
    // Goes up once for each update passed on by the layout.
    int updates = 0;
    void update(double elapsed) override {
        ++updates;
        VzSprite::update(elapsed);
    }
};

TEST_F(VzUITest, MembersWaitOutTheSafeInputDelay) {
    const auto root = makeUI();
    const auto member = make<CountingSprite>();
    root->add(member);
    // The global is set as well as the argument, so both agree. At 0.004 seconds a frame the first
    // two updates add up to 0.008, which is still inside the delay; the third brings 0.012 and
    // passes it.
    VzG::elapsed = 0.004;
    root->update(VzG::elapsed);
    root->update(VzG::elapsed);
    EXPECT_EQ(member->updates, 0);
    EXPECT_TRUE(root->do_safe_input_delay);
    root->update(VzG::elapsed);
    EXPECT_EQ(member->updates, 1) << "updated from the frame that passes the delay on";
    EXPECT_FALSE(root->do_safe_input_delay);
    root->update(VzG::elapsed);
    EXPECT_EQ(member->updates, 2);
    root->destroy();
}

} // namespace
} // namespace vztest
