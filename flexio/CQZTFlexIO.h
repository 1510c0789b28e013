#pragma once
// The I/O manager: owns every open device by id, queues the packets the input devices deliver,
// and on its worker thread writes each to the log outputs of its input and posts heap copies to
// the windows subscribed to its name, then to those subscribed to "ALL".

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOCallBackSubscriber.h"
#include "flexio/CQZTFlexIOCodec.h"
#include "flexio/CQZTFlexIODevice.h"
#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "flexio/CQZTLockableObject.h"
#include "platform/Event.h"
#include "platform/WorkerThread.h"

class CQZTFlexIO {
public:
    // Makes the device object of a FlexIODeviceType; null for a type it does not know.
    using DeviceFactory = std::function<std::unique_ptr<CQZTFlexIODevice>(int deviceType)>;
    static constexpr int kInitialThrottle = 95;

    explicit CQZTFlexIO(DeviceFactory factory);
    // Closes the inputs, stops the worker, then closes the outputs, so nothing is written to a
    // deleted log and nothing is posted after the manager is gone.
    ~CQZTFlexIO();
    CQZTFlexIO(const CQZTFlexIO&) = delete;
    CQZTFlexIO& operator=(const CQZTFlexIO&) = delete;

    // Starts the worker thread; false when it cannot start.
    bool Start();

    bool OpenInputDevice(int deviceType, const std::string& config, int* outId);
    // Closes the device and drops every subscription bound to its id. 3, or -5 when not open.
    int CloseInputDevice(int id);
    bool OpenOutputDevice(int deviceType, const std::string& config, int linkedInputId, int* outId);
    int CloseOutputDevice(int id);
    int ReconfigureInputDevice(int id, const std::string& config);
    // The new configuration's Open result (DEVICE_OPEN when the new file is open), the refused
    // Configure result, or -5.
    int ReconfigureOutputDevice(int id, const std::string& config);

    // "PAUSE", "RESUME", "REWIND", "FORWARD", "GETPOS" (the position into *value as decimal
    // digits) and "SETPOS" (the position read from *value), in any case.
    int ControlPlayback(int id, const std::string& command, std::string* value);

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

    // The data callback of every input device: queues a copy for the worker.
    int OnDeviceData(int deviceId, CQZTFlexIOPacket* packet);

private:
    using DeviceMap = std::map<int, std::unique_ptr<CQZTFlexIODevice>>;

    struct OpenErrors {
        int unknownType;
        int configure;
        int open;
    };
    // Makes, numbers, prepares, configures and opens a device; null (the error logged) on failure.
    std::unique_ptr<CQZTFlexIODevice> CreateAndOpen(int deviceType, const std::string& config,
                                                    const OpenErrors& errors,
                                                    const std::function<void(CQZTFlexIODevice&)>& prepare);
    static int CloseAndDelete(DeviceMap& devices, CQZTLockableObject& lock, int id);
    void RunWorker(const Event& stop);
    void WriteToOutputs(const CQZTFlexIOPacket& packet);
    void DispatchPacket(const CQZTFlexIOPacket& packet, bool allPass);
    void DropSubscriptionsOf(int deviceId);

    DeviceFactory factory_;
    mutable CQZTCriticalSection inputsLock_;
    mutable CQZTCriticalSection outputsLock_;
    DeviceMap inputs_;   // ids grow, so map order is the order of opening
    DeviceMap outputs_;
    std::atomic<int> nextDeviceId_{0};

    mutable CQZTMutex subscribersLock_;
    std::multimap<std::string, CQZTFlexIOCallBackSubscriber> subscribers_;

    CQZTCriticalSection packetQueueLock_;
    // A vector, not a deque: a deque node holds a single packet this large.
    std::vector<CQZTFlexIOPacket> packetQueue_;
    // The worker's own: the windows one packet goes to, kept to save an allocation per packet.
    std::vector<WindowHandle> dispatchTargets_;
    Event packetsQueued_{EventReset::Manual};
    WorkerThread worker_;

    // Tried first on every send; with no codec registered every command goes out as it is.
    CQZTFlexIOCodec codec_;
    CQZTFlexIOZephStreamProc sendWrapper_{0};
    std::atomic<int> throttle_{kInitialThrottle};
};
