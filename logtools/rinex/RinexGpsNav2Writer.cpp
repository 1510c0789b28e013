#include "logtools/rinex/RinexGpsNav2Writer.h"

#include "logtools/rinex/RinexNavWriter.h"

bool RinexGpsNav2Writer::WriteHeader(FILE* nav, const RinexHeaderInfo& header) {
    return WriteGpsNavHeader(nav, header);
}

bool RinexGpsNav2Writer::WriteRecord(FILE* nav, const RinexNavRecord& record, const RinexHeaderInfo&) {
    return record.gps != nullptr && WriteGpsNavRecord(nav, record.key.number, *record.gps);
}

bool RinexGpsNav2Writer::Finish(FILE* nav) { return FinishNavFile(nav); }
