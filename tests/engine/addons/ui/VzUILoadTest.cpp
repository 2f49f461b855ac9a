/*
 * Loads small XML layouts given as text and checks the widgets, indexes, events and traces that
 * result. Text is parsed into a document, handed to a layout, and the layout asks a recording
 * owner to build its widgets, so a test can see both the requests and the finished tree. Layout
 * files that tests inject or include must be written before the asset library is loaded. The tests
 * go from document expansion and its bounds, through conditions, sizing and ordering, to modes,
 * failure checks and variables.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/addons/ui/XmlNode.h"
#include "engine/addons/ui/interfaces/IFireTongue.h"
#include "engine/addons/ui/interfaces/IHasParams.h"
#include "engine/core/VzG.h"
#include "kit/Error.h"
#include "tests/engine/addons/ui/LayoutFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Named so that a unity batch does not merge these helpers with another test file's.
namespace vztest::load_test {
namespace {

using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;
using vudizi::addons::ui::U;
using vudizi::addons::ui::VzUI;
using vudizi::addons::ui::VzUIGroup;
using vudizi::addons::ui::VzUIRegion;
using vudizi::addons::ui::XmlAccess;
using vudizi::addons::ui::XmlNode;
namespace interfaces = vudizi::addons::ui::interfaces;

XmlAccess parse(const std::string& text) {
    // A pugixml node is a handle that does not own its tree, so the document travels with it in a
    // shared pointer. Dropping the result while keeping a node would leave that node dangling.
    auto document = std::make_shared<pugi::xml_document>();
    // Malformed text is reported here but does not stop the test, which goes on with whatever root
    // the parser left.
    EXPECT_TRUE(document->load_string(text.c_str())) << text;
    return {document, document->document_element()};
}

std::string print(const pugi::xml_node& node) {
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, so the output can be compared as an exact
    // string.
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// A sized widget that counts its resizes and keeps its parameters.
class Box : public VzUIRegion, public interfaces::IHasParams {
public:
    // Counts calls made after construction only: a virtual call from the base constructor would
    // not reach the override below.
    int resizes = 0;
    // Rises once per frame update that the layout passes on, which the input delay test relies on.
    int updates = 0;

    void update(double elapsed) override {
        ++updates;
        VzUIRegion::update(elapsed);
    }
    // Shares the array it is given instead of copying it. Null means that no parameters are set.
    std::shared_ptr<vudizi::DynamicArray> params;

    void resize(double width, double height) override {
        ++resizes;
        VzUIRegion::resize(width, height);
    }
    const std::shared_ptr<vudizi::DynamicArray>& get_params() const override { return params; }
    const std::shared_ptr<vudizi::DynamicArray>&
    set_params(const std::shared_ptr<vudizi::DynamicArray>& value) override {
        return params = value;
    }
};

// The owner of the layouts under test: it writes down what it hears and is asked, and builds
// a Box for every "w" element (sized by the element's plain "w" and "h" numbers).
class RecordingOwner : public interfaces::IEventGetter {
public:
    // One entry per event, as the event name, followed by a colon and the layout's name when the
    // sender is a named layout. An unnamed layout gives plain "finish_load".
    std::vector<std::string> events;
    std::vector<std::string> requests;
    // The prepared element and the one written, of every "ui_get:" request.
    std::vector<std::string> prepared;
    std::vector<std::string> written;
    // Groups to hand out, keyed by the value of a group element's "custom" attribute.
    std::map<std::string, Ref<VzUIGroup>> customGroups;

    void getEvent(const std::string& name, const Dynamic& sender, const Dynamic&, const Dynamic&) override {
        const auto* layout = sender.getObjectAs<VzUI>();
        events.push_back(name + (layout && layout->name ? ":" + *layout->name : ""));
    }
    Dynamic getRequest(const std::string& name, const Dynamic&, const Dynamic& data,
                       const Dynamic& params) override {
        // Recorded before any branch, so tests can count requests that get a null answer too.
        requests.push_back(name);
        if (name == "ui_get_group:") {
            // For a group request the data is the custom key itself, not an element. An unknown
            // key is answered with null.
            const auto found = customGroups.find(data.asString());
            return found == customGroups.end() ? Dynamic() : Dynamic(found->second);
        }
        // This check must come before the next line, which dereferences the data as an XML node
        // without testing it.
        if (!name.starts_with("ui_get:")) return {};
        const pugi::xml_node node = data.getObjectAs<XmlNode>()->node();
        prepared.push_back(print(node));
        // The element as written arrives as the only item of the parameters; a list of any other
        // length is not recorded.
        if (const vudizi::DynamicArray* list = params.getArray(); list && list->size() == 1)
            written.push_back(print((*list)[0].getObjectAs<XmlNode>()->node()));
        // Other element names are recorded above but get no widget.
        if (name != "ui_get:w") return {};
        // A box without "w" or "h" is 10 by 10, a size that several expectations below depend on.
        return Dynamic(make<Box>(0, 0, U::xml_f(node, "w", 10), U::xml_f(node, "h", 10)));
    }
};

// Re-declares these members in a public section so that tests can look into the layout's indexes
// directly.
class Layout : public VzUI {
public:
    using VzUI::_definition_index;
    using VzUI::_failure_checks;
    using VzUI::_group_index;
    using VzUI::_mode_index;
    using VzUI::_tag_index;
};

// A 1280 by 720 game, traces kept, and layout files written into a fresh asset folder.
class VzUILoadTest : public vztest::LayoutAssetsTestOn<> {
protected:
    // The directory is made here, so it exists even for tests that write no layout file.
    void SetUp() override {
        LayoutAssetsTestOn::SetUp();
        std::filesystem::create_directories(dir.path() / "assets/xml");
    }
    void TearDown() override {
        // Layouts go first, while the rest of the fixture still stands. A layout that a test makes
        // without load() or createUI() through this list must be destroyed by that test.
        for (const Ref<Layout>& made : _made) made->destroy();
        LayoutAssetsTestOn::TearDown();
    }

    // Written before the library is loaded, which lists the files.
    void file(const std::string& id, const std::string& text) { write("assets/xml/" + id + ".xml", text); }
    void files() { loadAssets(); }

    Ref<Layout> load(const std::string& text, const VzUI::Variables* variables = nullptr) {
        // Built without data, so that the variables are in place and the layout is tracked for
        // teardown before anything loads.
        Ref<Layout> made = make<Layout>(XmlAccess{}, &owner, nullptr, nullptr, "", variables);
        _made.push_back(made);
        // Drops what earlier layouts of the same test announced. The requests and recorded
        // elements are kept, so a test that counts them clears them itself.
        owner.events.clear();
        made->load(parse(text));
        return made;
    }
    static Ref<Box> box(const Ref<Layout>& layout, const std::string& id) {
        // The false argument keeps the search inside this layout instead of climbing to its
        // parent.
        return vudizi::refCast<Box>(layout->getAsset(id, false));
    }
    // The ids of a group's members, in member order ("-" for an unnamed one).
    static std::vector<std::string> memberIds(VzUIGroup& holder) {
        // The screen region is a member of a root layout too, so lists taken from one normally
        // contain "screen".
        std::vector<std::string> ids;
        for (const Ref<VzSprite>& member : holder.get_members()) {
            const auto* widget = dynamic_cast<const interfaces::IVzUIWidget*>(member.get());
            ids.push_back(widget && widget->get_name() ? *widget->get_name() : "-");
        }
        return ids;
    }

    // Layouts are given this object's address, so it has to outlive them. It is declared before
    // the list of layouts and is therefore destroyed after it.
    RecordingOwner owner;

private:
    // Holds a reference to each layout from load(), so that teardown can destroy it even when a
    // test drops its own.
    std::vector<Ref<Layout>> _made;
};

TEST_F(VzUILoadTest, NullDataOnlyAnnouncesTheEndOfTheLoad) {
    // Built by hand because load() would parse a document, and this test needs none at all. It is
    // therefore destroyed by hand as well.
    const auto layout = make<Layout>(XmlAccess{}, &owner);
    layout->load({});
    EXPECT_EQ(owner.events, std::vector<std::string>{"finish_load"});
    EXPECT_EQ(layout->get_length(), 0) << "not even a screen region";
    EXPECT_FALSE(layout->getAsset("screen"));
    layout->destroy();
}

TEST_F(VzUILoadTest, ALayoutOfDefinitionsAndModesMakesOnlyTheScreenRegion) {
    // All three elements are moved into indexes and none makes a widget, so nothing is asked of
    // the owner.
    const auto layout = load("<data><definition id='d' width='3'/><mode id='m'/><default id='w'/></data>");
    EXPECT_EQ(owner.events, std::vector<std::string>{"finish_load"});
    EXPECT_EQ(memberIds(*layout), std::vector<std::string>{"screen"});
    const Ref<VzSprite> screen = layout->getAsset("screen");
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->visible);
    EXPECT_EQ(screen->get_width(), 1280);
    EXPECT_EQ(screen->get_height(), 720);
    EXPECT_TRUE(layout->_definition_index.contains("d"));
    // Defaults share the index with definitions and are told apart by the "default:" prefix before
    // the element name.
    EXPECT_TRUE(layout->_definition_index.contains("default:w"));
    EXPECT_TRUE(layout->_mode_index.contains("m"));
    EXPECT_EQ(print(layout->data().node), "<data/>") << "definitions, defaults and modes leave the document";
}

TEST_F(VzUILoadTest, TheScreenOverrideResizesTheRegionOfARootLayoutOnly) {
    // The height is a share of the game's: 50% of 720 is 360.
    const auto root = load("<data><screen_override x='10' width='640' height='50%'/><w id='a'/></data>");
    const Ref<VzSprite> screen = root->getAsset("screen");
    EXPECT_EQ(screen->x, 10);
    EXPECT_EQ(screen->get_width(), 640);
    EXPECT_EQ(screen->get_height(), 360);
    EXPECT_EQ(root->screenWidth(), 640);

    // A test inside the override guards the override itself. The game is not 1 by 1, so the region
    // keeps its full width.
    const auto failing =
        load("<data><screen_override width='640'><load_if resolution='1,1'/></screen_override></data>");
    EXPECT_EQ(failing->getAsset("screen")->get_width(), 1280)
        << "an override whose tests fail is not applied";

    // A layout made this way is not in the fixture's list, which is why the test destroys it at
    // the end.
    const Ref<VzUI> nested = root->createUI(parse("<layout><w id='b'/></layout>"));
    EXPECT_FALSE(nested->getAsset("screen", false)) << "a nested layout has no region of its own";
    // Without the false argument the lookup climbs to the parent and finds the root's region.
    EXPECT_EQ(nested->getAsset("screen"), screen);
    nested->destroy();
}

TEST_F(VzUILoadTest, InjectionsExpandInPlaceInDocumentOrder) {
    file("two", "<data><w id='b'/><w id='c'/></data>");
    file("one", "<data><!-- the one --><w id='e'/></data>");
    file("broken", "<data><w id='x'></data>");
    files();
    // "Two" finds the file "two", so the case of an injected id does not matter.
    const auto layout = load("<data><w id='a'/><inject id='Two'/><w id='d'/><inject id='missing'/>"
                             "<inject id='broken'/><inject id='one'/></data>");
    EXPECT_EQ(memberIds(*layout), (std::vector<std::string>{"screen", "a", "b", "c", "d", "e"}));
    EXPECT_EQ(print(layout->data().node),
              "<data><w id=\"a\"/><w id=\"b\"/><w id=\"c\"/><w id=\"d\"/><w id=\"e\"/></data>")
        << "missing and broken injections are dropped";
    // Exactly one trace for two dropped injections: the id with no file is dropped silently, and
    // only the file that fails to parse is reported.
    ASSERT_EQ(traces().size(), 1u) << "the broken file is named";
    EXPECT_NE(traces()[0].find("broken"), std::string::npos) << traces()[0];
}

TEST_F(VzUILoadTest, AnInjectionCycleIsCut) {
    file("self", "<data><w id='s'/><inject id='self'/></data>");
    file("a", "<data><w id='from_a'/><inject id='b'/></data>");
    file("b", "<data><w id='from_b'/><inject id='a'/></data>");
    files();
    // The file expands once, and the injection of itself that it brings along is removed.
    const auto selfInjected = load("<data><inject id='self'/></data>");
    EXPECT_EQ(memberIds(*selfInjected), (std::vector<std::string>{"screen", "s"}));

    owner.requests.clear();
    // File a brings in b, and b's injection of a is cut, while the element after the cycle still
    // loads.
    const auto cycle = load("<data><inject id='a'/><w id='after'/></data>");
    EXPECT_EQ(memberIds(*cycle), (std::vector<std::string>{"screen", "from_a", "from_b", "after"}));
    // One request per box built: from_a, from_b and after.
    EXPECT_EQ(owner.requests.size(), 3u);
    EXPECT_FALSE(cycle->data().node.child("inject"));

    // The same file loaded as the layout itself (a screen's layout) expands itself once.
    const XmlAccess asScreen = U::xml("self");
    const auto screen = make<Layout>(XmlAccess{}, &owner);
    // The document does not count as an expansion of its own file. One "s" is its own element and
    // the other comes from the single expansion it is allowed.
    screen->load(asScreen);
    EXPECT_EQ(memberIds(*screen), (std::vector<std::string>{"screen", "s", "s"}));
    screen->destroy();
}

TEST_F(VzUILoadTest, ALoadExpandsAtMost256Injections) {
    file("leaf", "<data><w/></data>");
    files();
    std::string text = "<data>";
    // Each expansion yields one box, so the number of requests equals the number of injections
    // carried out.
    for (int i = 0; i < 300; ++i) text += "<inject id='leaf'/>";
    text += "</data>";
    owner.requests.clear();
    const auto layout = load(text);
    EXPECT_EQ(owner.requests.size(), 256u);
    // The 44 injections over the bound are removed from the document, not left unexpanded.
    EXPECT_FALSE(layout->data().node.child("inject"));
    // The bound is per load: the next one has its own.
    owner.requests.clear();
    load("<data><inject id='leaf'/></data>");
    EXPECT_EQ(owner.requests.size(), 1u);
}

TEST_F(VzUILoadTest, ANestedLayoutInjectingTheFileItCameFromIsCut) {
    // The injection sits inside a nested layout, which loads separately from the outer one, so the
    // guard has to reach across that step.
    file("nest", "<data><layout name='inner'><w id='in'/><inject id='nest'/></layout></data>");
    files();
    const auto layout = load("<data><inject id='nest'/></data>");
    // Each layout announces the end of its own load: one event from the inner layout and one from
    // the outer.
    EXPECT_EQ(owner.events.size(), 2u) << "one nested layout, not one inside another until the bound";
    const Ref<VzUI> inner = vudizi::refCast<VzUI>(layout->getAsset("inner"));
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->getAsset("in", false));
    // With the search kept to the inner layout, finding nothing shows that no further copy was
    // nested in it.
    EXPECT_FALSE(inner->getAsset("inner", false));
}

// The one trace that holds every piece, or "" when none does.
std::string traceWith(const std::vector<std::string>& lines, std::initializer_list<std::string_view> pieces) {
    for (const std::string& line : lines) {
        bool all = true;
        for (const std::string_view piece : pieces) all = all && line.find(piece) != std::string::npos;
        if (all) return line;
    }
    return {};
}

TEST_F(VzUILoadTest, DefinitionsThatHoldTheirOwnLayoutAreRefusedByName) {
    file("loops", "<data><definition id='loop'><layout use_def='loop'/></definition></data>");
    files();
    // Four ways to recurse without end: a default for layouts that contains a layout, a definition
    // that holds a layout using that same definition, the same definition arriving through an
    // include, and a default whose group contains the element it is the default for. The second
    // string is the part of the trace that names the repeated step.
    const struct {
        const char* layout;
        const char* named;
    } cases[] = {
        {"<data><default id='layout'><layout/></default><layout id='x'/></data>",
         "default:layout > default:layout"},
        {"<data><definition id='d'><w id='in'/><layout use_def='d'/></definition><w id='a'/>"
         "<layout use_def='d'/></data>",
         "use_def \"d\""},
        {"<data><include id='loops'/><layout use_def='loop'/></data>", "use_def \"loop\""},
        {"<data><default id='tab_menu'><group id='g'><tab_menu/></group></default><tab_menu id='t'/></data>",
         "<group g> > <group g>"},
    };
    for (const auto& c : cases) {
        traces().clear();
        const auto layout = load(c.layout);
        EXPECT_NE(traceWith(traces(), {"Layout refused", "holds itself", c.named}), "")
            << c.layout << (traces().empty() ? "" : traces().front());
        // Zero members means that even the screen region is gone, and so is the harmless widget
        // "a" of the second case.
        EXPECT_EQ(layout->get_length(), 0) << "what was built goes: " << c.layout;
        EXPECT_FALSE(layout->getAsset("a"));
        // The end of the load is announced for a refused layout too, so an owner waiting for it is
        // not left hanging.
        EXPECT_EQ(owner.events.back(), "finish_load") << c.layout;
    }

    // The same definition used by a layout and one written inside it is no cycle.
    traces().clear();
    // The definition is used at two levels but holds no layout, so following it never leads back
    // to itself.
    const auto nested = load("<data><definition id='d' x='1'/><layout name='out' use_def='d'>"
                             "<layout name='in' use_def='d'><w id='deep'/></layout></layout></data>");
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(traces().empty()) << traces().front();
    const Ref<VzUI> out = vudizi::refCast<VzUI>(nested->getAsset("out"));
    ASSERT_TRUE(out);
    const Ref<VzUI> in = vudizi::refCast<VzUI>(out->getAsset("in", false));
    ASSERT_TRUE(in);
    EXPECT_TRUE(in->getAsset("deep", false));
}

TEST_F(VzUILoadTest, LayoutsNestAtMost8Deep) {
    // Builds layouts named n0, n1 and so on, one inside the other, with a single box in the
    // innermost.
    const auto nestedText = [](int depth) {
        std::string text = "<data>";
        for (int i = 0; i < depth; ++i) text += "<layout name='n" + std::to_string(i) + "'>";
        text += "<w id='leaf'/>";
        for (int i = 0; i < depth; ++i) text += "</layout>";
        return text + "</data>";
    };
    // Eight layouts, n0 to n7, is the deepest nesting that loads.
    const auto deepest = load(nestedText(8));
    EXPECT_TRUE(traces().empty());
    Ref<VzUI> inner = deepest;
    // Stops at the first level not found, so that the assertion below reports it instead of the
    // loop dereferencing null.
    for (int i = 0; i < 8 && inner; ++i)
        inner = vudizi::refCast<VzUI>(inner->getAsset("n" + std::to_string(i), false));
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->getAsset("leaf", false));

    // The ninth layout, n8, breaks the bound, and the whole root layout is emptied, not only the
    // part too deep.
    const auto deeper = load(nestedText(9));
    EXPECT_NE(traceWith(traces(), {"Layout refused", "nest more than 8 deep", "<layout n7> > <layout n8>"}),
              "")
        << (traces().empty() ? "" : traces().front());
    EXPECT_EQ(deeper->get_length(), 0);
}

TEST_F(VzUILoadTest, WhatALayoutMakesHasABudget) {
    const auto times = [](const std::string& element, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += element;
        return text;
    };
    const auto repeat = [&](const std::string& element, std::size_t count) {
        return "<data>" + times(element, count) + "</data>";
    };
    // The comment pads the file to just over 6 MiB, or 6291456 bytes. Two reads come to about 12.6
    // million bytes, below the bound of 16777216; a third makes about 18.9 million and passes it.
    std::string bigText = "<data><w id='big'/><!--" + std::string(6u << 20, 'x') + "--></data>";
    file("big", bigText);
    files();
    // Each row pairs a layout right at or under a bound with one that goes past it. The repeated
    // ids show that elements are counted, not distinct names. In the shared budget row, 1000
    // definitions, 1000 defaults, 1000 modes and 1096 failures make exactly 4096, and one more
    // failure is refused. In the last row, four includes of a file cost one read, but an include
    // and two injections cost three.
    const struct {
        std::string within;
        std::string past;
        const char* refusal;
    } cases[] = {
        {repeat("<position id='none'/>", 20000), repeat("<position id='none'/>", 20001),
         "more than 20000 elements"},
        {repeat("<definition id='d'/>", 4096), repeat("<definition id='d'/>", 4097),
         "more than 4096 definitions"},
        {repeat("<mode id='m'/>", 4096), repeat("<mode id='m'/>", 4097), "more than 4096 definitions"},
        {repeat("<failure target='none'/>", 4096), repeat("<failure target='none'/>", 4097),
         "more than 4096 definitions"},
        // The four kinds share the one budget.
        {"<data>" + times("<definition id='d'/><default id='w'/>", 1000) + times("<mode id='m'/>", 1000) +
             times("<failure target='none'/>", 1096) + "</data>",
         "<data>" + times("<definition id='d'/><default id='w'/>", 1000) + times("<mode id='m'/>", 1000) +
             times("<failure target='none'/>", 1097) + "</data>",
         "more than 4096 definitions"},
        {"<data><inject id='big'/><inject id='big'/></data>",
         "<data><inject id='big'/><inject id='big'/><inject id='big'/></data>",
         "more than 16777216 bytes of files (\"big\""},
        // An include is read once, however often it is named.
        {"<data><include id='big'/><include id='big'/><include id='big'/><include id='big'/></data>",
         "<data><include id='big'/><inject id='big'/><inject id='big'/></data>", "bytes of files"},
    };
    for (const auto& c : cases) {
        traces().clear();
        load(c.within);
        // Looks only for a refusal, since a layout within its bounds may leave other traces.
        EXPECT_EQ(traceWith(traces(), {"Layout refused"}), "") << c.refusal;
        traces().clear();
        const auto past = load(c.past);
        EXPECT_NE(traceWith(traces(), {"Layout refused", c.refusal}), "")
            << c.refusal << ": " << (traces().empty() ? "no trace" : traces().front());
        EXPECT_EQ(past->get_length(), 0) << c.refusal;
    }
}

TEST_F(VzUILoadTest, IncludesBringDefinitionsDefaultsAndPointSizes) {
    file("common",
         "<data><definition id='Panel' w='40'/><default id='w' h='7'/><point_size x='2' y='3'/></data>");
    files();
    const auto layout = load("<data><include id='common'/><definition id='include:panel' w='1'/>"
                             "<w id='a' use_def='panel'/></data>");
    // Included definitions are indexed under "include:" and the lower-cased id, which keeps them
    // apart from the layout's own.
    EXPECT_TRUE(layout->_definition_index.contains("include:panel"));
    // A plain id reaches the included definition when the layout has none of that name.
    EXPECT_TRUE(layout->getDefinition("panel"));
    EXPECT_EQ(layout->_definition_index["include:panel"].node.attribute("w").as_int(), 40)
        << "a definition whose id is reserved is not taken from the layout itself";
    EXPECT_TRUE(layout->data().node.child("definition")) << "and it stays in the document";
    const Ref<Box> a = box(layout, "a");
    ASSERT_TRUE(a);
    // The width comes from the included definition and the height from the included default.
    EXPECT_EQ(a->get_width(), 40);
    EXPECT_EQ(a->get_height(), 7);
    // A size in points is multiplied by the included point size for its axis: 10 by 2 across and
    // 10 by 3 down.
    EXPECT_EQ(layout->_getDataSize("w", "10pt"), 20);
    EXPECT_EQ(layout->_getDataSize("h", "10pt"), 30);
}

TEST_F(VzUILoadTest, TheOwnerGetsThePreparedElementAndTheOneWritten) {
    // Each source supplies something different: the default gives "w", the definition gives "h",
    // the element overrides the default's "x", and the window matching the 1280 by 720 game adds
    // "tag".
    load("<data><default id='w' w='5' x='1'/><definition id='tall' h='70'/>"
         "<w id='A' use_def='Tall' x='9'><window id='1280,720'><change tag='wide'/></window></w></data>");
    ASSERT_EQ(owner.prepared.size(), 1u);
    const XmlAccess prepared = parse(owner.prepared[0]);
    EXPECT_STREQ(prepared.node.name(), "w");
    EXPECT_EQ(U::xml_str(prepared.node, "w"), "5");
    EXPECT_EQ(U::xml_str(prepared.node, "h"), "70");
    EXPECT_EQ(U::xml_str(prepared.node, "x"), "9") << "the element's own attributes win";
    // The prepared element carries the id in lower case as its name.
    EXPECT_EQ(U::xml_str(prepared.node, "name"), "a");
    EXPECT_EQ(U::xml_str(prepared.node, "tag"), "wide");
    ASSERT_EQ(owner.written.size(), 1u);
    // The written form shows none of the merging: the id keeps its case, "w" and "h" are absent,
    // and the conditional child is still in place.
    EXPECT_EQ(
        owner.written[0],
        "<w id=\"A\" use_def=\"Tall\" x=\"9\"><window id=\"1280,720\"><change tag=\"wide\"/></window></w>");
}

TEST_F(VzUILoadTest, WidgetsAreRegisteredTaggedGroupedAndPlaced) {
    const auto custom = make<VzUIGroup>();
    owner.customGroups["mine"] = custom;
    // Covers an ordinary group, a group supplied by the owner, two boxes sharing an id, an unnamed
    // box and a box with a repeated tag.
    const auto layout = load("<data><group id='Panel'/><group id='special' custom='mine'/>"
                             "<w id='a' group='panel' tags='Big,round' x='5' y='6' num_id='3' alpha='0.5'/>"
                             "<w id='a' group='special' tags='big' visible='false' active='0'/>"
                             "<w tags='big'/><w id='b' tags='big,big'/></data>");
    // The first group has no "custom" attribute and so sends no request; the first one recorded
    // comes from the second group.
    EXPECT_EQ(owner.requests.front(), "ui_get_group:");
    ASSERT_EQ(layout->getGroup("special"), custom);
    const Ref<VzUIGroup> panel = layout->getGroup("panel");
    ASSERT_TRUE(panel);
    // Boxes placed in a group are not direct members of the layout. The unnamed box is still
    // added, shown here as "-".
    EXPECT_EQ(memberIds(*layout), (std::vector<std::string>{"screen", "panel", "special", "-", "b"}));
    ASSERT_EQ(panel->get_length(), 1);
    ASSERT_EQ(custom->get_length(), 1);
    const Ref<VzSprite> first = panel->get_members()[0];
    const Ref<VzSprite> second = custom->get_members()[0];
    EXPECT_EQ(layout->getAsset("a"), second) << "the later widget of an id replaces the earlier in the index";
    EXPECT_EQ(first->x, 5);
    EXPECT_EQ(first->y, 6);
    EXPECT_EQ(first->ID, 3);
    EXPECT_DOUBLE_EQ(first->alpha, 0.5);
    EXPECT_TRUE(first->visible);
    EXPECT_FALSE(second->visible);
    EXPECT_FALSE(second->active);
    // Tags keep their case, unlike ids, so "Big" and "big" are separate entries.
    EXPECT_EQ(layout->_tag_index["Big"], std::vector<std::string>{"a"});
    // The "a" comes from the second box of that id. The unnamed box adds nothing, and "b" is
    // listed once although it names the tag twice.
    EXPECT_EQ(layout->_tag_index["big"], (std::vector<std::string>{"a", "b"})) << "an id once per tag";
    EXPECT_EQ(layout->_tag_index["round"], std::vector<std::string>{"a"});
    EXPECT_TRUE(layout->data().node.child("group")) << "group nodes stay in the document";
}

TEST_F(VzUILoadTest, LoadIfContainersAndTests) {
    // Set before loading, so the conditions in the document can already read it.
    const VzUI::Variables variables{{"level", "3"}};
    // The element works in two ways. Wrapped around widgets, it puts its children into the layout
    // when its test passes; inside a widget, it decides whether that widget is made, and one
    // failing test is enough to drop it. Values compare with case, so "edit" does not match
    // "Edit".
    const auto layout =
        load("<data><variable id='mode' value='Edit'/>"
             "<load_if variable='level&gt;=3' type='int'><w id='in'/><w id='in2'/></load_if>"
             "<load_if variable='level&lt;3' type='int'><w id='out'/></load_if>"
             "<load_if variable='level&lt;3' type='int' is='false'><w id='inverted'/></load_if>"
             "<w id='kept'><load_if variable='mode==Edit'/></w>"
             "<w id='dropped'><load_if variable='mode==edit'/></w>"
             "<w id='dropped2'><load_if variable='mode==Edit'/><load_if resolution='640,480'/></w>"
             "<w id='kept2'><load_if><w/></load_if></w>"
             "</data>",
             &variables);
    for (const char* id : {"in", "in2", "inverted", "kept", "kept2"}) EXPECT_TRUE(layout->getAsset(id)) << id;
    for (const char* id : {"out", "dropped", "dropped2"}) EXPECT_FALSE(layout->getAsset(id)) << id;
    EXPECT_EQ(layout->getVariable("level"), "3") << "a preset variable survives the load";
}

TEST_F(VzUILoadTest, LoadTestSubCases) {
    const auto layout = load("<data/>");
    layout->setVariable("n", "5");
    // The game's ratio is 1280 / 720, about 1.778. Against 1.5 it is 0.278 too wide, so a plus
    // tolerance of 0.2 fails, while a minus tolerance leaves that side at its wide default and
    // passes. Against 2.0 it is 0.222 too narrow, and the roles swap. Resolution tolerances are
    // inclusive: 1270,725 is off by exactly 10 and 5. An ordering such as n>4 holds only with a
    // numeric type here. With nothing to test, the result is true and "is" does not invert it.
    struct Case {
        const char* test;
        bool passes;
    } cases[] = {
        {"<load_if/>", true},
        {"<load_if is='false'/>", true},
        {"<load_if aspect_ratio='1.7777'/>", true},
        {"<load_if aspect_ratio='1.0'/>", true},
        {"<load_if aspect_ratio='1.0' tolerance='0.5'/>", false},
        {"<load_if aspect_ratio='1.5' tolerance='0.3'/>", true},
        {"<load_if aspect_ratio='1.5' tolerance_plus='0.2'/>", false},
        {"<load_if aspect_ratio='1.5' tolerance_minus='0.2'/>", true},
        {"<load_if aspect_ratio='2.0' tolerance_minus='0.2'/>", false},
        {"<load_if aspect_ratio='2.0' tolerance_plus='0.2'/>", true},
        {"<load_if aspect_ratio='2.0' tolerance_minus='0.2' is='false'/>", true},
        {"<load_if resolution='1280,720'/>", true},
        {"<load_if resolution='1270,725' tolerance='10,5'/>", true},
        {"<load_if resolution='1270,725' tolerance='10,4'/>", false},
        {"<load_if define='desktop'/>", true},
        {"<load_if define='DESKTOP' value='false'/>", false},
        {"<load_if define='mobile'/>", false},
        {"<load_if define='mobile' value='false'/>", true},
        {"<load_if variable='n=5'/>", true},
        {"<load_if variable='n!=5'/>", false},
        {"<load_if variable='n&gt;4' type='float'/>", true},
        {"<load_if variable='n&gt;4'/>", false},
        {"<load_if variable='n'/>", true},
        {"<load_if variable='n' is='false'/>", false},
        {"<load_if variable='unset=='/>", true},
        {"<load_if variable='n=5' resolution='1,1'/>", false},
    };
    for (const Case& c : cases) {
        const XmlAccess test = parse(c.test);
        EXPECT_EQ(layout->_loadTestSub(test.node), c.passes) << c.test;
        // The full test has to agree with the single one when it is given the test node itself.
        EXPECT_EQ(layout->_loadTest(test.node), c.passes) << c.test;
    }
}

TEST_F(VzUILoadTest, PostLoadSizing) {
    // Without a minimum, maximum or exact child the written width is ignored here, and a width of
    // 0 counts as not given. The largest minimum and the smallest maximum apply, and a minimum
    // beats a smaller maximum: 40 against 35 gives 40. The last exact size wins over earlier ones
    // and over any minimum. The final row reads the height of a widget written later, which works
    // because sizing runs after everything is built.
    struct Case {
        const char* element;
        double width;
        double height;
        // A size that ends up unchanged makes no call, and a change of both dimensions makes one,
        // not two.
        int resizes;
    } cases[] = {
        {"<w id='t' w='30' h='20'/>", 30, 20, 0},
        {"<w id='t' w='30' h='20' width='50'/>", 30, 20, 0},
        {"<w id='t' w='30' h='20' width='0'><min_size width='10'/></w>", 30, 20, 0},
        {"<w id='t' w='30' h='20' width='50'><min_size width='10'/></w>", 50, 20, 1},
        {"<w id='t' w='30' h='20' width='5'><min_size width='10'/><min_size width='12' height='25'/></w>", 12,
         25, 1},
        {"<w id='t' w='30' h='20' width='30'><min_size width='10'/></w>", 30, 20, 0},
        {"<w id='t' w='30' h='20'><min_size width='40'/><max_size width='35'/></w>", 40, 20, 1},
        {"<w id='t' w='30' h='20' width='90'><max_size width='60'/><max_size width='70'/></w>", 60, 20, 1},
        {"<w id='t' w='30' h='20'><max_size width='10' height='0'/></w>", 10, 20, 1},
        {"<w id='t' w='30' h='20'><exact_size width='8' height='9'/><exact_size width='11' height='12'/>"
         "<min_size width='100'/></w>",
         11, 12, 1},
        {"<w id='t' w='30' h='20' width='50%'><min_size/></w>", 640, 20, 1},
        {"<w id='t' w='30' h='20' height='other.height'><min_size/></w><w id='other' h='44'/>", 30, 44, 1},
    };
    for (const Case& c : cases) {
        const auto layout = load(std::string("<data>") + c.element + "</data>");
        const Ref<Box> thing = box(layout, "t");
        ASSERT_TRUE(thing) << c.element;
        EXPECT_EQ(thing->get_width(), c.width) << c.element;
        EXPECT_EQ(thing->get_height(), c.height) << c.element;
        EXPECT_EQ(thing->resizes, c.resizes) << c.element;
    }
}

TEST_F(VzUILoadTest, CalcMaxMinSizeBounds) {
    const auto layout = load("<data/>");
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The temporary parse result lives until the end of the full expression, so the node stays
    // valid during the call. A width alone gives no bounds without a size child.
    EXPECT_FALSE(layout->calcMaxMinSize(parse("<w width='3'/>").node));
    // An exact size becomes an equal minimum and maximum, here 4.6 rounded to 5.
    const auto exact =
        layout->calcMaxMinSize(parse("<w><exact_size width='4.6' height='2' round='round'/></w>").node);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->min_width, 5);
    EXPECT_EQ(exact->max_width, 5);
    EXPECT_EQ(exact->min_height, 2);
    // A maximum of zero or below means no upper bound, so both dimensions stay open.
    const auto zero = layout->calcMaxMinSize(parse("<w><max_size width='0' height='-3'/></w>").node);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->max_width, inf);
    EXPECT_EQ(zero->max_height, inf);
    // A given size tightens both sides. Width 20 raises the minimum from 10 to 20 and caps the
    // maximum at 20. Height 5 lowers the maximum to 5 but leaves the minimum at 10, so callers
    // must expect a minimum above the maximum.
    const auto given = layout->calcMaxMinSize(parse("<w><min_size width='10' height='10'/></w>").node, 20, 5);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->min_width, 20);
    EXPECT_EQ(given->max_width, 20);
    EXPECT_EQ(given->min_height, 10);
    EXPECT_EQ(given->max_height, 5);
}

TEST_F(VzUILoadTest, ThePostLoadPassPlacesAgainstFinalSizesAndOrders) {
    // The last attributes test ordering: "back" moves c ahead of even the screen region, "Top" is
    // matched without case and moves e behind f, and an unknown word leaves d where it was.
    const auto layout =
        load("<data><w id='b' x='100' w='20' width='50'><min_size/></w><w id='a' x='b.right' w='10'/>"
             "<w id='c' send_to='back'/><w id='d' send_to='sideways'/><w id='e' send_to='Top'/>"
             "<w id='f'/></data>");
    // The right edge of b moves from 100 + 20 = 120 to 100 + 50 = 150 when its size is settled.
    EXPECT_EQ(box(layout, "a")->x, 150) << "a reads b's edge again once b has its final width";
    EXPECT_EQ(memberIds(*layout), (std::vector<std::string>{"c", "screen", "b", "a", "d", "f", "e"}));
}

TEST_F(VzUILoadTest, TheFirstDefaultModeOfAllModesWrittenIsApplied) {
    const auto layout =
        load("<data><w id='a'/><w id='b'/>"
             "<mode id='never' is_default='1'><load_if resolution='1,1'/><hide id='a'/></mode>"
             "<mode id='first' is_default='true'><hide id='a'/></mode>"
             "<mode id='second' is_default='true'><hide id='b'/></mode></data>");
    // The choice is made by the default mark alone. The failing test then keeps the mode's hide
    // from being applied, and the later default modes are not tried instead.
    EXPECT_EQ(layout->get_currMode(), "never") << "marked first, even though its tests fail";
    EXPECT_TRUE(layout->getAsset("a")->visible);
    EXPECT_TRUE(layout->getAsset("b")->visible);

    // With no failing test the first default takes effect, and the second one still does not.
    const auto second =
        load("<data><w id='a'/><w id='b'/><mode id='first' is_default='true'><hide id='a'/></mode>"
             "<mode id='second' is_default='true'><hide id='b'/></mode></data>");
    EXPECT_EQ(second->get_currMode(), "first");
    EXPECT_FALSE(second->getAsset("a")->visible);
    EXPECT_TRUE(second->getAsset("b")->visible);
}

TEST_F(VzUILoadTest, FailureChecksRunAfterLoading) {
    // The box is 600 wide. The first check, over 50% of 1280 = 640, does not hold although it
    // stands before the box in the document; the second holds by 600 - 500 = 100. The third would
    // hold by 500, so a result of 100 shows that checking stopped at the second.
    const auto layout =
        load("<data><failure target='a' property='w' compare='&gt;' value='50%'/>"
             "<w id='a' w='600'/><failure target='a' property='w' compare='&gt;' value='500'/>"
             "<failure target='a' property='w' compare='&gt;' value='100'/></data>");
    EXPECT_TRUE(layout->failed);
    EXPECT_EQ(layout->failed_by, 100) << "the first check that holds";
    // The pending checks are released once they have run.
    EXPECT_FALSE(layout->_failure_checks);

    // The amount is the distance between the value and the bound: 600 under 640 gives 40, and a
    // height of 10 over 5 gives 5. A bound that is no number, an unsupported comparison and an
    // unknown target all count as not holding.
    struct Case {
        const char* check;
        bool holds;
        double by;
    } cases[] = {
        {"<failure target='a' property='w' compare='&lt;' value='50%'/>", true, 40},
        {"<failure target='a' property='width' compare='&lt;=' value='600'/>", true, 0},
        {"<failure target='a' property='h' compare='=' value='10'/>", true, 0},
        {"<failure target='a' property='h' compare='&gt;=' value='5'/>", true, 5},
        {"<failure target='a' property='x' compare='=' value='0'/>", true, 0},
        {"<failure target='a' property='w' compare='&lt;' value='wide'/>", false, 0},
        {"<failure target='a' property='w' compare='!=' value='3'/>", false, 0},
        {"<failure target='nobody' property='w' compare='&lt;' value='3'/>", false, 0},
    };
    const auto plain = load("<data><w id='a' w='600'/></data>");
    for (const Case& c : cases) {
        // A marker that no row expects from a holding check, so it shows when a failing one leaves
        // the field untouched.
        plain->failed_by = -1;
        EXPECT_EQ(plain->_checkFailure(parse(c.check).node), c.holds) << c.check;
        EXPECT_EQ(plain->failed_by, c.holds ? c.by : -1) << c.check;
    }
}

TEST_F(VzUILoadTest, ChangeAndPositionElementsActOnEarlierWidgets) {
    // Both kinds of element act on widgets already made. Giving only a height leaves the width of
    // 30 as it was.
    const auto layout =
        load("<data><w id='a' w='30' h='20'/><change id='a' height='45'/>"
             "<position id='a' x='7'/><w id='b'/>"
             "<change id='b'><param type='int' value='2' sort='2'/><param type='string' value='x'/>"
             "<param type='bool' value='1' sort='1'/></change></data>");
    const Ref<Box> a = box(layout, "a");
    EXPECT_EQ(a->get_width(), 30);
    EXPECT_EQ(a->get_height(), 45);
    EXPECT_EQ(a->x, 7);
    const Ref<Box> b = box(layout, "b");
    ASSERT_TRUE(b->params);
    ASSERT_EQ(b->params->size(), 3u);
    // Parameters follow their sort value, not the order written: the string without one comes
    // first, then the boolean with 1, then the integer with 2.
    EXPECT_EQ((*b->params)[0].asString(), "x");
    EXPECT_TRUE((*b->params)[1].asBool());
    EXPECT_EQ((*b->params)[2].asInt(), 2);
    // A change with no parameters clears the ones set before, leaving null and not an empty array.
    layout->_changeParamsThing(parse("<change id='b'/>").node);
    EXPECT_FALSE(b->params);
}

TEST_F(VzUILoadTest, CursorListsFollowTheIdsGiven) {
    const auto layout =
        load("<data><w id='a'/><w id='b'/><cursor><list ids='b,missing,a'/><list ids=''/></cursor></data>");
    ASSERT_TRUE(layout->cursorLists);
    ASSERT_EQ(layout->cursorLists->size(), 2u);
    // The order is that of the ids, not of the document, and an id that names no widget is skipped
    // without leaving a gap.
    EXPECT_EQ((*layout->cursorLists)[0],
              (std::vector<Ref<VzSprite>>{layout->getAsset("b"), layout->getAsset("a")}));
    // A list without ids still yields an entry, so positions in the result match the elements
    // written.
    EXPECT_TRUE((*layout->cursorLists)[1].empty());
}

TEST_F(VzUILoadTest, MembersWaitOutTheSafeInputDelay) {
    const auto layout = load("<data><w id='a'/></data>");
    const Ref<Box> a = box(layout, "a");
    // The elapsed time is global state shared with other tests, so it is saved here and put back
    // at the end. The checks between do not return early, which lets the restore run.
    const double elapsed = VzG::elapsed;
    // Matches the argument passed below, so the layout sees the same step of 4 ms whichever of the
    // two it reads.
    VzG::elapsed = 0.004;
    layout->update(0.004);
    layout->update(0.004);
    EXPECT_EQ(a->updates, 0) << "8 ms in";
    // The third step takes the total past the delay, and the members are updated within that same
    // call.
    layout->update(0.004);
    EXPECT_EQ(a->updates, 1) << "12 ms in";
    layout->update(0.004);
    EXPECT_EQ(a->updates, 2);
    VzG::elapsed = elapsed;
}

class Tongue : public interfaces::IFireTongue {
public:
    std::string locale = "fr-FR";
    std::string get(const std::string& flag, const std::string&, bool) override { return flag; }
    std::string get_locale() const override { return locale; }
};

TEST_F(VzUILoadTest, ModesShowHideChangeAndPlace) {
    // Within mode "two", the entry for a missing widget is passed over and the capitalised "Hide"
    // is ignored. The "quiet" mode covers an active attribute that is set and one that is empty.
    const auto layout =
        load("<data><w id='a' w='30' h='20'/><w id='b'/><w id='c'/><group id='g'/>"
             "<mode id='two'><hide id='a,b'/><change id='c' width='70'/><position id='c' x='12'/>"
             "<show id='missing'/><Hide id='c'/></mode>"
             "<mode id='blank'><show id='a, b'/></mode>"
             "<mode id='none'><hide id='*'/></mode>"
             "<mode id='quiet'><show id='*' active='false'/><hide id='g' active=''/></mode></data>");
    const Ref<VzSprite> a = layout->getAsset("a");
    const Ref<VzSprite> b = layout->getAsset("b");
    const Ref<Box> c = box(layout, "c");
    layout->setMode("two");
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(b->visible);
    EXPECT_TRUE(a->active) << "no active attribute leaves the activity alone";
    EXPECT_TRUE(c->visible) << "child names are case-sensitive";
    EXPECT_EQ(c->get_width(), 70);
    EXPECT_EQ(c->x, 12);
    EXPECT_EQ(layout->get_currMode(), "two");

    // Changing a widget by hand first makes it visible whether the mode is applied a second time;
    // it would hide the widget again.
    a->set_visible(true);
    layout->setMode("two");
    EXPECT_TRUE(a->visible) << "the current mode again does nothing";

    // Both are hidden first, so each flag afterwards shows whether the mode reached that widget.
    b->set_visible(false);
    a->set_visible(false);
    layout->setMode("blank");
    EXPECT_TRUE(a->visible);
    // The id list is split at commas without trimming, so a space after a comma becomes part of
    // the id.
    EXPECT_FALSE(b->visible) << "\" b\" names no widget";

    // Assigning the current mode applies it just as setMode does.
    layout->set_currMode("none");
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(c->visible);
    EXPECT_TRUE(layout->getGroup("g")->visible) << "\"*\" walks the widgets only";

    layout->setMode("quiet");
    EXPECT_TRUE(a->visible);
    // Showing with active set to false makes the widgets visible and inactive at once.
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(layout->getGroup("g")->visible);
    // An empty active attribute counts as absent, so hiding the group leaves it active.
    EXPECT_TRUE(layout->getGroup("g")->active);

    layout->setMode("nowhere");
    EXPECT_EQ(layout->get_currMode(), "nowhere") << "an unknown mode still becomes current";
    EXPECT_TRUE(a->visible);
}

TEST_F(VzUILoadTest, AModeWithATargetGoesToTheNestedLayout) {
    const auto layout =
        load("<data><layout name='inner'><w id='x'/><mode id='m'><hide id='x'/></mode></layout>"
             "<mode id='m'><hide id='inner'/></mode></data>");
    const Ref<VzUI> inner = vudizi::refCast<VzUI>(layout->getAsset("inner"));
    ASSERT_TRUE(inner);
    // Both layouts have a mode of this name, and the outer one would hide the inner layout, so the
    // visibility checks tell which of them ran.
    layout->setMode("m", "inner");
    EXPECT_FALSE(inner->getAsset("x")->visible);
    EXPECT_TRUE(inner->visible) << "the outer mode is not applied";
    // The outer layout records the name as its current mode even though the mode ran only in the
    // inner one.
    EXPECT_EQ(layout->get_currMode(), "m");
    EXPECT_EQ(inner->get_currMode(), "m");
    EXPECT_TRUE(inner->getMode("m"));
}

TEST_F(VzUILoadTest, NodeConditionalsCopyOnlyWhenThereIsSomethingToApply) {
    const auto layout = load("<data/>");
    const XmlAccess plain = parse("<w x='1'><change x='2'/></w>");
    // The result has no document of its own: it is the same node, borrowed from the original tree,
    // so the caller must keep that tree alive. A change outside any conditional is nothing to
    // apply.
    const XmlAccess same = layout->applyNodeConditionals(plain.node);
    EXPECT_FALSE(same.document);
    EXPECT_EQ(same.node, plain.node);

    const auto tongue = make<Tongue>();
    layout->set_tongue(tongue);
    // Matching changes apply in turn, so x goes from 1 to 2 to 4 in the first row. Locale ids
    // match without case, and a define without an id applies. When a locale and a window both
    // match, the window's value of 6 is the one left.
    struct Case {
        const char* node;
        const char* x;
    } cases[] = {
        {"<w x='1'><window id='1280,720'><change x='2'/><change y='3' x='4'/></window></w>", "4"},
        {"<w x='1'><window id='1280,721'><change x='2'/></window></w>", "1"},
        {"<w x='1'><locale id='FR-fr'><change x='5'/></locale><locale id='en-us'><change "
         "x='6'/></locale></w>",
         "5"},
        {"<w x='1'><define id='desktop'><change x='7'/></define><define id='mobile'><change "
         "x='8'/></define></w>",
         "7"},
        {"<w x='1'><define><change x='9'/></define></w>", "9"},
        {"<w x='1'><locale id='fr-fr'><change x='5'/></locale><window id='1280,720'><change "
         "x='6'/></window></w>",
         "6"},
    };
    for (const Case& c : cases) {
        const XmlAccess written = parse(c.node);
        const XmlAccess resolved = layout->applyNodeConditionals(written.node);
        // A copy is made as soon as a conditional is present, even when none matches, as with the
        // window of 1280,721.
        ASSERT_TRUE(resolved.document) << c.node;
        EXPECT_EQ(U::xml_str(resolved.node, "x"), c.x) << c.node;
        EXPECT_EQ(U::xml_str(written.node, "x"), "1") << "the node written is left alone";
    }
    // The same locale element that applied above now has nothing to match against.
    layout->set_tongue(nullptr);
    const XmlAccess locale = parse("<w x='1'><locale id='fr-fr'><change x='5'/></locale></w>");
    EXPECT_EQ(U::xml_str(layout->applyNodeConditionals(locale.node).node, "x"), "1")
        << "no provider, no locale";
}

TEST_F(VzUILoadTest, ParseVarValue) {
    // The longest operator at a position wins, so "<=" is not read as "<" and "!==" not as "!=".
    // Three equals signs split into "==" and a value beginning with "=". Spaces stay part of the
    // name and the value.
    struct Case {
        const char* text;
        const char* variable;
        const char* op;
        const char* value;
    } cases[] = {
        {"level<3", "level", "<", "3"},   {"level<=3", "level", "<=", "3"},
        {"level>=3", "level", ">=", "3"}, {"level!==3", "level", "!==", "3"},
        {"level!=3", "level", "!=", "3"}, {"level==3", "level", "==", "3"},
        {"level=3", "level", "=", "3"},   {"level>3", "level", ">", "3"},
        {"a = b", "a ", "=", " b"},       {"a===b", "a", "==", "=b"},
    };
    for (const Case& c : cases) {
        const auto parsed = VzUI::parseVarValue(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->variable, c.variable) << c.text;
        EXPECT_EQ(parsed->op, c.op) << c.text;
        EXPECT_EQ(parsed->value, c.value) << c.text;
    }
    // There is no result when the operator occurs twice or is missing, and callers have to handle
    // that case.
    for (const char* text : {"a==b==c", "level", "", "a<b<c"})
        EXPECT_FALSE(VzUI::parseVarValue(text)) << text;
}

TEST_F(VzUILoadTest, CheckVariableReadsUnsetAsEmptyAndClimbsToTheParent) {
    const auto layout = load("<data><variable id='n' value='4'/><layout name='inner'><variable id='own' "
                             "value='x'/></layout></data>");
    const Ref<VzUI> inner = vudizi::refCast<VzUI>(layout->getAsset("inner"));
    ASSERT_TRUE(inner);
    // The variable was never set, so it reads as an empty string and equals one.
    EXPECT_TRUE(layout->checkVariable("never", "", "string", "=="));
    // The inner layout has no "n" of its own and takes 4 from its parent, which is more than 3.
    EXPECT_TRUE(inner->checkVariable("n", "3", "int", ">"));
    // The false argument stops the climb, so the parent's 4 is not seen and the equality fails.
    EXPECT_FALSE(inner->checkVariable("n", "4", "int", "==", false));
    EXPECT_TRUE(inner->checkVariable("own", "x", "string", "="));
    // Lookups go upwards only: the outer layout does not see a variable set in the layout it
    // contains.
    EXPECT_FALSE(layout->checkVariable("own", "x", "string", "="));
}

} // namespace
} // namespace vztest::load_test
