#include <sys/types.h>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "message/CZephMEAS1B.h"

namespace {

constexpr off_t kDetectionWindow = 40960;

}  // namespace

bool DetectZephLog(FILE* log, GlonassChannelTable& channels) {
    if (log == nullptr) return false;
    const off_t begin = ftello(log);
    if (begin < 0) return false;
    CZephMEAS1B meas(channels);
    // A damaged frame does not end the search: the next one within the window may decide.
    for (;;) {
        const off_t used = ftello(log) - begin;
        if (used < 0 || used >= kDetectionWindow) return false;
        const int result = meas.ReadFromFile(log, static_cast<int>(kDetectionWindow - used));
        if (result == 0) return true;
        if (result == kReadFrameEndOfFile || result == kReadFrameScanLimit ||
            result == kReadFrameNameTooLong) {
            return false;
        }
    }
}

bool DetectZephLogInWholeLog(FILE* log, CZephMEAS1B& meas, const RinexControl* control) {
    if (log == nullptr) return false;
    // Damaged or refused frames do not end the search, so one bad frame at the start of a long
    // framed log does not turn it into a block log.
    for (;;) {
        if (control != nullptr) control->CheckPoint();
        const off_t before = ftello(log);
        const int result = meas.ReadFromFile(log, static_cast<int>(kDetectionWindow));
        if (result == 0) return true;
        if (result == kReadFrameEndOfFile || result == kReadFrameNameTooLong) return false;
        if (before < 0 || ftello(log) <= before) return false;  // no progress: nothing more to read
    }
}
