#include "base/MsmEncoder.h"

#include <cmath>
#include <set>

#include "base/MsmEpochTime.h"
#include "base/MsmLockTime.h"
#include "base/QzssSatelliteNumber.h"
#include "base/RtcmBitWriter.h"
#include "message/GnssSignalTable.h"

namespace {

constexpr double kLightMsM = kGnssSpeedOfLight / 1000.0;  // metres light travels in 1 ms
constexpr int kMaxRoughMs = 254;                          // 255 marks an invalid range
constexpr int kRoughInvalid = 255;
constexpr int kRoughRateInvalid = -8192;
constexpr int kMaxRoughRate = 8191;
constexpr int kMaxSatelliteId = 64;
constexpr int kMaxSignalId = 32;
// The satellite info's 4 bits hold GLONASS channels -7 to +6 as 0 to 13. A channel above +6 has no
// value there: 15 says the channel is not known, so a decoder takes it from the satellite's 1020,
// as it does for every MSM4, and the satellite's signals stay in the message.
constexpr int kMsmHighestGlonassChannel = 6;
constexpr int kMsmGlonassChannelUnknown = 15;

// Field sizes and resolutions that differ between the two kinds.
struct MsmLayout {
    int messageOffset;
    int rangeBits;
    double rangeScaleMs;
    int phaseBits;
    double phaseScaleMs;
    int lockBits;
    int cnrBits;
    double cnrScale;
    bool extended;  // satellite info, rough and fine range rates
};

constexpr MsmLayout kMsm4{4, 15, 0x1p-24, 22, 0x1p-29, 4, 6, 1.0, false};
constexpr MsmLayout kMsm7{7, 20, 0x1p-29, 24, 0x1p-31, 10, 10, 16.0, true};
constexpr int kFineRateBits = 15;
constexpr double kFineRateScale = 0.0001;  // m/s

const MsmLayout& LayoutOf(MsmKind kind) { return kind == MsmKind::kMsm7 ? kMsm7 : kMsm4; }

// The systems in message-number order, with their first message number less 0.
struct SystemEntry {
    GnssSystem system;
    int messageBase;
};
constexpr SystemEntry kSystems[] = {{GnssSystem::kGps, 1070},
                                    {GnssSystem::kGlonass, 1080},
                                    {GnssSystem::kGalileo, 1090},
                                    {GnssSystem::kQzss, 1110},
                                    {GnssSystem::kBeidou, 1120}};

int64_t MaxField(int bits) { return (int64_t(1) << (bits - 1)) - 1; }
int64_t InvalidField(int bits) { return -(int64_t(1) << (bits - 1)); }

// The scaled value when it fits a signed field of the size (its most negative value marks
// invalid); empty otherwise.
std::optional<int64_t> Scaled(double value, double scale, int bits) {
    const double steps = std::round(value / scale);
    if (!std::isfinite(steps) || std::fabs(steps) > double(MaxField(bits))) return std::nullopt;
    return int64_t(steps);
}

int SatelliteIdOf(GnssSystem system, int prn) {
    if (system == GnssSystem::kQzss) prn = QzssSatelliteNumber(prn);
    return prn >= 1 && prn <= kMaxSatelliteId ? prn : 0;
}

struct Cell {
    int signalId = 0;
    const SignalMeasurement* source = nullptr;
    double wavelengthM = 0.0;
    std::optional<double> rangeMs;
    std::optional<double> phaseCycles;
    std::optional<double> rateMs;  // phase range rate, m/s
    // Filled from the arc.
    std::optional<double> phaseMs;
    int64_t lockMs = 0;
};

struct Satellite {
    int id = 0;
    int extendedInfo = 0;
    std::map<int, Cell> cells;  // by signal id
    std::optional<int> roughIntegerMs;
    int roughModuloMs = 0;  // 1/1024 ms
    std::optional<int> roughRate;
    double RoughMs() const { return *roughIntegerMs + roughModuloMs / 1024.0; }
};

using Satellites = std::map<int, Satellite>;  // by satellite id

void SetRough(Satellite& sat) {
    std::optional<double> ms;
    for (const auto& [id, cell] : sat.cells) {
        if (cell.rangeMs) {
            ms = cell.rangeMs;
            break;
        }
    }
    if (!ms) {
        for (const auto& [id, cell] : sat.cells) {
            if (cell.phaseCycles) {
                ms = *cell.phaseCycles * cell.wavelengthM / kLightMsM;
                break;
            }
        }
    }
    if (ms && *ms > 0.0 && *ms < kMaxRoughMs) {
        int integer = int(std::floor(*ms));
        int modulo = int(std::lround((*ms - integer) * 1024.0));
        if (modulo == 1024) {
            ++integer;
            modulo = 0;
        }
        if (integer <= kMaxRoughMs) {
            sat.roughIntegerMs = integer;
            sat.roughModuloMs = modulo;
        }
    }
    for (const auto& [id, cell] : sat.cells) {
        if (cell.rateMs && std::fabs(*cell.rateMs) < kMaxRoughRate) {
            sat.roughRate = int(std::lround(*cell.rateMs));
            break;
        }
    }
}

// Satellites in groups of at most kMaxCells cells, each group with the signals its satellites have.
std::vector<Satellites> SplitIntoMessages(const Satellites& satellites) {
    std::vector<Satellites> groups;
    Satellites group;
    std::set<int> signals;
    for (const auto& [id, sat] : satellites) {
        std::set<int> joined = signals;
        for (const auto& [signalId, cell] : sat.cells) joined.insert(signalId);
        if (!group.empty() && (group.size() + 1) * joined.size() > size_t(MsmEncoder::kMaxCells)) {
            groups.push_back(std::move(group));
            group.clear();
            joined.clear();
            for (const auto& [signalId, cell] : sat.cells) joined.insert(signalId);
        }
        group.emplace(id, sat);
        signals = std::move(joined);
    }
    if (!group.empty()) groups.push_back(std::move(group));
    return groups;
}

}  // namespace

