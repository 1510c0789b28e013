#include "logtools/dump/DumpMessageALM1B.h"

#include "message/CZephALM1B.h"
#include "message/TextHelpers.h"

void DumpMessageALM1B::WriteHeader(FILE* out) {
    PrintTextMode(
        out,
        "%%ALM1B: gps_week\tgps_secs\ttime_quality\tgps_alm_rcvd_week\tgps_alm_rcvd_msecs\t"
        "gps_alm_week\tgps_alm_toa\tgps_alm_prn\tiono_valid\tiono_alpha0\tiono_alpha1\tiono_alpha2\t"
        "iono_alpha3\tiono_beta0\tiono_beta1\tiono_beta2\tiono_beta3\n"
        "%%UTC_A0\tUTC_A1\tUTC_leap_time_delta\tUTC_ref_time\tUTC_ref_week\tUTC_leap_sec_ref_week\t"
        "UTC_leap_sec_ref_day\tUTC_leap_seconds\n"
        "%%PRN\tSV_health\tGPS_anti_spoof\thealth\tweek_num\tTOA\tM0\tE\tI0\tArgPerigee\tOmegaDot\t"
        "AF0\tAF1\tN\tA\tOmega0Ref\tE_squared\tOneMinE2\tSinArgP\tCosArgP\tSinI0\tCosI0\t"
        "AlmOmegaDot\tAlmSqrt\tAlmOmega0\n");
    if (FILE* glonass = GlonassFile()) {
        PrintTextMode(glonass, "%%GLNUtc:tow\tNa\ttau_c\tN4\ttau_gps\tln\tB1\tB2\tKP\n");
        PrintTextMode(
            glonass,
            "%%GLONASS:n\tNa\tH\tC\tM\tln\tt_lamada\tlamada\ti\tepsilon\tomega\tT\tdot_delta_T\ttau\n");
    }
}

bool DumpMessageALM1B::DumpNext(FILE* log, FILE* out) {
    CZephALM1B message(channels_);
    return DumpNextInto(log, message, [&](const CZephALM1B& decoded) { WriteAlmanac(decoded, out); });
}

void DumpMessageALM1B::WriteAlmanac(const CZephALM1B& message, FILE* out) {
    switch (message.GetAlmanacType()) {
        case CZephALM1B::kTypeGps:
            WriteGpsBlock(message, out);
            break;
        case CZephALM1B::kTypeGlonass:
            if (FILE* glonass = GlonassFile()) WriteGlonassBlock(message, glonass);
            break;
        case CZephALM1B::kTypeSbas:
            WriteSbasLines(message, out);
            break;
        default:
            break;
    }
}

void DumpMessageALM1B::WriteGpsBlock(const CZephALM1B& m, FILE* out) {
    PrintTextMode(out, "* %u\t%.4f\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\n",
                  unsigned(m.GetWeek()), m.GetTowMs() / 1000.0, unsigned(m.GetTimeQuality()),
                  unsigned(m.GetGpsAlmRcvdWeek()), unsigned(m.GetGpsAlmRcvdMsecs()),
                  unsigned(m.GetGpsAlmWeek()), unsigned(m.GetGpsAlmToa()), unsigned(m.GetGpsAlmPrn()),
                  unsigned(m.GetIonoValid()), m.GetIonoAlpha0(), m.GetIonoAlpha1(), m.GetIonoAlpha2(),
                  m.GetIonoAlpha3(), m.GetIonoBeta0(), m.GetIonoBeta1(), m.GetIonoBeta2(), m.GetIonoBeta3());
    PrintTextMode(out, "** %lf\t%lf\t%d\t%d\t%d\t%d\t%d\t%d\n", m.GetUTCA0(), m.GetUTCA1(),
                  int(m.GetUTCLeapTimeDelta()), int(m.GetUTCRefTime()), int(m.GetUTCRefWeek()),
                  int(m.GetUTCLeapSecRefWeek()), int(m.GetUTCLeapSecRefDay()), int(m.GetUTCLeapSeconds()));
    AddLines(1);  // the parameter and UTC lines count as one

    for (int prn = 1; prn <= CZephALM1B::kGpsPrnCount; ++prn) {
        if (!m.HasAlmanac(prn)) continue;
        PrintTextMode(
            out,
            "AG%.2d\t%u\t%u\t%u\t%d\t%d\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t"
            "%lf\t%lf\t%lf\t%lf\t%lf\t%lf\n",
            prn, unsigned(m.GetSVHealth(prn)), unsigned(m.GetGPSAntiSpoof(prn)), unsigned(m.GetHealth(prn)),
            int(m.GetWeekNum(prn)), int(m.GetTOA(prn)), m.GetM0(prn), m.GetE(prn), m.GetI0(prn),
            m.GetArgPerigee(prn), m.GetOmegaDot(prn), m.GetAF0(prn), m.GetAF1(prn), m.GetN(prn), m.GetA(prn),
            m.GetOmega0Ref(prn), m.GetESquared(prn), m.GetOneMinE2(prn), m.GetSinArgP(prn), m.GetCosArgP(prn),
            m.GetSinI0(prn), m.GetCosI0(prn), m.GetAlmOmegaDot(prn), m.GetAlmSqrt(prn), m.GetAlmOmega0(prn));
        AddLines(1);
    }
}

void DumpMessageALM1B::WriteGlonassBlock(const CZephALM1B& m, FILE* glonass) {
    const double time = m.GetTowMs() / 1000.0;
    GlnUtcRecord utc;
    m.GetGLNUtc(&utc);
    PrintTextMode(glonass, "%%GLN utc Msg:%10.3f\t%d\t%15.13f\t%d\t%15.13f\t%d\t%15.13f\t%15.13f\t%d\n", time,
                  int(utc.NA), utc.tau_c, int(utc.N4), utc.tau_gps, int(utc.ln), utc.B1, utc.B2, int(utc.KP));
    PrintTextMode(glonass, "%%GLN msg: %10.3f\n", time);

    // Every slot, filled or not.
    for (int slot = 1; slot <= kGlonassSlotCount; ++slot) {
        GlnAlmanacRecord r;
        m.GetGLNAlmanac(&r, slot);
        PrintTextMode(
            glonass,
            "AR%.2d\t%d\t%d\t%d\t%d\t%d\t%10.8f\t%10.8f\t%10.8f\t%10.8f\t%10.8f\t%10.8f\t%10.8f\t%10.8f\n",
            int(r.n), int(r.Na), int(r.H), int(r.C), int(r.M), int(r.ln), r.t_lamada, r.lamada, r.i,
            r.epsilon, r.omega, r.T, r.dot_delta_T, r.tau);
        AddLines(1);
    }
}

void DumpMessageALM1B::WriteSbasLines(const CZephALM1B& m, FILE* out) {
    for (int index = 0; index < CZephALM1B::kSbasRecordCount; ++index) {
        SbasAlmanacRecord r;
        if (!m.GetSBASAlmanac(&r, index)) continue;
        PrintTextMode(out, "AS%.3d\t%d\t%10.3f\t%10.3f\t%10.3f\t%10.3f\t%10.3f\t%10.3f\t%d\n", int(r.prn),
                      int(r.healthStatus), r.x, r.y, r.z, r.xRate, r.yRate, r.zRate, int(r.t0));
        AddLines(1);
    }
}
