/*
 * Exercises video playback from the file reader down to the codec with clips encoded on the spot
 * and a clock moved by hand. The player reads time through a static function pointer and advances
 * on ENTER_FRAME events, so a test sets the millisecond clock, dispatches one event and looks at
 * the frame count, times, bitmap and recorded events. The order is open, play or restart, then
 * clock and broadcast in turn. Further tests bypass the player to feed the codec directly, or open
 * damaged, oversized and non-regular files that must be refused with an error.
 */
#include "video/WebmPlayer.h"
#include "kit/Error.h"
#include "tests/common/TempDir.h"
#include "tests/support/WebmClip.h"
#include "video/VpxDecoder.h"
#include "video/WebmEvent.h"
#include "video/WebmIoFile.h"
#include "video/WebmModule.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

using video::WebmEvent;
using video::WebmIoFile;
using video::WebmPlayer;
using vudizi::make;
using vudizi::Ref;

namespace {

// The clock in milliseconds that the players read. It moves only when a test assigns it, so
// elapsed times come out exact however slow the machine is.
int32_t fakeMs = 0;
int32_t fakeTimer() { return fakeMs; }

// One handler serves several event types, so the list keeps their order relative to one another,
// which separate counters would lose.
class Recorder : public vudizi::RefCounted {
public:
    std::vector<std::string> events;
    void on(platform::Event& e) { events.push_back(e.type); }
};

class WebmPlayerTest : public testing::Test {
protected:
    // The timer is a static shared by every player, so the fake goes in after staticInit() has
    // run, and the clock returns to 0 because the tests leave it at different values.
    void SetUp() override {
        WebmPlayer::staticInit();
        WebmPlayer::timer = &fakeTimer;
        fakeMs = 0;
    }
    void TearDown() override { WebmPlayer::staticInit(); }

    // A failed encoding is reported without ending the test, since gtest's fatal assertions need a
    // function that returns void. The path is returned even then, so the caller fails again when
    // it opens the file.
    std::string clip(const std::string& name, int w, int h, int frames, int fps, const char* codec = "vp8") {
        const auto path = dir.path() / name;
        const std::string error = vztest::makeWebmClip(path, w, h, frames, fps, codec);
        if (!error.empty()) ADD_FAILURE() << error;
        return path.string();
    }

    // Opens the stream without starting it: the bitmap exists from here on, but frames advance
    // only after play() or restart(). An Error from a refused file passes through to the test.
    Ref<WebmPlayer> open(const std::string& path) {
        auto player = make<WebmPlayer>();
        player->fuck(make<WebmIoFile>(path), false);
        return player;
    }

    // Stands in for one tick of the display. The player may finish during the dispatch, so callers
    // must check the bitmap before they read it again.
    static void broadcast(WebmPlayer& player) {
        platform::Event e(platform::Event::ENTER_FRAME);
        player.dispatchEvent(e);
    }

    // Takes the lowest byte, blue, of the centre pixel. The frames are flat grey, so red and green
    // would give the same value.
    static int grey(const WebmPlayer& player) {
        return int(
            player.bitmapData->getPixel32(player.bitmapData->width() / 2, player.bitmapData->height() / 2) &
            0xFF);
    }
    // Video luma runs from 16 to 235 and the bitmap from 0 to 255, hence the offset and the factor
    // 255/219 = 1.164. Frame 0 has luma 40, which gives 24 * 1.164 + 0.5, cut to 28; frame 1 has
    // luma 60 and gives 51.
    static int expectedGrey(int k) { return int((vztest::clipLuma(k) - 16) * 1.164 + 0.5); }

