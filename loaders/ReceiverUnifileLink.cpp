#include "loaders/ReceiverUnifileLink.h"

bool ReceiverUnifileLink::ReconfigurePort(const std::string& config, int baud) {
    const bool done = loaderPort_.ReconfigurePort(config, baud);
    if (done) connection_.SelectBaudRate(baud);
    return done;
}
