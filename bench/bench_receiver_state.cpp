// What the receiver state costs the model per packet: an hour of a 1 Hz stream (position,
// measurements of twelve GPS satellites on L1 and L2, channel status, a battery reply a minute)
// decoded through the message registry alone, as the model did before it kept a state, and read
// into the state by the reader, which decodes the same way and fills the fields.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "message/MessageRegistry.h"
#include "model/ReceiverStateReader.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PackedMeasPayload.h"
#include "tests/support/PvtPayload.h"

namespace {

using Packet = std::pair<std::string, std::string>;  // name, bytes

std::string Measurements() {
    std::vector<PackedSatellite> satellites;
    for (uint8_t prn = 1; prn <= 12; ++prn) {
        PackedSatellite satellite = OneSignal(prn, ExtWord(0, 0, 45));
        satellite.signals.push_back({ExtWord(1, 0, 38), 0, PhaseDoppler(0, 0)});
        satellites.push_back(satellite);
    }
    return PackedPayload(satellites);
}

std::string ChannelStatus() {
    ChnlStatusFullValues values;
    for (uint8_t prn = 1; prn <= 12; ++prn)
        values.satellites.push_back({prn, 0, uint16_t(prn * 30), 40, 0, {{prn, 0, 9, 0, 180, 0, 0, 0}}});
    return ChnlStatusFullPayload(values);
}

std::vector<Packet> HourOfPackets() {
    const std::string meas = Measurements();
    const std::string status = ChannelStatus();
    std::vector<Packet> packets;
    for (uint32_t second = 0; second < 3600; ++second) {
        const FrameHeader header{2200, second * 1000, 0, 1};
        packets.emplace_back("[PVT1B]", BuildFrame("[PVT1B]", header, PvtFullPayload(SamplePvtFullValues())));
        packets.emplace_back("[MEAS1B]", BuildFrame("[MEAS1B]", {2200, second * 1000, 2, 1}, meas));
        packets.emplace_back("[CHNLSTATUS1B]", BuildFrame("[CHNLSTATUS1B]", header, status));
        if (second % 60 == 0)
            packets.emplace_back("[BATSTAT]", "[BATSTAT]EXT,0,12.1,7.9,30,GOOD,8.0,-5,LOW\r\n");
    }
    return packets;
}

void BM_RegistryDecodeOnly(benchmark::State& state) {
    const std::vector<Packet> packets = HourOfPackets();
    GlonassChannelTable channels;
    for (auto _ : state) {
        for (const Packet& packet : packets) {
            benchmark::DoNotOptimize(MessageRegistry::Decode(packet.first, packet.second.data(),
                                                             int(packet.second.size()), channels));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(packets.size()));
}
BENCHMARK(BM_RegistryDecodeOnly)->Unit(benchmark::kMillisecond);

void BM_ReadIntoState(benchmark::State& state) {
    const std::vector<Packet> packets = HourOfPackets();
    GlonassChannelTable channels;
    ReceiverStateReader reader(channels);
    for (const Packet& packet : packets) {
        if (reader.Take(packet.first, packet.second.data(), int(packet.second.size())).changes == 0) {
            state.SkipWithError("a fixture packet set nothing");
            return;
        }
    }
    for (auto _ : state) {
        for (const Packet& packet : packets) {
            benchmark::DoNotOptimize(
                reader.Take(packet.first, packet.second.data(), int(packet.second.size())));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(packets.size()));
}
BENCHMARK(BM_ReadIntoState)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
