#pragma once
// The serial port the connection dialog last opened, read by the loaders and the profile
// dialog to re-open it. Changed only once a port has really opened. UI thread only.

#include <string>

extern std::string g_portName;    // "/dev/ttyS2" until a port opened
extern int g_portBaudRate;        // -1 until a port opened
extern std::string g_portParity;  // "N", "E" or "O"; "N" until a port opened
