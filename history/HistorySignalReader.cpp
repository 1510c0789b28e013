/*
 * Turns each epoch's measurements into history signals and keeps one arc per signal key across
 * calls to Read, in a vector sorted by key. For each measurement with a signal row, Read finds or
 * inserts the arc by binary search and decides whether the signal continues from the previous Read
 * or starts anew. It then dates the lock start and derives C/N0, lock time and code minus phase.
 * After the loop only the arcs seen in this Read remain, and a time earlier than the previous
 * epoch clears every arc first. The returned vector is reused from call to call.
 */
#include "history/HistorySignalReader.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "message/GnssSignalTable.h"
#include "message/GnssSystem.h"

HistorySignalReader::HistorySignalReader(const GlonassChannelTable& glonassChannels)
    : glonassChannels_(glonassChannels) {}

std::optional<double> HistorySignalReader::WavelengthM(const SignalMeasurement& signal) const {
    const GnssSignalRow& row = *signal.signal;
    // A positive carrier frequency in the row gives the wavelength directly; otherwise a GLONASS
    // signal takes its slot's wavelength, with a band digit of '2' choosing G2 and any other G1.
    if (row.carrierHz > 0) return kGnssSpeedOfLight / row.carrierHz;
    if (signal.system == GnssSystem::kGlonass) {
        const double wavelength = glonassChannels_.GetSlotWavelength(
            signal.prn, row.code[0] == '2' ? GlonassBand::G2 : GlonassBand::G1);
        // A table answer of zero or less counts as unknown, and the signal then gets no code minus
        // phase.
        if (wavelength > 0) return wavelength;
    }
    return std::nullopt;
}

const std::vector<HistoryEpoch::Signal>& HistorySignalReader::Read(const ReceiverMeasurements& measurements,
                                                                   HistoryTime time) {
    // Time going back is another input: nothing carries over.
    if (lastEpoch_ && time < *lastEpoch_) Reset();
    // Each Read gets its own number, so an arc's stored number tells whether it was seen in this
    // call or in the one just before. The erase at the end keeps only the arcs of the latest Read,
    // so every arc found here comes from the previous call.
    const uint64_t read = ++reads_;
    signals_.clear();
    for (const SignalMeasurement& measurement : measurements.bySignal) {
        if (measurement.signal == nullptr) continue;
        HistoryEpoch::Signal signal;
        signal.key.system = measurement.system;
        signal.key.prn = measurement.prn;
        signal.key.code = {measurement.signal->code[0], measurement.signal->code[1], '\0'};

        // Inserting at the lower bound keeps arcs_ sorted, which the binary search needs.
        auto arc = std::lower_bound(arcs_.begin(), arcs_.end(), signal.key,
                                    [](const Arc& a, const HistorySignalKey& key) { return a.key < key; });
        const bool known = arc != arcs_.end() && arc->key == signal.key;
        // The first record of a signal in an epoch wins and any later one is dropped.
        if (known && arc->read == read) continue;  // a second record of the same signal
        // Tracked the read before: the same arc unless the slip counter moved.
        const bool continues = known && arc->read + 1 == read;
        if (!known) arc = arcs_.insert(arc, Arc{signal.key});
        // A slip counts only on a continuing arc. A new signal, a returning signal or a slip
        // restarts the lock at this time, so lockS is 0 at that epoch. For example, a counter
        // going from 3 to 4 between consecutive reads gives a slip and a lock time of 0.
        signal.slip = continues && arc->slipCount != measurement.slipCount;
        if (!continues || signal.slip) arc->lockStart = time;
        arc->slipCount = measurement.slipCount;
        arc->read = read;

        if (measurement.cn0DbHz) signal.cn0DbHz = float(*measurement.cn0DbHz);
        signal.lockS = float(time - arc->lockStart);
        const std::optional<double> wavelength = WavelengthM(measurement);
        if (measurement.pseudorangeM && measurement.carrierPhaseCycles && wavelength) {
            const double cmp = *measurement.pseudorangeM - *measurement.carrierPhaseCycles * *wavelength;
            // A non-finite difference leaves the value missing.
            if (std::isfinite(cmp)) signal.codeMinusPhaseM = cmp;
        }
        signals_.push_back(signal);
    }
    // Only this epoch's signals carry their arcs on.
    std::erase_if(arcs_, [read](const Arc& arc) { return arc.read != read; });
    lastEpoch_ = time;
    return signals_;
}

void HistorySignalReader::Reset() {
    arcs_.clear();
    lastEpoch_.reset();
}
