#include "flexio/CQZTFlexIO.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdlib>

#include "flexio/CQZTLock.h"
#include "flexio/FlexIOErrorLog.h"
#include "flexio/FlexIOMessages.h"
#include "message/TextHelpers.h"
#include "platform/WaitAny.h"

namespace {

constexpr int kErrorWorkerPass = 90;
constexpr int kErrorInputConfigure = 175;
constexpr int kErrorOutputConfigure = 179;
constexpr int kErrorWrap = 180;
constexpr int kErrorUnknownInputType = 256;
constexpr int kErrorInputOpen = 257;
constexpr int kErrorUnknownOutputType = 261;
constexpr int kErrorOutputOpen = 262;
constexpr int kErrorSendRefused = 263;
constexpr int kErrorOutputWrite = 264;
constexpr int kErrorHeldOutputFull = 265;
constexpr int kErrorCloseNotHandedOn = 266;

const char kAllPackets[] = "ALL";
// Storage the worker keeps between passes; a larger burst's goes back to the heap.
constexpr size_t kKeptBatchBytes = 256 * 1024;

}  // namespace

CQZTFlexIO::CQZTFlexIO(MessageRouter& router, DeviceFactory factory, FlexIOErrorLog& errorLog,
                       size_t queueBudgetBytes)
    : router_(router), errorLog_(errorLog), factory_(std::move(factory)), queue_(queueBudgetBytes) {}

CQZTFlexIO::~CQZTFlexIO() {
    SetEventSink(nullptr);
    // Nobody waits for room from now on, so every device thread can finish.
    queue_.Stop();
    // No lock is held while a device is closed: its thread may be delivering a packet, and
    // Close hands the framer's held bytes to the queue.
    DeviceMap inputs;
    {
        CQZTLock lock(&inputsLock_);
        inputs.swap(inputs_);
    }
    for (auto& [id, device] : inputs) device->Close();
    inputs.clear();

    worker_.Stop();
    // What the worker left (or all of it when it never ran) still goes to the logs.
    FlexIOPacketQueue::Batch batch;
    while (queue_.TakeAll(&batch)) {
        DrainToOutputs(batch, 0);
        batch.Clear();
    }

    DeviceMap outputs;
    {
        CQZTLock lock(&outputsLock_);
        outputs.swap(outputs_);
    }
    for (auto& [id, device] : outputs) device->Close();
}

bool CQZTFlexIO::Start() {
    // Running before its first pass, so a close made meanwhile waits for what it queued.
    queue_.SetWorkerRunning(true);
    const bool started = worker_.Start([this](const Event& stop) {
        RunWorker(stop);
        queue_.SetWorkerRunning(false);
    });
    if (!started) queue_.SetWorkerRunning(false);
    return started;
}

std::unique_ptr<CQZTFlexIODevice> CQZTFlexIO::Make(int deviceType) {
    return factory_ ? factory_(deviceType, errorLog_) : nullptr;
}

std::unique_ptr<CQZTFlexIODevice> CQZTFlexIO::CreateAndOpen(std::unique_ptr<CQZTFlexIODevice> device,
                                                            const std::string& config, const OpenErrors& errors,
                                                            const std::function<void(CQZTFlexIODevice&)>& prepare,
                                                            int* outState) {
    if (!device) {
        errorLog_.Log(errors.unknownType);
        return nullptr;
    }
    device->SetId(++nextDeviceId_);
    device->SetEventCallback([this](const FlexIODeviceEvent& event) { OnDeviceEvent(event); });
    prepare(*device);
    if (device->Configure(config.c_str(), 0) != DEVICE_CONFIGURED) {
        errorLog_.Log(errors.configure);
        CloseRefused(*device);
        return nullptr;
    }
    const int state = device->Open();
    // A network link connects on its own thread and reports the outcome as an event.
    const bool opened = state == DEVICE_OPEN || (state == DEVICE_OPENING && errors.acceptOpening);
    if (!opened) {
        errorLog_.Log(errors.open);
        CloseRefused(*device);
        return nullptr;
    }
    if (outState != nullptr) *outState = state;
    return device;
}

void CQZTFlexIO::CloseRefused(CQZTFlexIODevice& device) {
    // Keeps the system's error of the refused open for the caller; a refused device reports nothing.
    const int savedErrno = errno;
    device.SetEventCallback(nullptr);
    queue_.BeginClosing(device.GetId());
    device.Close();
    queue_.EndClosing(device.GetId());
    errno = savedErrno;
}

