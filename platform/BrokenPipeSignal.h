#pragma once
// A write to a socket whose peer went away raises SIGPIPE, which ends the program; OpenSSL writes
// without MSG_NOSIGNAL, so a thread that runs TLS links blocks the signal and gets EPIPE instead.

// Blocks SIGPIPE on the calling thread.
void BlockBrokenPipeSignal();
