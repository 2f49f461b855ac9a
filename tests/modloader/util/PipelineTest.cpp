/*
 * Runs Util::mergeAndAppendText over real files in a temporary directory to check how mod folders
 * change a base text. Tests write files below a folder's _merge or _append directory, at the
 * asset's path without its "assets/" prefix, and run() passes the base, the id, the folders in
 * order and the rules on. The pipeline fetches mod texts through the read callback, which logs the
 * requested paths, so both the order of reads and their absence can be checked. The last tests
 * call the line format and the CSV helper directly.
 */
#include "modloader/format/LinesParseFormat.h"
#include "modloader/format/ParseRules.h"
#include "modloader/format/PlainTextParseFormat.h"
#include "modloader/util/Util.h"
#include "tests/common/TempDir.h"
#include "tests/modloader/ReportRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using modlayer::format::EndLineType;
using modlayer::format::LinesParseFormat;
using modlayer::format::ParseRules;
using modlayer::format::PlainTextParseFormat;
using modlayer::util::Util;

namespace {

class PipelineTest : public ::testing::Test {
protected:
    std::string mod(const std::string& name) { return (dir.path() / name).string(); }

    // Missing parent directories are created and an existing file is overwritten. Binary mode
    // keeps CR and LF as given on every platform, which these line break tests depend on.
    void write(const std::string& folder, const std::string& path, const std::string& text) {
        const auto file = std::filesystem::path(folder) / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    std::string run(const std::string& base, const std::string& id, const std::vector<std::string>& folders,
                    const ParseRules& rules = ParseRules::getDefault()) {
        return Util::mergeAndAppendText(base, id, folders, read, rules);
    }

    // The path is logged before the file is opened, so even a failed lookup would show in reads.
    // That is what makes an empty log proof that nothing was asked for. A file that can't be
    // opened gives nullopt, which differs from an empty text.
    Util::ReadModText read = [this](const std::string& path,
                                    const std::string& folder) -> std::optional<std::string> {
        reads.push_back(path);
        std::ifstream in(std::filesystem::path(folder) / path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };

    vztest::TempDir dir;
    std::vector<std::string> reads;
    // As a fixture member the recorder is in place before the test body starts and sees the
    // reports of every run in it.
    modtest::ReportRecorder recorder;
};

} // namespace

TEST_F(PipelineTest, WithoutSpecialFilesTheBaseComesBackExactly) {
    EXPECT_EQ(run("a\r\nb", "assets/data/intro.txt", {mod("one")}), "a\r\nb");
    // No special file exists, and the callback is not even tried, so the pipeline must find out
    // about the files by other means before it reads.
    EXPECT_TRUE(reads.empty());
}

TEST_F(PipelineTest, PlainTextAppendsTakeTheBasesLineBreak) {
    struct Case {
        std::string base, appended, expected;
    };
    // A final break of the base is dropped before joining, so "a\n" and "b" do not leave a blank
    // line. The break put between comes from the base: CRLF when its first LF directly follows its
    // first CR, otherwise LF. An empty base still gets the break in front.
    const Case cases[] = {
        {"a", "b", "a\nb"},
        {"a\n", "b", "a\nb"},
        {"x\r\ny", "z", "x\r\ny\r\nz"},
        {"x\ry\nz", "w", "x\ry\nz\nw"}, // the first LF does not follow the first CR
        {"", "b", "\nb"},
    };
    for (const auto& c : cases) {
        write(mod("one"), "_append/data/intro.txt", c.appended);
        EXPECT_EQ(run(c.base, "assets/data/intro.txt", {mod("one")}), c.expected) << c.base;
    }
}

TEST_F(PipelineTest, EachFolderMergesThenAppendsInOrder) {
    auto lines = std::make_shared<LinesParseFormat>(EndLineType::LF);
    ParseRules rules = ParseRules::getDefault();
    rules.addFile("data/list.txt", lines);
    // In folder one, a=1 becomes A1 and then "one" is appended. Folder two's merge looks for
    // exactly that appended line and turns it into ONE before adding "two". Merging all folders
    // first and appending afterwards would leave "one" unchanged.
    write(mod("one"), "_merge/data/list.txt", "a\nA1");
    write(mod("one"), "_append/data/list.txt", "one");
    write(mod("two"), "_merge/data/list.txt", "one\nONE");
    write(mod("two"), "_append/data/list.txt", "two");
    EXPECT_EQ(run("a=1\nb=2", "assets/data/list.txt", {mod("one"), mod("two")}, rules), "A1\nb=2\nONE\ntwo");
    EXPECT_EQ(reads, (std::vector<std::string>{"_merge/data/list.txt", "_append/data/list.txt",
                                               "_merge/data/list.txt", "_append/data/list.txt"}));
}

TEST_F(PipelineTest, AWholePathRuleBeatsTheLowerCasedExtensionRule) {
    ParseRules rules;
    rules.addFormat("txt", std::make_shared<PlainTextParseFormat>());
    rules.addFile("data/special.TXT", std::make_shared<LinesParseFormat>(EndLineType::CRLF));
    write(mod("one"), "_append/data/special.TXT", "b");
    write(mod("one"), "_append/data/other.TXT", "b");
    // The result shows which format ran: the line format adds its own CRLF after the base's LF and
    // trims nothing, while plain text would give "a\nb". The next file has no rule of its own and
    // reaches the txt rule only because its extension is lower-cased.
    EXPECT_EQ(run("a\n", "assets/data/special.TXT", {mod("one")}, rules), "a\n\r\nb");
    EXPECT_EQ(run("a\n", "assets/data/other.TXT", {mod("one")}, rules), "a\nb");
}

TEST_F(PipelineTest, AMergeWithoutAFormatIsReportedAndAnAppendWithoutOneIsSilent) {
    write(mod("one"), "_merge/data/config.ini", "x");
    write(mod("one"), "_append/data/config.ini", "y");
    // Both a merge and an append file exist, but only the merge is reported, hence a single
    // report.
    EXPECT_EQ(run("base", "assets/data/config.ini", {mod("one")}), "base");
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].code, "merge_error");
    EXPECT_EQ(recorder.reports[0].origin, "unknown");
    EXPECT_EQ(recorder.reports[0].message,
              "Could not merge file (data/config.ini), no parse format was specified for extension (ini).");
    EXPECT_TRUE(reads.empty()) << "the mod files are not read without a format";
}

