#include "converter/BatchConsoleReporter.h"

#include "logtools/rinex/RinexResultText.h"

void BatchConsoleReporter::Message(const std::string& text) { WriteLine(out_, std::string(), text); }

void BatchConsoleReporter::Failure(const std::string& text) { WriteLine(err_, failurePrefix_, text); }

void BatchConsoleReporter::WriteLine(std::ostream& stream, const std::string& prefix,
                                     const std::string& text) {
    size_t length = text.size();
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    const std::lock_guard<std::mutex> lock(mutex_);
    stream << prefix;
    stream.write(text.data(), static_cast<std::streamsize>(length));
    stream << '\n';
    stream.flush();
}

void BatchConsoleReporter::Result(int code) {
    const std::string text = RinexResultText(code);
    if (!text.empty()) Failure(text);
}
