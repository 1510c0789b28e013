#include "tests/support/ChnlStatusPayload.h"

#include "tests/support/FrameWriter.h"

std::string ChnlStatusFullPayload(const ChnlStatusFullValues& v) {
    PayloadBuilder b;
    b.U8(uint32_t(v.satellites.size()))
        .U8(v.coopTrk)
        .U32(v.satBitMask)
        .U8(v.hrCN0)
        .U8(v.hrState)
        .U32(v.hrChnl);
    for (const ChnlStatusSatellite& sat : v.satellites) {
        b.U8(sat.prn).U8(sat.satType).U16(sat.azimuth).U8(sat.elevation).U8(sat.corrAge);
        b.U8(uint32_t(sat.channels.size()));
        for (const ChnlStatusChannel& c : sat.channels) {
            b.U8(c.number)
                .U8(c.p1ValCode)
                .U8(c.state)
                .U8(c.loopBw)
                .U8(c.cn0)
                .U8(c.costas)
                .U8(c.timeout)
                .U8(c.mode);
        }
    }
    return b.Build();
}
