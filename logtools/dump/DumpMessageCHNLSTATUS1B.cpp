#include "logtools/dump/DumpMessageCHNLSTATUS1B.h"

#include <string>

#include "message/CZephCHNLSTATUS1B.h"
#include "message/TextHelpers.h"

namespace {

constexpr uint8_t kP1ValBit = 0x80;
constexpr unsigned kHrCN0Scale = 4;
constexpr double kCostasScale = 100.0;

}  // namespace

void DumpMessageCHNLSTATUS1B::WriteHeader(FILE* out) {
    WritePrnFilterLine(out);
    PrintTextMode(out,
                  "%%CHNLSTATUS1B:Week\tTimeSeconds\tTSec_dT\tTConf\tCoopTrk\tSatBitMask\tHrCN0\tHrState\t"
                  "HrChnl\tNumBlk\tPRN\tSatType\tAzimuth\tElev\tCorrAge\tChBlk\tChNum\tP1Val\tCode\tChSt\t"
                  "LoopBw\tChCN0\tCostas\tChTmo\tChMode\tChAlloc\tChnlMM\tposStatus\tstartType\tAlmAvail\t"
                  "VisCount\n");
}

void DumpMessageCHNLSTATUS1B::WriteRecord(const CZephCHNLSTATUS1B& m, FILE* out) {
    const std::string receiver =
        FormatString("%u\t%.4f\t%.4f\t%u\t%u\t%010x\t%u\t%u\t%u\t%u\t", unsigned(m.GetWeek()),
                     m.GetTowMs() / 1000.0, DeltaT(), unsigned(m.GetTimeQuality()), unsigned(m.GetCoopTrk()),
                     unsigned(m.GetSatBitMask()), unsigned(m.GetHrCN0()) / kHrCN0Scale,
                     unsigned(m.GetHrState()), unsigned(m.GetHrChnl()), unsigned(m.GetNumBlk()));
    const std::string tail =
        FormatString("%u\t%u\t%u\t%u\n", unsigned(m.GetPosStatus()), unsigned(m.GetStartType()),
                     unsigned(m.GetAlmAvail()), unsigned(m.GetVisCount()));

    std::string text;
    int lines = 0;
    for (int s = 0; s < m.GetNumBlk(); ++s) {
        const ChnlStatusSatBlock& sat = m.GetSatBlock(uint8_t(s));
        if (!IsPrnWanted(sat.GetPRN())) continue;
        const std::string satellite =
            FormatString("%u\t%u\t%u\t%u\t%u\t%u\t", unsigned(sat.GetPRN()), unsigned(sat.GetSatType()),
                         unsigned(sat.GetAzimuth()), unsigned(sat.GetElev()), unsigned(sat.GetCorrAge()),
                         unsigned(sat.GetChBlk()));
        for (int c = 0; c < sat.GetChBlk(); ++c) {
            const ChnlStatusChnlBlock& ch = sat.GetChnlBlock(uint8_t(c));
            text += receiver + satellite;
            text +=
                FormatString("%u\t%d\t%u\t%u\t%u\t%.2f\t%.2f\t%u\t%u\t%u\t%u\t", unsigned(ch.GetChNum()),
                             (ch.GetP1ValCode() & kP1ValBit) ? 1 : 0, unsigned(ch.GetSignalCode()),
                             unsigned(ch.GetChSt()), unsigned(ch.GetLoopBw()), ch.GetCN0DbHz(),
                             ch.GetCostas() / kCostasScale, unsigned(ch.GetChTmo()), unsigned(ch.GetChMode()),
                             unsigned(ch.GetChAlloc()), unsigned(ch.GetChnlMM()));
            text += tail;
            ++lines;
        }
    }
    WriteTextMode(out, text);
    AddLines(lines);
}
