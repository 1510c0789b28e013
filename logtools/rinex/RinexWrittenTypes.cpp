#include "logtools/rinex/RinexWrittenTypes.h"

int RinexWrittenTypes(const RinexHeaderInfo& header, int (&types)[kObsD2 + 1]) {
    const bool rinex210 = header.version < 2.105;
    int count = 0;
    for (const int type : header.obsTypes) {
        if (type < kObsC1 || type > kObsD2) continue;
        if (type == kObsC2 && rinex210) continue;
        types[count++] = type;
    }
    return count;
}
