/*
 * Decodes PNG pictures and sounds on a small pool of threads fed from one first-in, first-out
 * queue. Claiming a job decides who decodes it, a worker or the thread that waits for it, so a
 * waiter never depends on a free worker. start comes before any submit; each job then ends through
 * take or wait, or through drop when its result is no longer wanted.
 */
#include "platform/display/DecodeWorkers.h"

#include "kit/Error.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// The pool's queue, threads and the one condition every waiter and worker shares: a job's end
// is rare (a few dozen a switch), so one notify_all wakes few.
struct Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::deque<std::shared_ptr<DecodeWorkers::Job>> queue;
    std::vector<std::thread> threads;
    bool stopping = false;
    bool paused = false;

    ~Pool() { join(); }

    void join() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        // The mutex is free here because workers need it to see the flag and to finish a decode in
        // progress.
        for (std::thread& t : threads) t.join();
        threads.clear();
        const std::lock_guard lock(mutex);
        // Those left queued are decoded by their waiters; the queue lets go of its share.
        queue.clear();
        stopping = false;
        paused = false;
    }
};

Pool& pool() {
    static Pool instance;
    return instance;
}

std::atomic<bool> gRunning{false};
std::thread::id gOwner;

} // namespace

void DecodeWorkers::Job::run() {
    try {
        if (_sound)
            _samples = VorbisCodec::decode(_bytes, _stream);
        else
            _image = PngCodec::decode(_bytes, _what, _maxSide);
    } catch (const std::exception& e) {
        // A failure is kept as text and the job still ends as DONE, so waiters wake and whoever
        // holds the job can read it.
        _failure = e.what();
        _image = {};
        _samples = {};
    }
    _bytes = {};
    {
        // Under the lock, so that a waiter between its check and its sleep cannot miss the end.
        const std::lock_guard lock(pool().mutex);
        _state.store(DONE, std::memory_order_release);
    }
    pool().finished.notify_all();
}

int DecodeWorkers::defaultThreads() {
    const int hardware = int(std::thread::hardware_concurrency());
    // One core is left for the caller: 4 gives 3 and 16 gives 8. An unknown count is reported as 0
    // and gives 1.
    return std::clamp(hardware - 1, 1, 8);
}

void DecodeWorkers::start(int threads) {
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    // A second start changes neither the thread count nor the owner.
    if (!p.threads.empty()) return;
    threads = std::clamp(threads, 1, 8);
    for (int i = 0; i < threads; ++i) {
        p.threads.emplace_back([&p] {
            std::unique_lock lock(p.mutex);
            for (;;) {
                p.wake.wait(lock, [&p] { return p.stopping || (!p.paused && !p.queue.empty()); });
                if (p.stopping) return;
                const std::shared_ptr<Job> job = std::move(p.queue.front());
                p.queue.pop_front();
                // A waiter may have claimed the job, or drop given it up, while it was still
                // queued.
                if (!job->claim()) continue;
                // run() takes this same mutex to mark the end, so holding it here would deadlock.
                lock.unlock();
                job->run();
                lock.lock();
            }
        });
    }
    // Set before gRunning, so a thread that sees the pool running also sees its owner.
    gOwner = std::this_thread::get_id();
    gRunning = true;
}

void DecodeWorkers::stop() {
    gRunning = false;
    pool().join();
}

bool DecodeWorkers::running() { return gRunning.load(); }

bool DecodeWorkers::runningHere() { return gRunning.load() && std::this_thread::get_id() == gOwner; }

// Pausing only keeps workers from taking new jobs; decodes under way finish, and wait still
// decodes a queued job itself.
void DecodeWorkers::setPaused(bool paused) {
    {
        const std::lock_guard lock(pool().mutex);
        pool().paused = paused;
    }
    pool().wake.notify_all();
}

namespace {

std::shared_ptr<DecodeWorkers::Job> queued(std::shared_ptr<DecodeWorkers::Job> job) {
    if (!DecodeWorkers::running()) throw vudizi::Error("The decoders are not running");
    {
        const std::lock_guard lock(pool().mutex);
        pool().queue.push_back(job);
    }
    pool().wake.notify_one();
    return job;
}

} // namespace

std::shared_ptr<DecodeWorkers::Job> DecodeWorkers::submitSound(std::vector<uint8_t> bytes, std::string what,
                                                               const VorbisCodec::Stream& stream) {
    return queued(std::make_shared<Job>(std::move(bytes), std::move(what), stream));
}

std::shared_ptr<DecodeWorkers::Job> DecodeWorkers::submit(std::vector<uint8_t> bytes, std::string what,
                                                          int maxSide) {
    return queued(std::make_shared<Job>(std::move(bytes), std::move(what), maxSide));
}

void DecodeWorkers::wait(Job& job) {
    if (job.done()) return;
    if (job.claim()) {
        job.run();
        return;
    }
    std::unique_lock lock(pool().mutex);
    pool().finished.wait(lock, [&job] { return job.done(); });
}

// pending must not be null, and is null afterwards. A failed decode is returned too, not thrown.
std::shared_ptr<DecodeWorkers::Job> DecodeWorkers::take(std::shared_ptr<Job>& pending) {
    wait(*pending);
    return std::move(pending);
}

void DecodeWorkers::drop(std::shared_ptr<Job>& pending) {
    const std::shared_ptr<Job> job = std::move(pending);
    if (!job) return;
    int queued = Job::QUEUED;
    if (job->_state.compare_exchange_strong(queued, Job::DROPPED, std::memory_order_acq_rel)) {
        // The queue still holds a share of the job, so the input is freed now, not when a worker
        // pops it.
        job->_bytes = {};
        return;
    }
    if (job->_state.load(std::memory_order_acquire) == Job::DROPPED) return;
    // Someone is decoding or has finished, so the results can be freed only after the end; this
    // may block.
    wait(*job);
    job->_image = {};
    job->_samples = {};
}

} // namespace platform
