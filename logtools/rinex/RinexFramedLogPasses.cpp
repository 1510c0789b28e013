#include <algorithm>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "logtools/rinex/LogFrameReader.h"
#include "logtools/rinex/RinexConversion.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexEpochFilter.h"
#include "logtools/rinex/RinexNavWriter.h"
#include "logtools/rinex/RinexReceiverReplies.h"
#include "logtools/rinex/RinexReporter.h"
#include "logtools/rinex/RinexTime.h"
#include "message/CZephALM1B.h"
#include "message/CZephEPHEM1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"
#include "message/FileByteWindow.h"
#include "message/Units.h"

namespace {

// The decoders of the header scan, kept for the whole pass.
struct HeaderScanDecoders {
    HeaderScanDecoders(const RinexMessageSet& set, GlonassChannelTable& channels)
        : pvt(set.MakePosition()),
          secondPvt(set.MakeSecondPosition()),
          ephemeris(set.MakeEphemeris()),
          almanac(set.MakeAlmanac(channels)),
          meas(set.MakeMeasurements(channels)) {
        // The header asks only which signals are there.
        meas->SetValuesWanted(false);
    }

    std::unique_ptr<CZephPVT1B> pvt;
    std::unique_ptr<CZephPVT1B> secondPvt;  // null: the set has no second position message
    std::unique_ptr<CZephEPHEM1B> ephemeris;
    std::unique_ptr<CZephALM1B> almanac;
    std::unique_ptr<CZephMEAS1B> meas;
};

// The presences of the measurement shapes met last: most logs measure in a few shapes by turns
// (satellites rise and set), each built once and given to the header once.
class ShapePresences {
  public:
    struct Entry {
        std::vector<uint8_t> shape;
        RinexEpochPresence presence;
        bool noted = false;  // given to the header since the GLONASS channels last moved
    };

    ShapePresences() { entries_.reserve(kCapacity); }

    // The entry of the shape, null when it is not held.
    Entry* Find(const std::vector<uint8_t>& shape) {
        for (Entry& entry : entries_)
            if (entry.shape == shape) return &entry;
        return nullptr;
    }
    // A new entry for the shape, its presence still to build; the oldest makes room.
    Entry& Add(const std::vector<uint8_t>& shape) {
        if (entries_.size() < kCapacity) entries_.emplace_back();
        Entry& entry = entries_[next_];
        next_ = (next_ + 1) % kCapacity;
        entry.shape = shape;
        entry.noted = false;
        return entry;
    }
    // The channels moved: every shape is given again when next met.
    void ForgetNoted() {
        for (Entry& entry : entries_) entry.noted = false;
    }

  private:
    static constexpr size_t kCapacity = 16;
    std::vector<Entry> entries_;
    size_t next_ = 0;
};

bool IsGpsPrn(int svid) { return svid >= 1 && svid <= CZephALM1B::kGpsPrnCount; }

// A decoder's bracketed name, measured once: every frame of the scan is tested against a few.
class FrameNameOf {
  public:
    explicit FrameNameOf(const CZephMessageBase& decoder)
        : name_(decoder.GetFrameName()), length_(std::strlen(name_)) {}

    // True when the frame begins with the name; names mostly differ in their first letters.
    bool Begins(const char* frame, int length) const {
        return static_cast<size_t>(length) >= length_ && std::equal(name_, name_ + length_, frame);
    }

  private:
    const char* name_;
    size_t length_;
};

// The names of the header scan's decoders.
struct HeaderScanNames {
    explicit HeaderScanNames(const HeaderScanDecoders& decoders)
        : pvt(*decoders.pvt), ephemeris(*decoders.ephemeris), almanac(*decoders.almanac), meas(*decoders.meas) {
        if (decoders.secondPvt) secondPvt.emplace(*decoders.secondPvt);
    }

    FrameNameOf pvt;
    std::optional<FrameNameOf> secondPvt;
    FrameNameOf ephemeris;
    FrameNameOf almanac;
    FrameNameOf meas;
};

}  // namespace

