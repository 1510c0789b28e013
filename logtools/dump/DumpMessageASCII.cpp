#include "logtools/dump/DumpMessageASCII.h"

#include "message/TextHelpers.h"

void DumpMessageASCII::WriteHeader(FILE*) {
    reply_.clear();
    matched_ = false;
}

bool DumpMessageASCII::DumpNext(FILE* log, FILE* out) {
    for (int read = 0; read <= kCharLimit; ++read) {
        const int c = std::getc(log);
        if (c == EOF) {
            // The last reply of the log has nothing behind it to end it.
            if (std::feof(log)) WriteReply(out);
            return true;
        }
        if (c == '[' || c == '$') {
            WriteReply(out);
            StartReply(char(c));
            continue;
        }
        // A reply that did not start with the name is never written: its bytes need no keeping.
        if (!matched_ && reply_.size() > MessageName().size()) continue;
        reply_ += char(c);
        if (!matched_ && reply_ == MessageName()) {
            matched_ = true;
            if (MatlabFormat()) reply_.clear();  // the copy starts after the keyword
        }
    }
    return true;
}

void DumpMessageASCII::StartReply(char first) {
    reply_.assign(1, first);
    matched_ = false;
}

void DumpMessageASCII::WriteReply(FILE* out) {
    if (!matched_) return;
    matched_ = false;
    if (reply_.find('\r', 1) == std::string::npos) return;
    WriteTextMode(out, reply_);
    AddLines(1);
}
