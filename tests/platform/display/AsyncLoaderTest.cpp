/*
 * Checks that AsyncLoader reads files on a worker and hands the outcome to the main thread. A load
 * call returns a Future at once; the outcome arrives during a later AsyncLoader::update(), which
 * runs the handlers, so nothing completes until a test pumps frames with framesUntil. The loader's
 * state is static, so the fixture drains pending loads after a test. Failures end in the Future's
 * error, with the file's name where there is one, and are not thrown.
 */
#include "platform/display/AsyncLoader.h"

#include "platform/display/BitmapData.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using platform::AsyncLoader;
using platform::BitmapData;
using platform::Future;
using vudizi::Ref;
namespace fs = std::filesystem;

namespace {

// Frames of the loader alone: each is one update(). Counts the frames until `done` holds, with
// a deadline on the worker's reads; -1 when they did not finish in time.
int framesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int frames = 0;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return -1;
        // Gives the worker a chance to run, as this loop would otherwise spin on updates that have
        // nothing to deliver.
        std::this_thread::yield();
        AsyncLoader::update();
        ++frames;
    }
    // Zero means that the condition held before the first update. Callers that ask for at least 1
    // thus also check that nothing arrived early, and the -1 of a timeout fails the same check.
    return frames;
}

// Drains what a test left behind, so that the next one starts with no load pending.
class AsyncLoaderTest : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_GE(framesUntil([] { return AsyncLoader::pending() == 0; }), 0);
    }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir.path() / name, std::ios::binary) << bytes;
    }

    // Destroyed with the fixture, after TearDown, so the loads have been drained before the folder
    // goes.
    vztest::TempDir dir;
};

// Bytes the process has read through read() and its kin so far, from the kernel's count.
uint64_t bytesReadByProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    // The lines have the form "rchar: 123", so the key is read with its colon. The count takes in
    // reads served from the page cache, so a cached file cannot hide a read. Without such a line
    // the result is 0.
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

TEST_F(AsyncLoaderTest, ReadsOffTheMainThreadAndDeliversOnALaterFrame) {
    write("line.txt", "one line\n");
    const Ref<BitmapData> source = vudizi::make<BitmapData>(3, 2, true, 0xFF336699u);
    const std::vector<uint8_t> png = source->encodePNG();
    write("pic.png", std::string(png.begin(), png.end()));

    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> heard;
    auto text = AsyncLoader::loadText(dir.path() / "line.txt");
    auto image = AsyncLoader::loadImage(dir.path() / "pic.png");
    // The handlers are added after the loads have started. None can miss its outcome, since that
    // is delivered by update(), which has not been called yet.
    text->onComplete([&](const std::string& value) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        heard.push_back("text " + value);
    });
    text->onError([&](const std::string& why) { heard.push_back("text error " + why); });
    image->onComplete([&](const Ref<BitmapData>& bitmap) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        // (2, 1) is the last pixel of the 3x2 picture, so the size and the colour both have to
        // survive the decode.
        heard.push_back("image " + std::to_string(bitmap->width()) + "x" + std::to_string(bitmap->height()) +
                        " " + std::to_string(bitmap->getPixel32(2, 1)));
    });
    EXPECT_TRUE(heard.empty()) << "nothing arrives inside the call that asked";
    EXPECT_FALSE(text->isDone());
    EXPECT_EQ(AsyncLoader::pending(), 2u);

    const int frames = framesUntil([&] { return text->isDone() && image->isDone(); });
    ASSERT_GE(frames, 1) << "they arrive on a later frame";
    EXPECT_EQ(heard,
              (std::vector<std::string>{"text one line\n", "image 3x2 " + std::to_string(0xFF336699u)}))
        << "in the order asked for";
    EXPECT_EQ(AsyncLoader::pending(), 0u);

    // A handler added after the outcome runs at once.
    std::string late;
    text->onComplete([&](const std::string& value) { late = value; });
    EXPECT_EQ(late, "one line\n");
}

