#pragma once
// A device without a port: records what it is given, and emits packets as if it had read them.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIODevice.h"

struct FakeDeviceBehaviour {
    int configureResult = DEVICE_CONFIGURED;
    int openResult = DEVICE_OPEN;
    int writeResult = FLEXIO_DONE;  // a refused packet is not recorded
    uint64_t position = 0;
};

class FakeDevice : public CQZTFlexIODevice {
public:
    using Behaviour = FakeDeviceBehaviour;

    explicit FakeDevice(FlexIOErrorLog& errorLog, Behaviour behaviour = {})
        : CQZTFlexIODevice(errorLog), behaviour_(behaviour) {}

    int WritePacket(CQZTFlexIOPacket packet, int* written) override {
        std::lock_guard lock(mutex_);
        if (behaviour_.writeResult != FLEXIO_DONE) return behaviour_.writeResult;
        writtenPackets.emplace_back(packet.GetData(), packet.GetLength());
        if (written != nullptr) *written = packet.GetLength();
        return FLEXIO_DONE;
    }
    int Write(const char* bytes, int length, int* written) override {
        std::lock_guard lock(mutex_);
        writtenBytes.emplace_back(bytes, size_t(length));
        if (written != nullptr) *written = length;
        return FLEXIO_DONE;
    }
    int Flush() override {
        std::lock_guard lock(mutex_);
        packetsAtLastFlush_ = writtenPackets.size();
        return FLEXIO_DONE;
    }
    int Configure(const char* connection, int reconfigure) override {
        configurations.push_back(connection);
        reconfigured |= reconfigure == 1;
        SetState(behaviour_.configureResult);
        return behaviour_.configureResult;
    }
    int Open() override {
        SetState(behaviour_.openResult);
        return behaviour_.openResult;
    }
    void Close() override {
        closed = true;
        if (onClose) onClose();
        SetState(DEVICE_CLOSED);
    }
    int GetPosition64(uint64_t* position) override {
        *position = behaviour_.position;
        return FLEXIO_DONE;
    }
    int SetPosition64(int64_t position) override {
        behaviour_.position = uint64_t(position);
        return FLEXIO_DONE;
    }
    int Pause() override { return FLEXIO_DONE; }
    int Release() override {
        ++releases;
        return FLEXIO_DONE;
    }
    void SetBehaviour(const Behaviour& behaviour) {
        std::lock_guard lock(mutex_);
        behaviour_ = behaviour;
    }

    // Hands a packet to the data callback as the device thread would.
    int Emit(const std::string& bytes, int type) {
        CQZTFlexIOPacket packet;
        packet.SetData(bytes.data(), unsigned(bytes.size()), type);
        return Deliver(packet);
    }

    // Reports an event as the device thread would; call it from the thread that plays the device.
    void Raise(FlexIODeviceEventKind kind, int error = 0, const std::string& text = {}) {
        ReportEvent(kind, error, text);
    }

    std::vector<std::string> Packets() {
        std::lock_guard lock(mutex_);
        return writtenPackets;
    }
    // How many of the written packets the last Flush came after.
    size_t PacketsAtLastFlush() {
        std::lock_guard lock(mutex_);
        return packetsAtLastFlush_;
    }

    std::vector<std::string> configurations;
    std::vector<std::string> writtenBytes;
    bool reconfigured = false;
    bool closed = false;
    std::atomic<int> releases{0};
    // Called from Close, for a test that outlives the device.
    std::function<void()> onClose;

private:
    std::mutex mutex_;
    std::vector<std::string> writtenPackets;
    size_t packetsAtLastFlush_ = 0;
    Behaviour behaviour_;
};
