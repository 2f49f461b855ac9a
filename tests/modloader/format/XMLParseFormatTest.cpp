/*
 * Checks how XML texts are merged and appended, where a <merge> marker inside an element of the
 * changes decides which base elements that element applies to. Most cases pass whole strings to
 * merge() or append() and compare the printed result exactly, so child order, attributes and the
 * removal of the marker are covered together. One case works on a pugixml tree through XMLMerge
 * directly. Where a merge must fail, the base has to come back unchanged and the ReportRecorder
 * has to hold the error.
 */
#include "modloader/format/XMLParseFormat.h"
#include "modloader/format/XMLMerge.h"
#include "tests/modloader/ReportRecorder.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

using modlayer::format::XMLMerge;
using modlayer::format::XMLParseFormat;

namespace {

// Two siblings share a name and differ only in id, so a merge that ignored the marker's key would
// show up as a change in mode b.
const char* const kModes =
    R"(<data><mode id="a"><color v="red"/></mode><mode id="b"><color v="red"/></mode></data>)";

} // namespace

TEST(XMLParseFormatTest, AMarkerChangesOnlyTheElementItNames) {
    modtest::ReportRecorder recorder;
    const XMLParseFormat xml;
    // The marker's key attribute names the attribute to compare, and the marker's attribute of
    // that name holds the wanted value: key="id" id="a" selects the mode whose id is a. The marker
    // itself must not reach the output.
    const std::string merged = xml.merge(
        kModes, R"(<data><mode><merge key="id" id="a"/><color v="blue"/></mode></data>)", "data/m.xml");
    EXPECT_EQ(merged,
              R"(<data><mode id="a"><color v="blue"/></mode><mode id="b"><color v="red"/></mode></data>)");
    EXPECT_TRUE(recorder.reports.empty());
}

TEST(XMLParseFormatTest, MergesKeepTheBasesOtherNodesAndChangeNothingWithoutAMarker) {
    const XMLParseFormat xml;
    // The declaration, the comment and the text are there to be lost if the document were rebuilt
    // from elements alone. The changes set x to 2 but carry no marker, so x stays 1.
    const std::string base = "<?xml version=\"1.0\"?><!-- keep --><data><a x=\"1\">text</a></data>";
    EXPECT_EQ(xml.merge(base, "<data><a x=\"2\"/></data>", "id"), base);
    EXPECT_EQ(xml.merge(kModes, "<other><mode><merge/></mode></other>", "id"), kModes)
        << "different root names merge nothing";
}

TEST(XMLParseFormatTest, AMarkerWithoutAKeyMatchesEveryElementOfItsPath) {
    const XMLParseFormat xml;
    EXPECT_EQ(xml.merge(kModes, R"(<data><mode><merge/><color v="blue"/></mode></data>)", "id"),
              R"(<data><mode id="a"><color v="blue"/></mode><mode id="b"><color v="blue"/></mode></data>)");
}

// Two marked paths make the roots meet on several passes; a copied child must still arrive once.
TEST(XMLParseFormatTest, EachMatchedPairIsMergedOnce) {
    const XMLParseFormat xml;
    // Mode a holds two items, so the new item has no single partner and is appended as a third.
    // Were the same pair of modes merged again on a later pass, another copy would appear, which
    // the expected text rules out.
    const std::string base = R"(<data><mode id="a"><item/><item/></mode><song id="s"/></data>)";
    const std::string changes =
        R"(<data><mode><merge key="id" id="a"/><item new="1"/></mode><song><merge key="id" id="s"/><x/></song></data>)";
    EXPECT_EQ(xml.merge(base, changes, "id"),
              R"(<data><mode id="a"><item/><item/><item new="1"/></mode><song id="s"><x/></song></data>)");
}

TEST(XMLParseFormatTest, UnreadableTextIsReportedAndTheBaseKept) {
    modtest::ReportRecorder recorder;
    const XMLParseFormat xml;
    EXPECT_EQ(xml.merge(kModes, "<data><unclosed></data>", "data/m.xml"), kModes);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].code, "merge_error");
    EXPECT_EQ(recorder.reports[0].message.rfind("Error parsing XML files during merge (data/m.xml) ", 0), 0u)
        << recorder.reports[0].message;
    // This base is well formed and the changes are harmless, so the document type alone makes the
    // merge give the text back as it was.
    const std::string withDoctype = "<!DOCTYPE data [<!ENTITY e \"x\">]><data>&e;</data>";
    EXPECT_EQ(xml.merge(withDoctype, "<data/>", "id"), withDoctype) << "document types are never read";
}