    vztest::TempDir dir;
};

TEST_F(WebmPlayerTest, EachFrameShowsItsOwnColourInAnOpaqueBitmapOfTheStreamsSize) {
    for (const char* codec : {"vp8", "vp9"}) {
        SCOPED_TRACE(codec);
        fakeMs = 0;
        auto player = open(clip(std::string("c.") + codec + ".webm", 64, 48, 5, 10, codec));
        ASSERT_TRUE(player->bitmapData);
        EXPECT_EQ(player->bitmapData->width(), 64);
        EXPECT_EQ(player->bitmapData->height(), 48);
        EXPECT_FALSE(player->bitmapData->transparent());
        EXPECT_TRUE(player->smoothing);
        player->play();
        for (int k = 0; k < 5; ++k) {
            // Frame k is due at k * 100 ms, and a frame is decoded only when the clock is strictly
            // past the previous one. The extra millisecond lets frame 0 through, as elapsed 0
            // would not be past time 0.
            fakeMs = 1 + k * 100;
            const uint64_t version = player->bitmapData->version();
            broadcast(*player);
            // A run that ends in this broadcast drops its bitmap, so there is nothing left to
            // compare.
            if (!player->bitmapData) break;
            EXPECT_EQ(player->renderedCount, k + 1);
            EXPECT_GT(player->bitmapData->version(), version);
            // Lossy coding and rounding shift the grey slightly. Neighbouring frames lie about 23
            // apart, so a tolerance of 6 still tells them from each other.
            EXPECT_NEAR(grey(*player), expectedGrey(k), 6) << "frame " << k;
            EXPECT_EQ(player->bitmapData->getPixel32(0, 0) >> 24, 0xFFu);
        }
        player->dispose();
    }
}

TEST_F(WebmPlayerTest, DecodesOnlyWhenTheClockIsPastTheLastFrameAndCatchesUpOneFramePerBroadcast) {
    auto player = open(clip("catch.webm", 32, 32, 30, 10));
    // Starting far from 0 shows that elapsed time is counted from play() and not from the clock's
    // own zero.
    fakeMs = 10000;
    player->play();
    broadcast(*player);
    EXPECT_EQ(player->renderedCount, 0) << "elapsed 0 is not past the last decoded time 0";
    EXPECT_TRUE(player->wasHitOnce);

    // Elapsed is now 0.5 s with no frame decoded. This broadcast yields the frame at time 0, so
    // five more, 0.1 to 0.5, are still owed.
    fakeMs += 500;
    broadcast(*player);
    EXPECT_EQ(player->renderedCount, 1) << "one broadcast decodes one new frame";
    EXPECT_DOUBLE_EQ(player->lastDecodedVideoFrame, 0);
    int broadcasts = 0;
    // The limit of 20 ends the loop if the player stops making progress.
    while (player->lastDecodedVideoFrame < 0.5 && broadcasts < 20) {
        const int before = player->renderedCount;
        broadcast(*player);
        EXPECT_EQ(player->renderedCount, before + 1);
        ++broadcasts;
    }
    EXPECT_EQ(broadcasts, 5) << "frames 0.1 .. 0.5 s come one per broadcast";
    const int caughtUp = player->renderedCount;
    broadcast(*player);
    EXPECT_EQ(player->renderedCount, caughtUp) << "caught up: nothing more until the clock moves";
    EXPECT_DOUBLE_EQ(player->fkingElapsed, 0.5);
    player->dispose();
}

TEST_F(WebmPlayerTest, PausingAtThreeSecondsAndResumingFiveSecondsLaterContinuesFromThree) {
    auto player = open(clip("pause.webm", 16, 16, 60, 10));
    fakeMs = 2000;
    player->play();
    // The first broadcast, at elapsed 0, decodes nothing; the other 30 decode one frame each, up
    // to the one at 2.9 s.
    for (int t = 0; t <= 3000; t += 100) {
        fakeMs = 2000 + t;
        broadcast(*player);
    }
    const int rendered = player->renderedCount;
    const double last = player->lastDecodedVideoFrame;
    EXPECT_GE(rendered, 30);
    // Pausing sets the visible count to 0, and resuming brings back the old count and last frame
    // time, which is why both were saved above.
    player->changePlaying(false);
    EXPECT_EQ(player->renderedCount, 0);
    fakeMs += 5000;
    broadcast(*player);
    EXPECT_EQ(player->renderedCount, 0) << "a paused player steps nothing";
    player->changePlaying(true);
    EXPECT_EQ(player->renderedCount, rendered);
    EXPECT_DOUBLE_EQ(player->lastDecodedVideoFrame, last);
    // If the five paused seconds were counted, this would be 8.0.
    EXPECT_NEAR(player->getElapsedTime(), 3.0, 1e-9);
    fakeMs += 100;
    broadcast(*player);
    EXPECT_NEAR(player->fkingElapsed, 3.1, 1e-9);
    EXPECT_EQ(player->renderedCount, rendered + 1);
    player->dispose();
}

TEST_F(WebmPlayerTest, ARunAnnouncesRestartPlayThenCompleteAndStopWithTheLastFrame) {
    auto player = open(clip("events.webm", 16, 16, 4, 10));
    auto recorder = make<Recorder>();
    for (auto type : {WebmEvent::PLAY, WebmEvent::STOP, WebmEvent::COMPLETE, WebmEvent::RESTART})
        player->addEventListener(type, platform::EventListener(recorder.get(), &Recorder::on));
    fakeMs = 100;
    player->restart();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"restart", "play"}));
    int decoded = 0;
    for (int t = 1; t <= 10 && player->playing; ++t) {
        fakeMs = 100 + t * 100;
        broadcast(*player);
        // The count can fall back to 0 when playback stops, so the highest value seen is kept.
        decoded = std::max(decoded, player->renderedCount);
    }
    EXPECT_EQ(decoded, 4) << "the broadcast that decodes the last frame also completes";
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"restart", "play", "complete", "stop"}));
    EXPECT_FALSE(player->playing);
    EXPECT_FALSE(player->bitmapData);
    EXPECT_FALSE(player->webmDecoder);
    EXPECT_FALSE(player->vpxDecoder);
    // The player takes off its own frame listener at the end, so a finished video costs nothing on
    // later ticks.
    EXPECT_FALSE(player->hasEventListener(platform::Event::ENTER_FRAME));
    // The recorder is declared after the player and its reference is released first, so the
    // listeners that point to it are removed before that.
    player->removeAllEventListeners();
}

