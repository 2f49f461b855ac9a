#pragma once

#include "platform/display/PngCodec.h"
#include "platform/display/VorbisCodec.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Threads that decode PNG pictures and Ogg Vorbis sounds while the game goes on, for
// BitmapData::fromPNG and Sound::fromBytes. Off until the program starts them: without them
// every picture and sound decodes where it is asked for. A job owns its bytes and its result, so
// nothing a worker touches is shared with the game but the job itself; whoever waits for a job
// that no worker has taken yet decodes it on its own thread, so waiting never queues behind
// other jobs.
class DecodeWorkers {
public:
    class Job {
    public:
        // A picture's decoding.
        Job(std::vector<uint8_t> bytes, std::string what, int maxSide)
            : _bytes(std::move(bytes)), _what(std::move(what)), _maxSide(maxSide) {}
        // A sound's, of the stream its check found.
        Job(std::vector<uint8_t> bytes, std::string what, const VorbisCodec::Stream& stream)
            : _bytes(std::move(bytes)), _what(std::move(what)), _stream(stream), _sound(true) {}
        // True once the pixels or the failure are there; one atomic load.
        [[nodiscard]] bool done() const { return _state.load(std::memory_order_acquire) == DONE; }
        // Valid once done(): the decoded image, or the reason it could not be decoded.
        [[nodiscard]] PngCodec::Image& image() { return _image; }
        [[nodiscard]] std::vector<int16_t>& samples() { return _samples; }
        [[nodiscard]] const std::string& failure() const { return _failure; }
        [[nodiscard]] const std::string& what() const { return _what; }

    private:
        friend class DecodeWorkers;
        enum State : int { QUEUED, RUNNING, DONE, DROPPED };
        // Takes the job for the calling thread; false when another thread took it first.
        bool claim() {
            int queued = QUEUED;
            return _state.compare_exchange_strong(queued, RUNNING, std::memory_order_acq_rel);
        }
        void run();

        std::vector<uint8_t> _bytes;
        std::string _what;
        int _maxSide = 0;
        VorbisCodec::Stream _stream;
        bool _sound = false;
        PngCodec::Image _image;
        std::vector<int16_t> _samples;
        std::string _failure;
        std::atomic<int> _state{QUEUED};
    };

    // The threads the program starts: the hardware's less one for the game, 1 to 8.
    [[nodiscard]] static int defaultThreads();
    // Starts `threads` workers (1 to 8); a pool already running is kept as it is.
    static void start(int threads);
    // Joins the workers once each has finished the job it runs; jobs still queued are decoded by
    // whoever waits for them. Also done at exit.
    static void stop();
    [[nodiscard]] static bool running();
    // Running, and asked on the thread that started them: the one whose pictures and sounds they
    // decode.
    [[nodiscard]] static bool runningHere();
    // While paused, the workers take no new job (a test's way to see a picture still decoding);
    // waiting for a job still decodes it.
    static void setPaused(bool paused);
    // Queues a decode; none may be submitted while the pool is stopped.
    [[nodiscard]] static std::shared_ptr<Job> submit(std::vector<uint8_t> bytes, std::string what,
                                                     int maxSide);
    [[nodiscard]] static std::shared_ptr<Job> submitSound(std::vector<uint8_t> bytes, std::string what,
                                                          const VorbisCodec::Stream& stream);
    // The pending job handed over once done, decoded here when no worker has taken it; `pending`
    // is left empty.
    [[nodiscard]] static std::shared_ptr<Job> take(std::shared_ptr<Job>& pending);
    // Gives the pending job up, if there is one, and leaves `pending` empty: one no worker has
    // taken is never decoded; one being decoded is waited for, so that its result is gone when
    // this returns.
    static void drop(std::shared_ptr<Job>& pending);

private:
    static void wait(Job& job);
};

} // namespace platform
