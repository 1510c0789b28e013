#pragma once
// Base of the dumps that read one message type as it decodes alone: DumpNext reads the next frame,
// checks its time and hands an accepted record to WriteRecord.

#include <cstdio>

#include "logtools/dump/DumpMessageHandler.h"

template <class Message>
class DumpFrameHandler : public DumpMessageHandler {
  public:
    bool DumpNext(FILE* log, FILE* out) final {
        Message message;
        return DumpNextInto(log, message, [&](const Message& record) { WriteRecord(record, out); });
    }

  protected:
    // Writes the line(s) of one accepted record.
    virtual void WriteRecord(const Message& message, FILE* out) = 0;
};
