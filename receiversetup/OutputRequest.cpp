/*
 * Builds one OUTPUT request line from a message name and a trigger, returning empty text for any
 * input that would add separators or line breaks.
 */
#include "receiversetup/OutputRequest.h"

std::string OutputRequest(const std::string& name, OutputTrigger trigger, const std::string& period) {
    if (name.empty() || name.find_first_of(",[]\r\n") != std::string::npos) return "";
    std::string request = "[OUTPUT]" + name + ",";
    switch (trigger) {
        case TRIGGER_ONCE:
            return request + "ONCE\r\n";
        case TRIGGER_ONCHANGE:
            return request + "ONCHANGE\r\n";
        case TRIGGER_ONTIME:
            // The period sits between a comma and CR LF, so it may hold neither; brackets are not
            // tested here.
            if (period.empty() || period.find_first_of(",\r\n") != std::string::npos) return "";
            return request + "ONTIME," + period + "\r\n";
        case TRIGGER_OFF:
            return request + "OFF\r\n";
    }
    return "";
}
