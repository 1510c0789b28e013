#include "history/HistoryFromLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "history/HistoryRecorder.h"
#include "message/GlonassChannelTable.h"
#include "model/ReceiverModel.h"

namespace {

constexpr size_t kReadBytes = 64 * 1024;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Hands every packet the framer finished to the model.
void TakePackets(CQZTFlexIOZephStreamProc& framer, CQZTFlexIOPacket& packet, ReceiverModel& model) {
    while (framer.HasPacket()) {
        framer.PopPacket(packet);
        model.Take(packet.GetName(), packet.GetSourceId(), packet.GetType(), packet.GetData(),
                   packet.GetLength());
    }
}

}  // namespace

bool HistoryFromLog(const std::string& path, ReceiverHistory& history, const HistoryLogHooks& hooks,
                    std::string& error) {
    history.Clear();
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    long size = 0;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) size = std::ftell(file.get());
    std::rewind(file.get());

    GlonassChannelTable glonassChannels;
    ReceiverModel model(glonassChannels);
    HistoryRecorder recorder(history, glonassChannels);
    model.AddStateObserver(recorder);
    CQZTFlexIOZephStreamProc framer(0);
    // A packet is large; one is reused for the whole file.
    auto packet = std::make_unique<CQZTFlexIOPacket>();
    std::vector<char> bytes(kReadBytes);
    size_t done = 0;
    for (;;) {
        if (hooks.stopAsked && hooks.stopAsked()) {
            error = "stopped";
            return false;
        }
        const size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
        if (read > 0 && framer.Feed(bytes.data(), int(read)) != 0) TakePackets(framer, *packet, model);
        done += read;
        if (hooks.progress && size > 0) hooks.progress(double(done) / double(size));
        if (read < bytes.size()) break;
    }
    if (std::ferror(file.get())) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    framer.Flush();
    TakePackets(framer, *packet, model);
    recorder.EndEpoch();
    if (!history.Last()) {
        error = path + ": no receiver measurements or fixes in the file";
        return false;
    }
    if (hooks.progress) hooks.progress(1.0);
    return true;
}
