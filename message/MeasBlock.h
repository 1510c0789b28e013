#pragma once
// One satellite signal of a measurement message: pseudorange, carrier phase, Doppler and C/N0
// with their validity flags.

#include <cstdint>

// Measurement types.
enum MeasType : uint8_t {
    kMeasGpsL1CA = 0,  // also SBAS L1
    kMeasGpsL1P = 1,
    kMeasGpsL2Code1 = 2,
    kMeasGpsL2Code0 = 3,
    kMeasGpsL5Code0 = 4,
    kMeasGpsL5Code1 = 5,
    kMeasGlonassG1Code0 = 6,
    kMeasGlonassG2Code0 = 7,
    kMeasGlonassG1Code1 = 8,
    kMeasGlonassG2Code1 = 9,
};

// Constellation types.
enum MeasConstellation : uint8_t {
    kMeasConstGps = 0,
    kMeasConstOther = 1,  // satellite numbers 62-111; decoded but not stored
    kMeasConstSbas = 2,
    kMeasConstGlonass = 3,
};

// Wavelength index of records that carry none.
inline constexpr uint8_t kMeasNoWaveLenIdx = 255;

struct MeasBlock {
    uint8_t prValid = 0;
    uint8_t halfRes = 0;  // 2 when set
    uint8_t halfAdj = 0;  // 4 when set
    uint8_t channel = 0;
    uint8_t prn = 0;  // GPS PRN, GLONASS slot or SBAS PRN
    uint8_t measType = 0;
    uint8_t halfCycAdj = 0;  // bit 15 of the extended signal word
    uint8_t carPhQual = 0;   // bit 12 of the extended signal word
    float costasRatio = 0.0f;
    float cn0 = 0.0f;  // dB-Hz
    uint8_t slipCount = 0;
    double pseudorange = 0.0;   // m
    double carrierPhase = 0.0;  // cycles
    double doppler = 0.0;
    uint8_t waveLenIdx = 0;  // GLONASS frequency channel + 7
    uint8_t cpValid = 0;
    uint8_t dpValid = 0;
    uint8_t constType = 0;

    uint8_t GetPrValid() const { return prValid; }
    uint8_t GetHalfRes() const { return halfRes; }
    uint8_t GetHalfAdj() const { return halfAdj; }
    uint8_t GetChannel() const { return channel; }
    uint8_t GetPRN() const { return prn; }
    uint8_t GetMeasType() const { return measType; }
    uint8_t GetHalfCycAdj() const { return halfCycAdj; }
    uint8_t GetCarPhQual() const { return carPhQual; }
    float GetCostasRatio() const { return costasRatio; }
    float GetCN0() const { return cn0; }
    uint8_t GetSlipCount() const { return slipCount; }
    double GetPseudorange() const { return pseudorange; }
    double GetCarrierPhase() const { return carrierPhase; }
    double GetDoppler() const { return doppler; }
    uint8_t GetWaveLenIdx() const { return waveLenIdx; }
    uint8_t GetCpValid() const { return cpValid; }
    uint8_t GetDpValid() const { return dpValid; }
    uint8_t GetConstType() const { return constType; }
};
