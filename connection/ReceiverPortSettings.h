#pragma once
// The serial port the connection session last opened, read by the loaders and the profile dialog
// to re-open it. Changed only once a port has really opened. The program holds one, made where
// the dialogs are put together; UI thread only.

#include <string>

struct ReceiverPortSettings {
    std::string portName = "/dev/ttyS2";  // until a port opened
    int baudRate = -1;                    // until a port opened
    std::string parity = "N";             // "N", "E" or "O"

    // The parity's letter; 'N' when none is set.
    char ParityLetter() const { return parity.empty() ? 'N' : parity[0]; }
};
