#include "tests/support/PvtPayload.h"

#include "tests/support/FrameWriter.h"

std::string PvtFullPayload(const PvtFullValues& v) {
    PayloadBuilder b;
    b.U8(v.navStatus).U8(v.datumIdNum).F64(v.lat).F64(v.lon);
    b.F32(v.ht).F32(v.geoidSeparation).F32(v.latDev).F32(v.lonDev).F32(v.htDev);
    b.F32(v.nDop).F32(v.eDop).F32(v.uDop).F32(v.nVel).F32(v.eVel).F32(v.uVel);
    b.U8(v.gpsNumUsedPos).U32(v.gpsSatsUsedPos).U8(v.gpsNumUsedVel).U32(v.gpsSatsUsedVel);
    b.U8(v.numSatsTracked).U8(v.navMode).U8(v.dgpsCorrSource).U16(v.corrAge).U16(v.baseSiteId);
    b.F32(v.nSetCorr).F32(v.eSetCorr).F32(v.uSetCorr);
    return b.Build();
}

PvtFullValues SamplePvtFullValues() {
    PvtFullValues v;
    v.navStatus = 1;
    v.datumIdNum = 0x06;
    v.lat = 51.477928123456789;
    v.lon = -0.001545987654321;
    v.ht = 45.25f;
    v.geoidSeparation = -47.5f;
    v.latDev = 0.75f;
    v.lonDev = 0.625f;
    v.htDev = 1.5f;
    v.nDop = 0.8f;
    v.eDop = 0.6f;
    v.uDop = 1.4f;
    v.nVel = -1.25f;
    v.eVel = 2.5f;
    v.uVel = 0.125f;
    v.gpsNumUsedPos = 9;
    v.gpsSatsUsedPos = 0x8000'0101;
    v.gpsNumUsedVel = 8;
    v.gpsSatsUsedVel = 0x0000'0F0F;
    v.numSatsTracked = 14;
    v.navMode = 4;
    v.dgpsCorrSource = 2;
    v.corrAge = 37;
    v.baseSiteId = 1023;
    v.nSetCorr = 0.012f;
    v.eSetCorr = -0.007f;
    v.uSetCorr = 0.25f;
    return v;
}

std::string PvtCompactPayload(const PvtCompactValues& v) {
    PayloadBuilder b;
    b.U8(v.navSts).U32(uint32_t(v.latitude)).U32(uint32_t(v.longitude)).U8(v.extension).U32(uint32_t(v.htMm));
    b.U24(v.geoidSeparation).U16(v.latDev).U16(v.lonDev).U16(v.htDev).U8(v.nDop).U8(v.eDop).U8(v.uDop);
    b.U24(v.nVel).U24(v.eVel).U24(v.uVel).U8(v.numSatsTracked).U8(v.packedNavMode).U16(v.corrAge);
    b.U16(v.baseSiteId).U8(v.fom).U8(v.navStatus);
    b.U16(uint16_t(v.nSetCorr)).U16(uint16_t(v.eSetCorr)).U16(uint16_t(v.uSetCorr)).U8(v.maskFlags);
    const uint8_t flags[] = {0x01, 0x02, 0x10};
    for (int group = 0; group < 3; ++group) {
        if (v.maskFlags & flags[group]) b.U32(v.masks[2 * group]).U32(v.masks[2 * group + 1]);
    }
    if (v.navSts2 >= 0) b.U8(uint32_t(v.navSts2));
    return b.Build();
}
