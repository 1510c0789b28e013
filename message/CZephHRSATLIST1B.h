#pragma once
// "[HRSATLIST1B]": the Helioray service satellites and their longitudes.

#include <cstdint>
#include <vector>

#include "message/CZephMessageBase.h"

// One service satellite.
class HrSatBlock {
  public:
    uint16_t GetSatId() const { return satId_; }
    // Degrees.
    double GetLongitude() const { return longitude_; }
    uint8_t GetLook() const { return look_; }
    uint8_t GetMode() const { return mode_; }

  private:
    friend class CZephHRSATLIST1B;

    uint16_t satId_ = 0;
    double longitude_ = 0;
    uint8_t look_ = 0;
    uint8_t mode_ = 0;
};

class CZephHRSATLIST1B : public CZephMessageBase {
  public:
    CZephHRSATLIST1B();

    // Needs a payload of 1 to 206 bytes whose count of 12-byte records fits in it. A refused
    // frame leaves the count and the records as they were.
    bool Decode(const char* frame, int length) override;

    uint8_t GetNumSatBlocks() const { return numSatBlocks_; }
    // Throws std::invalid_argument for an index outside the records.
    const HrSatBlock& GetSatBlock(int index) const;

  private:
    uint8_t numSatBlocks_ = 0;
    std::vector<HrSatBlock> satBlocks_;
};
