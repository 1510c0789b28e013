#pragma once
// The I/O manager: owns every open device by id, queues the packets and link events the devices
// deliver, and on its worker thread writes each packet to the log outputs of its input and posts
// heap copies to the windows subscribed to its name, then to those subscribed to "ALL"; the
// events go, in order with the packets, to the event sink. What it wrote to the logs is flushed
// to their files within kOutputFlushMs, so a slow stream is not held back in a buffer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOCallBackSubscriber.h"
#include "flexio/CQZTFlexIOCodec.h"
#include "flexio/CQZTFlexIODevice.h"
#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "flexio/CQZTLockableObject.h"
#include "flexio/FlexIOPacketQueue.h"
#include "flexio/HeldOutputPackets.h"
#include "platform/Event.h"
#include "platform/MessageRouter.h"
#include "platform/WorkerThread.h"

class CQZTFlexIO {
public:
    // Makes the device object of a FlexIODeviceType, logging to errorLog; null for a type it does
    // not know.
    using DeviceFactory = std::function<std::unique_ptr<CQZTFlexIODevice>(int deviceType, FlexIOErrorLog& errorLog)>;
    // Called on the worker thread with each device event, after the packets the device delivered
    // before it. It must not wait for the UI thread.
    using EventSink = std::function<void(const FlexIODeviceEvent&)>;
    static constexpr int kInitialThrottle = 95;
    // The worker waits while a window has this many messages pending, well below the router's cap;
    // while a close waits for the worker it posts on into the room left below the cap.
    static constexpr size_t kWindowHighWater = MessageRouter::kMaxPendingPerWindow - 2000;
    // Longest time a close waits for the worker to hand on what the device delivered.
    static constexpr int kCloseHandOnWaitMs = 1000;
    // Longest time written log bytes wait in a buffer before the worker flushes them.
    static constexpr int kOutputFlushMs = 200;

    // Packets are posted through the router; the manager, its devices and codec log their failures
    // to errorLog. Both outlive the manager.
    CQZTFlexIO(MessageRouter& router, DeviceFactory factory, FlexIOErrorLog& errorLog,
               size_t queueBudgetBytes = FlexIOPacketQueue::kDefaultBudgetBytes);
    // Closes the inputs (their held bytes join the queue), lets the worker write what is queued to
    // the logs, stops it, then closes the outputs: the logs get every byte read, nothing is
    // written to a deleted log and nothing is posted after the manager is gone. No event reaches
    // the sink once this has begun.
    ~CQZTFlexIO();
    CQZTFlexIO(const CQZTFlexIO&) = delete;
    CQZTFlexIO& operator=(const CQZTFlexIO&) = delete;

    // Starts the worker thread; false when it cannot start.
    bool Start();

    // A device that connects in the background succeeds with *outState DEVICE_OPENING and later
    // reports CONNECTED or CONNECT_FAILED; otherwise *outState is DEVICE_OPEN. The outputs listed
    // in followers are linked to the new input before it reads its first byte.
    bool OpenInputDevice(int deviceType, const std::string& config, int* outId, int* outState = nullptr,
                         const std::vector<int>& followers = {});
    // Closes the device, waits until the worker has handed on what it delivered (the held bytes
    // of a frame cut by the close among them), then drops every subscription bound to its id, so
    // the windows have every byte the logs get before the caller tells them of the close. A worker
    // stuck for kCloseHandOnWaitMs is not waited for longer (error 266). 3, or -5 when not open.
    int CloseInputDevice(int id);
    bool OpenOutputDevice(int deviceType, const std::string& config, int linkedInputId, int* outId);
    // As above, with an output its caller made (one that is no device type of the factory's).
    bool OpenOutputDevice(std::unique_ptr<CQZTFlexIODevice> device, const std::string& config, int linkedInputId,
                          int* outId);
    // From now on, what an output linked to linkedInputId would be written is kept, up to capBytes
    // (one hold at a time; a new one replaces the old), until OpenHeldOutputDevice or
    // DropHeldOutput.
    void HoldOutput(int linkedInputId, size_t capBytes);
    void DropHeldOutput();
    // As OpenOutputDevice; the new output is then written what the hold kept, before anything
    // newer, and the hold ends. *droppedBytes: what the hold could not keep. A refused open keeps
    // the hold.
    bool OpenHeldOutputDevice(int deviceType, const std::string& config, int linkedInputId, int* outId,
                              uint64_t* droppedBytes);
    int CloseOutputDevice(int id);
    int ReconfigureInputDevice(int id, const std::string& config);
    // The new configuration's Open result (DEVICE_OPEN when the new file is open), the refused
    // Configure result, or -5.
    int ReconfigureOutputDevice(int id, const std::string& config);

    // "PAUSE", "RESUME", "REWIND", "FORWARD", "GETPOS" (the position into *value as decimal
    // digits) and "SETPOS" (the position read from *value), in any case.
    int ControlPlayback(int id, const std::string& command, std::string* value);
    // Lets a playback that waits for its subscribers start delivering; the device's result, or -5.
    int ReleaseInputDevice(int id);

    // Sends the bytes block-encoded when a codec takes them, else as they are; more than one
    // packet's worth goes out as consecutive packets.
    // 3 only when the device took every one.
    int SendToInputDevice(int id, const char* bytes, size_t length);
    int WriteToOutputDevice(int id, const char* bytes, int length);
    bool IsInputOpen(int id) const;

