/*
 * Reads files under a size cap and checks the status, bytes and message that come back for sizes
 * on both sides of the cap and for paths that cannot be read.
 */
#include "platform/display/FileReader.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using platform::FileReader;

TEST(FileReader, ReadsUpToTheCapAndRefusesPastIt) {
    const vztest::TempDir dir;
    const auto file = dir.path() / "f.bin";
    std::ofstream(file, std::ios::binary) << std::string(200000, 'x');
    // The cap is inclusive: 200000 bytes pass a cap of 200000, while 199999 refuses the file and
    // returns no partial bytes.
    const FileReader::Result whole = FileReader::read(file, 200000);
    ASSERT_TRUE(whole.read());
    EXPECT_EQ(whole.bytes.size(), 200000u);
    const FileReader::Result over = FileReader::read(file, 199999);
    EXPECT_EQ(over.status, FileReader::Status::TOO_LARGE);
    EXPECT_TRUE(over.bytes.empty());
    EXPECT_EQ(over.why(199999), "is larger than the limit of 199999 bytes");

    EXPECT_EQ(FileReader::read(dir.path() / "none", 10).status, FileReader::Status::MISSING);
    EXPECT_EQ(FileReader::read(dir.path(), 10).status, FileReader::Status::NOT_REGULAR);
    EXPECT_EQ(FileReader::read("/dev/zero", 10).status, FileReader::Status::NOT_REGULAR);
    // A 300-character name exceeds the usual 255-byte limit, which counts as a failure, not as a
    // missing file.
    const FileReader::Result tooLong = FileReader::read(dir.path() / std::string(300, 'n'), 10);
    EXPECT_EQ(tooLong.status, FileReader::Status::FAILED);
    EXPECT_EQ(tooLong.why(10), "cannot be read (File name too long)");
}