// Writes one message of a system's satellites.
class MsmMessageBuilder {
  public:
    static std::string Build(const MsmLayout& layout, int messageNumber, int stationId, uint32_t epochField,
                             bool moreFollow, const Satellites& satellites) {
        std::set<int> signalIds;
        for (const auto& [id, sat] : satellites) {
            for (const auto& [signalId, cell] : sat.cells) signalIds.insert(signalId);
        }
        RtcmBitWriter out;
        out.Unsigned(12, uint64_t(messageNumber));
        out.Unsigned(12, uint64_t(stationId));
        out.Unsigned(30, epochField);
        out.Unsigned(1, moreFollow ? 1 : 0);
        out.Unsigned(3, 0);  // issue of data station
        out.Unsigned(7, 0);  // reserved
        out.Unsigned(2, 0);  // clock steering: unknown
        out.Unsigned(2, 0);  // internal clock
        out.Unsigned(1, 0);  // no divergence-free smoothing
        out.Unsigned(3, 0);  // no smoothing interval
        uint64_t satelliteMask = 0;
        for (const auto& [id, sat] : satellites) satelliteMask |= uint64_t(1) << (kMaxSatelliteId - id);
        out.Unsigned(64, satelliteMask);
        uint32_t signalMask = 0;
        for (int signalId : signalIds) signalMask |= uint32_t(1) << (kMaxSignalId - signalId);
        out.Unsigned(32, signalMask);
        std::vector<const Cell*> cells;
        std::vector<const Satellite*> cellSatellite;
        for (const auto& [id, sat] : satellites) {
            for (int signalId : signalIds) {
                const auto found = sat.cells.find(signalId);
                out.Unsigned(1, found != sat.cells.end() ? 1 : 0);
                if (found == sat.cells.end()) continue;
                cells.push_back(&found->second);
                cellSatellite.push_back(&sat);
            }
        }

        for (const auto& [id, sat] : satellites)
            out.Unsigned(8, uint64_t(sat.roughIntegerMs.value_or(kRoughInvalid)));
        if (layout.extended) {
            for (const auto& [id, sat] : satellites) out.Unsigned(4, uint64_t(sat.extendedInfo));
        }
        for (const auto& [id, sat] : satellites) out.Unsigned(10, uint64_t(sat.roughModuloMs));
        if (layout.extended) {
            for (const auto& [id, sat] : satellites)
                out.Signed(14, sat.roughRate.value_or(kRoughRateInvalid));
        }

        for (size_t i = 0; i < cells.size(); ++i) {
            std::optional<int64_t> fine;
            if (cells[i]->rangeMs && cellSatellite[i]->roughIntegerMs)
                fine = Scaled(*cells[i]->rangeMs - cellSatellite[i]->RoughMs(), layout.rangeScaleMs,
                              layout.rangeBits);
            out.Signed(layout.rangeBits, fine.value_or(InvalidField(layout.rangeBits)));
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            std::optional<int64_t> fine;
            if (cells[i]->phaseMs && cellSatellite[i]->roughIntegerMs)
                fine = Scaled(*cells[i]->phaseMs - cellSatellite[i]->RoughMs(), layout.phaseScaleMs,
                              layout.phaseBits);
            out.Signed(layout.phaseBits, fine.value_or(InvalidField(layout.phaseBits)));
        }
        for (const Cell* cell : cells) {
            out.Unsigned(layout.lockBits,
                         uint64_t(layout.extended ? MsmLockTime::ExtendedIndicator(cell->lockMs)
                                                  : MsmLockTime::Indicator(cell->lockMs)));
        }
        // Set only for a phase the receiver marks unreliable: its half-cycle adjustment bit tells that a
        // phase was corrected, and its absence (always, in the forms without the bit) says nothing.
        for (const Cell* cell : cells) out.Unsigned(1, cell->source->phaseQualityLow ? 1 : 0);
        for (const Cell* cell : cells) {
            int64_t cnr = 0;  // not computed
            if (cell->source->cn0DbHz) {
                const int64_t largest = (int64_t(1) << layout.cnrBits) - 1;
                cnr = std::llround(*cell->source->cn0DbHz * layout.cnrScale);
                cnr = cnr < 1 ? 1 : cnr > largest ? largest : cnr;
            }
            out.Unsigned(layout.cnrBits, uint64_t(cnr));
        }
        if (layout.extended) {
            for (size_t i = 0; i < cells.size(); ++i) {
                std::optional<int64_t> fine;
                if (cells[i]->rateMs && cellSatellite[i]->roughRate)
                    fine = Scaled(*cells[i]->rateMs - *cellSatellite[i]->roughRate, kFineRateScale,
                                  kFineRateBits);
                out.Signed(kFineRateBits, fine.value_or(InvalidField(kFineRateBits)));
            }
        }
        return out.Bytes();
    }

