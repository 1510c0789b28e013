#include "tests/support/MixedFrameLog.h"

#include <random>

#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/NoiseBytes.h"

std::string MixedFrameLog(uint32_t seed, int frames) {
    static const char* const kNames[] = {"[MEAS1B]", "[PVT1B]", "[EPHEM1B]", "[ALM1B]", "[]", "[MEAS1]"};
    static const char* const kReplies[] = {"[PING]\r\n", "[VERSION]NAV, 1.04.2\r\n", "[OK]ALM1B\r\n",
                                           "[OUTPUT]PVT1B,ONTIME,1.0*5A\r\n", "[x]\r\n"};
    const std::string noise = NoiseBytes(4096);
    std::mt19937 random(seed);
    std::string log;
    for (int f = 0; f < frames; ++f) {
        std::string payload(random() % 300, '\0');
        for (char& byte : payload) byte = char(random());
        std::string frame = BuildFrame(kNames[random() % 6], {2200, uint32_t(f) * 1000, uint8_t(random() % 3), 0},
                                       payload);
        switch (random() % 12) {
            case 0:
                frame = WithWrongCrc(frame);
                break;
            case 1:
                frame[frame.size() - 7] = '#';  // no star
                break;
            case 2:
                frame[frame.size() - 1] = ' ';  // no LF
                break;
            case 3:
                frame.resize(random() % frame.size());
                break;
            case 4:
                frame = kReplies[random() % 5];
                break;
            case 5:
                frame += noise.substr(random() % 4000, random() % 40);
                break;
            default:
                break;
        }
        log += frame;
    }
    // The last frame cut inside.
    const std::string last = BuildFrame("[MEAS1B]", {2200, 0, 1, 0}, std::string(100, '\x11'));
    return log + last.substr(0, random() % last.size());
}
