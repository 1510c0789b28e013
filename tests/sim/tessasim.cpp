// tessasim: a simulated receiver on a pseudo-terminal (and on loopback TCP/UDP when asked), for
// running Tessaview by hand. Prints the pseudo-terminal's path as its first line, then one
// connection string per network receiver, and serves until SIGINT, SIGTERM or the end of its
// standard input. Each receiver has two boards with their boot loaders and a geoid-table store,
// so the firmware, multi-image and geoid loaders run against it. A line "sent" on standard input
// is answered with "sent N", the bytes written to the pseudo-terminal so far. With --replay-rinex
// the pseudo-terminal's receiver replays real observations (SimRinexReplay) from the first command
// it hears on, so a program that connects gets the file from its first epoch; with --replay-start
// input it waits for a line "replay" as well, so what a program passes on can be joined first.
// Once the last epoch is on the line it prints "replay done".

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimBulkStore.h"
#include "tests/sim/SimFullSky.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/sim/SimMovingFix.h"
#include "tests/sim/SimReplayPacer.h"
#include "tests/sim/SimRinexReplay.h"
#include "tests/sim/SocketReceiver.h"

namespace {

constexpr int kDefaultBaud = 57600;

const char kUsage[] =
    "usage: tessasim [--baud RATE|any] [--output NAME[,SECONDS]]... [--port-identity ID]\n"
    "                [--product NAME[,SERIAL]] [--tcp PORT] [--udp PORT] [--sky full]\n"
    "                [--epochs WEEK,TOW_MS,STEP_MS] [--fix moving]\n"
    "                [--replay-rinex OBS,NAV[,STEP_MS]] [--replay-start command|input]\n"
    "                [--replay-repeat SECONDS]\n"
    "  --baud          the receiver's line speed (default 57600); 'any' answers at every speed;\n"
    "                  \"[PORT],RATE\" or \"[PORT]ID,RATE\" moves it as on a receiver\n"
    "  --output        an output streaming from the start, every SECONDS (default 1)\n"
    "  --port-identity the port the ping reply names: 1 to 6 (2 and 4 reach the I/O board), USB1, BT ...\n"
    "  --product       what \"[PRODUCTINFO]\" answers (default VERIDON,12345)\n"
    "  --tcp/--udp     also serve on 127.0.0.1 at PORT\n"
    "  --sky full      twelve GPS and eight GLONASS satellites on L1 and L2\n"
    "  --fix moving    \"[PVT1B]\" a 3D fix in the compact form that wanders by up to a metre\n"
    "  --epochs        the frames sent together share one time, the first WEEK,TOW_MS, each later\n"
    "                  group STEP_MS on (a step longer than the period runs the day fast)\n"
    "  --replay-rinex  from the first command heard on, the pseudo-terminal's receiver replays the\n"
    "                  RINEX 2 observation file OBS with its GPS navigation file NAV: per epoch the\n"
    "                  leap seconds, new ephemerides, a fix at the file's position and the measurements,\n"
    "                  at the file's times; epochs STEP_MS apart (default: the file's own spacing)\n"
    "  --replay-start  command (default): the replay starts at the first command heard; input: at the\n"
    "                  first command heard once a line \"replay\" came on standard input\n"
    "  --replay-repeat the file's epochs again and again, time going on, until SECONDS are covered\n"
    "The receiver has a navigation board and an I/O board, each with its boot loader (the firmware\n"
    "and multi-image loaders write into them), answers \"[VERSION]\" with the BOOT1, BOOT2 and NAV rows\n"
    "and \"[PIOVERSION]\" with the I/O board's, and stores geoid tables sent with \"[LOADBULKB]\".\n";

struct Options {
    int baud = kDefaultBaud;
    std::string portIdentity = "1";
    std::string product = "VERIDON";
    std::string serial = "12345";
    std::vector<std::string> outputs;  // "NAME,SECONDS"
    int tcpPort = -1;
    int udpPort = -1;
    bool fullSky = false;
    bool movingFix = false;
    bool epochs = false;
    unsigned long epochWeek = 0, epochTowMs = 0, epochStepMs = 0;
    std::string replayObs, replayNav;  // empty: no replay
    long replayStepMs = -1;            // -1: the file's own spacing
    int replayRepeatS = 0;             // 0: the file once
    bool replayOnInput = false;        // also waits for "replay" on standard input
};

// "WEEK,TOW_MS,STEP_MS" with a week below 65536, a time within the week and a step of at least 1 ms.
bool ParseEpochs(const char* text, Options* options) {
    unsigned long values[3] = {};
    const char* cursor = text;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        values[i] = std::strtoul(cursor, &end, 10);
        if (end == cursor || *end != (i < 2 ? ',' : '\0')) return false;
        cursor = end + 1;
    }
    if (values[0] > 65535 || values[1] >= 604800000ul || values[2] == 0) return false;
    options->epochs = true;
    options->epochWeek = values[0];
    options->epochTowMs = values[1];
    options->epochStepMs = values[2];
    return true;
}

