#include "tests/support/FrameMutation.h"

void ForEachDamagedFrame(const std::string& frame, const std::function<void(const std::string& damaged)>& use) {
    for (size_t length = 0; length < frame.size(); ++length) use(frame.substr(0, length));
    for (size_t i = 0; i < frame.size(); ++i) {
        for (char replacement : {'\x00', '\xFF'}) {
            std::string damaged = frame;
            damaged[i] = replacement;
            use(damaged);
        }
    }
}