bool RinexConversion::ScanLogHeader() {
    reporter_.Status("1/3. scanning for header data");
    FILE* log = input_.get();
    const int64_t size = RewindInput();
    FileByteWindow window(log);
    std::vector<char> frame(kLogFrameBufferSize);
    HeaderScanDecoders decoders(policy_->Messages(), glonassChannels_);
    const HeaderScanNames names(decoders);
    RinexEpochFilter filter(params_);
    const LogFrameNaming naming = policy_->FrameNaming();
    bool glonassAlmanacTaken = false;
    // Past the end time the header has all it takes; the scan goes on for the ephemerides only.
    bool pastEnd = false;
    // A message laid out as the one before has its records, and so its shape and presence.
    ShapePresences shapes;
    ShapePresences::Entry* current = nullptr;
    std::vector<uint8_t> shape;
    // RINEX 3 names the receiver by its replies, when the log holds them.
    RinexReceiverReplies replies;
    int percent = 0;
    ephemerisSpool_.Open();

    for (;;) {
        const int length = ReadLogFrame(window, frame.data(), kLogFrameBufferSize, naming,
                                        params_.style.rinex305 ? &replies : nullptr);
        if (length == 0) break;
        percent = ReportProgress(window.Position(), size, percent);
        if (length < 0) continue;
        const char* data = frame.data();

        if (pastEnd) {
            if (names.ephemeris.Begins(data, length) && decoders.ephemeris->Decode(data, length))
                ephemerisSpool_.Add(data, length);
        } else if (!header_.positionKnown && names.pvt.Begins(data, length)) {
            TakePosition(*decoders.pvt, data, length);
        } else if (!header_.positionKnown && names.secondPvt &&
                   names.secondPvt->Begins(data, length)) {
            TakePosition(*decoders.secondPvt, data, length);
        } else if (names.ephemeris.Begins(data, length)) {
            if (!decoders.ephemeris->Decode(data, length)) continue;
            NoteEphemeris(*decoders.ephemeris);
            ephemerisSpool_.Add(data, length);
        } else if ((!header_.ionoUtcKnown || !glonassAlmanacTaken) &&
                   names.almanac.Begins(data, length)) {
            // The almanac may move the GLONASS channels the header takes with the signals.
            shapes.ForgetNoted();
            if (!decoders.almanac->Decode(data, length)) continue;
            const CZephALM1B& alm = *decoders.almanac;
            if (alm.GetAlmanacType() == CZephALM1B::kTypeGps && !header_.ionoUtcKnown) {
                header_.ionAlpha[0] = alm.GetIonoAlpha0();
                header_.ionAlpha[1] = alm.GetIonoAlpha1();
                header_.ionAlpha[2] = alm.GetIonoAlpha2();
                header_.ionAlpha[3] = alm.GetIonoAlpha3();
                header_.ionBeta[0] = alm.GetIonoBeta0();
                header_.ionBeta[1] = alm.GetIonoBeta1();
                header_.ionBeta[2] = alm.GetIonoBeta2();
                header_.ionBeta[3] = alm.GetIonoBeta3();
                header_.utcA0 = alm.GetUTCA0();
                header_.utcA1 = alm.GetUTCA1();
                header_.utcRefWeek = alm.GetUTCRefWeek();
                header_.utcRefTime = alm.GetUTCRefTime();
                header_.leapSeconds = alm.GetUTCLeapTimeDelta();
                header_.leapSecondsAfterChange = alm.GetUTCLeapSeconds();
                header_.leapChangeWeek = alm.GetUTCLeapSecRefWeek();
                header_.leapChangeDay = alm.GetUTCLeapSecRefDay();
                header_.leapChangeKnown = true;
                header_.ionoUtcKnown = true;
            } else if (alm.GetAlmanacType() == CZephALM1B::kTypeGlonass && !glonassAlmanacTaken) {
                GlnUtcRecord utc;
                header_.glonassTauC = alm.GetGLNUtc(&utc)->tau_c;
                // A time record of zeros (no four-year interval) is none.
                if (alm.GetLength() == CZephALM1B::kGlonassLengthWithTime && utc.N4 != 0) {
                    header_.glonassTimeKnown = true;
                    header_.glonassTauGps = utc.tau_gps;
                    header_.glonassDayNumber = utc.NA;
                    header_.glonassFourYears = utc.N4;
                }
                for (int slot = 1; slot <= kGlonassSlotCount; ++slot) {
                    GlnAlmanacRecord record;
                    alm.GetGLNAlmanac(&record, slot);
                    header_.glonassFrequency[slot] = record.H;
                }
                glonassAlmanacTaken = true;
            }
        } else if (names.meas.Begins(data, length)) {
            const CZephMEAS1B::PresenceDecode decoded = decoders.meas->DecodePresence(data, length);
            if (decoded == CZephMEAS1B::PresenceDecode::kFailed) continue;
            if (decoded == CZephMEAS1B::PresenceDecode::kDecoded || current == nullptr) {
                TakeMeasPresenceShape(*decoders.meas, shape);
                current = shapes.Find(shape);
                if (current == nullptr) {
                    current = &shapes.Add(shape);
                    BuildEpochPresenceFromMeas(*decoders.meas, params_.rinex211, current->presence, *policy_,
                                               params_.style.rinex305);
                }
            }
            RinexEpochPresence& presence = current->presence;
            TakeMeasEpochTime(*decoders.meas, *policy_, presence.week, presence.seconds);
            const EpochVerdict verdict =
                filter.Check(presence.week, presence.seconds, presence.hasObservations);
            pastEnd = verdict == EpochVerdict::kEndOfPass;
            if (verdict != EpochVerdict::kAccept) continue;
            // Giving the header a shape again adds nothing to it.
            if (current->noted) {
                NoteHeaderTime(filter, presence.week, presence.seconds);
            } else {
                NoteHeaderPresence(presence, filter);
                current->noted = true;
            }
        }
    }
    TakeReceiver(replies);
    return std::ferror(log) == 0;
}

