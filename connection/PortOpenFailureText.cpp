#include "connection/PortOpenFailureText.h"

#include <cerrno>

#include "flexio/FlexIOConfiguratorErrors.h"

std::string PortOpenFailureText(const FlexIOFailure& failure, const std::string& portName,
                                const std::optional<std::string>& groupToJoin) {
    if (failure.code != kErrSerialOpen || failure.error != EACCES) {
        const std::string text = "Unable to Connect to port, please consider trying another port.";
        // The system's reason beside it, when the open itself was refused.
        if (failure.code != kErrSerialOpen || failure.text.empty()) return text;
        return text + " (" + portName + ": " + failure.text + ")";
    }
    if (!groupToJoin) return "Permission denied opening " + portName + ".";
    return "Permission denied opening " + portName + ", which belongs to the \"" + *groupToJoin +
           "\" group: join it with \"sudo adduser $USER " + *groupToJoin + "\", then log out and in again.";
}
