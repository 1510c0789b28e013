#pragma once
// Obsforge's lists of the frame names a log may hold: the binary messages it reads whole and the
// text replies it skips by their line. Names are compared whole, brackets included.

#include <string_view>

enum class LogFrameNameKind {
    kBinary,
    kReply,
    kUnknown,
};

LogFrameNameKind ClassifyListedFrameName(std::string_view name);
