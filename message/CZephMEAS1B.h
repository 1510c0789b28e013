#pragma once
// Raw measurements, "[MEAS1B]": one MeasBlock per satellite signal.
//   form 0: U8 count, U32 time slew, then count legacy records of 15 bytes (values unscaled).
//   forms 1 and above: the packed per-satellite layout (see DecodePacked); form 1 has the short
//   signal word, later forms the extended one.
// "[MEAS2B]" and "[MEAS3B]" derive from this class and differ only in name and Decode.

#include <cstdint>
#include <vector>

#include "message/ByteCodec.h"
#include "message/CZephMessageBase.h"
#include "message/GlonassChannelTable.h"
#include "message/MeasBlock.h"

struct ReceiverMeasurements;

// GPS carrier wavelengths, m.
inline constexpr double kGpsL1Wavelength = kGnssSpeedOfLight / 1575.42e6;
inline constexpr double kGpsL2Wavelength = kGnssSpeedOfLight / 1227.60e6;
inline constexpr double kGpsL5Wavelength = kGnssSpeedOfLight / 1176.45e6;

// Records a packed frame can store; further signals are dropped.
inline constexpr int kMaxPackedMeasBlocks = 100;
// U8 count and U32 time slew ahead of the legacy and 20-byte records.
inline constexpr int kMeasRecordPrefixSize = 5;
inline constexpr int kMeasLegacyRecordSize = 15;
inline constexpr int kMeas20RecordSize = 20;
// Satellite number and U32 range/Doppler word of a packed satellite block.
inline constexpr int kMeasPackedSatHeaderSize = 5;
inline constexpr int kMeasPackedSignalSize = 8;

// Invalid markers of the packed signal fields.
inline constexpr uint16_t kMeasFineRangeInvalid = 0x8000;
inline constexpr uint32_t kMeasPhaseInvalid = 0x80000;
inline constexpr uint32_t kMeasDopplerInvalid = 0x800;

// How a packed satellite number reads: constellation and PRN or slot. stored is false for the
// numbers whose signals are skipped.
struct MeasSatellite {
    bool stored = false;
    uint8_t constType = 0;
    uint8_t prn = 0;
};

class CZephMEAS1B : public CZephMessageBase {
  public:
    // GLONASS wavelengths come from channels, the table of whoever decodes: a live view, one
    // conversion or one dump.
    explicit CZephMEAS1B(GlonassChannelTable& channels);

    // Returns false for a frame shorter than its layout needs (nothing is read beyond the
    // bytes given); never throws.
    bool Decode(const char* frame, int length) override;

    // Cleared: Decode may leave the records' values out (ranges, phases, Dopplers, C/N0, slip
    // counters); their validity flags, PRN, measurement type and constellation stay as a full
    // decode gives them. For scans that ask only which signals a message carries.
    void SetValuesWanted(bool wanted) { valuesWanted_ = wanted; }

    // Decode and MeasurementsFromMeas in one: the frame's signals into measurements, whose storage
    // a pass over a whole log reuses frame after frame. The header's fields are this frame's; the
    // records (GetMeasBlock) and the raw copy may stay those of an earlier frame. On false the
    // frame was refused as Decode refuses it, and measurements hold nothing to use.
    virtual bool DecodeSignals(const char* frame, int length, ReceiverMeasurements& measurements);

    enum class PresenceDecode { kFailed, kDecoded, kSameRecords };
    // Decode for scans of the signals present, cheap on a run of frames alike: the header always;
    // the records only when the frame's layout (its length, form, satellites, signal types and
    // validity marks) differs from that of the frame this call decoded last. kSameRecords: the
    // records are that frame's, which this one's equal but for their values (ranges, phases,
    // Dopplers, C/N0, slip counters, the time slew) and the raw copy, both left as they were.
    PresenceDecode DecodePresence(const char* frame, int length);

    int32_t GetMeasForm() const { return measForm_; }
    uint16_t GetNumMeasBlocks() const { return numMeasBlocks_; }
    uint32_t GetTimeSlew() const { return timeSlew_; }
    // Throws std::invalid_argument for an index outside the array (which may be larger than
    // GetNumMeasBlocks after a packed frame).
    MeasBlock& GetMeasBlock(int index) {
        if (index < 0 || size_t(index) >= blocks_.size()) ThrowBadIndex();
        return blocks_[size_t(index)];
    }
    const MeasBlock& GetMeasBlock(int index) const { return const_cast<CZephMEAS1B*>(this)->GetMeasBlock(index); }

    // 1-37 GPS, 38-61 GLONASS slot + 37, 62-111 the further constellation (number - 13, not
    // stored), 120-138 SBAS; anything else is skipped.
    static MeasSatellite ClassifySatellite(uint8_t number);

  protected:
    CZephMEAS1B(const char* frameName, GlonassChannelTable& channels);

    GlonassChannelTable& GlonassChannels() const { return *channels_; }

    // Base Decode (its raw copy left out when keepRaw is false) and header; stores the form and
    // clears the time slew. The cursor covers the payload present and has failed when the header
    // could not be used.
    ByteCursor BeginDecode(const char* frame, int length, bool keepRaw = true);
    // U8 count and U32 time slew; sizes the array to count when count records of recordSize
    // bytes follow, else returns false with the records untouched.
    bool ReadRecordPrefix(ByteCursor& payload, int recordSize, uint8_t& count);
    // The form-0 records of 15 bytes.
    bool DecodeLegacy(ByteCursor& payload);
    // The packed walk. extendedWord selects the signal word of form 2 and "[MEAS3B]".
    bool DecodePacked(ByteCursor& payload, bool extendedWord);
    // Constellation of a legacy or 20-byte record, which carries none: GLONASS by measurement
    // type, SBAS by PRN, GPS otherwise.
    static uint8_t RecordConstType(uint8_t prn, uint8_t measType);
    // Flags, channel, PRN and measurement type: the first four bytes of a legacy or 20-byte record.
    static void ReadRecordHead(ByteCursor& payload, MeasBlock& m);
    // The marks a record of a fixed-size layout always carries, and its system.
    static void FinishFixedRecord(MeasBlock& m);
    // The layout of the payload after a header of this class's form into key: whatever decides
    // the records' satellites, types, channels and validity flags, and whether the frame decodes.
    // False when the payload ends early, or for a layout the class does not key (such frames are
    // always decoded whole).
    virtual bool TakePresenceKey(ByteCursor payload, std::vector<uint8_t>& key) const;

    std::vector<MeasBlock> blocks_;
    int32_t measForm_ = 0;
    uint16_t numMeasBlocks_ = 0;
    uint32_t timeSlew_ = 0;
    bool valuesWanted_ = true;

  private:
    [[noreturn]] static void ThrowBadIndex();

    GlonassChannelTable* channels_;
    // The layout of the frame DecodePresence decoded last, while its records are the ones held.
    std::vector<uint8_t> presenceKey_;
    std::vector<uint8_t> frameKey_;
    bool presenceKnown_ = false;
};
