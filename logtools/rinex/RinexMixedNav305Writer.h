#pragma once
// RINEX 3.05 mixed navigation files: GPS, QZSS (in the GPS layout) and GLONASS records in one
// file, with the almanacs' ionosphere, time-system corrections and leap seconds in its header.
// Galileo and BeiDou ephemerides reach the log as words whose layout it does not define: the
// file has none of them.

#include <string>

#include "logtools/rinex/RinexNavFormat.h"

class RinexMixedNav305Writer : public RinexNavFormat {
  public:
    bool Takes(int system) const override;
    bool WriteHeader(FILE* nav, const RinexHeaderInfo& header) override;
    // A record with a value that is no number or does not fit its field is left out (true).
    bool WriteRecord(FILE* nav, const RinexNavRecord& record, const RinexHeaderInfo& header) override;
    bool Finish(FILE* nav) override;

  private:
    // The record's lines, or false when a value cannot be written.
    bool GpsLayoutRecord(const RinexNavRecord& record);
    bool GlonassRecord(const RinexNavRecord& record, const RinexHeaderInfo& header);

    std::string text_;
};
