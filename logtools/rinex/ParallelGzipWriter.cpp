#include "logtools/rinex/ParallelGzipWriter.h"

#include <libdeflate.h>
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kMaxThreads = 4;
// Blocks queued or deflating per thread, beyond the one a Put waits on.
constexpr size_t kBlocksPerThread = 1;
// The least room a block is first deflated into (a small block's header and trailer take some).
constexpr size_t kFirstRoomBytes = 4096;

unsigned UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return unsigned(std::max(1, CPU_COUNT(&cores)));
    return std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace

struct ParallelGzipWriter::Impl {
    struct Block {
        std::string input;
        std::string output;
        bool taken = false;
        bool done = false;
        bool failed = false;
    };

    FILE* file;
    std::mutex mutex;
    std::condition_variable work;      // a block to deflate, or the end
    std::condition_variable finished;  // a block deflated
    std::deque<Block> blocks;          // in file order
    std::string filling;
    bool stopping = false;
    bool failed = false;
    bool submitted = false;
    size_t maxInFlight = 0;
    std::vector<std::thread> threads;

    Impl(FILE* target, unsigned count) : file(target) {
        if (count == 0) count = UsableCores();
        count = std::min(count, kMaxThreads);
        maxInFlight = count * kBlocksPerThread + 1;
        filling.reserve(kBlockBytes);
        for (unsigned i = 0; i < count; ++i) threads.emplace_back([this] { Deflate(); });
    }

    ~Impl() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        work.notify_all();
        for (std::thread& thread : threads) thread.join();
    }

    void Deflate() {
        // Made for the first block the thread takes: a small file's writer (a navigation file's)
        // needs one compressor of its threads, not all, each over a megabyte.
        libdeflate_compressor* compressor = nullptr;
        // Kept by the thread: a block waiting to be written holds only its compressed bytes.
        std::string room;
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [this] { return stopping || Untaken() != nullptr; });
            Block* const block = Untaken();
            if (block == nullptr) break;
            block->taken = true;
            lock.unlock();
            if (compressor == nullptr) compressor = libdeflate_alloc_compressor(kLevel);
            bool ok = compressor != nullptr;
            if (ok) {
                const std::string& input = block->input;
                // Text deflates to a fraction of its size: room for half of it nearly always does,
                // and a block that does not fit is deflated again with room for the worst case.
                const auto deflate = [&] {
                    return libdeflate_gzip_compress(compressor, input.data(), input.size(), room.data(),
                                                    room.size());
                };
                room.resize(std::max(input.size() / 2, kFirstRoomBytes));
                size_t size = deflate();
                if (size == 0) {
                    room.resize(libdeflate_gzip_compress_bound(compressor, input.size()));
                    size = deflate();
                }
                block->output.assign(room.data(), size);
                ok = size != 0;
            }
            // Its text is not needed once deflated.
            block->input = std::string();
            lock.lock();
            block->done = true;
            block->failed = !ok;
            finished.notify_all();
        }
        lock.unlock();
        libdeflate_free_compressor(compressor);
    }

    // The first block no thread has taken; under the mutex.
    Block* Untaken() {
        for (Block& block : blocks)
            if (!block.taken) return &block;
        return nullptr;
    }

    // Queues the filled block, then writes the finished ones at the front, waiting while more than
    // limit are in flight.
    bool Submit(size_t limit) {
        std::unique_lock lock(mutex);
        // An empty input still makes one (empty) member: a file of no bytes is no gzip file.
        if (!filling.empty() || (limit == 0 && !submitted)) {
            submitted = true;
            blocks.push_back(Block{std::move(filling), {}, false, false, false});
            filling = std::string();
            work.notify_one();
        }
        while (!blocks.empty() && !failed) {
            if (!blocks.front().done) {
                if (blocks.size() <= limit) break;
                finished.wait(lock, [this] { return blocks.front().done; });
            }
            Block front = std::move(blocks.front());
            blocks.pop_front();
            lock.unlock();
            const bool written = !front.failed && std::fwrite(front.output.data(), 1, front.output.size(), file) ==
                                                      front.output.size();
            lock.lock();
            if (!written) failed = true;
        }
        return !failed;
    }
};

ParallelGzipWriter::ParallelGzipWriter(FILE* file, unsigned threads)
    : impl_(std::make_unique<Impl>(file, threads)) {}

ParallelGzipWriter::~ParallelGzipWriter() = default;

bool ParallelGzipWriter::Put(std::string_view bytes) {
    while (!bytes.empty()) {
        const size_t room = kBlockBytes - impl_->filling.size();
        const size_t taken = std::min(room, bytes.size());
        impl_->filling.append(bytes.data(), taken);
        bytes.remove_prefix(taken);
        if (impl_->filling.size() == kBlockBytes) {
            if (!impl_->Submit(impl_->maxInFlight)) return false;
            impl_->filling.reserve(kBlockBytes);
        }
    }
    const std::lock_guard lock(impl_->mutex);
    return !impl_->failed;
}

bool ParallelGzipWriter::Finish() { return impl_->Submit(0); }
