#include "logtools/rinex/RinexCompressionStream.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "logtools/rinex/ParallelGzipWriter.h"
#include "logtools/rinex/compact/CompactRinexEncoder.h"
#include "platform/UniqueFile.h"

namespace {

// stdio's buffers (RinexFileBuffer::kSize each) that may wait for the compression.
constexpr size_t kWaitingChunks = 2;

// The compression runs beside the conversion: stdio hands over its full buffers, a few at most
// wait, and a thread of the chain encodes them as Compact RINEX and hands them to the gzip writer,
// whose pool deflates blocks side by side and writes them in order. So the conversion, the
// encoding and the deflating overlap. A failure anywhere refuses the next write, or the close.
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
        if (compression.gzip) gzip_.emplace(file_.get());
        worker_ = std::thread([this] { Run(); });
    }
    ~CompressionChain() { StopWorker(); }
    CompressionChain(const CompressionChain&) = delete;
    CompressionChain& operator=(const CompressionChain&) = delete;

  private:
    // stdio takes 0 as a refusal and marks the stream's error.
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
        chunk.assign(bytes, size);
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(chunk));
        }
        changed_.notify_all();
        return ssize_t(size);
    }

    int Close() {
        StopWorker();
        if (std::fclose(file_.release()) != 0) failed_ = true;
        return failed_ ? EOF : 0;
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
            const bool stored = failed || Pass(chunk);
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

    // Through the encoder when asked, then to the file.
    bool Pass(std::string_view bytes) {
        if (!encoder_) return Store(bytes);
        encoded_.clear();
        return Encoded(encoder_->Put(bytes, encoded_)) && Store(encoded_);
    }

    bool Finish() {
        if (encoder_) {
            encoded_.clear();
            if (!Encoded(encoder_->Finish(encoded_)) || !Store(encoded_)) return false;
        }
        return !gzip_ || gzip_->Finish();
    }

    // The encoder's reason, for the caller, when it refused the text.
    bool Encoded(bool encoded) {
        if (!encoded && failure_ != nullptr) *failure_ = "Compact RINEX: " + encoder_->Error();
        return encoded;
    }

    // To the file, through gzip when asked.
    bool Store(std::string_view bytes) {
        if (gzip_) return gzip_->Put(bytes);
        return std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size();
    }

    // Used by the worker alone while it runs; the caller reads failure once the stream is closed.
    std::string* failure_;
    std::optional<CompactRinexEncoder> encoder_;
    std::string encoded_;
    UniqueFile file_;
    std::optional<ParallelGzipWriter> gzip_;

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
