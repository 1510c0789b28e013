#pragma once
// Shared shape of the navigation-status dumps: per frame one epoch line, then one line per
// satellite record whose leading empty cells sit under the epoch columns.

#include <string>

#include "logtools/dump/DumpFrameHandler.h"
#include "message/TextHelpers.h"

template <class Message, class Satellite>
class DumpNavStatusHandler : public DumpFrameHandler<Message> {
  protected:
    explicit DumpNavStatusHandler(int epochColumns) : epochColumns_(size_t(epochColumns)) {}

    virtual int SatelliteCount(const Message& message) const = 0;
    // Each ends with its line feed.
    virtual std::string EpochLine(const Message& message) const = 0;
    virtual std::string SatelliteLine(const Satellite& satellite) const = 0;

  private:
    void WriteRecord(const Message& message, FILE* out) final {
        const int satellites = SatelliteCount(message);
        std::string text = EpochLine(message);
        for (int i = 0; i < satellites; ++i) {
            text.append(epochColumns_, '\t');
            text += SatelliteLine(message.GetSatBlock(uint8_t(i)));
        }
        WriteTextMode(out, text);
        this->AddLines(1 + satellites);
    }

    size_t epochColumns_;
};
