#pragma once
// A stdio stream that compresses what the writers put into it on its way to the file: through the
// Compact RINEX encoder and/or zlib's gzip, in one pass and in bounded memory. The writers see a
// plain FILE*; a refused byte (a full disk, a record the compact form cannot hold) makes the
// stream's writes or its fclose fail as a plain file's would.

#include <cstdio>
#include <string>

#include "logtools/rinex/RinexCompression.h"

class RinexCompressionStream {
  public:
    // Creates (truncates) path and returns the stream, or null (errno set) when it cannot be
    // created. fclose finishes the compression and closes the file. When the compression refuses
    // the text, failure (which must outlive the stream) gets the reason.
    static FILE* Open(const std::string& path, const RinexCompression& compression,
                      std::string* failure = nullptr);
};