int CQZTFlexIO::CloseAndDelete(DeviceMap& devices, CQZTLockableObject& lock, int id) {
    std::unique_ptr<CQZTFlexIODevice> device;
    {
        CQZTLock hold(&lock);
        auto it = devices.find(id);
        if (it == devices.end()) return FLEXIO_NO_SUCH_DEVICE;
        device = std::move(it->second);
        devices.erase(it);
    }
    // A device thread waiting for room in the queue is let go before Close joins it.
    queue_.BeginClosing(id);
    device->Close();
    queue_.EndClosing(id);
    return FLEXIO_DONE;
}

bool CQZTFlexIO::OpenInputDevice(int deviceType, const std::string& config, int* outId, int* outState,
                                 const std::vector<int>& followers) {
    auto device = CreateAndOpen(
        Make(deviceType), config, {kErrorUnknownInputType, kErrorInputConfigure, kErrorInputOpen, true},
        [this, &followers](CQZTFlexIODevice& d) {
            d.SetDataCallback([this](int id, CQZTFlexIOPacket* packet) { return OnDeviceData(id, packet); });
            // Before the device reads: a follower misses none of its bytes.
            LinkOutputs(followers, d.GetId());
        },
        outState);
    if (!device) return false;
    const int id = device->GetId();
    {
        CQZTLock lock(&inputsLock_);
        inputs_.emplace(id, std::move(device));
    }
    if (outId != nullptr) *outId = id;
    return true;
}

int CQZTFlexIO::CloseInputDevice(int id) {
    const int result = CloseAndDelete(inputs_, inputsLock_, id);
    if (result != FLEXIO_DONE) return result;
    // The frame the device held as it closed is queued now: its windows get it before they go,
    // unless the worker is stuck (in a log on a stalled disk), which must not hold the caller.
    if (!queue_.WaitUntilHandled(queue_.Mark(), kCloseHandOnWaitMs)) errorLog_.Log(kErrorCloseNotHandedOn);
    DropSubscriptionsOf(id);
    return result;
}

std::unique_ptr<CQZTFlexIODevice> CQZTFlexIO::CreateOutput(int deviceType, const std::string& config,
                                                           int linkedInputId) {
    if (deviceType == FLEXIO_DEVICE_ETHERNET) {
        errorLog_.Log(kErrorUnknownOutputType);
        return nullptr;
    }
    return CreateOutput(Make(deviceType), config, linkedInputId);
}

std::unique_ptr<CQZTFlexIODevice> CQZTFlexIO::CreateOutput(std::unique_ptr<CQZTFlexIODevice> device,
                                                           const std::string& config, int linkedInputId) {
    return CreateAndOpen(
        std::move(device), config, {kErrorUnknownOutputType, kErrorOutputConfigure, kErrorOutputOpen, false},
        [linkedInputId](CQZTFlexIODevice& d) { d.SetLinkedInputId(linkedInputId); }, nullptr);
}

bool CQZTFlexIO::AddOutput(std::unique_ptr<CQZTFlexIODevice> device, int* outId) {
    if (outId != nullptr) *outId = 0;
    if (!device) return false;
    const int id = device->GetId();
    {
        CQZTLock lock(&outputsLock_);
        outputs_.emplace(id, std::move(device));
    }
    if (outId != nullptr) *outId = id;
    return true;
}

void CQZTFlexIO::LinkOutputs(const std::vector<int>& outputIds, int inputId) {
    CQZTLock lock(&outputsLock_);
    for (int id : outputIds) {
        auto it = outputs_.find(id);
        if (it != outputs_.end()) it->second->SetLinkedInputId(inputId);
    }
}

bool CQZTFlexIO::OpenOutputDevice(int deviceType, const std::string& config, int linkedInputId, int* outId) {
    return AddOutput(CreateOutput(deviceType, config, linkedInputId), outId);
}

bool CQZTFlexIO::OpenOutputDevice(std::unique_ptr<CQZTFlexIODevice> device, const std::string& config,
                                  int linkedInputId, int* outId) {
    return AddOutput(CreateOutput(std::move(device), config, linkedInputId), outId);
}

void CQZTFlexIO::HoldOutput(int linkedInputId, size_t capBytes) {
    CQZTLock lock(&outputsLock_);
    heldOutput_.emplace(linkedInputId, capBytes);
}

void CQZTFlexIO::DropHeldOutput() {
    CQZTLock lock(&outputsLock_);
    heldOutput_.reset();
}