// "OBS,NAV[,STEP_MS]": two paths without commas and a step of 0 to 3600000 ms.
bool ParseReplay(const std::string& text, Options* options) {
    const size_t first = text.find(',');
    if (first == std::string::npos || first == 0) return false;
    const size_t second = text.find(',', first + 1);
    options->replayObs = text.substr(0, first);
    options->replayNav =
        text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (options->replayNav.empty()) return false;
    if (second == std::string::npos) return true;
    const char* step = text.c_str() + second + 1;
    char* end = nullptr;
    options->replayStepMs = std::strtol(step, &end, 10);
    return end != step && *end == '\0' && options->replayStepMs >= 0 && options->replayStepMs <= 3600000;
}

bool ParsePort(const char* text, int* port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 65535) return false;
    *port = int(value);
    return true;
}

bool ParseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (option == "--baud") {
            if (std::strcmp(value, "any") == 0) {
                options->baud = PtyReceiver::kAnySpeed;
                continue;
            }
            char* end = nullptr;
            options->baud = int(std::strtol(value, &end, 10));
            if (end == value || *end != '\0' || options->baud <= 0) return false;
        } else if (option == "--output") {
            const std::string output = value;
            options->outputs.push_back(output.find(',') == std::string::npos ? output + ",1" : output);
        } else if (option == "--port-identity") {
            options->portIdentity = value;
        } else if (option == "--product") {
            const std::string product = value;
            const size_t comma = product.find(',');
            options->product = product.substr(0, comma);
            options->serial = comma == std::string::npos ? "" : product.substr(comma + 1);
            if (options->product.empty()) return false;
        } else if (option == "--tcp") {
            if (!ParsePort(value, &options->tcpPort)) return false;
        } else if (option == "--udp") {
            if (!ParsePort(value, &options->udpPort)) return false;
        } else if (option == "--sky") {
            if (std::strcmp(value, "full") != 0) return false;
            options->fullSky = true;
        } else if (option == "--fix") {
            if (std::strcmp(value, "moving") != 0) return false;
            options->movingFix = true;
        } else if (option == "--epochs") {
            if (!ParseEpochs(value, options)) return false;
        } else if (option == "--replay-rinex") {
            if (!ParseReplay(value, options)) return false;
        } else if (option == "--replay-repeat") {
            char* end = nullptr;
            const long seconds = std::strtol(value, &end, 10);
            if (end == value || *end != '\0' || seconds < 1 || seconds > 7 * 86400) return false;
            options->replayRepeatS = int(seconds);
        } else if (option == "--replay-start") {
            if (std::strcmp(value, "command") != 0 && std::strcmp(value, "input") != 0) return false;
            options->replayOnInput = std::strcmp(value, "input") == 0;
        } else {
            return false;
        }
    }
    return true;
}

// The boards and stores a receiver has besides its command rows; each receiver its own.
void InstallBoards(SimulatedReceiverProtocol& protocol, const Options& options) {
    auto navigation = std::make_shared<SimBootLoaderTarget>(SharedSteadyClock());
    navigation->SetNavigationImage("1.0.0");
    SimBootLoaderTarget::Install(protocol, navigation);
    auto io = std::make_shared<SimIoBoard>(SharedSteadyClock());
    io->SetProduct(options.product, options.serial);
    SimIoBoard::Install(protocol, io);
    SimBulkStore::Install(protocol, std::make_shared<SimBulkStore>());
}

// A receiver as the options ask: its boards, its sky and its epochs.
void Configure(SimulatedReceiverProtocol& protocol, const Options& options) {
    InstallBoards(protocol, options);
    if (options.fullSky) UseFullSky(protocol);
    if (options.movingFix) protocol.AddOutput("PVT1B", SimMovingFix::kForm, SimMovingFix::PayloadSource());
    if (options.epochs)
        protocol.UseEpochs(uint16_t(options.epochWeek), uint32_t(options.epochTowMs),
                           uint32_t(options.epochStepMs));
}

// Switches the outputs on through the receiver's own command; false with a message when refused.
bool StartOutputs(SimulatedReceiverProtocol& protocol, const std::vector<std::string>& outputs) {
    for (const std::string& output : outputs) {
        const std::string reply = protocol.Receive("[OUTPUT]" + output.substr(0, output.find(',')) +
                                                   ",ONTIME," + output.substr(output.find(',') + 1) + "\r\n");
        if (reply != "[OK]OUTPUT\r\n") {
            std::fprintf(stderr, "tessasim: output %s refused\n", output.c_str());
            return false;
        }
    }
    return true;
}

