#include "logtools/rinex/RinexObs2Writer.h"

#include "logtools/rinex/RinexObsWriter.h"

bool RinexObs2Writer::WriteHeader(FILE* obs, const RinexHeaderInfo& header) {
    return WriteObsHeader(obs, header);
}

bool RinexObs2Writer::WriteEpoch(FILE* obs, const RinexHeaderInfo& header, const RinexEpochView& epoch,
                                 RinexPhaseMemory& phases, const RinexObsOptions& options) {
    return epochWriter_.Write(obs, header, epoch, phases, options);
}

bool RinexObs2Writer::Finish(FILE* obs) { return FinishObsFile(obs); }