TEST_F(AsyncLoaderTest, FailuresEndInTheErrorNamingTheFile) {
    write("not.png", "plain words");
    write("empty.ogg", "");
    // One of the three futures is set in each case and the others are null; the two lambdas below
    // use the first that is set.
    struct Case {
        const char* what;
        Ref<Future<std::string>> text;
        Ref<Future<Ref<BitmapData>>> image;
        Ref<Future<Ref<platform::Sound>>> sound;
        std::string expected;
    };
    const fs::path missing = dir.path() / "none.txt";
    const fs::path notPng = dir.path() / "not.png";
    std::vector<Case> cases;
    cases.push_back({"missing", AsyncLoader::loadText(missing), nullptr, nullptr,
                     "Cannot load \"" + missing.string() + "\": it does not exist"});
    cases.push_back(
        {"no file", AsyncLoader::loadText({}), nullptr, nullptr, "Cannot load the asset: it names no file"});
    cases.push_back({"a folder", AsyncLoader::loadText(dir.path()), nullptr, nullptr,
                     "Cannot load \"" + dir.path().string() + "\": it is not a regular file"});
    cases.push_back({"not a PNG", nullptr, AsyncLoader::loadImage(notPng), nullptr,
                     "Cannot load \"" + notPng.string() + "\": "});
    cases.push_back({"not a sound", nullptr, nullptr, AsyncLoader::loadAudioBuffer(dir.path() / "empty.ogg"),
                     "Cannot load \"" + (dir.path() / "empty.ogg").string() + "\": "});
    auto errorOf = [](const Case& c) {
        return c.text ? c.text->error() : c.image ? c.image->error() : c.sound->error();
    };
    auto failed = [](const Case& c) {
        return c.text ? c.text->isError() : c.image ? c.image->isError() : c.sound->isError();
    };
    // Waits for errors and not just for an end: if one of the loads succeeded, its isError would
    // stay false and the wait would run out with -1.
    ASSERT_GE(framesUntil([&] {
                  for (const Case& c : cases)
                      if (!failed(c)) return false;
                  return true;
              }),
              1);
    for (const Case& c : cases) {
        const std::string error = errorOf(c);
        // The decoders' own reasons follow the file's name.
        if (c.expected.ends_with(": "))
            EXPECT_TRUE(error.starts_with(c.expected) && error.size() > c.expected.size())
                << c.what << ": " << error;
        else
            EXPECT_EQ(error, c.expected) << c.what;
    }
    // Complete means success. A failed load is done, but not complete.
    EXPECT_FALSE(cases[0].text->isComplete());
}

TEST_F(AsyncLoaderTest, AFileOverTheCapIsRefusedWithoutBeingRead) {
    const fs::path huge = dir.path() / "huge.bin";
    std::ofstream(huge, std::ios::binary).close();
    // A sparse gibibyte: its size is there, its blocks are not.
    fs::resize_file(huge, std::uintmax_t(1) << 30);
    // Taken right before the load, so that the difference at the end covers the load and little
    // else. The bound of 1 MiB leaves room for the process's other reads, such as /proc/self/io
    // itself.
    const uint64_t before = bytesReadByProcess();
    auto bytes = AsyncLoader::loadBytes(huge);
    std::string why;
    bytes->onError([&](const std::string& error) { why = error; });
    ASSERT_GE(framesUntil([&] { return bytes->isDone(); }), 1);
    EXPECT_TRUE(bytes->isError());
    EXPECT_EQ(why, "Cannot load \"" + huge.string() + "\": it is larger than the limit of " +
                       std::to_string(platform::FileReader::SOUND_LIMIT) + " bytes");
    // The cap is 256 MiB: a reader that tried would have read that much before giving up.
    EXPECT_LT(bytesReadByProcess() - before, uint64_t(1) << 20);
}

} // namespace
