/*
 * Runs file reads on one detached worker thread and hands the results back on the main thread.
 * startAsyncLoad files a delivery under a fresh id and queues a job with the same id.
 * runLoaderWorker reads the file and moves the result to the done queue, and update() looks the id
 * up again and runs the delivery, which decodes the bytes and completes or fails the future. The
 * two queues and the running flag are shared under one mutex, while the deliveries have no lock
 * and so must stay on the main thread.
 */
#include "platform/display/AsyncLoader.h"

#include "kit/Error.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

namespace {

// What the worker and the main thread share: nothing else crosses between them, so the
// reference-counted objects (futures, decoded assets) stay on the main thread.
struct LoaderQueue {
    // Carries its own copy of the path, since the caller's may be gone by the time the worker gets
    // to it.
    struct Job {
        uint64_t id = 0;
        std::filesystem::path path;
        std::size_t limit = 0;
    };
    struct Done {
        uint64_t id = 0;
        FileReader::Result read;
    };

    // Guards the two queues and workerRunning together. The worker's decision to stop depends on
    // both the flag and the job queue.
    std::mutex mutex;
    std::deque<Job> jobs;
    std::deque<Done> done;
    bool workerRunning = false;
};

// Held by the worker as well, so that it outlives the statics at exit.
const std::shared_ptr<LoaderQueue>& loaderQueue() {
    static const std::shared_ptr<LoaderQueue> queue = std::make_shared<LoaderQueue>();
    return queue;
}

using LoaderDelivery = std::function<void(FileReader::Result&&)>;

// Main thread only: what to do with each read when it is handed over.
struct LoaderDeliveries {
    // Counts up and is not reused, so a finished read cannot be matched to a later load's
    // delivery.
    uint64_t nextId = 1;
    std::map<uint64_t, LoaderDelivery> waiting;
};

LoaderDeliveries& loaderDeliveries() {
    static LoaderDeliveries deliveries;
    return deliveries;
}

// Takes the pointer by value: the detached thread then owns a share of the queue for as long as it
// runs.
void runLoaderWorker(std::shared_ptr<LoaderQueue> queue) {
    for (;;) {
        LoaderQueue::Job job;
        {
            const std::lock_guard lock(queue->mutex);
            if (queue->jobs.empty()) {
                // Cleared under the same lock that saw the queue empty. If the lock were released
                // in between, a job could be queued while the flag still said running, and no
                // thread would be left to read it.
                queue->workerRunning = false;
                return;
            }
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        // The read happens without the lock, so a slow disk does not hold up startAsyncLoad() or
        // update() on the main thread.
        LoaderQueue::Done finished{job.id, FileReader::read(job.path, job.limit)};
        const std::lock_guard lock(queue->mutex);
        queue->done.push_back(std::move(finished));
    }
}

void startAsyncLoad(const std::filesystem::path& path, std::size_t limit, LoaderDelivery delivery) {
    LoaderDeliveries& deliveries = loaderDeliveries();
    const uint64_t id = deliveries.nextId++;
    deliveries.waiting.emplace(id, std::move(delivery));
    const std::shared_ptr<LoaderQueue>& queue = loaderQueue();
    bool startWorker = false;
    {
        const std::lock_guard lock(queue->mutex);
        queue->jobs.push_back({id, path, limit});
        // The old flag is read before it is set. Of two loads asked for in a row, the first finds
        // false and starts a thread; the second finds true and just leaves its job for that
        // thread.
        startWorker = !queue->workerRunning;
        queue->workerRunning = true;
    }
    if (startWorker) std::thread(runLoaderWorker, queue).detach();
}

// A load whose bytes become the value through `decode`, which throws vudizi::Error for bytes
// it cannot use.
template <typename T, typename Decode>
vudizi::Ref<Future<T>> loadAsyncDecoded(const std::filesystem::path& path, std::size_t limit, Decode decode) {
    auto future = vudizi::make<Future<T>>();
    // The closure holds a reference to the future, which keeps it alive until delivery even if the
    // caller drops its own.
    startAsyncLoad(path, limit, [future, path, limit, decode](FileReader::Result&& read) {
        if (!read.read()) {
            future->fail(AsyncLoader::readError(path, read, limit));
            return;
        }
        try {
            future->complete(decode(std::move(read.bytes)));
        } catch (const vudizi::Error& e) {
            future->fail("Cannot load \"" + path.string() + "\": " + e.what());
        }
    });
    return future;
}

} // namespace

std::string AsyncLoader::readError(const std::filesystem::path& path, const FileReader::Result& read,
                                   std::size_t limit) {
    // Tested first, as the general message would otherwise name a file "".
    if (path.empty()) return "Cannot load the asset: it names no file";
    return "Cannot load \"" + path.string() + "\": it " + read.why(limit);
}

vudizi::Ref<Future<std::vector<uint8_t>>> AsyncLoader::loadBytes(const std::filesystem::path& path,
                                                                 std::size_t limit) {
    return loadAsyncDecoded<std::vector<uint8_t>>(
        path, limit, [](std::vector<uint8_t>&& bytes) { return std::move(bytes); });
}

vudizi::Ref<Future<std::string>> AsyncLoader::loadText(const std::filesystem::path& path) {
    return loadAsyncDecoded<std::string>(path, FileReader::TEXT_LIMIT, [](std::vector<uint8_t>&& bytes) {
        return std::string(bytes.begin(), bytes.end());
    });
}

vudizi::Ref<Future<vudizi::Ref<BitmapData>>> AsyncLoader::loadImage(const std::filesystem::path& path) {
    // When decode workers are running, BitmapData::fromPNG returns once its first checks pass. The
    // future can then complete with a bitmap whose size is known and whose pixels are still being
    // decoded, and damage found later in the data no longer fails the future.
    return loadAsyncDecoded<vudizi::Ref<BitmapData>>(
        path, FileReader::IMAGE_LIMIT,
        [path](std::vector<uint8_t>&& bytes) { return BitmapData::fromPNG(bytes, path.string()); });
}

vudizi::Ref<Future<vudizi::Ref<Font>>> AsyncLoader::loadFont(const std::filesystem::path& path) {
    return loadAsyncDecoded<vudizi::Ref<Font>>(
        path, FileReader::limitFor(AssetType::FONT),
        [](std::vector<uint8_t>&& bytes) { return Font::fromBytes(bytes); });
}

vudizi::Ref<Future<vudizi::Ref<Sound>>> AsyncLoader::loadAudioBuffer(const std::filesystem::path& path) {
    return loadAsyncDecoded<vudizi::Ref<Sound>>(
        path, FileReader::SOUND_LIMIT, [](std::vector<uint8_t>&& bytes) { return Sound::fromBytes(bytes); });
}

void AsyncLoader::update() {
    std::deque<LoaderQueue::Done> finished;
    {
        const std::shared_ptr<LoaderQueue>& queue = loaderQueue();
        const std::lock_guard lock(queue->mutex);
        // Swapping empties the shared queue in one short step. The deliveries below must run
        // unlocked, because one that starts another load takes this same mutex.
        finished.swap(queue->done);
    }
    LoaderDeliveries& deliveries = loaderDeliveries();
    for (LoaderQueue::Done& done : finished) {
        const auto it = deliveries.waiting.find(done.id);
        if (it == deliveries.waiting.end()) continue;
        // Taken out first: a handler may start further loads.
        const LoaderDelivery delivery = std::move(it->second);
        deliveries.waiting.erase(it);
        delivery(std::move(done.read));
    }
}

// The entry is erased before its delivery runs, so a handler that asks here does not count its own
// load.
std::size_t AsyncLoader::pending() { return loaderDeliveries().waiting.size(); }

} // namespace platform