    // Takes the whole cycles of each phase off by its arc, starting a new arc where needed.
    static void ApplyArcs(MsmEncoder& encoder, const MsmLayout& layout, int constellation, int64_t nowMs,
                          Satellite& sat) {
        for (auto& [signalId, cell] : sat.cells) {
            if (!cell.phaseCycles || !sat.roughIntegerMs) continue;
            const MsmEncoder::ArcKey key{constellation, sat.id, signalId};
            auto found = encoder.arcs_.find(key);
            const bool continues = found != encoder.arcs_.end() &&
                                   found->second.slipCount == cell.source->slipCount &&
                                   encoder.lastEpochMs_ && found->second.lastMs == *encoder.lastEpochMs_;
            MsmEncoder::Arc& arc = encoder.arcs_[key];
            if (!continues) StartArc(arc, cell, sat, nowMs);
            auto phaseMs = [&] {
                return (*cell.phaseCycles - arc.wholeCycles) * cell.wavelengthM / kLightMsM;
            };
            // A phase that drifted past its field starts over, as a slip would.
            if (!Scaled(phaseMs() - sat.RoughMs(), layout.phaseScaleMs, layout.phaseBits))
                StartArc(arc, cell, sat, nowMs);
            cell.phaseMs = phaseMs();
            cell.lockMs = nowMs - arc.startMs;
            arc.lastMs = nowMs;
        }
    }

