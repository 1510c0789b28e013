#pragma once
// The multi-image download's trace: five categories, each switched on by its setting, routed to the
// log window and, when copying to a file, to the trace file.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "loaders/tables/UnifileTraceOutput.h"
#include "loaders/tables/UnifileTraceSettings.h"

class UnifileTrace {
  public:
    using LocalClock = std::function<std::tm()>;

    // settings is read at every line, so changed options apply from the next one.
    UnifileTrace(const UnifileTraceSettings& settings, UnifileTraceOutput& output, LocalClock localNow);

    void EntryExit(const std::string& text);
    void Error(const std::string& text);
    void StateMachine(const std::string& text);
    void LoadData(const std::string& text);
    void User(const std::string& text);

    // A User line with the text of a boot loader's error code.
    void ReportBootLoaderError(uint32_t code);

  private:
    void Write(bool enabled, const char* prefix, bool windowAlways, const std::string& text);

    const UnifileTraceSettings& settings_;
    UnifileTraceOutput& output_;
    LocalClock localNow_;
    bool fileFailureReported_ = false;
};