bool CQZTFlexIO::OpenHeldOutputDevice(int deviceType, const std::string& config, int linkedInputId,
                                      int* outId, uint64_t* droppedBytes) {
    if (outId != nullptr) *outId = 0;
    if (droppedBytes != nullptr) *droppedBytes = 0;
    auto device = CreateOutput(deviceType, config, linkedInputId);
    if (!device) return false;
    const int id = device->GetId();
    {
        // The worker writes to the outputs under this lock too, so nothing newer can come first.
        CQZTLock lock(&outputsLock_);
        if (heldOutput_) {
            heldOutput_->WriteTo(*device);
            if (droppedBytes != nullptr) *droppedBytes = heldOutput_->DroppedBytes();
            heldOutput_.reset();
        }
        outputs_.emplace(id, std::move(device));
    }
    if (outId != nullptr) *outId = id;
    return true;
}

int CQZTFlexIO::CloseOutputDevice(int id) { return CloseAndDelete(outputs_, outputsLock_, id); }

int CQZTFlexIO::ReconfigureInputDevice(int id, const std::string& config) {
    CQZTLock lock(&inputsLock_);
    auto it = inputs_.find(id);
    if (it == inputs_.end()) return FLEXIO_NO_SUCH_DEVICE;
    return it->second->Configure(config.c_str(), 1);
}

int CQZTFlexIO::ReconfigureOutputDevice(int id, const std::string& config) {
    CQZTLock lock(&outputsLock_);
    auto it = outputs_.find(id);
    if (it == outputs_.end()) return FLEXIO_NO_SUCH_DEVICE;
    const int result = it->second->Configure(config.c_str(), 1);
    return result == DEVICE_CONFIGURED ? it->second->Open() : result;
}

int CQZTFlexIO::ControlPlayback(int id, const std::string& command, std::string* value) {
    CQZTLock lock(&inputsLock_);
    auto it = inputs_.find(id);
    if (it == inputs_.end()) return FLEXIO_FAILED;
    CQZTFlexIODevice& device = *it->second;
    const char* verb = command.c_str();
    if (strcasecmp(verb, "PAUSE") == 0) return device.Pause();
    if (strcasecmp(verb, "RESUME") == 0) return device.Resume();
    if (strcasecmp(verb, "REWIND") == 0) return device.Rewind();
    if (strcasecmp(verb, "FORWARD") == 0) return device.Forward();
    if (strcasecmp(verb, "GETPOS") == 0 && value != nullptr) {
        uint64_t position = 0;
        const int result = device.GetPosition64(&position);
        *value = FormatString("%" PRIu64, position);
        return result;
    }
    if (strcasecmp(verb, "SETPOS") == 0 && value != nullptr) {
        char* end = nullptr;
        errno = 0;
        const long long position = std::strtoll(value->c_str(), &end, 10);
        if (end == value->c_str() || errno == ERANGE) return FLEXIO_FAILED;
        return device.SetPosition64(position);
    }
    return FLEXIO_FAILED;
}

int CQZTFlexIO::ReleaseInputDevice(int id) {
    CQZTLock lock(&inputsLock_);
    auto it = inputs_.find(id);
    if (it == inputs_.end()) return FLEXIO_NO_SUCH_DEVICE;
    return it->second->Release();
}

int CQZTFlexIO::SendToInputDevice(int id, const char* bytes, size_t length) {
    if (bytes == nullptr || length == 0) {
        errorLog_.Log(kErrorWrap);
        return FLEXIO_FAILED;
    }
    CQZTLock lock(&inputsLock_);
    auto it = inputs_.find(id);
    if (it == inputs_.end()) return FLEXIO_FAILED;
    for (size_t sent = 0; sent < length;) {
        const auto chunk = uint16_t(std::min<size_t>(length - sent, CQZTFlexIOPacket::kCapacity));
        CQZTFlexIOPacket packet;
        if (codec_.EncodeToPacket(bytes + sent, chunk, &packet) != CQZTFlexIOCodec::kEncoded &&
            sendWrapper_.WrapRawPacket(bytes + sent, chunk, &packet) != FLEXIO_PACKETS_READY) {
            errorLog_.Log(kErrorWrap);
            return FLEXIO_FAILED;
        }
        const int result = it->second->WritePacket(packet, nullptr);
        if (result != FLEXIO_DONE) {
            errorLog_.Log(kErrorSendRefused);
            return result;
        }
        sent += chunk;
    }
    return FLEXIO_DONE;
}

