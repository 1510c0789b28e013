#include "logtools/rinex/RinexGlonassNav2Writer.h"

#include "logtools/rinex/RinexNavWriter.h"

bool RinexGlonassNav2Writer::WriteHeader(FILE* nav, const RinexHeaderInfo& header) {
    return WriteGlonassNavHeader(nav, header);
}

bool RinexGlonassNav2Writer::WriteRecord(FILE* nav, const RinexNavRecord& record,
                                         const RinexHeaderInfo& header) {
    return record.glonass != nullptr &&
           WriteGlonassNavRecord(nav, record.key.number, *record.glonass, header);
}

bool RinexGlonassNav2Writer::Finish(FILE* nav) { return FinishNavFile(nav); }
