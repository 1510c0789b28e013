#pragma once
// A device with a thread of its own, as the real ones have: after Open (and Release, when it is
// told to wait for it) the thread delivers its script of packets, then a stream of made-up
// packets when asked to, until Close; Close delivers the held bytes and joins the thread. What it
// delivers and what is written to it goes to a Record the test keeps after the device is gone.

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "flexio/CQZTFlexIODevice.h"

class StreamingFakeDevice : public CQZTFlexIODevice {
  public:
    struct Record {
        std::mutex mutex;
        std::string delivered;  // every byte handed to the manager, in order
        std::vector<std::string> written;  // packets written to the device, as a log gets them
        std::atomic<bool> released{false};
        std::atomic<bool> closed{false};
        // Runs at the start of each WritePacket, e.g. to hold the worker up.
        std::function<void()> beforeWrite;
        // Runs when the device is released.
        std::function<void()> onRelease;

        std::string Written() {
            std::lock_guard lock(mutex);
            std::string all;
            for (const std::string& packet : written) all += packet;
            return all;
        }
        std::string Delivered() {
            std::lock_guard lock(mutex);
            return delivered;
        }
    };
    struct Script {
        std::vector<std::string> packets;
        bool stream = false;          // after the packets, go on delivering until Close
        bool waitForRelease = false;  // deliver nothing before Release
        std::string heldAtClose;      // delivered as PACKET_RAW by Close
        int openResult = DEVICE_OPEN;
        int openErrno = 0;  // left in errno by a refused Open, as a failed system call would
    };

    StreamingFakeDevice(FlexIOErrorLog& errorLog, Script script, std::shared_ptr<Record> record)
        : CQZTFlexIODevice(errorLog), script_(std::move(script)), record_(std::move(record)) {}
    ~StreamingFakeDevice() override { Close(); }

    int WritePacket(CQZTFlexIOPacket packet, int* /*written*/) override {
        if (record_->beforeWrite) record_->beforeWrite();
        std::lock_guard lock(record_->mutex);
        record_->written.emplace_back(packet.GetData(), packet.GetLength());
        return FLEXIO_DONE;
    }
    int Write(const char* bytes, int length, int* /*written*/) override {
        std::lock_guard lock(record_->mutex);
        record_->written.emplace_back(bytes, size_t(length));
        return FLEXIO_DONE;
    }
    int Configure(const char* /*connection*/, int /*reconfigure*/) override {
        SetState(DEVICE_CONFIGURED);
        return DEVICE_CONFIGURED;
    }
    int Open() override {
        SetState(script_.openResult);
        if (script_.openErrno != 0) errno = script_.openErrno;
        if (script_.openResult == DEVICE_OPEN || script_.openResult == DEVICE_OPENING) {
            thread_ = std::thread([this] { Run(); });
        }
        return script_.openResult;
    }
    void Close() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
            if (!script_.heldAtClose.empty()) DeliverBytes(script_.heldAtClose, PACKET_RAW);
        }
        record_->closed = true;
        SetState(DEVICE_CLOSED);
    }
    int Release() override {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        record_->released = true;
        if (record_->onRelease) record_->onRelease();
        wake_.notify_all();
        return FLEXIO_DONE;
    }
    // As the device thread would report it.
    void Report(FlexIODeviceEventKind kind, int error, const std::string& text) { ReportEvent(kind, error, text); }

  private:
    void DeliverBytes(const std::string& bytes, int type) {
        CQZTFlexIOPacket packet;
        packet.SetData(bytes.data(), unsigned(bytes.size()), type);
        {
            std::lock_guard lock(record_->mutex);
            record_->delivered += bytes;
        }
        CQZTFlexIODevice::Deliver(packet);
    }

    bool Stopped() {
        std::lock_guard lock(mutex_);
        return stop_;
    }

    void Run() {
        if (script_.waitForRelease) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return released_ || stop_; });
            if (stop_) return;
        }
        for (const std::string& packet : script_.packets) {
            if (Stopped()) return;
            DeliverBytes(packet, PACKET_ZEPH);
        }
        for (unsigned n = 0; script_.stream && !Stopped(); ++n) {
            DeliverBytes("[OK]" + std::to_string(n) + "\r\n", PACKET_ZEPH);
        }
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_; });
    }

    Script script_;
    std::shared_ptr<Record> record_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool released_ = false;
    std::thread thread_;
};
