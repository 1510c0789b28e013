#pragma once
// Copies the log's bracketed ASCII replies of one keyword (the message name, e.g. "[VERSION]")
// into the dump, byte for byte. No header, no time window: every matching reply is copied.

#include <string>

#include "logtools/dump/DumpMessageHandler.h"

class DumpMessageASCII : public DumpMessageHandler {
  public:
    // Bytes read per DumpNext call, so the caller can show its progress in between.
    static constexpr int kCharLimit = 10000;

    DumpMessageASCII() = default;

    // Writes nothing; starts a fresh reply.
    void WriteHeader(FILE* out) override;
    // Reads up to kCharLimit more bytes. A reply runs from its '[' or '$' to the next '[' or '$';
    // one that starts with the message name is copied then, or at the end of the log.
    bool DumpNext(FILE* log, FILE* out) override;

  private:
    void StartReply(char first);
    // Copies the matched reply when it holds a CR after its first character.
    void WriteReply(FILE* out);

    std::string reply_;
    bool matched_ = false;
};