TEST_F(WebmPlayerTest, SoundRequestsAreAnsweredWithBlocksOfSilenceFirst) {
    struct Case {
        std::size_t waiting, silence, kept;
    };
    auto player = make<WebmPlayer>();
    // A request is answered with 32768 bytes. With 1000 waiting, 31768 zeros come first and the
    // sound ends the block; with 40000 waiting, 32768 are taken and 7232 stay for the next
    // request.
    for (const Case c : {Case{0, 32768, 0}, Case{1000, 31768, 0}, Case{32768, 0, 0}, Case{40000, 0, 7232}}) {
        // The filler is not zero, so the run of leading zeros measured below is exactly the added
        // silence.
        player->outputSound.assign(c.waiting, 7);
        std::vector<uint8_t> data;
        player->generateSound(data);
        ASSERT_EQ(data.size(), 32768u);
        std::size_t zeros = 0;
        while (zeros < data.size() && data[zeros] == 0) ++zeros;
        EXPECT_EQ(zeros, c.silence) << c.waiting;
        EXPECT_EQ(player->outputSound.size(), c.kept) << c.waiting;
    }
}

TEST_F(WebmPlayerTest, TheFileReaderSeeksFromTheStartTheEndOrWhereItIs) {
    const auto path = dir.path() / "bytes.bin";
    {
        std::ofstream f(path, std::ios::binary);
        // Byte i holds the value i, so what is read also tells where it was read from.
        for (int i = 0; i < 100; ++i) f.put(char(i));
    }
    auto io = make<WebmIoFile>(path.string());
    struct Case {
        double offset;
        int32_t whence;
        double at;
    };
    // Each case starts where the one before ended, so their order matters: 10, then 100 - 10 = 90,
    // then 90 + 5 = 95. The unknown origin 5 counts from the current place, 95 - 20 = 75, and a
    // fraction is cut off, 3.9 to 3.
    for (const Case c :
         {Case{10, 0, 10}, Case{-10, 2, 90}, Case{5, 1, 95}, Case{-20, 5, 75}, Case{3.9, 0, 3}}) {
        EXPECT_EQ(io->seek(c.offset, c.whence), 0);
        EXPECT_DOUBLE_EQ(io->tell(), c.at) << c.offset << " from " << c.whence;
    }
    io->seek(98, 0);
    // Only two bytes remain from 98, so the read comes back short, and the next one is empty
    // instead of failing. The seek to 0 then shows that reaching the end does not block later
    // reads.
    EXPECT_EQ(io->read(10), (std::vector<uint8_t>{98, 99}));
    EXPECT_TRUE(io->read(10).empty());
    io->seek(0, 0);
    EXPECT_EQ(io->read(2), (std::vector<uint8_t>{0, 1}));
    EXPECT_THROW((void)make<WebmIoFile>((dir.path() / "missing.webm").string()), vudizi::Error);
}

