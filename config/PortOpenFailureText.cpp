#include "config/PortOpenFailureText.h"

#include <cerrno>

#include "flexio/FlexIOConfiguratorErrors.h"

std::string PortOpenFailureText(const FlexIOFailure& failure, const std::string& portName) {
    if (failure.code == kErrSerialOpen && failure.error == EACCES) {
        return "Permission denied opening " + portName +
               ". Serial ports belong to the \"dialout\" group: join it with "
               "\"sudo adduser $USER dialout\", then log out and in again.";
    }
    return "Unable to Connect to port, please consider trying another port.";
}
