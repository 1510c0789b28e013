#include "config/PortGlobals.h"

std::string g_portName = "/dev/ttyS2";
int g_portBaudRate = -1;
std::string g_portParity = "N";