TEST_F(WebmPlayerTest, ABadFileLeavesThePlayerWithoutAStreamAndATruncatedOneEndsWhereItBreaks) {
    const auto junk = dir.path() / "junk.webm";
    std::ofstream(junk, std::ios::binary) << std::string(5000, 'x');
    auto player = make<WebmPlayer>();
    // The same player opens the next file, so a failed open must also leave it fit for another
    // try.
    EXPECT_THROW(player->fuck(make<WebmIoFile>(junk.string()), false), vudizi::Error);
    EXPECT_FALSE(player->bitmapData);
    EXPECT_FALSE(player->webmDecoder);

    const std::string full = clip("full.webm", 32, 32, 20, 10);
    const auto cut = dir.path() / "cut.webm";
    std::filesystem::copy_file(full, cut);
    // Half of the file keeps the headers but loses later frames, so opening succeeds and the break
    // is met during playback.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    player->fuck(make<WebmIoFile>(cut.string()), false);
    player->play();
    // Forty ticks are twice the frames of the whole clip, so a player still running after them has
    // missed the break.
    for (int t = 1; t <= 40 && player->playing; ++t) {
        fakeMs = t * 100;
        broadcast(*player);
    }
    EXPECT_FALSE(player->playing) << "the stream ends where it breaks";
}

TEST_F(WebmPlayerTest, AFrameTheCodecRefusesEndsTheVideo) {
    const std::string path = clip("broken.webm", 32, 32, 10, 10);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The key frame's start code: without it the codec cannot tell what the frame is.
    const std::size_t at = bytes.find("\x9d\x01\x2a");
    ASSERT_NE(at, std::string::npos);
    // The replacement has the same length, so the sizes and offsets in the container still hold
    // and only the codec notices the damage.
    bytes.replace(at, 3, "\x11\x22\x33");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    auto player = open(path);
    auto recorder = make<Recorder>();
    player->addEventListener(WebmEvent::COMPLETE, platform::EventListener(recorder.get(), &Recorder::on));
    player->addEventListener(WebmEvent::STOP, platform::EventListener(recorder.get(), &Recorder::on));
    player->play();
    // One broadcast is enough: elapsed 0.1 s is past 0, so it takes the first frame, which is the
    // damaged one.
    fakeMs = 100;
    broadcast(*player);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"complete", "stop"}));
    EXPECT_FALSE(player->playing);
    player->removeAllEventListeners();
}

TEST_F(WebmPlayerTest, TheCodecRefusesFramesThatAreNone) {
    auto codec = make<video::VpxDecoder>();
    const std::vector<uint8_t> junk(64, 0x5A);
    EXPECT_FALSE(codec->decode(junk));
    auto bitmap = make<platform::BitmapData>(4, 4, false, 0xFF112233u);
    codec->getAndRenderFrame(*bitmap);
    EXPECT_EQ(bitmap->getPixel32(1, 1), 0xFF112233u) << "no picture leaves the bitmap as it was";
    EXPECT_FALSE(video::VpxDecoder::get_version().empty());
}

// Run under LeakSanitizer: every open, played or not, frees the previous stream and decoders.
TEST_F(WebmPlayerTest, AHundredReopensLeaveNothingBehind) {
    const std::string path = clip("again.webm", 16, 16, 3, 10);
    auto player = make<WebmPlayer>();
    for (int i = 0; i < 100; ++i) {
        // The flag varies with i and even passes only open, so streams are replaced both unplayed
        // and in the middle of a run.
        player->fuck(make<WebmIoFile>(path), i % 3 == 0);
        if (i % 2 == 0) continue;
        player->restart();
        fakeMs = 1000 + i * 1000;
        // The two broadcasts decode two of the three frames, so the stream is still running when
        // the next pass reopens it, except where i is an odd multiple of 5 and stop() comes first.
        broadcast(*player);
        fakeMs += 100;
        broadcast(*player);
        if (i % 5 == 0) player->stop();
    }
    player->dispose();
    EXPECT_FALSE(player->webmDecoder);
    EXPECT_FALSE(player->hasEventListener(platform::Event::ENTER_FRAME));
}

// The first video packet of the file's bytes, as the demuxer hands it out.
std::vector<uint8_t> firstVideoPacket(const std::vector<uint8_t>& bytes) {
    // The read position shared by the three callbacks. They hold it and the bytes by reference, so
    // the reader must not outlive this call.
    std::size_t at = 0;
    const auto reader = video::WebmModule::createReader(
        [&](int32_t count) {
            // Near the end fewer bytes are left than asked for, and the count is cut to what
            // remains so that the copy stays inside the buffer.
            const std::size_t n = std::min(bytes.size() - at, std::size_t(count));
            std::vector<uint8_t> out(bytes.begin() + std::ptrdiff_t(at),
                                     bytes.begin() + std::ptrdiff_t(at + n));
            at += n;
            return out;
        },
        [&](double offset, int32_t) {
            at = std::size_t(offset);
            return 0;
        },
        [&] { return double(at); });
    const auto decoder = video::WebmModule::createDecoder(reader, false);
    std::vector<uint8_t> packet;
    // The span is only a view of the demuxer's data, so the packet is copied out. If no video
    // packet arrives the result is empty, which the caller catches by its size.
    video::WebmModule::step(
        *decoder, [&](double, std::span<const uint8_t> data) { packet.assign(data.begin(), data.end()); },
        nullptr);
    return packet;
}