TEST(XMLParseFormatTest, WorkMergesOneToOneOtherwiseAppendsACopyWithoutText) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        R"(<r><a><item k="1" keep="y"/></a><b><item/><item/></b><m><item k="2"/><t>words</t></m></r>)"));
    pugi::xml_node m = doc.child("r").child("m");
    // Element a has one item for the one in m, so the two are merged: k becomes 2 and keep
    // survives. Element b has two, which is ambiguous, so it gets a copy. Both calls use the same
    // m, so the first must leave its children in place for the second.
    XMLMerge::mergeXMLWork(doc.child("r").child("a"), m);
    XMLMerge::mergeXMLWork(doc.child("r").child("b"), m);
    EXPECT_STREQ(doc.child("r").child("a").child("item").attribute("k").value(), "2");
    EXPECT_STREQ(doc.child("r").child("a").child("item").attribute("keep").value(), "y");
    EXPECT_STREQ(doc.child("r").child("a").child("t").child_value(), "") << "a copy drops its text";
    // Two items of its own plus the appended copy make three.
    EXPECT_EQ(XMLMerge::countNodes(doc.child("r").child("b"), "item"), 3);
    // The signature joins the element names from the root down with dots; the document node above
    // the root adds nothing to it.
    EXPECT_EQ(XMLMerge::getNodeSignature(doc.child("r").child("b").first_child()), "r.b.item");
}

TEST(XMLParseFormatTest, AppendsJoinTheTextsInsideOneDataRoot) {
    const XMLParseFormat xml;
    const std::string a = "<?xml version=\"1.0\"?>\r\n<data>\r\n<a/>\r\n</data>\r\n";
    const std::string b = "<?xml version=\"1.0\"?>\r\n<data>\r\n<!-- c --><b/>\r\n</data>";
    // Both declarations, both pairs of data tags and the comment are gone, and one declaration and
    // one data root are put around what is left. The line breaks after <a/> and <b/> belong to the
    // content and stay.
    EXPECT_EQ(xml.append(a, b, "id"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?><data><a/>\r\n<b/>\r\n</data>");
    EXPECT_EQ(std::string("<?xml version=\"1.0\" encoding=\"utf-8\" ?>").size(), 39u);
    // Tags named r are not stripped by default, so both roots end up whole inside the new data
    // element.
    EXPECT_EQ(xml.append("<r><a/></r>", "<r><b/></r>", "id"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?><data><r><a/></r><r><b/></r></data>");
    // The header is given as "<r" without its closing bracket, yet the whole opening tag
    // disappears, so the entry works as the start of a tag.
    XMLParseFormat stripping(false, std::vector<std::string>{"<r"}, std::vector<std::string>{"</r>"});
    EXPECT_EQ(stripping.append("<r><a/></r>", "<r><b/></r>", "id"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?><data><a/><b/></data>");
    XMLParseFormat plain;
    plain.stripHeaders.reset();
    // With stripHeaders unset the data tags are still removed and put back once, but no
    // declaration is written in front.
    EXPECT_EQ(plain.append("<data><a/></data>", "<data><b/></data>", "id"), "<data><a/><b/></data>");
}

// Children meet only the children of the same name, so a merge over many differently named
// elements takes one pairing each; a merge whose matches multiply past the step budget is
// reported as a merge error and the base kept, instead of running for minutes.
TEST(XMLParseFormatTest, LargeMergesFinishOrAreReportedAsMergeErrors) {
    const XMLParseFormat xml;
    std::string base = "<data>";
    std::string changes = "<data>";
    // All 4000 names differ, so pairing by name leaves one candidate per element. Comparing every
    // child with every other would take 4000 * 4000 = 16 million pairings.
    for (int i = 0; i < 4000; ++i) {
        const std::string name = "e" + std::to_string(i);
        base += "<" + name + " id=\"" + name + "\"/>";
        changes += "<" + name + "><merge key=\"id\" id=\"" + name + "\"/><child/></" + name + ">";
    }
    base += "</data>";
    changes += "</data>";
    {
        // The inner block ends this recorder before the second half makes its own, so the two sets
        // of reports stay apart.
        modtest::ReportRecorder recorder;
        const std::string merged = xml.merge(base, changes, "data/wide.xml");
        EXPECT_TRUE(recorder.reports.empty());
        // The first and the last element stand for the rest, which shows that the merge ran to the
        // end of the list.
        EXPECT_NE(merged.find("<e0 id=\"e0\"><child/></e0>"), std::string::npos);
        EXPECT_NE(merged.find("<e3999 id=\"e3999\"><child/></e3999>"), std::string::npos);
    }

    std::string sameBase = "<data>";
    std::string sameChanges = "<data>";
    // With one shared name, each of the 3000 changes faces 3000 candidates, 9 million pairs in
    // all, which is meant to exceed the budget.
    for (int i = 0; i < 3000; ++i) {
        sameBase += "<item id=\"" + std::to_string(i) + "\"/>";
        sameChanges += "<item><merge key=\"id\" id=\"" + std::to_string(i) + "\"/><x/></item>";
    }
    sameBase += "</data>";
    sameChanges += "</data>";
    modtest::ReportRecorder recorder;
    // The result must equal the base exactly: stopping halfway must not leave some of the items
    // merged.
    EXPECT_EQ(xml.merge(sameBase, sameChanges, "data/items.xml"), sameBase);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].code, "merge_error");
    // The number comes from MAX_STEPS, so the text follows a changed budget, but the input above
    // must stay large enough to exceed it.
    EXPECT_EQ(recorder.reports[0].message,
              "Error combining XML files during merge (data/items.xml) the merge needs more than " +
                  std::to_string(XMLMerge::MAX_STEPS) + " steps");
}
