#include "message/CZephCHNLSTATUS1B.h"

#include <stdexcept>

namespace {

constexpr size_t kFullHeaderSize = 12;
constexpr size_t kFullSatBlockSize = 7;
constexpr size_t kFullChnlBlockSize = 8;
constexpr size_t kPackedHeaderSize = 9;
constexpr size_t kPackedSatBlockSize = 4;
constexpr size_t kPackedChnlBlockSize = 6;

struct SatIdentity {
    uint8_t prn;
    uint8_t type;
};

// Satellite numbers of form 2 frames.
SatIdentity IdentifySatNumber(uint8_t number) {
    if (number >= 1 && number <= 37) return {number, kChnlSatGps};
    if (number >= 38 && number <= 61) return {uint8_t(number - 37), kChnlSatGlonass};
    if (number >= 62 && number <= 111) return {uint8_t(number - 13), kChnlSatNumbers62To111};
    if (number >= 120 && number <= 138) return {number, kChnlSatSbas};
    return {0, kChnlSatUnclassified};
}

}  // namespace

const ChnlStatusChnlBlock& ChnlStatusSatBlock::GetChnlBlock(uint8_t index) const {
    if (index >= chnlBlocks_.size()) throw std::invalid_argument("channel block index out of range");
    return chnlBlocks_[index];
}

CZephCHNLSTATUS1B::CZephCHNLSTATUS1B() : CZephMessageBase("[CHNLSTATUS1B]") {}

const ChnlStatusSatBlock& CZephCHNLSTATUS1B::GetSatBlock(uint8_t index) const {
    if (index >= satBlocks_.size()) throw std::invalid_argument("satellite block index out of range");
    return satBlocks_[index];
}

bool CZephCHNLSTATUS1B::Decode(const char* frame, int length) {
    try {
        CZephMessageBase::Decode(frame, length);
        ByteCursor payload = ParseHeader(frame, length, GetFrameName());
        if (!payload.Ok()) return false;
        switch (GetForm()) {
            case 0:
                return DecodeFull(payload);
            case 1:
            case 2:
                return DecodePacked(payload, GetForm());
            default:
                return false;
        }
    } catch (...) {
        // Only allocation can throw here; a frame we cannot hold is a frame we refuse.
        return false;
    }
}

bool CZephCHNLSTATUS1B::DecodeFull(ByteCursor& payload) {
    if (!payload.Need(kFullHeaderSize)) return false;
    numBlk_ = payload.U8();
    coopTrk_ = payload.U8();
    satBitMask_ = payload.U32();
    hrCN0_ = payload.U8();
    hrState_ = payload.U8();
    hrChnl_ = payload.U32();
    satBlocks_.resize(numBlk_);

    for (ChnlStatusSatBlock& sat : satBlocks_) {
        if (!payload.Need(kFullSatBlockSize)) return false;
        sat.prn_ = payload.U8();
        sat.satType_ = payload.U8();
        sat.azimuth_ = payload.U16();
        sat.elev_ = payload.U8();
        sat.corrAge_ = payload.U8();
        sat.chBlk_ = payload.U8();
        sat.chnlBlocks_.resize(sat.chBlk_);

        for (ChnlStatusChnlBlock& chnl : sat.chnlBlocks_) {
            if (!payload.Need(kFullChnlBlockSize)) return false;
            chnl.chNum_ = payload.U8();
            chnl.p1ValCode_ = payload.U8();
            chnl.chSt_ = payload.U8();
            chnl.loopBw_ = payload.U8();
            chnl.chCN0_ = payload.U8();
            chnl.costas_ = payload.U8();
            chnl.chTmo_ = payload.U8();
            const uint8_t mode = payload.U8();
            chnl.chMode_ = mode;
            chnl.chAlloc_ = mode >> 4;
            chnl.chnlMM_ = mode & 0x0F;
        }
    }
    return true;
}

bool CZephCHNLSTATUS1B::DecodePacked(ByteCursor& payload, uint8_t form) {
    if (!payload.Need(kPackedHeaderSize)) return false;
    const uint8_t coopAndCN0 = payload.U8();
    coopTrk_ = coopAndCN0 >> 7;
    hrCN0_ = coopAndCN0 & 0x7F;
    hrState_ = payload.U8();
    hrChnl_ = payload.U32();
    const uint8_t startAndVis = payload.U8();
    startType_ = startAndVis >> 6;
    visCount_ = startAndVis & 0x3F;
    posStatus_ = payload.U8() >> 6;
    const uint8_t almAndCount = payload.U8();
    almAvail_ = almAndCount >> 7;
    numBlk_ = almAndCount & 0x3F;
    satBitMask_ = 0;
    satBlocks_.resize(numBlk_);

    for (ChnlStatusSatBlock& sat : satBlocks_) {
        if (!payload.Need(kPackedSatBlockSize)) return false;
        const uint8_t number = payload.U8();
        const uint8_t typeAndCount = payload.U8();
        const uint16_t azEl = payload.U16();
        if (form == 1) {
            sat.prn_ = number;
            sat.satType_ = typeAndCount >> 5;
            sat.chBlk_ = typeAndCount & 0x1F;
        } else {
            const SatIdentity identity = IdentifySatNumber(number);
            sat.prn_ = identity.prn;
            sat.satType_ = identity.type;
            sat.chBlk_ = typeAndCount;
        }
        sat.azimuth_ = azEl >> 7;
        sat.elev_ = azEl & 0x7F;
        sat.chnlBlocks_.resize(sat.chBlk_);

        for (ChnlStatusChnlBlock& chnl : sat.chnlBlocks_) {
            if (!payload.Need(kPackedChnlBlockSize)) return false;
            chnl.chNum_ = payload.U8();
            const uint8_t code = payload.U8();
            chnl.p1ValCode_ = (code & 0x80) | ((code >> 2) & 0x1F);
            chnl.chAlloc_ = code & 0x03;
            const uint8_t stateAndBw = payload.U8();
            chnl.chSt_ = stateAndBw >> 3;
            chnl.loopBw_ = stateAndBw & 0x07;
            chnl.chCN0_ = payload.U8();
            chnl.costas_ = payload.U8();
            const uint8_t tmoAndMM = payload.U8();
            chnl.chTmo_ = tmoAndMM >> 2;
            chnl.chnlMM_ = tmoAndMM & 0x03;
        }
    }
    return true;
}