// A VP8 key frame states its own picture size after its start code: a 64x64 stream whose frame
// claims 16383x16383 would have the codec allocate close to a gigabyte. Such a frame is refused
// before the codec sees it, first frame or later.
TEST_F(WebmPlayerTest, AFrameClaimingMoreThanTheSizeLimitIsNotDecoded) {
    const std::string path = clip("small.webm", 64, 64, 2, 10);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<uint8_t> frame = firstVideoPacket(bytes);
    ASSERT_GT(frame.size(), 10u);
    ASSERT_EQ(frame[3], 0x9d);
    std::vector<uint8_t> huge = frame;
    // The start code fills bytes 3 to 5, followed by width and height as two little-endian bytes
    // each. 0xff then 0x3f reads as 0x3fff = 16383, the largest value the 14 size bits can hold.
    for (int i : {6, 8}) {
        huge[std::size_t(i)] = 0xff;
        huge[std::size_t(i) + 1] = 0x3f;
    }
    EXPECT_FALSE(video::WebmModule::decode(*video::WebmModule::decoderInit(), huge));
    const auto codec = video::WebmModule::decoderInit();
    EXPECT_TRUE(video::WebmModule::decode(*codec, frame));
    // The same decoder has just accepted a good frame, so this covers a stream that changes its
    // size midway. The decode after it shows that a refusal leaves the decoder usable.
    EXPECT_FALSE(video::WebmModule::decode(*codec, huge));
    video::WebmModule::Picture picture;
    EXPECT_TRUE(video::WebmModule::decode(*codec, frame));
    ASSERT_TRUE(video::WebmModule::getFrame(*codec, picture));
    EXPECT_EQ(picture.width, 64);
}

// An element's claimed size is checked before libwebm reads it: a few bytes claiming gigabytes
// for a header or a title fail to open instead of being allocated as claimed.
TEST_F(WebmPlayerTest, ElementsClaimingGigabytesFailToOpen) {
    const std::vector<std::vector<uint8_t>> files = {
        {0x1A, 0x45, 0xDF, 0xA3, 0x01, 0x00, 0x00, 0x00, 0x77, 0x00, 0x00, 0x00, 0x42, 0x82, 0x01, 0x00,
         0x00, 0x00, 0x76, 0x00, 0x00, 0x00, 'w',  'e',  'b',  'm',  'w',  'e',  'b',  'm',  'x'},
        {0x1A, 0x45, 0xDF, 0xA3, 0x87, 0x42, 0x82, 0x84, 'w',  'e',  'b',  'm',  0x18, 0x53, 0x80, 0x67, 0x01,
         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x15, 0x49, 0xA9, 0x66, 0x01, 0x00, 0x00, 0x00, 0x77, 0x00,
         0x00, 0x00, 0x7B, 0xA9, 0x01, 0x00, 0x00, 0x00, 0x76, 0x00, 0x00, 0x00, 't',  'i',  't',  'l',  'e'},
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        const auto path = dir.path() / ("claims" + std::to_string(i) + ".webm");
        // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
        // before the player opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(files[i].data()), std::streamsize(files[i].size()));
        auto player = make<WebmPlayer>();
        EXPECT_THROW(player->fuck(make<WebmIoFile>(path.string()), false), vudizi::Error);
        EXPECT_FALSE(player->bitmapData);
    }
}

// A FIFO (or any file that is not a regular one) where a video is expected is refused at once,
// never waited on.
TEST_F(WebmPlayerTest, AVideoThatIsNoRegularFileIsRefusedAtOnce) {
    const auto fifo = dir.path() / "cutscene.webm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a reader
    // without the check would hang the test. The catch is written out so that the message can be
    // examined too.
    try {
        (void)make<WebmIoFile>(fifo.string());
        ADD_FAILURE() << "the FIFO opened";
    } catch (const vudizi::Error& error) {
        EXPECT_NE(std::string(error.what()).find("is not a regular file"), std::string::npos) << error.what();
    }
}

} // namespace
