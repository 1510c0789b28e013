#include "service/ReceiverCorrectionSink.h"

#include <limits>

bool ReceiverCorrectionSink::CanTakeCorrections() const {
    return link_.IsSerialInputOpen() || link_.IsEthernetInputOpen();
}

bool ReceiverCorrectionSink::WriteCorrections(const char* bytes, size_t length) {
    if (bytes == nullptr || length == 0 || length > size_t(std::numeric_limits<int>::max())) return false;
    return CanTakeCorrections() && link_.PassThrough(bytes, int(length));
}
