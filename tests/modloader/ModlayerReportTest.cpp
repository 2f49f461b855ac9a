/*
 * Checks how Modlayer hands reports to its static onError callback, and how a pack text is cut
 * into two lists of equal length, one of folders and one of versions. The callback is shared by
 * the whole process, so a test that sets it also clears it, through ReportRecorder's destructor or
 * by hand.
 */
#include "modloader/Modlayer.h"
#include "tests/modloader/ReportRecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>

using modlayer::Modlayer;
using modlayer::ModlayerErrorType;

TEST(ModlayerReportTest, ReportsCarrySeverityCodeMessageAndOriginDefaultingToUnknown) {
    modtest::ReportRecorder recorder;
    Modlayer::error("missing_mod", "gone", std::string("init"));
    // No origin is passed here, which is why reports[1].origin reads "unknown" below.
    Modlayer::warning("merge_error", "careful");
    Modlayer::notice("framework_init", " user specified LIME");
    ASSERT_EQ(recorder.reports.size(), 3u);
    EXPECT_EQ(recorder.reports[0].severity, ModlayerErrorType::ERROR);
    EXPECT_EQ(recorder.reports[0].origin, "init");
    EXPECT_EQ(recorder.reports[1].severity, ModlayerErrorType::WARNING);
    EXPECT_EQ(recorder.reports[1].code, "merge_error");
    EXPECT_EQ(recorder.reports[1].origin, "unknown");
    EXPECT_EQ(recorder.reports[2].severity, ModlayerErrorType::NOTICE);
    EXPECT_EQ(recorder.reports[2].message, " user specified LIME");
}

TEST(ModlayerReportTest, WithoutACallbackReportsAreDroppedAndAThrowingCallbackNeverStopsTheCaller) {
    Modlayer::onError = nullptr;
    EXPECT_NO_THROW(Modlayer::error("x", "y"));
    Modlayer::onError = [](const modlayer::ModlayerError&) { throw std::runtime_error("reporter broke"); };
    EXPECT_NO_THROW(Modlayer::warning("x", "y"));
    Modlayer::onError = nullptr;
}

TEST(ModlayerReportTest, PackTextsSplitIntoFoldersAndVersions) {
    // A version is split off only where a part holds exactly one colon: "modC:1:2" has two, so it
    // stays whole and gets "*.*.*". Parts are not trimmed, hence " modD" with its space.
    const auto pack = Modlayer::getModPack(std::string("modA:1.0.0,modB,modC:1:2, modD"));
    ASSERT_TRUE(pack.has_value());
    EXPECT_EQ(pack->mods, (std::vector<std::string>{"modA", "modB", "modC:1:2", " modD"}));
    EXPECT_EQ(pack->versions, (std::vector<std::string>{"1.0.0", "*.*.*", "*.*.*", "*.*.*"}));
    EXPECT_FALSE(Modlayer::getModPack(std::nullopt).has_value());
    EXPECT_EQ(Modlayer::getDefaultIgnoreList().front(), "_modlayer_meta.json");
    EXPECT_EQ(Modlayer::getDefaultIgnoreList().size(), 6u);
}
