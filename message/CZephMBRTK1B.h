#pragma once
// "[MBRTK1B]": the moving-base RTK solution, heading and baseline.

#include <cstdint>

#include "message/CZephMessageBase.h"

class CZephMBRTK1B : public CZephMessageBase {
  public:
    CZephMBRTK1B();

    // False when L is below 58 or the 49 payload bytes are not all present; the payload fields
    // then keep their values. A float field that is infinite or NaN becomes 0.
    bool Decode(const char* frame, int length) override;
    virtual void Reserved2() {}

    uint32_t GetTow() const { return tow_; }
    uint16_t GetBaseID() const { return baseId_; }
    bool IsNavValid() const { return (status_ & 0x01) != 0; }
    bool Is3D() const { return (status_ & 0x02) != 0; }
    uint8_t GetRTKMode() const { return (status_ >> 2) & 0x03; }
    uint8_t GetNavMode() const { return (status_ >> 4) & 0x07; }
    bool IsAmbFixed() const { return (status_ & 0x80) != 0; }
    // Degrees.
    float GetHeading() const { return heading_; }
    float GetHeadingRMS() const { return headingRms_; }
    // Metres.
    float GetBaselineDN() const { return baselineDN_; }
    float GetBaselineDE() const { return baselineDE_; }
    float GetBaselineDU() const { return baselineDU_; }
    // Millimetres.
    uint16_t GetRMSNorth() const { return rmsNorth_; }
    uint16_t GetRMSEast() const { return rmsEast_; }
    uint16_t GetRMSUp() const { return rmsUp_; }
    // Metres per second.
    float GetVelNorth() const { return velNorth_; }
    float GetVelEast() const { return velEast_; }
    float GetVelUp() const { return velUp_; }
    // Milliseconds.
    uint16_t GetRTKLatency() const { return rtkLatency_; }
    uint16_t GetBaseDPLatency() const { return baseDPLatency_; }

  private:
    uint32_t tow_ = 0;
    uint16_t baseId_ = 0;
    uint8_t status_ = 0;
    float heading_ = 0;
    float headingRms_ = 0;
    float baselineDN_ = 0;
    float baselineDE_ = 0;
    float baselineDU_ = 0;
    uint16_t rmsNorth_ = 0;
    uint16_t rmsEast_ = 0;
    uint16_t rmsUp_ = 0;
    float velNorth_ = 0;
    float velEast_ = 0;
    float velUp_ = 0;
    uint16_t rtkLatency_ = 0;
    uint16_t baseDPLatency_ = 0;
};
