#pragma once
// "[HRSTATUS1B]": the state of the Helioray L-band channel - satellite and frequency, beam,
// signal status and strength, AGC, good and idle counts, resyncs, frequency offset and the
// channel step.

#include <cstdint>

#include "message/CZephMessageBase.h"

class CZephHRSTATUS1B : public CZephMessageBase {
  public:
    CZephHRSTATUS1B();

    // Needs L >= 40. Forms 0 and 1 give the whole first word as both satellite id and frequency;
    // form 2 and above split it. Forms 1 and above read the channel step when the payload holds
    // it (L >= 44); otherwise it is 0. A refused frame leaves the payload fields as they were.
    bool Decode(const char* frame, int length) override;

    uint32_t GetSatelliteId() const { return fields_.satelliteId; }
    // kHz in form 2 and above.
    uint32_t GetFrequency() const { return fields_.frequency; }
    uint8_t GetBeam() const { return fields_.beam; }
    uint8_t GetSignalStatus() const { return fields_.signalStatus; }
    float GetStrength() const { return fields_.strength; }
    float GetAgc() const { return fields_.agc; }
    float GetGood() const { return fields_.good; }
    float GetIdle() const { return fields_.idle; }
    uint32_t GetResync() const { return fields_.resync; }
    float GetFreqOffset() const { return fields_.freqOffset; }
    uint32_t GetChStep() const { return fields_.chStep; }

  private:
    struct Fields {
        uint32_t satelliteId = 0;
        uint32_t frequency = 0;
        uint8_t beam = 0;
        uint8_t signalStatus = 0;
        float strength = 0;
        float agc = 0;
        float good = 0;
        float idle = 0;
        uint32_t resync = 0;
        float freqOffset = 0;
        uint32_t chStep = 0;
    };

    Fields fields_;
};
