#pragma once
// RINEX 2.10/2.11 GLONASS navigation files ("G") as a format of the engine.

#include "logtools/rinex/RinexNavFormat.h"

class RinexGlonassNav2Writer : public RinexNavFormat {
  public:
    bool Takes(int system) const override { return system == kRinexGlonass; }
    bool WriteHeader(FILE* nav, const RinexHeaderInfo& header) override;
    bool WriteRecord(FILE* nav, const RinexNavRecord& record, const RinexHeaderInfo& header) override;
    bool Finish(FILE* nav) override;
};