// Answers each "sent" line of input with the bytes the pseudo-terminal's receiver has written, and
// "replay" with "replay released" once it lets a held replay start.
void AnswerQueries(std::string& input, const PtyReceiver& pty, SimReplayPacer* replay) {
    for (size_t end = input.find('\n'); end != std::string::npos; end = input.find('\n')) {
        std::string line = input.substr(0, end);
        input.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "sent") {
            std::printf("sent %zu\n", pty.SentCount());
        } else if (line == "replay" && replay != nullptr) {
            replay->Release();
            std::printf("replay released\n");
        } else {
            std::printf("unknown request: %s\n", line.c_str());
        }
        std::fflush(stdout);
    }
}

// Waits for SIGINT, SIGTERM or the end of standard input, answering queries and sending the
// replay's epochs (if any) meanwhile; false when the wait itself failed or an epoch could not be
// built.
constexpr int kReplaySentWaitMs = 60000;

bool ServeUntilStopped(int signals, PtyReceiver& pty, SimReplayPacer* replay) {
    bool inputOpen = true;
    bool doneTold = false;
    std::string input;
    for (;;) {
        pollfd ready[2] = {{signals, POLLIN, 0}, {inputOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        if (poll(ready, 2, replay ? replay->WaitMs() : -1) < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "tessasim: poll: %s\n", std::strerror(errno));
            return false;
        }
        if (ready[0].revents != 0) return true;
        const bool heard = !pty.Protocol().Lines().empty();
        const auto send = [&](std::string bytes) { pty.Send(std::move(bytes)); };
        std::string error;
        if (replay && !replay->SendDue(heard, send, &error)) {
            std::fprintf(stderr, "tessasim: replay: %s\n", error.c_str());
            return false;
        }
        // Told once the last epoch's bytes are on the line, not merely queued.
        if (replay && replay->Done() && !doneTold && pty.WaitUntilSent(kReplaySentWaitMs)) {
            std::printf("replay done\n");
            std::fflush(stdout);
            doneTold = true;
        }
        if (ready[1].revents != 0) {
            char buffer[256];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return true;
            if (n > 0) {
                input.append(buffer, size_t(n));
                AnswerQueries(input, pty, replay);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Blocked before any thread starts, so every thread leaves them to the signal descriptor.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    const int signals =
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr) == 0 ? signalfd(-1, &stopSignals, SFD_CLOEXEC) : -1;
    if (signals < 0) {
        std::fprintf(stderr, "tessasim: cannot take SIGINT and SIGTERM: %s\n", std::strerror(errno));
        return 1;
    }
    SimRinexReplay replay;
    std::string error;
    if (!options.replayObs.empty() &&
        !replay.Open(options.replayObs, options.replayNav, &error, options.replayRepeatS)) {
        std::fprintf(stderr, "tessasim: %s\n", error.c_str());
        return 1;
    }
    try {
        PtyReceiver pty(options.portIdentity, options.baud);
        std::vector<std::unique_ptr<SocketReceiver>> network;
        if (options.tcpPort > 0) {
            network.push_back(std::make_unique<SocketReceiver>(SocketReceiver::Transport::kTcp, "ETH1",
                                                               SharedSteadyClock(),
                                                               uint16_t(options.tcpPort)));
        }
        if (options.udpPort > 0) {
            network.push_back(std::make_unique<SocketReceiver>(SocketReceiver::Transport::kUdp, "ETH2",
                                                               SharedSteadyClock(),
                                                               uint16_t(options.udpPort)));
        }
        Configure(pty.Protocol(), options);
        for (const auto& receiver : network) Configure(receiver->Protocol(), options);
        bool started = StartOutputs(pty.Protocol(), options.outputs);
        for (const auto& receiver : network)
            started = started && StartOutputs(receiver->Protocol(), options.outputs);
        if (!started) return 2;
        // The threads planned their first wait before the outputs were on.
        pty.Wake();
        for (const auto& receiver : network) receiver->Wake();

        std::printf("%s\n", pty.SlavePath().c_str());
        for (const auto& receiver : network) std::printf("%s\n", receiver->ConnectionString().c_str());
        std::fflush(stdout);
        SimReplayPacer pacer(replay, options.replayStepMs, SharedSteadyClock(), options.replayOnInput);
        const bool served = ServeUntilStopped(signals, pty, options.replayObs.empty() ? nullptr : &pacer);
        close(signals);
        return served ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessasim: %s\n", error.what());
        return 1;
    }
}
