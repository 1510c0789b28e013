#pragma once
// The tolerant reader of the framed log: binary frames are returned whole, ASCII reply lines,
// damaged frames and stray bytes are skipped.

#include <cstdio>
#include <string_view>

class FileByteWindow;

// Buffer size the conversion's first pass reads frames into.
inline constexpr int kLogFrameBufferSize = 40960;

// How the reader tells a binary frame from a text reply.
enum class LogFrameNaming {
    // Tessaview: a name of more than two characters whose last letter is not 'B' starts a reply,
    // every other name a binary frame; the length field is signed.
    kLastLetter,
    // Obsforge: names of letters, digits, '.', '[', ']' and '_' only, at most 24 characters; a name
    // of fewer than three characters or in the binary list starts a binary frame (whose body is
    // read only up to 2048 bytes), a name in the reply list a reply; any other name is dropped
    // behind its length bytes. The length field is unsigned.
    kNameLists,
};

// Takes the reply lines the reader skips.
class LogReplySink {
  public:
    virtual ~LogReplySink() = default;
    // The line from its name up to its CR, at most kLogReplyLineLength bytes of it.
    virtual void OnReply(std::string_view line) = 0;
};
inline constexpr size_t kLogReplyLineLength = 160;

// The next binary frame's total length (> 0) with the frame in buffer; 0 at the end of the file;
// -1 when a name grew to size bytes without its ']'. Each reply line skipped on the way goes to
// replies, when given.
int ReadLogFrame(FILE* log, char* buffer, int size, LogFrameNaming naming = LogFrameNaming::kLastLetter,
                 LogReplySink* replies = nullptr);
// The same through a window over the log: the same frames from the same bytes, at less cost per
// frame, for a reader that has the log to itself.
int ReadLogFrame(FileByteWindow& log, char* buffer, int size, LogFrameNaming naming, LogReplySink* replies = nullptr);