  private:
    static void StartArc(MsmEncoder::Arc& arc, const Cell& cell, const Satellite& sat, int64_t nowMs) {
        const double rangeMs = cell.rangeMs.value_or(sat.RoughMs());
        arc.wholeCycles = std::round(*cell.phaseCycles - rangeMs * kLightMsM / cell.wavelengthM);
        arc.slipCount = cell.source->slipCount;
        arc.startMs = nowMs;
    }
};

MsmEncoder::MsmEncoder(MsmKind kind, int stationId) : kind_(kind), stationId_(stationId) {}

std::vector<std::string> MsmEncoder::Encode(const ReceiverMeasurements& measurements,
                                            const GlonassChannelTable& glonass,
                                            std::optional<int> leapSeconds) {
    if (!measurements.epoch) return {};
    const GpsTime epoch = *measurements.epoch;
    const int64_t nowMs = int64_t(epoch.week) * kGpsMsPerWeek + epoch.millisecondsOfWeek;
    if (lastEpochMs_ && nowMs <= *lastEpochMs_) arcs_.clear();  // time went back: a new run
    const MsmLayout& layout = LayoutOf(kind_);

    struct Message {
        int number;
        uint32_t epochField;
        Satellites satellites;
    };
    std::vector<Message> messages;
    for (const SystemEntry& entry : kSystems) {
        const std::optional<uint32_t> epochField = MsmEpochTime::Field(entry.system, epoch, leapSeconds);
        if (!epochField) continue;
        const int constellation = ConstellationOfGnssSystem(entry.system);
        Satellites satellites;
        for (const SignalMeasurement& signal : measurements.bySignal) {
            if (signal.system != entry.system) continue;
            const GnssSignalRow* row = signal.signal;
            const int satelliteId = SatelliteIdOf(signal.system, signal.prn);
            if (row == nullptr || row->rtcmSignalId == 0 || satelliteId == 0) continue;
            double wavelength = row->carrierHz > 0.0 ? kGnssSpeedOfLight / row->carrierHz : 0.0;
            int extendedInfo = 0;
            if (entry.system == GnssSystem::kGlonass) {
                const int channel = glonass.GetSlotChannel(signal.prn);
                if (!GlonassChannelTable::IsValidChannel(channel)) continue;
                wavelength = GlonassChannelTable::WavelengthByChannel(
                    row->code[0] == '1' ? GlonassBand::G1 : GlonassBand::G2, channel);
                extendedInfo = channel <= kMsmHighestGlonassChannel ? channel - kGlonassMinChannel
                                                                    : kMsmGlonassChannelUnknown;
            }
            if (!(wavelength > 0.0)) continue;
            Cell cell;
            cell.signalId = row->rtcmSignalId;
            cell.source = &signal;
            cell.wavelengthM = wavelength;
            if (signal.pseudorangeM) cell.rangeMs = *signal.pseudorangeM / kLightMsM;
            cell.phaseCycles = signal.carrierPhaseCycles;
            if (signal.dopplerHz) cell.rateMs = -*signal.dopplerHz * wavelength;
            if (!cell.rangeMs && !cell.phaseCycles) continue;
            Satellite& sat = satellites[satelliteId];
            sat.id = satelliteId;
            sat.extendedInfo = extendedInfo;
            sat.cells.emplace(cell.signalId, cell);  // the first of two measurements of one signal
        }
        for (auto it = satellites.begin(); it != satellites.end();) {
            SetRough(it->second);
            if (!it->second.roughIntegerMs) {
                it = satellites.erase(it);
                continue;
            }
            MsmMessageBuilder::ApplyArcs(*this, layout, constellation, nowMs, it->second);
            ++it;
        }
        for (Satellites& group : SplitIntoMessages(satellites))
            messages.push_back({entry.messageBase + layout.messageOffset, *epochField, std::move(group)});
    }
    lastEpochMs_ = nowMs;

    std::vector<std::string> payloads;
    for (size_t i = 0; i < messages.size(); ++i) {
        payloads.push_back(MsmMessageBuilder::Build(layout, messages[i].number, stationId_,
                                                    messages[i].epochField, i + 1 < messages.size(),
                                                    messages[i].satellites));
    }
    return payloads;
}
