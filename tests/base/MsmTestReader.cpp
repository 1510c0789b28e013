#include "tests/base/MsmTestReader.h"

#include "message/Rtcm3BitReader.h"

std::optional<MsmTestMessage> ReadMsm(std::string_view payload) {
    Rtcm3BitReader in(payload);
    MsmTestMessage m;
    bool complete = true;
    auto u = [&](int bits) {
        const auto value = in.Unsigned(bits);
        complete = complete && value.has_value();
        return value.value_or(0);
    };
    auto s = [&](int bits) {
        const auto value = in.Signed(bits);
        complete = complete && value.has_value();
        return value.value_or(0);
    };
    m.number = int(u(12));
    const int kind = m.number % 10;
    if (kind != 4 && kind != 7) return std::nullopt;
    const bool seven = kind == 7;
    m.station = int(u(12));
    m.epoch = uint32_t(u(30));
    m.more = u(1) != 0;
    u(3 + 7 + 2 + 2 + 1 + 3);
    const uint64_t satelliteMask = u(64);
    const uint64_t signalMask = u(32);
    for (int i = 0; i < 64; ++i) {
        if ((satelliteMask >> (63 - i)) & 1u) m.satellites.push_back(i + 1);
    }
    for (int i = 0; i < 32; ++i) {
        if ((signalMask >> (31 - i)) & 1u) m.signals.push_back(i + 1);
    }
    for (int sat : m.satellites) {
        for (int sig : m.signals) {
            if (u(1) != 0) m.cells.push_back({sat, sig});
        }
    }
    for (size_t i = 0; i < m.satellites.size(); ++i) m.roughMs.push_back(int(u(8)));
    if (seven) {
        for (size_t i = 0; i < m.satellites.size(); ++i) m.extendedInfo.push_back(int(u(4)));
    }
    for (size_t i = 0; i < m.satellites.size(); ++i) u(10);
    if (seven) {
        for (size_t i = 0; i < m.satellites.size(); ++i) s(14);
    }
    for (MsmTestCell& cell : m.cells) cell.fineRange = s(seven ? 20 : 15);
    for (MsmTestCell& cell : m.cells) cell.finePhase = s(seven ? 24 : 22);
    for (MsmTestCell& cell : m.cells) cell.lock = int(u(seven ? 10 : 4));
    for (MsmTestCell& cell : m.cells) cell.halfCycle = int(u(1));
    for (MsmTestCell& cell : m.cells) cell.cnr = int(u(seven ? 10 : 6));
    if (seven) {
        for (MsmTestCell& cell : m.cells) cell.fineRate = s(15);
    }
    if (!complete) return std::nullopt;
    return m;
}
