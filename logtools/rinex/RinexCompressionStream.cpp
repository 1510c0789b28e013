#include "logtools/rinex/RinexCompressionStream.h"

#include <zlib.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "logtools/rinex/compact/CompactRinexEncoder.h"
#include "platform/UniqueFile.h"

namespace {

constexpr size_t kDeflateChunk = size_t{256} << 10;
// stdio's buffers (RinexFileBuffer::kSize each) that may wait for the compression.
constexpr size_t kWaitingChunks = 2;
// gzip's wrapper rather than zlib's: windowBits 15 + 16.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;
// A day of 1 Hz Compact RINEX deflates some three times faster at 3 than at zlib's default 6, for
// some 5 % more bytes (at 2: 12 % more, and at 4 more than at 3): the deflating thread must keep up
// with the conversion.
constexpr int kDeflateLevel = 3;

// The deflating runs on a thread of its own, so the conversion (with the Compact RINEX encoding of
// what it wrote) and the deflating overlap: stdio hands over its full buffers, encoded at once, a
// few at most wait, and the thread deflates and writes them in order. A failure on either side
// refuses the next write, or the close.
class CompressionChain {
  public:
    static ssize_t WriteHook(void* cookie, const char* bytes, size_t size) {
        return static_cast<CompressionChain*>(cookie)->Write(bytes, size);
    }
    static int CloseHook(void* cookie) {
        const std::unique_ptr<CompressionChain> chain(static_cast<CompressionChain*>(cookie));
        return chain->Close();
    }

    CompressionChain(UniqueFile file, const RinexCompression& compression, std::string* failure)
        : failure_(failure), file_(std::move(file)) {
        if (compression.hatanaka) encoder_.emplace(compression.program, CrinexDateText(compression.created));
        if (compression.gzip) {
            gzip_ = deflateInit2(&zstream_, kDeflateLevel, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                                 Z_DEFAULT_STRATEGY) == Z_OK;
            failed_ = !gzip_;
            deflated_.resize(kDeflateChunk);
        }
        worker_ = std::thread([this] { Run(); });
    }
    ~CompressionChain() {
        StopWorker();
        if (gzip_) deflateEnd(&zstream_);
    }
    CompressionChain(const CompressionChain&) = delete;
    CompressionChain& operator=(const CompressionChain&) = delete;

  private:
    // stdio takes 0 as a refusal and marks the stream's error. The encoder runs here, on the
    // writer's thread, and the worker deflates and writes: the two overlap.
    ssize_t Write(const char* bytes, size_t size) {
        std::string chunk;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return queue_.size() < kWaitingChunks || failed_; });
            if (failed_) return 0;
            if (!spare_.empty()) {
                chunk = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        chunk.clear();
        if (!encoder_) {
            chunk.assign(bytes, size);
        } else if (!Encoded(encoder_->Put(std::string_view(bytes, size), chunk))) {
            return 0;
        }
        Queue(std::move(chunk));
        return ssize_t(size);
    }

    int Close() {
        if (encoder_) {
            std::string last;
            if (Encoded(encoder_->Finish(last))) Queue(std::move(last));
        }
        StopWorker();
        if (std::fclose(file_.release()) != 0) failed_ = true;
        return failed_ ? EOF : 0;
    }

    void Queue(std::string chunk) {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(chunk));
        }
        changed_.notify_all();
    }

    void StopWorker() {
        if (!worker_.joinable()) return;
        {
            const std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }

    void Run() {
        for (;;) {
            std::string chunk;
            bool failed = false;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
                if (queue_.empty()) break;
                chunk = std::move(queue_.front());
                queue_.pop_front();
                failed = failed_;
            }
            const bool stored = failed || Store(chunk, Z_NO_FLUSH);
            chunk.clear();
            {
                const std::lock_guard lock(mutex_);
                if (!stored) failed_ = true;
                spare_.push_back(std::move(chunk));
            }
            changed_.notify_all();
        }
        bool failed = false;
        {
            const std::lock_guard lock(mutex_);
            failed = failed_;
        }
        const bool finished = failed || Finish();
        const std::lock_guard lock(mutex_);
        if (!finished) failed_ = true;
    }

    bool Finish() { return !gzip_ || Store({}, Z_FINISH); }

    // The encoder's reason, for the caller, when it refused the text; the stream fails.
    bool Encoded(bool encoded) {
        if (encoded) return true;
        if (failure_ != nullptr) *failure_ = "Compact RINEX: " + encoder_->Error();
        {
            const std::lock_guard lock(mutex_);
            failed_ = true;
        }
        changed_.notify_all();
        return false;
    }

    // To the file, through gzip when asked.
    bool Store(std::string_view bytes, int flush) {
        if (!gzip_) return std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size();
        zstream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        zstream_.avail_in = uInt(bytes.size());
        int status = Z_OK;
        do {
            zstream_.next_out = deflated_.data();
            zstream_.avail_out = uInt(deflated_.size());
            status = deflate(&zstream_, flush);
            if (status == Z_STREAM_ERROR) return false;
            const size_t produced = deflated_.size() - zstream_.avail_out;
            if (std::fwrite(deflated_.data(), 1, produced, file_.get()) != produced) return false;
        } while (zstream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        return zstream_.avail_in == 0;
    }

    // Used by the writer's thread alone.
    std::string* failure_;
    std::optional<CompactRinexEncoder> encoder_;
    // Used by the worker alone while it runs.
    UniqueFile file_;
    bool gzip_ = false;
    z_stream zstream_{};
    std::vector<Bytef> deflated_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;   // stdio's buffers waiting for the worker
    std::vector<std::string> spare_;  // their storage, back from the worker
    bool closing_ = false;
    bool failed_ = false;
    std::thread worker_;
};

}  // namespace

FILE* RinexCompressionStream::Open(const std::string& path, const RinexCompression& compression,
                                   std::string* failure) {
    UniqueFile file(std::fopen(path.c_str(), "wb"));
    if (!file || !compression.Any()) return file.release();
    auto chain = std::make_unique<CompressionChain>(std::move(file), compression, failure);
    const cookie_io_functions_t hooks{nullptr, &CompressionChain::WriteHook, nullptr,
                                      &CompressionChain::CloseHook};
    FILE* stream = fopencookie(chain.get(), "wb", hooks);
    if (stream == nullptr) return nullptr;  // chain closes the file
    chain.release();                        // the stream's close deletes it
    return stream;
}