    // deviceId -1 subscribes on every input open now. 3 added, 4 already present.
    int SubscribeWindow(int deviceId, const std::string& name, int kind, WindowHandle window);
    // Removes the first matching subscription; deviceId -1 matches any device.
    void UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window);
    std::vector<CQZTFlexIOCallBackSubscriber> GetSubscriptions() const;

    void SetMessageThrottle(int value) { throttle_ = value; }
    int GetMessageThrottle() const { return throttle_; }

    void SetEventSink(EventSink sink);

    // The data callback of every input device: queues a copy for the worker, first waiting while
    // the queue is full (not while the device is being closed or the manager stops).
    int OnDeviceData(int deviceId, CQZTFlexIOPacket* packet);
    // The event callback of every device: queues the event behind the device's packets.
    void OnDeviceEvent(const FlexIODeviceEvent& event);
    // Device threads that wait for room in the queue now (one that was just let go may still
    // count until it runs), and what the queue holds.
    int DevicesWaitingForRoom() const { return queue_.WaitingDevices(); }
    size_t QueuedBytes() const { return queue_.QueuedBytes(); }

private:
    using DeviceMap = std::map<int, std::unique_ptr<CQZTFlexIODevice>>;

    struct OpenErrors {
        int unknownType;
        int configure;
        int open;
        bool acceptOpening;  // whether a connect going on in the background counts as open
    };
    // The factory's device of that type; null when it makes none.
    std::unique_ptr<CQZTFlexIODevice> Make(int deviceType);
    // Numbers, prepares, configures and opens a made device; null (the error logged, errno kept)
    // on failure or when there is none.
    std::unique_ptr<CQZTFlexIODevice> CreateAndOpen(std::unique_ptr<CQZTFlexIODevice> device, const std::string& config,
                                                    const OpenErrors& errors,
                                                    const std::function<void(CQZTFlexIODevice&)>& prepare,
                                                    int* outState);
    void CloseRefused(CQZTFlexIODevice& device);
    int CloseAndDelete(DeviceMap& devices, CQZTLockableObject& lock, int id);
    void RunWorker(const Event& stop);
    // Handles the batch's entries in order; returns how many, fewer when stop cut a wait short.
    size_t ProcessBatch(const FlexIOPacketQueue::Batch& batch, const Event& stop);
    // Writes the packets from entry first on to the logs only, as the worker stops.
    void DrainToOutputs(const FlexIOPacketQueue::Batch& batch, size_t first);
    // Posts the "EOF" packet to the playback's windows; false when stop cut a wait short.
    bool DispatchEndOfPlayback(int deviceId, const Event& stop);
    void ForwardEvent(const FlexIODeviceEvent& event);
    void WriteToOutputs(const CQZTFlexIOPacket& packet);
    void FlushOutputs();
    // Null for a device type that cannot be an output.
    std::unique_ptr<CQZTFlexIODevice> CreateOutput(int deviceType, const std::string& config, int linkedInputId);
    std::unique_ptr<CQZTFlexIODevice> CreateOutput(std::unique_ptr<CQZTFlexIODevice> device,
                                                   const std::string& config, int linkedInputId);
    bool AddOutput(std::unique_ptr<CQZTFlexIODevice> device, int* outId);
    // Links each listed output to the input.
    void LinkOutputs(const std::vector<int>& outputIds, int inputId);
    // Posts the packet once to each window subscribed to its name or to "ALL" on its input; false
    // when stop was set while it waited for a window to take its messages.
    bool DispatchPacket(const CQZTFlexIOPacket& packet, const Event& stop);
    // Waits while the window has kWindowHighWater messages pending, unless a close waits for the
    // worker (its thread may be the windows' own); false when stop was set first.
    bool WaitForRoom(WindowHandle window, const Event& stop);
    void DropSubscriptionsOf(int deviceId);

    MessageRouter& router_;
    FlexIOErrorLog& errorLog_;
    DeviceFactory factory_;
    mutable CQZTCriticalSection inputsLock_;
    mutable CQZTCriticalSection outputsLock_;
    DeviceMap inputs_;   // ids grow, so map order is the order of opening
    DeviceMap outputs_;
    // Under outputsLock_: what a log with no file yet is to be written.
    std::optional<HeldOutputPackets> heldOutput_;
    std::atomic<int> nextDeviceId_{0};

    mutable CQZTMutex subscribersLock_;
    std::multimap<std::string, CQZTFlexIOCallBackSubscriber> subscribers_;

    FlexIOPacketQueue queue_;
    // Held while the sink runs, so clearing it waits for a call in progress.
    std::mutex eventSinkLock_;
    EventSink eventSink_;
    // The worker's own: the packet being handed on, and the windows it goes to, kept to save
    // an allocation per packet.
    CQZTFlexIOPacket current_;
    std::vector<WindowHandle> dispatchTargets_;
    WorkerThread worker_;

    // Tried first on every send; with no codec registered every command goes out as it is.
    CQZTFlexIOCodec codec_{errorLog_};
    CQZTFlexIOZephStreamProc sendWrapper_{0};
    std::atomic<int> throttle_{kInitialThrottle};
};
