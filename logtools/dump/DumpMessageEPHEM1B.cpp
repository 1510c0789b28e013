#include "logtools/dump/DumpMessageEPHEM1B.h"

#include "message/CZephEPHEM1B.h"
#include "message/TextHelpers.h"

void DumpMessageEPHEM1B::WriteHeader(FILE* out) {
    PrintTextMode(out,
                  "%%EPHEM1B: Week\tTimeSec\tTimeConfidence\tSVID\tValid\tTx Week\tHealth\t"
                  "L2Code\tL2PCode\tFitInterval\tURA\tIODC\tIODE\tTGD\t"
                  "M0\tE\tI0\tArgParigee\tIDOT\tCUC\tCUS\t"
                  "CRC\tCRS\tCIC\tCIS\tTOE\tTOC\tAF0\t"
                  "AF1\tAF2\tSQRTA\tOmegaDotE\tDeltaN\tOmega0\n");
    if (FILE* glonass = GlonassFile()) {
        PrintTextMode(
            glonass,
            "%%GLNweek\ttow\tP1\tP2\tP3\tBn\tEn\ttk\ttb\tgama\ttau\tpx\tpy\tpz\tvx\tvy\tvz\tax\tay\taz\t"
            "P\tln\tP4\tn\tM\tFt\tdelta_tau\tNt\tIODE\tH\n");
    }
}

void DumpMessageEPHEM1B::WriteRecord(const CZephEPHEM1B& message, FILE* out) {
    switch (message.GetEphemerisType()) {
        case CZephEPHEM1B::kTypeGps:
            WriteGpsLine(message, out);
            break;
        case CZephEPHEM1B::kTypeGlonass:
            if (FILE* glonass = GlonassFile()) WriteGlonassLine(message, glonass);
            break;
        default:
            break;
    }
}

void DumpMessageEPHEM1B::WriteGpsLine(const CZephEPHEM1B& m, FILE* out) {
    PrintTextMode(out, "%u\t%.4f\t%u\t%u\t", unsigned(m.GetWeek()), m.GetTowMs() / 1000.0,
                  unsigned(m.GetTimeQuality()), unsigned(m.GetSVID()));
    PrintTextMode(out, "%d\t%d\t%u\t%u\t%u\t%u\t%d\t%u\t%u\t", int(m.GetValid()), int(m.GetTxWeek()),
                  unsigned(m.GetHealth()), unsigned(m.GetL2Code()), unsigned(m.GetL2PCode()),
                  unsigned(m.GetFitInterval()), int(m.GetURA()), unsigned(m.GetIODC()),
                  unsigned(m.GetIODE()));
    PrintTextMode(out,
                  "%15.13e\t%15.13e\t%15.13e\t%15.13e\t%15.13e\t%15.13e\t%15.13e\t%15.13e\t%15.13e\t%15.13e\t"
                  "%15.13e\t%15.13e\t%15.13e\t%15.13e\t%15.13e\t%15.13e\t%16.14e\t%15.13e\t%15.13e\t%15.13e\t"
                  "%15.13e\n",
                  m.GetTGD(), m.GetM0(), m.GetE(), m.GetI0(), m.GetArgPerigee(), m.GetIDOT(), m.GetCUC(),
                  m.GetCUS(), m.GetCRC(), m.GetCRS(), m.GetCIC(), m.GetCIS(), m.GetTOE(), m.GetTOC(),
                  m.GetAF0(), m.GetAF1(), m.GetAF2(), m.GetSQRTA(), m.GetOmegaDotE(), m.GetDeltaN(),
                  m.GetOmega0());
    AddLines(1);
}

void DumpMessageEPHEM1B::WriteGlonassLine(const CZephEPHEM1B& message, FILE* glonass) {
    GlnEphemerisRecord r;
    message.GetGLNEphemeris(&r);
    // The ax column keeps fifteen blanks ahead of its TAB.
    PrintTextMode(glonass,
                  "%d\t%.1lf\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%e\t%15.13e\t%15.13e\t%15.13e\t%15.13e\t%15.13e\t"
                  "%15.13e\t%15.13e\t%15.13e               \t%15.13e\t%15.13e\t%d\t%d\t%d\t%d\t%d\t%5.3e\t"
                  "%15.13e\t%d\t%d\t%d\n",
                  int(r.week), r.tow, int(r.P1), int(r.P2), int(r.P3), int(r.Bn), int(r.En), int(r.tk),
                  int(r.tb), r.gama, r.tau, r.px, r.py, r.pz, r.vx, r.vy, r.vz, r.ax, r.ay, r.az, int(r.P),
                  int(r.ln), int(r.P4), int(r.n), int(r.M), double(r.Ft), r.delta_tau, int(r.Nt), int(r.IODE),
                  int(r.H));
    AddLines(1);
}
