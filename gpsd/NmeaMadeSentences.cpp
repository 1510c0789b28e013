#include "gpsd/NmeaMadeSentences.h"

#include "gpsd/NmeaFromState.h"

void NmeaReceiverKinds::Note(std::string_view sentences) {
    size_t start = 0;
    while (start < sentences.size()) {
        size_t end = sentences.find('\n', start);
        if (end == std::string_view::npos) end = sentences.size();
        const std::string_view sentence = sentences.substr(start, end - start);
        // "$ttKKK," with a two-letter talker; proprietary "$P..." sentences have no kind here.
        if (sentence.size() > 7 && sentence[0] == '$' && sentence[1] != 'P' && sentence[6] == ',')
            kinds_.emplace(sentence.substr(3, 3));
        start = end + 1;
    }
}

bool NmeaReceiverKinds::Sends(std::string_view kind) const { return kinds_.find(kind) != kinds_.end(); }

std::string NmeaFixSentences(const ReceiverState& state, const NmeaReceiverKinds& receiver) {
    std::string sentences;
    if (!receiver.Sends("GGA")) sentences += NmeaGgaFromState(state);
    if (!receiver.Sends("RMC")) sentences += NmeaRmcFromState(state);
    if (!receiver.Sends("GSA")) sentences += NmeaGsaFromState(state);
    return sentences;
}

std::string NmeaSkySentences(const ReceiverState& state, const NmeaReceiverKinds& receiver) {
    return receiver.Sends("GSV") ? std::string() : NmeaGsvFromState(state);
}