void RinexConversion::TakeReceiver(const RinexReceiverReplies& replies) {
    if (!replies.Type().empty()) {
        header_.receiverType = replies.Type();
        header_.receiverNumber = replies.Number();
    }
    if (!replies.FirmwareVersion().empty()) header_.receiverVersion = replies.FirmwareVersion();
}

void RinexConversion::TakePosition(CZephPVT1B& pvt, const char* frame, int length) {
    if (!pvt.Decode(frame, length) || !pvt.IsNavValid()) return;
    // A position the header cannot hold is passed over; a later one, or the default, is used.
    header_.positionKnown = TakeApproxPosition(header_, pvt.GetLatitude() * kRadiansPerDegree,
                                               pvt.GetLongitude() * kRadiansPerDegree, pvt.GetHeight());
}

void RinexConversion::NoteEphemeris(const CZephEPHEM1B& ephemeris) {
    const int svid = ephemeris.GetSVID();
    const int type = ephemeris.GetEphemerisType();
    if (!policy_->TakesEphemerisOf(type)) return;
    if (type == kRinexConstGps) {
        if (IsGpsPrn(svid)) header_.gpsEphemeris.insert(svid);
    } else if (type == kRinexConstQzss) {
        // Under the number the epochs list the satellite with.
        header_.qzssEphemeris.insert(RinexQzssNumber(svid));
    } else {
        header_.Ephemeris(RinexSystemOfConstellation(type))->insert(svid);
    }
}

void RinexConversion::ConvertLogData() {
    WriteNavigationRecords();
    WriteObservationEpochs();
}

void RinexConversion::WriteNavigationRecords() {
    reporter_.Status("2/3. scanning for Ephemeris ID data");
    int64_t size = 0;
    FILE* log = ephemerisSpool_.Rewound(size);
    if (log == nullptr) {
        log = input_.get();
        size = RewindInput();
    }
    const std::unique_ptr<CZephEPHEM1B> ephemeris = policy_->Messages().MakeEphemeris();
    int percent = 0;
    for (;;) {
        const int result = ephemeris->ReadFromFile(log, -1);
        if (result == kReadFrameEndOfFile) break;
        percent = ReportFileProgress(log, size, percent);
        if (result != 0) continue;
        const int svid = ephemeris->GetSVID();
        const int system = RinexSystemOfConstellation(ephemeris->GetEphemerisType());
        if (system < 0 || formats_.NavFileOf(system) == nullptr) continue;
        if (system == kRinexGlonass) {
            GlnEphemerisRecord record;
            ephemeris->GetGLNEphemeris(&record);
            record.week = static_cast<uint16_t>(policy_->FrameWeek(record.week));
            WriteNavRecord({SatelliteKey{uint8_t(svid), kRinexGlonass}, nullptr, &record});
        } else if ((system == kRinexGps && IsGpsPrn(svid)) || system == kRinexQzss) {
            // QZSS sends its ephemeris in the GPS layout.
            GpsEphemerisRecord record;
            UnpackEphemFromMessage(*ephemeris, record, ephemeris->GetTowMs() / 1000.0, *policy_);
            const int number = system == kRinexQzss ? RinexQzssNumber(svid) : svid;
            WriteNavRecord({SatelliteKey{uint8_t(number), uint8_t(system)}, &record, nullptr});
        }
    }
}

void RinexConversion::WriteNavRecord(const RinexNavRecord& record) {
    const RinexNavFile* nav = formats_.NavFileOf(record.key.system);
    if (nav == nullptr) return;
    FILE* file = files_.Get(nav->output);
    if (file != nullptr && !nav->format->WriteRecord(file, record, header_)) files_.MarkFailed(nav->output);
}

void RinexConversion::WriteObservationEpochs() {
    reporter_.Status("3/3. scanning for Measurement data");
    const int64_t size = RewindInput();
    FileByteWindow window(input_.get());
    const std::unique_ptr<CZephMEAS1B> meas = policy_->Messages().MakeMeasurements(glonassChannels_);
    RinexEpochFilter filter(params_);
    phases_.ForgetAll();
    std::vector<char> frame(kMaxFrameSize);
    int percent = 0;
    for (;;) {
        const int length = CZephMessageBase::ReadFrame(window, meas->GetFrameName(), frame.data(), -1);
        if (length == kReadFrameEndOfFile) break;
        percent = ReportProgress(window.Position(), size, percent);
        // Each value read once, from the frame straight into the measurements the view names.
        if (length < 0 || !meas->DecodeSignals(frame.data(), length, measurements_)) continue;
        BuildEpochFromMeasSignals(*meas, measurements_, params_.rinex211, view_, *policy_,
                                  params_.style.rinex305);
        phases_.Observe(view_);
        const EpochVerdict verdict = filter.Check(view_.week, view_.seconds, view_.hasObservations);
        if (verdict == EpochVerdict::kEndOfPass) break;
        if (verdict == EpochVerdict::kAccept) WriteEpoch();
    }
}
