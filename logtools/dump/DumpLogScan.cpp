#include "logtools/dump/DumpLogScan.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "logtools/dump/DumpProgress.h"
#include "message/ByteCodec.h"
#include "message/TextHelpers.h"
#include "message/ZephFrameRules.h"

namespace {

// Length field, week and time of week behind the name's closing bracket.
constexpr size_t kScanHeaderSize = 8;
constexpr int kUpdateStep = 3;

// Searches one buffer for frame heads. A head cut by the end of the buffer is left for the next
// buffer (carry); a frame body that runs past the end is skipped into the next one (skip).
class FrameHeadSearch {
  public:
    FrameHeadSearch(const std::string& key, DumpTimeSpan* span) : key_(key), span_(span) {}

    // Head bytes that a frame's '[' needs in one buffer: '[', key, ']' and the header fields.
    size_t HeadSize() const { return key_.size() + 2 + kScanHeaderSize; }

    // Walks data[0, size); returns how many bytes at its end start an unfinished head.
    size_t Search(const uint8_t* data, size_t size, bool lastBuffer) {
        size_t p = std::min(skip_, size);
        skip_ -= p;
        while (p < size) {
            if (data[p] != '[') {
                ++p;
                continue;
            }
            if (size - p < HeadSize()) return lastBuffer ? 0 : size - p;
            const size_t start = p++;
            if (std::memcmp(data + p, key_.data(), key_.size()) != 0 || data[p + key_.size()] != ']')
                continue;
            const size_t nameLength = key_.size() + 2;
            ByteCursor fields(data + start + nameLength, kScanHeaderSize);
            const uint16_t length = fields.U16();
            const uint16_t week = fields.U16();
            const uint32_t towMs = fields.U32();
            // A length no receiver frame has marks a head that is no frame: it is not counted,
            // and the search goes on from the byte after its '['.
            if (!ZephFrameRules::Receiver().IsLengthAllowed(nameLength, length)) continue;
            p = start + nameLength;
            Count(week, towMs);
            // On to the frame's '*': the payload is not searched.
            const size_t next = p + length;
            if (next > size) {
                skip_ = next - size;
                return 0;
            }
            p = next;
        }
        return 0;
    }

  private:
    void Count(uint16_t week, uint32_t towMs) {
        ++span_->count;
        span_->lastWeek = week;
        span_->lastMs = towMs;
        if (span_->firstWeek == 0) {  // a frame of week 0 never becomes the first
            span_->firstWeek = week;
            span_->firstMs = towMs;
        }
    }

    const std::string& key_;
    DumpTimeSpan* span_;
    size_t skip_ = 0;
};

}  // namespace

std::string DumpTimeSpan::StartText() const { return FormatString("%04u : %08u", firstWeek, firstMs); }
std::string DumpTimeSpan::EndText() const { return FormatString("%04u : %08u", lastWeek, lastMs); }
std::string DumpTimeSpan::EpochsText() const { return FormatString("%u", count); }

bool ScanLogTimeSpan(FILE* log, const std::string& key, const DumpScanOptions& options, DumpTimeSpan* span) {
    *span = DumpTimeSpan{};
    FrameHeadSearch search(key, span);
    const int64_t logSize = LogSizeOf(log);
    // Room for a chunk behind the carried head of the previous one.
    std::vector<uint8_t> buffer(kScanChunkSize + search.HeadSize());
    size_t carry = 0;
    int percent = ReadPercent(ftello(log), logSize);
    int shownPercent = 0;
    auto cancelled = [&] { return options.cancel && options.cancel->load(std::memory_order_relaxed); };
    while (!cancelled() && !std::feof(log)) {
        const size_t read = std::fread(buffer.data() + carry, 1, kScanChunkSize, log);
        if (std::ferror(log)) return false;
        if (read == 0) continue;  // at the end; a carried head has nothing left to complete it
        const size_t size = carry + read;
        carry = search.Search(buffer.data(), size, std::feof(log) != 0);
        std::memmove(buffer.data(), buffer.data() + size - carry, carry);

        percent = ReadPercent(ftello(log), logSize);
        if (percent - shownPercent >= kUpdateStep) {
            shownPercent = percent;
            if (options.update) options.update(percent, *span);
        }
    }
    if (options.update) options.update(percent, *span);
    return true;
}
