#pragma once
// Payload of the full form (form 0) of "[CHNLSTATUS1B]" field by field in wire order: the
// receiver-wide fields, then per satellite its block and its channel blocks.

#include <cstdint>
#include <string>
#include <vector>

struct ChnlStatusChannel {
    uint8_t number = 0, p1ValCode = 0, state = 0, loopBw = 0, cn0 = 0, costas = 0, timeout = 0, mode = 0;
};

struct ChnlStatusSatellite {
    uint8_t prn = 0, satType = 0;
    uint16_t azimuth = 0;
    uint8_t elevation = 0, corrAge = 0;
    std::vector<ChnlStatusChannel> channels;
};

struct ChnlStatusFullValues {
    uint8_t coopTrk = 0;
    uint32_t satBitMask = 0;
    uint8_t hrCN0 = 0, hrState = 0;
    uint32_t hrChnl = 0;
    std::vector<ChnlStatusSatellite> satellites;
};

std::string ChnlStatusFullPayload(const ChnlStatusFullValues& v);
