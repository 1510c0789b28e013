#pragma once
// Why the last operation of the I/O layer failed: its error code, the system's errno at that
// moment (0 when the failure was not the system's) and the system's text for it.

#include <string>

struct FlexIOFailure {
    int code = 0;
    int error = 0;
    std::string text;
};
