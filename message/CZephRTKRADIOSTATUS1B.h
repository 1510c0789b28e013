#pragma once
// "[RTKRADIOSTATUS1B]": the state of the RTK radio link.

#include <cstdint>

#include "message/CZephMessageBase.h"

class CZephRTKRADIOSTATUS1B : public CZephMessageBase {
  public:
    CZephRTKRADIOSTATUS1B();

    // False only when the header cannot be read. Fields the payload does not reach are 0; the
    // second satellite count is read from form 1 and above only.
    bool Decode(const char* frame, int length) override;
    virtual void Reserved2() {}

    uint8_t GetFirstByte() const { return firstByte_; }
    // 1 "Linear/Corner", 2 and 3 "Repeater", 4 and 5 "GPS Reference".
    uint8_t GetRTKMode() const { return rtkMode_; }
    uint16_t GetNetworkId() const { return networkId_; }
    uint8_t GetChannel() const { return channel_; }
    // Percent.
    uint16_t GetDataReceived() const { return dataReceived_; }
    uint8_t GetNumSatsCorr() const { return numSatsCorr_; }
    uint8_t GetConnectionStatus() const { return connectionStatus_; }
    // 0-8.
    uint8_t GetRTKStatus() const { return rtkStatus_; }
    uint16_t GetLocationNumber() const { return locationNumber_; }
    // Metres.
    float GetDistance() const { return distance_; }
    // Degrees.
    float GetDirection() const { return direction_; }
    uint8_t GetConnectionType() const { return connectionType_; }
    // 0 in form 0 frames.
    uint8_t GetNumSatsCorr2() const { return numSatsCorr2_; }

  private:
    uint8_t firstByte_ = 0;
    uint8_t rtkMode_ = 0;
    uint16_t networkId_ = 0;
    uint8_t channel_ = 0;
    uint16_t dataReceived_ = 0;
    uint32_t unused1_ = 0;
    uint8_t unused2_ = 0;
    uint8_t numSatsCorr_ = 0;
    uint16_t unused3_ = 0;
    uint8_t connectionStatus_ = 0;
    uint8_t rtkStatus_ = 0;
    uint16_t locationNumber_ = 0;
    float distance_ = 0;
    float direction_ = 0;
    uint8_t connectionType_ = 0;
    uint8_t numSatsCorr2_ = 0;
};
