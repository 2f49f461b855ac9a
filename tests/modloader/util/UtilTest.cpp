/*
 * Pins exact results of Util's path, character and XML text helpers, mostly at their edges: empty
 * input, no match, trailing separators and swapped bounds. The calls share no state, so each line
 * can be read and changed alone.
 */
#include "modloader/util/Util.h"

#include <gtest/gtest.h>

using modlayer::util::Util;

TEST(UtilTest, PathsJoinWithOneSlashAndCleanBackslashes) {
    EXPECT_EQ(Util::pathJoin("mods/one", "data/x.txt"), "mods/one/data/x.txt");
    EXPECT_EQ(Util::pathJoin("mods/one/", "/data"), "mods/one/data");
    EXPECT_EQ(Util::pathJoin("mods\\one", "x"), "mods/one/x");
    EXPECT_EQ(Util::pathJoin("", "x"), "x");
    // Each pair of slashes is replaced once in a single pass, so three in a row leave two.
    EXPECT_EQ(Util::cleanSlashes("a///b"), "a//b");
    EXPECT_EQ(Util::uPathPop("x/y/z"), "x/y");
    // A trailing slash counts as an empty last part, so only that is removed.
    EXPECT_EQ(Util::uPathPop("x/y/"), "x/y");
    EXPECT_EQ(Util::uPathPop("xyz"), "");
    EXPECT_EQ(Util::stripAssetsPrefix("assets/data/a.txt"), "data/a.txt");
    EXPECT_EQ(Util::stripAssetsPrefix("songs:assets/x"), "songs:assets/x");
    EXPECT_EQ(Util::uExtension("data/READ.TXT", true), "txt");
    // Without a dot the whole path comes back, not an empty extension.
    EXPECT_EQ(Util::uExtension("data/readme"), "data/readme");
}

TEST(UtilTest, StringsCountCharactersNotBytes) {
    // Five characters in seven bytes, as each é takes two. The brace is at byte 5 but at character
    // 3, so a byte index would be visible in the checks below.
    const std::string text = "\xc3\xa9t\xc3\xa9}x"; // "été}x"
    EXPECT_EQ(Util::uLength(text), 5);
    EXPECT_EQ(Util::uIndexOf(text, "}"), 3);
    EXPECT_EQ(Util::uLastIndexOf(text, "\xc3\xa9"), 2);
    EXPECT_EQ(Util::uSubstr(text, 0, 3), "\xc3\xa9t\xc3\xa9");
    // Bounds in the wrong order are swapped: 4 and 1 select characters 1 up to but not including
    // 4.
    EXPECT_EQ(Util::uSubstring(text, 4, 1), "t\xc3\xa9}");
    EXPECT_EQ(Util::uCharAt(text, 9), "");
    EXPECT_EQ(Util::uIndexOf(text, "q"), -1);
    EXPECT_EQ(Util::uSplit("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(Util::uSplitReplace("a-b-c", "-", "+"), "a+b+c");
    EXPECT_EQ(Util::uTrimFinalEndlines("a\r\n\n\r"), "a");
    EXPECT_EQ(Util::uTrimFirstEndlines("\n\r\na"), "a");
}

TEST(UtilTest, XmlTextsLoseCommentsHeadersAndFootersOnlyWhereTheyStand) {
    EXPECT_EQ(Util::stripComments("a<!-- x -->b<!-- open"), "ab<!-- open");
    EXPECT_EQ(Util::stripComments("-->a<!--b-->"), "-->a");
    EXPECT_EQ(Util::stripXML("<?xml version=\"1.0\"?>\r\n<data>\r\n<a/>\r\n</data>\r\n"), "<a/>\r\n");
    // The leading line break keeps the declaration and the opening tag from being recognised as
    // headers, while the footer at the end is still removed.
    EXPECT_EQ(Util::stripXML("\n<?xml version=\"1.0\"?><data><a/></data>"),
              "\n<?xml version=\"1.0\"?><data><a/>");
    EXPECT_EQ(Util::stripXML("<root><a/></root>", true, true, {"<root"}, {"</root>"}), "<a/>");
}