int CQZTFlexIO::WriteToOutputDevice(int id, const char* bytes, int length) {
    CQZTLock lock(&outputsLock_);
    auto it = outputs_.find(id);
    if (it == outputs_.end()) return FLEXIO_NO_SUCH_DEVICE;
    const int result = it->second->Write(bytes, length, nullptr);
    if (result != FLEXIO_DONE && result != FLEXIO_NO_RAW) errorLog_.Log(kErrorOutputWrite);
    return result;
}

bool CQZTFlexIO::IsInputOpen(int id) const {
    CQZTLock lock(&inputsLock_);
    return inputs_.count(id) != 0;
}

int CQZTFlexIO::SubscribeWindow(int deviceId, const std::string& name, int kind, WindowHandle window) {
    CQZTLock lock(&subscribersLock_);
    auto [first, last] = subscribers_.equal_range(name);
    for (auto it = first; it != last; ++it) {
        const auto& s = it->second;
        if (s.deviceId == deviceId && s.kind == kind && s.window == window) return 4;
    }
    if (deviceId != -1) {
        subscribers_.emplace(name, CQZTFlexIOCallBackSubscriber{name, window, deviceId, kind});
        return FLEXIO_DONE;
    }
    CQZTLock inputs(&inputsLock_);
    for (const auto& [id, device] : inputs_) {
        subscribers_.emplace(name, CQZTFlexIOCallBackSubscriber{name, window, id, kind});
    }
    return FLEXIO_DONE;
}

void CQZTFlexIO::UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window) {
    CQZTLock lock(&subscribersLock_);
    auto [first, last] = subscribers_.equal_range(name);
    for (auto it = first; it != last; ++it) {
        if (it->second.window == window && (deviceId == -1 || it->second.deviceId == deviceId)) {
            subscribers_.erase(it);
            return;
        }
    }
}

std::vector<CQZTFlexIOCallBackSubscriber> CQZTFlexIO::GetSubscriptions() const {
    CQZTLock lock(&subscribersLock_);
    std::vector<CQZTFlexIOCallBackSubscriber> all;
    for (const auto& [name, subscriber] : subscribers_) all.push_back(subscriber);
    return all;
}

bool CQZTFlexIO::WaitForRoom(WindowHandle window, const Event& stop) {
    // The usual case costs no system call: the window has room.
    if (router_.PendingFor(window) < kWindowHighWater) return true;
    const Event& closeWaits = queue_.HandOnAwaited();
    if (closeWaits.IsSet()) return true;
    return router_.WaitUntilPendingBelow(window, kWindowHighWater, stop, closeWaits) || !stop.IsSet();
}

void CQZTFlexIO::DropSubscriptionsOf(int deviceId) {
    CQZTLock lock(&subscribersLock_);
    std::erase_if(subscribers_, [deviceId](const auto& entry) { return entry.second.deviceId == deviceId; });
}

void CQZTFlexIO::SetEventSink(EventSink sink) {
    std::lock_guard lock(eventSinkLock_);
    eventSink_ = std::move(sink);
}

int CQZTFlexIO::OnDeviceData(int /*deviceId*/, CQZTFlexIOPacket* packet) {
    if (packet == nullptr) return FLEXIO_FAILED;
    queue_.PushPacket(*packet);
    return 0;
}

void CQZTFlexIO::OnDeviceEvent(const FlexIODeviceEvent& event) { queue_.PushEvent(event); }

void CQZTFlexIO::RunWorker(const Event& stop) {
    using SteadyTime = std::chrono::steady_clock;
    FlexIOPacketQueue::Batch batch;
    // When what was written to the logs is next flushed, while anything waits for that.
    bool flushPending = false;
    SteadyTime::time_point flushDue{};
    for (;;) {
        int timeoutMs = -1;
        if (flushPending) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(flushDue - SteadyTime::now());
            timeoutMs = int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        const WaitResult woken = WaitAny({&stop, &queue_.Queued()}, timeoutMs);
        if (woken.index == 0) return;
        if (woken.index == 1 && queue_.TakeAll(&batch)) {
            size_t handled = 0;
            {
                // The windows' thread is woken once for all the batch posts to them.
                MessageRouter::WakeBatch wakeOnce(&router_);
                handled = ProcessBatch(batch, stop);
            }
            if (handled < batch.entries.size()) {
                // Stopped while a window was full: the rest still belongs in the logs.
                DrainToOutputs(batch, handled);
                return;
            }
            queue_.MarkHandled(batch.through);
            // A burst's storage goes back to the heap once it is handled.
            batch.Release(kKeptBatchBytes);
            // Flushed a while after the first burst, not after each: a full-rate stream costs a
            // few writes a second, a slow one still reaches the disk at once.
            if (!flushPending) {
                flushPending = true;
                flushDue = SteadyTime::now() + std::chrono::milliseconds(kOutputFlushMs);
            }
        }
        if (flushPending && SteadyTime::now() >= flushDue) {
            FlushOutputs();
            flushPending = false;
        }
    }
}

