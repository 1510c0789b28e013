#include "logtools/rinex/LogFrameReader.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "logtools/rinex/LogFrameNameLists.h"
#include "message/Crc.h"
#include "message/FileByteWindow.h"
#include "message/StreamLock.h"
#include "message/ZephFrameRules.h"

namespace {

// Room behind the name for the two length bytes.
constexpr int kLengthFieldSize = 2;
// A frame may leave no less than this of the buffer free behind its trailer.
constexpr int kSpareBytes = 6;
// Limits of the name lists: the longest name, brackets included, and the largest body read.
constexpr int kLongestListedName = 24;
constexpr int kLargestListedLength = 2048;

// The receiver's rules made tolerant for logs: any frame that fits the buffer, a length field of 3
// or more (signed, so at most 0x7FFF, under the letter rule), only an upper-case B marks a binary
// name, and a name of two bytes ("[]") is binary.
ZephFrameRules LogRules(int size, LogFrameNaming naming) {
    const bool lists = naming == LogFrameNaming::kNameLists;
    return ZephFrameRules(ZephFrameRules::Limits{
        .binaryLetter = ZephFrameRules::BinaryLetter::kUpperCase,
        .shortBinaryName = 2,
        // Under the letter rule only the buffer's end limits a name, and that is reported.
        .maxNameLength = lists ? kLongestListedName : size + 1,
        .minLengthField = kLengthFieldSize + 1,
        .maxLengthField = lists ? 0xFFFFu : 0x7FFFu,
        .maxFrameSize = size - kSpareBytes,
    });
}

enum class Step { kFrame, kRestart, kEndOfFile, kNameTooLong };

// Bytes from a LockedFileBytes or a FileByteWindow.
template <typename Bytes>
class FrameScanner {
  public:
    FrameScanner(Bytes& log, char* buffer, int size, LogFrameNaming naming, LogReplySink* replies)
        : log_(log),
          buffer_(buffer),
          size_(size),
          lists_(naming == LogFrameNaming::kNameLists),
          rules_(LogRules(size, naming)),
          replies_(replies) {}

    // One attempt from the current position: skips to '[' and reads what follows it.
    Step Attempt(int& frameSize) {
        if (!SkipThrough('[')) return Step::kEndOfFile;
        int n = 0;
        const Step name = ReadName(n);
        if (name != Step::kFrame) return name;
        if (n + kLengthFieldSize > size_) return Step::kRestart;

        char* lengthField = buffer_ + n;
        if (!ReadExactly(lengthField, kLengthFieldSize)) return Step::kEndOfFile;
        const unsigned length = unsigned(uint8_t(lengthField[0]) | (uint8_t(lengthField[1]) << 8));
        if (!rules_.IsLengthAllowed(size_t(n), length)) return Step::kRestart;

        switch (KindOf(n)) {
            case LogFrameNameKind::kReply:
                return replies_ != nullptr ? PassReplyLine(n) : SkipReplyLine(lengthField);
            case LogFrameNameKind::kUnknown:
                return Step::kRestart;
            case LogFrameNameKind::kBinary:
                break;
        }
        if (lists_ && int(length) > kLargestListedLength) return Step::kRestart;

        char* trailer = lengthField + length;
        if (!ReadExactly(lengthField + kLengthFieldSize, int(length) - kLengthFieldSize) ||
            !ReadExactly(trailer, 1)) {
            return Step::kEndOfFile;
        }
        if (trailer[0] != ZephFrameRules::kTrailerStart) return Step::kRestart;
        if (!ReadExactly(trailer + 1, 4)) return Step::kEndOfFile;
        const int crc = ParseHex4(trailer + 1);
        if (crc < 0) return Step::kRestart;
        if (!ReadExactly(trailer + 5, 2)) return Step::kEndOfFile;
        if (!ZephFrameRules::IsLineEnd(trailer + 5)) return Step::kRestart;
        if (crc != CalcCrc16(lengthField, length)) return Step::kRestart;
        frameSize = int(ZephFrameRules::FrameSize(size_t(n), length));
        return Step::kFrame;
    }

