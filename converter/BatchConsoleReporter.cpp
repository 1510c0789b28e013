#include "converter/BatchConsoleReporter.h"

#include "logtools/rinex/RinexResultText.h"

void BatchConsoleReporter::Message(const std::string& text) {
    size_t length = text.size();
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    const std::lock_guard<std::mutex> lock(mutex_);
    out_.write(text.data(), static_cast<std::streamsize>(length));
    out_ << '\n';
    out_.flush();
}

void BatchConsoleReporter::Result(int code) {
    const std::string text = RinexResultText(code);
    if (!text.empty()) Message(text);
}
