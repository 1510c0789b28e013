#pragma once
// "[CHNLSTATUS1B]": the receiver's tracking status. Receiver-wide fields (cooperative tracking,
// the L-band channel, start type, visible satellites, almanac and position status) and, per
// tracked satellite, its place in the sky and the state of every channel tracking it.
//
// Form 0 is the full layout, forms 1 and 2 the packed one; other forms are refused.

#include <cstdint>
#include <vector>

#include "message/CZephMessageBase.h"

// Satellite types of ChnlStatusSatBlock::GetSatType.
enum ChnlStatusSatType : uint8_t {
    kChnlSatGps = 0,
    kChnlSatNumbers62To111 = 1,  // the constellation of packed satellite numbers 62-111
    kChnlSatSbas = 2,
    kChnlSatGlonass = 3,
    kChnlSatUnclassified = 255,
};

// One receiver channel tracking a satellite.
class ChnlStatusChnlBlock {
  public:
    uint8_t GetChNum() const { return chNum_; }
    // Bit 7 the P1Val flag, the other bits the signal code.
    uint8_t GetP1ValCode() const { return p1ValCode_; }
    uint8_t GetSignalCode() const { return p1ValCode_ & 0x7F; }
    // Index into the channel view's state names.
    uint8_t GetChSt() const { return chSt_; }
    uint8_t GetLoopBw() const { return loopBw_; }
    // C/N0 in units of 0.25 dB-Hz.
    uint8_t GetChCN0() const { return chCN0_; }
    double GetCN0DbHz() const { return chCN0_ / 4.0; }
    // Costas ratio in hundredths.
    uint8_t GetCostas() const { return costas_; }
    uint8_t GetChTmo() const { return chTmo_; }
    // Full layout only; the packed layout leaves it as it was.
    uint8_t GetChMode() const { return chMode_; }
    uint8_t GetChAlloc() const { return chAlloc_; }
    uint8_t GetChnlMM() const { return chnlMM_; }

  private:
    friend class CZephCHNLSTATUS1B;

    uint8_t chNum_ = 0;
    uint8_t p1ValCode_ = 0;
    uint8_t chSt_ = 0;
    uint8_t loopBw_ = 0;
    uint8_t chCN0_ = 0;
    uint8_t costas_ = 0;
    uint8_t chTmo_ = 0;
    uint8_t chMode_ = 0;
    uint8_t chAlloc_ = 0;
    uint8_t chnlMM_ = 0;
};

// One tracked satellite and its channels.
class ChnlStatusSatBlock {
  public:
    // Throws std::invalid_argument for an index outside the channel blocks.
    const ChnlStatusChnlBlock& GetChnlBlock(uint8_t index) const;

    uint8_t GetPRN() const { return prn_; }
    // A ChnlStatusSatType value (form 1 frames may carry other type codes).
    uint8_t GetSatType() const { return satType_; }
    // Degrees.
    uint16_t GetAzimuth() const { return azimuth_; }
    // Degrees.
    uint8_t GetElev() const { return elev_; }
    // Full layout only; the packed layout leaves it as it was.
    uint8_t GetCorrAge() const { return corrAge_; }
    // Number of channel blocks.
    uint8_t GetChBlk() const { return chBlk_; }

  private:
    friend class CZephCHNLSTATUS1B;

    std::vector<ChnlStatusChnlBlock> chnlBlocks_;
    uint8_t prn_ = 0;
    uint8_t satType_ = 0;
    uint16_t azimuth_ = 0;
    uint8_t elev_ = 0;
    uint8_t corrAge_ = 0;
    uint8_t chBlk_ = 0;
};

class CZephCHNLSTATUS1B : public CZephMessageBase {
  public:
    CZephCHNLSTATUS1B();

    // Decodes form 0 (full) and forms 1 and 2 (packed). A short frame, a block count that runs
    // past the payload or another form gives false; the satellite array then holds the blocks
    // read so far followed by those left from resizing it to the frame's count.
    bool Decode(const char* frame, int length) override;

    uint8_t GetNumBlk() const { return numBlk_; }
    uint8_t GetCoopTrk() const { return coopTrk_; }
    // 0 in the packed layout.
    uint32_t GetSatBitMask() const { return satBitMask_; }
    uint8_t GetHrCN0() const { return hrCN0_; }
    uint8_t GetHrState() const { return hrState_; }
    uint32_t GetHrChnl() const { return hrChnl_; }
    // The next four come from the packed layout only; the full layout leaves them as they were.
    uint8_t GetStartType() const { return startType_; }
    uint8_t GetAlmAvail() const { return almAvail_; }
    uint8_t GetVisCount() const { return visCount_; }
    uint8_t GetPosStatus() const { return posStatus_; }

    // Throws std::invalid_argument for an index outside the satellite blocks.
    const ChnlStatusSatBlock& GetSatBlock(uint8_t index) const;

  private:
    bool DecodeFull(ByteCursor& payload);
    bool DecodePacked(ByteCursor& payload, uint8_t form);

    uint8_t numBlk_ = 0;
    uint8_t coopTrk_ = 0;
    uint32_t satBitMask_ = 0;
    uint8_t hrCN0_ = 0;
    uint8_t hrState_ = 0;
    uint32_t hrChnl_ = 0;
    uint8_t startType_ = 0;
    uint8_t almAvail_ = 0;
    uint8_t visCount_ = 0;
    uint8_t posStatus_ = 0;
    std::vector<ChnlStatusSatBlock> satBlocks_;
};