  private:
    // Reads up to and including the next byte equal to wanted; false at the end of the file.
    bool SkipThrough(char wanted) { return log_.SkipThrough(wanted); }

    // The name from '[' through the first ']' into the buffer; n its length.
    Step ReadName(int& n) {
        buffer_[0] = '[';
        n = 1;
        for (;;) {
            if (n >= size_) return Step::kNameTooLong;
            const int c = log_.Get();
            if (c == EOF) return Step::kEndOfFile;
            if (c >= 0x80 || (lists_ && !IsListedNameCharacter(c))) return Step::kRestart;
            buffer_[n++] = char(c);
            if (c == ']') return Step::kFrame;
            if (!rules_.IsNameLengthAllowed(size_t(n) + 1)) return Step::kRestart;
        }
    }

    static bool IsListedNameCharacter(int c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '[' || c == ']' || c == '_';
    }

    LogFrameNameKind KindOf(int n) const {
        if (n <= rules_.GetLimits().shortBinaryName) return LogFrameNameKind::kBinary;
        if (lists_) return ClassifyListedFrameName(std::string_view(buffer_, size_t(n)));
        // A name not ending in 'B' introduces a text reply.
        return rules_.IsBinaryName(buffer_, size_t(n)) ? LogFrameNameKind::kBinary : LogFrameNameKind::kReply;
    }

    // Skips through the reply's CR and the byte after it. The two bytes already read as a length
    // belong to the line: a short reply ("[PING]\r\n") has its CR among them.
    Step SkipReplyLine(const char* lengthField) {
        if (lengthField[0] == '\r') return Step::kRestart;  // the second length byte was the LF
        if (lengthField[1] != '\r' && !SkipThrough('\r')) return Step::kEndOfFile;
        return log_.Get() == EOF ? Step::kEndOfFile : Step::kRestart;
    }

    // The same skip, handing the line (name and the bytes read as a length included) to the sink.
    Step PassReplyLine(int nameLength) {
        std::string line(buffer_, size_t(nameLength) + kLengthFieldSize);
        if (line[size_t(nameLength)] == '\r') return Step::kRestart;
        const size_t cr = line.find('\r');
        if (cr != std::string::npos) {
            line.resize(cr);
        } else {
            for (int c = log_.Get(); c != '\r'; c = log_.Get()) {
                if (c == EOF) return Step::kEndOfFile;
                if (line.size() < kLogReplyLineLength) line += char(c);
            }
        }
        replies_->OnReply(std::string_view(line).substr(0, kLogReplyLineLength));
        return log_.Get() == EOF ? Step::kEndOfFile : Step::kRestart;
    }

    bool ReadExactly(char* out, int count) { return log_.Read(out, size_t(count)); }

    Bytes& log_;
    char* buffer_;
    int size_;
    bool lists_;
    ZephFrameRules rules_;
    LogReplySink* replies_;
};

template <typename Bytes>
int ScanForFrame(Bytes& log, char* buffer, int size, LogFrameNaming naming, LogReplySink* replies) {
    FrameScanner<Bytes> scanner(log, buffer, size, naming, replies);
    for (;;) {
        int frameSize = 0;
        switch (scanner.Attempt(frameSize)) {
            case Step::kFrame:
                return frameSize;
            case Step::kEndOfFile:
                return 0;
            case Step::kNameTooLong:
                return -1;
            case Step::kRestart:
                break;
        }
    }
}

}  // namespace

int ReadLogFrame(FILE* log, char* buffer, int size, LogFrameNaming naming, LogReplySink* replies) {
    if (log == nullptr) return 0;
    if (buffer == nullptr || size <= 0) return -1;
    StreamLock lock(log);
    LockedFileBytes bytes(log);
    return ScanForFrame(bytes, buffer, size, naming, replies);
}

int ReadLogFrame(FileByteWindow& log, char* buffer, int size, LogFrameNaming naming, LogReplySink* replies) {
    if (buffer == nullptr || size <= 0) return -1;
    return ScanForFrame(log, buffer, size, naming, replies);
}
