#pragma once
// Reading and writing helpers for a non-blocking serial port descriptor, shared by the serial
// port devices.

#include <cstddef>

class Event;

enum class SerialWriteResult {
    kDone,        // every byte went out
    kIncomplete,  // stopped, or the port took no bytes within the wait for room
    kHungUp,      // the port reported a hang-up while the write waited for room
    kFailed,      // write failed; the error says why
};

// errno values with which a read or write reports a port that is gone.
bool IsSerialHangUpError(int error);

// Writes every byte to a non-blocking port, in as many writes as it takes. When the port's buffer
// is full it waits for room, up to roomWaitMs each time; a set stop event cuts the wait short.
// *error is errno of a kFailed write.
SerialWriteResult WriteAllToSerialPort(int fd, const char* data, size_t length, const Event& stop,
                                       int roomWaitMs, int* error);