size_t CQZTFlexIO::ProcessBatch(const FlexIOPacketQueue::Batch& batch, const Event& stop) {
    for (size_t i = 0; i < batch.entries.size(); ++i) {
        const FlexIOPacketQueue::Batch::Entry& entry = batch.entries[i];
        if (entry.type == FlexIOPacketQueue::Batch::kEventEntry) {
            const FlexIODeviceEvent& event = batch.events[entry.offset];
            if (event.kind == DEVICE_EVENT_END_OF_PLAYBACK && !DispatchEndOfPlayback(event.deviceId, stop)) {
                return i + 1;
            }
            ForwardEvent(event);
            continue;
        }
        try {
            batch.CopyPacket(entry, &current_);
            WriteToOutputs(current_);
            if (!DispatchPacket(current_, stop)) return i + 1;
        } catch (const std::exception&) {
            errorLog_.Log(kErrorWorkerPass);
        }
    }
    return batch.entries.size();
}

bool CQZTFlexIO::DispatchEndOfPlayback(int deviceId, const Event& stop) {
    // The playback's windows get the end as a packet of its own after the last one, as they
    // always have; the logs never see it.
    static constexpr char kEndOfFile[] = {'E', 'O', 'F', '\0'};
    current_.SetData(kEndOfFile, sizeof kEndOfFile, PACKET_RAW);
    current_.SetSourceId(deviceId);
    return DispatchPacket(current_, stop);
}

void CQZTFlexIO::DrainToOutputs(const FlexIOPacketQueue::Batch& batch, size_t first) {
    for (size_t i = first; i < batch.entries.size(); ++i) {
        const FlexIOPacketQueue::Batch::Entry& entry = batch.entries[i];
        if (entry.type == FlexIOPacketQueue::Batch::kEventEntry) continue;
        try {
            batch.CopyPacket(entry, &current_);
            WriteToOutputs(current_);
        } catch (const std::exception&) {
            errorLog_.Log(kErrorWorkerPass);
        }
    }
}

void CQZTFlexIO::ForwardEvent(const FlexIODeviceEvent& event) {
    std::lock_guard lock(eventSinkLock_);
    if (eventSink_) eventSink_(event);
}

void CQZTFlexIO::WriteToOutputs(const CQZTFlexIOPacket& packet) {
    CQZTLock lock(&outputsLock_);
    for (const auto& [id, output] : outputs_) {
        const int linked = output->GetLinkedInputId();
        if (linked == -1 || linked == packet.GetSourceId()) output->WritePacket(packet, nullptr);
    }
    // Counted in the error log once; the log that opens later is told how much.
    if (heldOutput_ && heldOutput_->Add(packet)) errorLog_.Log(kErrorHeldOutputFull);
}

void CQZTFlexIO::FlushOutputs() {
    CQZTLock lock(&outputsLock_);
    // A failed flush is reported by its device, as a failed write is.
    for (const auto& [id, output] : outputs_) output->Flush();
}

bool CQZTFlexIO::DispatchPacket(const CQZTFlexIOPacket& packet, const Event& stop) {
    dispatchTargets_.clear();
    {
        CQZTLock lock(&subscribersLock_);
        // The subscribers of the name first, then those of "ALL"; a window on both lists, or
        // twice on one, still gets the packet once.
        for (const std::string& key : {packet.GetName(), std::string(kAllPackets)}) {
            auto [first, last] = subscribers_.equal_range(key);
            for (auto it = first; it != last; ++it) {
                const auto& s = it->second;
                if (s.kind != CALLBACK_POST_PACKET || s.deviceId != packet.GetSourceId()) continue;
                if (std::find(dispatchTargets_.begin(), dispatchTargets_.end(), s.window) ==
                    dispatchTargets_.end()) {
                    dispatchTargets_.push_back(s.window);
                }
            }
        }
    }
    for (WindowHandle window : dispatchTargets_) {
        // A slow window slows the worker, and through the full queue the devices, rather than
        // losing packets at the router's cap.
        if (!WaitForRoom(window, stop)) return false;
        // A refused post frees its copy; nothing more to do for that window.
        router_.PostMessage(window, WM_FLEXIO_PACKET, 0, 0, std::make_unique<CQZTFlexIOPacket>(packet));
    }
    return true;
}
