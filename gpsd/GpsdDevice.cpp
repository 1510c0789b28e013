#include "gpsd/GpsdDevice.h"

std::string GpsdNetworkPath(bool udp, const std::string& host, const std::string& port) {
    const bool ipv6 = host.find(':') != std::string::npos;
    return std::string(udp ? "udp://" : "tcp://") + (ipv6 ? "[" + host + "]" : host) + ":" + port;
}
