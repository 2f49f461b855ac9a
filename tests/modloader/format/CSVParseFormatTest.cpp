/*
 * Feeds small literal tables to the CSV and TSV formats and compares the exact cells or text that
 * come out. A table is a header row and a grid; merge matches grid rows by their first cell,
 * overwrites cells in place and prints with CRLF whatever line breaks came in, while append adds
 * its rows as they are. A merge that fails is reported through Modlayer and returns the base text.
 */
#include "modloader/format/CSVParseFormat.h"
#include "modloader/format/CSV.h"
#include "modloader/format/TSV.h"
#include "modloader/format/TSVParseFormat.h"
#include "tests/modloader/ReportRecorder.h"

#include <gtest/gtest.h>

using modlayer::format::CSV;
using modlayer::format::CSVParseFormat;
using modlayer::format::TSV;
using modlayer::format::TSVParseFormat;

using Cells = std::vector<std::string>;

TEST(CSVParseFormatTest, MergeOverwritesEveryRowOfTheKeyAndPrintsQuotedWithCrLf) {
    const CSVParseFormat csv(",", true);
    const std::string base = "\"id\",\"name\"\r\n\"a\",\"1\"\r\n\"b\",\"2\"\r\n\"b\",\"3\",\"x\"";
    // Cells are overwritten only as far as the base row reaches. The change b,9,7,8 turns b,2 into
    // b,9 and b,3,x into b,9,7, dropping the 8. The change row with an empty key matches nothing
    // and is not added.
    EXPECT_EQ(csv.merge(base, "\"k\",\"v\"\r\n\"b\",\"9\",\"7\",\"8\"\r\n\"\",\"0\"", "data/t.csv"),
              "\"id\",\"name\"\r\n\"a\",\"1\"\r\n\"b\",\"9\"\r\n\"b\",\"9\",\"7\"");
    EXPECT_EQ(csv.merge(base, "\"k\"\n\"b\"", "id"),
              "\"id\",\"name\"\r\n\"a\",\"1\"\r\n\"b\",\"2\"\r\n\"b\",\"3\",\"x\"")
        << "a shorter merge row leaves the other cells";
    EXPECT_EQ(csv.merge("\"h\"\n\"a\"\n", "\"h\"\n\"a\"", "id"), "\"h\"\r\n\"a\"\r\n\"\"")
        << "a final line break leaves an empty last row";
    EXPECT_EQ(csv.merge("", "\"h\"\n\"a\"", "id"), "") << "an empty table gives the base back";
}

TEST(CSVParseFormatTest, ReadersSplitAsTheirModesSay) {
    struct Case {
        const char* name;
        CSV table;
        Cells fields;
        std::vector<Cells> grid;
    };
    // Quoted mode cuts one character from each end of a cell without looking at it, so abc becomes
    // b and x becomes empty. The delimiter is used as a regular expression: a bare | is two empty
    // alternatives, which match between characters, so x|y is cut into x, | and y.
    Case cases[] = {
        {"quoted cells lose their first and last character, unchecked",
         CSV::parse("\"h\"\nabc,x,\"a,b\""),
         {"h"},
         {{"b", "", "a,b"}}},
        {"simple mode splits inside quotes", CSV::parseSimple("h\n\"a,b\""), {"h"}, {{"\"a", "b\""}}},
        {"only the header loses a trailing delimiter",
         CSV::parse("x,y,\n1,2,", ",", false),
         {"x", "y"},
         {{"1", "2", ""}}},
        {"a delimiter is pattern text",
         CSV::parse("x|y\n1|2", "|", false),
         {"x", "|", "y"},
         {{"1", "|", "2"}}},
        {"another delimiter stays outside quotes",
         CSV::parse("x;y\n\"1;2\";3", ";", true),
         {"", ""},
         {{"1;2", ""}}},
        {"tabs", TSV::parse("a\tb\t\n1\t2\t\t"), {"a", "b", ""}, {{"1", "2"}}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.table.fields, c.fields) << c.name;
        EXPECT_EQ(c.table.grid, c.grid) << c.name;
    }
}

TEST(CSVParseFormatTest, TheDefaultIsNotSimpleModeAndAppendsAddRowsAsText) {
    EXPECT_FALSE(CSVParseFormat(",", true).isSimpleMode());
    EXPECT_TRUE(CSVParseFormat(",", false).isSimpleMode());
    // Append does not skip the header of the added text, so "h" comes back as an ordinary row.
    EXPECT_EQ(CSVParseFormat(",", true).append("\"h\"\r\n\"a\"", "\"h\"\n\"b\"", "id"),
              "\"h\"\r\n\"a\"\r\n\"h\"\r\n\"b\"");
    const TSVParseFormat tsv;
    EXPECT_EQ(tsv.merge("k\tv\na\t1\nb\t2\n", "k\tv\nb\t9", "id"), "k\tv\r\na\t1\r\nb\t9\r\n");
}

// A pattern delimiter whose lookahead backtracks on a long row hits the match limit: that is a
// report, and the base text stays.
TEST(CSVParseFormatTest, AMatchLimitHitIsReportedAndTheBaseKept) {
    modtest::ReportRecorder recorder;
    // Forty x's followed by z never satisfy the pattern, and the nested repeats can divide them in
    // a huge number of ways before giving up, which is what exhausts the limit.
    const CSVParseFormat csv("(x+x+)+y", false);
    const std::string base = std::string(40, 'x') + "zy\n1";
    EXPECT_EQ(csv.merge(base, "h\nx", "data/t.csv"), base);
    ASSERT_EQ(recorder.reports.size(), 1u);
    // rfind from position 0 is a starts-with test; the rest of the message is left open.
    EXPECT_EQ(recorder.reports[0].message.rfind("CSV Merge error (data/t.csv) : ", 0), 0u);
}

// Each key's change rows are folded into one row first, so that a merge of many rows sharing a
// key takes time linear in the two tables; the cells come out as row-by-row overwriting leaves
// them (a later, shorter change row keeps the tail of an earlier, longer one).
TEST(CSVParseFormatTest, ManyRowsOfOneKeyMergeAsRowByRowOverwritingWould) {
    const CSVParseFormat csv(",", false);
    // The rows for b fold to b,9,2,3, since the shorter b,9 replaces only the first value. The
    // four-cell base row takes all of it, and b,x has room for the 9 alone.
    EXPECT_EQ(csv.merge("id,v\nb,x,y,z\nb,x\nc,q", "id,v\nb,1,2,3\nb,9\nc,5,6", "id"),
              "id,v\r\nb,9,2,3\r\nb,9\r\nc,5");

    // Half of the rows, 20000 in each table, share the key "odd", so overwriting row by row would
    // take 400 million row updates.
    const int rows = 40000;
    std::string base = "id,v\n";
    std::string changes = "id,v\n";
    for (int i = 0; i < rows; ++i) {
        base += (i % 2 ? "odd,0\n" : "k" + std::to_string(i) + ",0\n");
        changes += (i % 2 ? "odd," + std::to_string(i) + "\n" : "k" + std::to_string(i) + ",new\n");
    }
    const std::string merged = csv.merge(base, changes, "id");
    // The base ends in a line break, so every data row is followed by CRLF and an unchanged 0
    // could not hide at the end.
    EXPECT_EQ(merged.find(",0\r\n"), std::string::npos) << "every base row was changed";
    // The last change for "odd" wins, and that is row 39999.
    EXPECT_NE(merged.find("\r\nodd," + std::to_string(rows - 1) + "\r\n"), std::string::npos);
    EXPECT_NE(merged.find("\r\nk0,new\r\n"), std::string::npos);
}