TEST_F(PipelineTest, PlainTextRefusesMergesWithAWarning) {
    write(mod("one"), "_merge/data/intro.txt", "x");
    // A format is found for txt here, so the refusal comes from the format itself, as a warning
    // and not as the error for a missing format.
    EXPECT_EQ(run("base", "assets/data/intro.txt", {mod("one")}), "base");
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].severity, modlayer::ModlayerErrorType::WARNING);
    EXPECT_EQ(recorder.reports[0].message, "(data/intro.txt) Plain text does not support merging!");
}

TEST(LinesParseFormatTest, MergesReplaceEveryLineBeginningWithTheKey) {
    const LinesParseFormat lf(EndLineType::LF);
    // The first line of the changes is the key and the rest is the replacement. Both a=1 and a=3
    // begin with "a", so each becomes the two lines x and y, and three lines grow to five.
    EXPECT_EQ(lf.merge("a=1\nb=2\na=3", "a\nx\ny", "id"), "x\ny\nb=2\nx\ny");
    // A key without replacement lines changes nothing; it does not delete the matching lines.
    EXPECT_EQ(lf.merge("a=1\nb=2", "a", "id"), "a=1\nb=2");
    EXPECT_EQ(lf.merge("a=1", "", "id"), "a=1");
    EXPECT_EQ(lf.append("a\n", "b", "id"), "a\n\nb");
    // ANY splits at CR and at LF separately, so a CRLF pair leaves an empty line between the two
    // parts.
    EXPECT_EQ(LinesParseFormat(EndLineType::ANY).parse("a\r\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(LinesParseFormat(EndLineType::CRLF).getEndl(), "\r\n");
    EXPECT_EQ(LinesParseFormat(EndLineType::ANY).getEndl(), "\n");
}

TEST(AppendCsvOrTsvTest, TheAppendedTextTakesTheBasesLineBreaks) {
    // Breaks inside the appended text are converted as well, and a CRLF already there must not
    // turn into CR CR LF. In the last case the base's final LF is not doubled.
    EXPECT_EQ(Util::appendCSVOrTSV("x\r\ny", "p\nq", "id"), "x\r\ny\r\np\r\nq");
    EXPECT_EQ(Util::appendCSVOrTSV("x\r\ny", "p\r\nq", "id"), "x\r\ny\r\np\r\nq");
    EXPECT_EQ(Util::appendCSVOrTSV("x\ny\n", "p\r\nq", "id"), "x\ny\np\nq");
}
